// Calendar questions on CZAVTime and SYSTEMTIME, the zone's offset in hours
// and the performance-counter interval, each a few steps over CZAVTime and the
// platform's clock and zone calls.
#include "foundation/time/time_queries.h"

#include <cmath>

#include "foundation/time/time_units.h"
#include "foundation/time/windows_time.h"
#include "foundation/time/zav_time_parts.h"

namespace {

using Zav::TimeParts::HasCalendarForm;
using Zav::TimeParts::IsSet;
using Zav::TimeParts::ValueOf;

using Zav::TimeParts::kSecondsPerDay;
using Zav::TimeParts::kUnixEpochDay;
// The interval's resolution: 10 microseconds.
constexpr long long kElapsedSteps = 100000;

// Turns whole days since 1970-01-01 into seconds and adds the seconds of day, so day 40588 with
// 1.5 s gives 86401.5. It does not test for an unset time itself, so callers must check IsSet
// first.
double UnixSeconds(const CZAVTime& time)
{
    const sTimeValue value = ValueOf(time);
    return (static_cast<double>(value.day) - kUnixEpochDay) * kSecondsPerDay + value.seconds;
}

} // namespace

int DayOfYear(const SYSTEMTIME& time)
{
    return CZAVTime(SystemTimeToTimeValue(time)).GetDayOfYear();
}

int DayOfYear(const CZAVTime& time)
{
    return time.GetDayOfYear();
}

int DaysInYear(const CZAVTime& time)
{
    return time.GetDaysInYear();
}

int DaysInMonth(const CZAVTime& time)
{
    if (!HasCalendarForm(time)) {
        return 0;
    }
    const SYSTEMTIME fields = TimeToSystemTime(time);
    switch (fields.wMonth) {
    case 2:
        return CZAVTime::IsLeapYear(fields.wYear) ? 29 : 28;
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    case 1:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 12:
        return 31;
    default:
        return 0;
    }
}

bool IsLeapYearOf(const CZAVTime& time)
{
    if (!HasCalendarForm(time)) {
        return false;
    }
    return CZAVTime::IsLeapYear(TimeToSystemTime(time).wYear);
}

double GetCurrentDecimalYearUtc()
{
    SYSTEMTIME noon{};
    CZAVTime noonTime;
    return GetCurrentDecimalYearUtc(noon, noonTime);
}

double GetCurrentDecimalYearUtc(SYSTEMTIME& noon, CZAVTime& noonTime)
{
    // The date is taken in UTC and only the clock fields are overwritten, so every call on one UTC
    // day gives the same decimal year.
    GetSystemTime(&noon);
    noon.wHour = 12;
    noon.wMinute = 0;
    noon.wSecond = 0;
    noon.wMilliseconds = 0;
    noonTime = CZAVTime(SystemTimeToTimeValue(noon));
    return noonTime.GetDecimalYear();
}

bool IsAfterUnixEpoch(const CZAVTime& time)
{
    // The IsSet test must come first, since it keeps an unset value out of the arithmetic. The
    // epoch itself gives false.
    return IsSet(time) && UnixSeconds(time) > 0.0;
}

CZAVTime MidTime(const CZAVTime& a, const CZAVTime& b)
{
    if (!IsSet(a) || !IsSet(b)) {
        return CZAVTime();
    }
    return CZAVTime((UnixSeconds(a) + UnixSeconds(b)) / 2.0);
}

double AbsTimeDifference(const CZAVTime& a, const CZAVTime& b)
{
    if (!IsSet(a) || !IsSet(b)) {
        return 0.0;
    }
    return std::fabs(a - b);
}

double GetTimeZoneBiasHours()
{
    TIME_ZONE_INFORMATION zone{};
    const DWORD kind = GetTimeZoneInformation(&zone);
    if (kind == TIME_ZONE_ID_INVALID) {
        return 0.0;
    }
    LONG bias = zone.Bias;
    // Bias alone counts outside daylight saving. With Bias -60 and DaylightBias -60 the sum is
    // -120, which gives 2.0 hours.
    if (kind == TIME_ZONE_ID_DAYLIGHT) {
        bias += zone.DaylightBias;
    }
    return -bias / 60.0;
}

double GetElapsedSeconds(LARGE_INTEGER start, LARGE_INTEGER end)
{
    // Starts at zero, so if the query leaves it untouched the overload below answers 0.0 instead
    // of dividing by it.
    LARGE_INTEGER frequency{};
    QueryPerformanceFrequency(&frequency);
    return GetElapsedSeconds(start.QuadPart, end.QuadPart, frequency.QuadPart);
}

double GetElapsedSeconds(LONGLONG startCount, LONGLONG endCount, LONGLONG frequency)
{
    if (frequency <= 0) {
        return 0.0;
    }
    // 128 bits: the span times 100000 overflows 64 bits after about 106 days
    // of a 10 MHz counter.
    const __int128 steps = (static_cast<__int128>(endCount) - startCount) * kElapsedSteps / frequency;
    // The integer division has already dropped everything below one step: 12345 counts at 10 MHz
    // are 123.45 steps, kept as 123, which gives 0.00123 s. Truncation is toward zero, so an end
    // before the start gives the same size with a minus sign.
    return static_cast<double>(steps) / static_cast<double>(kElapsedSteps);
}
