// Packed sexagesimal conversions. The D.MMSSsss reading goes through the
// digits of the value's shortest round-trip text, so that a table value
// converts as it was written, whatever binary rounding did to it.
#include "geo2/core/items/sexagesimal.h"

#include <charconv>
#include <cmath>
#include <string>

#include "geo2/core/items/dms_value.h"

namespace Zav::geo2 {
namespace {

/// The digits after the decimal point of |x| in its shortest fixed text.
std::string fraction_digits(double x)
{
    // A double's fixed text has at most 309 integer and 330 fractional digits.
    char buffer[720];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(x), std::chars_format::fixed);
    if (result.ec != std::errc())
        return std::string();
    const std::string text(buffer, result.ptr);
    const auto point = text.find('.');
    return point == std::string::npos ? std::string() : text.substr(point + 1);
}

double signed_value(double x, double magnitude) { return std::signbit(x) ? -magnitude : magnitude; }

}  // namespace

double sexagesimal_dms_to_degrees(double x) noexcept
{
    if (!std::isfinite(x))
        return x;
    const double d = std::trunc(x);
    std::string digits = fraction_digits(x);
    if (digits.size() < 4)
        digits.resize(4, '0');
    const double minutes = (digits[0] - '0') * 10 + (digits[1] - '0');
    const std::string seconds_text = digits.substr(2, 2) + "." + digits.substr(4);
    double seconds = 0;
    std::from_chars(seconds_text.data(), seconds_text.data() + seconds_text.size(), seconds);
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
