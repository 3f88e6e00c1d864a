#include <gtest/gtest.h>

#include "Ovaro/Util/DateTime.h"

namespace Ovaro {
namespace {

TEST(DateTimeSeconds, BreakdownBySuccessiveRoundingDown) {
  struct Case {
    double seconds;
    DateTime fields;
  };
  for (const Case& c : {
           Case{90061, {0, 0, 1, 1, 1, 1}},
           Case{0, {0, 0, 0, 0, 0, 0}},
           Case{59, {0, 0, 0, 0, 0, 59}},
           Case{86399, {0, 0, 0, 23, 59, 59}},
           Case{31536000, {1, 0, 0, 0, 0, 0}},
           Case{31536000 + 2592000 * 2 + 61, {1, 2, 0, 0, 1, 1}},
           // A negative total: year -1 and the rest of that year counted forward.
           Case{-10, {-1, 12, 4, 23, 59, 50}},
           Case{-31536000, {-1, 0, 0, 0, 0, 0}},
           // Fractions of a second are cut off.
           Case{61.9, {0, 0, 0, 0, 1, 1}},
           // Remainders above 2^24 seconds, where a float would drop the odd second.
           Case{31535999, {0, 12, 4, 23, 59, 59}},
           Case{16777217, {0, 6, 14, 4, 20, 17}},
           Case{-90061, {-1, 12, 3, 22, 58, 59}},
           // A quotient just short of 2027 years rounds up to 2027 as a float; the months stay >= 0.
           Case{2027.0 * 31536000 - 100, {2026, 12, 4, 23, 58, 20}},
       }) {
    EXPECT_EQ(DateTime(c.seconds), c.fields) << c.seconds << " gave " << DateTime(c.seconds).ToString();
  }
}

TEST(DateTimeSeconds, TotalsAndSubtraction) {
  EXPECT_EQ(DateTime(90061).TotalSeconds(), 90061);
  EXPECT_EQ(DateTime(-10).TotalSeconds(), -10);
  DateTime calendar(2026, 3, 5, 7, 4, 9);
  // 2026 years of seconds do not fit 32 bits; the sum must not wrap.
  EXPECT_EQ(calendar.TotalSeconds(), 2026.0 * 31536000 + 3 * 2592000 + 5 * 86400 + 7 * 3600 + 4 * 60 + 9);
  EXPECT_GT(calendar.TotalSeconds(), 0);
  EXPECT_EQ(DateTime(0, 0, 0, 2, 30, 0).TotalMinutes(), 150);
  EXPECT_EQ(DateTime(0, 0, 0, 2, 30, 0).TotalHour(), 2.5);

  DateTime later(2026, 3, 6, 8, 5, 10);
  EXPECT_EQ(later - calendar, DateTime(0, 0, 1, 1, 1, 1));
  EXPECT_EQ(calendar - later, DateTime(-1, 12, 3, 22, 58, 59));
  EXPECT_EQ(calendar - calendar, DateTime());
  // Large totals on both sides: the difference is taken before the breakdown.
  EXPECT_EQ(DateTime(2026, 12, 30, 23, 59, 59) - DateTime(2026, 1, 1, 0, 0, 0), DateTime(0, 11, 29, 23, 59, 59));
}

TEST(DateTimeCalendar, FromCalendarDateTimeEqualsTheSixFields) {
  std::tm tm{};
  tm.tm_year = 2026 - 1900;
  tm.tm_mon = 2;  // March
  tm.tm_mday = 5;
  tm.tm_hour = 7;
  tm.tm_min = 4;
  tm.tm_sec = 9;
  DateTime converted = tm;
  EXPECT_EQ(converted, DateTime(2026, 3, 5, 7, 4, 9));
  EXPECT_FALSE(converted != DateTime(2026, 3, 5, 7, 4, 9));
  EXPECT_NE(converted, DateTime(2026, 3, 5, 7, 4, 8));
  EXPECT_EQ(converted.ToString(), "5/3/2026/7:4:9");
  EXPECT_EQ(DateTime(-10).ToString(), "4/12/-1/23:59:50");
}

TEST(DateTimeCalendar, TimeUntilNextDay) {
  struct Case {
    DateTime at;
    DateTime left;
  };
  for (const Case& c :
       {Case{{2026, 3, 5, 18, 30, 0}, {0, 0, 0, 5, 30, 0}}, Case{{2026, 3, 5, 0, 0, 0}, {0, 0, 0, 24, 0, 0}},
        Case{{2026, 3, 5, 23, 59, 59}, {0, 0, 0, 0, 0, 1}}, Case{{2026, 3, 5, 12, 0, 1}, {0, 0, 0, 11, 59, 59}}}) {
    EXPECT_EQ(c.at.TimeUntilNextDay(), c.left) << c.at.ToString();
  }
}

TEST(DateTimeCalendar, IsTheDayPassedComparesDayMonthAndYearSeparately) {
  DateTime now(2026, 3, 5, 9, 0, 0);
  struct Case {
    DateTime stored;
    bool passed;
  };
  for (const Case& c : {Case{{2026, 3, 5, 23, 59, 59}, false},  // today, whatever the time
                        Case{{2026, 3, 4, 23, 59, 59}, true},   // yesterday
                        Case{{2026, 2, 28, 0, 0, 0}, true},     // an earlier month, later day of the month
                        Case{{2025, 12, 31, 0, 0, 0}, true},    // an earlier year
                        Case{{2026, 3, 6, 0, 0, 0}, false},     // tomorrow
                        // A later day of the month alone is enough, even for a date in the future.
                        Case{{2027, 4, 1, 0, 0, 0}, true}}) {
    EXPECT_EQ(c.stored.IsTheDayPassed(now), c.passed) << c.stored.ToString();
  }
}

TEST(DateTimeCalendar, IsTheDayPassedOnTheDeviceClock) {
  DateTime today = DateTime::Now();
  EXPECT_FALSE(today.IsTheDayPassed());
  DateTime firstOfMonth(today.Year, today.Month, 1, 0, 0, 0);
  EXPECT_EQ(firstOfMonth.IsTheDayPassed(), today.Day > 1);
  EXPECT_GE(today.Month, 1);
  EXPECT_LE(today.Month, 12);
  EXPECT_GE(today.Year, 2024);
}

}  // namespace
}  // namespace Ovaro
