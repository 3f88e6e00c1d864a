#include "Ovaro/File/FileDelegate.h"

namespace Ovaro {

FileDelegate::FileDelegate() {
  // Never empty, so raising them needs no test.
  onPause.subscribe([](bool) {});
  onQuit.subscribe([] {});
}

}  // namespace Ovaro
