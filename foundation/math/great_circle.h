// Great-circle navigation on a sphere whose distances are nautical miles of
// one minute of arc: direct and inverse problems, intersections, vertices,
// mid-points and cross-track distances. Latitudes and longitudes are degrees
// (north and east positive); courses are degrees clockwise from true north.
// Longitudes returned are in (-180, 180], courses in [0, 360).
#pragma once

// The point (lat2, lon2) reached from (lat1, lon1) on course for distance
// nautical miles, and the course there. A destination beyond 89.99999999
// degrees is a pole: its longitude is lon1 and the final course the reverse of
// the initial one. From (0, 0) on course 0 for 5400 NM: (90, 0), final 180.
void GreatCircleDirect(double lat1, double lon1, double course, double distance, double& lat2,
                       double& lon2, double& finalCourse);

// GreatCircleDirect without the final course.
void GreatCircleDirectPosition(double lat1, double lon1, double course, double distance,
                               double& lat2, double& lon2);

// Distance (nautical miles) and initial course from P1 to P2. Both 0 for
// coincident points (latitudes and longitudes within 1e-8) and when rounding
// pushes the haversine term beyond 1. (0,0) to (0,1): 60 NM on course 90.
void GreatCircleInverse(double lat1, double lon1, double lat2, double lon2, double& distance,
                        double& course);

// GreatCircleInverse plus the final course at P2: the course from P2 back to
// P1 reversed. For coincident points that is 180 (the back course is 0).
void GreatCircleInverseWithFinal(double lat1, double lon1, double lat2, double lon2,
                                 double& distance, double& course, double& finalCourse);

// The intersection (lat, lon) of the great-circle path from P1 on course1
// with the one from P2 on course2, the one ahead of both. Both outputs stay 0
// for coincident start points, for identical paths and for ambiguous ones
// (the paths diverge from each other).
void GreatCircleIntersection(double lat1, double lon1, double course1, double lat2, double lon2,
                             double course2, double& lat, double& lon);

// The vertex (highest-latitude point) of the great circle through (lat, lon)
// on course: D = atan(1 / (tan course * sin lat)) is the longitude from the
// point to the vertex, vertexLat = atan(tan lat / cos D). On the equator
// itself that quotient is 0/0; there the limit is taken: the northern vertex,
// at latitude atan(1 / |tan course|).
void GreatCircleVertex(double lat, double lon, double course, double& vertexLat, double& vertexLon);

// The latitude at longitude lon of the great circle with vertex
// (vertexLat, vertexLon).
void GreatCircleLatitudeAt(double vertexLat, double lon, double vertexLon, double& lat);

// The longitude where the great circle with vertex (vertexLat, vertexLon)
// reaches latitude lat: of the two crossings the one nearer to the reference
// longitude refLon (the western one on a tie). lon is not written when the
// vertex lies on the equator (|vertexLat| < 1e-8) or the circle never reaches
// lat.
void GreatCircleLongitudeAt(double refLon, double vertexLat, double vertexLon, double lat,
                            double& lon);

// The mid-point of the great-circle path from P1 to P2. For latitudes within
// 1e-8 of each other the mid-point is taken on that parallel at the mean
// longitude.
void GreatCircleMidpoint(double lat1, double lon1, double lat2, double lon2, double& lat,
                         double& lon);

// Cross-track distance of P3 from the great-circle track P1 to P2 (nautical
// miles, positive to the right of the track) and along-track distance from P1
// to the foot of P3 (negative when P3 lies behind P1). Both 0 first.
// P3 = (1, 0.5) against the track (0,0) to (0,1): about -60 and 30.
void CrossTrackDistance(double lat1, double lon1, double lat2, double lon2, double lat3,
                        double lon3, double& cross, double& along);

// Cross-track distance (nautical miles) of a point at latitude pointLat from
// the track at latitude trackLat on the same meridian, the track's vertex
// being at vertexLat.
void CrossTrackFromVertex(double trackLat, double pointLat, double vertexLat, double& cross);

// Cross-track distance of (pointLat, pointLon) from the great circle through
// (lat, lon) on course: through the track's vertex and its latitude at the
// point's longitude.
void CrossTrackFromCourse(double lat, double lon, double course, double pointLat, double pointLon,
                          double& cross);
