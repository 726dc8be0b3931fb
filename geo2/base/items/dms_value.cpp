// Splitting, rounding with carries and display truncation of angles.
#include "geo2/base/items/dms_value.h"

#include <cmath>
#include <limits>

namespace Zav::geo2 {
namespace {

/// The largest magnitude whose whole degrees fit the unsigned 32-bit field.
constexpr double kSplitLimit = 4294967296.0;

// Decimals 3 gives 1000, which moves the last kept digit to the units place so that round_field
// can round to a whole number there.
double scale_of(int decimals) { return decimals == 2 ? 100.0 : std::pow(10.0, decimals); }

// The magnitude is scaled, rounded and scaled back, and the sign is put on last. With scale 1000,
// 59.9996 becomes 59999.6, then 60000, then 60.0, which is the case round_dms must catch as a
// carry.
double round_field(double field, double scale)
{
    const double sign = field >= 0 ? 1.0 : -1.0;
    return sign * std::round(std::fabs(field) * scale) / scale;
}

/// The rounded value plus 0.5, truncated; 0 at 59.5 (or 359.5) and above,
/// and for a value no integer can hold (NaN from an absurd scale).
std::uint32_t whole_of(double rounded, double wrap)
{
    // Written as a negated range test because NaN fails both comparisons and so lands here too;
    // converting NaN to an integer would be undefined.
    if (!(rounded >= 0 && rounded < wrap))
        return 0;
    // With wrap 59.5 the largest input stays below 60 after the half is added, so the result never
    // exceeds 59: 59.4 gives 59.
    return static_cast<std::uint32_t>(rounded + 0.5);
}

}  // namespace

dms_value::dms_value(double angle) noexcept
{
    // The small tolerance keeps rounding noise just below zero from turning the hemisphere to
    // south or west. The sign lives only here, since value holds the magnitude.
    negative = angle < -1e-10;
    value = std::fabs(angle);
    // The negated comparison also catches NaN. It must come before the cast to degrees, which is
    // undefined for values outside the 32-bit range.
    if (!(value < kSplitLimit)) {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        value = nan;
        minutes_decimal = nan;
        seconds_decimal = nan;
        return;
    }
    degrees = static_cast<std::uint32_t>(std::floor(value));
    // One degree is 3600000000 micro-arcseconds, which fits 32 unsigned bits. Both minutes and
    // seconds come from this one integer, so they cannot disagree. For 10.2578125 micro is
    // 928125000: the remainder by 60000000 gives 28.125 seconds, and the division gives 15.46875
    // minutes.
    const auto micro = static_cast<std::uint32_t>((value - degrees) * 60 * 60 * 1000000);
    seconds_decimal = static_cast<double>(micro % 60000000u) / 1000000;
    seconds = static_cast<std::uint32_t>(seconds_decimal);
    minutes_decimal = static_cast<double>(micro % 3600000000u) / 60000000;
    minutes = static_cast<std::uint32_t>(minutes_decimal);
}

dms_value round_dms(const dms_value& value, int decimals, int mode) noexcept
{
    dms_value v = value;
    if (std::isnan(v.value) || std::isnan(v.minutes_decimal) || std::isnan(v.seconds_decimal))
        return v;
    const double scale = scale_of(decimals);

    const double seconds = round_field(v.seconds_decimal, scale);
    // Mode 3 at three decimals turns 359° 59' 59.9996" into 0° 0' 0.000": seconds carry into
    // minutes, minutes into degrees, and degrees wrap.
    if (seconds >= 60) {
        v.seconds_decimal = 0;
        if (mode == 3) {
            ++v.minutes;
            v.seconds = 0;
            if (v.minutes >= 60) {
                v.minutes = 0;
                ++v.degrees;
            }
            if (v.degrees >= 360)
                v.degrees = 0;
        }
    } else {
        v.seconds_decimal = seconds;
        if (mode == 3)
            v.seconds = whole_of(seconds, 59.5);
    }

    // Starts from the minutes of the split, which the seconds carry above does not touch. The
    // carries depend on different modes, so degrees are raised at most once per call.
    const double minutes = round_field(v.minutes_decimal, scale);
    if (minutes >= 60) {
        v.minutes_decimal = 0;
        if (mode == 2) {
            ++v.degrees;
            v.minutes = 0;
            if (v.degrees >= 360)
                v.degrees = 0;
        }
    } else {
        v.minutes_decimal = minutes;
        if (mode == 2)
            v.minutes = whole_of(minutes, 59.5);
    }

    // In mode 1 nothing stands above degrees, so 359.996 at two decimals becomes 360 and wraps to
    // 0. The negative flag is kept.
    const double degrees = round_field(v.value, scale);
    if (degrees >= 360) {
        v.value = 0;
        if (mode == 1)
            v.degrees = 0;
    } else {
        v.value = degrees;
        if (mode == 1)
            v.degrees = whole_of(degrees, 359.5);
    }
    return v;
}

dms_pair round_dms_pair(const dms_pair& pair, int decimals, int mode) noexcept
{
    // dms_pair has no default constructor, so the result starts as a copy and both coordinates are
    // then replaced.
    dms_pair result = pair;
    result.x = round_dms(pair.x, decimals, mode);
    result.y = round_dms(pair.y, decimals, mode);
    return result;
}

dms_value truncate_dms(const dms_value& value, int decimals) noexcept
{
    dms_value v = value;
    // At three decimals half is 0.0005: 28.1259 becomes 28.1254 and prints as 28.125 instead of
    // 28.126. Fields not above half are left alone, so none turns negative.
    const double half = 0.5 / scale_of(decimals);
    // NaN fields fail every comparison and stay as they are.
    if (v.value > half)
        v.value -= half;
    if (v.minutes_decimal > half)
        v.minutes_decimal -= half;
    if (v.seconds_decimal > half)
        v.seconds_decimal -= half;
    return v;
}

dms_pair truncate_dms_pair(const dms_pair& pair, int decimals) noexcept
{
    dms_pair result = pair;
    result.x = truncate_dms(pair.x, decimals);
    result.y = truncate_dms(pair.y, decimals);
    return result;
}

}  // namespace Zav::geo2
