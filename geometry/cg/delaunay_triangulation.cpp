// Sweep-hull Delaunay triangulation: seed selection, the distance-ordered
// sweep that joins each point to the hull edges it sees, the edge flipping
// that keeps triangles Delaunay, and the hull area sum.
#include "geometry/cg/delaunay_triangulation.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <numeric>
#include <stdexcept>

#include "geometry/cg/squared_distance.h"

namespace Zav::cg {
namespace {

constexpr double kLargest = 1.7976931348623157e308;
constexpr double kSamePoint = 2.220446049250313e-16;

using point = vertex<double>;

// > 0 when p, q, r turn clockwise with y up.
double orient(const point& p, const point& q, const point& r) {
  return (q.y - p.y) * (r.x - q.x) - (q.x - p.x) * (r.y - q.y);
}

// True when r sees the directed edge p -> q.
bool sees(const point& p, const point& q, const point& r) { return orient(p, q, r) < 0; }

// Squared circumradius of (a, b, c), kLargest when the triangle is degenerate.
double circumradius2(const point& a, const point& b, const point& c) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double ex = c.x - a.x;
  const double ey = c.y - a.y;
  const double bl = dx * dx + dy * dy;
  const double cl = ex * ex + ey * ey;
  const double k = dx * ey - dy * ex;
  if (bl == 0 || cl == 0 || k == 0) return kLargest;
  const double x = (ey * bl - dy * cl) * 0.5 / k;
  const double y = (dx * cl - ex * bl) * 0.5 / k;
  return x * x + y * y;
}

point circumcentre(const point& a, const point& b, const point& c) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double ex = c.x - a.x;
  const double ey = c.y - a.y;
  const double bl = dx * dx + dy * dy;
  const double cl = ex * ex + ey * ey;
  const double k = dx * ey - dy * ex;
  return {a.x + (ey * bl - dy * cl) * 0.5 / k, a.y + (dx * cl - ex * bl) * 0.5 / k};
}

// In-circle test of p against (a, b, c): true when p lies strictly inside.
bool in_circle(const point& a, const point& b, const point& c, const point& p) {
  const double dx = a.x - p.x;
  const double dy = a.y - p.y;
  const double ex = b.x - p.x;
  const double ey = b.y - p.y;
  const double fx = c.x - p.x;
  const double fy = c.y - p.y;
  const double ap = dx * dx + dy * dy;
  const double bp = ex * ex + ey * ey;
  const double cp = fx * fx + fy * fy;
  return dx * (ey * cp - bp * fy) - dy * (ex * cp - bp * fx) + ap * (ex * fy - ey * fx) < 0;
}

bool near(const point& a, const point& b) {
  return std::fabs(a.x - b.x) <= kSamePoint && std::fabs(a.y - b.y) <= kSamePoint;
}

unsigned int corner_before(unsigned int e) { return 3 * (e / 3) + (e + 2) % 3; }
unsigned int corner_after(unsigned int e) { return 3 * (e / 3) + (e + 1) % 3; }

}  // namespace

delaunay_triangulation::delaunay_triangulation(const std::vector<point>& points) : points_(points) {
  for (const point& p : points_) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) throw std::runtime_error("point coordinates are not finite");
  }
  triangulate();
}

