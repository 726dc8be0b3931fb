// The Windows time records: SYSTEMTIME (calendar fields, as the live data
// records and history entries carry them) and FILETIME (100-ns ticks since
// 1601-01-01 UTC), with layouts as on Windows; and the Win32 clocks, calendar
// conversions and time-zone calls over them.
#pragma once

#include "platform/win32/large_integer.h"
#include "platform/win32/types.h"

#include <cstdint>

struct SYSTEMTIME {
  WORD wYear;
  WORD wMonth;      // 1..12
  WORD wDayOfWeek;  // 0 = Sunday
  WORD wDay;        // 1..31
  WORD wHour;
  WORD wMinute;
  WORD wSecond;
  WORD wMilliseconds;
};
static_assert(sizeof(SYSTEMTIME) == 16, "SYSTEMTIME is eight 16-bit fields");

struct FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
};
static_assert(sizeof(FILETIME) == 8, "FILETIME is two 32-bit halves");

using PSYSTEMTIME = SYSTEMTIME*;
using LPSYSTEMTIME = SYSTEMTIME*;
using PFILETIME = FILETIME*;
using LPFILETIME = FILETIME*;

// ---- Clocks, calendar conversions and the time zone ---------------------------
// The system's clocks and the Win32 conversions between SYSTEMTIME, FILETIME and
// local time. The time zone is the C library's (TZ and the zone database);
// a changed TZ is noticed at the next call.

#ifndef TIME_ZONE_ID_UNKNOWN
#define TIME_ZONE_ID_UNKNOWN 0
#endif
#ifndef TIME_ZONE_ID_STANDARD
#define TIME_ZONE_ID_STANDARD 1
#endif
#ifndef TIME_ZONE_ID_DAYLIGHT
#define TIME_ZONE_ID_DAYLIGHT 2
#endif
#ifndef TIME_ZONE_ID_INVALID
#define TIME_ZONE_ID_INVALID 0xFFFFFFFFu
#endif

// A time zone as Windows describes it: UTC = local time + Bias (+ StandardBias
// or DaylightBias), all in minutes. StandardDate and DaylightDate give the
// change-overs: with wYear 0, in month wMonth on the wDay-th (1-4, 5 = last)
// weekday wDayOfWeek at wHour:wMinute local time (the time before the change);
// wMonth 0 means the zone has no daylight saving time.
struct TIME_ZONE_INFORMATION {
  LONG Bias;
  WCHAR StandardName[32];
  SYSTEMTIME StandardDate;
  LONG StandardBias;
  WCHAR DaylightName[32];
  SYSTEMTIME DaylightDate;
  LONG DaylightBias;
};
using PTIME_ZONE_INFORMATION = TIME_ZONE_INFORMATION*;
using LPTIME_ZONE_INFORMATION = TIME_ZONE_INFORMATION*;

// The current time in UTC and in local time, to the millisecond.
void GetSystemTime(SYSTEMTIME* time);
void GetLocalTime(SYSTEMTIME* time);
// The current time in UTC as a FILETIME (100-ns resolution).
void GetSystemTimeAsFileTime(FILETIME* time);

// SYSTEMTIME to FILETIME. The fields must form a valid time from 1601 to 30827
// (month 1-12, a day of that month, hour < 24, minute and second < 60,
// milliseconds < 1000); wDayOfWeek is ignored. Otherwise FALSE with
// ERROR_INVALID_PARAMETER and the output untouched.
BOOL SystemTimeToFileTime(const SYSTEMTIME* system_time, FILETIME* file_time);
// FILETIME to SYSTEMTIME with the day of the week (0 = Sunday) filled in.
// A value of 2^63 or more gives FALSE with ERROR_INVALID_PARAMETER.
BOOL FileTimeToSystemTime(const FILETIME* file_time, SYSTEMTIME* system_time);

// UTC to local FILETIME and back. As on Windows these apply the zone's offset
// of the present moment (including daylight saving time if it is in force
// now), not the offset that held at the converted time.
BOOL FileTimeToLocalFileTime(const FILETIME* file_time, FILETIME* local_file_time);
BOOL LocalFileTimeToFileTime(const FILETIME* local_file_time, FILETIME* file_time);

// The current zone for the current year, from the C library's zone rules:
// Bias in minutes west of UTC of standard time, StandardBias 0, DaylightBias
// the daylight shift (usually -60), the change-over dates in Windows' "n-th
// weekday of the month" form as found in this year, and the zone
// abbreviations as names. Standard time is the smaller of the two offsets of a
// zone with daylight saving time. Result: TIME_ZONE_ID_UNKNOWN for a zone
// without daylight saving time this year, else TIME_ZONE_ID_STANDARD or
// TIME_ZONE_ID_DAYLIGHT for the present moment; TIME_ZONE_ID_INVALID with
// ERROR_INVALID_PARAMETER for a null argument.
DWORD GetTimeZoneInformation(TIME_ZONE_INFORMATION* zone);

// UTC to local time and back. With a null zone the current zone's rules (the C
// library's) for that very instant are used, so historical offsets are right;
// a local time that falls into the gap of a spring change-over or twice into
// an autumn one is resolved as the C library's mktime does. With a zone given,
// Windows' rules are applied from its Bias and change-over dates for the year
// of the time. Invalid fields (see SystemTimeToFileTime): FALSE with
// ERROR_INVALID_PARAMETER.
BOOL SystemTimeToTzSpecificLocalTime(const TIME_ZONE_INFORMATION* zone, const SYSTEMTIME* universal_time,
                                     SYSTEMTIME* local_time);
BOOL TzSpecificLocalTimeToSystemTime(const TIME_ZONE_INFORMATION* zone, const SYSTEMTIME* local_time,
                                     SYSTEMTIME* universal_time);

// A monotonic counter (unaffected by changes of the clock) and its frequency:
// 10,000,000 counts a second, as on current Windows.
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);

// Milliseconds since the system started (time asleep included); the 32-bit
// form wraps after 49.7 days.
DWORD GetTickCount();
ULONGLONG GetTickCount64();

namespace Zav::platform {

// FILETIME ticks (100 ns) between 1601-01-01 and 1970-01-01.
inline constexpr std::int64_t kFileTimeUnixEpoch = 116444736000000000LL;

// A Unix time (seconds and nanoseconds since 1970 UTC) as a FILETIME; times
// before 1601 give 0.
FILETIME FileTimeFromUnixTime(std::int64_t seconds, std::int64_t nanoseconds);

// A FILETIME as one 64-bit count of 100-ns ticks, and back.
inline std::uint64_t FileTimeTicks(const FILETIME& time) {
  return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}
inline FILETIME FileTimeFromTicks(std::uint64_t ticks) {
  return FILETIME{static_cast<DWORD>(ticks & 0xFFFFFFFFu), static_cast<DWORD>(ticks >> 32)};
}

}  // namespace Zav::platform
