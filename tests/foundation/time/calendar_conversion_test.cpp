// Civil date <-> modified Julian day: known anchors, the leap-year rule, and the
// two algorithms being exact inverses over the whole four-digit-year range.
#include "foundation/time/calendar_conversion.h"

#include <gtest/gtest.h>

#include "foundation/time/zav_time.h"

namespace {

TEST(CalendarConversion, KnownDayNumbers) {
  struct Case {
    int year, month, day, mjd;
  };
  const Case cases[] = {
      {1858, 11, 17, 0},      // the origin
      {1858, 11, 16, -1},
      {1970, 1, 1, 40587},    // Unix epoch
      {1980, 1, 6, 44244},    // GPS week 0
      {2000, 1, 1, 51544},
      {2021, 7, 2, 59397},
      {1, 1, 1, -678575},
      {9999, 12, 31, 2973483},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.mjd, DateToDay(c.year, c.month, c.day)) << c.year << "-" << c.month << "-" << c.day;
    int y = 0, m = 0, d = 0;
    DayToDate(c.mjd, y, m, d);
    EXPECT_EQ(c.year, y) << c.mjd;
    EXPECT_EQ(c.month, m) << c.mjd;
    EXPECT_EQ(c.day, d) << c.mjd;
  }
}

TEST(CalendarConversion, LeapYears) {
  EXPECT_EQ(DateToDay(2000, 2, 29) + 1, DateToDay(2000, 3, 1));
  EXPECT_EQ(DateToDay(1900, 2, 28) + 1, DateToDay(1900, 3, 1));  // 1900 has no 29 February
  EXPECT_EQ(DateToDay(2100, 2, 28) + 1, DateToDay(2100, 3, 1));
  EXPECT_EQ(DateToDay(2024, 2, 29) + 1, DateToDay(2024, 3, 1));
  EXPECT_TRUE(CZAVTime::IsLeapYear(2000));
  EXPECT_FALSE(CZAVTime::IsLeapYear(1900));
  EXPECT_TRUE(CZAVTime::IsLeapYear(2024));
  EXPECT_FALSE(CZAVTime::IsLeapYear(2021));
  EXPECT_TRUE(CZAVTime::IsLeapYear(-4));
  EXPECT_FALSE(CZAVTime::IsLeapYear(-100));
  EXPECT_TRUE(CZAVTime::IsLeapYear(-400));
}

int DaysInMonth(int year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && CZAVTime::IsLeapYear(year) ? 29 : days[month - 1];
}

// Walks every day from 0001-01-01 to 9999-12-31: each day number gives the next
// calendar date, and that date gives the day number back.
TEST(CalendarConversion, ExactInversesFromYear1To9999) {
  int year = 1, month = 1, day = 1;
  const int first = DateToDay(1, 1, 1);
  const int last = DateToDay(9999, 12, 31);
  for (int mjd = first; mjd <= last; ++mjd) {
    int y = 0, m = 0, d = 0;
    DayToDate(mjd, y, m, d);
    if (y != year || m != month || d != day) {
      FAIL() << "day " << mjd << " gives " << y << "-" << m << "-" << d << ", expected " << year << "-" << month
             << "-" << day;
    }
    if (DateToDay(y, m, d) != mjd) {
      FAIL() << "date " << y << "-" << m << "-" << d << " does not give back day " << mjd;
    }
    if (++day > DaysInMonth(year, month)) {
      day = 1;
      if (++month > 12) {
        month = 1;
        ++year;
      }
    }
  }
  EXPECT_EQ(10000, year);
}

TEST(CalendarConversion, HoursMinutesSeconds) {
  EXPECT_EQ(45296.789, HmsToSeconds(12, 34, 56.789));
  int h = 0, m = 0;
  double s = 0;
  SecondsToHms(45296.5, h, m, s);
  EXPECT_EQ(12, h);
  EXPECT_EQ(34, m);
  EXPECT_DOUBLE_EQ(56.5, s);
  SecondsToHms(86400.0, h, m, s);  // not rounded, not wrapped
  EXPECT_EQ(24, h);
  EXPECT_EQ(0, m);
  EXPECT_EQ(0.0, s);
}

}  // namespace
