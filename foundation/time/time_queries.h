// Calendar questions about a CZAVTime or a SYSTEMTIME (day of year, days in
// month or year, leap year, Unix-epoch test, middle and distance of two
// times), the current decimal year, the zone's offset from UTC in hours and
// the seconds between two performance-counter readings. Stateless; an unset
// time gives 0, false or the unset time as each says.
#pragma once

#include "foundation/time/zav_time.h"
#include "platform/win32/large_integer.h"
#include "platform/win32/system_time.h"

// CZAVTime::GetDayOfYear (1..366); 0 when unset or empty.
int DayOfYear(const SYSTEMTIME& time);
int DayOfYear(const CZAVTime& time);

// CZAVTime::GetDaysInYear (365 or 366; 0 when unset).
int DaysInYear(const CZAVTime& time);

// The days of the time's month from its SYSTEMTIME: 0 when unset or when the
// month is not 1 to 12 (so also for day 0, whose SYSTEMTIME is empty).
int DaysInMonth(const CZAVTime& time);

// CZAVTime::IsLeapYear of the SYSTEMTIME's year; false when unset. A set time
// on day 0 has an empty SYSTEMTIME and reads as the leap year 0.
bool IsLeapYearOf(const CZAVTime& time);

// Today's UTC date at 12:00:00.000 as CZAVTime::GetDecimalYear; the second
// form also hands out that noon as SYSTEMTIME and as CZAVTime.
double GetCurrentDecimalYearUtc();
double GetCurrentDecimalYearUtc(SYSTEMTIME& noon, CZAVTime& noonTime);

// True when set and later than 1970-01-01 00:00:00.
bool IsAfterUnixEpoch(const CZAVTime& time);

// The time halfway between a and b (mean of their Unix seconds); unset unless
// both are set.
CZAVTime MidTime(const CZAVTime& a, const CZAVTime& b);

// |a - b| in seconds; 0 unless both are set.
double AbsTimeDifference(const CZAVTime& a, const CZAVTime& b);

// The current zone's offset from UTC in hours, east positive, daylight saving
// included while it is in force (GetTimeZoneInformation: -(Bias +
// DaylightBias) / 60, so -330 minutes of bias gives 5.5); 0.0 when the zone is
// unknown.
double GetTimeZoneBiasHours();

// (end - start) / QueryPerformanceFrequency in seconds, truncated to 10
// microseconds: ((end - start) * 100000) / frequency in integers, / 100000.0.
double GetElapsedSeconds(LARGE_INTEGER start, LARGE_INTEGER end);

// The same for a given counter frequency (counts a second); 0.0 for a
// frequency of 0 or less. The product is formed without overflow, so spans of
// any length give the truncated quotient.
double GetElapsedSeconds(LONGLONG startCount, LONGLONG endCount, LONGLONG frequency);
