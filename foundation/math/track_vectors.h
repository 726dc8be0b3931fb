// Differences of two polar vectors (a magnitude on a direction), used to
// compare a vessel's motion vectors, e.g. heading and course with a
// correction delta. u(a) = (sin a, cos a) is the unit vector of direction a
// (degrees clockwise from north); each function gives the length of the
// difference vector and its direction (degrees, [0, 360), 0 for a null
// vector). The leading x, y arguments of two of them do not enter the result.
#pragma once

// m1 u(b1) - m2 cos(b3 - b2) u(b2): the second vector projected first onto
// direction b2. Without the corrected frame b1 = a1 + delta, b2 = a2,
// b3 = a3 + delta; in the corrected frame b1 = a1, b2 = a2 - delta, b3 = a3.
void PolarDifferenceProjected(double x, double y, double m1, double a1, double a2, double delta,
                              double m2, double a3, double& length, double& direction,
                              bool correctedFrame);

// m1 u(b1) - m2 u(b2) with b1, b2 as in PolarDifferenceProjected.
void PolarDifference(double x, double y, double m1, double a1, double a2, double delta, double m2,
                     double& length, double& direction, bool correctedFrame);

// m2 u(c2) - m1 u(c1) with c1 = a1 + delta and c2 = a2 + a3, or in the
// corrected frame c1 = a1 and c2 = a2 + a3 - 2 delta.
void PolarDifferenceOffset(double m1, double a1, double a2, double delta, double m2, double a3,
                           double& length, double& direction, bool correctedFrame);
