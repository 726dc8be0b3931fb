// Packed sexagesimal conversions. The D.MMSSsss reading goes through the
// digits of the value's shortest round-trip text, so that a table value
// converts as it was written, whatever binary rounding did to it.
#include "geo2/base/items/sexagesimal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <limits>

#include "geo2/base/items/dms_value.h"

namespace Zav::geo2 {
namespace {

// A double's shortest fixed text has at most 309 integer and 330 fractional
// digits; the seconds text is at most that fraction plus a point.
constexpr std::size_t kTextSize = 720;

double signed_value(double x, double magnitude) { return std::signbit(x) ? -magnitude : magnitude; }

}  // namespace

double sexagesimal_dms_to_degrees(double x) noexcept
{
    if (!std::isfinite(x))
        return x;
    char text[kTextSize];
    const auto written = std::to_chars(text, text + kTextSize, std::fabs(x), std::chars_format::fixed);
    if (written.ec != std::errc())
        return std::numeric_limits<double>::quiet_NaN();
    const char* const end = written.ptr;
    const char* const point = std::find(static_cast<const char*>(text), end, '.');
    const char* const fraction = point == end ? end : point + 1;
    const std::ptrdiff_t count = end - fraction;
    // A missing digit counts as 0.
    const auto digit = [&](std::ptrdiff_t i) { return i < count ? fraction[i] : '0'; };

    const double minutes = (digit(0) - '0') * 10 + (digit(1) - '0');
    // Seconds SS.sss: the third and fourth digits, a point, then the rest.
    char seconds_text[kTextSize];
    std::size_t length = 0;
    seconds_text[length++] = digit(2);
    seconds_text[length++] = digit(3);
    seconds_text[length++] = '.';
    for (std::ptrdiff_t i = 4; i < count; ++i)
        seconds_text[length++] = fraction[i];
    double seconds = 0;
    std::from_chars(seconds_text, seconds_text + length, seconds);

    const double d = std::trunc(x);
    const double m = signed_value(x, minutes);
    const double s = signed_value(x, seconds);
    return s / 3600 + (m / 60 + d);
}

double sexagesimal_dmss_to_degrees(double x) noexcept
{
    if (!std::isfinite(x))
        return x;
    const double d = std::trunc(x / 10000);
    const double m = std::trunc(x / 100) - 100 * d;
    return (x - (100 * m + 10000 * d)) / 3600 + (m / 60 + d);
}

double sexagesimal_dm_to_degrees(double x) noexcept
{
    if (!std::isfinite(x))
        return x;
    const double d = std::trunc(x);
    return (100 * x - 100 * d) / 60 + d;
}

double sexagesimal_ddmm_to_degrees(double x) noexcept
{
    if (!std::isfinite(x))
        return x;
    const double d = std::trunc(x / 100);
    return (x - 100 * d) / 60 + d;
}

double degrees_to_sexagesimal_dms(double x, int decimals) noexcept
{
    if (!std::isfinite(x))
        return x;
    const dms_value v = round_dms(dms_value(x), decimals, 3);
    const double result = v.minutes / 100.0 + v.degrees + v.seconds_decimal / 10000;
    return v.negative ? -result : result;
}

double degrees_to_sexagesimal_dmss(double x, int decimals) noexcept
{
    if (!std::isfinite(x))
        return x;
    return degrees_to_sexagesimal_dms(x, decimals) * 10000;
}

double degrees_to_sexagesimal_dm(double x, int decimals) noexcept
{
    if (!std::isfinite(x))
        return x;
    const dms_value v = round_dms(dms_value(x), decimals, 2);
    const double result = v.minutes_decimal / 100 + v.degrees;
    return v.negative ? -result : result;
}

double degrees_to_sexagesimal_ddmm(double x, int decimals) noexcept
{
    if (!std::isfinite(x))
        return x;
    return degrees_to_sexagesimal_dm(x, decimals) * 100;
}

}  // namespace Zav::geo2
