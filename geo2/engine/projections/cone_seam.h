// The meridian opposite a cone's central meridian. A conic projection opens
// the cone along λ0 ± 180°: that one meridian has an image on each edge of
// the developed cone's gap, and a longitude within rounding of it, however
// it is written (λ0 + 180°, λ0 − 180° or whole turns away), could fall on
// either, so that a reverse answer there would project onto the other edge.
// The forward therefore sends the whole seam to one edge, the one of
// Δλ = +180°; a grid point on the other edge is then no image, and the
// round trip refuses it.
#pragma once

#include <cmath>
#include <numbers>

namespace Zav::geo2 {

/// Longitudes within this angle of the seam (radians, about 6 cm on the
/// Earth) are the seam: it covers the rounding of a reverse longitude down
/// to some 0.2 m from the apex, where the two edges are closer than a
/// reverse round trip can tell, and moves an image by at most 1e-8 of its
/// distance from the apex, within both round-trip tolerances.
inline constexpr double kConeSeam = 1e-8;

/// Δλ = λ − λ0 (λ already reduced towards λ0) as a cone's forward uses it:
/// unchanged off the seam, +π within kConeSeam of it on either side.
inline double cone_longitude(double dlam) noexcept
{
    constexpr double inner = std::numbers::pi - kConeSeam;
    if (dlam > inner || dlam < -inner)
        return std::numbers::pi;
    return dlam;
}

/// Whether Δλ (reduced towards λ0) lies clear of the edge of the band that
/// cone_longitude sends to the seam: outside it by a further kConeSeam, or
/// inside it by half that, both far wider than the rounding of a round
/// trip's longitude, so that every position a round trip passes through is
/// sent to the same edge. The cones' forwards leave their round trip
/// unchecked only outside the band.
inline bool clear_of_cone_seam(double dlam) noexcept
{
    const double from_seam = std::numbers::pi - std::fabs(dlam);
    return from_seam >= 2 * kConeSeam || from_seam <= kConeSeam / 2;
}

}  // namespace Zav::geo2
