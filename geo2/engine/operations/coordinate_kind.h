// The coordinate kind: a 16-bit set whose low byte tells what sort of
// coordinate a point holds (geocentric, geographic, projected, engineering,
// which height) and whose high byte tells the units; 0xFFFF matches any kind.
#pragma once

#include <cstdint>

namespace Zav::geo2 {

using coordinate_kind = std::uint16_t;

enum : coordinate_kind {
    kind_geocentric = 0x0001,
    kind_geographic = 0x0002,
    kind_projected = 0x0004,
    kind_engineering = 0x0008,
    kind_ellipsoidal_height = 0x0010,
    kind_vertical_height = 0x0020,
    unit_radian = 0x0100,
    unit_degree = 0x0200,
    unit_grad = 0x0400,
    unit_metre = 0x1000,
    unit_foot = 0x2000,
    unit_us_survey_foot = 0x4000,
    unit_survey = 0x8000,
    kind_any = 0xFFFF,
};

/// The combinations the library builds.
inline constexpr coordinate_kind kind_geographic_radians = 0x0112;
inline constexpr coordinate_kind kind_geographic_degrees = 0x0212;
inline constexpr coordinate_kind kind_geocentric_metres = 0x1011;
inline constexpr coordinate_kind kind_projected_metres = 0x1014;
inline constexpr coordinate_kind kind_engineering_metres = 0x1018;
inline constexpr coordinate_kind kind_projected_vertical = 0x1024;

/// Equal, or either is the wildcard.
constexpr bool kinds_compatible(coordinate_kind a, coordinate_kind b) noexcept
{
    return a == b || a == kind_any || b == kind_any;
}

/// Whether every bit of `bits` is set in `kind`.
constexpr bool has_kind_bits(coordinate_kind kind, coordinate_kind bits) noexcept
{
    return (kind & bits) == bits;
}

}  // namespace Zav::geo2
