// Music files: any bytes either decode to whole frames of finite samples in [-1, 1] at the rate
// asked for, no longer than the limit allows, or throw AudioDecodeError. Decoded in two parts, so
// the parts' seeks and joins meet hostile streams too.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "engine/audio/Music.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A short limit: a few hostile bytes can claim, or even hold, many minutes of silence.
  const engine::DecodeOptions options{.sampleRate = 48000, .threads = 2, .maxSeconds = 20};
  try {
    const engine::WavData w = engine::decodeAudio({data, size}, options);
    if (w.channels < 1 || w.channels > 2 || w.sampleRate != 48000) __builtin_trap();
    if (w.samples.size() % static_cast<size_t>(w.channels) != 0) __builtin_trap();
    if (static_cast<double>(w.frames()) > 21.0 * 48000) __builtin_trap();
    for (float s : w.samples)
      if (!std::isfinite(s) || s < -1.0f || s > 1.0f) __builtin_trap();
  } catch (const engine::AudioDecodeError&) {
  }
  return 0;
}
