// Mixer groups (an audio source's output group, a JSON file): any bytes either load as a group whose
// volume is a finite number from 0 to 1, or are refused with a DataError that names the file.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/meta/DataError.h"
#include "fuzz/AssetRoot.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::assetRoot();
  engine::DebugLog::clearSinks();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::writeAsset("sounds/fuzz-input.json", data, size);
  engine::Assets::clearCache();
  try {
    auto g = engine::Assets::load<engine::AudioMixerGroup>("sounds/fuzz-input.json");
    if (!(g->volume >= 0.0f && g->volume <= 1.0f)) __builtin_trap();
  } catch (const engine::DataError& e) {
    if (e.file != "sounds/fuzz-input.json") __builtin_trap();
  }
  return 0;
}
