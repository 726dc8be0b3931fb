// CZAVTime values: the unset rule and its stored form, Unix and GPS scales, the
// setters and getters on a day number, alignment, operators and serialisation.
#include "foundation/time/zav_time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <ctime>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/archive/archive_exception.h"
#include "foundation/archive/byte_vector_archive.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/foundation/time/time_test_values.h"

namespace {

// Pins how CZAVTime keeps a day number with seconds of that day, and which operations normalise
// the pair. A value is built or moved, then its stored record is read back and compared, so
// seconds beyond a day or below zero stay visible. The unset state is a seconds value of -1 or
// less and is tested separately, because the record of an unset time holds only zeros. Results of
// setters and aligners are checked along with the stored pair: a day number, or the number of days
// or weeks moved. The last tests cover the clock in a fixed zone and the archive bytes.
struct DaySeconds {
  int day;
  double seconds;
};

// Day and seconds of a set time, as its stored record shows them.
DaySeconds Stored(const CZAVTime& t) {
  // For an unset time this gives 0 and 0.0, so the pair alone can't prove that a time is set; use
  // IsUnset for that.
  sTimeValue value{};
  t.GetTimeValue(value);
  return {value.day, value.seconds};
}

using time_test::IsUnset;
using time_test::At;

// The argument is evaluated once and kept in got_, so a call with side effects may be passed. The
// block gives each use its own got_, and the underscore keeps the name apart from those in the
// tests.
#define EXPECT_AT(time, d, s)                 \
  do {                                        \
    const DaySeconds got_ = Stored(time);     \
    EXPECT_EQ((d), got_.day);                 \
    EXPECT_DOUBLE_EQ((s), got_.seconds);      \
  } while (false)

// ---- Unset ----

TEST(ZavTime, SetExactlyWhenSecondsAboveMinusOne) {
  // The bound is strict: exactly -1.0 is unset and -0.5 is set. The day plays no part, as day 5
  // with -7 s is still unset.
  struct Case {
    double seconds;
    bool set;
  };
  const Case cases[] = {{-1.0, false}, {-7.0, false}, {-1.0000001, false}, {-0.5, true}, {0.0, true}, {86399.0, true}};
  for (const Case& c : cases) {
    const CZAVTime t = At(5, c.seconds);
    EXPECT_EQ(!c.set, IsUnset(t)) << c.seconds;
    // The text matters only for the unset rows; for a set one both sides are empty strings and the
    // line passes.
    EXPECT_EQ(c.set ? "" : "Invalid", c.set ? "" : t.GetTimeOfDayText(3)) << c.seconds;
  }
  // A set time with negative seconds is stored and counted as it is.
  const CZAVTime half = At(59397, -0.5);
  EXPECT_AT(half, 59397, -0.5);
  // The negative half second is counted as it stands, so the result lies just below 59397.
  EXPECT_DOUBLE_EQ(59397.0 - 0.5 / 86400.0, half.GetMjd());
}

TEST(ZavTime, DefaultIsUnsetEverywhere) {
  const CZAVTime t;
  sTimeValue value;
  // The record is filled with 0xAB first, so any byte the getter fails to write would differ from
  // zero.
  std::memset(&value, 0xAB, sizeof value);
  t.GetTimeValue(value);
  const unsigned char zeros[16] = {};
  EXPECT_EQ(0, std::memcmp(&value, zeros, sizeof value));  // 16 zero bytes, reserved included

  sGpsTime gps;
  std::memset(&gps, 0xAB, sizeof gps);
  t.GetGpsTime(gps);
  EXPECT_EQ(0, std::memcmp(&gps, zeros, sizeof gps));

  EXPECT_EQ("Invalid", t.GetTimeOfDayText(3));
  EXPECT_EQ("Invalid", t.GetDaySecondsText(3));
  // Every output starts at 1, so one that is left alone would show up in the sum.
  int y = 1, m = 1, d = 1, dow = 1, h = 1, mi = 1, s = 1, ms = 1;
  t.GetDateTimeMs(y, m, d, dow, h, mi, s, ms);
  EXPECT_EQ(0, y + m + d + dow + h + mi + s + ms);
  EXPECT_EQ(0.0, t.GetMjd());
  EXPECT_EQ(0.0, t.GetTotalSeconds());
  EXPECT_EQ(0, t.GetDayOfYear());
  EXPECT_EQ(0, t.GetDaysInYear());
  EXPECT_EQ(0, t.GetDaysInMonth());
  EXPECT_EQ(0.0, t.GetDecimalYear());
  EXPECT_EQ(std::make_tuple(0, 0, 0), t.GetDateTuple());
}

// An unset time is written as 16 zero bytes, and 16 zero bytes come back as
// unset rather than as 1858-11-17 00:00:00.
TEST(ZavTime, StoredFormOfNoTimeSurvivesARoundTrip) {
  sTimeValue stored{};
  CZAVTime().GetTimeValue(stored);
  EXPECT_TRUE(IsUnset(CZAVTime(stored)));

  // This constructor takes a year and a fraction, so 59397 is a year here, not a day number. All
  // that matters is that the value is set before SetTimeValue replaces it.
  CZAVTime assigned(59397, 0.5, false);
  assigned.SetTimeValue(stored);
  EXPECT_TRUE(IsUnset(assigned));

  // Day 0 together with 0 s means no time, so midnight of day 0 can't be expressed by a stored
  // record. Either part being different from zero is enough to make the time set, unless the
  // seconds are -1 or less.
  struct Case {
    int day;
    std::int32_t reserved;
    double seconds;
    bool unset;
  };
  const Case cases[] = {
      {0, 0, 0.0, true},           // all zero
      {0, 0x12345678, 0.0, true},  // reserved bytes are ignored
      {0, 0, -1.0, true},          // the explicit unset pair
      {0, 0, 5.0, false},          // a bare time of day
      {5, 0, 0.0, false},          // midnight of a real day
  };
  for (const Case& c : cases) {
    sTimeValue value{};
    value.day = c.day;
    value.reserved = c.reserved;
    value.seconds = c.seconds;
    EXPECT_EQ(c.unset, IsUnset(CZAVTime(value))) << c.day << " " << c.seconds;
  }
}

TEST(ZavTime, ArithmeticStillTurnsUnsetIntoSet) {
  // Unset is held as day 0 with -1 s. Even adding zero normalises the pair: -1 + 86400 = 86399 s
  // on day -1, which is above the bound and therefore set. Callers have to test for unset before
  // they do arithmetic.
  const CZAVTime moved = CZAVTime() + 0.0;
  EXPECT_FALSE(IsUnset(moved));
  EXPECT_AT(moved, -1, 86399.0);
  CZAVTime normalised;
  normalised.Normalize();
  EXPECT_AT(normalised, -1, 86399.0);
}

TEST(ZavTime, CompareTreatsUnsetFirst) {
  const CZAVTime unset;
  // An unset left side is checked before anything else and gives -999, even against another unset
  // time. IsUnset depends on this, because it compares with a default value.
  EXPECT_EQ(-999, unset.Compare(At(1, 0)));
  EXPECT_EQ(-999, unset.Compare(unset));
  // With only the right side unset, the set time counts as the later one.
  EXPECT_EQ(1, At(1, 0).Compare(unset));
  // The day decides first and the seconds only within equal days: 500 s of day 1 is earlier than 0
  // s of day 2.
  EXPECT_EQ(-1, At(1, 500).Compare(At(2, 0)));
  EXPECT_EQ(1, At(2, 0).Compare(At(1, 500)));
  EXPECT_EQ(-1, At(2, 1).Compare(At(2, 2)));
  EXPECT_EQ(0, At(2, 2).Compare(At(2, 2)));
}

// ---- Unix and GPS ----

TEST(ZavTime, UnixSeconds) {
  EXPECT_AT(CZAVTime(0.0), 40587, 0.0);
  // Seconds before the epoch borrow from the day before, so the stored seconds stay positive.
  EXPECT_AT(CZAVTime(-1.0), 40586, 86399.0);
  EXPECT_AT(CZAVTime(1625220001.5), 59397, 36001.5);
  CZAVTime t;
  EXPECT_EQ(40588, t.SetUnixTime(86400.0));
  // SetTotalSeconds counts from day 0, not from the Unix epoch. The -1 is normalised before it is
  // stored, so the result is a set time and not the unset pair.
  EXPECT_EQ(-1, t.SetTotalSeconds(-1.0));
  EXPECT_AT(t, -1, 86399.0);
}

TEST(ZavTime, GpsWeekAndSeconds) {
  struct Case {
    // The day is 44244 + 7 * week plus the whole days in the seconds: 44244 + 14000 + 3 = 58247.
    // Whole days are cut towards zero, so -0.5 s takes none off and stays as a negative remainder.
    int week;
    double seconds;
    int day;
    double day_seconds;
  };
  const Case cases[] = {
      {0, 0.0, 44244, 0.0},
      {0, 86400.0, 44245, 0.0},
      {2000, 3 * 86400.0 + 5, 58247, 5.0},
      {1, -0.5, 44251, -0.5},  // a negative remainder is not normalised
  };
  for (const Case& c : cases) {
    CZAVTime t;
    t.SetGpsTime(c.week, c.seconds);
    EXPECT_AT(t, c.day, c.day_seconds);
  }
  sGpsTime unsetPair{};
  // This pair lands exactly on the unset value: 44244 - 6320 * 7 = 4, and -345601 s is four days
  // back and one second more, which leaves day 0 with -1 s.
  unsetPair.week = -6320;
  unsetPair.seconds = -345601.0;
  EXPECT_TRUE(IsUnset(CZAVTime(unsetPair)));

  sGpsTime gps{};
  At(44244, 0.0).GetGpsTime(gps);
  EXPECT_EQ(0, gps.week);
  EXPECT_EQ(0.0, gps.seconds);
  At(58247, 5.0).GetGpsTime(gps);
  EXPECT_EQ(2000, gps.week);
  EXPECT_EQ(3 * 86400.0 + 5, gps.seconds);
  // Day 44236 is eight days before the epoch. The week is cut towards zero to -1, leaving one day
  // back plus 10 s, -86390 s, rather than a positive second in week -2.
  At(44236, 10.0).GetGpsTime(gps);  // before the GPS epoch
  EXPECT_EQ(-1, gps.week);
  EXPECT_EQ(-86390.0, gps.seconds);
}

TEST(ZavTime, AlignToGpsWeek) {
  CZAVTime t;
  t.SetGpsTime(10, 100.0);
  sGpsTime reference{};
  reference.week = 12;
  reference.seconds = 100.0;
  // The return value is the number of weeks moved; the seconds within the week must not change.
  EXPECT_EQ(2, t.AlignToGpsWeekOf(reference));
  sGpsTime gps{};
  t.GetGpsTime(gps);
  EXPECT_EQ(12, gps.week);
  EXPECT_EQ(100.0, gps.seconds);

  // Exactly half a week away stays.
  t.SetGpsTime(12, 100.0 + 302400.0);
  EXPECT_EQ(0, t.AlignToGpsWeekOf(reference));
  // Half a second more than half a week is enough to move one week back, closer to the reference.
  t.SetGpsTime(12, 100.0 + 302400.5);
  EXPECT_EQ(-1, t.AlignToGpsWeekOf(reference));

  // An unset time counts as week 0 at 0 s and becomes set when it moves.
  CZAVTime unset;
  reference.week = 5;
  reference.seconds = 0.0;
  EXPECT_EQ(5, unset.AlignToGpsWeekOf(reference));
  EXPECT_AT(unset, 44244 + 35, 0.0);
  CZAVTime stays;
  // Both sides count as week 0 at 0 s, so there is nothing to move and the time keeps its unset
  // state.
  EXPECT_EQ(0, stays.AlignToGpsWeekOf(CZAVTime()));
  EXPECT_TRUE(IsUnset(stays));

  CZAVTime byTime;
  byTime.SetGpsTime(100, 0.0);
  CZAVTime referenceTime;
  referenceTime.SetGpsTime(90, 0.0);
  // The overload with a CZAVTime as reference follows the same rule and returns a negative count
  // for a move backwards.
  EXPECT_EQ(-10, byTime.AlignToGpsWeekOf(referenceTime));
}

// ---- Civil setters and getters ----

TEST(ZavTime, CivilSetters) {
  CZAVTime t;
  // 99999 s is more than a day, but this setter neither checks nor normalises it. Code that needs
  // seconds within the day has to call Normalize itself.
  EXPECT_EQ(59397, t.SetDateAndSeconds(2021, 7, 2, 99999.0));
  EXPECT_AT(t, 59397, 99999.0);  // stored unchanged
  EXPECT_EQ(59397, t.SetDateTime(2021, 7, 2, 10, 0, 1.5));
  EXPECT_AT(t, 59397, 36001.5);
  std::tm broken{};
  // std::tm counts years from 1900 and months from 0, so 121 and 6 mean July 2021, while the day
  // of the month starts at 1.
  broken.tm_year = 121;
  broken.tm_mon = 6;
  broken.tm_mday = 2;
  broken.tm_hour = 10;
  broken.tm_sec = 1;
  EXPECT_EQ(59397, t.SetTm(broken));
  EXPECT_AT(t, 59397, 36001.0);
  EXPECT_AT(CZAVTime(broken), 59397, 36001.0);
  // January to June of 2021 have 181 days, so day 183 of the year is 2 July; day numbers of the
  // year start at 1.
  EXPECT_EQ(59397, t.SetYearDayTime(2021, 183, 12, 0, 0.0));
  EXPECT_AT(t, 59397, 43200.0);
  EXPECT_AT(CZAVTime(2021, 7, 2, 10, 0, 1.0), 59397, 36001.0);
  EXPECT_AT(CZAVTime(10, 0, 1.0), 0, 36001.0);  // a bare time of day
}

TEST(ZavTime, YearFractions) {
  CZAVTime t;
  // Without the mean-year option the fraction applies to the real length of the year: 365 * 0.5 =
  // 182.5 days after 1 January, which is noon of 2 July.
  EXPECT_EQ(59397, t.SetYearFraction(2021, 0.5, false));
  EXPECT_AT(t, 59397, 43200.0);
  int year = 0;
  double fraction = 0;
  t.GetYearFraction(year, fraction, false);
  EXPECT_EQ(2021, year);
  EXPECT_DOUBLE_EQ(0.5, fraction);
  EXPECT_DOUBLE_EQ(2021.5, t.GetDecimalYear());

  EXPECT_EQ(59397, t.SetYearFraction(2021, 0.5, true));  // 182.62125 days of a mean year
  // A mean year has 365.2425 days. Half of it is 182.62125, and 0.62125 * 86400 = 53676 s. The
  // same option must be used for reading, otherwise the fraction would not come back as 0.5.
  EXPECT_NEAR(53676.0, Stored(t).seconds, 1e-6);
  t.GetYearFraction(year, fraction, true);
  EXPECT_NEAR(0.5, fraction, 1e-12);

  // The 366 days of 2020 give 183 whole days, so the time is midnight and not noon as in 2021.
  EXPECT_EQ(59032, t.SetDecimalYear(2020.5));  // a leap year: 183 days in
  EXPECT_AT(t, 59032, 0.0);
  EXPECT_AT(CZAVTime(2021, 0.5, false), 59397, 43200.0);
}

TEST(ZavTime, CalendarGetters) {
  const CZAVTime t = At(59397, 36001.123);
  int y = 0, m = 0, d = 0, dow = 0, h = 0, mi = 0;
  double s = 0;
  t.GetDateTime(y, m, d, dow, h, mi, s);
  EXPECT_EQ(2021, y);
  EXPECT_EQ(7, m);
  EXPECT_EQ(2, d);
  EXPECT_EQ(5, dow);  // Friday
  EXPECT_EQ(10, h);
  EXPECT_EQ(0, mi);
  // Removing the 36000 s of the hours leaves a small binary error in 1.123, so the seconds need a
  // tolerance here and below.
  EXPECT_NEAR(1.123, s, 1e-9);
  EXPECT_EQ(183, t.GetDayOfYear());
  EXPECT_EQ(365, t.GetDaysInYear());
  EXPECT_EQ(31, t.GetDaysInMonth());
  // The Gregorian century rule: 2000 is divisible by 400 and has a 29 February, 1900 is divisible
  // only by 100 and has none.
  EXPECT_EQ(29, CZAVTime(2000, 2, 10, 0, 0, 0.0).GetDaysInMonth());
  EXPECT_EQ(28, CZAVTime(1900, 2, 10, 0, 0, 0.0).GetDaysInMonth());
  EXPECT_EQ(30, CZAVTime(2021, 4, 10, 0, 0, 0.0).GetDaysInMonth());
  EXPECT_EQ(366, CZAVTime(2000, 12, 31, 0, 0, 0.0).GetDayOfYear());
  EXPECT_EQ(std::make_tuple(2021, 7, 2), t.GetDateTuple());
  const auto [hour, minute, seconds] = t.GetTimeOfDayTuple();
  EXPECT_EQ(10, hour);
  EXPECT_EQ(0, minute);
  EXPECT_NEAR(1.123, seconds, 1e-9);
  EXPECT_EQ(2021, std::get<0>(t.GetDateTimeTuple()));
  EXPECT_NEAR(1.123, std::get<5>(t.GetDateTimeTuple()), 1e-9);

  // Totals count from day 0, so day 1 with 10 s is 86400 + 10 = 86410 s; the small day keeps the
  // figures easy to check.
  const CZAVTime one = At(1, 10.0);
  EXPECT_EQ(86410.0, one.GetTotalSeconds());
  EXPECT_DOUBLE_EQ(1440.0 + 10.0 / 60.0, one.GetTotalMinutes());
  EXPECT_DOUBLE_EQ(24.0 + 10.0 / 3600.0, one.GetTotalHours());
  EXPECT_DOUBLE_EQ(59397.5, At(59397, 43200.0).GetMjd());
}

TEST(ZavTime, MillisecondSplitCarriesIntoTheNextDay) {
  // The whole time of day is rounded to milliseconds before it is split. Rounding only the last
  // field would turn 59.9996 s into 59 s and 1000 ms instead of 00:01:00.000. At the end of the
  // day the carry changes the date and the weekday as well.
  struct Case {
    double seconds;
    int day, dow, hour, minute, second, millisecond;
  };
  const Case cases[] = {
      {86399.9995, 3, 6, 0, 0, 0, 0},  // rounds to a full day: Saturday 3 July
      {86399.9994, 2, 5, 23, 59, 59, 999},
      {36001.1234, 2, 5, 10, 0, 1, 123},
      {59.9996, 2, 5, 0, 1, 0, 0},
  };
  for (const Case& c : cases) {
    int y = 0, m = 0, d = 0, dow = 0, h = 0, mi = 0, s = 0, ms = 0;
    At(59397, c.seconds).GetDateTimeMs(y, m, d, dow, h, mi, s, ms);
    EXPECT_EQ(2021, y) << c.seconds;
    EXPECT_EQ(7, m) << c.seconds;
    EXPECT_EQ(c.day, d) << c.seconds;
    EXPECT_EQ(c.dow, dow) << c.seconds;
    EXPECT_EQ(c.hour, h) << c.seconds;
    EXPECT_EQ(c.minute, mi) << c.seconds;
    EXPECT_EQ(c.second, s) << c.seconds;
    EXPECT_EQ(c.millisecond, ms) << c.seconds;
  }
}

TEST(ZavTime, MicrosecondSplit) {
  int h = 0, m = 0, s = 0, us = 0;
  At(1, 3661.5).GetTimeOfDayUs(h, m, s, us);
  EXPECT_EQ(1, h);
  EXPECT_EQ(1, m);
  EXPECT_EQ(1, s);
  EXPECT_EQ(500000, us);
  // This getter has no day among its outputs, so a carry to 00:00:00 would look like the start of
  // the same day. It stops at 999999 microseconds instead.
  At(1, 86399.9999999).GetTimeOfDayUs(h, m, s, us);  // capped, never a carry
  EXPECT_EQ(23, h);
  EXPECT_EQ(59, s);
  EXPECT_EQ(999999, us);
}

// ---- Moving and aligning ----

TEST(ZavTime, AlignToDayOfAReference) {
  struct Case {
    int day;
    double seconds;
    int expected_day;
    int result;
  };
  // At 100 s into the day, the half-day limit lies at 43300 s. A time exactly there stays, and
  // half a second more moves it back one day.
  const CZAVTime reference = At(59397, 100.0);
  const Case cases[] = {
      {59397, 86000.0, 59396, -1},        // 500 s before the reference
      {59397, 43300.0, 59397, 0},         // exactly half a day stays
      {59397, 43300.5, 59396, -1},
      {59396, 100.0 - 43200.0 + 86400.0, 59396, 0},
      {59395, 200.0, 59397, 2},
      {0, 3600.0, 59397, 59397},          // day 0 takes the reference's day first
      {59397 + 1000000, 50.0, 59397, -1000000},
  };
  for (const Case& c : cases) {
    CZAVTime t = At(c.day, c.seconds);
    // The return value is the number of days moved. For day 0 it includes the step onto the day of
    // the reference, hence 59397.
    EXPECT_EQ(c.result, t.AlignToDayOf(reference)) << c.day << " " << c.seconds;
    EXPECT_AT(t, c.expected_day, c.seconds);
  }
}

TEST(ZavTime, AlignmentThatCannotEndIsAnErrorNotAHang) {
  CZAVTime t;
  // Moving by days can't bring such a value nearer: 86400 is far too small to alter 1e300 in a
  // double, and infinity never changes. The exception takes the place of an endless loop.
  EXPECT_THROW(t.SetSecondsOfDayNear(At(59397, 0.0), 1e300), std::out_of_range);
  EXPECT_THROW(t.SetSecondsOfDayNear(At(59397, 0.0), std::numeric_limits<double>::infinity()), std::out_of_range);
  EXPECT_EQ(0, t.SetSecondsOfDayNear(At(59397, 0.0), std::nan("")));  // no comparison holds: stays
}

TEST(ZavTime, TimeOfDayNearAReference) {
  CZAVTime t;
  // 23:59:00 on the day of the reference would be nearly a day late; on the day before it is 160 s
  // early. The result is the day shift against the reference.
  EXPECT_EQ(-1, t.SetTimeOfDayNear(At(59397, 100.0), 23, 59, 0.0));
  EXPECT_AT(t, 59396, 86340.0);
  // The move also works forwards: 100 s of the next day is only 500 s after second 86000.
  EXPECT_EQ(1, t.SetSecondsOfDayNear(At(59397, 86000.0), 100.0));
  EXPECT_AT(t, 59398, 100.0);
}

TEST(ZavTime, HoursTruncationAndNormalisation) {
  CZAVTime t = At(59397, 82800.0);
  t.AddHours(2);
  EXPECT_AT(t, 59398, 3600.0);
  t.AddHours(-2);
  EXPECT_AT(t, 59397, 82800.0);
  CZAVTime unset;
  // Unlike operator+, AddHours leaves an unset time unset.
  unset.AddHours(2);
  EXPECT_TRUE(IsUnset(unset));
  CZAVTime full = At(1, 86400.0);
  full.AddHours(0);  // no change, not even normalised
  EXPECT_AT(full, 1, 86400.0);

  struct Truncate {
    int step;
    double expected;
  };
  for (const Truncate c : {Truncate{60, 3660.0}, Truncate{0, 3661.0}, Truncate{1, 3661.0}, Truncate{3600, 3600.0}}) {
    CZAVTime cut = At(1, 3661.75);
    // The step cuts the seconds of the day down to a multiple of itself: 3661.75 gives 3660 for 60
    // and 3600 for 3600. Step 0 must not divide; it removes just the fraction, as step 1 does.
    cut.TruncateSeconds(c.step);
    EXPECT_AT(cut, 1, c.expected);
  }

  struct Normalise {
    int day;
    double seconds;
    int expected_day;
    double expected_seconds;
  };
  // Exactly 86400 s already belongs to the next day, so normalised seconds are at least 0 and
  // below 86400. Several surplus days are taken over together: 172800.25 s is two days and 0.25 s.
  const Normalise cases[] = {
      {59397, -0.5, 59396, 86399.5},
      {59397, 172800.25, 59399, 0.25},
      {59397, 86400.0, 59398, 0.0},
      {59397, 0.0, 59397, 0.0},
  };
  for (const Normalise& c : cases) {
    CZAVTime n = At(c.day, c.seconds);
    n.Normalize();
    EXPECT_AT(n, c.expected_day, c.expected_seconds);
  }
}

// ---- Operators ----

TEST(ZavTime, ComparisonsUseTheDifferenceButEqualityDoesNotNormalise) {
  // Both values are the same instant, stored differently. The order operators see a difference of
  // 0, while == compares the stored parts. So a <= b, a >= b and a != b hold together; normalise
  // both before testing for equality.
  const CZAVTime a = At(1, 86400.0);
  const CZAVTime b = At(2, 0.0);
  EXPECT_EQ(0.0, a - b);
  EXPECT_FALSE(a == b);
  EXPECT_TRUE(a != b);
  EXPECT_FALSE(a < b);
  EXPECT_FALSE(a > b);
  EXPECT_TRUE(a <= b);
  EXPECT_TRUE(a >= b);

  const CZAVTime later = At(2, 0.5);
  EXPECT_TRUE(a < later);
  EXPECT_TRUE(later > a);
  EXPECT_EQ(-0.5, a - later);
  EXPECT_TRUE(At(3, 1.0) == At(3, 1.0));
}

TEST(ZavTime, MovingBySecondsNormalises) {
  EXPECT_AT(At(59397, 86000.0) + 500.0, 59398, 100.0);
  EXPECT_AT(At(59397, 100.0) - 200.0, 59396, 86300.0);
  CZAVTime t = At(59397, 100.0);
  // The compound operator changes the time itself and returns the new value, which must match in
  // both stored parts.
  const CZAVTime returned = (t += 86400.0);
  EXPECT_AT(t, 59398, 100.0);
  EXPECT_TRUE(returned == t);
  // 100 - 100.5 = -0.5 s, which borrows a day and becomes 86399.5.
  t -= 100.5;
  EXPECT_AT(t, 59397, 86399.5);
}

TEST(ZavTime, CopyAndAssignKeepTheValueAsItIs) {
  const CZAVTime odd = At(1, 90000.0);  // not normalised
  CZAVTime copy(odd);
  EXPECT_AT(copy, 1, 90000.0);
  CZAVTime assigned;
  assigned = odd;
  EXPECT_AT(assigned, 1, 90000.0);
  // Assigning a time to itself must not alter or clear it.
  assigned = assigned;
  EXPECT_AT(assigned, 1, 90000.0);
  CZAVTime other;
  other.Assign(odd);
  EXPECT_AT(other, 1, 90000.0);
  other = CZAVTime();
  EXPECT_TRUE(IsUnset(other));
}

// ---- Clock ----

class ZavTimeClock : public ::testing::Test {
 protected:
  // The fixture member is created before each test body and destroyed after it, so the zone covers
  // all clock calls of the test.
  zav_test::ScopedTimeZone zone_{"EST5"};  // five hours behind UTC, no daylight saving
};

TEST_F(ZavTimeClock, NowInUtcAndLocalTime) {
  CZAVTime utc;
  utc.SetNowUtc();
  const double unixNow = static_cast<double>(std::time(nullptr));
  // The C clock is read after SetNowUtc, so the two may differ slightly. 40587 days take the total
  // from day 0 to the Unix epoch.
  EXPECT_NEAR(unixNow, utc.GetTotalSeconds() - 40587 * 86400.0, 2.0);
  CZAVTime local;
  local.SetNowLocal();
  EXPECT_NEAR(-5 * 3600.0, local - utc, 2.0);

  const CZAVTime noon = CZAVTime::TodayNoonUtc();
  EXPECT_EQ("12:00:00", noon.GetTimeOfDayText(0));
  const int year = CZAVTime::GetCurrentYear();
  EXPECT_EQ(std::get<0>(noon.GetDateTuple()), year);
  const double decimal = CZAVTime::GetCurrentDecimalYear();
  EXPECT_GT(decimal, year);
  EXPECT_LT(decimal, year + 1);
  // Noon of day n is n - 0.5 days into the year: on 1 January that is 0.5 / 365 in a common year.
  // This also explains the strict bounds above, as noon never falls on the turn of the year.
  EXPECT_DOUBLE_EQ(year + (noon.GetDayOfYear() - 0.5) / noon.GetDaysInYear(), decimal);
}

// ---- Serialisation ----

TEST(ZavTime, SerialisesAsVersionDayAndSeconds) {
  std::vector<char> bytes;
  const CZAVTime t = At(59397, 43200.5);
  Zav::serialize_to_bytes(bytes, t);
  ASSERT_EQ(16u, bytes.size());
  // The version takes four bytes and the day four more, lowest byte first: 59397 is 0xE805, stored
  // as 05 E8 00 00. The cast is needed because 0xE8 does not fit a signed char in a braced list.
  // The double follows at offset 8.
  const std::vector<char> head = {1, 0, 0, 0, 0x05, static_cast<char>(0xE8), 0, 0};
  EXPECT_EQ(head, std::vector<char>(bytes.begin(), bytes.begin() + 8));
  double seconds = 0;
  std::memcpy(&seconds, bytes.data() + 8, sizeof seconds);
  EXPECT_EQ(43200.5, seconds);

  CZAVTime read;
  Zav::serialize_from_bytes(read, bytes);
  EXPECT_TRUE(read == t);

  // The unset time goes through the archive as it is.
  Zav::serialize_to_bytes(bytes, CZAVTime());
  ASSERT_EQ(16u, bytes.size());
  // The target starts as a set time, so an unset result can only come from the data read.
  CZAVTime unset = t;
  Zav::serialize_from_bytes(unset, bytes);
  EXPECT_TRUE(IsUnset(unset));
}

TEST(ZavTime, RejectsAnUnknownVersionAndShortData) {
  std::vector<char> bytes;
  Zav::serialize_to_bytes(bytes, At(59397, 1.0));
  // The first byte is the low byte of the version, so this turns version 1 into 2 and leaves the
  // length and the rest intact.
  bytes[0] = 2;
  CZAVTime t = At(5, 5.0);
  try {
    Zav::serialize_from_bytes(t, bytes);
    // Without this line a read that throws nothing would pass unnoticed.
    FAIL() << "version 2 accepted";
  } catch (const Zav::IArchiveException& e) {
    EXPECT_EQ(7, e.code());
    EXPECT_STREQ("Zav archive exception: ZavTime - code: \"7\"", e.what());
  }
  EXPECT_TRUE(t == At(5, 5.0));  // nothing more was read

  // The version is made valid again so that the read gets past that check. Twelve bytes hold the
  // version, the day and only half of the seconds.
  bytes[0] = 1;
  bytes.resize(12);
  try {
    Zav::serialize_from_bytes(t, bytes);
    FAIL() << "short data accepted";
  } catch (const Zav::IArchiveException& e) {
    EXPECT_EQ(7, e.code());
    // Both failures carry code 7, so only the message tells a wrong version from data that ends
    // too soon.
    EXPECT_STREQ("Zav archive exception: Tried to serialize outside block - code: \"7\"", e.what());
  }
}

}  // namespace
