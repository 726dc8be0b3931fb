// The Win32 clocks and time conversions: SYSTEMTIME and FILETIME on one scale
// from 1601, invalid fields refused, and local time under pinned time zones
// (POSIX TZ rules, so no zone database is needed).
#include "platform/win32/system_time.h"

#include "platform/win32/last_error.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/system_time_fields.h"

#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <optional>
#include <string>

namespace {

using zav_test::SystemTimeFields;

// Prints every field, weekday included, so comparing two such strings compares whole records and a
// failure shows both dates in full. The values are not checked first, so refused dates print too.
// Eight fields of at most five digits and eleven separator characters make 51, which fits the
// buffer.
std::string Text(const SYSTEMTIME& t) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%04u-%02u-%02u %02u:%02u:%02u.%03u dow %u", t.wYear, t.wMonth, t.wDay,
                t.wHour, t.wMinute, t.wSecond, t.wMilliseconds, t.wDayOfWeek);
  return buffer;
}

// Counts a valid time in ticks of 100 ns. A refused conversion is recorded as a failure but does
// not stop the caller. The result is unsigned, so subtract the earlier time from the later one or
// convert to a signed type first.
std::uint64_t Ticks(const SYSTEMTIME& time) {
  FILETIME file_time{};
  EXPECT_TRUE(SystemTimeToFileTime(&time, &file_time)) << Text(time);
  return Zav::platform::FileTimeTicks(file_time);
}

// Pins TZ for one test and restores the previous zone afterwards.
class SystemTimeZone : public ::testing::Test {
 protected:
  // May be called repeatedly in one test: emplace destroys the previous pin before it builds the
  // next, so pins follow one another and never nest.
  void Pin(const char* zone) { zone_.emplace(zone); }

 private:
  // Optional because the zone is chosen in the test body, after the fixture has been constructed.
  std::optional<zav_test::ScopedTimeZone> zone_;
};

// POSIX offsets count westwards, so CET-1 is one hour east of UTC. M3.5.0 is the last Sunday of
// March, at 02:00 since no time is given; the way back is the last Sunday of October at 03:00.
constexpr const char* kBerlin = "CET-1CEST,M3.5.0,M10.5.0/3";
// West of UTC, hence a positive offset; the changes fall on the second Sunday of March and the
// first of November, both at 02:00.
constexpr const char* kNewYork = "EST5EDT,M3.2.0,M11.1.0";
// Southern hemisphere: daylight time starts in October and ends in April, so it spans the turn of
// the year and January lies inside it.
constexpr const char* kSydney = "AEST-10AEDT,M10.1.0,M4.1.0/3";
// No daylight rule, and a half-hour offset that whole-hour arithmetic would get wrong.
constexpr const char* kKolkata = "IST-5:30";

}  // namespace

// A day is 86400 seconds of 10000000 ticks, or 864000000000. From 28 February to 1 March takes two
// days in 2000 but one in 1900, which tells the century rule from a plain leap year every fourth
// year.
TEST(SystemTime, FileTimeCountsFrom1601) {
  EXPECT_EQ(0u, Ticks(SystemTimeFields(1601, 1, 1)));
  EXPECT_EQ(static_cast<std::uint64_t>(Zav::platform::kFileTimeUnixEpoch), Ticks(SystemTimeFields(1970, 1, 1)));
  // 2000 is a leap year
  EXPECT_EQ(Ticks(SystemTimeFields(2000, 3, 1)) - Ticks(SystemTimeFields(2000, 2, 28)), 2u * 864000000000u);
  // 1900 is not
  EXPECT_EQ(Ticks(SystemTimeFields(1900, 3, 1)) - Ticks(SystemTimeFields(1900, 2, 28)), 864000000000u);
}

