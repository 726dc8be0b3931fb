// CZAVTime's text forms: its own time-of-day and day-seconds texts, the boost
// date_time forms through a ptime, and the parser of boost's date and time texts.
#include "foundation/time/zav_time.h"

#include <algorithm>
#include <cmath>
#include <locale>
#include <sstream>
#include <stdexcept>

#include <boost/date_time/gregorian/gregorian.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>

#include "foundation/text/string_format.h"
#include "foundation/time/calendar_conversion.h"
#include "foundation/time/time_text_forms.h"
#include "foundation/time/time_units.h"

namespace {

using Zav::TimeParts::ApplySeparator;
using Zav::TimeParts::kInvalidText;
using Zav::TimeParts::kSecondsPerDay;
using Zav::TimeParts::kUnixEpochDay;

// Milliseconds since 1970 that still fit a 64-bit count of microseconds.
constexpr double kMaxPtimeMilliseconds = 9.2e15;

struct TimeOfDayMs {
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

// Seconds of day rounded to the millisecond; a value that rounds to a full day
// reads 00:00:00.000 (the caller owns the date).
TimeOfDayMs SplitRoundedToMs(double secondsOfDay)
{
    TimeOfDayMs parts;
    const double rounded = std::trunc(std::floor(secondsOfDay * 1000.0 + 0.5)) * 0.001;
    double rest = 0.0;
    if (rounded < kSecondsPerDay) {
        SecondsToHms(rounded, parts.hour, parts.minute, rest);
    }
    const double whole = std::floor(rest);
    parts.second = static_cast<int>(whole);
    parts.millisecond = static_cast<int>((rest - whole) * 1000.0 + 0.5);
    return parts;
}

std::string TimeOfDayTextMs(double secondsOfDay, int decimals)
{
    const TimeOfDayMs t = SplitRoundedToMs(secondsOfDay);
    switch (decimals) {
    case 3:
        return str_format("%02d:%02d:%02d.%03d", t.hour, t.minute, t.second, t.millisecond);
    case 2:
        return str_format("%02d:%02d:%02d.%02d", t.hour, t.minute, t.second, t.millisecond / 10);
    case 1:
        return str_format("%02d:%02d:%02d.%01d", t.hour, t.minute, t.second, t.millisecond / 100);
    default:
        return str_format("%02d:%02d:%02d", t.hour, t.minute, t.second);
    }
}

// Four or more decimals: the microseconds, cut (not rounded) to the decimals.
std::string TimeOfDayTextUs(double secondsOfDay, int decimals)
{
    int hour = 0, minute = 0;
    double rest = 0.0;
    SecondsToHms(secondsOfDay, hour, minute, rest);
    const double whole = std::floor(rest);
    const int microsecond = static_cast<int>(std::min(rest - whole, 0.999999) * 1000000.0 + 0.5);
    std::string text = str_format("%02d:%02d:%02d.%06d", hour, minute, static_cast<int>(whole), microsecond);
    const std::size_t length = static_cast<std::size_t>(decimals) + 9;
    if (text.size() > length) {
        text.resize(length);
    }
    return text;
}

// The three boost text forms the constructor accepts, chosen by the look of the text.
boost::posix_time::ptime ParseBoostText(const std::string& text)
{
    namespace pt = boost::posix_time;
    if (text.find(' ') != std::string::npos) {
        return pt::time_from_string(text);
    }
    if (text.size() > 14 && text.find('T') != std::string::npos) {
        return text.find('-') != std::string::npos ? pt::from_iso_extended_string(text) : pt::from_iso_string(text);
    }
    return pt::ptime(boost::gregorian::from_string(text));
}

} // namespace

CZAVTime::CZAVTime(const std::string& text) : CZAVTime()
{
    const boost::posix_time::ptime time = ParseBoostText(text);
    // to_tm raises std::out_of_range for not-a-date-time and the infinities.
    SetTm(boost::posix_time::to_tm(time));
    m_seconds = static_cast<double>(time.time_of_day().total_microseconds()) / 1000000.0;
}

std::string CZAVTime::GetTimeOfDayText(int decimals, char separator) const
{
    if (!HasTimeOfDay()) {
        return kInvalidText;
    }
    std::string text = decimals > 3 ? TimeOfDayTextUs(m_seconds, decimals) : TimeOfDayTextMs(m_seconds, decimals);
    ApplySeparator(text, separator);
    return text;
}

std::string CZAVTime::GetDaySecondsText(int decimals) const
{
    if (!IsSet() || !std::isfinite(m_seconds)) {
        return kInvalidText;
    }
    const std::string format = str_format("%%05d %%05.%dlf", decimals);
    return str_format(format.c_str(), m_day, m_seconds);
}

boost::posix_time::ptime CZAVTime::ToPtime() const
{
    const double unixSeconds = IsSet() ? (static_cast<double>(m_day) - kUnixEpochDay) * kSecondsPerDay + m_seconds : 0.0;
    const double milliseconds = std::trunc(unixSeconds * 1000.0);
    if (!(std::fabs(milliseconds) <= kMaxPtimeMilliseconds)) {
        throw std::out_of_range("CZAVTime::ToPtime: time outside the range of a ptime");
    }
    static const boost::posix_time::ptime kUnixEpoch(boost::gregorian::date(1970, 1, 1));
    return kUnixEpoch + boost::posix_time::milliseconds(static_cast<std::int64_t>(milliseconds));
}

std::string CZAVTime::ToSimpleString() const
{
    return boost::posix_time::to_simple_string(ToPtime());
}

std::string CZAVTime::TimeOfDayToSimpleString() const
{
    return boost::posix_time::to_simple_string(ToPtime().time_of_day());
}

std::string CZAVTime::ToIsoString() const
{
    return boost::posix_time::to_iso_string(ToPtime());
}

std::string CZAVTime::ToIsoExtendedString() const
{
    return boost::posix_time::to_iso_extended_string(ToPtime());
}

std::string CZAVTime::Format(const std::string& format) const
{
    std::ostringstream stream;
    // The locale takes ownership of the facet (reference count 0).
    stream.imbue(std::locale(stream.getloc(), new boost::posix_time::time_facet(format.c_str())));
    stream << ToPtime();
    return stream.str();
}
