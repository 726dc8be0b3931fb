// Great circles, rhumb lines and ellipsoidal geodesics on the auxiliary
// sphere with the binomial series of the distance and the longitude.
#include "geo2/engine/projections/geodesics.h"

#include <algorithm>
#include <cmath>

#include "geo2/engine/projections/projection_constants.h"

namespace Zav::geo2 {

namespace {

double clamp_unit(double v) noexcept { return std::clamp(v, -1.0, 1.0); }

// The logarithm of the quotient equals ψ(φ2) − ψ(φ1), positive when φ2 lies further north. Both
// rhumb line functions turn polar latitudes away before they call it.
double isometric_ratio(double phi1, double phi2) noexcept
{
    return std::log(std::tan(kPi / 4 + phi2 / 2) / std::tan(kPi / 4 + phi1 / 2));
}

// The reduced latitude; polar latitudes are kept.
double reduced_latitude(const ellipsoid& e, double phi) noexcept
{
    // The tangent is unbounded at a pole, where geographic and reduced latitude agree anyway.
    if (is_polar_latitude(phi))
        return phi;
    return std::atan(e.semi_minor_axis() / e.semi_major_axis() * std::tan(phi));
}

// The comparison with 0 is exact, so even a tiny flattening goes through the series.
bool solved_on_sphere(const ellipsoid& e) noexcept { return e.semi_major_axis() > 0 && e.flattening() == 0; }

}  // namespace

double wrap_two_pi(double v) noexcept
{
    // A value already in range comes back bit for bit, without the rounding of the formula below.
    // For −π/2 the floor is −1, which gives 3π/2.
    if (v >= 0 && v < 2 * kPi)
        return v;
    return v - 2 * kPi * std::floor(v / (2 * kPi));
}

double wrap_pi(double v) noexcept
{
    if (v >= -kPi && v < kPi)
        return v;
    // The shift by π makes the interval half open at the top: π itself gives 2π − 2π − π = −π.
    return (v + kPi) - 2 * kPi * std::floor((v + kPi) / (2 * kPi)) - kPi;
}

double arc_to_metres(double x) noexcept { return x * kMeanEarthRadius; }
double parallel_arc_to_metres(double x, double phi) noexcept { return std::cos(phi) * x * kMeanEarthRadius; }
double metres_to_arc(double d) noexcept { return d / kMeanEarthRadius; }
double metres_to_parallel_arc(double d, double phi) noexcept
{
    // The parallel shrinks to a point at the pole, and the division by cos φ would blow up.
    return is_polar_latitude(phi) ? 0.0 : d / kMeanEarthRadius / std::cos(phi);
}

double sphere_isometric_latitude(double phi) noexcept { return std::log(std::tan(kPi / 4 + phi / 2)); }
double sphere_latitude_from_isometric(double psi) noexcept { return 2 * std::atan(std::exp(psi)) - kPi / 2; }
double sphere_isometric_difference(double phi1, double phi2) noexcept { return isometric_ratio(phi1, phi2); }

distance_azimuth great_circle_inverse(const vertex& p1, const vertex& p2) noexcept
{
    // Wrapping takes the short way round: from 179° to −179° the raw difference is −358°, the
    // wrapped one 2°.
    const double dlam = wrap_pi(p2.x - p1.x);
    const double dphi = wrap_pi(p2.y - p1.y);
    // Points on one meridian get exactly 0 or π as azimuth, free of atan2 rounding. Coincident
    // points also end here, with distance 0 and azimuth 0.
    if (std::fabs(dlam) < kAngularTolerance)
        return {std::fabs(dphi), dphi >= 0 ? 0.0 : kPi};
    const double azimuth = wrap_two_pi(
        std::atan2(std::sin(dlam), std::tan(p2.y) * std::cos(p1.y) - std::sin(p1.y) * std::cos(dlam)));
    const double sl = std::sin(dlam / 2);
    const double sp = std::sin(dphi / 2);
    // The haversine form stays accurate for short arcs, where an arccosine would lose digits. The
    // clamp stops a rounding just above 1 from turning the arcsine into a NaN.
    const double g = clamp_unit(std::sqrt(std::cos(p2.y) * std::cos(p1.y) * sl * sl + sp * sp));
    return {2 * std::asin(g), azimuth};
}

distance_azimuth great_circle_inverse(const sphere& s, const vertex& p1, const vertex& p2) noexcept
{
    const distance_azimuth r = great_circle_inverse(p1, p2);
    return {r.distance * s.radius(), wrap_two_pi(r.azimuth)};
}

vertex great_circle_direct(const vertex& p1, double sigma, double alpha) noexcept
{
    // Along a meridian the end point stays at the pole even when the arc is longer: from 80°
    // north, 20° at azimuth 0 ends at 90°, on the starting longitude.
    if (std::fabs(alpha) < kAngularTolerance && p1.y + sigma >= kPolarLatitude)
        return {p1.x, kPi / 2, 0};
    if (std::fabs(alpha - kPi) < kAngularTolerance && p1.y - sigma <= -kPolarLatitude)
        return {p1.x, -kPi / 2, 0};
    const double x = std::cos(alpha) * std::sin(sigma) * std::cos(p1.y) + std::cos(sigma) * std::sin(p1.y);
    const double phi2 = std::asin(clamp_unit(x));
    // x is sin φ2, so both arguments carry the same factor cos φ1·cos φ2 and atan2 finds the
    // longitude difference in the right quadrant.
    const double lam2 = p1.x + std::atan2(std::sin(alpha) * std::sin(sigma) * std::cos(p1.y),
                                          std::cos(sigma) - x * std::sin(p1.y));
    return {wrap_pi(lam2), phi2, 0};
}

vertex great_circle_direct(const sphere& s, const vertex& p1, double distance, double alpha) noexcept
{
    return great_circle_direct(p1, distance / s.radius(), alpha);
}

vertex rhumb_line_direct(const sphere& s, const vertex& p1, double distance, double alpha) noexcept
{
    const double sigma = distance / s.radius();
    // Along a rhumb line the latitude changes in proportion to the distance, since the course is
    // constant.
    const double phi2 = p1.y + sigma * std::cos(alpha);
    // The isometric latitude is infinite at a pole, so no longitude difference can be formed from
    // it.
    if (is_polar_latitude(p1.y) || is_polar_latitude(phi2))
        return great_circle_direct(p1, sigma, alpha);
    double dlam;
    // On a nearly constant latitude the general form multiplies a vanishing isometric difference
    // by a huge tangent. The arc of the parallel replaces it: at 60° an eastward σ of 0.01 gives
    // 0.01 / 0.5 = 0.02 rad of longitude.
    if (std::fabs(phi2 - p1.y) < kAngularTolerance)
        dlam = sigma * std::sin(alpha) / std::cos(phi2);
    else
        dlam = isometric_ratio(p1.y, phi2) * std::tan(alpha);
    return {wrap_pi(p1.x + dlam), phi2, 0};
}

distance_azimuth rhumb_line_inverse(const sphere& s, const vertex& p1, const vertex& p2) noexcept
{
    if (is_polar_latitude(p1.y) || is_polar_latitude(p2.y))
        return great_circle_inverse(s, p1, p2);
    const double dlam = wrap_pi(p2.x - p1.x);
    const double dphi = wrap_pi(p2.y - p1.y);
    double distance;
    double azimuth;
    if (std::fabs(dlam) < kAngularTolerance) {
        distance = std::fabs(dphi);
        azimuth = dphi >= 0 ? 0.0 : kPi;
    } else if (std::fabs(dphi) < kAngularTolerance) {
        // Along a parallel the distance shrinks with cos φ; an eastward course is π/2, a westward
        // one 3π/2.
        distance = std::fabs(std::cos(p1.y) * dlam);
        azimuth = dlam >= 0 ? kPi / 2 : 3 * kPi / 2;
    } else {
        // On the Mercator plane the rhumb line is straight, so longitude and isometric difference
        // give its course directly.
        azimuth = std::atan2(dlam, isometric_ratio(p1.y, p2.y));
        // cos(azimuth) has the sign of dphi, so the quotient is positive in both directions.
        distance = dphi / std::cos(azimuth);
        // A tiny negative azimuth would otherwise wrap to just below 2π instead of reading as
        // north.
        if (std::fabs(azimuth) < kAngularTolerance)
            azimuth = 0;
    }
    return {distance * s.radius(), wrap_two_pi(azimuth)};
}

namespace {

// Adds the series terms Σ weight(n)·c^(2n)·I_n to I_0; the integrals
// I_n = ∫ sin^(2n) σ dσ come by their recurrence.
template <typename Weight>
double auxiliary_series(double base, double c, double sigma1, double sigma2, double tol, Weight weight) noexcept
{
    const double s1 = std::sin(sigma1), c1 = std::cos(sigma1);
    const double s2 = std::sin(sigma2), c2 = std::cos(sigma2);
    double integral = sigma2 - sigma1;
    double sum = base * integral;
    double pow1 = s1, pow2 = s2;  // sin^(2n−1)
    double c_power = 1;
    for (int n = 1; n <= kMaxRounds; ++n) {
        // Uses the sine powers of the previous round, so it must come before they are advanced.
        // From 0 to π/2 the first round gives (π/2 − 0 + 0) / 2 = π/4.
        integral = ((2 * n - 1) * integral - c2 * pow2 + c1 * pow1) / (2 * n);
        pow1 *= s1 * s1;
        pow2 *= s2 * s2;
        c_power *= c * c;
        // weight must be called once per round with n rising from 1, because the callers' lambdas
        // build their binomial and power of k from call to call.
        const double term = weight(n) * c_power * integral;
        sum += term;
        // Written as a negation so that a NaN term ends the loop too.
        if (!(std::fabs(term) > tol))
            break;
    }
    return sum;
}

}  // namespace

double geodesic_distance_series(double k, double c, double sigma1, double sigma2, double tol) noexcept
{
    double binomial = 0.5;  // C_1
    double k_power = 1;
    return auxiliary_series(1.0, c, sigma1, sigma2, tol, [&](int n) {
        // Binomial coefficients of the square root: 1/2, then 1/2·(−1/2)/2 = −1/8, then
        // −1/8·(−3/2)/3 = 1/16.
        if (n > 1)
            binomial *= (0.5 - (n - 1)) / n;
        k_power *= k;
        return binomial * k_power;
    });
}

double geodesic_longitude_series(double k, double r, double c, double sigma1, double sigma2, double tol) noexcept
{
    double binomial = 0.5;
    double k_power = 1;
    // The geodesics pass r = a/b, which equals sqrt(1 + k) for k = e'². The partial sums of that
    // root added here therefore drive the weight towards 0 as n grows.
    double running = 1 - r;  // o_n
    return auxiliary_series(1 - r, c, sigma1, sigma2, tol, [&](int n) {
        if (n > 1)
            binomial *= (0.5 - (n - 1)) / n;
        k_power *= k;
        running += binomial * k_power;
        return running;
    });
}

distance_azimuth geodesic_inverse(const ellipsoid& e, const vertex& p1, const vertex& p2) noexcept
{
    const double a = e.semi_major_axis();
    if (solved_on_sphere(e))
        return great_circle_inverse(sphere(a), p1, p2);
    const double b = e.semi_minor_axis();
    const double k = e.second_eccentricity_squared();
    const double beta1 = reduced_latitude(e, p1.y);
    const double beta2 = reduced_latitude(e, p2.y);
    // omega is the longitude of the second point on the auxiliary sphere. It starts at the
    // geographic longitude, and each round moves it by what the series still finds missing.
    double omega = p2.x;
    double alpha1 = 0, cos_alpha0 = 1, sigma1 = 0, sigma2 = 0;
    for (int round = 0; round < kMaxRounds; ++round) {
        const distance_azimuth arc = great_circle_inverse({p1.x, beta1, 0}, {omega, beta2, 0});
        const double sin_alpha0 = std::sin(arc.azimuth) * std::cos(beta1);
        cos_alpha0 = std::sqrt(std::max(0.0, 1 - sin_alpha0 * sin_alpha0));
        // Along the equator both sin β1 and cos α0 vanish and their quotient means nothing. sigma1
        // then keeps its earlier value, which does little harm as the series depends almost only
        // on the difference of the two sigmas.
        if (std::fabs(cos_alpha0) > 1e-8)
            sigma1 = std::asin(clamp_unit(std::sin(beta1) / cos_alpha0));
        alpha1 = wrap_two_pi(arc.azimuth);
        // sigma1 comes from an arcsine and so lies on the northbound half of the great circle; a
        // southbound line runs back from it.
        sigma2 = (alpha1 > kPi / 2 && alpha1 < 3 * kPi / 2) ? sigma1 - arc.distance : sigma1 + arc.distance;
        // The absolute value removes the sign of a southbound sigma range, leaving sin α0 to
        // decide between east and west.
        const double delta =
            omega - p2.x -
            std::fabs(geodesic_longitude_series(k, a / b, cos_alpha0, sigma1, sigma2, kGeodesicTolerance)) *
                sin_alpha0 * (b / a);
        if (std::fabs(delta) < kGeodesicTolerance)
            break;
        omega -= delta;
    }
    const double distance = std::fabs(geodesic_distance_series(k, cos_alpha0, sigma1, sigma2, kGeodesicTolerance)) * b;
    return {distance, wrap_two_pi(alpha1)};
}

vertex geodesic_direct(const ellipsoid& e, const vertex& p1, double s, double alpha1) noexcept
{
    const double a = e.semi_major_axis();
    if (solved_on_sphere(e))
        return great_circle_direct(sphere(a), p1, s, alpha1);
    const double b = e.semi_minor_axis();
    const double k = e.second_eccentricity_squared();
    const double beta1 = reduced_latitude(e, p1.y);
    // cos β·sin α is constant along the geodesic (Clairaut), so the start alone fixes the
    // auxiliary great circle.
    const double sin_alpha0 = std::cos(beta1) * std::sin(alpha1);
    const double cos_alpha0 = std::sqrt(std::max(0.0, 1 - sin_alpha0 * sin_alpha0));
    double sigma1 = 0;
    if (std::fabs(cos_alpha0) > 1e-8)
        sigma1 = std::asin(clamp_unit(std::sin(beta1) / cos_alpha0));
    const double alpha = wrap_two_pi(alpha1);
    double q = s / b;
    // A negative q keeps southbound lines on the sigma convention of geodesic_inverse.
    if (alpha > kPi / 2 && alpha < 3 * kPi / 2)
        q = -q;
    double sigma2 = sigma1 + q;
    for (int round = 0; round < kMaxRounds; ++round) {
        const double m = geodesic_distance_series(k, cos_alpha0, sigma1, sigma2, kGeodesicTolerance);
        // Solves series(σ1, σ2) = q by subtracting the residual. The integrand stays near 1 for a
        // small k, so each round removes nearly all of the error.
        sigma2 -= m - q;
        if (std::fabs(m - q) < kGeodesicTolerance)
            break;
    }
    // Only the length of the arc is passed on, since alpha1 already holds the direction.
    const vertex reduced = great_circle_direct({p1.x, beta1, 0}, std::fabs(sigma2 - sigma1), alpha1);
    double phi2 = reduced.y;
    // Back from reduced to geographic latitude through tan φ = (a/b)·tan β, with a polar result
    // kept as it is.
    if (!is_polar_latitude(reduced.y))
        phi2 = std::copysign(std::fabs(std::atan(a / b * std::tan(reduced.y))), reduced.y);
    // The same longitude correction as in geodesic_inverse, here taken off the spherical longitude
    // to get the geographic one.
    const double lam2 =
        reduced.x - std::fabs(geodesic_longitude_series(k, a / b, cos_alpha0, sigma1, sigma2, kGeodesicTolerance)) *
                        sin_alpha0 * (b / a);
    return {wrap_pi(lam2), phi2, 0};
}

}  // namespace Zav::geo2