TEST(SystemTime, RoundTripFillsTheDayOfWeek) {
  // Beside an ordinary time these are the zero of the scale, the last millisecond of year 30827, a
  // leap day, and the last millisecond before 1970, where a count from the Unix epoch is negative.
  const SYSTEMTIME cases[] = {SystemTimeFields(2021, 7, 2, 10, 0, 1, 250), SystemTimeFields(1601, 1, 1),
                              SystemTimeFields(30827, 12, 31, 23, 59, 59, 999), SystemTimeFields(2024, 2, 29, 12, 30),
                              SystemTimeFields(1969, 12, 31, 23, 59, 59, 999)};
  for (const SYSTEMTIME& time : cases) {
    FILETIME file_time{};
    ASSERT_TRUE(SystemTimeToFileTime(&time, &file_time)) << Text(time);
    SYSTEMTIME back{};
    ASSERT_TRUE(FileTimeToSystemTime(&file_time, &back));
    SYSTEMTIME expected = time;
    // The weekday is ignored on the way in and computed on the way back, so it is copied over here
    // to compare the other fields; the known dates below check the weekday itself.
    expected.wDayOfWeek = back.wDayOfWeek;
    EXPECT_EQ(Text(expected), Text(back));
  }
  SYSTEMTIME friday{};
  FILETIME file_time{};
  const SYSTEMTIME date = SystemTimeFields(2021, 7, 2);
  SystemTimeToFileTime(&date, &file_time);
  FileTimeToSystemTime(&file_time, &friday);
  // Weekdays count from Sunday as 0, which makes Friday 5.
  EXPECT_EQ(5, friday.wDayOfWeek);
  const SYSTEMTIME first = SystemTimeFields(1601, 1, 1);
  SystemTimeToFileTime(&first, &file_time);
  FileTimeToSystemTime(&file_time, &friday);
  EXPECT_EQ(1, friday.wDayOfWeek);  // 1601-01-01 was a Monday
}

TEST(SystemTime, InvalidFieldsAreRefusedAndTheOutputKept) {
  // Months, days, hours, minutes, seconds and milliseconds just outside their ranges, with 29
  // February of a common year among them. 1600-12-31 is a real date, but lies one day before the
  // scale begins; the last entry has year, month and day all zero.
  const SYSTEMTIME invalid[] = {SystemTimeFields(2021, 13, 1),
                                SystemTimeFields(2021, 0, 1),
                                SystemTimeFields(2021, 2, 29),
                                SystemTimeFields(2021, 4, 31),
                                SystemTimeFields(2021, 1, 0),
                                SystemTimeFields(2021, 1, 1, 24),
                                SystemTimeFields(2021, 1, 1, 0, 60),
                                SystemTimeFields(2021, 1, 1, 0, 0, 60),
                                SystemTimeFields(2021, 1, 1, 0, 0, 0, 1000),
                                SystemTimeFields(1600, 12, 31),
                                SystemTimeFields(0, 0, 0)};
  for (const SYSTEMTIME& time : invalid) {
    // Marker values in both halves, so that a refused call which wrote even one of them would
    // show.
    FILETIME file_time{0x1234, 0x5678};
    // Cleared each round, or the code left by the previous refusal would satisfy the check below.
    SetLastError(0);
    EXPECT_FALSE(SystemTimeToFileTime(&time, &file_time)) << Text(time);
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
    EXPECT_EQ(0x1234u, file_time.dwLowDateTime);
    EXPECT_EQ(0x5678u, file_time.dwHighDateTime);
  }
}

TEST(SystemTime, FileTimesFromTheTopHalfAreRefused) {
  SYSTEMTIME time = SystemTimeFields(2000, 1, 1);
  // The low half comes first in the initializer, so this is 2^63 ticks, the first count that is
  // negative when read as a signed 64-bit number.
  const FILETIME too_big{0, 0x80000000u};
  EXPECT_FALSE(FileTimeToSystemTime(&too_big, &time));
  // The refused call left the earlier date in place.
  EXPECT_EQ(2000, time.wYear);
  // One tick less, 2^63 - 1, is still readable. It is about 29227 years after 1601 and so lands in
  // 30828, a year past the latest date in the round-trip test.
  const FILETIME largest{0xFFFFFFFFu, 0x7FFFFFFFu};
  ASSERT_TRUE(FileTimeToSystemTime(&largest, &time));
  EXPECT_EQ(30828, time.wYear);
}

TEST(SystemTime, ADifferenceReadsAsADateFrom1601) {
  // The way a duration is shown: the difference of two FILETIMEs as a date.
  const std::uint64_t difference = Ticks(SystemTimeFields(2021, 7, 3, 12)) - Ticks(SystemTimeFields(2021, 7, 2, 10));
  const FILETIME span = Zav::platform::FileTimeFromTicks(difference);
  SYSTEMTIME as_date{};
  ASSERT_TRUE(FileTimeToSystemTime(&span, &as_date));
  // The span is 26 hours. Counting starts on day 1, not day 0, so one day and two hours read as 2
  // January 02:00, a Tuesday; the day shown is one more than the whole days elapsed.
  EXPECT_EQ("1601-01-02 02:00:00.000 dow 2", Text(as_date));
}

