// CZAVTime: construction, setters, getters, operators and serialisation. The
// text forms and the boost conversions are in zav_time_text.cpp.
#include "foundation/time/zav_time.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

#include <boost/date_time/posix_time/posix_time_types.hpp>

#include "foundation/time/calendar_conversion.h"
#include "foundation/time/time_units.h"

namespace {

using Zav::TimeParts::kSecondsPerDay;
using Zav::TimeParts::kSecondsPerWeek;
using Zav::TimeParts::kUnixEpochDay;

// Serves both as the limit of the day alignment and as noon in TodayNoonUtc.
constexpr double kHalfDay = 43200.0;
constexpr double kHalfWeek = 302400.0;
constexpr double kUnsetSeconds = -1.0;
constexpr int kGpsEpochDay = 44244;
// What the bare week arithmetic gives for the unset time (day 0 at -1.0 s).
constexpr int kUnsetGpsWeek = -6320;
// Day 0 lies 44244 days before the GPS epoch, which is -6320 weeks and -4 days; -4 * 86400 - 1
// gives -345601. Both numbers are whole, so SetGps can compare them exactly.
constexpr double kUnsetGpsSeconds = -345601.0;
// Written ahead of the day and the seconds. serialize_from reports any other number as an error,
// so raising it makes it reject records written before the change.
constexpr int kSerialVersion = 1;
constexpr const char* kSerialErrorText = "ZavTime";

// Day number of 1 January of year.
int FirstDayOfYear(int year)
{
    // Counts the days of the full years before this one: 146097 days in 400 years for the
    // centuries, 1461 days in 4 years for the rest, and a constant that moves the origin to day 0.
    // For 1970, y is 1969: 693960 + 25202 - 678575 = 40587, the Unix epoch day.
    const std::int64_t y = std::int64_t{year} - 1;
    return static_cast<int>(((y / 100) * 146097) / 4 + ((y % 100) * 1461) / 4 - 678575);
}

// A day count computed in floating point or 64 bits, as an int day when it is
// one; false for a non-finite count or one beyond the int range.
bool ToDay(double count, std::int32_t& day)
{
    // Written as a negated "inside the range" because comparisons with NaN are false, so NaN is
    // refused too. On failure the output keeps its old value; the callers then set the unset time
    // themselves.
    if (!(count >= std::numeric_limits<std::int32_t>::min() && count <= std::numeric_limits<std::int32_t>::max())) {
        return false;
    }
    day = static_cast<std::int32_t>(count);
    return true;
}

int DaysInYear(int year)
{
    return CZAVTime::IsLeapYear(year) ? 366 : 365;
}

// The alignment loops move one period at a time until the difference lies within
// half a period. A far-off value would take that loop millions of steps, so the
// bulk of the move is made at once (one period short, never past the loop's end
// point) and the last steps run as the loop itself.
double BulkSteps(double diff, double half, double period)
{
    if (diff > half) {
        // Ten days ahead with a half of 43200 s gives floor(820800 / 86400) - 1 = 8 steps, and the
        // loop makes the last two. The lower limit of 0 keeps a short distance from turning into a
        // step the wrong way.
        return std::max(0.0, std::floor((diff - half) / period) - 1.0);
    }
    if (diff < -half) {
        return -std::max(0.0, std::floor((-half - diff) / period) - 1.0);
    }
    return 0.0;
}

int CheckedShift(int value, double steps, const char* what)
{
    // Steps are subtracted, so positive ones move back and negative ones forward. Computing in
    // double keeps a large move from overflowing int before the range is tested.
    const double moved = static_cast<double>(value) - steps;
    if (!(moved >= std::numeric_limits<int>::min() && moved <= std::numeric_limits<int>::max())) {
        throw std::out_of_range(what);
    }
    return static_cast<int>(moved);
}

// Aligns (number, seconds) by whole periods to within half a period of the
// reference. Returns the new number.
int AlignByPeriods(int number, double seconds, int referenceNumber, double referenceSeconds, double half,
                   double period, const char* what)
{
    // Number and seconds are subtracted separately, so the seconds keep their precision even when
    // the numbers are far apart.
    const auto difference = [&](int n) {
        return (static_cast<double>(n) - referenceNumber) * period + (seconds - referenceSeconds);
    };
    number = CheckedShift(number, BulkSteps(difference(number), half, period), what);
    for (;;) {
        const double diff = difference(number);
        // Both tests are strict: a difference of exactly half a period stays where it is, on
        // whichever side it lies. A time 12 hours ahead of the reference is therefore not moved,
        // nor is one 12 hours behind.
        if (diff > half) {
            number = CheckedShift(number, 1.0, what);
        } else if (diff < -half) {
            number = CheckedShift(number, -1.0, what);
        } else {
            return number;
        }
    }
}

} // namespace

