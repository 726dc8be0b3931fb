// The time texts: the fixed forms built from the millisecond-rounded split of
// a time (or a SYSTEMTIME's own fields), the locale forms through the
// platform's national-language calls, the strftime form through the C
// library, durations and the locale's pictures.
#include "foundation/time/time_text.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <string>

#include "foundation/text/string_format.h"
#include "foundation/time/windows_time.h"
#include "foundation/time/time_queries.h"
#include "foundation/time/time_text_forms.h"
#include "foundation/time/time_units.h"
#include "foundation/time/zav_time_parts.h"
#include "platform/win32/nls.h"

namespace {

using Zav::TimeParts::HasCalendarForm;

using Zav::TimeParts::ApplySeparator;
using Zav::TimeParts::kInvalidText;
using Zav::TimeParts::kSecondsPerDay;
using Zav::TimeParts::kSecondsPerMinute;

// The buffer the locale calls fill.
constexpr int kLocaleTextSize = 260;
// The most strftime may write, with its zero.
constexpr std::size_t kStrftimeTextSize = 128;
constexpr int kFirstStrftimeYear = 1970;
constexpr double kSecondsPerHour = 3600.0;

CString FromStd(const std::string& text)
{
    return CString(text.c_str());
}

// Cuts the milliseconds by integer division and never rounds, so no carry can reach the seconds:
// 999 ms shows as .99 with two decimals and .9 with one.
std::string TimeOfDayText(int hour, int minute, int second, int millisecond, int decimals)
{
    switch (decimals) {
    case 3:
        return str_format("%02d:%02d:%02d.%03d", hour, minute, second, millisecond);
    case 2:
        return str_format("%02d:%02d:%02d.%02d", hour, minute, second, millisecond / 10);
    case 1:
        return str_format("%02d:%02d:%02d.%01d", hour, minute, second, millisecond / 100);
    default:
        // The default case takes both ends: zero or negative decimals stop here without a
        // fraction, four or more go on to the six-digit form.
        if (decimals < 3) {
            return str_format("%02d:%02d:%02d", hour, minute, second);
        }
        std::string text = str_format("%02d:%02d:%02d.%06d", hour, minute, second, millisecond * 1000);
        // "hh:mm:ss." is 9 characters, so 4 decimals keep 13 and turn 12:34:56.789 into
        // "12:34:56.7890". The minimum stops resize from padding the text with NULs when more than
        // six decimals are asked for.
        text.resize(std::min(text.size(), static_cast<std::size_t>(decimals) + 9));
        return text;
    }
}

std::string DateText(int year, int month, int day)
{
    return str_format("%04d-%02d-%02d ", year, month, day);
}

// The locale calls return 0 on failure, and the buffer may then hold nothing usable, so it is read
// only for a positive length. Callers may pass the call and its buffer in one argument list
// because only the buffer's address is taken there; its content is read in here, after the call.
CString LocaleText(int length, const char* text)
{
    return length > 0 ? CString(text) : CString();
}

} // namespace

CString FormatTimeOfDay(const CZAVTime& time, int decimals, char separator)
{
    return FromStd(time.GetTimeOfDayText(decimals, separator));
}

CString FormatTimeOfDay(const SYSTEMTIME& time, int decimals, char separator)
{
    if (time.wYear == 0) {
        return kInvalidText;
    }
    std::string text = TimeOfDayText(time.wHour, time.wMinute, time.wSecond, time.wMilliseconds, decimals);
    ApplySeparator(text, separator);
    return FromStd(text);
}

CString FormatDaySeconds(const CZAVTime& time, int decimals)
{
    return FromStd(time.GetDaySecondsText(decimals));
}

CString FormatDaySeconds(const SYSTEMTIME& time, int decimals)
{
    if (time.wYear == 0) {
        return kInvalidText;
    }
    // Goes through the CZAVTime overload so that both kinds of time print in the same form.
    return FormatDaySeconds(CZAVTime(SystemTimeToTimeValue(time)), decimals);
}

CString FormatDateTime(const CZAVTime& time, int decimals, char separator)
{
    if (!HasCalendarForm(time)) {
        return kInvalidText;
    }
    int year = 0, month = 0, day = 0;
    // Date and time of day must come from the same rounding. With up to 3 decimals the time text
    // is rounded to the millisecond and may roll over to 00:00:00.000, so the date has to roll
    // with it. With more decimals the text is cut, and the stored date still fits.
    if (decimals <= 3) {
        int dayOfWeek = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
        time.GetDateTimeMs(year, month, day, dayOfWeek, hour, minute, second, millisecond);
    } else {
        time.GetDate(year, month, day);
    }
    return FromStd(DateText(year, month, day) + time.GetTimeOfDayText(decimals, separator));
}

