// Rounding of the survey code: half away from zero to an int, to decimals, to
// a resolution or a step, and the "nice" axis step for a span.
#pragma once

// x rounded half away from zero (floor(x + 0.5) for x >= 0, ceil(x - 0.5)
// below) as a 32-bit int: 2.5 gives 3, -2.5 gives -3. NaN or a value outside
// the int range gives INT_MIN.
int RoundToInt(double x);

// x rounded half away from zero to n decimals: |x| times 10^n (exactly 100 for
// n = 2), plus 0.5, floored, divided again and given back its sign. A result
// that floors to 0 is +0. The rounding is of the stored double: the double
// nearest to -1.005 lies just short of it in magnitude and gives -1.0.
double RoundToDecimals(double x, int n);

// x rounded to the resolution 1/f (f units per whole: 100 rounds to
// hundredths), half away from zero. When |x * f| >= 2147483647 the product does
// not fit an int and x is returned unchanged. f = 0 gives NaN.
double RoundToResolution(double x, double f);

// x rounded half away from zero to a multiple of step. 0 when step is 0; x
// unchanged when x / step does not fit an int (|x / step| >= 2147483647).
double RoundToStep(double x, double step);

// A "nice" axis step for the span x: the first of 2, 5 and 10 times the power
// of ten of x (10^p, p = log10|x| truncated toward zero) that is at least |x|,
// with x's sign; 2 when none is. subdivisions is 2 for a step of 2, else 5.
// Examples: 37 gives 50 / 5, 0.03 gives 0.2 / 2, 450 gives 500 / 5.
// x = 0 (or NaN, or infinite) gives step 0 with 2 subdivisions.
void GetNiceStep(double x, double& step, int& subdivisions);
