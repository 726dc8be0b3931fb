// Date and time texts: the no-date and no-time rules, fixed precisions that
// cut, locale texts of the system locale, time spans in every style (also
// before 1970 and across a daylight-saving change) and ISO 8601 stamps.
#include "foundation/text/date_time_text.h"

#include "platform/win32/nls.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/system_time_fields.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace {

using zav_test::SystemTimeFields;

// Compares formatted texts character by character, many of them made from this one sample, whose
// 259 ms tell cutting from rounding: two decimals must print .25, where rounding would give .26.
// Tests that set no locale expect month/day/year, so they depend on the system locale in force.
// Tests that need another locale or time zone hold a scoped object for as long as it matters. The
// current time cannot be known beforehand, so those texts are matched by shape, and time spans are
// checked from pairs of given times.
const SYSTEMTIME kSample = SystemTimeFields(2021, 7, 2, 13, 45, 30, 259);

TEST(DateTimeText, DateFirstForms) {
  EXPECT_STREQ("7/2/2021 13:45:30", FormatDateTimeLocale(&kSample, TRUE));
  EXPECT_STREQ("7/2/2021", FormatDateTimeLocale(&kSample, FALSE));
  EXPECT_STREQ("00:00:00", FormatDateTimeLocale(nullptr, TRUE));
  // The clock fields are set but the date is zero, and the date decides here: the result is the
  // fixed 00:00:00, not 13:45:30.
  const SYSTEMTIME timeOnly = SystemTimeFields(0, 0, 0, 13, 45, 30);
  EXPECT_STREQ("00:00:00", FormatDateTimeLocale(&timeOnly, TRUE));  // no date

  const struct {
    // Precisions 0 to 3 give that many decimals. With 5 the time part is empty, but the blank
    // after the date is still written.
    unsigned precision;
    const char* expected;
  } cases[] = {{0, "7/2/2021 13:45:30"},     {1, "7/2/2021 13:45:30.2"}, {2, "7/2/2021 13:45:30.25"},
               {3, "7/2/2021 13:45:30.259"}, {5, "7/2/2021 "}};
  for (const auto& c : cases) {
    EXPECT_STREQ(c.expected, FormatDateTimeFixed(&kSample, c.precision, TRUE)) << c.precision;
  }
  EXPECT_STREQ("7/2/2021", FormatDateTimeFixed(&kSample, 3, FALSE));
  EXPECT_STREQ("00:00:00", FormatDateTimeFixed(&timeOnly, 3, TRUE));
}

TEST(DateTimeText, TimeFirstForms) {
  EXPECT_STREQ("13:45:30 7/2/2021", FormatTimeDateLocale(&kSample, TRUE));
  EXPECT_STREQ("13:45:30", FormatTimeDateLocale(&kSample, FALSE));
  // Only hour, minute and second decide whether there is a time of day. The 500 ms do not count,
  // so the valid date is dropped as well.
  const SYSTEMTIME midnight = SystemTimeFields(2021, 7, 2, 0, 0, 0, 500);
  EXPECT_STREQ("00:00:00", FormatTimeDateLocale(&midnight, TRUE));  // no time of day
  EXPECT_STREQ("00:00:00", FormatTimeDateFixed(&midnight, 3, TRUE));
  EXPECT_STREQ("00:00:00", FormatTimeDateFixed(nullptr, 3, TRUE));
  EXPECT_STREQ("13:45:30.25 7/2/2021", FormatTimeDateFixed(&kSample, 2, TRUE));
  EXPECT_STREQ("13:45:30.2", FormatTimeDateFixed(&kSample, 1, FALSE));
  EXPECT_STREQ("", FormatTimeDateFixed(&kSample, 4, FALSE));
  // The empty time part still gets its separator, so the text starts with a blank.
  EXPECT_STREQ(" 7/2/2021", FormatTimeDateFixed(&kSample, 4, TRUE));
}

