// Configuration assets (assets/Resources/<Name>.json) read through the resource loader: any bytes
// either make an object of a registered type or are refused with a DataError; an input that names
// no asset type is never half-loaded.
#include <cstddef>
#include <cstdint>

#include "engine/app/ResourceLoader.h"
#include "engine/core/Log.h"
#include "engine/meta/DataError.h"
#include "fuzz/AssetRoot.h"
#include "program/Registration.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  program::registerTypes();
  fuzzing::assetRoot();
  engine::DebugLog::clearSinks();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::writeAsset("Resources/FuzzInput.json", data, size);
  engine::ResourceLoader::clear();
  engine::Assets::clearCache();
  try {
    engine::Object* o = engine::ResourceLoader::loadObject("FuzzInput");
    if (!o || o->name() != "FuzzInput") __builtin_trap();
  } catch (const engine::DataError&) {
  }
  return 0;
}
