// Linear, cosine and range-folding interpolation of the survey code. In all of
// them two values closer than 1e-10 count as equal, and the equal-value and
// equal-abscissa rules are applied before any formula:
//   |y1 - y0| < 1e-10 gives y0; then |x1 - x0| < 1e-10 gives (y0 + y1) / 2.
#pragma once

// a + (b - a) t.
double Lerp(double t, double a, double b);

// The value at x on the line through (x0, y0) and (x1, y1), after the equality
// rules above. Unless extrapolate is true the result is clamped to
// [min(y0, y1), max(y0, y1)]: (0, 10, 0, 100, 15) gives 100, or 150 when
// extrapolating.
double InterpolateLinear(double x0, double x1, double y0, double y1, double x, bool extrapolate);

// InterpolateLinear without extrapolation (clamped).
double InterpolateLinearClamped(double x0, double x1, double y0, double y1, double x);

// InterpolateLinear with extrapolation (never clamped).
double InterpolateLinearUnclamped(double x0, double x1, double y0, double y1, double x);

// The unclamped line value stored in y, with two more equalities after the
// common rules: |x - x0| < 1e-10 gives y0, then |x - x1| < 1e-10 gives y1.
// Returns whether y lies within [min(y0, y1), max(y0, y1)].
bool InterpolateLinearInRange(double x0, double x1, double y0, double y1, double x, double& y);

// false, y untouched, when x lies outside [min(x0, x1), max(x0, x1)];
// otherwise InterpolateLinearInRange.
bool InterpolateLinearInDomain(double x0, double x1, double y0, double y1, double x, double& y);

// Cosine-eased interpolation for x0 < x1: after the common rules, y0 for
// x <= x0, y1 for x >= x1, else (1 - t) y0 + t y1 with
// t = (1 - cos(pi (x - x0) / (x1 - x0))) / 2.
double InterpolateCosine(double x0, double x1, double y0, double y1, double x);

// A half-cosine taper of width w at distance d: 1 for d <= 0, 0 for d >= w,
// 0.5 + 0.5 cos(pi d / w) between. 0.5 when |w| < 1e-10.
double CosineTaper(double w, double d);

// x folded by one period w = hi - lo into the range: [lo, hi) when lo >= 0,
// (lo, hi] when lo < 0. x is kept when inside, moved by +w or -w when that
// single step brings it inside; otherwise fallback is returned.
double FoldIntoRange(double x, double lo, double hi, double fallback);