// ---- Construction ----

CZAVTime::CZAVTime() : m_day(0), m_seconds(kUnsetSeconds) {}

CZAVTime::CZAVTime(const CZAVTime& other) : ISerializable(), m_day(other.m_day), m_seconds(other.m_seconds) {}

CZAVTime::CZAVTime(const sTimeValue& value) : CZAVTime() { SetTimeValue(value); }

CZAVTime::CZAVTime(const sGpsTime& value) : CZAVTime() { SetGps(value); }

CZAVTime::CZAVTime(double unixSeconds) : CZAVTime() { SetUnixTime(unixSeconds); }

CZAVTime::CZAVTime(const std::tm& value) : CZAVTime() { SetTm(value); }

CZAVTime::CZAVTime(int year, int month, int day, int hour, int minute, double seconds) : CZAVTime()
{
    SetDateTime(year, month, day, hour, minute, seconds);
}

CZAVTime::CZAVTime(int year, double fraction, bool meanYear) : CZAVTime()
{
    SetYearFraction(year, fraction, meanYear);
}

// Leaves day 0 to mean "no date yet". AlignToDayOf then starts from the reference's day, while the
// calendar getters would still read day 0 as a date in 1858.
CZAVTime::CZAVTime(int hour, int minute, double seconds) : m_day(0), m_seconds(HmsToSeconds(hour, minute, seconds)) {}

CZAVTime& CZAVTime::operator=(const CZAVTime& other)
{
    if (this != &other) {
        Assign(other);
    }
    return *this;
}

void CZAVTime::SetUnset()
{
    m_day = 0;
    m_seconds = kUnsetSeconds;
}

// ---- The stored form (sTimeValue) ----
// "No time" is written as 16 zero bytes, which stored records and the peer
// processes expect, and 16 zero bytes are read back as "no time": no real record
// carries 1858-11-17 00:00:00, and without this an unset time would come back as
// that date after every trip through shared memory or a file.

void CZAVTime::GetTimeValue(sTimeValue& value) const
{
    // Clearing the whole record also sets the reserved field, so equal times give equal bytes, and
    // it already forms the "no time" record when nothing more is written.
    std::memset(&value, 0, sizeof value);
    if (IsSet()) {
        value.day = m_day;
        value.seconds = m_seconds;
    }
}

void CZAVTime::SetTimeValue(const sTimeValue& value)
{
    // The reserved field plays no part in the test. Other pairs are stored as they are, without
    // normalising, so seconds of 86400 or more stay until an operation calls Normalize.
    if (value.day == 0 && value.seconds == 0.0) {
        SetUnset();
        return;
    }
    m_day = value.day;
    m_seconds = value.seconds;
}

// ---- Setters ----

int CZAVTime::SetDateAndSeconds(int year, int month, int day, double seconds)
{
    // Stores the seconds unchanged; a value outside the day is not carried into the date here. The
    // setters that return int give the new day number, or 0 when they end in the unset time.
    m_day = DateToDay(year, month, day);
    m_seconds = seconds;
    return m_day;
}

int CZAVTime::SetDateTime(int year, int month, int day, int hour, int minute, double seconds)
{
    return SetDateAndSeconds(year, month, day, HmsToSeconds(hour, minute, seconds));
}

int CZAVTime::SetTm(const std::tm& value)
{
    return SetDateAndSeconds(value.tm_year + 1900, value.tm_mon + 1, value.tm_mday,
                             HmsToSeconds(value.tm_hour, value.tm_min, value.tm_sec));
}

