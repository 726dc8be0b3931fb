// CTime and CTimeSpan with the time zone pinned: local fields both ways,
// the framework's calendar range, SYSTEMTIME and FILETIME forms, formatting
// and arithmetic.
#include "platform/mfc/mfc_time.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/platform/mfc/expect_exception.h"
#include "tests/support/scoped_time_zone.h"

namespace {

using zav_test::ThrowsInvalidArg;

// Central European time: UTC+1, summer time UTC+2.
class CTimeTest : public ::testing::Test {
 private:
  // In this notation the sign is reversed: CET-1 is one hour ahead of UTC. As a member of the
  // fixture the zone is set before each test body and lasts until after it.
  zav_test::ScopedTimeZone zone_{"CET-1CEST,M3.5.0,M10.5.0/3"};
};

TEST_F(CTimeTest, LocalFieldsBothWays) {
  const CTime winter(2021, 1, 15, 12, 30, 45);
  EXPECT_EQ(1610710245, winter.GetTime());  // 11:30:45 UTC
  const CTime summer(2021, 7, 2, 13, 45, 30);
  EXPECT_EQ(1625226330, summer.GetTime());  // 11:45:30 UTC
  EXPECT_EQ(2021, summer.GetYear());
  EXPECT_EQ(7, summer.GetMonth());
  EXPECT_EQ(2, summer.GetDay());
  EXPECT_EQ(13, summer.GetHour());
  EXPECT_EQ(45, summer.GetMinute());
  EXPECT_EQ(30, summer.GetSecond());
  // GetDayOfWeek counts from Sunday as 1, so Friday is 6. SYSTEMTIME counts from 0, which is why
  // the same date gives 5 further down.
  EXPECT_EQ(6, summer.GetDayOfWeek());  // a Friday
  EXPECT_STREQ("2021-07-02 13:45:30", summer.Format("%Y-%m-%d %H:%M:%S"));
  EXPECT_STREQ("11:45", summer.FormatGmt("%H:%M"));
  // A day up to 31 is accepted for any month, and the excess is carried over: 2021 has no 29
  // February.
  EXPECT_EQ(CTime(2021, 3, 1, 0, 0, 0), CTime(2021, 2, 29, 0, 0, 0));  // rolls into March
}

TEST_F(CTimeTest, RefusesFieldsOutsideTheCalendar) {
  struct Case {
    int y, mo, d, h, mi, s;
  } cases[] = {
      {2021, 0, 1, 0, 0, 0},  {2021, 13, 1, 0, 0, 0}, {2021, 1, 0, 0, 0, 0}, {2021, 1, 32, 0, 0, 0},
      {2021, 1, 1, 24, 0, 0}, {2021, 1, 1, 0, 60, 0}, {2021, 1, 1, 0, 0, 60}, {1899, 1, 1, 0, 0, 0},
      {1969, 6, 1, 0, 0, 0},  {1970, 1, 1, 0, 30, 0},  // 23:30 UTC the day before the epoch
      {3001, 1, 1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(ThrowsInvalidArg([&] { CTime(c.y, c.mo, c.d, c.h, c.mi, c.s); }))
        << c.y << "-" << c.mo << "-" << c.d << " " << c.h << ":" << c.mi << ":" << c.s;
  }
  // One o'clock local time is midnight UTC, time 0, and still accepted. The refused 00:30 above
  // would be -1800.
  EXPECT_EQ(0, CTime(1970, 1, 1, 1, 0, 0).GetTime());
}

TEST_F(CTimeTest, SystemTimeAndFileTimeForms) {
  SYSTEMTIME early{1899, 12, 0, 31, 23, 59, 59, 0};
  EXPECT_EQ(0, CTime(early).GetTime());  // a year before 1900 is time 0
  // The year is not before 1900, so the rule for time 0 does not apply, and a date before 1970 is
  // refused.
  SYSTEMTIME bad{1960, 1, 0, 1, 0, 0, 0, 0};
  EXPECT_TRUE(ThrowsInvalidArg([&] { CTime{bad}; }));

  // The third field is the day of the week. It is given as 0 but comes back as 5, so it is worked
  // out from the date. The 250 milliseconds are dropped.
  SYSTEMTIME local{2021, 7, 0, 2, 13, 45, 30, 250};
  const CTime time(local);
  EXPECT_EQ(1625226330, time.GetTime());
  SYSTEMTIME back{};
  ASSERT_TRUE(time.GetAsSystemTime(back));
  EXPECT_EQ(5, back.wDayOfWeek);
  EXPECT_EQ(0, back.wMilliseconds);
  EXPECT_EQ(13, back.wHour);

  // FILETIME counts steps of 100 ns from 1601, which is 11644473600 seconds before 1970. The extra
  // 1234 steps are less than a second and must disappear.
  const unsigned long long ticks = (1625226330ull + 11644473600ull) * 10000000ull + 1234;
  const FILETIME file_time{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
  EXPECT_EQ(1625226330, CTime(file_time).GetTime());
}

TEST_F(CTimeTest, SpansAndArithmetic) {
  const CTimeSpan span(1, 2, 3, 4);
  // 86400 + 2 * 3600 + 3 * 60 + 4 = 93784. GetHours gives only the part beyond whole days, 2,
  // while GetTotalHours gives 24 + 2 = 26.
  EXPECT_EQ(93784, span.GetTotalSeconds());
  EXPECT_EQ(1, span.GetDays());
  EXPECT_EQ(2, span.GetHours());
  EXPECT_EQ(3, span.GetMinutes());
  EXPECT_EQ(4, span.GetSeconds());
  EXPECT_EQ(26, span.GetTotalHours());
  EXPECT_STREQ("1 days 02:03:04 100%", span.Format("%D days %H:%M:%S 100%%"));

  const CTime start(2021, 1, 1, 0, 0, 0);
  const CTime later = start + span;
  EXPECT_EQ(span, later - start);
  EXPECT_TRUE(later > start);
  CTime moving = later;
  moving -= CTimeSpan(93784);
  EXPECT_EQ(start, moving);
  EXPECT_LE(CTime(2021, 1, 1, 0, 0, 0).GetTime(), CTime::GetCurrentTime().GetTime());
}

}  // namespace
