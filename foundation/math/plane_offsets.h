// Points at a bearing and distance, offsets in a vessel's own frame, and dead
// reckoning on the plane, straight or turning. Positions are (easting E,
// northing N) in one unit of length; bearings and headings are degrees
// clockwise from grid north; speed and time are in matching units.
#pragma once

// The point at distance d on bearing b from (E0, N0):
// E = E0 + d sin b, N = N0 + d cos b.
void PolarPoint(double E0, double N0, double d, double b, double& E, double& N);

// The point at slant distance d on bearing b and elevation v (degrees above
// the horizontal) from (E0, N0, Z0).
void PolarPoint3D(double E0, double N0, double Z0, double d, double b, double v, double& E,
                  double& N, double& Z);

// The grid position of an offset in a vessel frame at (E0, N0) with heading h:
// x across (positive to starboard), y along (positive ahead).
// E = E0 + x cos h + y sin h, N = N0 + y cos h - x sin h.
void LocalOffsetToGrid(double E0, double N0, double x, double y, double h, double& E, double& N);

// LocalOffsetToGrid of the offset from (x1, y1) to (x2, y2).
void LocalOffsetDifferenceToGrid(double E0, double N0, double x1, double y1, double x2, double y2,
                                 double h, double& E, double& N);

// Moves (*E, *N) by speed v for time t on bearing b:
// E += v t sin b, N += v t cos b. Returns false and changes nothing when v or
// t is 0, or when E or N is null.
bool DeadReckonPosition(double* E, double* N, double v, double b, double t);

// The same on references.
bool DeadReckonPosition(double& E, double& N, double v, double b, double t);

// DeadReckonPosition with the easting move divided by kE and the northing move
// by kN (metres per unit of the position, e.g. to move a geographic position
// by a speed in metres). false, nothing changed, when |kE| < 0.001,
// |kN| < 0.001, t is 0 or v is 0.
bool DeadReckonScaled(double& E, double& N, double v, double b, double kE, double kN, double t);

// Moves (E, N) along the circular arc travelled in time t at speed v from
// heading h while turning at w degrees per time unit (positive to starboard).
// The move is the chord of the arc: for a turn T = w t the chord has length
// s sinc(T/2) (s = v t) and the mean direction of h and h + T. A right turn of
// more than 180 degrees takes the chord of the complementary arc of the same
// circle (circumference v * 360 / |w| minus s), which is the same point.
// Left turns of more than 180 degrees are handled as the mirror image (the
// complementary arc seen from the opposite heading), so turns by -T and +T end
// on mirror-image points: a left turn of 270 degrees ends on its true arc, not
// on the chord of the one-step-wrapped 90 degree turn. w = 0 moves s along h. false, nothing
// changed, when t or v is 0. v = 1, h = 0, w = 90, t = 1 moves by (2/pi, 2/pi).
bool DeadReckonTurning(double& E, double& N, double v, double h, double w, double t);

// DeadReckonTurning with the moves divided by kE and kN and the refusals of
// DeadReckonScaled.
bool DeadReckonTurningScaled(double& E, double& N, double v, double h, double w, double kE,
                             double kN, double t);
