// Plane bearings and the rotations between geocentric and local frames that
// the projection methods and their error propagation share.
#pragma once

#include <utility>

#include "geo2/engine/operations/affine_matrix.h"
#include "geo2/engine/operations/vertex.h"

namespace Zav::geo2 {

/// atan2(Δx, Δy) in [0, 2π).
double bearing(const vertex& from, const vertex& to) noexcept;
double bearing(const vertex& vector) noexcept;
/// Bearing from the origin to the centre of the circle of radius r through
/// the origin and v, the centre on the right; NaN when |v| > 2r.
double arc_centre_bearing(const vertex& vector, double r) noexcept;
/// (sin, cos).
std::pair<double, double> sin_cos(double angle) noexcept;
vertex swap_xy(const vertex& point) noexcept;
/// The symmetric matrix of the upper triangle with rows and columns 0 and 1
/// exchanged.
affine_matrix swap_xy(const affine_matrix& matrix) noexcept;
/// Geocentric variances (vx, vy, vz) as east, north, up variances at (λ, φ).
vertex local_variances(double lambda, double phi, const vertex& v) noexcept;
/// Geocentric axes to east, north, up at (λ, φ).
affine_matrix local_frame_rotation(double lambda, double phi) noexcept;
/// The rotation about the vertical by −θ.
affine_matrix vertical_rotation(double theta) noexcept;
/// compose(R, M): M applies first, then the rotation R of
/// local_frame_rotation(λ, φ).
affine_matrix rotate_matrix(double lambda, double phi, const affine_matrix& m) noexcept;
/// compose(R, M) with R = vertical_rotation(θ).
affine_matrix rotate_matrix(double theta, const affine_matrix& m) noexcept;

}  // namespace Zav::geo2
