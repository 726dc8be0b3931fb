// sin(x)/x and its derivative, with Taylor series near 0 so arcs of almost no
// turn keep full precision. The series bounds derive from the machine epsilon
// e = 2^-52 and are computed once: e, sqrt(e) and sqrt(sqrt(e)).
#pragma once

// sin(a)/a with a = |x| (times pi when normalised). Beyond sqrt(sqrt(e)) the
// quotient itself; below e exactly 1; below sqrt(e) 1 - a^2/6; otherwise the
// series 1 - a^2/6 + a^4/120. Sinc(0) is 1.
double Sinc(double x, bool normalised);

// The derivative cos(a)/a - sin(a)/a^2 with a = x (times pi when normalised;
// the result is not multiplied by pi). With q = a^2 compared against the same
// bounds: q beyond sqrt(sqrt(e)) the formula; q below e 0; q below sqrt(e)
// -a/3; otherwise the series a q / 30 - a / 3.
double SincDerivative(double x, bool normalised);