void delaunay_triangulation::triangulate() {
  const std::size_t n = points_.size();
  if (n == 0) throw std::runtime_error("could not find first point");

  // Seeds: the point nearest the bounding box's centre, its nearest distinct
  // neighbour, and the point making the smallest circumcircle with them.
  double min_x = points_[0].x, max_x = min_x, min_y = points_[0].y, max_y = min_y;
  for (const point& p : points_) {
    min_x = std::min(min_x, p.x);
    max_x = std::max(max_x, p.x);
    min_y = std::min(min_y, p.y);
    max_y = std::max(max_y, p.y);
  }
  const point middle{(min_x + max_x) / 2, (min_y + max_y) / 2};

  unsigned int i0 = none;
  double best = kLargest;
  for (std::size_t i = 0; i < n; ++i) {
    const double d = squared_distance(middle, points_[i]);
    if (i0 == none || d < best) {
      i0 = static_cast<unsigned int>(i);
      best = d;
    }
  }
  if (i0 == none) throw std::runtime_error("could not find first point");

  unsigned int i1 = none;
  best = kLargest;
  for (std::size_t i = 0; i < n; ++i) {
    const double d = squared_distance(points_[i0], points_[i]);
    if (d > 0 && (i1 == none || d < best)) {
      i1 = static_cast<unsigned int>(i);
      best = d;
    }
  }
  if (i1 == none) throw std::runtime_error("could not find second point");

  unsigned int i2 = none;
  double min_radius = kLargest;
  for (std::size_t i = 0; i < n; ++i) {
    if (i == i0 || i == i1) continue;
    const double r = circumradius2(points_[i0], points_[i1], points_[i]);
    if (r < min_radius) {
      i2 = static_cast<unsigned int>(i);
      min_radius = r;
    }
  }
  if (i2 == none || !(min_radius < kLargest)) throw std::runtime_error("not triangulation");

  if (orient(points_[i0], points_[i1], points_[i2]) < 0) std::swap(i1, i2);
  const point centre = circumcentre(points_[i0], points_[i1], points_[i2]);
  centre_x_ = centre.x;
  centre_y_ = centre.y;

  // Sweep order: distance from the centre, then x, then y, then index, so the
  // lowest index of a repeated point comes first. NaN distances (overflowing
  // coordinates) sort last instead of breaking the order.
  std::vector<double> distance(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double d = squared_distance(points_[i], centre);
    distance[i] = std::isnan(d) ? std::numeric_limits<double>::infinity() : d;
  }
  std::vector<unsigned int> order(n);
  std::iota(order.begin(), order.end(), 0u);
  std::sort(order.begin(), order.end(), [&](unsigned int a, unsigned int b) {
    if (distance[a] != distance[b]) return distance[a] < distance[b];
    if (points_[a].x != points_[b].x) return points_[a].x < points_[b].x;
    if (points_[a].y != points_[b].y) return points_[a].y < points_[b].y;
    return a < b;
  });

  bucket_count_ = static_cast<unsigned int>(std::ceil(std::sqrt(static_cast<double>(n))));
  hull_buckets_.assign(bucket_count_, none);
  hull_previous_.assign(n, 0);
  hull_next_point_.assign(n, 0);
  hull_triangle_.assign(n, 0);
  hull_first_ = i0;
  hull_next_point_[i0] = hull_previous_[i2] = i1;
  hull_next_point_[i1] = hull_previous_[i0] = i2;
  hull_next_point_[i2] = hull_previous_[i1] = i0;
  hull_triangle_[i0] = 0;
  hull_triangle_[i1] = 1;
  hull_triangle_[i2] = 2;
  hull_buckets_[bucket_of(points_[i0].x, points_[i0].y)] = i0;
  hull_buckets_[bucket_of(points_[i1].x, points_[i1].y)] = i1;
  hull_buckets_[bucket_of(points_[i2].x, points_[i2].y)] = i2;

  const long long reserve = std::max(6 * static_cast<long long>(n) - 15, 3LL);
  triangle_corners_.reserve(static_cast<std::size_t>(reserve));
  opposite_half_edge_.reserve(static_cast<std::size_t>(reserve));
  append_triangle(i0, i1, i2, none, none, none);

  point previous{};
  for (std::size_t k = 0; k < n; ++k) {
    const unsigned int i = order[k];
    const point& p = points_[i];
    if (k > 0 && near(p, previous)) continue;
    previous = p;
    if (near(p, points_[i0]) || near(p, points_[i1]) || near(p, points_[i2])) continue;

    // A start on the hull near the point's angle; the hull's own start when
    // every bucket holds only points that have left the hull.
    unsigned int start = hull_first_;
    const unsigned int key = bucket_of(p.x, p.y);
    for (unsigned int j = 0; j < bucket_count_; ++j) {
      const unsigned int candidate = hull_buckets_[(key + j) % bucket_count_];
      if (candidate != none && hull_next_point_[candidate] != candidate) {
        start = candidate;
        break;
      }
    }
    start = hull_previous_[start];
    hull_insert(i, start, start);
  }
}

// Joins point i to every hull edge it sees, searching forward from `e`;
// `start` is where the search began.
void delaunay_triangulation::hull_insert(unsigned int i, unsigned int e, unsigned int start) {
  const point& p = points_[i];
  while (!sees(points_[e], points_[hull_next_point_[e]], p)) {
    e = hull_next_point_[e];
    if (e == start) return;  // sees no edge: a point on the hull or too near it
  }

  unsigned int t = append_triangle(e, i, hull_next_point_[e], none, none, hull_triangle_[e]);
  hull_triangle_[i] = flip_illegal_edges(t + 2);
  hull_triangle_[e] = t;

  // Forward along the hull; every step removes a hull point, and the walk
  // stops before it could come round to e.
  unsigned int next = hull_next_point_[e];
  while (hull_next_point_[next] != e &&
         sees(points_[next], points_[hull_next_point_[next]], p)) {
    const unsigned int after = hull_next_point_[next];
    t = append_triangle(next, i, after, hull_triangle_[i], none, hull_triangle_[next]);
    hull_triangle_[i] = flip_illegal_edges(t + 2);
    hull_next_point_[next] = next;
    next = after;
  }

  // Backward, when the search found the first visible edge at its start.
  if (e == start) {
    while (hull_previous_[e] != next && sees(points_[hull_previous_[e]], points_[e], p)) {
      const unsigned int q = hull_previous_[e];
      t = append_triangle(q, i, e, none, hull_triangle_[e], hull_triangle_[q]);
      flip_illegal_edges(t + 2);
      hull_triangle_[q] = t;
      hull_next_point_[e] = e;
      e = q;
    }
  }

  hull_first_ = e;
  hull_previous_[i] = e;
  hull_next_point_[e] = i;
  hull_previous_[next] = i;
  hull_next_point_[i] = next;
  hull_buckets_[bucket_of(p.x, p.y)] = i;
  hull_buckets_[bucket_of(points_[e].x, points_[e].y)] = e;
}

