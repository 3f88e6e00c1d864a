// WAV clips: any bytes either decode to whole frames of finite samples, or throw WavError; what
// decodes re-encodes as 16-bit PCM that decodes to the same shape.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/audio/Wav.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    engine::WavData w = engine::decodeWav({data, size});
    if (w.channels < 1 || w.channels > 2 || w.sampleRate <= 0) __builtin_trap();
    if (w.samples.size() % static_cast<size_t>(w.channels) != 0) __builtin_trap();
    std::vector<int16_t> pcm;
    pcm.reserve(w.samples.size());
    for (float s : w.samples) {
      if (!std::isfinite(s)) __builtin_trap();
      pcm.push_back(static_cast<int16_t>(std::lround(std::fmax(-1.0f, std::fmin(1.0f, s)) * 32767.0f)));
    }
    engine::WavData back = engine::decodeWav(engine::encodeWav16(pcm, w.channels, w.sampleRate));
    if (back.channels != w.channels || back.sampleRate != w.sampleRate || back.samples.size() != w.samples.size())
      __builtin_trap();
  } catch (const engine::WavError&) {
  }
  return 0;
}