int CZAVTime::SetYearDayTime(int year, int dayOfYear, int hour, int minute, double seconds)
{
    // Day 1 is 1 January, hence the -1: 2021 with day 183 gives 59215 + 183 - 1 = 59397, which is
    // 2 July. The 64-bit sum keeps a large day of the year from overflowing before ToDay checks
    // it.
    const std::int64_t day = std::int64_t{FirstDayOfYear(year)} + dayOfYear - 1;
    if (!ToDay(static_cast<double>(day), m_day)) {
        SetUnset();
        return m_day;
    }
    m_seconds = HmsToSeconds(hour, minute, seconds);
    return m_day;
}

int CZAVTime::SetYearFraction(int year, double fraction, bool meanYear)
{
    const double length = meanYear ? 365.2425 : DaysInYear(year);
    // x is a day of the year counted from 1 with its fraction. For 2021 and 0.5 it is 365 * 0.5 +
    // 1 = 183.5, which gives day 59215 - 1 + 183 = 59397 and 0.5 * 86400 = 43200 s.
    // GetYearFraction undoes this only when called with the same meanYear.
    const double x = length * fraction + 1.0;
    const double wholeDays = std::trunc(x);
    if (!ToDay(FirstDayOfYear(year) - 1.0 + wholeDays, m_day)) {
        SetUnset();
        return m_day;
    }
    m_seconds = (x - wholeDays) * kSecondsPerDay;
    return m_day;
}

int CZAVTime::SetDecimalYear(double decimalYear)
{
    // Rounding down, not toward zero, keeps the fraction from 0 up to 1 for negative years as
    // well. ToDay serves here only as the range check for the year.
    const double year = std::floor(decimalYear);
    std::int32_t wholeYear = 0;
    if (!ToDay(year, wholeYear)) {
        SetUnset();
        return m_day;
    }
    return SetYearFraction(wholeYear, decimalYear - year, false);
}

int CZAVTime::SetUnixTime(double unixSeconds)
{
    // Rounding down puts moments before 1970 on the day before, with seconds that are not
    // negative: -1.0 gives k = -1, day 40586 and 86399 s. NaN and infinity fail in ToDay and give
    // the unset time.
    const double k = std::floor(unixSeconds / kSecondsPerDay);
    if (!ToDay(k + kUnixEpochDay, m_day)) {
        SetUnset();
        return m_day;
    }
    m_seconds = unixSeconds - kSecondsPerDay * k;
    return m_day;
}

int CZAVTime::SetTotalSeconds(double totalSeconds)
{
    // Works as SetUnixTime does, but from day 0. A total of -1.0 is day -1 at 86399 s and not the
    // unset time, although the unset time holds -1.0 in its seconds.
    const double k = std::floor(totalSeconds / kSecondsPerDay);
    if (!ToDay(k, m_day)) {
        SetUnset();
        return m_day;
    }
    m_seconds = totalSeconds - kSecondsPerDay * k;
    return m_day;
}

void CZAVTime::SetGps(const sGpsTime& value)
{
    // The unset pair is tested first, since the arithmetic below is meant for real times.
    if (value.week == kUnsetGpsWeek && value.seconds == kUnsetGpsSeconds) {
        SetUnset();
        return;
    }
    // A week or seconds beyond what a day number can hold give the unset time.
    const double day = 7.0 * value.week + std::trunc(value.seconds / kSecondsPerDay) + kGpsEpochDay;
    if (!ToDay(day, m_day)) {
        SetUnset();
        return;
    }
    // fmod and the trunc above split the seconds in the same direction, so the parts add up to the
    // input for either sign. Week 2164 at 468001.25 s gives 15148 + 5 + 44244 = day 59397 at
    // 36001.25 s. Negative seconds stay negative, as nothing is normalised here.
    m_seconds = std::fmod(value.seconds, kSecondsPerDay);
}

void CZAVTime::SetGpsTime(int week, double secondsOfWeek)
{
    sGpsTime value{};
    value.week = week;
    value.seconds = secondsOfWeek;
    SetGps(value);
}

void CZAVTime::Assign(const CZAVTime& other)
{
    m_day = other.m_day;
    m_seconds = other.m_seconds;
}

