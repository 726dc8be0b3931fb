// Bearings, axis swaps and frame rotations.
#include "geo2/engine/projections/plane_geometry.h"

#include <cmath>

#include "geo2/engine/projections/geodesics.h"

namespace Zav::geo2 {

// Plane and frame geometry shared by the projections. Bearings are measured clockwise from the y
// axis, so x is the first argument of atan2, and come back wrapped into one turn from 0. The frame
// functions build a rotation from a longitude and latitude or from one angle, and the
// rotate_matrix overloads put it in front of a given matrix. Angles are in radians throughout.
double bearing(const vertex& from, const vertex& to) noexcept
{
    return wrap_two_pi(std::atan2(to.x - from.x, to.y - from.y));
}

double bearing(const vertex& vector) noexcept { return wrap_two_pi(std::atan2(vector.x, vector.y)); }

double arc_centre_bearing(const vertex& vector, double r) noexcept
{
    const double length = std::hypot(vector.x, vector.y);
    // Half the chord over r is the cosine of the angle between chord and radius. For the vector
    // (0, 1) and r = 1, acos(0.5) is 60° and the chord bears 0°, so the centre bears 60°.
    const double first = wrap_two_pi(std::acos(length / (2 * r)));
    const double second = wrap_two_pi(std::atan2(vector.x, vector.y));
    return wrap_two_pi(first + second);
}

std::pair<double, double> sin_cos(double angle) noexcept { return {std::sin(angle), std::cos(angle)}; }

vertex swap_xy(const vertex& point) noexcept { return {point.y, point.x, point.z}; }

affine_matrix swap_xy(const affine_matrix& matrix) noexcept
{
    // Symmetric from the upper triangle, then rows and columns 0 and 1
    // exchanged: element (i, j) of the result is element (p(i), p(j)).
    auto upper = [&](int i, int j) { return i <= j ? matrix.at(i, j) : matrix.at(j, i); };
    auto swapped = [](int i) { return i == 0 ? 1 : (i == 1 ? 0 : i); };
    affine_matrix out;
    // Storage is by columns, hence 4 * j + i. Result element (0, 2) reads input (1, 2).
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            out.m[4 * j + i] = upper(swapped(i), swapped(j));
    return out;
}

vertex local_variances(double lambda, double phi, const vertex& v) noexcept
{
    const double sl = std::sin(lambda), cl = std::cos(lambda);
    const double sp = std::sin(phi), cp = std::cos(phi);
    const double sl2 = sl * sl, cl2 = cl * cl, sp2 = sp * sp, cp2 = cp * cp;
    // Variances combine with the squares of the rotation's coefficients; covariances are left out.
    // At λ = φ = 0 the result is (vy, vz, vx).
    return {v.y * cl2 + v.x * sl2, v.x * cl2 * sp2 + v.y * sl2 * sp2 + v.z * cp2,
            v.x * cl2 * cp2 + v.y * sl2 * cp2 + v.z * sp2};
}

affine_matrix local_frame_rotation(double lambda, double phi) noexcept { return affine_matrix_local_frame(lambda, phi); }

affine_matrix vertical_rotation(double theta) noexcept { return affine_matrix_rotation_z(-theta); }

affine_matrix rotate_matrix(double lambda, double phi, const affine_matrix& m) noexcept
{
    return compose(local_frame_rotation(lambda, phi), m);
}

affine_matrix rotate_matrix(double theta, const affine_matrix& m) noexcept
{
    return compose(vertical_rotation(theta), m);
}

}  // namespace Zav::geo2
