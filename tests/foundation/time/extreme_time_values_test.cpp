// Time values as another process or a damaged file may leave them: days at the
// ends of the int range, infinite, huge, NaN and small negative seconds. Every
// conversion and text gives its unset result for them, days before 1858 keep
// their right weekday, and no setter or operator overflows (the sanitizer
// build turns any undefined behaviour here into a failure).
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "foundation/time/time_queries.h"
#include "foundation/time/time_text.h"
#include "foundation/time/windows_time.h"
#include "foundation/time/zav_time.h"
#include "tests/foundation/time/time_test_values.h"
#include "tests/support/cstring_text.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

using time_test::At;
using zav_test::S;
using time_test::IsUnset;
using time_test::IsAllZero;

struct Extreme {
  int day;
  double seconds;
  bool badSeconds;  // else only the day is out of range: the time of day stays
  const char* what;
};

// Values without a calendar form: each reads as unset through every
// calendar getter and text; the time of day alone reads as unset when the
// seconds are at fault.
const Extreme kExtremes[] = {
    {INT_MAX, 86399.9996, false, "day INT_MAX, carrying into the next day"},
    {INT_MAX, 100.0, false, "day INT_MAX"},
    {INT_MIN, 100.0, false, "day INT_MIN"},
    {59397, kInf, true, "+inf seconds"},
    {59397, -kInf, true, "-inf seconds"},
    {59397, kNaN, true, "NaN seconds"},
    {59397, 1e300, true, "1e300 seconds"},
    {59397, -0.5, true, "-0.5 seconds"},
    {59397, 3e9, true, "seconds beyond the accepted range"},
    {-678576, 100.0, false, "the day before 0001-01-01"},
    {2973484, 100.0, false, "the day after 9999-12-31"},
};

TEST(ExtremeTimeValues, CalendarGettersGiveTheUnsetResult) {
  for (const Extreme& e : kExtremes) {
    SCOPED_TRACE(e.what);
    const CZAVTime t = At(e.day, e.seconds);
    int year = 1, month = 1, day = 1, dayOfWeek = 1, hour = 1, minute = 1, second = 1, millisecond = 1;
    double seconds = 1.0;
    t.GetDateTimeMs(year, month, day, dayOfWeek, hour, minute, second, millisecond);
    EXPECT_EQ(0, year | month | day | dayOfWeek | hour | minute | second | millisecond);
    t.GetDateTime(year, month, day, dayOfWeek, hour, minute, seconds);
    EXPECT_EQ(0, year | month | day | dayOfWeek | hour | minute);
    EXPECT_EQ(0.0, seconds);
    t.GetTimeOfDayUs(hour, minute, second, millisecond);
    if (e.badSeconds) {
      EXPECT_EQ(0, hour | minute | second | millisecond);
    } else {
      EXPECT_EQ(static_cast<int>(e.seconds), hour * 3600 + minute * 60 + second);
    }
    EXPECT_EQ(0, t.GetDayOfYear());
    EXPECT_EQ(0, t.GetDaysInYear());
    EXPECT_EQ(0, t.GetDaysInMonth());
    double fraction = 1.0;
    t.GetYearFraction(year, fraction, true);
    EXPECT_EQ(0, year);
    EXPECT_EQ(0.0, fraction);

    EXPECT_TRUE(IsAllZero(TimeToSystemTime(t)));
    EXPECT_EQ(0, DayOfYear(t));
    EXPECT_EQ(0, DaysInMonth(t));
    EXPECT_FALSE(IsLeapYearOf(t));
  }
}

TEST(ExtremeTimeValues, TimeOfDayOfAFarDayStays) {
  EXPECT_EQ("00:01:40.000", At(INT_MAX, 100.0).GetTimeOfDayText(3));
  EXPECT_EQ("Invalid", At(59397, -0.5).GetTimeOfDayText(3));
}

TEST(ExtremeTimeValues, TextsReadInvalid) {
  for (const Extreme& e : kExtremes) {
    SCOPED_TRACE(e.what);
    const CZAVTime t = At(e.day, e.seconds);
    for (int decimals : {0, 3, 6}) {
      if (e.badSeconds) {
        EXPECT_EQ("Invalid", t.GetTimeOfDayText(decimals));
        EXPECT_EQ("Invalid", S(FormatTimeOfDay(t, decimals)));
      }
      EXPECT_EQ("Invalid", S(FormatDateTime(t, decimals)));
    }
    EXPECT_EQ("Invalid", S(FormatDateTimeDigits(t, true, true)));
    EXPECT_EQ("Invalid", S(FormatLocaleDate(t, "yyyy-MM-dd")));
    EXPECT_EQ("Invalid", S(FormatLocaleTime(t, "HH:mm:ss")));
    EXPECT_EQ("Invalid", S(FormatLocaleDateTime(t, 0, 0)));
    EXPECT_EQ("Invalid", S(FormatTimeStrftime(t, "%Y")));
    // The boost forms either give a time or say the value is out of their range.
    try {
      (void)t.ToIsoString();
    } catch (const std::out_of_range&) {
    }
  }
}

TEST(ExtremeTimeValues, DaySecondsTextOnlyForFiniteSeconds) {
  EXPECT_EQ("Invalid", At(59397, kInf).GetDaySecondsText(3));
  EXPECT_EQ("Invalid", At(59397, kNaN).GetDaySecondsText(3));
  EXPECT_EQ("2147483647 100.000", At(INT_MAX, 100.0).GetDaySecondsText(3));
  EXPECT_EQ("59397 -0.500", At(59397, -0.5).GetDaySecondsText(3));
}