TEST(DateTimeText, LocaleTextsFollowTheSystemLocale) {
  Zav::platform::ScopedDefaultLocale dutch(0x0413);
  EXPECT_STREQ("2-7-2021 13:45:30", FormatDateTimeLocale(&kSample, TRUE));
  const SYSTEMTIME late = SystemTimeFields(2021, 12, 31, 23, 59, 59);
  // The second locale is set while the first is still in scope; locals are destroyed in reverse
  // order, so German ends before Dutch.
  Zav::platform::ScopedDefaultLocale german(0x0407);
  EXPECT_STREQ("31.12.2021 23:59:59", FormatDateTimeLocale(&late, TRUE));
}

TEST(DateTimeText, DateTheLocaleRefusesGivesAnEmptyDate) {
  // Month 13 spoils only the date part; the time is still printed from the same record.
  const SYSTEMTIME bad = SystemTimeFields(2021, 13, 2, 1, 2, 3);
  EXPECT_STREQ("", FormatDateTimeLocale(&bad, FALSE));
  EXPECT_STREQ("01:02:03", FormatTimeDateFixed(&bad, 0, FALSE));
}

TEST(DateTimeText, CurrentTimeAndDateShapes) {
  zav_test::ScopedTimeZone zone("UTC0");
  const struct {
    BOOL utc;
    // Negative counts print no decimals and counts above 3 print three, since a SYSTEMTIME holds
    // nothing finer than milliseconds.
    int decimals;
    const char* pattern;
  } cases[] = {
      {TRUE, 0, R"(\d\d:\d\d:\d\d)"},        {TRUE, -3, R"(\d\d:\d\d:\d\d)"},
      {TRUE, 1, R"(\d\d:\d\d:\d\d\.\d)"},    {FALSE, 2, R"(\d\d:\d\d:\d\d\.\d\d)"},
      {TRUE, 3, R"(\d\d:\d\d:\d\d\.\d{3})"}, {TRUE, 7, R"(\d\d:\d\d:\d\d\.\d{3})"},
  };
  for (const auto& c : cases) {
    const CString text = FormatCurrentTime(c.utc, c.decimals);
    // regex_match has to cover the whole text, so a surplus decimal or a trailing blank fails too.
    EXPECT_TRUE(std::regex_match(text.GetString(), std::regex(c.pattern))) << text.GetString();
  }
  EXPECT_TRUE(std::regex_match(FormatCurrentDate(TRUE).GetString(), std::regex(R"(\d{1,2}/\d{1,2}/\d{4})")));
  EXPECT_TRUE(std::regex_match(FormatCurrentDate(FALSE).GetString(), std::regex(R"(\d{1,2}/\d{1,2}/\d{4})")));
}

TEST(DateTimeText, TimeSpanStyles) {
  const SYSTEMTIME from = SystemTimeFields(2021, 7, 2);
  // The 93784 s split into 86400 + 7200 + 180 + 4, which is 1 day, 2 hours, 3 minutes and 4
  // seconds, a different number for each unit so that swapped units show.
  const SYSTEMTIME to = SystemTimeFields(2021, 7, 3, 2, 3, 4);  // 93784 s later
  const struct {
    int style;
    const char* forward;
    // Two equal times show which units may go: the day part disappears in each style, and style 4
    // also drops zero hours but keeps minutes and seconds.
    const char* equal;
  } cases[] = {
      {0, "1 d 02:03:04", "00:00:00"},
      {1, "1 d 02h03'04\"", "00h00'00\""},
      {2, "1d 2h 3' 4\"", "0h 0' 0\""},
      {3, "1d 2h 3m 4s", "0h 0m 0s"},
      {4, "1 day 2hr 3min 4sec", "0min 0sec"},
      {9, "1 d 02:03:04", "00:00:00"},   // unknown styles print as style 0
      {-1, "1 d 02:03:04", "00:00:00"},
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(c.forward, FormatTimeSpan(from, to, c.style)) << c.style;
    EXPECT_STREQ(c.equal, FormatTimeSpan(from, from, c.style)) << c.style;
  }
  // A reversed span carries one sign in front of the whole text, and the parts stay positive.
  EXPECT_STREQ("-1 d 02:03:04", FormatTimeSpan(to, from, 0));
}

