#pragma once
// Integer helpers: rounding from floats, logarithms, clamping and moving to multiples.
#include <cstdint>

namespace Ovaro {

class Int {
 public:
  Int() = delete;

  /// Logarithm of `value` to the base `base` (both as floats), rounded half to even.
  static int32_t log(int32_t value, int32_t base);
  /// Base-2 logarithm of `value`, rounded half to even.
  static int32_t log2(int32_t value);
  /// `value` when >= 0, else -`value`; the most negative int wraps to itself.
  static int32_t abs(int32_t value);
  /// Nearest integer, exact halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
  /// Beyond the int range the result saturates; NaN gives 0.
  static int32_t round(float value);
  /// Largest integer not above `value` (saturating like `round`).
  static int32_t floor(float value);
  static int32_t toInt(uint8_t value) { return value; }
  /// `value` moved toward zero to a multiple of `target` (7, 5 -> 5; -7, 5 -> -5); `target` 0 keeps `value`.
  static int32_t floor(int32_t value, int32_t target);
  /// `min` when `value` < `min`, else `max` when `value` > `max`, else `value` (the lower bound wins).
  static int32_t clamp(int32_t value, int32_t min, int32_t max);
};

}  // namespace Ovaro
