// Template files: any bytes either load as a template whose object tree builds (the way a pool or a
// spawner clones it) or are refused with a DataError. The cache is emptied each run so the file is
// read every time.
#include <cstddef>
#include <cstdint>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/meta/DataError.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/scene/Template.h"
#include "fuzz/AssetRoot.h"
#include "program/Registration.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  program::registerTypes();
  fuzzing::assetRoot();
  engine::DebugLog::clearSinks();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::writeAsset("templates/fuzz-input.json", data, size);
  engine::Assets::clearCache();
  engine::World world;
  engine::Scene& scene = world.makeScene("fuzz");
  try {
    auto t = engine::Assets::load<engine::Template>("templates/fuzz-input.json");
    engine::SceneBuilder builder(world, "template 'templates/fuzz-input.json'");
    builder.parse(engine::Json::array({t->object()}));
    builder.buildAll(scene, nullptr);
  } catch (const engine::DataError&) {
  }
  return 0;
}
