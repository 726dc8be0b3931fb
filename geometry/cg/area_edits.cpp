// Area edits built on the measures and the clipper: orientation, inversion,
// splitting, vertex snapping, cleaning and offsetting.
#include "geometry/cg/area_edits.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <numbers>
#include <unordered_set>
#include <utility>

#include "geometry/cg/area_clipper.h"
#include "geometry/cg/area_measures.h"
#include "geometry/cg/squared_distance.h"

namespace Zav::cg {
namespace {

using point = vertex<double>;

// Compared with an absolute area in squared coordinate units, so the scale of the input matters: a
// right triangle with legs of 1e-8 has area 5e-17 and counts as degenerate.
constexpr double kDegenerateTriangle = 1e-15;
constexpr double kMiterLimit = 10;

struct point_hash {
  // std::hash<double> gives 0 and -0 the same value, as equality needs.
  std::size_t operator()(const point& p) const { return std::hash<double>{}(p.y) ^ std::hash<double>{}(p.x); }
};

// A positive dot product in the first two tests means v projects past b or past a, so the distance
// to that end applies. Otherwise the cross product divided by the length gives the height over the
// line. With a = (0,0), b = (4,0), v = (7,4) the first test gives 12, and the result is 5, not the
// height 4.
double segment_distance(const point& v, const point& a, const point& b) {
  if ((b.x - a.x) * (v.x - b.x) + (b.y - a.y) * (v.y - b.y) > 0) return std::sqrt(squared_distance(v, b));
  if ((a.x - b.x) * (v.x - a.x) + (a.y - b.y) * (v.y - a.y) > 0) return std::sqrt(squared_distance(v, a));
  const double cross = (v.x - a.x) * (b.y - a.y) - (v.y - a.y) * (b.x - a.x);
  return std::fabs(cross) / std::sqrt(squared_distance(a, b));
}

double triangle_area(const point& a, const point& b, const point& c) {
  return std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / 2;
}

}  // namespace

// ring_area is positive for counter-clockwise rings, so the hole flag decides which sign is the
// wrong one. A ring of zero area, or with fewer than 3 vertices, keeps its order.
void orient_rings(area& a) {
  for (ring& r : a) {
    const double s = ring_area(r);
    if ((!r.hole && s < 0) || (r.hole && s > 0)) std::reverse(r.vertices.begin(), r.vertices.end());
  }
}

// Flag and order change together, so rings that followed the orient_rings convention still do.
// area_size changes sign, which makes point_in_area answer for the complement.
void invert_area(area& a) {
  for (ring& r : a) {
    r.hole = !r.hole;
    std::reverse(r.vertices.begin(), r.vertices.end());
  }
}

area inverted_copy(const area& a) {
  area copy = a;
  invert_area(copy);
  return copy;
}

std::vector<area> split_into_areas(const area& a) {
  std::vector<area> areas;
  for (const ring& r : a) {
    if (!r.hole) areas.push_back(area{r});
  }
  if (areas.empty()) return areas;
  // Each entry still holds exactly one ring here, so front() is its outline. Holes must be added
  // after the sort.
  std::stable_sort(areas.begin(), areas.end(),
                   [](const area& x, const area& y) { return ring_area(x.front()) > ring_area(y.front()); });
  for (const ring& r : a) {
    if (!r.hole) continue;
    // The pointer stays valid because the list of areas no longer grows; holes are appended inside
    // its elements.
    area* home = &areas.back();
    if (!r.vertices.empty()) {
      for (std::size_t k = 0; k + 1 < areas.size(); ++k) {
        // Parity includes holes already placed in areas[k], so a hole starting inside one of those
        // does not match here and moves on to later areas.
        if (point_in_area(r.vertices.front(), areas[k], false, false)) {
          home = &areas[k];
          break;
        }
      }
    }
    home->push_back(r);
  }
  return areas;
}

void snap_vertices(area& a, double t) {
  std::unordered_set<point, point_hash> seen;
  std::vector<point> points;  // the set's points in a fixed order
  for (const ring& r : a) {
    for (const point& p : r.vertices) {
      // Walking the set itself would give an unspecified order. The vector fixes the order of
      // equally distant candidates, since the sort below is stable.
      if (seen.insert(p).second) points.push_back(p);
    }
  }
  const double t2 = t * t;
  std::vector<point> candidates;
  for (ring& r : a) {
    auto& v = r.vertices;
    const std::size_t original = v.size();
    std::size_t k = 0;  // index of the edge's start in the growing ring
    for (std::size_t edge = 0; edge < original; ++edge) {
      const bool closing = edge + 1 == original;
      const point start = v[k];
      // Earlier insertions all land behind index 0, so front() is still the ring's original first
      // vertex when the closing edge is reached.
      const point end = closing ? v.front() : v[k + 1];
      candidates.clear();
      for (const point& p : points) {
        // The end tests also drop the edge's own ends. For an edge of zero length,
        // segment_distance yields NaN, the comparison fails and nothing is inserted.
        if (squared_distance(p, start) > t2 && squared_distance(p, end) > t2 &&
            segment_distance(p, start, end) < t) {
          candidates.push_back(p);
        }
      }
      std::stable_sort(candidates.begin(), candidates.end(), [&start](const point& x, const point& y) {
        return squared_distance(x, start) < squared_distance(y, start);
      });
      if (closing) {
        v.insert(v.begin(), candidates.begin(), candidates.end());
      } else {
        v.insert(v.begin() + static_cast<std::ptrdiff_t>(k + 1), candidates.begin(), candidates.end());
        // Steps over the inserted points to the next original vertex: with two candidates on the
        // first edge, k goes from 0 to 3. The new pieces are therefore not examined again.
        k += 1 + candidates.size();
      }
    }
  }
}

void clean_area(area& a, double t) {
  // Works on a copy, so an error leaves the area as it was.
  area work = a;
  snap_vertices(work, t);
  for (ring& r : work) {
    auto& v = r.vertices;
    while (v.size() >= 4) {
      const std::size_t n = v.size();
      std::size_t k = 0;
      while (k < n && triangle_area(v[(k + n - 1) % n], v[k], v[(k + 1) % n]) >= kDegenerateTriangle) ++k;
      if (k == n) break;
      // Removing a vertex changes the triangles of both neighbours, so the scan restarts from the
      // first vertex.
      v.erase(v.begin() + static_cast<std::ptrdiff_t>(k));
    }
  }
  area_binary_operation(3, work, work, a);
}

void offset_ring(ring& r, double d) {
  const std::size_t n = r.vertices.size();
  if (n < 3) return;
  // Each vertex needs its neighbours' old positions, and the loop overwrites the ring as it goes.
  const std::vector<point> before = r.vertices;
  for (std::size_t k = 0; k < n; ++k) {
    const point& a = before[(k + n - 1) % n];
    const point& p = before[k];
    const point& b = before[(k + 1) % n];
    const double alpha = std::atan2(p.y - a.y, p.x - a.x);
    const double beta = std::atan2(b.y - p.y, b.x - p.x);
    // Folds the difference of two atan2 angles into one turn: from 3pi/4 to -3pi/4 the raw value
    // -3pi/2 becomes a left turn of pi/2.
    double turn = std::remainder(beta - alpha, 2 * std::numbers::pi);  // [-pi, pi]
    if (turn >= std::numbers::pi) turn -= 2 * std::numbers::pi;
    const double c = turn / 2;
    const double theta = alpha + c;
    const double cos_c = std::cos(c);
    const double factor = cos_c > 1 / kMiterLimit ? 1 / cos_c : kMiterLimit;
    // (sin theta, -cos theta) is the unit vector to the right of the bisector direction. At the
    // corner (1,0) of a counter-clockwise unit square theta is pi/4 and the factor sqrt(2), so the
    // vertex moves to (1+d, -d).
    r.vertices[k] = {p.x + d * std::sin(theta) * factor, p.y - d * std::cos(theta) * factor};
  }
}

void offset_area(area& a, double d) {
  // Works on a copy, so an error leaves the area as it was.
  area work = a;
  // Must come before the offset: right of travel is outward for a counter-clockwise outline and
  // into the opening for a clockwise hole. The clipper returns the opposite orientation, so a
  // repeated offset depends on this step too.
  orient_rings(work);
  for (ring& r : work) offset_ring(r, d);
  area_binary_operation(3, work, work, a);
}

}  // namespace Zav::cg