TEST(SystemTime, CurrentTimeAgreesBetweenTheForms) {
  SYSTEMTIME now{};
  FILETIME file_now{};
  // GetSystemTime comes first and is cut to milliseconds, so the reading taken here should not be
  // the smaller one; swapping the calls would break the check for a gap of at least zero.
  GetSystemTime(&now);
  GetSystemTimeAsFileTime(&file_now);
  // Both counts are made signed before subtracting, because a negative gap would otherwise wrap to
  // a huge positive number.
  const std::int64_t gap = static_cast<std::int64_t>(Zav::platform::FileTimeTicks(file_now)) -
                           static_cast<std::int64_t>(Ticks(now));
  EXPECT_GE(gap, 0);
  EXPECT_LT(gap, 20000000);  // two seconds
  // Shifting by the 1601 to 1970 distance and dividing by 10000000 gives Unix seconds. The
  // tolerance of two covers the cut to whole seconds and the time between the readings.
  const std::time_t unix_now = std::time(nullptr);
  EXPECT_NEAR(static_cast<double>(unix_now),
              static_cast<double>((Ticks(now) - Zav::platform::kFileTimeUnixEpoch) / 10000000), 2.0);
}

TEST_F(SystemTimeZone, LocalTimeFollowsTheZone) {
  Pin(kKolkata);
  SYSTEMTIME utc{}, local{};
  GetSystemTime(&utc);
  GetLocalTime(&local);
  // In seconds: 5.5 hours are 19800. A double rounds counts of this size by a few ticks, which is
  // nothing against the tolerance of two seconds.
  const double shift = (static_cast<double>(Ticks(local)) - static_cast<double>(Ticks(utc))) / 1e7;
  EXPECT_NEAR(19800.0, shift, 2.0);
}

TEST_F(SystemTimeZone, ZoneInformationOfZonesWithDaylightTime) {
  struct Case {
    const char* zone;
    // Minutes to add to local time to reach UTC, so zones east of Greenwich are negative.
    LONG bias;
    SYSTEMTIME daylight_date;  // month, day of week, n-th, hour
    SYSTEMTIME standard_date;
  };
  // Builds a change rule instead of a date: the year stays 0, and wDay counts the occurrence of
  // the weekday within the month, 5 meaning the last. rule(3, 5, 2) is the last Sunday of March at
  // 02:00.
  const auto rule = [](int month, int nth, int hour) {
    SYSTEMTIME r{};
    r.wMonth = static_cast<WORD>(month);
    r.wDayOfWeek = 0;  // Sunday
    r.wDay = static_cast<WORD>(nth);
    r.wHour = static_cast<WORD>(hour);
    return r;
  };
  // Derived by hand from the TZ strings: CET-1 gives -60 minutes and EST5 gives 300. Each hour is
  // on the clock in force before the change, hence 3 for Berlin's return to standard time.
  const Case cases[] = {
      {kBerlin, -60, rule(3, 5, 2), rule(10, 5, 3)},
      {kNewYork, 300, rule(3, 2, 2), rule(11, 1, 2)},
      {kSydney, -600, rule(10, 1, 2), rule(4, 1, 3)},
  };
  for (const Case& c : cases) {
    Pin(c.zone);
    TIME_ZONE_INFORMATION zone{};
    const DWORD result = GetTimeZoneInformation(&zone);
    // Which half of the year applies depends on the day the test runs, so the expected answer is
    // taken from the C library under the same pinned zone.
    std::tm now{};
    const std::time_t moment = std::time(nullptr);
    localtime_r(&moment, &now);
    EXPECT_EQ(now.tm_isdst > 0 ? static_cast<DWORD>(TIME_ZONE_ID_DAYLIGHT) : static_cast<DWORD>(TIME_ZONE_ID_STANDARD),
              result)
        << c.zone;
    EXPECT_EQ(c.bias, zone.Bias) << c.zone;
    // Bias already holds the standard offset, so the standard part adds nothing and the daylight
    // part adds -60: for Berlin -60 and -60 make -120, two hours east.
    EXPECT_EQ(0, zone.StandardBias) << c.zone;
    EXPECT_EQ(-60, zone.DaylightBias) << c.zone;
    EXPECT_EQ(Text(c.daylight_date), Text(zone.DaylightDate)) << c.zone;
    EXPECT_EQ(Text(c.standard_date), Text(zone.StandardDate)) << c.zone;
  }
  Pin(kBerlin);
  TIME_ZONE_INFORMATION zone{};
  GetTimeZoneInformation(&zone);
  // The names are the abbreviations from the TZ string. Wrapping both sides in wstring compares
  // the characters and not the addresses.
  EXPECT_EQ(std::wstring(L"CET"), std::wstring(zone.StandardName));
  EXPECT_EQ(std::wstring(L"CEST"), std::wstring(zone.DaylightName));
}

