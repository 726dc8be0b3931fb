// The geographic positions that name a point of the Earth, one domain for
// every step that takes geographic input: the map projections and the
// conversions alike. A latitude lies within the poles (give or take
// rounding); a longitude is small enough that whole turns come off it to
// within 1e-10 rad, so it names one meridian. NaN is no position and is the
// caller's to pass on as missing; everything else outside is refused.
#pragma once

#include <cmath>
#include <numbers>

#include "geo2/engine/operations/vertex.h"

namespace Zav::geo2 {

/// ±π/2 of latitude, by a name of its own (tests that include this header
/// bring their own kPi into the namespace).
inline constexpr double kDomainLatitude = std::numbers::pi / 2;

/// How far beyond ±90° a latitude may lie by rounding and still be the pole
/// (6 µm on the Earth); further it names no point.
inline constexpr double kBeyondPole = 1e-12;

/// The largest |λ| in radians (2^18, about 1.5e7°) that names a meridian.
/// Below it doubles are at most 2^-35 rad (2.9e-11) apart, the conversion
/// from degrees rounds by at most as much, and removing its up to 41,722
/// whole turns with the double nearest 2π adds at most 1.1e-11 rad: the
/// meridian is known to within 1e-10 rad. Far beyond it (1e17° has 16°
/// between neighbouring doubles) the value names no meridian at all.
inline constexpr double kLongitudeLimit = 262144;

/// λ within ±kLongitudeLimit and φ within π/2 + kBeyondPole of the equator;
/// false for NaN and infinite coordinates. The height is not looked at.
inline bool names_geographic_position(const vertex& p) noexcept
{
    return std::fabs(p.x) <= kLongitudeLimit && std::fabs(p.y) <= kDomainLatitude + kBeyondPole;
}

/// Any coordinate, the height included, is NaN.
inline bool has_missing_coordinate(const vertex& p) noexcept
{
    return std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z);
}

/// Throws undefined_result ("geo2::error: result not defined") carrying
/// `in`; out of line, so the checks around every point stay small.
[[noreturn]] void refuse_position(const vertex& in);

/// The input check of a step that takes geographic positions: refuses a
/// position that names no point or has an infinite height; a missing one
/// (a NaN coordinate) passes, for the formulas to carry NaN through.
inline void require_geographic_position(const vertex& in)
{
    if (!names_geographic_position(in) || std::isinf(in.z)) [[unlikely]]
        if (!has_missing_coordinate(in))
            refuse_position(in);
}

/// Whether height h at latitude φ puts the point at or past the Earth's
/// centre, given n = N(φ) and s = sin φ of an ellipsoid with e²: h at most
/// −N(1 − e²s²) = −a√(1 − e²s²), the distance from the centre to the
/// tangent plane (a at the equator, b at the poles). False for NaN.
inline bool at_or_past_centre(double n, double e2, double s, double h) noexcept
{
    return n * (1 - e2 * s * s) + h <= 0;
}

}  // namespace Zav::geo2
