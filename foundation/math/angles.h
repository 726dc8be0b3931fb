// Angle arithmetic of the survey code: normalisation of degrees, gon and
// radians, differences with a one-step wrap, means, rates and interpolation
// of directions. Angles are in degrees unless a name says gon or radians.
//
// Normalising takes the fractional part with the sign of its argument
// (modf): r = period * frac(x / period), plus one period when r < 0; the
// symmetric forms then subtract one period when r exceeds half of it. A
// "one-step wrap" of a difference d adds or subtracts 360 once: d > 180 gives
// d - 360, d < -180 gives d + 360; a value more than a full turn away stays
// outside (-180, 180].
#pragma once

// In [0, 360): -30 gives 330, 720 gives 0.
double NormalizeAngle360(double degrees);

// In (-180, 180]: -190 gives 170; both 180 and -180 give 180.
double NormalizeAngle180(double degrees);

// In [0, 400) gon.
double NormalizeGon400(double gon);

// In (-200, 200] gon.
double NormalizeGon200(double gon);

// In [0, 2 pi) radians.
double NormalizeRadians2Pi(double radians);

// In (-pi, pi] radians.
double NormalizeRadiansPi(double radians);

// The remainder of radians / (2 pi) with the sign of the argument (fmod); no
// shift into a positive range.
double ModTwoPi(double radians);

// a - b with a one-step wrap: (10, 350) gives 20, but (1000, 0) gives 640.
double AngleDifference180(double a, double b);

// True when |NormalizeAngle180(b - a)| < tolerance (degrees).
bool IsAngleNear(double a, double b, double tolerance);

// The mean direction of a and b, in (-180, 180]: (a + b) / 2, turned by 180
// when a and b lie more than 180 apart. 170 and -170 give 180.
double MeanAngle180(double a, double b);

// The same mean direction in [0, 360): 350 and 10 give 0.
double MeanAngle360(double a, double b);

// The rate of turn from b to a over dt: NormalizeAngle180(one-step-wrapped
// (a - b) / dt); 0 when dt is 0.
double AngleRate180(double a, double b, double dt);

// The direction a fraction t of the way from a0 to a1 the short way round:
// r = a0 + t * (one-step-wrapped (a1 - a0)), then r - 360 when r >= 360 and
// r + 360 when r < 0 (one step, for inputs in [0, 360)).
double InterpolateAngle360Fraction(double t, double a0, double a1);

// The direction at x between (x0, a0) and (x1, a1): the two angles are first
// brought within 180 of each other (360 added to the smaller one), then
// interpolated linearly with clamping (see InterpolateLinear) and normalised
// to (-180, 180].
double InterpolateAngle180(double x0, double x1, double a0, double a1, double x);

// The same, normalised to [0, 360): (0, 1, 350, 10, 0.5) gives 0.
double InterpolateAngle360(double x0, double x1, double a0, double a1, double x);

// Interpolation of directions in units of u degrees each (u = 0 or 1 for
// degrees, 0.9 for gon; a full turn is 360 / |u| units). The value -1 marks a missing
// angle: a0 missing gives a1 (0 when both are missing), a1 missing gives a0.
// Otherwise d = a1 - a0 (a0 when |d| < 1e-10), wrapped once by a full turn
// into +-half a turn; the result is a0 + d / 2 when |x1 - x0| < 1e-10, else
// a0 + (x - x0) / (x1 - x0) * d, neither clamped nor normalised.
double InterpolateAngleInUnits(double x0, double x1, double a0, double a1, double x, double u);
