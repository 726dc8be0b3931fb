// Time texts: the fixed forms of CZAVTime and SYSTEMTIME with their rounding,
// cutting and separators, the date carry at midnight, digit stamps, the
// locale forms under a pinned locale, strftime under a pinned zone,
// durations, the locale's pictures, and "Invalid" for missing times.
#include "foundation/time/time_text.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "platform/win32/nls.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/system_time_fields.h"
#include "tests/foundation/time/time_test_values.h"
#include "tests/support/cstring_text.h"

namespace {

using time_test::At;
using zav_test::SystemTimeFields;
using zav_test::S;

// Compares complete output strings from the time formatters, so digits, separators and carries are
// all pinned at once. Most tests feed one CZAVTime or SYSTEMTIME through several option sets and
// then pass a missing time, which must give "Invalid". The value 86399.9996 s on day 59397 recurs
// because it crosses midnight when rounded to milliseconds but not when four decimals are shown.
// Locale and zone objects are created before the formatting calls that depend on them and must
// outlive those calls.
TEST(FormatTimeOfDay, SystemTimeFormsByDecimalsAndSeparator) {
  // With 256 ms, cutting and rounding give different digits: two decimals show .25, not .26, and
  // one shows .2, not .3. Negative decimals act as 0, those beyond three are filled with zeros and
  // the count stops at six. A '\0' separator removes the colons but keeps the decimal point.
  const SYSTEMTIME t = SystemTimeFields(2021, 7, 2, 9, 5, 7, 256);
  struct Case {
    int decimals;
    char separator;
    const char* text;
  } cases[] = {
      {3, ':', "09:05:07.256"}, {2, ':', "09:05:07.25"},   {1, ':', "09:05:07.2"},
      {0, ':', "09:05:07"},     {-1, ':', "09:05:07"},     {4, ':', "09:05:07.2560"},
      {6, ':', "09:05:07.256000"}, {9, ':', "09:05:07.256000"}, {3, '\0', "090507.256"},
      {0, '-', "09-05-07"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.text, S(FormatTimeOfDay(t, c.decimals, c.separator))) << c.decimals << " '" << c.separator << "'";
  }
  // Year 0 alone makes the record a missing time, even though month, day and time of day are
  // filled in.
  EXPECT_EQ("Invalid", S(FormatTimeOfDay(SystemTimeFields(0, 7, 2, 9, 5, 7, 0), 3)));
}

TEST(FormatTimeOfDay, TimeFormsAreThoseOfTheTimeItself) {
  EXPECT_EQ("10:00:01.250", S(FormatTimeOfDay(At(59397, 36001.25), 3)));
  // The text wraps to midnight and carries no sign of the day change; only the forms that include
  // the date show it.
  EXPECT_EQ("00:00:00.000", S(FormatTimeOfDay(At(59397, 86399.9996), 3)));
  EXPECT_EQ("Invalid", S(FormatTimeOfDay(CZAVTime(), 3)));
}

TEST(FormatDateTime, DateFollowsTheMillisecondRounding) {
  EXPECT_EQ("2021-07-03 00:00:00.000", S(FormatDateTime(At(59397, 86399.9996), 3)));
  // Four decimals can show .9996 exactly, so nothing is rounded up and the date stays 2 July. With
  // three decimals the same value becomes midnight of 3 July.
  EXPECT_EQ("2021-07-02 23:59:59.9996", S(FormatDateTime(At(59397, 86399.9996), 4)));
  EXPECT_EQ("2021-07-02 10:00:01", S(FormatDateTime(At(59397, 36001.25), 0)));
  // The separator option affects only the time part: the hyphens of the date, the blank and the
  // decimal point remain.
  EXPECT_EQ("2021-07-02 100001.25", S(FormatDateTime(At(59397, 36001.25), 2, '\0')));
  EXPECT_EQ("Invalid", S(FormatDateTime(CZAVTime(), 3)));
  EXPECT_EQ("2021-07-02 09:05:07.256", S(FormatDateTime(SystemTimeFields(2021, 7, 2, 9, 5, 7, 256), 3)));
  EXPECT_EQ("Invalid", S(FormatDateTime(SYSTEMTIME{}, 3)));
}

TEST(FormatDaySeconds, DayAndSecondsOfTimeOrSystemTime) {
  EXPECT_EQ("59397 36001.250", S(FormatDaySeconds(At(59397, 36001.25), 3)));
  // 36001.25 lies exactly halfway between two one-decimal values; the expected text takes the
  // lower one, .2.
  EXPECT_EQ("59397 36001.2", S(FormatDaySeconds(SystemTimeFields(2021, 7, 2, 10, 0, 1, 250), 1)));
  EXPECT_EQ("Invalid", S(FormatDaySeconds(CZAVTime(), 3)));
  EXPECT_EQ("Invalid", S(FormatDaySeconds(SYSTEMTIME{}, 3)));
}

TEST(FormatDateTimeDigits, DateTimeBothOrNeither) {
  const CZAVTime t = At(59397, 86399.9996);  // rounds to 2021-07-03 00:00:00
  EXPECT_EQ("20210703000000", S(FormatDateTimeDigits(t, true, true)));
  // The date alone carries as well, so a date stamp and a time stamp made separately from one
  // value still belong together.
  EXPECT_EQ("20210703", S(FormatDateTimeDigits(t, true, false)));
  EXPECT_EQ("000000", S(FormatDateTimeDigits(t, false, true)));
  // Asking for neither part is treated like a missing time and does not give an empty text.
  EXPECT_EQ("Invalid", S(FormatDateTimeDigits(t, false, false)));
  EXPECT_EQ("Invalid", S(FormatDateTimeDigits(CZAVTime(), true, true)));
}

TEST(FormatLocale, DateAndTimeThroughTheLocaleCalls) {
  // Locale 0x0409 is US English. It must be set before the first call, since the flag forms take
  // their picture from the locale: month first, no leading zeros, AM/PM.
  const Zav::platform::ScopedDefaultLocale english(0x0409);
  const CZAVTime t = At(59397, 36001.25);
  EXPECT_EQ("2021-07-02", S(FormatLocaleDate(t, "yyyy-MM-dd")));
  EXPECT_EQ("10:00", S(FormatLocaleTime(t, "HH:mm")));
  EXPECT_EQ("7/2/2021", S(FormatLocaleDateFlags(t, DATE_SHORTDATE)));
  EXPECT_EQ("10:00 AM", S(FormatLocaleTimeFlags(t, TIME_NOSECONDS)));
  EXPECT_EQ("7/2/2021 10:00:01 AM", S(FormatLocaleDateTime(t, DATE_SHORTDATE, 0)));
  // Each of the five functions has to catch the unset time before it calls the locale, so all are
  // tried, with flags and with pictures.
  for (const CString& text : {FormatLocaleDate(CZAVTime(), "yyyy"), FormatLocaleTime(CZAVTime(), "HH"),
                              FormatLocaleDateFlags(CZAVTime(), 0), FormatLocaleTimeFlags(CZAVTime(), 0),
                              FormatLocaleDateTime(CZAVTime(), 0, 0)}) {
    EXPECT_EQ("Invalid", S(text));
  }
  // Day 0 has no SYSTEMTIME the locale call takes: an empty text.
  EXPECT_EQ("", S(FormatLocaleDate(At(0, 100.0), "yyyy")));
}

TEST(FormatTimeStrftime, CalendarFieldsReadAsLocalTime) {
  // The zone is five hours behind UTC, yet the text must keep 10:00:01. A conversion from UTC to
  // local time on the way to strftime would show 05:00:01 instead.
  zav_test::ScopedTimeZone zone("<-05>5");
  const CZAVTime t = At(59397, 36001.25);
  EXPECT_EQ("2021-07-02 10:00:01", S(FormatTimeStrftime(t, "%Y-%m-%d %H:%M:%S")));
  EXPECT_EQ("Friday", S(FormatTimeStrftime(t, "%A")));
  EXPECT_EQ("Invalid", S(FormatTimeStrftime(At(40587, 0.0), "%Y")));  // not after the epoch
  EXPECT_EQ("Invalid", S(FormatTimeStrftime(CZAVTime(), "%Y")));
  EXPECT_EQ("Invalid", S(FormatTimeStrftime(t, nullptr)));
  // Longer than 128 characters: strftime writes nothing.
  EXPECT_EQ("", S(FormatTimeStrftime(t, std::string(200, 'x').c_str())));
}

TEST(FormatDuration, SignDaysHoursMinutesAndSeconds) {
  // -3725.4 s splits into 1 h, 2 min and 5.4 s. With whole seconds 59.6 rounds first and then
  // carries into the minute. The sign comes from the unrounded value, hence "-00:00:00" for -0.4.
  // 1e15 s is 11574074074 days plus 6400 s, a day count too large for a 32-bit integer.
  struct Case {
    double seconds;
    bool whole;
    const char* text;
  } cases[] = {
      {-3725.4, false, "-01:02:05.4"}, {90061.0, true, "1 d 01:01:01"}, {59.0, true, "00:00:59"},
      {0.0, false, "00:00:00.0"},      {59.6, true, "00:01:00"},        {3600.0, true, "01:00:00"},
      {2.0 * 86400 + 0.25, false, "2 d 00:00:00.2"},                     {-0.4, true, "-00:00:00"},
      {1e15, true, "11574074074 d 01:46:40"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.text, S(FormatDuration(c.seconds, c.whole))) << c.seconds;
  }
  // NaN and infinity have no days or hours to split into, so they get the text of a missing time.
  EXPECT_EQ("Invalid", S(FormatDuration(std::numeric_limits<double>::quiet_NaN(), true)));
  EXPECT_EQ("Invalid", S(FormatDuration(std::numeric_limits<double>::infinity(), false)));
}

TEST(LocalePictures, TimePictureWithAndWithoutSecondsAndShortDate) {
  {
    // The inner block ends the German locale object before the English one is created, so the two
    // settings never overlap.
    const Zav::platform::ScopedDefaultLocale german(0x0407);
    EXPECT_EQ("HH:mm:ss", S(GetLocaleTimeFormat(false)));
    EXPECT_EQ("HH:mm", S(GetLocaleTimeFormat(true)));
    EXPECT_EQ("dd.MM.yyyy", S(GetLocaleShortDateFormat()));
  }
  const Zav::platform::ScopedDefaultLocale english(0x0409);
  EXPECT_EQ("h:mm:ss tt", S(GetLocaleTimeFormat(false)));
  // Leaving out the seconds also removes the separator before them, but the AM/PM marker at the
  // end must survive.
  EXPECT_EQ("h:mm tt", S(GetLocaleTimeFormat(true)));
  EXPECT_EQ("M/d/yyyy", S(GetLocaleShortDateFormat()));
}

}  // namespace
