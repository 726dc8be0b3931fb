// Day-number arithmetic of the time value. Integer division truncates toward
// zero, as the formulas were designed for; the day-to-date direction works in
// unsigned 32-bit arithmetic so that days before 1858 come out right.
#include "foundation/time/calendar_conversion.h"

#include <cmath>
#include <cstdint>
#include <limits>

int DateToDay(int year, int month, int day)
{
    // March-based year: January and February count with the year before.
    const std::int64_t y = month < 3 ? std::int64_t{year} - 1 : year;
    const std::int64_t monthDays = (153 * std::int64_t{month} + (month < 3 ? 1379 : -457)) / 5;
    const std::int64_t result =
        day + ((y % 100) * 1461) / 4 + monthDays + ((y / 100) * 146097) / 4 - 678882;
    return static_cast<int>(result);
}

void DayToDate(int dayNumber, int& year, int& month, int& day)
{
    std::uint32_t b = 4u * static_cast<std::uint32_t>(dayNumber) + 2715527u;
    const std::uint32_t century = b / 146097u;
    b = ((b - 146097u * century) & ~3u) | 3u;
    const std::uint32_t c = ((b % 1461u) >> 2) * 5u + 2u;
    const std::uint32_t m = c / 153u;
    day = static_cast<int>((c % 153u) / 5u + 1u);
    year = static_cast<int>(b / 1461u + 100u * century);
    if (m > 9u) {
        month = static_cast<int>(m - 9u);
        ++year;
    } else {
        month = static_cast<int>(m + 3u);
    }
}

bool IsCalendarDay(int day) { return day >= kFirstCalendarDay && day <= kLastCalendarDay; }

bool IsSplittableSeconds(double secondsOfDay)
{
    // The hour count of the largest accepted value still fits an int.
    constexpr double kMaxSeconds = static_cast<double>(std::numeric_limits<int>::max());
    return std::isfinite(secondsOfDay) && secondsOfDay >= 0.0 && secondsOfDay <= kMaxSeconds;
}

bool IsCalendarTime(int day, double secondsOfDay)
{
    return IsCalendarDay(day) && IsSplittableSeconds(secondsOfDay);
}

int DayOfWeek(std::int64_t dayNumber)
{
    const std::int64_t remainder = (dayNumber + 3) % 7;
    return static_cast<int>(remainder < 0 ? remainder + 7 : remainder);
}

double HmsToSeconds(int hour, int minute, double seconds)
{
    return hour * 3600.0 + minute * 60.0 + seconds;
}

void SecondsToHms(double secondsOfDay, int& hour, int& minute, double& seconds)
{
    hour = static_cast<int>(secondsOfDay / 3600.0);
    minute = static_cast<int>((secondsOfDay - 3600.0 * hour) / 60.0);
    seconds = secondsOfDay - 3600.0 * hour - 60.0 * minute;
}