CString FormatDateTime(const SYSTEMTIME& time, int decimals, char separator)
{
    if (time.wYear == 0) {
        return kInvalidText;
    }
    // The separator reaches only the time part; the dashes and the blank of the date stay as they
    // are.
    return FromStd(DateText(time.wYear, time.wMonth, time.wDay)) + FormatTimeOfDay(time, decimals, separator);
}

CString FormatDateTimeDigits(const CZAVTime& time, bool date, bool timeOfDay)
{
    if (!HasCalendarForm(time) || (!date && !timeOfDay)) {
        return kInvalidText;
    }
    int year = 0, month = 0, day = 0, dayOfWeek = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
    // One split supplies all the fields, so a carry from rounding reaches each of them:
    // 23:59:59.9996 gives the next day's date and "000000".
    time.GetDateTimeMs(year, month, day, dayOfWeek, hour, minute, second, millisecond);
    if (date && timeOfDay) {
        return FromStd(str_format("%04d%02d%02d%02d%02d%02d", year, month, day, hour, minute, second));
    }
    if (date) {
        return FromStd(str_format("%04d%02d%02d", year, month, day));
    }
    return FromStd(str_format("%02d%02d%02d", hour, minute, second));
}

CString FormatLocaleDate(const CZAVTime& time, const char* picture)
{
    if (!HasCalendarForm(time)) {
        return kInvalidText;
    }
    const SYSTEMTIME fields = TimeToSystemTime(time);
    char text[kLocaleTextSize];
    // Flags stay 0 because the format flags of this call are meant for a null picture, as in the
    // flag forms below.
    return LocaleText(GetDateFormatA(0, 0, &fields, picture, text, kLocaleTextSize), text);
}

CString FormatLocaleTime(const CZAVTime& time, const char* picture)
{
    if (!HasCalendarForm(time)) {
        return kInvalidText;
    }
    const SYSTEMTIME fields = TimeToSystemTime(time);
    char text[kLocaleTextSize];
    return LocaleText(GetTimeFormatA(0, 0, &fields, picture, text, kLocaleTextSize), text);
}

CString FormatLocaleDateFlags(const CZAVTime& time, int flags)
{
    if (!HasCalendarForm(time)) {
        return kInvalidText;
    }
    const SYSTEMTIME fields = TimeToSystemTime(time);
    char text[kLocaleTextSize];
    return LocaleText(GetDateFormatA(0, static_cast<DWORD>(flags), &fields, nullptr, text, kLocaleTextSize), text);
}

CString FormatLocaleTimeFlags(const CZAVTime& time, int flags)
{
    if (!HasCalendarForm(time)) {
        return kInvalidText;
    }
    const SYSTEMTIME fields = TimeToSystemTime(time);
    char text[kLocaleTextSize];
    return LocaleText(GetTimeFormatA(0, static_cast<DWORD>(flags), &fields, nullptr, text, kLocaleTextSize), text);
}

CString FormatLocaleDateTime(const CZAVTime& time, int dateFlags, int timeFlags)
{
    // Both parts make this test too, but without it here an unset time would read "Invalid
    // Invalid".
    if (!HasCalendarForm(time)) {
        return kInvalidText;
    }
    CString text;
    text.Format("%s %s", FormatLocaleDateFlags(time, dateFlags), FormatLocaleTimeFlags(time, timeFlags));
    return text;
}

