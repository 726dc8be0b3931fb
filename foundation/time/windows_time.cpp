// The Windows-time conversions: SYSTEMTIME fields to day and seconds and
// back (rounded to the millisecond), GPS week times shifted by the caller's
// offset, local time through the platform's zone calls, and the alignment of a
// time to a reference's day or minute.
#include "foundation/time/windows_time.h"

#include <stdexcept>

#include "foundation/time/calendar_conversion.h"
#include "foundation/time/time_units.h"
#include "foundation/time/zav_time_parts.h"

namespace {

using Zav::TimeParts::HasCalendarForm;
using Zav::TimeParts::IsSet;
using Zav::TimeParts::UnsetValue;
using Zav::TimeParts::ValueOf;

using Zav::TimeParts::kSecondsPerMinute;
using Zav::TimeParts::kSecondsPerWeek;

// A seconds-of-week value this close to the week boundary may belong to the
// neighbouring week.
constexpr double kWeekBoundaryWindow = 900.0;

// Only the date fields are looked at. A record holding just a time of day, such as 12:30 with
// year, month and day 0, still counts as empty and becomes the unset time.
bool IsEmpty(const SYSTEMTIME& time)
{
    return time.wYear == 0 && time.wMonth == 0 && time.wDay == 0;
}

CZAVTime ToTime(const SYSTEMTIME& time)
{
    return CZAVTime(SystemTimeToTimeValue(time));
}

} // namespace

sTimeValue SystemTimeToTimeValue(const SYSTEMTIME& time)
{
    if (IsEmpty(time)) {
        return UnsetValue();
    }
    sTimeValue value{};
    value.day = DateToDay(time.wYear, time.wMonth, time.wDay);
    // The sum is not normalised and depends on its grouping in the last bits. Because operator==
    // compares seconds exactly, regrouping the terms could make equal stamps compare unequal.
    value.seconds = time.wHour * 3600.0 + time.wMinute * 60.0 + (time.wMilliseconds * 0.001 + time.wSecond);
    return value;
}

SYSTEMTIME TimeToSystemTime(const CZAVTime& time)
{
    SYSTEMTIME result{};
    // Day 0 is also what a time of day without a date carries (see the hour, minute, seconds
    // constructor). Without this test such a time would come out as a date in 1858.
    if (!HasCalendarForm(time) || ValueOf(time).day == 0) {
        return result;
    }
    int year = 0, month = 0, day = 0, dayOfWeek = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
    time.GetDateTimeMs(year, month, day, dayOfWeek, hour, minute, second, millisecond);
    result.wYear = static_cast<WORD>(year);
    result.wMonth = static_cast<WORD>(month);
    result.wDayOfWeek = static_cast<WORD>(dayOfWeek);
    result.wDay = static_cast<WORD>(day);
    result.wHour = static_cast<WORD>(hour);
    result.wMinute = static_cast<WORD>(minute);
    result.wSecond = static_cast<WORD>(second);
    result.wMilliseconds = static_cast<WORD>(millisecond);
    return result;
}

sTimeValue TimeTToTimeValue(std::time_t time)
{
    std::tm local{};
    if (localtime_r(&time, &local) == nullptr) {
        return UnsetValue();
    }
    SYSTEMTIME fields{};
    // The C library counts years from 1900 and months from 0, SYSTEMTIME from 0 and 1, hence the
    // two corrections. The milliseconds keep the 0 they got from the initialiser.
    fields.wYear = static_cast<WORD>(local.tm_year + 1900);
    fields.wMonth = static_cast<WORD>(local.tm_mon + 1);
    fields.wDayOfWeek = static_cast<WORD>(local.tm_wday);
    fields.wDay = static_cast<WORD>(local.tm_mday);
    fields.wHour = static_cast<WORD>(local.tm_hour);
    fields.wMinute = static_cast<WORD>(local.tm_min);
    fields.wSecond = static_cast<WORD>(local.tm_sec);
    return SystemTimeToTimeValue(fields);
}

sTimeValue GpsTimeToTimeValue(const sGpsTime& time, double offsetSeconds)
{
    // A zero-filled record has week 0 and so gives the unset time here, not the start of the GPS
    // epoch.
    if (time.week < 1 || time.seconds < 0.0) {
        return UnsetValue();
    }
    CZAVTime result;
    result.SetGpsTime(time.week, time.seconds);
    // The subtraction also normalises, even for an offset of 0, so a difference below midnight
    // borrows from the day: day 59392 at 0 s less 18 s becomes day 59391 at 86382 s.
    result -= offsetSeconds;
    return ValueOf(result);
}

sGpsTime TimeToGpsTime(const CZAVTime& time, double offsetSeconds)
{
    sGpsTime result{};
    // The test has to come before the addition, because operator+ does not look for the unset
    // time: -1.0 s plus an offset of 18 would turn it into day 0 at 17 s, which counts as set.
    if (!IsSet(time) || ValueOf(time).day == 0) {
        return result;
    }
    (time + offsetSeconds).GetGpsTime(result);
    return result;
}

sGpsTime SystemTimeToGpsTime(const SYSTEMTIME& time, double offsetSeconds)
{
    if (IsEmpty(time)) {
        return sGpsTime{};
    }
    return TimeToGpsTime(ToTime(time), offsetSeconds);
}

