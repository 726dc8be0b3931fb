// The precision policies and number_text. Texts come from std::to_chars,
// which writes the classic printf forms without looking at any locale.
#include "geo2/base/wkt/precision.h"

#include <charconv>
#include <cmath>
#include <system_error>
#include <vector>

#include "geo2/base/items/unit_of_measure.h"

namespace Zav::geo2::wkt {
namespace {

constexpr double kZero = 1e-16;
constexpr double kSmall = 1e-5;
constexpr double kLarge = 1e8;
constexpr double kLengthResolution = 1e-4;
constexpr double kTimeResolution = 5e-7;
constexpr double kAngleResolution = 1.5696105811844188e-11;
// Beyond this many decimals a double has no further non-zero digits, so
// larger requests write the same number with more zeros only.
constexpr int kMaxDecimals = 1100;

std::string write(double x, int decimals, std::chars_format format)
{
    // As in printf, a negative precision would count as omitted and give six decimals, not none.
    if (decimals < 0)
        decimals = 0;
    if (decimals > kMaxDecimals)
        decimals = kMaxDecimals;
    // The largest double has 309 digits before the point, so 340 also leaves room for sign and
    // point.
    std::vector<char> buffer(static_cast<std::size_t>(decimals) + 340);
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), x, format, decimals);
    if (result.ec != std::errc())
        return {};
    // std::to_chars writes no terminating null; result.ptr marks the end.
    return std::string(buffer.data(), result.ptr);
}

int plus_extra(long n, std::int32_t extra)
{
    // Added in 64 bits so that a huge extra cannot overflow before the cap applies.
    const long long sum = static_cast<long long>(n) + extra;
    return sum > kMaxDecimals ? kMaxDecimals : static_cast<int>(sum);
}

}  // namespace

std::pair<int, notation> precision::digits_and_notation(double x) const
{
    const double a = std::fabs(x);
    if (a <= kZero)
        return {0, notation::fixed};
    // Both bounds are strict, so 1e8 itself stays fixed.
    const notation n = (a < kSmall || a > kLarge) ? notation::scientific : notation::fixed;
    return {digits(a), n};
}

int balanced_precision::digits(double x) const
{
    int n;
    // The tests on x without fabs rely on digits_and_notation passing the magnitude. The first
    // match wins below, so 1234.5 gets 6 and exactly 1000 gets 10.
    if (std::fabs(x) > kZero && (x < kSmall || x > kLarge))
        n = 8;
    else if (x > 100000)
        n = 4;
    else if (x > 1000)
        n = 6;
    else if (x > 1)
        n = 10;
    else
        n = 12;
    return plus_extra(n, extra_);
}

int unit_based_precision::digits(double x) const
{
    const balanced_precision balanced(extra_);
    if (unit_ == nullptr)
        return balanced.digits(x);
    const int type = unit_->type();
    if (type == 0 || type == 10)
        return balanced.digits(x);
    double resolution = kAngleResolution;
    if (type == 1 || type == 11)
        resolution = kLengthResolution;
    else if (type == 4 || type == 14)
        resolution = kTimeResolution;
    const double factor = unit_->factor();
    // Written as a negation so that a NaN factor also falls back.
    if (!(factor > kAngleResolution))
        return balanced.digits(x);
    // Dividing by the factor expresses the resolution in the unit. For a length unit of factor
    // 0.3048, 1e-4 / 0.3048 is about 3.28e-4, the count about 2.98, and 3 decimals result.
    const double count = -std::log10(resolution / factor) - 0.5;
    // The upper limit keeps the value within what lround can return as a long.
    if (!std::isfinite(count) || count > 1e6)
        return balanced.digits(x);
    long n = std::lround(count);
    if (n < 0)
        n = 0;
    return plus_extra(n, extra_);
}

std::string fixed_text(double x, int decimals) { return write(x, decimals, std::chars_format::fixed); }

std::string number_text(double x, const precision& policy)
{
    // Tested before the policy is asked, so its digit count has no effect here and negative zero
    // also gives a plain 0.
    if (std::fabs(x) <= kZero)
        return "0";
    const auto [digits, form] = policy.digits_and_notation(x);
    // Scientific texts return untrimmed: 1e-6 with 8 digits gives 1.00000000e-06.
    if (form == notation::scientific)
        return write(x, digits, std::chars_format::scientific);
    std::string text = write(x, digits, std::chars_format::fixed);
    // Without this check a whole number written with 0 decimals would lose real digits, 100
    // becoming 1. With a point, 12.000000 shrinks to 12. and then to 12.
    if (text.find('.') != std::string::npos) {
        while (!text.empty() && text.back() == '0')
            text.pop_back();
        while (!text.empty() && text.back() == '.')
            text.pop_back();
    }
    return text;
}

std::string format_number(double x, int digits, int extra)
{
    // A fixed digit count ignores extra; only a negative count brings it into play.
    if (digits >= 0)
        return number_text(x, fixed_precision(digits));
    return number_text(x, balanced_precision(extra));
}

}  // namespace Zav::geo2::wkt