unsigned int delaunay_triangulation::append_triangle(unsigned int a, unsigned int b, unsigned int c,
                                                     unsigned int ab, unsigned int bc, unsigned int ca) {
  const auto t = static_cast<unsigned int>(triangle_corners_.size());
  triangle_corners_.push_back(a);
  triangle_corners_.push_back(b);
  triangle_corners_.push_back(c);
  connect_half_edges(t, ab);
  connect_half_edges(t + 1, bc);
  connect_half_edges(t + 2, ca);
  return t;
}

void delaunay_triangulation::connect_half_edges(unsigned int e, unsigned int f) {
  const auto link = [this](unsigned int from, unsigned int to) {
    if (from == opposite_half_edge_.size()) {
      opposite_half_edge_.push_back(to);
    } else if (from < opposite_half_edge_.size()) {
      opposite_half_edge_[from] = to;
    } else {
      throw std::runtime_error("Cannot link edge");
    }
  };
  link(e, f);
  if (f != none) link(f, e);
}

unsigned int delaunay_triangulation::flip_illegal_edges(unsigned int a) {
  flip_stack_.clear();
  // Flipping ends in exact arithmetic. The cap is the last guard against
  // rounding making flips undo each other: a triangulation left half flipped
  // would pass for a Delaunay one, so reaching it is an error.
  std::size_t flips_left = 4 * triangle_corners_.size() + 64;
  unsigned int ar = 0;
  while (true) {
    const unsigned int b = opposite_half_edge_[a];
    ar = corner_before(a);
    if (b == none) {
      if (flip_stack_.empty()) return ar;
      a = flip_stack_.back();
      flip_stack_.pop_back();
      continue;
    }

    const unsigned int al = corner_after(a);
    const unsigned int bl = corner_before(b);
    const unsigned int p0 = triangle_corners_[ar];
    const unsigned int pr = triangle_corners_[a];
    const unsigned int pl = triangle_corners_[al];
    const unsigned int p1 = triangle_corners_[bl];
    if (!in_circle(points_[p0], points_[pr], points_[pl], points_[p1])) {
      if (flip_stack_.empty()) return ar;
      a = flip_stack_.back();
      flip_stack_.pop_back();
      continue;
    }

    if (flips_left == 0) throw std::runtime_error("edge flips do not end");
    --flips_left;
    triangle_corners_[a] = p1;
    triangle_corners_[b] = p0;
    const unsigned int hbl = opposite_half_edge_[bl];
    if (hbl == none) {
      // The flipped edge was on the hull: the hull point that pointed at bl
      // now points at a. The walk follows hull_previous_, which stays a whole
      // ring while a point is being inserted; hull_next_point_ does not (the
      // points the new point hides already point at themselves), so a walk
      // along it could stop on such a point and never come round. One walk
      // round the ring at most.
      unsigned int h = hull_first_;
      std::size_t steps = points_.size();
      do {
        if (hull_triangle_[h] == bl) {
          hull_triangle_[h] = a;
          break;
        }
        h = hull_previous_[h];
      } while (h != hull_first_ && --steps > 0);
    }
    connect_half_edges(a, hbl);
    connect_half_edges(b, opposite_half_edge_[ar]);
    connect_half_edges(ar, bl);
    flip_stack_.push_back(corner_after(b));
  }
}

unsigned int delaunay_triangulation::bucket_of(double x, double y) const {
  const double dx = x - centre_x_;
  const double dy = y - centre_y_;
  const double t = dx / (std::fabs(dx) + std::fabs(dy));
  const double angle = dy > 0 ? (3 - t) / 4 : (1 + t) / 4;
  const double scaled = std::floor(angle * bucket_count_);
  if (!(scaled >= 0) || bucket_count_ == 0) return 0;  // the centre itself, or a NaN centre
  auto bucket = static_cast<unsigned long long>(std::min(scaled, 1e18));
  if (bucket >= bucket_count_) bucket %= bucket_count_;
  return static_cast<unsigned int>(bucket);
}

double delaunay_triangulation::hull_area() const {
  double s = 0;
  double c = 0;
  unsigned int e = hull_first_;
  do {
    const point& here = points_[e];
    const point& before = points_[hull_previous_[e]];
    const double b = (before.y + here.y) * (here.x - before.x);
    const double t = s + b;
    c += std::fabs(s) >= std::fabs(b) ? (s - t) + b : (b - t) + s;
    s = t;
    e = hull_next_point_[e];
  } while (e != hull_first_);
  return s + c;
}

}  // namespace Zav::cg
