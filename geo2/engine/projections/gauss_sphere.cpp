// The Gauss conformal sphere and its two mappings.
#include "geo2/engine/projections/gauss_sphere.h"

#include <cmath>

#include "geo2/engine/projections/geodesics.h"
#include "geo2/engine/projections/projection_constants.h"
#include "geo2/engine/projections/projection_math.h"

namespace Zav::geo2 {

namespace {

// A polar latitude is returned unchanged because its isometric latitude grows without bound; the
// constructor relies on this to get a finite c.
double isometric_or_self(double phi, double e) noexcept
{
    return is_polar_latitude(phi) ? phi : isometric_latitude(phi, e);
}

}  // namespace

gauss_sphere::gauss_sphere(const ellipsoid& ell, double phi0) noexcept : e(ell.eccentricity())
{
    const double s = std::sin(phi0);
    radius = std::sqrt(ell.meridian_radius_from_sin(s) * ell.prime_vertical_radius_from_sin(s));
    const double c2 = std::cos(phi0) * std::cos(phi0);
    n = std::sqrt(1 + ell.second_eccentricity_squared() * c2 * c2);
    // n is at least 1, so s / n cannot leave the domain of the arcsine.
    const double chi0 = std::asin(s / n);
    const double sphere_psi = is_polar_latitude(chi0) ? chi0 : std::log(std::tan(kPi / 4 + chi0 / 2));
    // Chosen so that n·ψ(φ0) + c is the isometric latitude of χ0, which makes to_sphere carry φ0
    // to χ0.
    c = sphere_psi - n * isometric_or_self(phi0, e);
}

vertex gauss_sphere::to_sphere(const vertex& v) const noexcept
{
    double chi = v.y;
    if (!is_polar_latitude(v.y))
        chi = 2 * std::atan(std::exp(n * isometric_latitude(v.y, e) + c)) - kPi / 2;
    return {n * v.x, chi, v.z};
}

vertex gauss_sphere::from_sphere(const vertex& v) const noexcept
{
    double phi = v.y;
    if (!is_polar_latitude(v.y)) {
        // Undoes to_sphere in reverse order: back to the isometric latitude on the sphere, then c
        // removed, then the division by n.
        const double psi = (std::log(std::tan(kPi / 4 + v.y / 2)) - c) / n;
        phi = latitude_from_isometric(psi, e);
    }
    return {v.x / n, phi, v.z};
}

}  // namespace Zav::geo2