namespace {

// The caller passes its own members, so the day and seconds come from one reading of the clock and
// cannot fall on two sides of midnight.
void SetFromClock(const boost::posix_time::ptime& now, std::int32_t& day, double& seconds)
{
    const auto date = now.date();
    day = DateToDay(date.year(), date.month(), date.day());
    seconds = static_cast<double>(now.time_of_day().total_microseconds()) / 1000000.0;
}

} // namespace

void CZAVTime::SetNowUtc()
{
    SetFromClock(boost::posix_time::microsec_clock::universal_time(), m_day, m_seconds);
}

void CZAVTime::SetNowLocal()
{
    SetFromClock(boost::posix_time::microsec_clock::local_time(), m_day, m_seconds);
}

int CZAVTime::SetTimeOfDayNear(const CZAVTime& reference, int hour, int minute, double seconds)
{
    return SetSecondsOfDayNear(reference, HmsToSeconds(hour, minute, seconds));
}

int CZAVTime::SetSecondsOfDayNear(const CZAVTime& reference, double secondsOfDay)
{
    // Starting on the reference's day lets AlignToDayOf settle which side of midnight is meant,
    // and makes the result the day shift against the reference. With a reference at 23:59:50, a
    // time of 00:00:05 differs by -86385 s, so it goes to the next day and 1 is returned.
    m_day = reference.m_day;
    m_seconds = secondsOfDay;
    return AlignToDayOf(reference);
}

int CZAVTime::AlignToDayOf(const CZAVTime& reference)
{
    const int oldDay = m_day;
    // Day 0 counts as "no date", so the search starts on the reference's day. The returned shift
    // is still taken from the old day and is then the full day number.
    const int startDay = m_day == 0 ? reference.m_day : m_day;
    // AlignByPeriods throws before the assignment takes place, so the day keeps its old value when
    // the target lies out of range.
    m_day = AlignByPeriods(startDay, m_seconds, reference.m_day, reference.m_seconds, kHalfDay, kSecondsPerDay,
                           "CZAVTime::AlignToDayOf: day outside the range of the time value");
    return m_day - oldDay;
}

int CZAVTime::AlignToGpsWeekOf(const sGpsTime& reference)
{
    sGpsTime own{};
    GetGpsTime(own); // an unset time counts as week 0 at 0 s
    const int week = AlignByPeriods(own.week, own.seconds, reference.week, reference.seconds, kHalfWeek,
                                    kSecondsPerWeek, "CZAVTime::AlignToGpsWeekOf: week outside the range of int");
    // A time already in the right week is not written back, so its day and seconds stay exactly as
    // stored.
    if (week != own.week) {
        SetGpsTime(week, own.seconds);
    }
    return week - own.week;
}

int CZAVTime::AlignToGpsWeekOf(const CZAVTime& reference)
{
    sGpsTime gps{};
    reference.GetGpsTime(gps);
    return AlignToGpsWeekOf(gps);
}

void CZAVTime::AddHours(int hours)
{
    // The unset time has to be kept out: its -1.0 s plus one hour would become day 0 at 3599 s,
    // which counts as set.
    if (!IsSet() || hours == 0) {
        return;
    }
    m_seconds += hours * 3600.0;
    Normalize();
}

void CZAVTime::TruncateSeconds(int step)
{
    // Steps are counted from midnight, and a step below 2 cuts to the whole second. At 36047.8 s a
    // step of 30 takes off 17.8 and leaves 36030, which is 10:00:30.
    m_seconds -= std::fmod(m_seconds, step < 2 ? 1.0 : static_cast<double>(step));
}

void CZAVTime::Normalize()
{
    if (m_seconds < 0.0 || m_seconds >= kSecondsPerDay) {
        // Infinite seconds or a day moved beyond the int range have no
        // normalised form: they give the unset time.
        const double k = std::floor(m_seconds / kSecondsPerDay);
        // Seconds that are too large or negative are carried into the day: 86405 s on day 59397
        // becomes day 59398 at 5 s, and -10 s becomes day 59396 at 86390 s. ToDay changes the day
        // only when it succeeds, and k is computed before the seconds change, so both parts use
        // the same count.
        if (!std::isfinite(m_seconds) || !ToDay(m_day + k, m_day)) {
            SetUnset();
            return;
        }
        m_seconds -= kSecondsPerDay * k;
    }
}

