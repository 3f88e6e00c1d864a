// The build list (scenes/build.json): any bytes either read as a list of scene paths, each of which
// names a scene by its file name, or are refused with a DataError that names the file.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/meta/DataError.h"
#include "engine/scene/BuildList.h"
#include "fuzz/AssetRoot.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::assetRoot();
  engine::DebugLog::clearSinks();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::writeAsset("scenes/build.json", data, size);
  engine::BuildList list;
  try {
    list.load();
  } catch (const engine::DataError& e) {
    if (e.file != "scenes/build.json") __builtin_trap();  // an error must say where it is
    return 0;
  }
  const int n = static_cast<int>(list.paths().size());
  for (int i = 0; i < n; ++i) {
    const std::string name = list.nameAt(i);
    const int found = list.indexOf(name);
    if (found < 0 || found > i) __builtin_trap();  // the first scene of that name
  }
  if (!list.nameAt(n).empty() || !list.nameAt(-1).empty()) __builtin_trap();
  return 0;
}
