// The Fresnel integrals C(x) = int_0^x cos(pi t^2 / 2) dt and
// S(x) = int_0^x sin(pi t^2 / 2) dt, needed for motion under a steadily
// growing turn rate.
#pragma once

// C(x) and S(x). Below |x| = 1.6 by their Maclaurin series (eleven terms
// each, through x^41 and x^43), exact to rounding; above it by auxiliary
// polynomials in 1 / x^2, to about 3e-8. Both are odd: C(-x) = -C(x). They
// tend to 0.5 as x grows; C(1) = 0.7798934, S(1) = 0.4382591.
void FresnelIntegrals(double x, double& C, double& S);
