// Delaunay triangulation of a plane point set by the sweep-hull method: a seed
// triangle near the middle, the other points added by distance from its
// circumcentre, illegal edges flipped after every new triangle.
#pragma once

#include <vector>

#include "geometry/cg/vertex.h"

namespace Zav::cg {

// Triangulates the borrowed points at construction. Triangles are clockwise
// with y up: orient(a, b, c) > 0 for the corners of every triangle, where
// orient(p, q, r) = (q.y - p.y)(r.x - q.x) - (q.x - p.x)(r.y - q.y). The
// triangle order and half-edge numbering are part of the result: callers keep
// and prune by them. An object is used by one thread; distinct objects share
// nothing.
class delaunay_triangulation {
 public:
  // The "no such index" value of the index vectors (all bits set).
  static constexpr unsigned int none = ~0u;

  // Triangulates `points`, which must outlive the object. Throws
  // std::runtime_error "point coordinates are not finite" (a NaN or infinite
  // coordinate, refused before any work), "could not find first point" (no
  // points), "could not find second point" (all points equal) or
  // "not triangulation" (all points on one line), or "edge flips do not end"
  // (rounding kept flipping edges beyond a bound proportional to the number
  // of edges). Repeated points are triangulated once, under their lowest
  // index.
  explicit delaunay_triangulation(const std::vector<vertex<double>>& points);

  // The points triangulated (borrowed).
  const std::vector<vertex<double>>& points() const { return points_; }
  // Point indices, three per triangle; triangle t owns entries 3t .. 3t + 2.
  const std::vector<unsigned int>& triangle_corners() const { return triangle_corners_; }
  // Per corner entry e (the half-edge from corner e to the next corner of its
  // triangle): the neighbour's half-edge running the other way, or `none` on
  // the convex hull.
  const std::vector<unsigned int>& opposite_half_edge() const { return opposite_half_edge_; }
  // The convex hull as a doubly linked ring over point indices (one entry per
  // input point). A point that left the hull has hull_next_point pointing at
  // itself; hull_triangle holds, for a hull point, the half-edge of the hull
  // edge starting at it. The ring runs clockwise with y up.
  const std::vector<unsigned int>& hull_previous() const { return hull_previous_; }
  const std::vector<unsigned int>& hull_next_point() const { return hull_next_point_; }
  const std::vector<unsigned int>& hull_triangle() const { return hull_triangle_; }
  // A point on the hull: the start of hull walks.
  unsigned int hull_first() const { return hull_first_; }
  // Hull points hashed by pseudo-angle around the centre; `none` when empty.
  const std::vector<unsigned int>& hull_buckets() const { return hull_buckets_; }
  // Circumcentre of the seed triangle.
  double centre_x() const { return centre_x_; }
  double centre_y() const { return centre_y_; }
  // ceil(sqrt(number of points)).
  unsigned int bucket_count() const { return bucket_count_; }

  // Sum over the hull ring from hull_first of (y_prev + y)(x - x_prev),
  // compensated; twice the hull's area (not halved), positive as the ring is
  // clockwise.
  double hull_area() const;

  // Appends triangle (a, b, c) and connects its half-edges with ab, bc, ca
  // (`none` for no neighbour). Returns the index of its first corner entry.
  // Throws "Cannot link edge" when a neighbour index lies beyond the end.
  unsigned int append_triangle(unsigned int a, unsigned int b, unsigned int c, unsigned int ab,
                               unsigned int bc, unsigned int ca);

  // Makes half-edges e and f opposites. An index equal to the current number
  // of half-edges appends an entry; one above throws std::runtime_error
  // "Cannot link edge". f may be `none` (e then has no opposite).
  void connect_half_edges(unsigned int e, unsigned int f);

  // Flips illegal edges around half-edge a until all edges it touched are
  // locally Delaunay; returns the corner before the last a examined (the
  // half-edge that ends the flipped chain). Throws std::runtime_error "edge
  // flips do not end" after more flips than four per half-edge, plus 64.
  unsigned int flip_illegal_edges(unsigned int a);

  // Hash bucket of point (x, y) by its pseudo-angle around the centre, in
  // [0, bucket_count). A point at the centre itself goes to bucket 0.
  unsigned int bucket_of(double x, double y) const;

 private:
  void triangulate();
  void hull_insert(unsigned int i, unsigned int e, unsigned int start);

  const std::vector<vertex<double>>& points_;
  std::vector<unsigned int> triangle_corners_;
  std::vector<unsigned int> opposite_half_edge_;
  std::vector<unsigned int> hull_previous_;
  std::vector<unsigned int> hull_next_point_;
  std::vector<unsigned int> hull_triangle_;
  unsigned int hull_first_ = none;
  std::vector<unsigned int> hull_buckets_;
  double centre_x_ = 0;
  double centre_y_ = 0;
  unsigned int bucket_count_ = 0;
  std::vector<unsigned int> flip_stack_;
};

}  // namespace Zav::cg
