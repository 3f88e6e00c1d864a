// Material files (assets/materials/*.json): any bytes either load as a material of finite colour
// and floats, or are refused with a DataError that names the file.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "engine/core/Log.h"
#include "engine/meta/DataError.h"
#include "engine/render/Material.h"
#include "fuzz/AssetRoot.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::assetRoot();
  engine::DebugLog::clearSinks();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::writeAsset("materials/fuzz-input.json", data, size);
  engine::Assets::clearCache();
  try {
    auto m = engine::Assets::load<engine::Material>("materials/fuzz-input.json");
    const engine::Color c = m->color;
    if (!std::isfinite(c.r) || !std::isfinite(c.g) || !std::isfinite(c.b) || !std::isfinite(c.a)) __builtin_trap();
    auto copy = m->instance();
    if (copy->shader != m->shader) __builtin_trap();
  } catch (const engine::DataError& e) {
    // A texture the material names reports its own file; everything else names the material.
    if (e.file.empty()) __builtin_trap();
  }
  return 0;
}
