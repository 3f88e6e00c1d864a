#pragma once
// Sample-rate conversion of whole clips at load, so that music plays at the mixer's rate with no
// conversion in the audio callback: a windowed-sinc filter (Kaiser window) with one set of taps per
// phase. Common rate pairs (44.1 to 48 kHz: 160 phases) get exact phases; others round the phase to
// the nearest of kMaxPhases. Going down in rate, the filter's cutoff follows the lower Nyquist limit.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Resampler {
 public:
  static constexpr int kMaxPhases = 4096;
  /// Source frames the filter reads on each side of an output frame's position, at most.
  [[nodiscard]] int reach() const { return half_ + 1; }

  Resampler(int inRate, int outRate);

  [[nodiscard]] int inRate() const { return in_; }
  [[nodiscard]] int outRate() const { return out_; }
  /// Output frames for `inFrames` source frames (the same length in seconds, rounded up).
  [[nodiscard]] size_t outputFrames(size_t inFrames) const;
  /// The first output frame whose position in the source is at or after source frame `inFrame`.
  [[nodiscard]] size_t firstOutputAt(size_t inFrame) const;

  /// Output frames [firstOut, firstOut + count) into `out`, interleaved with `channels` channels,
  /// from a window of the source: `window` holds source frames [windowStart, windowStart +
  /// windowFrames). Frames outside the window read as silence, so the window must reach `reach()`
  /// frames past the outputs' positions wherever the source has sound.
  void run(const float* window, size_t windowStart, size_t windowFrames, int channels, size_t firstOut, size_t count,
           float* out) const;

 private:
  int in_, out_;
  uint64_t step_num_ = 0, step_den_ = 0;  // source position of output j: j * num / den (reduced)
  int phases_ = 1;
  int half_ = 8;             // taps on each side of the position
  int width_ = 16;           // taps per phase: 2 * half_
  std::vector<float> taps_;  // phases_ rows of width_ taps
};

}  // namespace engine
