#include "Ovaro/Util/DateTime.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>

namespace Ovaro {

namespace {

// Truncation toward zero to an int; out-of-range totals saturate instead of being undefined.
int32_t toInt(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (value <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

// One step of the breakdown: how many whole `unit`s r holds, rounded down, and what is left.
// Up to 2^24 seconds a float holds every whole number, and the steps divide and subtract in single
// precision, with r converted to float before each step and truncated back after it. Beyond that a
// float would round an odd r to its even neighbour and lose a second, so whole numbers are used.
template <class... D>
int32_t takeUnits(int32_t& r, int32_t unit, D... divisors) {
  if (r >= 0 && r <= (1 << 24)) {
    auto rf = static_cast<float>(r);
    float q = rf;
    ((q /= divisors), ...);
    int32_t units = toInt(std::floor(q));
    r = toInt(rf - static_cast<float>(units) * static_cast<float>(unit));
    return units;
  }
  int64_t units = r / unit;
  if (r % unit < 0) --units;  // rounded down, also below zero
  r = static_cast<int32_t>(r - units * unit);
  return static_cast<int32_t>(units);
}

}  // namespace

DateTime::DateTime(double totalSeconds) {
  Year = toInt(std::floor(static_cast<float>(totalSeconds / 60 / 60 / 24 / 365)));
  // In double: the product no longer fits an int from year 69 on.
  int32_t r = toInt(totalSeconds - static_cast<double>(Year) * static_cast<double>(kYear));
  // Narrowed to float, a quotient just below a whole number of years can round up to it, which would
  // leave a negative remainder (and a month of -1); the year before is the right one then.
  if (r < 0 && Year > std::numeric_limits<int32_t>::min()) {
    --Year;
    r = toInt(static_cast<double>(r) + static_cast<double>(kYear));
  }
  Month = takeUnits(r, kMonth, 60.0f, 60.0f, 24.0f, 30.0f);
  Day = takeUnits(r, kDay, 60.0f, 60.0f, 24.0f);
  Hour = takeUnits(r, kHour, 60.0f, 60.0f);
  Minute = takeUnits(r, kMinute, 60.0f);
  Second = r;
}

DateTime::DateTime(const std::tm& dateTime)
    : Year(dateTime.tm_year + 1900),
      Month(dateTime.tm_mon + 1),
      Day(dateTime.tm_mday),
      Hour(dateTime.tm_hour),
      Minute(dateTime.tm_min),
      Second(dateTime.tm_sec) {}

DateTime DateTime::Now() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return DateTime(local);
}

double DateTime::TotalSeconds() const {
  int64_t total = Year * kYear + Month * kMonth + Day * kDay + Hour * kHour + Minute * kMinute + int64_t{Second};
  return static_cast<double>(total);
}

bool DateTime::IsTheDayPassed(const DateTime& now) const {
  if (now.Day > Day) return true;
  if (now.Month > Month) return true;
  return now.Year > Year;
}

DateTime DateTime::TimeUntilNextDay() const {
  int32_t s = 86400 - Hour * 3600 - Minute * 60 - Second;
  return {0, 0, 0, s / 3600, (s % 3600) / 60, s % 60};
}

std::string DateTime::ToString() const {
  return fmt::format("{0}/{1}/{2}/{3}:{4}:{5}", Day, Month, Year, Hour, Minute, Second);
}

DateTime operator-(const DateTime& a, const DateTime& b) { return DateTime(a.TotalSeconds() - b.TotalSeconds()); }

}  // namespace Ovaro
