// Calendar questions, the zone's offset in hours under a pinned zone and the
// performance-counter interval with its truncation to 10 microseconds.
#include "foundation/time/time_queries.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "foundation/time/windows_time.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/foundation/time/time_test_values.h"

namespace {

using time_test::At;
using time_test::IsUnset;

// Checks free functions that answer questions about a CZAVTime or a SYSTEMTIME against values
// worked out by hand. Inputs come from the civil constructor or from At, which stores day and
// seconds unchecked. The current-year test reads the real clock, so it compares results with each
// other. The zone test needs its zone object alive while the function runs, and the interval tests
// pass plain counter values.
TEST(CalendarQueries, DayOfYearDaysInMonthAndLeapYears) {
  const CZAVTime leap_february = CZAVTime(2024, 2, 10, 12, 0, 0.0);
  const CZAVTime plain_february = CZAVTime(2023, 2, 10, 12, 0, 0.0);
  EXPECT_EQ(29, DaysInMonth(leap_february));
  EXPECT_EQ(28, DaysInMonth(plain_february));
  EXPECT_EQ(30, DaysInMonth(CZAVTime(2023, 6, 1, 0, 0, 0.0)));
  EXPECT_EQ(31, DaysInMonth(CZAVTime(2023, 12, 31, 0, 0, 0.0)));
  EXPECT_EQ(41, DayOfYear(leap_february));
  SYSTEMTIME fields{};
  fields.wYear = 2021;
  fields.wMonth = 12;
  fields.wDay = 31;
  EXPECT_EQ(365, DayOfYear(fields));
  EXPECT_EQ(366, DaysInYear(leap_february));
  EXPECT_TRUE(IsLeapYearOf(leap_february));
  EXPECT_FALSE(IsLeapYearOf(plain_february));
}

TEST(CalendarQueries, UnsetTimesAndDayZero) {
  EXPECT_EQ(0, DayOfYear(SYSTEMTIME{}));
  EXPECT_EQ(0, DayOfYear(CZAVTime()));
  EXPECT_EQ(0, DaysInMonth(CZAVTime()));
  EXPECT_FALSE(IsLeapYearOf(CZAVTime()));
  // Day 0 has an empty SYSTEMTIME: no month, and year 0, which is a leap year.
  EXPECT_EQ(0, DaysInMonth(At(0, 100.0)));
  EXPECT_TRUE(IsLeapYearOf(At(0, 100.0)));
}

TEST(CalendarQueries, UnixEpochMidTimeAndDistance) {
  // Day 40587 is 1970-01-01, and the bound is strict: midnight itself does not count as after the
  // epoch.
  EXPECT_FALSE(IsAfterUnixEpoch(At(40587, 0.0)));
  EXPECT_TRUE(IsAfterUnixEpoch(At(40587, 0.001)));
  EXPECT_FALSE(IsAfterUnixEpoch(CZAVTime()));

  // From 86000 s to 1000 s of the next day is 400 + 1000 = 1400 s. Half of that, 700 s, added to
  // 86000 gives 86700, which is 300 s into day 59398.
  const CZAVTime a = At(59397, 86000.0);
  const CZAVTime b = At(59398, 1000.0);
  EXPECT_DOUBLE_EQ(0.0, MidTime(a, b) - At(59398, 300.0));
  EXPECT_DOUBLE_EQ(1400.0, AbsTimeDifference(a, b));
  EXPECT_DOUBLE_EQ(1400.0, AbsTimeDifference(b, a));
  EXPECT_TRUE(IsUnset(MidTime(a, CZAVTime())));
  // A missing time gives distance 0, so callers can't tell it from two equal times by the result
  // alone.
  EXPECT_EQ(0.0, AbsTimeDifference(CZAVTime(), b));
}

TEST(CalendarQueries, CurrentDecimalYearIsTodaysNoon) {
  SYSTEMTIME noon{};
  CZAVTime noon_time;
  const double year = GetCurrentDecimalYearUtc(noon, noon_time);
  EXPECT_EQ(12, noon.wHour);
  EXPECT_EQ(0, noon.wMinute);
  EXPECT_EQ(0, noon.wSecond);
  EXPECT_EQ(0, noon.wMilliseconds);
  EXPECT_DOUBLE_EQ(noon_time.GetDecimalYear(), year);
  // Noon lies at least half a day inside the year at both ends, so the whole part of the decimal
  // year is the calendar year.
  EXPECT_EQ(static_cast<int>(noon.wYear), static_cast<int>(std::floor(year)));
  EXPECT_DOUBLE_EQ(year, GetCurrentDecimalYearUtc());
}

TEST(GetTimeZoneBiasHours, HoursEastOfUtcWithFractions) {
  // Zone strings follow the POSIX sign, positive to the west, while the function counts east as
  // positive: "<+0530>-5:30" gives +5.5.
  struct Case {
    const char* zone;
    double hours;
  } cases[] = {{"UTC0", 0.0}, {"<+0530>-5:30", 5.5}, {"<-0330>3:30", -3.5}, {"<+09>-9", 9.0}};
  for (const Case& c : cases) {
    zav_test::ScopedTimeZone zone(c.zone);
    EXPECT_DOUBLE_EQ(c.hours, GetTimeZoneBiasHours()) << c.zone;
  }
}

TEST(GetElapsedSeconds, TruncatesToTenMicroseconds) {
  // The tick count times 100000 is divided by the frequency as integers, then by 100000.0: 2 ticks
  // at 3 Hz give 200000 / 3 = 66666, so 0.66666. The 200-day row makes a product of 1.728e19,
  // above the signed 64-bit limit of about 9.22e18.
  struct Case {
    LONGLONG start, end, frequency;
    double seconds;
  } cases[] = {
      {0, 1, 3, 0.33333},                      // 33333 / 100000.0
      {10, 12, 3, 0.66666},                    // truncated, not rounded
      {5, 4, 3, -0.33333},                     // a backwards span keeps its sign
      {0, 15, 10'000'000, 0.0},                // 1.5 us is below the resolution
      {0, 10'000'000, 0, 0.0},                 // no frequency
      // 200 days of a 10 MHz counter: the intermediate product needs more than 64 bits.
      {0, 200LL * 86400 * 10'000'000, 10'000'000, 200.0 * 86400},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(c.seconds, GetElapsedSeconds(c.start, c.end, c.frequency)) << c.end << "/" << c.frequency;
  }
}

// This overload gets no frequency, so the expected 2.5 s holds only while the counter it consults
// runs at 10 MHz.
TEST(GetElapsedSeconds, UsesThePerformanceCounter) {
  LARGE_INTEGER start{}, end{};
  start.QuadPart = 0;
  end.QuadPart = 25'000'000;  // 2.5 s of the 10 MHz counter
  EXPECT_DOUBLE_EQ(2.5, GetElapsedSeconds(start, end));
}

}  // namespace
