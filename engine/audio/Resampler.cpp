#include "engine/audio/Resampler.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>

namespace engine {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kBeta = 7.0;       // Kaiser window: about 70 dB of stopband
constexpr double kPassband = 0.95;  // of the lower Nyquist limit: room for the short filter's slope

// The zeroth-order modified Bessel function, by its series (converges fast for the window's range).
double bessel0(double x) {
  double sum = 1, term = 1;
  for (int k = 1; k < 40; ++k) {
    term *= (x / (2 * k)) * (x / (2 * k));
    sum += term;
    if (term < 1e-12 * sum) break;
  }
  return sum;
}

template <int Channels>
void runFrames(const float* window, size_t windowStart, size_t windowFrames, size_t firstOut, size_t count, float* out,
               uint64_t num, uint64_t den, int phases, int half, int width, const float* taps) {
  // The source position of output j is j * num / den: stepped, not divided, from one output to the next.
  const uint64_t at = static_cast<uint64_t>(firstOut) * num;
  uint64_t base = at / den, frac = at % den;
  const uint64_t wholeStep = num / den, fracStep = num % den;
  const bool exact = static_cast<uint64_t>(phases) == den;
  const double toPhase = static_cast<double>(phases) / static_cast<double>(den);
  for (size_t n = 0; n < count; ++n) {
    uint64_t phase = frac, pos = base;
    if (!exact) {  // rounded to the nearest of the table's phases
      phase = static_cast<uint64_t>(std::llround(static_cast<double>(frac) * toPhase));
      if (phase >= static_cast<uint64_t>(phases)) {
        phase = 0;
        ++pos;
      }
    }
    const float* row = taps + phase * static_cast<uint64_t>(width);
    // Source frame of the row's first tap, as a signed offset into the window.
    const int64_t first = static_cast<int64_t>(pos) - half + 1 - static_cast<int64_t>(windowStart);
    float acc[Channels] = {};
    if (first >= 0 && first + width <= static_cast<int64_t>(windowFrames)) {
      // Four sums a channel, added at the end: independent lanes the compiler turns into vector
      // arithmetic (one running sum would fix the order of the additions and keep it scalar).
      const float* src = window + static_cast<size_t>(first) * Channels;
      float lanes[4][Channels] = {};
      for (int k = 0; k < width; k += 4)
        for (int j = 0; j < 4; ++j)
          for (int c = 0; c < Channels; ++c) lanes[j][c] += row[k + j] * src[(k + j) * Channels + c];
      for (int c = 0; c < Channels; ++c) acc[c] = (lanes[0][c] + lanes[1][c]) + (lanes[2][c] + lanes[3][c]);
    } else {  // at the window's edges: silence beyond them
      for (int k = 0; k < width; ++k) {
        const int64_t i = first + k;
        if (i < 0 || i >= static_cast<int64_t>(windowFrames)) continue;
        for (int c = 0; c < Channels; ++c) acc[c] += row[k] * window[static_cast<size_t>(i) * Channels + c];
      }
    }
    for (int c = 0; c < Channels; ++c) out[n * Channels + c] = acc[c];
    base += wholeStep;
    frac += fracStep;
    if (frac >= den) {
      frac -= den;
      ++base;
    }
  }
}

}  // namespace

Resampler::Resampler(int inRate, int outRate) : in_(inRate), out_(outRate) {
  if (inRate < 1 || outRate < 1) throw std::invalid_argument("sample rates must be positive");
  const auto g = static_cast<uint64_t>(std::gcd(inRate, outRate));
  step_num_ = static_cast<uint64_t>(inRate) / g;
  step_den_ = static_cast<uint64_t>(outRate) / g;
  phases_ = static_cast<int>(std::min<uint64_t>(step_den_, kMaxPhases));
  const double ratio = std::min(1.0, static_cast<double>(outRate) / inRate);
  half_ = std::min(32, static_cast<int>(std::ceil(4 / ratio)) * 2);  // even: the taps go in fours
  width_ = 2 * half_;
  const double cutoff = kPassband * ratio;
  const double norm = bessel0(kBeta);
  taps_.resize(static_cast<size_t>(phases_) * static_cast<size_t>(width_));
  for (int p = 0; p < phases_; ++p) {
    const double frac = static_cast<double>(p) / phases_;
    float* row = taps_.data() + static_cast<size_t>(p) * static_cast<size_t>(width_);
    double sum = 0;
    for (int k = 0; k < width_; ++k) {
      const double x = (k - half_ + 1) - frac;  // distance from the output's position, in source frames
      const double u = x / half_;
      const double window = std::abs(u) >= 1 ? 0.0 : bessel0(kBeta * std::sqrt(1 - u * u)) / norm;
      const double arg = kPi * cutoff * x;
      const double sinc = std::abs(arg) < 1e-12 ? 1.0 : std::sin(arg) / arg;
      const double h = cutoff * sinc * window;
      row[k] = static_cast<float>(h);
      sum += h;
    }
    for (int k = 0; k < width_; ++k) row[k] = static_cast<float>(row[k] / sum);  // unit gain at DC
  }
}

size_t Resampler::outputFrames(size_t inFrames) const { return firstOutputAt(inFrames); }

size_t Resampler::firstOutputAt(size_t inFrame) const {
  return static_cast<size_t>((static_cast<uint64_t>(inFrame) * step_den_ + step_num_ - 1) / step_num_);
}

void Resampler::run(const float* window, size_t windowStart, size_t windowFrames, int channels, size_t firstOut,
                    size_t count, float* out) const {
  if (channels == 1)
    runFrames<1>(window, windowStart, windowFrames, firstOut, count, out, step_num_, step_den_, phases_, half_, width_,
                 taps_.data());
  else if (channels == 2)
    runFrames<2>(window, windowStart, windowFrames, firstOut, count, out, step_num_, step_den_, phases_, half_, width_,
                 taps_.data());
  else
    throw std::invalid_argument("the resampler takes mono or stereo");
}

}  // namespace engine
