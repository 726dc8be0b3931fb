// Chords and circular arcs of survey lines: arc lengths from chords, sagittas,
// chords from a length and two headings, arc end points, centres, mid-points,
// the circle through three points, sector bearings and chainage along an arc.
// Positions are (easting E, northing N); angles are degrees unless a name says
// radians; a signed radius r is positive for a right-hand (clockwise) arc,
// negative for a left-hand one and 0 for a straight line. c below is the chord,
// the straight distance between the two points.
#pragma once

// Length of the arc of radius r over the chord P1 P2: 2 r asin(c / (2 r)). The
// chord itself when r is 0 or when the chord is longer than the diameter.
// (0,0)-(1,1) with r = 1 gives pi/2; with r = 0.5 it gives sqrt(2).
double ArcLength(double E1, double N1, double E2, double N2, double r);

// ArcLength in the plane, combined with the height difference:
// sqrt(h^2 + (Z2 - Z1)^2).
double ArcLength3D(double E1, double N1, double Z1, double E2, double N2, double Z2, double r);

// ArcLength3D from the components of the chord.
double ArcLengthFromDeltas(double dE, double dN, double dZ, double r);

// 2 r asin(c / (2 r)) when r is not 0 and c > 0, else c. A chord longer than
// the diameter gives the chord (as in ArcLength), not NaN.
double ArcLengthOrChord(double E1, double N1, double E2, double N2, double r);

// Height of the arc over its chord: |r| - sqrt(r^2 - (c/2)^2); 0 when r is 0
// or the half chord exceeds |r|.
double ArcSagitta(double E1, double N1, double E2, double N2, double r);

// ArcSagitta from the components of the chord.
double ArcSagittaFromDeltas(double dE, double dN, double r);

// The chord of an arc of length L that turns from heading h1 to h2:
// chord = L Sinc(half the one-step-wrapped turn), direction = the mean of the
// headings in [0, 360). Returns the chord.
double ChordFromArc(double L, double h1, double h2, double& chord, double& direction);

// The end of an arc of length L from (E0, N0) turning from h1 to h2.
void ArcEndPoint(double E0, double N0, double L, double h1, double h2, double& E, double& N);

// ArcEndPoint moved by x to starboard of h2.
void ArcEndPointWithOffset(double E0, double N0, double x, double L, double h1, double h2,
                           double& E, double& N);

// Transfer from a point offset x1 to starboard at chainage L1 (heading h1) to
// the point offset x2 at chainage L2 (heading h2): (E0, N0) plus the chord of
// length L2 - L1, minus offset x1 at h1, plus offset x2 at h2.
void ArcTransferWithOffsets(double E0, double N0, double x1, double L1, double x2, double L2,
                            double h1, double h2, double& E, double& N);

// Centre of the arc of radius r from P1 to P2.
// byAngle: from the chord bearing b turned by acos(c / (2|r|)) (clamped), to
// the right for r > 0, at distance |r| from P1 — always a finite point.
// Otherwise: the chord's mid-point moved sqrt(r^2 - c^2/4) along the chord's
// normal (to the right for r > 0); NaN when the chord exceeds the diameter or
// P1 = P2.
void ArcCentre(double E1, double N1, double E2, double N2, double r, double& E, double& N,
               bool byAngle);

// Mid-point of the arc from P1 to P2: the chord's mid-point moved by the
// sagitta |r| (1 - sin(acos(c / (2|r|)))) to the left of the chord for r > 0
// and to the right for r < 0 (the chord's mid-point when r is 0). Returns the
// chord bearing, radians in [0, 2 pi).
double ArcMidpoint(double E1, double N1, double E2, double N2, double r, double& E, double& N);

// Centre (E, N) of the circle through three points; returns its radius, or -1
// with E and N untouched when the points are collinear (|determinant| <=
// 1e-10).
double CircleThroughThreePoints(double E1, double N1, double E2, double N2, double E3, double N3,
                                double& E, double& N);

// Angle step (degrees) to draw the arc from a1 to a2 (clockwise sweep; a
// sweep under 0.0001 counts as a full circle) of radius r in at least m pieces
// and pieces no longer than x: sweep / max(m, k), k = whole pieces of length x
// in the arc; never below 0.1 (x = 0 gives 0.1; m <= 0 with no whole piece
// gives infinity, one step for the whole sweep). (0, 0, r 10, m 4, x 1) gives
// 360 / 62.
double ArcAngleStep(double a1, double a2, double r, int m, double x);

// Bearings b1, b2 (degrees) from the centre C to P1 and P2, ordered so that the
// clockwise sweep from b1 to b2 is at most 180 (b2 may exceed 360). Returns
// true when the two had to be exchanged.
bool SectorBearings(double E1, double N1, double E2, double N2, double Ec, double Nc, double& b1,
                    double& b2);

// Whether direction a lies strictly between b and c within less than half a
// circle.
bool IsDirectionBetween(double a, double b, double c);

// Compares the bearings b1 (to P1) and b2 (to P2) from P0 for a quadrant:
// q = 1 or 4: b1 >= b2; q = 2 or 3: b1 <= b2; any other q: true.
bool CompareBearingsByQuadrant(int q, double E0, double N0, double E1, double N1, double E2,
                               double N2);

// Bisector direction (degrees) at the joint of the lines P0-P1 and P2-P3,
// which must meet (P1 exactly equal to P2), on the right-hand side of the
// outgoing line: with a the back bearing of P0-P1 and b the bearing of P2-P3,
// m = (a + b) / 2 when NormalizeAngle360(m - b) < 180, else m + 180 normalised.
// So the inner bisector of a right turn, the outer one of a left turn. -1 when
// P1 and P2 differ.
double CornerBisector(double E0, double N0, double E1, double N1, double E2, double N2, double E3,
                      double N3);

// The point (E, N) at chainage s on the arc (or line, r = 0) from P1 at
// chainage s1 to P2 at s2. Ends given in falling chainage are exchanged (and
// the turn reversed) and the direction is reversed back at the end. For a line
// the point is interpolated (by chord length when s1 = s2). Returns the
// direction of travel at the point, radians in [0, 2 pi). Positions on an arc
// whose chord exceeds its diameter are NaN.
double PointOnArcAtChainage(double s, double E1, double N1, double s1, double E2, double N2,
                            double s2, double r, double& E, double& N);

// Projects P onto the line or arc from P1 to P2. Outputs: along = distance
// from P1 along the element to the foot, remaining = length - along, offset =
// distance from the element (positive to the right of the direction of
// travel), length = the element's length (an arc sweeping more than 180
// degrees yields a negative length), direction = direction of the element at
// the foot (degrees; the line's bearing for r = 0). Every output starts at 0;
// a line of length 0 or P = P1 leaves along, remaining and offset 0. Returns
// along.
double ProjectOntoLineOrArc(double E1, double N1, double E2, double N2, double r, double E,
                            double N, double& along, double& remaining, double& offset,
                            double& length, double& direction);