// ---- Getters ----

bool CZAVTime::HasCalendarForm() const
{
    return IsSet() && IsCalendarTime(m_day, m_seconds);
}

bool CZAVTime::HasTimeOfDay() const
{
    // The day is not tested, so a time of day without a date can still be split into hour, minute
    // and seconds.
    return IsSet() && IsSplittableSeconds(m_seconds);
}

bool CZAVTime::IsLeapYear(int year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

void CZAVTime::GetDate(int& year, int& month, int& day) const
{
    if (!HasCalendarForm()) {
        year = month = day = 0;
        return;
    }
    DayToDate(m_day, year, month, day);
}

void CZAVTime::GetDateTime(int& year, int& month, int& day, int& hour, int& minute, double& seconds) const
{
    if (!HasCalendarForm()) {
        year = month = day = hour = minute = 0;
        seconds = 0.0;
        return;
    }
    DayToDate(m_day, year, month, day);
    SecondsToHms(m_seconds, hour, minute, seconds);
}

void CZAVTime::GetDateTime(int& year, int& month, int& day, int& dayOfWeek, int& hour, int& minute,
                           double& seconds) const
{
    GetDateTime(year, month, day, hour, minute, seconds);
    dayOfWeek = HasCalendarForm() ? DayOfWeek(m_day) : 0;
}

void CZAVTime::GetDateTimeMs(int& year, int& month, int& day, int& dayOfWeek, int& hour, int& minute, int& second,
                             int& millisecond) const
{
    if (!HasCalendarForm()) {
        year = month = day = dayOfWeek = hour = minute = second = millisecond = 0;
        return;
    }
    // Rounding the whole time before splitting it lets the carry reach minutes and hours:
    // 3599.9996 s becomes 3600.000 and reads 01:00:00.000. Rounding the milliseconds after the
    // split could give 1000.
    const double rounded = std::trunc(std::floor(m_seconds * 1000.0 + 0.5)) * 0.001;
    double rest = 0.0;
    // Rounding can reach the end of the day, as 86399.9996 s does. The time is then midnight of
    // the next day, and rest keeps its 0.0 for the seconds and milliseconds.
    if (rounded >= kSecondsPerDay) {
        DayToDate(m_day + 1, year, month, day); // within the int range: the day is a calendar day
        hour = minute = 0;
        dayOfWeek = DayOfWeek(std::int64_t{m_day} + 1);
    } else {
        DayToDate(m_day, year, month, day);
        SecondsToHms(rounded, hour, minute, rest);
        dayOfWeek = DayOfWeek(m_day);
    }
    const double whole = std::floor(rest);
    second = static_cast<int>(whole);
    millisecond = static_cast<int>((rest - whole) * 1000.0 + 0.5);
}

void CZAVTime::GetTimeOfDay(int& hour, int& minute, double& seconds) const
{
    if (!HasTimeOfDay()) {
        hour = minute = 0;
        seconds = 0.0;
        return;
    }
    SecondsToHms(m_seconds, hour, minute, seconds);
}

void CZAVTime::GetTimeOfDayUs(int& hour, int& minute, int& second, int& microsecond) const
{
    double rest = 0.0;
    GetTimeOfDay(hour, minute, rest);
    const double whole = std::floor(rest);
    second = static_cast<int>(whole);
    // Unlike GetDateTimeMs, this does not carry. The cap holds a fraction such as 0.9999997 at
    // 999999, where rounding would give 1000000 microseconds.
    microsecond = static_cast<int>(std::min(rest - whole, 0.999999) * 1000000.0 + 0.5);
}

std::tuple<int, int, int> CZAVTime::GetDateTuple() const
{
    int year = 0, month = 0, day = 0;
    GetDate(year, month, day);
    return {year, month, day};
}

std::tuple<int, int, double> CZAVTime::GetTimeOfDayTuple() const
{
    int hour = 0, minute = 0;
    double seconds = 0.0;
    GetTimeOfDay(hour, minute, seconds);
    return {hour, minute, seconds};
}

std::tuple<int, int, int, int, int, double> CZAVTime::GetDateTimeTuple() const
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    double seconds = 0.0;
    GetDateTime(year, month, day, hour, minute, seconds);
    return {year, month, day, hour, minute, seconds};
}

