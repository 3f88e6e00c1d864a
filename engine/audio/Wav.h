#pragma once
// RIFF/WAVE reading and writing. Reading accepts integer PCM of 8, 16, 24 and 32 bits and IEEE
// float of 32 and 64 bits, plain or in the extensible header, mono or stereo. The bytes come
// from outside (asset files), so every size is checked against what is really there.
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

namespace engine {

class WavError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct WavData {
  int channels = 0;
  int sampleRate = 0;
  std::vector<float> samples;  // interleaved, in [-1, 1]; non-finite input reads as 0
  [[nodiscard]] size_t frames() const { return channels ? samples.size() / static_cast<size_t>(channels) : 0; }
};

/// Decodes a whole WAV file. Throws WavError saying what is wrong. A data chunk cut short by the
/// end of the file keeps its whole frames (a truncated download still plays what arrived).
WavData decodeWav(std::span<const uint8_t> bytes);

/// A 16-bit PCM WAV file of interleaved samples.
std::vector<uint8_t> encodeWav16(std::span<const int16_t> samples, int channels, int sampleRate);

}  // namespace engine