TEST_F(SystemTimeZone, ZoneWithoutDaylightTimeIsUnknown) {
  Pin(kKolkata);
  TIME_ZONE_INFORMATION zone{};
  EXPECT_EQ(static_cast<DWORD>(TIME_ZONE_ID_UNKNOWN), GetTimeZoneInformation(&zone));
  EXPECT_EQ(-330, zone.Bias);  // 5.5 hours east
  EXPECT_EQ(0, zone.DaylightBias);
  // Month 0 marks a record that has no change dates.
  EXPECT_EQ(0, zone.DaylightDate.wMonth);
  // The record is reused and still holds -330, so the zero below must have been written by this
  // call.
  Pin("UTC0");
  EXPECT_EQ(static_cast<DWORD>(TIME_ZONE_ID_UNKNOWN), GetTimeZoneInformation(&zone));
  EXPECT_EQ(0, zone.Bias);
  EXPECT_EQ(static_cast<DWORD>(TIME_ZONE_ID_INVALID), GetTimeZoneInformation(nullptr));
}

TEST_F(SystemTimeZone, WinterTimeOfNegativeSavingIsStandardTime) {
  // The zone database describes Irish winter time as a "daylight" time with the
  // smaller offset; Windows calls the smaller offset standard time.
  if (!std::ifstream("/usr/share/zoneinfo/Europe/Dublin")) GTEST_SKIP() << "no zone database";
  Pin("Europe/Dublin");
  TIME_ZONE_INFORMATION zone{};
  GetTimeZoneInformation(&zone);
  EXPECT_EQ(0, zone.Bias);
  // Taken literally, the database's form would put the standard offset at one hour east, with a
  // positive daylight part and the two change months swapped.
  EXPECT_EQ(-60, zone.DaylightBias);
  EXPECT_EQ(3, zone.DaylightDate.wMonth);
  EXPECT_EQ(10, zone.StandardDate.wMonth);
}

TEST_F(SystemTimeZone, HistoricalOffsetsComeFromTheZoneDatabase) {
  // A POSIX rule string describes one yearly pattern and cannot carry past years, so this test
  // needs the database and is skipped without it.
  if (!std::ifstream("/usr/share/zoneinfo/Europe/Berlin")) GTEST_SKIP() << "no zone database";
  Pin("Europe/Berlin");
  // West Germany kept no summer time in 1975; the rules of today would add an hour.
  const SYSTEMTIME utc = SystemTimeFields(1975, 7, 1, 12);
  SYSTEMTIME local{};
  ASSERT_TRUE(SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local));
  // One hour ahead of 12:00 UTC; with summer time it would be 14.
  EXPECT_EQ(13, local.wHour);
}

