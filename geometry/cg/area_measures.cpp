// Ring and area measures and the point-in-area tests. All comparisons are
// exact: callers depend on which side a boundary point falls.
#include "geometry/cg/area_measures.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace Zav::cg {
namespace {

// x of edge (p, q) at height y; p.x for a horizontal edge.
double x_at(const vertex<double>& p, const vertex<double>& q, double y) {
  // Also keeps the division below away from a zero height.
  if (p.y == q.y) return p.x;
  return p.x + (y - p.y) * (q.x - p.x) / (q.y - p.y);
}

bool between(double v, double a, double b) { return std::min(a, b) <= v && v <= std::max(a, b); }

}  // namespace

// Shoelace sum, positive for counter-clockwise order with y up. The square (0,0), (2,0), (2,2),
// (0,2) sums to 0 + 4 + 4 + 0, giving 4.
double ring_area(const ring& r) {
  const std::size_t n = r.vertices.size();
  if (n < 3) return 0;
  double sum = 0;
  for (std::size_t k = 0; k < n; ++k) {
    const auto& next = r.vertices[(k + 1) % n];
    const auto& prev = r.vertices[(k + n - 1) % n];
    sum += r.vertices[k].x * (next.y - prev.y);
  }
  return sum / 2;
}

double area_size(const area& a) {
  double size = 0;
  for (const ring& r : a) {
    const double s = std::fabs(ring_area(r));
    // The flag alone sets the sign, whatever the vertex order: a 2 by 2 outline with a 1 by 1 hole
    // measures 3.
    size += r.hole ? -s : s;
  }
  return size;
}

bool area_is_positive(const area& a) { return area_size(a) >= 0; }

bool point_on_ring(const vertex<double>& p, const ring& r) {
  const auto& v = r.vertices;
  // Corners are compared directly first, because interpolating in x_at may round away from an
  // end's exact x.
  for (const auto& corner : v) {
    if (corner == p) return true;
  }
  const std::size_t n = v.size();
  for (std::size_t k = 0; k < n; ++k) {
    const auto& a = v[k];
    const auto& b = v[(k + 1) % n];
    if ((a.y < p.y && b.y < p.y) || (a.y > p.y && b.y > p.y)) continue;
    if (a.y == b.y) {
      if (between(p.x, a.x, b.x)) return true;
      continue;
    }
    if (x_at(a, b, p.y) == p.x) return true;
  }
  return false;
}

// Counts the edges crossed to the left of p. A point on the boundary gives false; point_in_rings
// adds point_on_ring where the boundary should count.
bool point_crosses_ring(const vertex<double>& p, const ring& r) {
  const auto& v = r.vertices;
  const std::size_t n = v.size();
  bool inside = false;
  for (std::size_t k = 0; k < n; ++k) {
    const auto& a = v[k];
    const auto& b = v[(k + 1) % n];
    if (a.y == p.y && b.y == p.y && between(p.x, a.x, b.x)) return false;
    if ((a.y < p.y && b.y < p.y) || (a.y > p.y && b.y > p.y)) continue;
    const double g = x_at(a, b, p.y);
    if (g == p.x) return false;
    if (a.y == b.y) continue;
    // An edge counts at its upper end but not at its lower one. For the diamond (0,-1), (1,0),
    // (0,1), (-1,0) and p = (0,0), two edges meet at (-1,0) and just the lower one toggles, so p
    // is inside.
    if (p.x > g && p.y != std::min(a.y, b.y)) inside = !inside;
  }
  return inside;
}

bool point_in_rings(const vertex<double>& p, const area& a, bool skip_outer, bool skip_hole) {
  bool inside = false;
  for (const ring& r : a) {
    const bool boundary_counts = r.hole ? !skip_hole : !skip_outer;
    // A hole toggles like an outline, so a point in both comes out as outside. With skip_hole
    // false, a point on the hole's edge is also outside the area.
    if ((boundary_counts && point_on_ring(p, r)) || point_crosses_ring(p, r)) inside = !inside;
  }
  return inside;
}

bool point_in_area(const vertex<double>& p, const area& a, bool skip_outer, bool skip_hole) {
  const bool inside = point_in_rings(p, a, skip_outer, skip_hole);
  // A negative size marks an inverted area, which covers everything outside its rings. An empty
  // area has size 0 and contains no point.
  return area_size(a) < 0 ? !inside : inside;
}

}  // namespace Zav::cg
