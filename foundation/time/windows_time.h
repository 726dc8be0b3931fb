// Conversions between the system's time value (CZAVTime, sTimeValue,
// sGpsTime) and the Windows time records: SYSTEMTIME stamps of records and
// shared-memory headers, time_t, GPS week times with a caller's offset, and
// local time through the Windows zone calls. Stateless. Invalid or missing
// times never raise: they give the unset value (day 0, seconds -1.0) or an
// all-zero record.
#pragma once

#include <ctime>

#include "foundation/time/time_value.h"
#include "foundation/time/zav_time.h"
#include "platform/win32/system_time.h"

// ---- SYSTEMTIME, time_t and GPS times ------------------------------------------

// Day 0 with seconds -1.0 (unset) when year, month and day are all 0; else
// day = DateToDay(year, month, day) and seconds = hour * 3600 + minute * 60 +
// (milliseconds * 0.001 + second). The day of the week is ignored; the
// reserved bytes are 0. 2021-07-02 10:00:01.250 gives (59397, 36001.25).
sTimeValue SystemTimeToTimeValue(const SYSTEMTIME& time);

// All zero when the time is unset, has no calendar form (see CZAVTime) or its
// day is 0; else the time rounded to
// the millisecond (CZAVTime::GetDateTimeMs), 86399.9995 s and more carrying
// into the next day, with the day of the week (0 = Sunday).
SYSTEMTIME TimeToSystemTime(const CZAVTime& time);

// A time_t (seconds since 1970 UTC) as the local time of the C library's zone,
// with 0 milliseconds; unset when the library cannot convert it.
sTimeValue TimeTToTimeValue(std::time_t time);

// The time of GPS week and seconds of week less `offsetSeconds` (for example
// the GPS-UTC leap seconds), normalised. Unset when the week is below 1 or the
// seconds are negative. (2164, 0.0) with offset 18 gives (59391, 86382.0).
sTimeValue GpsTimeToTimeValue(const sGpsTime& time, double offsetSeconds);

// The time plus `offsetSeconds`, normalised, as GPS week and seconds of week;
// all zero when the time is unset or its day is 0.
sGpsTime TimeToGpsTime(const CZAVTime& time, double offsetSeconds);

// All zero for an empty SYSTEMTIME (year, month and day 0); else
// TimeToGpsTime of its SystemTimeToTimeValue.
sGpsTime SystemTimeToGpsTime(const SYSTEMTIME& time, double offsetSeconds);

// A time given only as seconds of a GPS week (less `offsetSeconds` when
// `subtractOffset`), placed in the GPS week of `reference`. Within 900 s of the
// week boundary it goes to the neighbouring week: a value above 603900 s with
// the reference under 900 s into its week belongs to the previous week, a value
// under 900 s with the reference above 603900 s to the next. Normalised. Unset
// when the reference is an empty SYSTEMTIME.
CZAVTime GpsSecondsOfWeekToTime(const SYSTEMTIME& reference, double secondsOfWeek, bool subtractOffset,
                                double offsetSeconds);

// ---- The clock and the time zone -------------------------------------------------

// Now, from GetSystemTime (UTC) or GetLocalTime, to the millisecond.
CZAVTime GetCurrentTimeUtc();
CZAVTime GetCurrentTimeLocal();

// SystemTimeToTzSpecificLocalTime / TzSpecificLocalTimeToSystemTime with the
// current zone's rules for that instant. Returns the output, which is left as
// it was when the fields are invalid.
SYSTEMTIME UtcToLocalSystemTime(SYSTEMTIME& local, const SYSTEMTIME& utc);
SYSTEMTIME LocalToUtcSystemTime(SYSTEMTIME& utc, const SYSTEMTIME& local);

// The same on CZAVTime (through TimeToSystemTime, so to the millisecond);
// unset when the conversion fails, as for an unset time or day 0.
CZAVTime UtcToLocalTime(const CZAVTime& utc);
CZAVTime LocalToUtcTime(const CZAVTime& local);

// ---- Alignment and pieces --------------------------------------------------------

// Moves `time` by whole days to the day within 12 hours of `reference`
// (CZAVTime::AlignToDayOf), to the millisecond. Left as it was when the move
// would leave the calendar.
void AlignSystemTimeToDayOf(SYSTEMTIME& time, const SYSTEMTIME& reference);

// A time whose minute may be wrong, placed next to a reference: the
// reference's date and hour with the time's minute, second and milliseconds,
// then moved by whole minutes to lie strictly within 60 s of the reference.
// Left as it was when either time is unset.
void AlignToMinuteOf(CZAVTime& time, const CZAVTime& reference);

// CZAVTime::GetDateTime without the day of the week (all 0 when unset).
void SplitDateTime(const CZAVTime& time, int& year, int& month, int& day, int& hour, int& minute, double& seconds);

// a - b as a SYSTEMTIME counted from 1601-01-01 (a duration shown as a date:
// 1 h 30 min reads 1601-01-01 01:30:00). Left as it was when a or b is not a
// valid time or a is earlier than b.
void SystemTimeDifference(SYSTEMTIME& difference, const SYSTEMTIME& a, const SYSTEMTIME& b);
