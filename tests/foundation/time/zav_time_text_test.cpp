// CZAVTime's texts: its own time-of-day and day-seconds forms, the boost forms
// through a ptime cut to milliseconds, and the parser of boost texts.
#include "foundation/time/zav_time.h"

#include <gtest/gtest.h>

#include <boost/date_time/gregorian/gregorian.hpp>
#include <stdexcept>
#include <string>
#include "tests/foundation/time/time_test_values.h"

namespace {

using time_test::At;

// The two precisions work differently. Up to three decimals the seconds are first rounded to the
// millisecond, and fewer digits are then cut from that, so 0.999 with two decimals stays
// 00:00:00.99.
TEST(ZavTimeText, TimeOfDayText) {
  struct Case {
    double seconds;
    int decimals;
    char separator;
    const char* expected;
  };
  // 45296.789 is 12 * 3600 + 34 * 60 + 56.789. With 6 decimals the last digit is rounded, .7891237
  // giving .789124, and 9 decimals give no more digits than 6.
  const Case cases[] = {
      {86399.9996, 3, ':', "00:00:00.000"},  // rounds to a full day
      {3661.5, 3, ':', "01:01:01.500"},
      {0.999, 2, ':', "00:00:00.99"},
      {45296.789, 3, '\0', "123456.789"},    // separator 0 removes the colons
      {45296.789, 3, '-', "12-34-56.789"},
      {45296.789, 1, ':', "12:34:56.7"},
      {45296.789, 0, ':', "12:34:56"},
      {45296.789, -1, ':', "12:34:56"},
      {59.9996, 3, ':', "00:01:00.000"},      // carry from the rounding
      {45296.7891237, 4, ':', "12:34:56.7891"},  // cut, not rounded
      {45296.7891237, 5, ':', "12:34:56.78912"},
      {45296.7891237, 6, ':', "12:34:56.789124"},
      {45296.7891237, 9, ':', "12:34:56.789124"},
      {86399.9999999, 6, ':', "23:59:59.999999"},  // no carry above 3 decimals
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, At(59397, c.seconds).GetTimeOfDayText(c.decimals, c.separator))
        << c.seconds << " / " << c.decimals;
  }
  EXPECT_EQ("Invalid", CZAVTime().GetTimeOfDayText(3, '\0'));
}

TEST(ZavTimeText, DaySecondsText) {
  // The second field is the plain seconds of the day, not hours and minutes: noon is 43200.
  EXPECT_EQ("59397 43200.000", At(59397, 43200.0).GetDaySecondsText(3));
  // Small values are padded with zeros, the day to five digits and the whole seconds to two.
  EXPECT_EQ("00005 01.50", At(5, 1.5).GetDaySecondsText(2));
  EXPECT_EQ("Invalid", CZAVTime().GetDaySecondsText(3));
}

TEST(ZavTimeText, BoostForms) {
  // Day 59397 is 2021-07-02, and 36001.123 seconds are 10 hours, no minutes and 1.123 seconds.
  const CZAVTime t = At(59397, 36001.123);
  EXPECT_EQ("2021-Jul-02 10:00:01.123000", t.ToSimpleString());
  EXPECT_EQ("10:00:01.123000", t.TimeOfDayToSimpleString());
  EXPECT_EQ("20210702T100001.123000", t.ToIsoString());
  EXPECT_EQ("2021-07-02T10:00:01.123000", t.ToIsoExtendedString());
  EXPECT_EQ("02/07/2021", t.Format("%d/%m/%Y"));
  EXPECT_EQ("2021-07-02 10:00", t.Format("%Y-%m-%d %H:%M"));

  // Cut to the millisecond, not rounded; before 1970 cut toward zero.
  EXPECT_EQ("2021-Jul-02 10:00:01.123000", At(59397, 36001.1239).ToSimpleString());
  // Day 40587 is 1970-01-01, so this time lies half a second before the epoch and reaches the
  // ptime as a negative count.
  EXPECT_EQ("1969-Dec-31 23:59:59.500000", At(40586, 86399.5).ToSimpleString());
  // Boost leaves the fraction out when it is zero, so the length of these texts varies.
  EXPECT_EQ("2021-Jul-02 10:00:01", At(59397, 36001.0).ToSimpleString());
  // Unset shows the Unix epoch.
  EXPECT_EQ("1970-Jan-01 00:00:00", CZAVTime().ToSimpleString());
  EXPECT_EQ(boost::posix_time::ptime(boost::gregorian::date(1970, 1, 1)), CZAVTime().ToPtime());
}

TEST(ZavTimeText, APtimeCannotHoldEveryDayNumber) {
  // Boost's gregorian dates cover the years 1400 to 9999 only, far less than an int day number can
  // hold.
  EXPECT_THROW(At(2000000000, 0.0).ToPtime(), std::out_of_range);
  EXPECT_THROW(At(-2000000000, 0.0).ToSimpleString(), std::out_of_range);
}

TEST(ZavTimeText, ParsesBoostTexts) {
  struct Case {
    const char* text;
    int day;
    double seconds;
  };
  // The last row fixes the origin of the day count: 1858-11-17 is day 0. A date without a time
  // means midnight.
  const Case cases[] = {
      {"2021-07-02 10:00:01.5", 59397, 36001.5},
      {"2021-07-02 00:00:00.000001", 59397, 0.000001},
      {"2021-07-02T10:00:01", 59397, 36001.0},
      {"20210702T100001", 59397, 36001.0},
      {"20210702T100001.25", 59397, 36001.25},
      {"2021-07-02", 59397, 0.0},
      {"2021/7/2", 59397, 0.0},
      {"2021-Jul-02", 59397, 0.0},
      {"1858-11-17 00:00:01", 0, 1.0},
  };
  for (const Case& c : cases) {
    // Parentheses still declare an object here, because c.text cannot be read as a parameter name.
    const CZAVTime t(std::string(c.text));
    sTimeValue value{};
    t.GetTimeValue(value);
    EXPECT_EQ(c.day, value.day) << c.text;
    EXPECT_DOUBLE_EQ(c.seconds, value.seconds) << c.text;
  }
}

TEST(ZavTimeText, MalformedTextRaisesBoostErrors) {
  EXPECT_THROW(CZAVTime(std::string("2021-13-02")), boost::gregorian::bad_month);
  EXPECT_THROW(CZAVTime(std::string("2021-02-30")), boost::gregorian::bad_day_of_month);
  // 2021 is not a leap year, so the date is refused although a valid time follows it.
  EXPECT_THROW(CZAVTime(std::string("2021-02-29 10:00:00")), boost::gregorian::bad_day_of_month);
  EXPECT_THROW(CZAVTime(std::string("garbage")), std::exception);
  EXPECT_THROW(CZAVTime(std::string("")), std::exception);
  EXPECT_THROW(CZAVTime(std::string("2021-07-02Tnonsense")), std::exception);
}

TEST(ZavTimeText, ASpecialBoostValueIsOutOfRange) {
  // An undelimited ISO text may name a special value, which has no tm form.
  for (const char* text : {"+infinityT000000", "+infinityTTTTTTTT"}) {
    try {
      // The braces matter: with parentheses this line would declare a function taking a string
      // named text, and nothing would be parsed.
      CZAVTime t{std::string(text)};
      ADD_FAILURE() << text << " accepted";
    } catch (const std::out_of_range& e) {
      EXPECT_NE(std::string::npos, std::string(e.what()).find("tm unable to handle")) << e.what();
    }
  }
}

}  // namespace