int CZAVTime::GetDayOfYear() const
{
    if (!HasCalendarForm()) {
        return 0;
    }
    int year = 0, month = 0, day = 0;
    DayToDate(m_day, year, month, day);
    // The inverse of SetYearDayTime: day 59397 less 59215 plus 1 is 183. A time without calendar
    // form gives 0, which no real day of the year has.
    return m_day - FirstDayOfYear(year) + 1;
}

int CZAVTime::GetDaysInYear() const
{
    if (!HasCalendarForm()) {
        return 0;
    }
    int year = 0, month = 0, day = 0;
    DayToDate(m_day, year, month, day);
    return DaysInYear(year);
}

int CZAVTime::GetDaysInMonth() const
{
    if (!HasCalendarForm()) {
        return 0;
    }
    int year = 0, month = 0, day = 0;
    DayToDate(m_day, year, month, day);
    switch (month) {
    case 2:
        return IsLeapYear(year) ? 29 : 28;
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    default:
        return 31;
    }
}

void CZAVTime::GetYearFraction(int& year, double& fraction, bool meanYear) const
{
    if (!HasCalendarForm()) {
        year = 0;
        fraction = 0.0;
        return;
    }
    int month = 0, day = 0;
    DayToDate(m_day, year, month, day);
    const double length = meanYear ? 365.2425 : DaysInYear(year);
    // Days are counted from 0 here: 2021-07-02 12:00 gives (182 + 0.5) / 365 = 0.5.
    fraction = (m_day - FirstDayOfYear(year) + m_seconds / kSecondsPerDay) / length;
}

double CZAVTime::GetDecimalYear() const
{
    int year = 0;
    double fraction = 0.0;
    GetYearFraction(year, fraction, false);
    return year + fraction;
}

double CZAVTime::GetMjd() const
{
    // The unset time gives 0.0, the same as midnight of day 0, so a caller that must tell them
    // apart has to ask IsSet first. The same holds for the three totals below.
    return IsSet() ? m_day + m_seconds / kSecondsPerDay : 0.0;
}

double CZAVTime::GetTotalSeconds() const
{
    // Near day 59397 the total is above 5e9, where a double resolves about one microsecond.
    // Subtracting two times with operator- loses less, as the days cancel first.
    return IsSet() ? m_day * kSecondsPerDay + m_seconds : 0.0;
}

double CZAVTime::GetTotalMinutes() const
{
    return IsSet() ? m_day * 1440.0 + m_seconds / 60.0 : 0.0;
}

double CZAVTime::GetTotalHours() const
{
    return IsSet() ? m_day * 24.0 + m_seconds / 3600.0 : 0.0;
}

void CZAVTime::GetGpsTime(sGpsTime& value) const
{
    std::memset(&value, 0, sizeof value);
    if (!IsSet()) {
        return;
    }
    // Division and remainder both go toward zero, so a day before the GPS epoch gets a week of 0
    // or below and seconds that are not reduced to a positive value: day 44243 at 0 s is week 0 at
    // -86400 s.
    const std::int64_t sinceEpoch = std::int64_t{m_day} - kGpsEpochDay;
    value.week = static_cast<std::int32_t>(sinceEpoch / 7);
    value.seconds = static_cast<double>(sinceEpoch % 7) * kSecondsPerDay + m_seconds;
}

double CZAVTime::GetCurrentDecimalYear()
{
    const CZAVTime noon = TodayNoonUtc();
    int year = 0, month = 0, day = 0;
    noon.GetDate(year, month, day);
    // The day is taken at its middle, so the result stays the same from one UTC midnight to the
    // next: day 183 of 2021 gives (182 + 0.5) / 365, that is 2021.5.
    return year + (noon.GetDayOfYear() - 1 + 0.5) / DaysInYear(year);
}

