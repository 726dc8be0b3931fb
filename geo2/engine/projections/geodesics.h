// Distances and azimuths between geographic positions, and the positions
// reached from a start by a distance and an azimuth: great circles and rhumb
// lines on a sphere, geodesics on an ellipsoid. Angles are radians, azimuths
// clockwise from north; a position is a vertex (x longitude, y latitude).
// Pure functions, callable from any thread; none raises an error.
#pragma once

#include "geo2/engine/datums/ellipsoid.h"
#include "geo2/engine/operations/vertex.h"
#include "geo2/engine/projections/sphere.h"

namespace Zav::geo2 {

/// The mean earth radius through which metric tolerances become angles.
inline constexpr double kMeanEarthRadius = 6371007.0;
/// 1e-4 m on the mean sphere: the angular tolerance and iteration stop.
inline constexpr double kAngularTolerance = 1.5696105811844188e-11;
/// 1e-7 m on the mean sphere: the stop of the ellipsoidal geodesics.
inline constexpr double kGeodesicTolerance = 1.5696105811844187e-14;
/// π/2 − 2e-5: a latitude at least this large in magnitude is polar.
inline constexpr double kPolarLatitude = 1.5707763267948966;

/// Result of an inverse problem: distance (radians or metres) and the
/// azimuth at the first point in [0, 2π).
struct distance_azimuth {
    double distance = 0;
    double azimuth = 0;
};

inline bool is_polar_latitude(double phi) noexcept { return phi >= kPolarLatitude || phi <= -kPolarLatitude; }
/// v brought into [0, 2π) by whole turns.
double wrap_two_pi(double v) noexcept;
/// v brought into [−π, π) by whole turns.
double wrap_pi(double v) noexcept;

double arc_to_metres(double x) noexcept;
double parallel_arc_to_metres(double x, double phi) noexcept;
double metres_to_arc(double d) noexcept;
/// 0 when φ is polar, else d/R/cos φ.
double metres_to_parallel_arc(double d, double phi) noexcept;

double sphere_isometric_latitude(double phi) noexcept;
double sphere_latitude_from_isometric(double psi) noexcept;
double sphere_isometric_difference(double phi1, double phi2) noexcept;

/// Angular distance and azimuth at p1 on the unit sphere.
distance_azimuth great_circle_inverse(const vertex& p1, const vertex& p2) noexcept;
/// Distance in metres on the sphere and azimuth.
distance_azimuth great_circle_inverse(const sphere& s, const vertex& p1, const vertex& p2) noexcept;
/// End point of an arc σ (radians) at azimuth α; snaps to the pole the arc
/// reaches along a meridian.
vertex great_circle_direct(const vertex& p1, double sigma, double alpha) noexcept;
vertex great_circle_direct(const sphere& s, const vertex& p1, double distance, double alpha) noexcept;
/// A polar start or end falls back to the great circle.
vertex rhumb_line_direct(const sphere& s, const vertex& p1, double distance, double alpha) noexcept;
distance_azimuth rhumb_line_inverse(const sphere& s, const vertex& p1, const vertex& p2) noexcept;

/// End point of the geodesic of length s (metres) at azimuth α1. At most 20
/// rounds at kGeodesicTolerance; f exactly 0 is solved on the sphere of
/// radius a.
vertex geodesic_direct(const ellipsoid& e, const vertex& p1, double s, double alpha1) noexcept;
/// Length (metres) and forward azimuth of the geodesic. Nearly antipodal
/// points end after the 20th round with its values.
distance_azimuth geodesic_inverse(const ellipsoid& e, const vertex& p1, const vertex& p2) noexcept;

/// ∫ sqrt(1 + k c² sin²σ) dσ from σ1 to σ2 by its binomial series; stops
/// after the first term not above `tol`, or after 20 terms.
double geodesic_distance_series(double k, double c, double sigma1, double sigma2, double tol) noexcept;
/// The longitude series of the auxiliary sphere, terms as above.
double geodesic_longitude_series(double k, double r, double c, double sigma1, double sigma2, double tol) noexcept;

}  // namespace Zav::geo2