TEST_F(SystemTimeZone, UtcAndLocalTimeBothWays) {
  struct Case {
    const char* zone;
    SYSTEMTIME utc;
    SYSTEMTIME local;
  };
  // Each pair is converted in both directions, so no local time may lie in an hour that a change
  // skips or repeats. Berlin changes at 01:00 UTC on 28 March 2021: 00:59 UTC is 01:59 local, and
  // one minute later it is 03:00.
  const Case cases[] = {
      {kBerlin, SystemTimeFields(2021, 7, 2, 10), SystemTimeFields(2021, 7, 2, 12)},
      {kBerlin, SystemTimeFields(2021, 1, 15, 10, 0, 0, 250), SystemTimeFields(2021, 1, 15, 11, 0, 0, 250)},
      // just before the spring change
      {kBerlin, SystemTimeFields(2021, 3, 28, 0, 59), SystemTimeFields(2021, 3, 28, 1, 59)},
      // just after it
      {kBerlin, SystemTimeFields(2021, 3, 28, 1, 0), SystemTimeFields(2021, 3, 28, 3, 0)},
      // into the next year
      {kBerlin, SystemTimeFields(2021, 12, 31, 23, 30), SystemTimeFields(2022, 1, 1, 0, 30)},
      {kNewYork, SystemTimeFields(2021, 7, 2, 10), SystemTimeFields(2021, 7, 2, 6)},
      {kSydney, SystemTimeFields(2021, 1, 15, 10), SystemTimeFields(2021, 1, 15, 21)},
      {kSydney, SystemTimeFields(2021, 7, 15, 10), SystemTimeFields(2021, 7, 15, 20)},
      {kKolkata, SystemTimeFields(2021, 7, 2, 10), SystemTimeFields(2021, 7, 2, 15, 30)},
  };
  for (const Case& c : cases) {
    Pin(c.zone);
    TIME_ZONE_INFORMATION zone{};
    GetTimeZoneInformation(&zone);
    // A null pointer selects the current zone, a record supplies its own rules; for these dates
    // both ways must agree. The casts give the two list elements one common type.
    for (const TIME_ZONE_INFORMATION* rules : {static_cast<const TIME_ZONE_INFORMATION*>(nullptr),
                                               static_cast<const TIME_ZONE_INFORMATION*>(&zone)}) {
      const char* which = rules == nullptr ? "current zone" : "zone record";
      SYSTEMTIME local{}, utc{};
      ASSERT_TRUE(SystemTimeToTzSpecificLocalTime(rules, &c.utc, &local)) << c.zone << ' ' << which;
      SYSTEMTIME expected = c.local;
      // The table gives no weekdays, so the computed one is taken over before the texts are
      // compared.
      expected.wDayOfWeek = local.wDayOfWeek;
      EXPECT_EQ(Text(expected), Text(local)) << c.zone << ' ' << which << " from " << Text(c.utc);
      ASSERT_TRUE(TzSpecificLocalTimeToSystemTime(rules, &c.local, &utc)) << c.zone << ' ' << which;
      expected = c.utc;
      expected.wDayOfWeek = utc.wDayOfWeek;
      EXPECT_EQ(Text(expected), Text(utc)) << c.zone << ' ' << which << " from " << Text(c.local);
    }
  }
  // 30 February must be refused in both directions.
  const SYSTEMTIME invalid = SystemTimeFields(2021, 2, 30);
  SYSTEMTIME out{};
  EXPECT_FALSE(SystemTimeToTzSpecificLocalTime(nullptr, &invalid, &out));
  EXPECT_FALSE(TzSpecificLocalTimeToSystemTime(nullptr, &invalid, &out));
}

TEST_F(SystemTimeZone, LocalFileTimeUsesTheOffsetInForceNow) {
  // A zone without daylight time has the same offset all year, so the result does not depend on
  // the day the test runs.
  Pin(kKolkata);
  const FILETIME utc = Zav::platform::FileTimeFromTicks(Ticks(SystemTimeFields(2021, 1, 1)));
  FILETIME local{}, back{};
  ASSERT_TRUE(FileTimeToLocalFileTime(&utc, &local));
  EXPECT_EQ(Ticks(SystemTimeFields(2021, 1, 1, 5, 30)), Zav::platform::FileTimeTicks(local));
  ASSERT_TRUE(LocalFileTimeToFileTime(&local, &back));
  EXPECT_EQ(Zav::platform::FileTimeTicks(utc), Zav::platform::FileTimeTicks(back));
}

TEST(SystemTime, PerformanceCounterAndTickCountRunForward) {
  LARGE_INTEGER frequency{}, first{}, second{};
  ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
  // Ten million counts a second, so one count is 100 ns, the same unit as a FILETIME tick.
  EXPECT_EQ(10000000, frequency.QuadPart);
  ASSERT_TRUE(QueryPerformanceCounter(&first));
  const ULONGLONG ticks = GetTickCount64();
  ASSERT_TRUE(QueryPerformanceCounter(&second));
  EXPECT_LE(first.QuadPart, second.QuadPart);
  EXPECT_GT(first.QuadPart, 0);
  EXPECT_LE(ticks, GetTickCount64());
  const ULONGLONG wide = GetTickCount64();
  const DWORD narrow = GetTickCount();
  // The subtraction is done in 32 bits, so it holds even if the low half wraps between the two
  // readings: from 0xFFFFFFFF to 4 gives 5. Up to 1000 ms may pass between them.
  EXPECT_LE(static_cast<DWORD>(narrow - static_cast<DWORD>(wide)), 1000u);  // the low half of the same count
  EXPECT_FALSE(QueryPerformanceCounter(nullptr));
}

TEST(SystemTime, UnixTimesBecomeFileTimes) {
  // The second argument is in nanoseconds: 1500 of them make 15 ticks.
  EXPECT_EQ(static_cast<std::uint64_t>(Zav::platform::kFileTimeUnixEpoch + 15),
            Zav::platform::FileTimeTicks(Zav::platform::FileTimeFromUnixTime(0, 1500)));
  // About 634 years before 1970 is earlier than 1601, which the scale cannot express, so the
  // result is held at zero.
  EXPECT_EQ(0u, Zav::platform::FileTimeTicks(Zav::platform::FileTimeFromUnixTime(-20000000000LL, 0)));
}