TEST(DateTimeText, TimeSpanFromTheFieldsAsWritten) {
  const struct {
    // Each end loses its milliseconds before the subtraction, so 0.999 s to 1.000 s counts as a
    // full second although 1 ms passed. The span over early 1900 is 31 + 28 = 59 days, because
    // 1900 was not a leap year.
    SYSTEMTIME from;
    SYSTEMTIME to;
    int style;
    const char* expected;
  } cases[] = {
      {SystemTimeFields(2021, 7, 2, 0, 1, 5), SystemTimeFields(2021, 7, 2), 0, "-00:01:05"},
      {SystemTimeFields(2021, 7, 2, 0, 1, 5), SystemTimeFields(2021, 7, 2), 4, "-1min 5sec"},
      // milliseconds dropped
      {SystemTimeFields(2021, 7, 2, 0, 0, 0, 999), SystemTimeFields(2021, 7, 2, 0, 0, 1, 0), 0, "00:00:01"},
      // Dates before 1970 work.
      {SystemTimeFields(1950, 1, 1), SystemTimeFields(1950, 1, 2, 0, 0, 1), 0, "1 d 00:00:01"},
      {SystemTimeFields(1969, 12, 31, 23, 59, 59), SystemTimeFields(1970, 1, 1, 0, 0, 1), 3, "0h 0m 2s"},
      {SystemTimeFields(1900, 1, 1), SystemTimeFields(1900, 3, 1), 4, "59 day 0min 0sec"},
      // A year before 1900 counts as 1970-01-01 00:00:00.
      {SystemTimeFields(1800, 5, 5, 5, 5, 5), SystemTimeFields(1970, 1, 1, 0, 1, 5), 0, "00:01:05"},
      {SystemTimeFields(0, 0, 0), SystemTimeFields(1970, 1, 2), 0, "1 d 00:00:00"},
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(c.expected, FormatTimeSpan(c.from, c.to, c.style)) << c.expected;
  }
}

TEST(DateTimeText, TimeSpanIgnoresTheTimeZone) {
  // Only one hour really passed between 01:00 and 03:00 in this zone, so a span taken through
  // local time would print 01:00:00.
  zav_test::ScopedTimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
  // Clocks went from 02:00 to 03:00 that night; the span reads the fields.
  EXPECT_STREQ("02:00:00", FormatTimeSpan(SystemTimeFields(2021, 3, 28, 1), SystemTimeFields(2021, 3, 28, 3), 0));
}

TEST(DateTimeText, IsoStamps) {
  const SYSTEMTIME t = SystemTimeFields(2021, 7, 2, 13, 45, 30, 250);
  // The second argument selects the parts: 0 for date and time, 1 for the date alone, 2 for the
  // time alone, and other values give an empty text. The third is the zone in hours, written
  // wherever a time is written, also when it is 0.
  EXPECT_STREQ("2021-07-02T13:45:30.250+02:00", FormatIsoDateTime(t, 0, 2));
  EXPECT_STREQ("2021-07-02", FormatIsoDateTime(t, 1, 2));
  EXPECT_STREQ("13:45:30.250-05:00", FormatIsoDateTime(t, 2, -5));
  EXPECT_STREQ("13:45:30.250+00:00", FormatIsoDateTime(t, 2, 0));
  EXPECT_STREQ("2021-07-02T13:45:30.250+12:00", FormatIsoDateTime(t, 0, 12));
  EXPECT_STREQ("", FormatIsoDateTime(t, 3, 0));
  EXPECT_STREQ("", FormatIsoDateTime(t, -1, 0));
}

}  // namespace
