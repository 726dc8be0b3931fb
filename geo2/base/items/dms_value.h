// Decimal degrees split into degrees, minutes and seconds, with the rounding
// (carrying into the shown fields) and the cut-off used before display.
#pragma once

#include <cstdint>

namespace Zav::geo2 {

/// The split of one angle given in decimal degrees.
struct dms_value {
    /// Splits |angle|: whole degrees, then the fraction as micro-arcseconds
    /// (truncated, so 12.5125 gives 44.999999″) into minutes and seconds.
    /// negative when angle < −1e-10. A NaN, infinite or |angle| ≥ 2³² angle
    /// cannot be split: the integer fields are 0 and the decimal ones NaN.
    explicit dms_value(double angle = 0.0) noexcept;

    std::uint32_t degrees = 0;
    /// |angle| in decimal degrees.
    double value = 0;
    std::uint32_t minutes = 0;
    /// Minutes with their fraction, 0 ≤ minutes_decimal < 60.
    double minutes_decimal = 0;
    std::uint32_t seconds = 0;
    double seconds_decimal = 0;
    bool negative = false;
};

/// A longitude (x) and a latitude (y), in this order.
struct dms_pair {
    dms_pair(double longitude, double latitude) noexcept : x(longitude), y(latitude) {}
    /// From a point whose x is the longitude and y the latitude.
    template <typename Point>
    explicit dms_pair(const Point& point) noexcept : x(point.x), y(point.y)
    {
    }

    dms_value x;
    dms_value y;
};

/// Rounds seconds_decimal, minutes_decimal and value to `decimals` (halves
/// away from zero) and carries: mode 1 shows decimal degrees, 2 degrees and
/// decimal minutes, 3 degrees, minutes and decimal seconds; only the integer
/// fields of the shown mode receive carries; degrees wrap to 0 at 360. A
/// split that could not be made (NaN value) is returned as it is.
dms_value round_dms(const dms_value& value, int decimals, int mode) noexcept;
dms_pair round_dms_pair(const dms_pair& pair, int decimals, int mode) noexcept;

/// Reduces each of value, minutes_decimal and seconds_decimal that is above
/// half a unit of the last shown decimal by that half, so that a fixed-point
/// print cuts the digits off instead of rounding up. A NaN split stays.
dms_value truncate_dms(const dms_value& value, int decimals) noexcept;
dms_pair truncate_dms_pair(const dms_pair& pair, int decimals) noexcept;

}  // namespace Zav::geo2
