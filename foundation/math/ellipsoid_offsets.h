// Radii of curvature of an ellipsoid and the small metric offsets they give,
// plus the geographic position of a geocentric vector. a is the semi-major
// axis (any unit of length); fInv the inverse flattening, 0 for a sphere;
// e^2 = (2 - 1/fInv) / fInv. Angles are degrees unless said otherwise.
#pragma once

// Meridian radius M and prime-vertical radius N at latitude lat: for a sphere
// both a; otherwise W^2 = 1 - e^2 sin^2 lat, M = a (1 - e^2) / W^3, N = a / W.
void RadiiOfCurvature(double lat, double& M, double& N, double a, double fInv);

// Metric offsets of a small angular offset (dLat, dLon degrees) at latitude
// lat: dE = cos lat * rad(dLon) * N, dN = rad(dLat) * M.
void AngularToMetric(double lat, double dLat, double dLon, double& dE, double& dN, double a,
                     double fInv);

// The same with given radii and at height h above the ellipsoid:
// dE = cos lat * rad(dLon) * (N + h), dN = rad(dLat) * (M + h).
void AngularToMetricWithRadii(double lat, double dLat, double dLon, double& dE, double& dN,
                              double M, double N, double h);

// Latitude and longitude of the geocentric vector (X, Y, Z): latitude
// atan2(Z, p) on a sphere and atan2(Z, (1 - e^2) p) otherwise (p the distance
// from the axis; exact for points on the ellipsoid surface only), longitude
// atan2(Y, X). In degrees when asked, else radians.
void GeocentricToGeographic(double X, double Y, double Z, double& lat, double& lon, double fInv,
                            bool degrees);