CZAVTime GpsSecondsOfWeekToTime(const SYSTEMTIME& reference, double secondsOfWeek, bool subtractOffset,
                                double offsetSeconds)
{
    if (IsEmpty(reference)) {
        return CZAVTime();
    }
    // The offset comes off before the week is chosen, so the boundary tests below see the
    // corrected value. It may be negative: 10 s less 18 gives -8, which counts as early in the
    // week, and the final addition normalises it.
    const double seconds = subtractOffset ? secondsOfWeek - offsetSeconds : secondsOfWeek;
    sGpsTime referenceWeek{};
    ToTime(reference).GetGpsTime(referenceWeek);

    CZAVTime result;
    result.SetGpsTime(referenceWeek.week, 0.0);
    const double lateInWeek = kSecondsPerWeek - kWeekBoundaryWindow;
    // With the reference 100 s into week 2164 and a value of 604790 s, the start moves from day
    // 59392 back to 59385, and adding the value gives day 59391 at 86390 s, 110 s before the
    // reference.
    if (referenceWeek.seconds < kWeekBoundaryWindow && seconds > lateInWeek) {
        result -= kSecondsPerWeek;
    } else if (seconds < kWeekBoundaryWindow && referenceWeek.seconds > lateInWeek) {
        result += kSecondsPerWeek;
    }
    result += seconds;
    return result;
}

CZAVTime GetCurrentTimeUtc()
{
    SYSTEMTIME now{};
    GetSystemTime(&now);
    return ToTime(now);
}

CZAVTime GetCurrentTimeLocal()
{
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return ToTime(now);
}

SYSTEMTIME UtcToLocalSystemTime(SYSTEMTIME& local, const SYSTEMTIME& utc)
{
    SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local);
    return local;
}

SYSTEMTIME LocalToUtcSystemTime(SYSTEMTIME& utc, const SYSTEMTIME& local)
{
    TzSpecificLocalTimeToSystemTime(nullptr, &local, &utc);
    return utc;
}

CZAVTime UtcToLocalTime(const CZAVTime& utc)
{
    const SYSTEMTIME universal = TimeToSystemTime(utc);
    SYSTEMTIME local{};
    // An unset time arrives here as an all-zero record. Its month 0 is not a valid date, so the
    // call fails and the unset time is returned.
    if (!SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local)) {
        return CZAVTime();
    }
    return ToTime(local);
}

CZAVTime LocalToUtcTime(const CZAVTime& local)
{
    const SYSTEMTIME localFields = TimeToSystemTime(local);
    SYSTEMTIME universal{};
    if (!TzSpecificLocalTimeToSystemTime(nullptr, &localFields, &universal)) {
        return CZAVTime();
    }
    return ToTime(universal);
}

void AlignSystemTimeToDayOf(SYSTEMTIME& time, const SYSTEMTIME& reference)
{
    // The move is made on a copy, so the caller's record is written only after AlignToDayOf has
    // returned without throwing.
    CZAVTime aligned = ToTime(time);
    try {
        aligned.AlignToDayOf(ToTime(reference));
    } catch (const std::out_of_range&) {
        return;
    }
    time = TimeToSystemTime(aligned);
}

void AlignToMinuteOf(CZAVTime& time, const CZAVTime& reference)
{
    // A time without calendar form has no minute to keep, and a reference
    // without one no date to take.
    if (!HasCalendarForm(time) || !HasCalendarForm(reference)) {
        return;
    }
    SYSTEMTIME fields = TimeToSystemTime(reference);
    const SYSTEMTIME own = TimeToSystemTime(time);
    fields.wMinute = own.wMinute;
    fields.wSecond = own.wSecond;
    fields.wMilliseconds = own.wMilliseconds;
    time = ToTime(fields);
    // Both times share date and hour at this point, so the loops take about sixty turns at most,
    // and whole minutes leave the seconds as they are. Reference 10:00:05 with 10:03:20 goes
    // through differences of 195, 135, 75 and 15 s and ends at 10:00:20.
    while (time - reference >= kSecondsPerMinute) {
        time -= kSecondsPerMinute;
    }
    while (time - reference <= -kSecondsPerMinute) {
        time += kSecondsPerMinute;
    }
}

void SplitDateTime(const CZAVTime& time, int& year, int& month, int& day, int& hour, int& minute, double& seconds)
{
    time.GetDateTime(year, month, day, hour, minute, seconds);
}

void SystemTimeDifference(SYSTEMTIME& difference, const SYSTEMTIME& a, const SYSTEMTIME& b)
{
    FILETIME later{}, earlier{};
    if (!SystemTimeToFileTime(&a, &later) || !SystemTimeToFileTime(&b, &earlier)) {
        return;
    }
    const std::uint64_t from = Zav::platform::FileTimeTicks(earlier);
    const std::uint64_t to = Zav::platform::FileTimeTicks(later);
    // The tick counts are unsigned, so a negative difference would wrap round to a huge span.
    if (to < from) {
        return;
    }
    const FILETIME span = Zav::platform::FileTimeFromTicks(to - from);
    SYSTEMTIME result{};
    if (FileTimeToSystemTime(&span, &result)) {
        // The output is written last, which leaves it untouched on failure and lets it be the same
        // object as one of the inputs.
        difference = result;
    }
}
