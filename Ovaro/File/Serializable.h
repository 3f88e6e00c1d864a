#pragma once
// Base of file-backed data records. The record class names itself as T:
//   class PlayerPrefs : public Serializable<PlayerPrefs> { ... };
// The first read of `instance()` loads the record from its save file (or writes one holding the
// defaults) and registers it with the save-on-exit hub; changes stay in memory until the hub saves
// at quit (or at pause with the OnPause bit). T needs `describe` and a registerType in its module's registerTypes:
// its full type name names the file.
#include <memory>

#include "Ovaro/File/File.h"
#include "Ovaro/File/ISerializable.h"

namespace Ovaro {

template <class T>
class Serializable : public SerializableBase {
 public:
  /// No object until the first read of instance().
  static inline std::shared_ptr<T> _instance;

  /// The record, opened with an empty name part on the first read. Main thread.
  static T& instance() {
    if (!_instance) {
      _instance = File::Open<T>("");
      addInstanceReset(+[] { _instance.reset(); });
    }
    return *_instance;
  }

  /// Writes the record now; the records of this system rely on the hub alone.
  static bool Save() { return File::Save<T>(instance()); }
};

}  // namespace Ovaro
