// The domain every map projection keeps, forward and reverse alike. A
// position with a NaN coordinate is missing and stays missing (NaN); an
// infinite coordinate, a latitude beyond a pole or a longitude beyond the
// bound of geographic_domain.h names no point and is refused; a longitude is
// brought within half a turn of the central meridian by whole turns; a
// computed position that is not finite, or a reverse latitude beyond a
// pole, is refused too, so no folded or impossible position is ever handed
// back as a result. A NaN height stays NaN; an infinite one is refused.
// map_projection's forward_checked and reverse_checked apply these rules
// around every method's formulas; the refusal is undefined_result
// ("geo2::error: result not defined") carrying the position as it was
// handed in.
#pragma once

#include <cmath>
#include <limits>
#include <numbers>

#include "geo2/engine/operations/geographic_domain.h"
#include "geo2/engine/operations/operation_errors.h"
#include "geo2/engine/operations/vertex.h"

namespace Zav::geo2 {

// The limits by names of their own (tests that include this header bring
// their own kPi into the namespace): ±π of longitude, a whole turn; the
// latitude's and the longitude's bounds are geographic_domain.h's.
inline constexpr double kDomainLongitude = std::numbers::pi;
inline constexpr double kDomainTurn = 2 * std::numbers::pi;

/// A reverse longitude this far beyond ±π is left as the methods' own
/// ranging leaves it (wrap_longitude's threshold); further it is ranged.
inline constexpr double kLongitudeSlack = 1e-8;

/// Either horizontal coordinate is NaN.
inline bool is_missing_position(const vertex& p) noexcept { return std::isnan(p.x) || std::isnan(p.y); }

/// (NaN, NaN, z): a missing position stays missing.
inline vertex missing_position(const vertex& p) noexcept
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    return {nan, nan, p.z};
}

/// λ unchanged when within ±π of λ0; otherwise λ0 plus the exact remainder
/// of λ − λ0 by a whole turn, whatever the number of turns.
inline double reduce_longitude(double lambda, double lambda0) noexcept
{
    const double difference = lambda - lambda0;
    if (std::fabs(difference) <= kDomainLongitude)
        return lambda;
    return lambda0 + std::remainder(difference, kDomainTurn);
}

/// A latitude within kBeyondPole past a pole taken as the pole (plain
/// comparisons: fmin and fmax are library calls on every point).
inline double latitude_at_most_pole(double phi) noexcept
{
    if (phi > kDomainLatitude)
        return kDomainLatitude;
    if (phi < -kDomainLatitude)
        return -kDomainLatitude;
    return phi;
}

/// The geographic position (λ, φ, h) a forward computes with: throws
/// unless names_geographic_position (|λ| up to kLongitudeLimit, |φ| up to
/// π/2 + kBeyondPole) or when the height is infinite; φ within that
/// tolerance becomes the pole, λ is reduced toward λ0. The caller answers a
/// missing position first.
inline vertex geographic_in_domain(const vertex& in, double lambda0)
{
    if (!names_geographic_position(in) || std::isinf(in.z))
        refuse_position(in);
    return {reduce_longitude(in.x, lambda0), latitude_at_most_pole(in.y), in.z};
}

/// A forward's grid result: refused unless both coordinates are finite.
inline vertex finite_grid_result(const vertex& out, const vertex& in)
{
    if (!std::isfinite(out.x) || !std::isfinite(out.y))
        refuse_position(in);
    return out;
}

/// A reverse's geographic result: refused when a coordinate is not finite
/// or the latitude lies beyond a pole by more than kBeyondPole; otherwise
/// the latitude at most the pole and the longitude within ±π (+ the slack).
inline vertex geographic_result(const vertex& out, const vertex& in)
{
    if (!std::isfinite(out.x) || !(std::fabs(out.y) <= kDomainLatitude + kBeyondPole))
        refuse_position(in);
    const bool ranged = std::fabs(out.x) <= kDomainLongitude + kLongitudeSlack;
    const double lambda = ranged ? out.x : std::remainder(out.x, kDomainTurn);
    return {lambda, latitude_at_most_pole(out.y), out.z};
}

/// Runs a method's formulas; a refusal from within carries `in`, the
/// position as it was handed in, not the one the formulas were given.
template <typename Compute>
vertex carrying_input(const vertex& in, const vertex& given, Compute& compute)
{
    try {
        return compute(given);
    } catch (const undefined_result& refused) {
        if (refused.position() == in)
            throw;
        throw undefined_result(in, refused.what());
    }
}

/// A grid position a reverse computes with: refused when a coordinate is
/// infinite (height included); the caller answers a missing position first.
inline const vertex& grid_in_domain(const vertex& in)
{
    if (!std::isfinite(in.x) || !std::isfinite(in.y) || std::isinf(in.z))
        refuse_position(in);
    return in;
}

}  // namespace Zav::geo2
