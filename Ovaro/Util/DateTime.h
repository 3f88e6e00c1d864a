#pragma once
// A calendar date-time or a duration, in six integer fields. As a duration a year is 365 days and a
// month 30 days; nothing records which reading applies.
#include <cstdint>
#include <ctime>
#include <string>

namespace Ovaro {

struct DateTime {
  int32_t Year = 0;
  int32_t Month = 0;
  int32_t Day = 0;
  int32_t Hour = 0;
  int32_t Minute = 0;
  int32_t Second = 0;

  static constexpr int64_t kYear = 31536000;  // 365 x 86400
  static constexpr int64_t kMonth = 2592000;  // 30 x 86400
  static constexpr int64_t kDay = 86400;
  static constexpr int64_t kHour = 3600;
  static constexpr int64_t kMinute = 60;

  constexpr DateTime() = default;
  /// A duration broken down into years, months, days, hours, minutes and seconds by successive
  /// rounding down. A negative total gives a negative `Year` and non-negative other fields.
  explicit DateTime(double totalSeconds);
  /// The parts of a calendar date-time as it is given (local time when it comes from localtime).
  DateTime(const std::tm& dateTime);  // NOLINT(google-explicit-constructor): converts implicitly
  constexpr DateTime(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second)
      : Year(year), Month(month), Day(day), Hour(hour), Minute(minute), Second(second) {}

  /// The device's current local date-time.
  static DateTime Now();

  /// The fields summed in seconds (a year as 365 days, a month as 30).
  [[nodiscard]] double TotalSeconds() const;
  [[nodiscard]] double TotalMinutes() const { return TotalSeconds() / 60; }
  [[nodiscard]] double TotalHour() const { return TotalSeconds() / 60 / 60; }

  /// Whether a day has begun since this calendar value, by the device's local clock: a later day of
  /// the month, or a later month, or a later year (each test on its own; the time of day is ignored).
  [[nodiscard]] bool IsTheDayPassed() const { return IsTheDayPassed(Now()); }
  /// The same test against a given current date-time.
  [[nodiscard]] bool IsTheDayPassed(const DateTime& now) const;
  /// The time from this value's time of day to the next midnight (24:00:00 at midnight itself).
  [[nodiscard]] DateTime TimeUntilNextDay() const;
  /// "Day/Month/Year/Hour:Minute:Second" without leading zeros: 5/3/2026/7:4:9.
  [[nodiscard]] std::string ToString() const;

  constexpr bool operator==(const DateTime&) const = default;
};

/// The difference as a duration: the seconds constructor applied to a.TotalSeconds() - b.TotalSeconds().
DateTime operator-(const DateTime& a, const DateTime& b);

}  // namespace Ovaro
