// Basic plane survey geometry: rotations, lengths, grid bearings, arc tangent
// bearings, speed over ground and the position of a point against a line or a
// triangle. Positions are (easting E, northing N); a bearing is clockwise from
// grid north, that of (dE, dN) being atan2(dE, dN). Angles are in degrees
// unless a name says radians. A signed arc radius r is positive for a
// right-hand (clockwise) turn, negative for a left-hand one, 0 for a line.
#pragma once

// (E, N) turned by -90 degrees: becomes (N, -E).
void RotateMinus90(double& E, double& N);

// (E, N) turned by +90 degrees: becomes (-N, E).
void RotatePlus90(double& E, double& N);

// (E, N) becomes (-E, -N).
void NegateBoth(double& E, double& N);

// (E, N) rotated by angle (degrees): E' = E cos a - N sin a,
// N' = N cos a + E sin a.
void RotatePoint(double& E, double& N, double angle);

// sqrt(dx^2 + dy^2).
double Length2D(double dx, double dy);

// sqrt(dx^2 + dy^2 + dz^2).
double Length3D(double dx, double dy, double dz);

// sqrt(d4^2 + d5^2); the first three arguments are not used.
double DeltaLength(double d1, double d2, double d3, double d4, double d5);

// Bearing of (dE, dN) in degrees in [0, 360): (1, 0) is 90, (0, -1) 180,
// (-1, 0) 270. 0 for the null vector; a direction within 1e-10 rad of a full
// turn counts as 0.
double BearingDegrees(double dE, double dN);

// The same in radians, in [0, 2 pi).
double BearingRadians(double dE, double dN);

// Tangent direction, radians in [0, 2 pi), of the arc of radius r whose chord
// is (dE, dN), at the arc's start (atStart) or end. The chord bearing b when
// r is 0; otherwise, with g = acos(|chord| / (2 |r|)) (clamped), the tangent
// differs from b by pi/2 - g: a right-hand arc that turns by T starts on
// b - T/2 and ends on b + T/2, a left-hand arc the other way round.
double ArcTangentBearingRadians(double dE, double dN, double r, bool atStart);

// ArcTangentBearingRadians in degrees.
double ArcTangentBearing(double dE, double dN, double r, bool atStart);

// ArcTangentBearing for the chord from (E1, N1) to (E2, N2), in degrees.
double ArcTangentBearingBetween(double E1, double N1, double E2, double N2, double r, bool atStart);

// ArcTangentBearingBetween in radians.
double ArcTangentBearingBetweenRadians(double E1, double N1, double E2, double N2, double r,
                                       bool atStart);

// Speed of a displacement (dE, dN) made in dt seconds: 0 when dt is 0;
// distance / dt for dt > 0; for dt < -43200 the time is taken to have stepped
// over midnight (distance / (dt + 86400)); else distance / |dt|.
// (30, 40, -86390) gives 5.
double SpeedFromDelta(double dE, double dN, double dt);

// Difference of two vectors projected on a direction:
// length1 cos(bearing1 - direction) - length2 cos(bearing2 - direction), the
// angle differences one-step wrapped.
double ProjectedDifference(double bearing1, double length1, double bearing2, double length2,
                           double direction);

// Distance of P = (E, N) from the line through P1 and P2, negative when P lies
// to the left of the direction P1 to P2. 0 when P1 = P2 or P = P1.
double SignedOffsetFromLine(double E1, double N1, double E2, double N2, double E, double N);

// The parameter t of the foot of P on the line P1 + t (P2 - P1): the dot
// product of P - P1 and P2 - P1 over |P2 - P1|^2 (undivided when P1 = P2).
// Values within 1e-10 of 0 or 1 are snapped to them.
double ProjectionParameter(double E1, double N1, double E2, double N2, double E, double N);

// Sign (1, -1 or 0) of (E2 - E1)(N3 - N1) - (E3 - E1)(N2 - N1): 1 when P3 lies
// to the left of P1 to P2 (counter-clockwise turn).
int Orientation(double E1, double N1, double E2, double N2, double E3, double N3);

// Side of P against the direction P1 to P2, with a tolerance of 1e-10 on
// (N2 - N1)(E - E1) - (E2 - E1)(N - N1): 1 right, -1 left, 0 on the line.
int SideOfLine(double E1, double N1, double E2, double N2, double E, double N);

// Whether P lies in the triangle V1 V2 V3 (either orientation). The edge
// tests are exact (no tolerance). strict excludes the boundary: a vertex is
// inside when strict is false and outside when it is true. A degenerate
// triangle contains the points of its line when they agree in sign.
bool IsPointInTriangle(double E, double N, double E1, double N1, double E2, double N2, double E3,
                       double N3, bool strict);
