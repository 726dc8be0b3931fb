// The functions the projection methods share: longitude and latitude
// ranging, UTM zone arithmetic, the conformal, isometric, authalic and
// geocentric latitudes with their inverses, the t-function and parallel
// scale of the conformal methods, and meridian arcs with their footpoints.
// Pure functions of their arguments; none raises an error. Angles are
// radians unless the name says degrees; e is the first eccentricity.
#pragma once

#include <array>
#include <utility>

#include "geo2/engine/datums/ellipsoid.h"

namespace Zav::geo2 {

// --- ranging: at most one turn is added or removed ---
double wrap_longitude_degrees(double lambda) noexcept;
/// Threshold π + 1e-8: the reverse methods.
double wrap_longitude(double lambda) noexcept;
/// Threshold π exactly: the forward methods on λ − λ0.
double wrap_longitude_exact(double lambda) noexcept;
/// Beyond ±90 the latitude folds back and the longitude turns by 180, then
/// is ranged; returns (φ, λ) in degrees.
std::pair<double, double> fold_latitude_degrees(double phi, double lambda) noexcept;
/// The same in radians with the thresholds ±(π/2 + 1e-8).
std::pair<double, double> fold_latitude(double phi, double lambda) noexcept;

// --- UTM zones (degrees) ---
/// 1 to 60; 0 outside −180 to 360, and with `strict` unless λ is a zone's
/// central meridian (within 0.001).
int utm_zone_from_longitude(double lambda, bool strict) noexcept;
/// 0 outside latitudes −80 to 84.
int utm_zone(double lambda, double phi, bool strict) noexcept;
/// (z − 1)·6 − 177 for zones 1 to 60, else 0.
double utm_zone_central_meridian(int zone) noexcept;
/// The central meridian of λ's zone, in 180 to 360 kept above 180.
double utm_central_meridian_of(double lambda) noexcept;

// --- conformal helpers ---
/// 0 at and beyond the north pole; −π/2 below it is taken as −π/2.
double t_function(double phi, double e) noexcept;
/// One step of the latitude-from-t iteration the callers repeat.
double latitude_from_t_step(double phi, double e, double t) noexcept;
/// m = cos φ/sqrt(1 − e² sin²φ); 0 at the poles.
double parallel_scale(double phi, double e) noexcept;
/// The latitude whose parallel scale is m (0 for m ≥ 1), negated when
/// `sign` < 0.
double latitude_of_parallel_scale(double m, double e) noexcept;
double latitude_of_parallel_scale(double m, double e, int sign) noexcept;
double power_mean(double x, double y) noexcept;

// --- latitudes; an argument of magnitude ≤ 1e-8 is returned unchanged and
//     the iterations stop below 1.5696105811844188e-11 or after 20 rounds ---
double isometric_latitude(double phi, double e) noexcept;
double conformal_latitude(double phi, double e) noexcept;
/// On a sphere (e = 0) the limit 2 sin φ.
double authalic_q(double phi, double e) noexcept;
double authalic_q_from_sin(double s, double e) noexcept;
/// On a sphere the limit 2.
double authalic_q_pole(double e) noexcept;
/// qP − q for a latitude of sine s and cosine c, without subtracting two
/// nearly equal numbers: (1 − s)(1 + e²s)/(1 − e²s²) + ((1 − e²)/e)·
/// atanh(e(1 − s)/(1 − e²s)), with 1 − s = c²/(1 + s) north of the equator,
/// keeps its relative precision up to the pole (where it is 0), while the
/// plain difference has no digit left within a few metres of it.
double authalic_q_from_pole(double s, double c, double e) noexcept;
/// On a sphere φ itself.
double authalic_latitude(double phi, double e) noexcept;
double geocentric_latitude(double phi, double e) noexcept;
double latitude_from_isometric(double psi, double e) noexcept;
double latitude_from_conformal(double chi, double e) noexcept;
/// On a sphere β itself.
double latitude_from_authalic(double beta, double e) noexcept;

// --- the conformal latitude back to the geodetic one without iterating:
//     φ = χ + Σ c_k sin 2kχ (k = 1..6), Krüger's series in the third
//     flattening n to n⁶ (under 1e-17 rad on the Earth's ellipsoids) ---
using conformal_series = std::array<double, 6>;
/// n = f/(2 − f).
double third_flattening(const ellipsoid& ell) noexcept;
conformal_series conformal_to_geodetic_coefficients(double n) noexcept;
/// φ from χ and sin 2χ, cos 2χ, which callers often have without a sine.
double latitude_from_conformal_series(const conformal_series& c, double chi, double sin_2chi,
                                      double cos_2chi) noexcept;
double latitude_from_conformal_series(const conformal_series& c, double chi) noexcept;
/// The other way, χ = φ + Σ c_k sin 2kφ: Krüger's series of the geodetic to
/// the conformal latitude, of the same order and accuracy.
conformal_series geodetic_to_conformal_coefficients(double n) noexcept;
/// χ from φ and sin 2φ, cos 2φ with those coefficients.
double conformal_from_latitude_series(const conformal_series& c, double phi, double sin_2phi,
                                      double cos_2phi) noexcept;

// --- meridian arcs: order ≤ 6 uses terms through e⁶ (n³), above through
//     e¹⁰ (n⁵) ---
double meridian_arc(const ellipsoid& ell, double phi, int order) noexcept;
double meridian_arc_n(const ellipsoid& ell, double phi, int order) noexcept;
double latitude_from_meridian_arc(const ellipsoid& ell, double m, int order) noexcept;
double footpoint_latitude(const ellipsoid& ell, double m, int order) noexcept;
double footpoint_latitude_n(const ellipsoid& ell, double m, int order) noexcept;
/// cos φ · N(φ) · factor.
double parallel_radius(const ellipsoid& ell, double phi, double factor) noexcept;

}  // namespace Zav::geo2
