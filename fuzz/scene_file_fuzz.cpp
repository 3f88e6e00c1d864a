// Scene files: any bytes either build a scene's object tree (every object and component made, every
// field read, with the game's and the framework's types registered) or are refused with a DataError
// that names the file. Templates and assets the file names resolve to the project's real ones.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/meta/DataError.h"
#include "engine/scene/SceneBuilder.h"
#include "fuzz/AssetRoot.h"
#include "program/Registration.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  program::registerTypes();
  fuzzing::assetRoot();
  engine::DebugLog::clearSinks();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::writeAsset("scenes/fuzz-input.json", data, size);
  engine::World world;
  engine::Scene& scene = world.makeScene("fuzz");
  try {
    engine::SceneBuilder builder(world, "scenes/fuzz-input.json");
    builder.parseFile("scenes/fuzz-input.json");
    builder.buildAll(scene, nullptr);
  } catch (const engine::DataError& e) {
    // An error must say where it is: in the scene file, whatever template or asset it names.
    if (e.file != "scenes/fuzz-input.json") {
      std::fprintf(stderr, "an error that does not name the scene: %s\n", e.what());
      __builtin_trap();
    }
  }
  return 0;
}
