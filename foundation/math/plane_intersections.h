// Intersections of survey lines, segments and circles, the closest approach
// of two straight tracks and the crossing of a segment with an arc sector.
// Positions are (easting E, northing N); bearings are degrees clockwise from
// grid north. Outputs are set to 0 first, so a failed intersection leaves 0.
#pragma once

// Intersection (E, N) of the line through P1 on bearing b1 with the line
// through P2 on bearing b2. false when the bearings are parallel (equal or
// 180 apart within 1e-10). A north-south line (bearing within 1e-10 of 0, 180
// or 360) is handled exactly. ((0,0), 45) and ((10,0), 315) meet at (5, 5).
bool IntersectBearingLines(double E1, double N1, double b1, double E2, double N2, double b2,
                           double& E, double& N);

// Intersection of the line P1-P2 with the line P3-P4; false when the
// determinant of the two directions is below 1e-6 in magnitude.
bool IntersectLines(double E1, double N1, double E2, double N2, double E3, double N3, double E4,
                    double N4, double& E, double& N);

// IntersectBearingLines of P1 on the bearing of P2 - P1 and P3 on the bearing
// of P4 - P3. E and N may be null.
bool IntersectLinesByBearing(double E1, double N1, double E2, double N2, double E3, double N3,
                             double E4, double N4, double* E, double* N);

// Intersection of the segments P1-P2 and P3-P4: true, with the point, only
// when it lies strictly between the ends of each segment in both E and N, so
// a segment parallel to a grid axis never intersects. E and N may be null.
bool IntersectSegments(double E1, double N1, double E2, double N2, double E3, double N3, double E4,
                       double N4, double* E, double* N);

// Intersection of the segment P1-P2 with the line through P3 and P4, tested by
// easting only: for a segment bearing in [0, 180] (eastward) the point must
// satisfy E1 <= E <= E2, otherwise E2 <= E <= E1 with eastward false. The point
// and eastward are written only on success (else 0, 0 and true).
bool IntersectLineWithSegment(double E1, double N1, double E2, double N2, double E3, double N3,
                              double E4, double N4, double& E, double& N, bool& eastward);

// Intersections of the line through P1 and P2 with the circle of radius r
// around C. Returns 0, 1 or 2: one point (a tangent) goes to the first pair,
// two points to both; unused pairs are 0. Every output may be null. A line of
// no length (P1 = P2) has no direction and gives 0.
int IntersectLineCircle(double E1, double N1, double E2, double N2, double Ec, double Nc, double r,
                        double* Ea, double* Na, double* Eb, double* Nb);

// Closest approach of two objects moving straight at speeds v1, v2 on courses
// c1, c2 from P1, P2: time t (units of the speeds' time; negative when it lies
// in the past), their distance then and both positions. Relative speeds below
// 1e-3 (squared below 1e-6) give t = 0 and the present positions. Returns t.
double ClosestApproachOfTracks(double E1, double N1, double v1, double c1, double E2, double N2,
                               double v2, double c2, double& t, double& distance, double& E1At,
                               double& N1At, double& E2At, double& N2At);

// Where the segment P1-P2 crosses the radial bounds of the sector of radius R
// between bearings t1 and t2 around C. The segment counts when it runs along
// the bearing t1 or t2 (exact comparison): the sector corner on that bearing.
// A segment that points radially away from or toward C is a candidate: its
// point on the circle counts when its bearing lies strictly between t1 and t2
// in the order the relative quadrant (1 to 4) of the two corners decides.
// Returns 1 with (E, N) when a point was found, else 0. quadrant is 1 unless a
// candidate was examined.
int ArcSectorCrossing(double R, double t1, double t2, double Ec, double Nc, double E1, double N1,
                      double E2, double N2, double& E, double& N, int& quadrant);
