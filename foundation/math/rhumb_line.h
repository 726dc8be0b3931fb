// Rhumb-line (loxodrome) navigation on the sphere of one-minute nautical
// miles, through the Mercator ordinate psi(lat) = deg(ln(tan(lat/2 + 45))).
// Latitudes, longitudes and courses in degrees, distances in nautical miles.
// A rhumb line cannot reach a pole: beyond 89.99999999 degrees of latitude the
// functions return false, those that can after answering by great circle.
#pragma once

// The Mercator ordinate psi(lat), degrees.
double MercatorOrdinate(double lat);

// psi(lat2) - psi(lat1), computed as one logarithm.
double MercatorDifference(double lat1, double lat2);

// The latitude of Mercator ordinate psi: deg(2 atan(exp(rad psi)) - pi/2).
double InverseMercatorOrdinate(double psi);

// The point reached from (lat1, lon1) on the rhumb line of course for
// distance. When the start or the end latitude lies beyond the pole limit the
// great-circle point is given and the result is false. (0,0) on 90 for 60 NM:
// (0, 1).
bool RhumbLineDirect(double lat1, double lon1, double course, double distance, double& lat2,
                     double& lon2);

// Rhumb-line distance and course from P1 to P2 (the short way round in
// longitude). Beyond the pole limit the great-circle answer and false.
// (10,170) to (10,-170): course 90, distance 20 cos 10 * 60.
bool RhumbLineInverse(double lat1, double lon1, double lat2, double lon2, double& distance,
                      double& course);

// The mid-point of the rhumb line from P1 to P2: the mean latitude, and the
// longitude where the rhumb line reaches it. Beyond the pole limit (or on one
// parallel) the mean longitude; false beyond the limit.
bool RhumbLineMidpoint(double lat1, double lon1, double lat2, double lon2, double& lat,
                       double& lon);

// Offsets of P3 from the rhumb line P1 to P2 (nautical miles): along from P1
// to the foot of P3 (negative behind P1) and cross from the foot to P3
// (positive to the right). The foot is found in the Mercator plane. false with
// both 0 when a latitude lies beyond the pole limit.
bool RhumbLineOffsets(double lat1, double lon1, double lat2, double lon2, double lat3, double lon3,
                      double& cross, double& along);
