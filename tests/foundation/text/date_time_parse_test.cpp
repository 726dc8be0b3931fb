// Date and time readers: fixed places and scaled fractions of ISO stamps,
// clock texts, the three date orders with separators or digit runs, time
// digit runs by length, dotted dates and the CZAVTime readers.
#include "foundation/text/date_time_parse.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

// Runs tables of texts through the readers and compares whole results, so a field that a reader
// should leave alone is checked as strictly as one it should set. Of copies seven fields of a
// SYSTEMTIME into Fields, and ExpectFields compares two such sets and prints the text on a
// mismatch; the weekday is outside that comparison. Readers that write into the caller's variables
// start from recognisable values, so an untouched output can be told from a zeroed one. The
// CZAVTime readers are judged by their date tuple, their seconds of the day or equality with a
// default CZAVTime.
struct Fields {
  int year, month, day, hour, minute, second, ms;
};

Fields Of(const SYSTEMTIME& t) {
  return {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds};
}

void ExpectFields(const Fields& expected, const SYSTEMTIME& actual, const char* text) {
  // std::tie binds references and takes no temporaries, so the converted fields need a named
  // local.
  const Fields a = Of(actual);
  EXPECT_EQ(std::tie(expected.year, expected.month, expected.day, expected.hour, expected.minute, expected.second,
                     expected.ms),
            std::tie(a.year, a.month, a.day, a.hour, a.minute, a.second, a.ms))
      << text;
}

SYSTEMTIME Prefilled() {
  SYSTEMTIME t;
  t.wYear = 1111;
  t.wMonth = 11;
  // A refused text must leave this 5 in place, while a successful read sets the weekday to 0.
  t.wDayOfWeek = 5;
  t.wDay = 11;
  t.wHour = 11;
  t.wMinute = 11;
  t.wSecond = 11;
  t.wMilliseconds = 111;
  return t;
}

TEST(DateTimeParse, IsoStampsAreReadAtFixedPlaces) {
  const struct {
    const char* text;
    bool ok;
    Fields fields;  // 1111-11-11 11:11:11.111 are the caller's values
    double zone;    // 99 when untouched
  } cases[] = {
      {"2021-07-02T13:45:30.250+02:00", true, {2021, 7, 2, 13, 45, 30, 250}, 2.0},
      {"2021-07-02", true, {2021, 7, 2, 11, 11, 11, 111}, 99},
      {"2021-07-02 13:45:30", true, {2021, 7, 2, 11, 11, 11, 111}, 99},  // a blank: the date alone
      {"13:45:30.5+01:30", true, {1111, 11, 11, 13, 45, 30, 500}, 1.5},  // '.5' is 500 ms
      {"13:45:30.25", true, {1111, 11, 11, 13, 45, 30, 250}, 99},
      {"13:45:30.2509", true, {1111, 11, 11, 13, 45, 30, 250}, 99},      // digits beyond ms cut
      {"13:45:30-05:00", true, {1111, 11, 11, 13, 45, 30, 111}, -5.0},
      {"2021-07-02T13:45:30Z", true, {2021, 7, 2, 13, 45, 30, 111}, 99},  // 'Z' not read
      {"2021-07-02T13:45:30.1-03:30", true, {2021, 7, 2, 13, 45, 30, 100}, -3.5},
      {"2021-07-0", false, {1111, 11, 11, 11, 11, 11, 111}, 99},          // too short
      {"20210702T134530", false, {1111, 11, 11, 11, 11, 11, 111}, 99},    // 'T' not at 10
      {"2021/07/02", false, {1111, 11, 11, 11, 11, 11, 111}, 99},
      {"abcdefghijk", false, {1111, 11, 11, 11, 11, 11, 111}, 99},
  };
  for (const auto& c : cases) {
    // Both outputs are refilled for each case, or a value written by one text could pass as
    // untouched in the next.
    SYSTEMTIME t = Prefilled();
    double zone = 99;
    EXPECT_EQ(c.ok, ParseIsoDateTime(c.text, t, &zone)) << c.text;
    ExpectFields(c.fields, t, c.text);
    // The weekday becomes 0 on success even for a stamp with only a time, such as 13:45:30.25,
    // which keeps the caller's date.
    EXPECT_EQ(c.ok ? 0 : 5, t.wDayOfWeek) << c.text;
    EXPECT_DOUBLE_EQ(c.zone, zone) << c.text;
  }
  // The text carries a zone, so the null pointer is tried where there is a value to store.
  SYSTEMTIME t = Prefilled();
  EXPECT_TRUE(ParseIsoDateTime("13:45:30+01:00", t, nullptr));  // no zone wanted
}

