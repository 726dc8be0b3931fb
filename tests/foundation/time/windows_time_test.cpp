// Conversions between CZAVTime and the Windows time records: SYSTEMTIME with
// its millisecond rounding and day carry, GPS week times with an offset and
// across the week boundary, local time under a pinned zone, alignment to a
// reference's day or minute, and the unset results of missing times.
#include "foundation/time/windows_time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "foundation/time/time_queries.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/system_time_fields.h"
#include "tests/foundation/time/time_test_values.h"

namespace {

using zav_test::SystemTimeFields;
using time_test::At;
using time_test::IsUnset;

// Checks the conversions between CZAVTime and Windows, GPS and C library times, mainly at the
// edges where a day, a week or a zone shift changes the date. Expected values are day numbers with
// seconds of the day, or the separate fields of a SYSTEMTIME. Missing input has a different result
// per target type: an unset value, an all-zero record, GPS week 0, or an output left as it was.
// Tests of local time hold a zone object for as long as they convert. The helper here demands the
// explicit unset pair, day 0 with -1 s, and not merely a record of zeros.
bool IsUnsetValue(const sTimeValue& value) { return value.day == 0 && value.seconds == -1.0 && value.reserved == 0; }

using time_test::IsAllZero;

// The do/while makes the checks a single statement, so the macro can stand before a semicolon
// anywhere. The record argument is expanded seven times: pass a variable, or a call that gives the
// same result each time and has no side effects.
#define EXPECT_FIELDS(t, y, mo, d, h, mi, s, ms)                   \
  do {                                                             \
    EXPECT_EQ((y), (t).wYear);                                     \
    EXPECT_EQ((mo), (t).wMonth);                                   \
    EXPECT_EQ((d), (t).wDay);                                      \
    EXPECT_EQ((h), (t).wHour);                                     \
    EXPECT_EQ((mi), (t).wMinute);                                  \
    EXPECT_EQ((s), (t).wSecond);                                   \
    EXPECT_EQ((ms), (t).wMilliseconds);                            \
  } while (false)

// ---- SYSTEMTIME ---------------------------------------------------------------------

TEST(SystemTimeToTimeValue, DayAndSecondsWithMilliseconds) {
  // 10:00:01.250 is 10 * 3600 + 1 + 0.25 = 36001.25 s, and 2021-07-02 is day 59397.
  const sTimeValue value = SystemTimeToTimeValue(SystemTimeFields(2021, 7, 2, 10, 0, 1, 250));
  EXPECT_EQ(59397, value.day);
  EXPECT_DOUBLE_EQ(36001.25, value.seconds);
  EXPECT_EQ(0, value.reserved);
}

TEST(SystemTimeToTimeValue, EmptyRecordIsUnsetAndTheWeekdayIsIgnored) {
  EXPECT_TRUE(IsUnsetValue(SystemTimeToTimeValue(SYSTEMTIME{})));
  // A time of day without a date is still "no time".
  EXPECT_TRUE(IsUnsetValue(SystemTimeToTimeValue(SystemTimeFields(0, 0, 0, 10, 5, 3))));
  SYSTEMTIME wrong_weekday = SystemTimeFields(2021, 7, 2);
  // 2021-07-02 is a Friday, weekday 5. The contradicting 3 must not shift the day, which comes
  // from year, month and day only.
  wrong_weekday.wDayOfWeek = 3;
  EXPECT_EQ(59397, SystemTimeToTimeValue(wrong_weekday).day);
}

TEST(TimeToSystemTime, RoundsToTheMillisecondWithCarryIntoTheNextDay) {
  // 86399.9996 s rounds to 86400.000 s, a full day. The carry has to reach the date and the
  // weekday too, otherwise the record would name midnight of the wrong day.
  const SYSTEMTIME carried = TimeToSystemTime(At(59397, 86399.9996));
  EXPECT_FIELDS(carried, 2021, 7, 3, 0, 0, 0, 0);
  EXPECT_EQ(6, carried.wDayOfWeek);  // Saturday

  const SYSTEMTIME plain = TimeToSystemTime(At(59397, 36001.2504));
  EXPECT_FIELDS(plain, 2021, 7, 2, 10, 0, 1, 250);
  EXPECT_EQ(5, plain.wDayOfWeek);  // Friday
}

TEST(TimeToSystemTime, UnsetOrDayZeroGiveAnAllZeroRecord) {
  // At(0, 10.0) is a set time, but its day has no SYSTEMTIME, so the result is the same as for an
  // unset time.
  EXPECT_TRUE(IsAllZero(TimeToSystemTime(At(0, 10.0))));
  EXPECT_TRUE(IsAllZero(TimeToSystemTime(CZAVTime())));
}

TEST(TimeToSystemTime, RoundTripsThroughSystemTimeToTimeValue) {
  // The last millisecond of a year is the most sensitive value: 86399.999 s has no exact double,
  // so cutting might give 998, and rounding too far would change even the year.
  const SYSTEMTIME fields = SystemTimeFields(1999, 12, 31, 23, 59, 59, 999);
  EXPECT_FIELDS(TimeToSystemTime(CZAVTime(SystemTimeToTimeValue(fields))), 1999, 12, 31, 23, 59, 59, 999);
}

TEST(TimeTToTimeValue, LocalTimeOfTheCLibraryZone) {
  {
    zav_test::ScopedTimeZone zone("UTC0");
    // 1625220001 s are 18810 days and 36001 s; 18810 + 40587 gives day 59397.
    const sTimeValue value = TimeTToTimeValue(1625220001);  // 2021-07-02 10:00:01 UTC
    EXPECT_EQ(59397, value.day);
    EXPECT_DOUBLE_EQ(36001.0, value.seconds);
  }
  // The zone has to be in place before the call because the result is local time: five hours less
  // leave 18001 s, still on the same day.
  zav_test::ScopedTimeZone zone("<-05>5");
  const sTimeValue value = TimeTToTimeValue(1625220001);
  EXPECT_EQ(59397, value.day);
  EXPECT_DOUBLE_EQ(36001.0 - 5 * 3600.0, value.seconds);
}

// ---- GPS times ----------------------------------------------------------------------

TEST(GpsTimeToTimeValue, WeekAndSecondsLessTheOffset) {
  // Week 2164 starts on day 44244 + 2164 * 7 = 59392. Taking 18 s off its first second gives -18
  // s, which must be normalised to 86382 s of the day before.
  const sTimeValue value = GpsTimeToTimeValue(sGpsTime{2164, 0, 0.0}, 18.0);
  EXPECT_EQ(59391, value.day);  // week 2164 starts on day 59392
  EXPECT_DOUBLE_EQ(86382.0, value.seconds);
  // 90000 s is more than one day, so the surplus of 3600 s lands on the second day of the week.
  const sTimeValue later = GpsTimeToTimeValue(sGpsTime{2164, 0, 90000.0}, 0.0);
  EXPECT_EQ(59393, later.day);
  EXPECT_DOUBLE_EQ(3600.0, later.seconds);
}

TEST(GpsTimeToTimeValue, WeekBelowOneOrNegativeSecondsAreUnset) {
  // Week 0 counts as missing here, although CZAVTime::SetGpsTime accepts it as the first GPS week.
  EXPECT_TRUE(IsUnsetValue(GpsTimeToTimeValue(sGpsTime{0, 0, 100.0}, 0.0)));
  EXPECT_TRUE(IsUnsetValue(GpsTimeToTimeValue(sGpsTime{-3, 0, 100.0}, 0.0)));
  EXPECT_TRUE(IsUnsetValue(GpsTimeToTimeValue(sGpsTime{2164, 0, -0.5}, 0.0)));
}

TEST(TimeToGpsTime, TimePlusOffsetAsWeekAndSeconds) {
  // Day 59398 is six days after the week start 59392. The offset is added in this direction and
  // subtracted in the opposite one, so the same 18 s undo each other.
  const sGpsTime gps = TimeToGpsTime(At(59398, 0.0), 18.0);  // 2021-07-03, a Saturday
  EXPECT_EQ(2164, gps.week);
  EXPECT_DOUBLE_EQ(6 * 86400.0 + 18.0, gps.seconds);
  const sGpsTime same = SystemTimeToGpsTime(SystemTimeFields(2021, 7, 3), 18.0);
  EXPECT_EQ(2164, same.week);
  EXPECT_DOUBLE_EQ(6 * 86400.0 + 18.0, same.seconds);
}

TEST(TimeToGpsTime, UnsetDayZeroOrEmptyGiveZero) {
  // Week 0 with 0 s stands for no time, and GpsTimeToTimeValue turns such a pair back into the
  // unset value.
  for (const sGpsTime& gps : {TimeToGpsTime(CZAVTime(), 18.0), TimeToGpsTime(At(0, 5.0), 18.0),
                              SystemTimeToGpsTime(SYSTEMTIME{}, 18.0)}) {
    EXPECT_EQ(0, gps.week);
    EXPECT_EQ(0.0, gps.seconds);
  }
}

TEST(GpsSecondsOfWeekToTime, PlacesTheSecondsInTheReferencesWeekOrItsNeighbour) {
  constexpr int kWeekStart = 59392;  // GPS week 2164, Sunday 2021-06-27
  // The week comes from the reference, and a neighbour is used only close to the boundary. With
  // the reference 100 s into the week, 604700 belongs to the week before, since 604700 - 604800 =
  // -100. With the reference 1200 s in, the same value stays in its week although it is more than
  // half a week away, so this is not a nearest-week rule.
  struct Case {
    const char* what;
    SYSTEMTIME reference;
    double seconds_of_week;
    bool subtract;
    double offset;
    double expected_from_week_start;
  } cases[] = {
      {"middle of the week", SystemTimeFields(2021, 6, 30, 12), 300000.0, false, 0.0, 300000.0},
      {"late value, reference just after the week start: previous week", SystemTimeFields(2021, 6, 27, 0, 1, 40),
       604700.0, false, 0.0, -100.0},
      {"early value, reference just before the week end: next week", SystemTimeFields(2021, 7, 3, 23, 58, 20), 100.0,
       false, 0.0, 604900.0},
      {"late value, reference well inside the week: same week", SystemTimeFields(2021, 6, 27, 0, 20), 604700.0, false,
       0.0, 604700.0},
      {"offset subtracted", SystemTimeFields(2021, 6, 30, 12), 300018.0, true, 18.0, 300000.0},
      {"offset given but not subtracted", SystemTimeFields(2021, 6, 30, 12), 300018.0, false, 18.0, 300018.0},
  };
  for (const Case& c : cases) {
    // Subtracting the week start turns the result into seconds, which may be negative or beyond
    // 604800 when the neighbouring week was chosen.
    const CZAVTime got = GpsSecondsOfWeekToTime(c.reference, c.seconds_of_week, c.subtract, c.offset);
    EXPECT_DOUBLE_EQ(c.expected_from_week_start, got - At(kWeekStart, 0.0)) << c.what;
  }
  EXPECT_TRUE(IsUnset(GpsSecondsOfWeekToTime(SYSTEMTIME{}, 100.0, false, 0.0)));
}

// ---- Local time -----------------------------------------------------------------------

TEST(LocalTime, ConvertsWithThePinnedZone) {
  zav_test::ScopedTimeZone zone("<-05>5");
  const CZAVTime utc = At(59397, 36001.25);
  const CZAVTime local = UtcToLocalTime(utc);
  // The difference of the two values is the zone shift alone; the conversion back must restore the
  // fraction as well.
  EXPECT_DOUBLE_EQ(-5 * 3600.0, local - utc);
  EXPECT_DOUBLE_EQ(0.0, LocalToUtcTime(local) - utc);

  SYSTEMTIME out{};
  // The result is delivered twice, in the output argument and as the return value. 03:30 less five
  // hours falls on the previous day, so the date has to move along with the hour.
  const SYSTEMTIME returned = UtcToLocalSystemTime(out, SystemTimeFields(2021, 7, 2, 3, 30));
  EXPECT_FIELDS(out, 2021, 7, 1, 22, 30, 0, 0);
  // The byte comparison also covers the weekday, which the field macro leaves out.
  EXPECT_EQ(0, std::memcmp(&out, &returned, sizeof out));
  LocalToUtcSystemTime(out, SystemTimeFields(2021, 7, 1, 22, 30));
  EXPECT_FIELDS(out, 2021, 7, 2, 3, 30, 0, 0);
}

TEST(LocalTime, UnsetOrInvalidGiveUnsetAndLeaveOutputs) {
  zav_test::ScopedTimeZone zone("<-05>5");
  EXPECT_TRUE(IsUnset(UtcToLocalTime(CZAVTime())));
  // At(0, 100.0) is set, but a bare time of day has no date to convert, so it is handled like an
  // unset time.
  EXPECT_TRUE(IsUnset(LocalToUtcTime(At(0, 100.0))));
  // The output starts with a recognisable date, so a failed conversion that wrote anything would
  // show. Month 13 is what makes it fail.
  SYSTEMTIME out = SystemTimeFields(2000, 1, 1);
  UtcToLocalSystemTime(out, SystemTimeFields(2021, 13, 2));
  EXPECT_FIELDS(out, 2000, 1, 1, 0, 0, 0, 0);
}

TEST(LocalTime, CurrentTimesDifferByTheZone) {
  zav_test::ScopedTimeZone zone("<+03>-3");
  const CZAVTime utc = GetCurrentTimeUtc();
  const CZAVTime local = GetCurrentTimeLocal();
  // The two clock reads happen one after the other, hence the tolerance of 2 s.
  EXPECT_NEAR(3 * 3600.0, local - utc, 2.0);
  EXPECT_DOUBLE_EQ(3.0, GetTimeZoneBiasHours());
}

// ---- Alignment and pieces --------------------------------------------------------------

TEST(AlignSystemTimeToDayOf, MovesToTheDayWithinHalfADayOfTheReference) {
  // Only the date changes. On 3 July 23:50 would lie 23 h 40 min after the reference, on 2 July
  // just 20 min before it.
  SYSTEMTIME time = SystemTimeFields(2021, 7, 1, 23, 50);
  AlignSystemTimeToDayOf(time, SystemTimeFields(2021, 7, 3, 0, 10));
  EXPECT_FIELDS(time, 2021, 7, 2, 23, 50, 0, 0);
  // The move can also go past the day of the reference: 01:00 on 3 July is 5 h after 20:00 on 2
  // July, while 01:00 on the same day is 19 h before it.
  time = SystemTimeFields(2021, 6, 1, 1, 0);
  AlignSystemTimeToDayOf(time, SystemTimeFields(2021, 7, 2, 20, 0));
  EXPECT_FIELDS(time, 2021, 7, 3, 1, 0, 0, 0);
}

TEST(AlignToMinuteOf, KeepsMinuteSecondsAndLiesWithinAMinuteOfTheReference) {
  const CZAVTime reference = At(59397, 10 * 3600.0 + 30.0);  // 10:00:30
  // Only the seconds within the minute are kept; day, hour and minute come from the reference. All
  // five results lie at or after the reference, even where the minute before is nearer: 10 s goes
  // to 10:01:10, 40 s ahead, and not to 10:00:10, 20 s behind.
  struct Case {
    double time;      // seconds of day of the time to align (any day)
    double expected;  // seconds of day 59397
  } cases[] = {
      {9 * 3600.0 + 59 * 60.0 + 50.0, 10 * 3600.0 + 50.0},        // xx:59:50 -> 10:00:50
      {3 * 3600.0 + 1 * 60.0 + 10.0, 10 * 3600.0 + 70.0},         // xx:01:10 -> 10:01:10 (+40 s)
      {3 * 3600.0 + 2 * 60.0 + 10.0, 10 * 3600.0 + 70.0},         // xx:02:10 -> 10:01:10
      {3 * 3600.0 + 58 * 60.0 + 0.0, 10 * 3600.0 + 60.0},         // xx:58:00 -> 10:01:00 (+30 s)
      {22 * 3600.0 + 0 * 60.0 + 30.5, 10 * 3600.0 + 30.5},        // same second of the minute
  };
  for (const Case& c : cases) {
    CZAVTime time = At(59390, c.time);
    AlignToMinuteOf(time, reference);
    EXPECT_DOUBLE_EQ(c.expected, time - At(59397, 0.0)) << c.time;
    EXPECT_LT(std::fabs(time - reference), 60.0);
  }
  // A missing time has no seconds to keep and must not become set by taking over the reference.
  CZAVTime unset;
  AlignToMinuteOf(unset, reference);
  EXPECT_TRUE(IsUnset(unset));
}

TEST(SystemTimeDifference, IsADurationCountedFrom1601) {
  SYSTEMTIME difference{};
  // A SYSTEMTIME can't hold a bare duration, so zero is 1601-01-01 00:00, the start of the Windows
  // file time scale. The 1 h 30 min 0.5 s are read from the time fields on top of that date.
  SystemTimeDifference(difference, SystemTimeFields(2021, 7, 2, 11, 30, 0, 500), SystemTimeFields(2021, 7, 2, 10, 0));
  EXPECT_FIELDS(difference, 1601, 1, 1, 1, 30, 0, 500);
  // An earlier a leaves the output as it was.
  SYSTEMTIME untouched = SystemTimeFields(2000, 1, 1);
  // A negative duration has no place on that scale, so nothing is written and the sentinel date
  // survives.
  SystemTimeDifference(untouched, SystemTimeFields(2021, 7, 2), SystemTimeFields(2021, 7, 3));
  EXPECT_FIELDS(untouched, 2000, 1, 1, 0, 0, 0, 0);
}

TEST(SplitDateTime, GivesTheUnroundedFields) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
  double seconds = 0.0;
  // The same input gives midnight of 3 July in TimeToSystemTime. Here the seconds stay a double,
  // so there is no rounding and no carry into the next day.
  SplitDateTime(At(59397, 86399.9996), year, month, day, hour, minute, seconds);
  EXPECT_EQ(2021, year);
  EXPECT_EQ(7, month);
  EXPECT_EQ(2, day);
  EXPECT_EQ(23, hour);
  EXPECT_EQ(59, minute);
  // Taking 23 h 59 min off a value near 86400 leaves a small binary error in the fraction, so an
  // exact comparison would be too strict.
  EXPECT_NEAR(59.9996, seconds, 1e-9);
}

}  // namespace