CString FormatTimeStrftime(const CZAVTime& time, const char* format)
{
    if (!IsAfterUnixEpoch(time) || format == nullptr) {
        return kInvalidText;
    }
    const SYSTEMTIME fields = TimeToSystemTime(time);
    // mktime would quietly shift fields that are out of range into another date, so they are
    // refused first. This also stops an empty SYSTEMTIME, whose year is 0.
    if (fields.wYear < kFirstStrftimeYear || fields.wMonth < 1 || fields.wMonth > 12 || fields.wDay < 1 ||
        fields.wDay > 31 || fields.wHour > 23 || fields.wMinute > 59 || fields.wSecond > 59) {
        return kInvalidText;
    }
    std::tm local{};
    // std::tm counts years from 1900 and months from 0, so March 2024 becomes 124 and 2.
    local.tm_year = fields.wYear - 1900;
    local.tm_mon = fields.wMonth - 1;
    local.tm_mday = fields.wDay;
    local.tm_hour = fields.wHour;
    local.tm_min = fields.wMinute;
    local.tm_sec = fields.wSecond;
    // A negative value lets mktime decide whether daylight saving applies at that local time.
    local.tm_isdst = -1;
    const std::time_t instant = std::mktime(&local);
    std::tm written{};
    // Converting the instant back fills in the weekday, day of year and daylight-saving flag,
    // which formats such as %a and %j need.
    if (instant == static_cast<std::time_t>(-1) || localtime_r(&instant, &written) == nullptr) {
        return kInvalidText;
    }
    char text[kStrftimeTextSize];
    const std::size_t length = std::strftime(text, sizeof text, format, &written);
    // strftime returns 0 when the text does not fit and leaves the buffer unspecified, so the
    // length and not a terminator decides what is copied.
    return CString(text, static_cast<int>(length));
}

// Peels off days, hours and minutes from the absolute value, each step leaving its remainder for
// the next: 200000 s is 2 days with 27200 left, 7 hours with 2000 left, 33 minutes with 20 left,
// so "2 d 07:33:20" in whole seconds.
CString FormatDuration(double seconds, bool wholeSeconds)
{
    if (!std::isfinite(seconds)) {
        return kInvalidText;
    }
    std::string text = seconds < 0.0 ? "-" : "";
    double rest = std::fabs(seconds);
    if (wholeSeconds) {
        // Rounding comes before the split so that it can carry into the larger units: 59.7 becomes
        // 60 and prints as "00:01:00".
        rest = std::floor(rest + 0.5);
    }
    if (rest >= kSecondsPerDay) {
        // Printed from the double: a day count of any size, no integer overflow.
        text += str_format("%.0f d ", std::floor(rest / kSecondsPerDay));
        rest = std::fmod(rest, kSecondsPerDay);
    }
    if (rest >= kSecondsPerHour) {
        text += str_format("%02d:", static_cast<int>(std::floor(rest / kSecondsPerHour)));
        rest = std::fmod(rest, kSecondsPerHour);
    } else {
        // Hours and minutes are written even when zero, so the text keeps its hh:mm:ss shape; only
        // the day part is left out.
        text += "00:";
    }
    if (rest >= kSecondsPerMinute) {
        text += str_format("%02d:", static_cast<int>(std::floor(rest / kSecondsPerMinute)));
        rest = std::fmod(rest, kSecondsPerMinute);
    } else {
        text += "00:";
    }
    if (wholeSeconds) {
        // The remainder is already whole after the rounding above, so this step does not change
        // it.
        text += str_format("%02d", static_cast<int>(std::floor(rest + 0.5)));
    } else {
        // The width of 4 includes the point and the decimal, so 5.4 prints as "05.4".
        text += str_format("%04.1lf", rest);
    }
    return FromStd(text);
}

CString GetLocaleTimeFormat(bool withoutSeconds)
{
    char picture[kLocaleTextSize];
    if (GetLocaleInfoA(0, LOCALE_STIMEFORMAT, picture, kLocaleTextSize) == 0) {
        return CString();
    }
    std::string text(picture);
    if (!withoutSeconds) {
        return FromStd(text);
    }
    char separator[kLocaleTextSize];
    if (GetLocaleInfoA(0, LOCALE_STIME, separator, kLocaleTextSize) == 0) {
        return CString();
    }
    // "ss" has to be tried before "s": in "HH:mm:ss" the shorter search would also match and leave
    // "HH:mms". Only the separator and the seconds are erased, so "h:mm:ss tt" keeps its marker
    // and becomes "h:mm tt".
    for (const char* seconds : {"ss", "s"}) {
        const std::size_t at = text.find(std::string(separator) + seconds);
        if (at != std::string::npos) {
            text.erase(at, std::char_traits<char>::length(separator) + std::char_traits<char>::length(seconds));
            return FromStd(text);
        }
    }
    return CString();
}

CString GetLocaleShortDateFormat()
{
    char picture[kLocaleTextSize];
    return LocaleText(GetLocaleInfoA(0, LOCALE_SSHORTDATE, picture, kLocaleTextSize), picture);
}