TEST(DateTimeParse, ClockText) {
  const struct {
    const char* text;
    bool ok;
    // f holds the digits after the point as a plain number: '.25' gives 25, not 250 ms. A minute
    // or second of a single digit reads as 0, as in 12:3, while the hour may have one digit.
    int h, m, s, f;
  } cases[] = {
      {"7:05:09.25", true, 7, 5, 9, 25}, {"7:05", true, 7, 5, 0, 0},   {"12:3", true, 12, 0, 0, 0},
      {"1:02:3", true, 1, 2, 0, 0},      {"10:20:30", true, 10, 20, 30, 0},
      {":30", false, 0, 0, 0, 0},        {"730", false, 0, 0, 0, 0},   {"", false, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    // Starting from 9 shows that a refused text sets all four outputs to 0, unlike the ISO reader,
    // which leaves them alone.
    int h = 9, m = 9, s = 9, f = 9;
    EXPECT_EQ(c.ok, ParseClockText(c.text, h, m, s, f)) << c.text;
    EXPECT_EQ(std::tie(c.h, c.m, c.s, c.f), std::tie(h, m, s, f)) << c.text;
  }
  int h = 9, m = 9, s = 9, f = 9;
  EXPECT_FALSE(ParseClockText(nullptr, h, m, s, f));
  EXPECT_EQ(0, h + m + s + f);
}

TEST(DateTimeParse, DatesInTheThreeOrders) {
  const Fields july2 = {2021, 7, 2, 0, 0, 0, 0};
  const Fields none = {0, 0, 0, 0, 0, 0, 0};
  const struct {
    // The function chosen fixes the order of the parts, so 070221 read by ParseDateMdy splits into
    // 07, 02 and 21. Two-digit years count from 2000 with no turn back to the 1900s: 99 becomes
    // 2099.
    SYSTEMTIME (*parse)(const char*);
    const char* text;
    Fields fields;
  } cases[] = {
      {ParseDateYmd, "2021-7-2", july2},
      {ParseDateDmy, "2.7.21", july2},
      {ParseDateMdy, "070221", july2},
      {ParseDateYmd, "20210702", july2},
      {ParseDateDmy, "02072021", july2},
      {ParseDateMdy, "07022021", july2},
      {ParseDateYmd, "210702", july2},
      {ParseDateDmy, "3/4/99", {2099, 4, 3, 0, 0, 0, 0}},
      {ParseDateMdy, "on 7/2/2021 at noon", july2},
      {ParseDateYmd, "2021-7", {2021, 7, 0, 0, 0, 0, 0}},  // a missing day stays 0
      {ParseDateYmd, "", none},
      {ParseDateDmy, "no date", none},
      {ParseDateMdy, nullptr, none},
  };
  for (const auto& c : cases) {
    ExpectFields(c.fields, c.parse(c.text), c.text ? c.text : "null");
  }
}

// A run without separators is split by its length: 930 is 9:30, 0930 is the same time, 13453 is
// 1:34:53 and 134530 is 13:45:30. The fraction is rounded to milliseconds, unlike in the ISO
// reader: .0006 s is 0.6 ms and gives 1. Rounding 999.6 ms would give 1000, so the result stops at
// 999.
TEST(DateTimeParse, TimesOfDaySeparatedOrByLength) {
  const struct {
    const char* text;
    Fields fields;
  } cases[] = {
      {"13:45:30.25", {0, 0, 0, 13, 45, 30, 250}},
      {"134530.25", {0, 0, 0, 13, 45, 30, 250}},
      {"0930", {0, 0, 0, 9, 30, 0, 0}},
      {"930", {0, 0, 0, 9, 30, 0, 0}},
      {"13453", {0, 0, 0, 1, 34, 53, 0}},
      {"134530", {0, 0, 0, 13, 45, 30, 0}},
      {"13:45", {0, 0, 0, 13, 45, 0, 0}},
      {"at 7h05m09.0006s", {0, 0, 0, 7, 5, 9, 1}},
      {"13:45:59.9996", {0, 0, 0, 13, 45, 59, 999}},  // kept within the second
      {"", {0, 0, 0, 0, 0, 0, 0}},
      {"none", {0, 0, 0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    ExpectFields(c.fields, ParseTimeOfDay(c.text), c.text);
  }
  ExpectFields({0, 0, 0, 0, 0, 0, 0}, ParseTimeOfDay(nullptr), "null");
  // The sum is 46800 + 2700 + 30.25 = 49530.25 s.
  EXPECT_DOUBLE_EQ(13 * 3600 + 45 * 60 + 30.25, TimeOfDayToSeconds("13:45:30.25"));
  EXPECT_DOUBLE_EQ(0.0, TimeOfDayToSeconds(""));
}

TEST(DateTimeParse, DottedDates) {
  ExpectFields({2021, 7, 2, 0, 0, 0, 0}, ParseDottedDate("2021.07.02"), "3 parts");
  // The fourth part goes into the seconds, not the hour.
  ExpectFields({2021, 7, 2, 0, 0, 30, 0}, ParseDottedDate("2021.07.02.30"), "4 parts");
  ExpectFields({2021, 0, 2, 0, 0, 0, 0}, ParseDottedDate("2021..02"), "empty part kept");
  ExpectFields({0, 0, 0, 0, 0, 0, 0}, ParseDottedDate("2021.07"), "2 parts");
  ExpectFields({0, 0, 0, 0, 0, 0, 0}, ParseDottedDate(""), "empty");
}

TEST(DateTimeParse, DateFromDigits) {
  const std::tuple<int, int, int> july2{2021, 7, 2};
  // No order is passed, so the reader has to find it: 2021 in front is taken as the year, while 02
  // in front means day, month, year. Both undivided runs are day first.
  for (const char* text : {"2021-07-02", "02.07.2021", "02072021", "020721", "2.7.21"}) {
    const CZAVTime t = DateFromDigits(text);
    EXPECT_EQ(july2, t.GetDateTuple()) << text;
    EXPECT_DOUBLE_EQ(0.0, std::get<2>(t.GetTimeOfDayTuple())) << text;
  }
  EXPECT_EQ(std::make_tuple(1001, 7, 2), DateFromDigits("1001/7/2").GetDateTuple());  // above 1000: a year
  EXPECT_TRUE(DateFromDigits("") == CZAVTime());
  EXPECT_TRUE(DateFromDigits("no digits") == CZAVTime());
}

TEST(DateTimeParse, TimeFromDigits) {
  const struct {
    const char* text;
    double secondsOfDay;
  } cases[] = {
      {"930", 9 * 3600.0 + 30 * 60},
      {"12:00", 12 * 3600.0},
      {"13:45:30.25", 13 * 3600 + 45 * 60 + 30.25},
      {"134530", 13 * 3600 + 45 * 60 + 30.0},
      {"134530.5", 13 * 3600 + 45 * 60 + 30.5},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(c.secondsOfDay, SecondsOfDayFromDigits(c.text)) << c.text;
    int hour = 0, minute = 0;
    double seconds = 0;
    // The same text goes through the second reader, and its parts are added up again, so both must
    // agree on the seconds of the day.
    TimeFromDigits(c.text).GetTimeOfDay(hour, minute, seconds);
    EXPECT_DOUBLE_EQ(c.secondsOfDay, hour * 3600.0 + minute * 60.0 + seconds) << c.text;
  }
  EXPECT_TRUE(TimeFromDigits("") == CZAVTime());
  EXPECT_TRUE(TimeFromDigits("none") == CZAVTime());
  // An empty text gives the same 0.0 as midnight, so the result alone does not tell them apart.
  EXPECT_DOUBLE_EQ(0.0, SecondsOfDayFromDigits(""));
}

}  // namespace