TEST(ExtremeTimeValues, NumericGettersStayDefined) {
  sGpsTime gps{};
  At(INT_MIN, 100.0).GetGpsTime(gps);
  EXPECT_EQ(static_cast<int>((static_cast<long long>(INT_MIN) - 44244) / 7), gps.week);
  At(INT_MAX, 100.0).GetGpsTime(gps);
  EXPECT_EQ(static_cast<int>((static_cast<long long>(INT_MAX) - 44244) / 7), gps.week);
  EXPECT_TRUE(std::isinf(At(59397, kInf).GetTotalSeconds()));
  EXPECT_DOUBLE_EQ(59397.0 - 0.5 / 86400.0, At(59397, -0.5).GetMjd());
}

// Days before 1858-11-17 are still calendar days: their weekday counts back
// from day 0 (a Wednesday) with a floor modulo.
TEST(ExtremeTimeValues, DayOfWeekOfDaysBeforeDayZero) {
  struct Case {
    int day;
    int year, month, dom, dayOfWeek;
  } cases[] = {
      {-1000, 1856, 2, 21, 4}, {-1, 1858, 11, 16, 2}, {-3, 1858, 11, 14, 0},
      {-4, 1858, 11, 13, 6},   {-678575, 1, 1, 1, 1}, {0, 1858, 11, 17, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.day);
    int year = 0, month = 0, day = 0, dayOfWeek = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
    At(c.day, 100.0).GetDateTimeMs(year, month, day, dayOfWeek, hour, minute, second, millisecond);
    EXPECT_EQ(c.year, year);
    EXPECT_EQ(c.month, month);
    EXPECT_EQ(c.dom, day);
    EXPECT_EQ(c.dayOfWeek, dayOfWeek);
    double seconds = 0.0;
    At(c.day, 100.0).GetDateTime(year, month, day, dayOfWeek, hour, minute, seconds);
    EXPECT_EQ(c.dayOfWeek, dayOfWeek);
    if (c.day != 0) {  // day 0 has the empty SYSTEMTIME
      EXPECT_EQ(c.dayOfWeek, TimeToSystemTime(At(c.day, 100.0)).wDayOfWeek);
    }
  }
  // The carry into the next day takes that day's weekday.
  int year = 0, month = 0, day = 0, dayOfWeek = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
  At(-1, 86399.9996).GetDateTimeMs(year, month, day, dayOfWeek, hour, minute, second, millisecond);
  EXPECT_EQ(17, day);
  EXPECT_EQ(3, dayOfWeek);
}

TEST(ExtremeTimeValues, SettersAndNormalisationBeyondTheDayRangeGiveUnset) {
  CZAVTime t;
  for (double s : {kInf, -kInf, kNaN, 1e300, -1e300}) {
    SCOPED_TRACE(s);
    t = At(59397, 0.0);
    t.SetUnixTime(s);
    EXPECT_TRUE(IsUnset(t));
    t = At(59397, 0.0);
    t.SetTotalSeconds(s);
    EXPECT_TRUE(IsUnset(t));
    t = At(59397, 0.0);
    t.SetDecimalYear(s);
    EXPECT_TRUE(IsUnset(t));
    t = At(59397, 0.0);
    t.SetGpsTime(2000, s);
    EXPECT_TRUE(IsUnset(t));
    t = At(59397, 0.0);
    t.SetYearFraction(2021, s, false);
    EXPECT_TRUE(IsUnset(t));
    t = At(59397, 0.0);
    t += s;
    EXPECT_TRUE(IsUnset(t));
  }
  t.SetGpsTime(INT_MAX, 0.0);
  EXPECT_TRUE(IsUnset(t));
  t = At(59397, 0.0);
  t.SetYearDayTime(2021, INT_MAX, 0, 0, 0.0);
  EXPECT_TRUE(IsUnset(t));

  t = At(INT_MAX, 86400.0 * 2);
  t.Normalize();
  EXPECT_TRUE(IsUnset(t));
  t = At(INT_MIN, -0.5);
  t.Normalize();
  EXPECT_TRUE(IsUnset(t));
  // Within range the move still happens.
  t = At(INT_MAX - 2, 86400.5);
  t.Normalize();
  EXPECT_EQ(0, t.Compare(At(INT_MAX - 1, 0.5)));
}

TEST(ExtremeTimeValues, ConversionsOfExtremeTimesEndAndStayDefined) {
  // A reference without a calendar form leaves the time as it was (it used to
  // chase an unreachable reference minute by minute).
  CZAVTime t = At(59397, 100.0);
  AlignToMinuteOf(t, At(59397, 1e300));
  EXPECT_EQ(0, t.Compare(At(59397, 100.0)));
  AlignToMinuteOf(t, At(INT_MAX, 100.0));
  EXPECT_EQ(0, t.Compare(At(59397, 100.0)));

  EXPECT_TRUE(IsUnset(CZAVTime(MidTime(At(59397, kInf), At(59397, 0.0)))));
  const sGpsTime gps = TimeToGpsTime(At(INT_MAX, 86000.0), 1000.0);
  EXPECT_EQ(0, gps.week);
  EXPECT_EQ(0.0, gps.seconds);
}

}  // namespace
