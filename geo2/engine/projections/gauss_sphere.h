// The Gauss conformal sphere of an ellipsoid at a latitude of origin: the
// sphere onto which the oblique stereographic method maps conformally.
#pragma once

#include "geo2/engine/datums/ellipsoid.h"
#include "geo2/engine/operations/vertex.h"

namespace Zav::geo2 {

struct gauss_sphere {
    double radius = 0;
    double e = 0;
    double n = 1;
    double c = 0;

    gauss_sphere() = default;
    /// R = sqrt(M·N) at φ0, n = sqrt(1 + e'² cos⁴φ0), c from the conformal
    /// latitude of φ0 on the sphere.
    gauss_sphere(const ellipsoid& ell, double phi0) noexcept;

    /// (λ, φ, h) to (n·λ, χ, h); a polar latitude is kept.
    vertex to_sphere(const vertex& v) const noexcept;
    /// (Λ, χ, h) back to (Λ/n, φ, h); a polar latitude is kept.
    vertex from_sphere(const vertex& v) const noexcept;
};

}  // namespace Zav::geo2
