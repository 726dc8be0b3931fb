// Approach, crossing, turns and motion of vessels on the sphere of one-minute
// nautical miles. Latitudes, longitudes, courses and headings in degrees
// unless said otherwise; speeds in knots and distances in nautical miles
// unless a function says metres per second; times in seconds unless said.
#pragma once

// Closest approach of an object at (lat, lon) moving at speed on course to
// the fixed point (pointLat, pointLon): the distance then, the time until
// then (seconds, negative when it lies in the past) and the object's position
// then. A speed or present distance below 1e-8 gives time 0 with the present
// distance and position.
void ClosestApproachToPoint(double lat, double lon, double speed, double course, double pointLat,
                            double pointLon, double& distance, double& time, double& atLat,
                            double& atLon);

// Closest approach of two moving objects, each on its own course and speed:
// distance then, time until then (seconds) and the first object's position
// then. A relative speed or present distance below 1e-8 gives time 0 with the
// present distance and the first object's present position.
void ClosestApproachOfMovingObjects(double lat1, double lon1, double speed1, double course1,
                                    double lat2, double lon2, double speed2, double course2,
                                    double& distance, double& time, double& atLat, double& atLon);

// When and how the second object crosses the first object's track. time is
// the time until it does (seconds), -1 with distance 0 when it never does
// (parallel courses or crossing in the past). distance is the first object's
// lead when the second passes ahead of it (positive); when it passes astern,
// the computation is repeated from the alternative point (altLat, altLon) of
// the first object (for example its stern): distance 0 when the second object
// still passes ahead of that point, else minus the distance by which it
// passes astern of it.
void TrackCrossing(double lat1, double lon1, double altLat, double altLon, double speed1,
                   double course1, double lat2, double lon2, double speed2, double course2,
                   double& distance, double& time);

// A vessel at (lat, lon) with heading and course (degrees), speed (knots) and
// rate of turn (degrees per minute, positive to starboard) after t seconds:
// the new heading and position and the centre of its turning circle. A rate
// below 0.01 in magnitude moves straight on course and gives as centre the
// point 1000 NM abeam on the side of the turn.
void PredictTurn(double t, double lat, double lon, double heading, double course, double speed,
                 double rateOfTurn, double& newHeading, double& newLat, double& newLon,
                 double& centreLat, double& centreLon);

// Advances a vessel by t seconds at speed (m/s) growing by acceleration
// (m/s^2) along its course: position moved by acceleration t^2/2 + speed t
// metres along the great circle, heading += t * headingRate, speed +=
// t * acceleration, course += t * courseRate (none normalised). false, nothing
// changed, when that distance is negative.
bool AdvanceWithAcceleration(double t, double& lat, double& lon, double& heading, double& course,
                             double& speed, double headingRate, double acceleration,
                             double courseRate);

// Advances a body by T seconds whose forward speed u and lateral speed v
// (m/s, v to starboard) grow by a and b (m/s^2) while its heading psi
// (radians) turns at omega (rad/s) growing by alpha (rad/s^2). The
// displacement is the exact integral of the body-frame velocity rotated by
// the heading, in closed form (Fresnel integrals when alpha is not 0). The
// position moves by it along the great circle; then u += a T, v += b T,
// psi += omega T + alpha T^2 / 2 (not normalised) and omega += alpha T.
void AdvanceMotion(double T, double& lat, double& lon, double& psi, double& u, double& v,
                   double& omega, double a, double b, double alpha);
