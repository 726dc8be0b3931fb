// Auxiliary latitudes of map-projection theory (isometric, conformal,
// authalic) and their inverses, the polar stereographic t and the authalic
// q, and the degrees-minutes-seconds text of an angle. Free functions shared
// by the legacy projection classes and the conformal sphere.
#pragma once

// All angles are radians; `e` is the first eccentricity (not its square).
// The functions keep no state, never throw and never allocate. A NaN
// argument gives a NaN result; every iteration ends after at most
// kLatitudeMaxSteps steps.

/// Stopping tolerance of the latitude iterations: the angle that 0.1 mm
/// subtends on a sphere of radius 6 371 007 m.
inline constexpr double kLatitudeTolerance = 1.5696105811844188e-11;
/// The most steps any latitude iteration takes.
inline constexpr int kLatitudeMaxSteps = 50;
/// Arguments smaller than this in magnitude are returned unchanged by the
/// latitude functions (not by PolarT and AuthalicQ).
inline constexpr double kLatitudeIdentityBelow = 1e-8;

/// ln tan(π/4 + φ/2), the isometric latitude on a sphere.
double IsometricLatitudeSphere(double phi);
/// ln tan(π/4 + φ/2) + (e/2)·ln((1 − e sin φ)/(1 + e sin φ)).
double IsometricLatitude(double phi, double e);
/// The conformal latitude χ of φ.
double ConformalLatitude(double phi, double e);
/// The authalic latitude of φ: asin(q(φ)/q(π/2)) for n < 6, the sine series
/// in e² for n ≥ 6.
double AuthalicLatitude(double phi, double e, int n);
/// 2·atan(exp ψ) − π/2, the inverse of IsometricLatitudeSphere.
double LatitudeFromIsometricSphere(double psi);
/// The geodetic latitude whose isometric latitude is ψ (fixed-point
/// iteration).
double LatitudeFromIsometric(double psi, double e);
/// The geodetic latitude whose conformal latitude is χ (fixed-point
/// iteration).
double LatitudeFromConformal(double chi, double e);
/// The geodetic latitude whose authalic latitude is β: the sine series for
/// n > 5, otherwise Newton's iteration on q (the projections pass 0).
double LatitudeFromAuthalic(double beta, double e, int n);
/// The polar stereographic t of |φ|: tan(π/4 − |φ|/2)·((1 + e sin|φ|)/(1 − e sin|φ|))^(e/2).
double PolarT(double phi, double e);
/// q(φ) = (1 − e²)·[sin φ/(1 − e² sin²φ) − (1/(2e))·ln((1 − e sin φ)/(1 + e sin φ))];
/// on a sphere (e = 0) its limit 2·sin φ.
double AuthalicQ(double phi, double e);

/// Writes `angle` (radians) as degrees:minutes:seconds into `buffer` and
/// returns `buffer`. The mode chooses the sign marking: 1 a trailing N/S, 2 a
/// trailing E/W, 3 a leading "+"/"-", 4 a leading " "/"-", 0 none, any other
/// mode a leading "?". The angle is rounded to 0.0001 arc second first;
/// degrees are written "%3.0f" with E/W, "%2.0f" with N/S and "%.0f"
/// otherwise, minutes "%02.0f", seconds "%07.4f" (60.0000 is not carried).
/// At most `size` bytes are written, the text always terminated: a short
/// buffer gets the text cut. A null buffer or a size ≤ 0 writes nothing.
char* FormatAngleDms(int mode, double angle, char* buffer, int size);
