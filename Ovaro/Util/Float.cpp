#include "Ovaro/Util/Float.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>

#include "Ovaro/Util/Errors.h"
#include "Ovaro/Util/Int.h"

namespace Ovaro {

namespace detail {

float roundHalfEven(float value) {
  // Spelled out rather than left to the floating-point environment's rounding mode.
  float whole = std::floor(value);
  float fraction = value - whole;  // exact for floats
  if (fraction > 0.5f || (fraction == 0.5f && std::fmod(whole, 2.0f) != 0.0f)) whole += 1.0f;
  return whole;
}

}  // namespace detail

namespace {

// Characters of the number's default text. Whole numbers are written in plain digits so that large
// ones are counted digit by digit rather than through an exponent form.
size_t textLength(double source) {
  if (std::isfinite(source) && std::trunc(source) == source) return fmt::format("{:.0f}", source).size();
  return fmt::format("{}", source).size();
}

}  // namespace

bool DigitSequence::Enumerator::moveNext() {
  if (!started_) {
    factor_ = std::pow(10.0, static_cast<double>(textLength(source_)));
    part_ = 0;
    started_ = true;
  } else if (!(factor_ > 1)) {
    return false;
  }
  source_ = source_ - factor_ * part_;
  part_ = std::floor(source_ / (factor_ / 10));
  factor_ = factor_ / 10;
  current_ = part_;
  return true;
}

void DigitSequence::Enumerator::reset() {
  throw NotSupported("a digit sequence cannot be restarted in place; ask the sequence for a new iteration");
}

float Float::abs(float value) { return value > 0 ? value : -value; }

double Float::Lerp(const engine::Behaviour* behaviour, double a, double b, float t) {
  (void)behaviour;
  t = clamp(t, 0.0f, 1.0f);
  float rest = 1.0f - t;
  return static_cast<double>(t) * b + static_cast<double>(rest) * a;
}

float Float::distance(float from, float to) { return sqrt(pow(to - from, 2)); }

float Float::pow(float value, int32_t p) { return std::pow(value, static_cast<float>(p)); }

float Float::sqrt(float value) { return std::sqrt(value); }

float Float::ceil(float value) { return std::ceil(value); }

int32_t Float::pow(float value, float pow) { return Int::round(std::pow(value, pow)); }

float Float::log(float value, int32_t base) {
  // The logarithms are divided in double and the quotient narrowed, so exact powers such as
  // log(1000, 10) come out whole.
  return static_cast<float>(std::log(static_cast<double>(value)) / std::log(static_cast<double>(base)));
}

float Float::log2(float value) { return static_cast<float>(Int::round(std::log2(value))); }

float Float::clamp(float value, float min, float max) {
  if (value < min) return min;
  if (value > max) return max;
  return value;
}

float Float::floor(float value, float target) { return (value / target) * target - std::fmod(value, target); }

float Float::toFloat(double value) {
  constexpr double largest = std::numeric_limits<float>::max();
  if (value > largest) return std::numeric_limits<float>::max();
  if (value < -largest) return std::numeric_limits<float>::lowest();
  return static_cast<float>(value);
}

float Float::roundTo(float value, float round) {
  if (round == 0) return value;
  float remainder = std::fmod(value, round);
  float result = (value / round) * round - remainder;
  if (remainder != 0) result += round;
  return result;
}

int32_t Float::roundTo(int32_t value, int32_t round) {
  // Every int is a multiple of -1; taking the remainder would overflow for the most negative one.
  if (round == 0 || round == -1) return value;
  int32_t remainder = value % round;
  if (remainder == 0) return value;
  // Near the ends of the range the next multiple lies outside it; it wraps rather than overflowing.
  return static_cast<int32_t>(static_cast<int64_t>(value) - remainder + round);
}

}  // namespace Ovaro