CZAVTime CZAVTime::TodayNoonUtc()
{
    CZAVTime noon;
    noon.SetNowUtc();
    noon.m_seconds = kHalfDay;
    return noon;
}

int CZAVTime::GetCurrentYear()
{
    const std::time_t now = std::time(nullptr);
    std::tm broken{};
    // When the C library gives no usable UTC date, the year comes from the boost clock through
    // TodayNoonUtc.
    if (now != static_cast<std::time_t>(-1) && gmtime_r(&now, &broken) != nullptr) {
        return broken.tm_year + 1900;
    }
    return std::get<0>(TodayNoonUtc().GetDateTuple());
}

int CZAVTime::Compare(const CZAVTime& other) const
{
    // This time is tested first, so -999 comes back even when both are unset, although operator==
    // calls two unset times equal.
    if (!IsSet()) {
        return -999;
    }
    if (!other.IsSet()) {
        return 1;
    }
    if (m_day != other.m_day) {
        return m_day < other.m_day ? -1 : 1;
    }
    if (m_seconds != other.m_seconds) {
        return m_seconds < other.m_seconds ? -1 : 1;
    }
    return 0;
}

// ---- Operators ----

double CZAVTime::operator-(const CZAVTime& other) const
{
    // The days are subtracted as doubles, so far-apart days cannot overflow int. Neither side is
    // tested for being unset; such a time enters as day 0 at -1.0 s. Day 59397 at 36001.25 s less
    // day 59396 at 86390 s is 86400 - 50388.75 = 36011.25 s.
    return (static_cast<double>(m_day) - other.m_day) * kSecondsPerDay + (m_seconds - other.m_seconds);
}

CZAVTime CZAVTime::operator+(double seconds) const
{
    CZAVTime result(*this);
    result += seconds;
    return result;
}

CZAVTime CZAVTime::operator-(double seconds) const
{
    CZAVTime result(*this);
    result -= seconds;
    return result;
}

CZAVTime CZAVTime::operator+=(double seconds)
{
    m_seconds += seconds;
    Normalize();
    // The result is returned by value, so a further operation chained onto it changes a copy and
    // not this time.
    return *this;
}

CZAVTime CZAVTime::operator-=(double seconds)
{
    m_seconds -= seconds;
    Normalize();
    return *this;
}

bool CZAVTime::operator==(const CZAVTime& other) const
{
    // Compares the stored pair exactly, with no tolerance. Day 1 at 0 s and day 0 at 86400 s are
    // unequal here, although their difference is 0.
    return m_seconds == other.m_seconds && m_day == other.m_day;
}

bool CZAVTime::operator!=(const CZAVTime& other) const
{
    return !(*this == other);
}

// The four ordering operators go by the difference in seconds, so pairs that are not normalised
// are still ordered by the moment they stand for. The unset time sorts just before day 0.
bool CZAVTime::operator<(const CZAVTime& other) const { return (*this - other) < 0.0; }
bool CZAVTime::operator<=(const CZAVTime& other) const { return (*this - other) <= 0.0; }
bool CZAVTime::operator>(const CZAVTime& other) const { return (*this - other) > 0.0; }
bool CZAVTime::operator>=(const CZAVTime& other) const { return (*this - other) >= 0.0; }

// ---- Serialisation ----

void CZAVTime::serialize_to(Zav::IArchive& archive, int /*version*/) const
{
    // The order of version, day and seconds is the record layout and must match serialize_from.
    // The raw pair is written, so the unset time is stored as day 0 at -1.0 s, not as the zeros of
    // GetTimeValue.
    archive.write_int(kSerialVersion);
    archive.write_int(m_day);
    archive.write_double(m_seconds);
}

void CZAVTime::serialize_from(Zav::IArchive& archive)
{
    std::int32_t version = 0;
    archive.read_int(version);
    if (version != kSerialVersion) {
        archive.error(Zav::kArchiveErrorCode, kSerialErrorText);
    }
    // The pair goes straight into the members without the zero test of SetTimeValue, so a stored
    // day 0 at 0.0 s comes back as that time and not as unset.
    archive.read_int(m_day);
    archive.read_double(m_seconds);
}
