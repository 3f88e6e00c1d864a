#include "Ovaro/Util/Int.h"

#include <cmath>
#include <limits>

#include "Ovaro/Util/Float.h"

namespace Ovaro {

namespace {

// A float outside the int range (or NaN) has no defined conversion; saturate instead.
int32_t saturate(float whole) {
  if (std::isnan(whole)) return 0;
  if (whole >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
  if (whole < -2147483648.0f) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(whole);
}

}  // namespace

int32_t Int::log(int32_t value, int32_t base) { return round(Float::log(static_cast<float>(value), base)); }

int32_t Int::log2(int32_t value) { return round(std::log2(static_cast<float>(value))); }

int32_t Int::abs(int32_t value) {
  // Negating through unsigned keeps the most negative value defined (it maps to itself).
  return value >= 0 ? value : static_cast<int32_t>(0u - static_cast<uint32_t>(value));
}

int32_t Int::round(float value) { return saturate(detail::roundHalfEven(value)); }

int32_t Int::floor(float value) { return saturate(std::floor(value)); }

int32_t Int::floor(int32_t value, int32_t target) {
  // Division by 0 would trap and by -1 could overflow; both leave `value` where it is.
  if (target == 0 || target == -1) return value;
  return (value / target) * target;
}

int32_t Int::clamp(int32_t value, int32_t min, int32_t max) {
  if (value < min) return min;
  if (value > max) return max;
  return value;
}

}  // namespace Ovaro
