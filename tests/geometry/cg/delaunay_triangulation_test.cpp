// Delaunay triangulation: the errors for point sets without a triangle, the
// fixed small cases, and the invariants (orientation, half-edge pairing, the
// convex hull, areas, the empty circle) on seeded random and lattice sets.
#include "geometry/cg/delaunay_triangulation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <boost/geometry.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>
#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Zav::cg::delaunay_triangulation;
using point = Zav::vertex<double>;
using points = std::vector<point>;
// Marks a half-edge with no opposite, that is, one on the hull.
constexpr unsigned int kNone = delaunay_triangulation::none;

// Twice the signed area of the triangle, positive when p, q, r run clockwise with y pointing up:
// (0,0), (0,1), (1,0) gives 1 * 1 - 0 * -1 = 1, and swapping the last two gives -1.
double orient(const point& p, const point& q, const point& r) {
  return (q.y - p.y) * (r.x - q.x) - (q.x - p.x) * (r.y - q.y);
}

// Triangle k owns the half-edges 3k to 3k + 2, and the step wraps inside it: 3 goes to 4, but 5
// goes to 3 * 1 + 6 % 3 = 3. Half-edge e runs from corner e to corner next_corner(e).
unsigned int next_corner(unsigned int e) { return 3 * (e / 3) + (e + 1) % 3; }

std::string error_of(const points& input) {
  try {
    delaunay_triangulation t(input);
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  // Stands in for a message, so an input that is accepted by mistake fails the comparison in the
  // caller instead of passing silently.
  return "no error";
}

TEST(DelaunayTriangulation, PointSetsWithoutTriangleAreRefused) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    const char* what;
    points input;
    const char* message;
  } cases[] = {
      {"no points", {}, "could not find first point"},
      {"one point", {{1, 2}}, "could not find second point"},
      {"two equal points", {{1, 2}, {1, 2}}, "could not find second point"},
      {"two distinct points", {{1, 2}, {3, 4}}, "not triangulation"},
      {"five collinear points", {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {-4, -4}}, "not triangulation"},
      {"a NaN coordinate", {{0, 0}, {1, 0}, {0, nan}, {1, 1}}, "point coordinates are not finite"},
      {"an infinite coordinate", {{0, 0}, {inf, 0}, {0, 1}}, "point coordinates are not finite"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.message, error_of(c.input)) << c.what;
}

TEST(DelaunayTriangulation, SquareGivesTwoTrianglesSharingOneEdge) {
  const points square{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  const delaunay_triangulation t(square);
  ASSERT_EQ(6u, t.triangle_corners().size());
  ASSERT_EQ(6u, t.opposite_half_edge().size());
  // Two triangles have 6 half-edges. The shared diagonal takes one from each triangle, which makes
  // 2 paired, and the 4 sides of the square stay open.
  int paired = 0;
  int open = 0;
  for (unsigned int e = 0; e < 6; ++e) {
    const unsigned int f = t.opposite_half_edge()[e];
    if (f == kNone) {
      ++open;
      continue;
    }
    ++paired;
    EXPECT_EQ(e, t.opposite_half_edge()[f]);
    EXPECT_NE(e / 3, f / 3);
  }
  EXPECT_EQ(2, paired);
  EXPECT_EQ(4, open);
  // hull_area is twice the geometric area, so the unit square gives 2.
  EXPECT_DOUBLE_EQ(2.0, t.hull_area());
  EXPECT_EQ(2u, t.bucket_count());
}

TEST(DelaunayTriangulation, RepeatedPointIsTriangulatedOnceUnderItsLowerIndex) {
  const points input{{0, 0}, {4, 0}, {0, 4}, {4, 4}, {1, 3}, {1.5, 2}, {1, 3}, {1.5, 2}};
  const delaunay_triangulation t(input);
  const auto& corners = t.triangle_corners();
  EXPECT_NE(corners.end(), std::find(corners.begin(), corners.end(), 4u));
  EXPECT_NE(corners.end(), std::find(corners.begin(), corners.end(), 5u));
  EXPECT_EQ(corners.end(), std::find(corners.begin(), corners.end(), 6u));
  EXPECT_EQ(corners.end(), std::find(corners.begin(), corners.end(), 7u));
  // Six distinct points with four on the hull make 2 * 6 - 4 - 2 = 6 triangles, hence 18 corners.
  EXPECT_EQ(3u * (2 * 6 - 4 - 2), corners.size());
}

TEST(DelaunayTriangulation, SeedIsNearestTheBoxCentreForNegativeCoordinates) {
  // Box centre (-5.5, -6): the third point is nearest.
  const points input{{-10, -10}, {-1, -2}, {-5, -6.5}};
  const delaunay_triangulation t(input);
  ASSERT_EQ(3u, t.triangle_corners().size());
  // The seed point is the first corner of the first triangle. Its offset from the centre is (0.5,
  // -0.5), against (4.5, 4) in size for both other points.
  EXPECT_EQ(2u, t.triangle_corners()[0]);
  EXPECT_GT(orient(input[t.triangle_corners()[0]], input[t.triangle_corners()[1]], input[t.triangle_corners()[2]]),
            0);
}

TEST(DelaunayTriangulation, ConnectingBeyondTheEndIsRefused) {
  const points square{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  delaunay_triangulation t(square);
  const auto size = static_cast<unsigned int>(t.opposite_half_edge().size());
  EXPECT_THROW(
      {
        try {
          t.connect_half_edges(size + 1, 0);
        } catch (const std::runtime_error& e) {
          EXPECT_STREQ("Cannot link edge", e.what());
          // Rethrown so that EXPECT_THROW still sees the exception after its message has been
          // checked.
          throw;
        }
      },
      std::runtime_error);
  // size was read before the refused call, so the checks below also show that the refusal did not
  // grow the list.
  t.connect_half_edges(size, kNone);  // equal to the size appends
  EXPECT_EQ(size + 1, t.opposite_half_edge().size());
  EXPECT_EQ(kNone, t.opposite_half_edge()[size]);
}

// --- invariants on generated sets -------------------------------------------

points uniform_points(unsigned seed, std::size_t n) {
  std::mt19937_64 random(seed);
  std::uniform_real_distribution<double> coordinate(-1000, 1000);
  points p;
  // Braces evaluate their elements from left to right, so x is drawn before y. With function call
  // arguments the order would be open and the set could differ between compilers.
  for (std::size_t i = 0; i < n; ++i) p.push_back({coordinate(random), coordinate(random)});
  return p;
}

points clustered_points(unsigned seed, std::size_t n) {
  std::mt19937_64 random(seed);
  std::uniform_real_distribution<double> centre(-1000, 1000);
  std::normal_distribution<double> spread(0, 5);
  points centres;
  for (int k = 0; k < 5; ++k) centres.push_back({centre(random), centre(random)});
  points p;
  for (std::size_t i = 0; i < n; ++i) {
    // Points are dealt to the five centres in turn, so 50 points give ten per cluster. The spread
    // of 5 is small against the range of the centres, which leaves dense groups with wide gaps.
    const point& c = centres[i % centres.size()];
    p.push_back({c.x + spread(random), c.y + spread(random)});
  }
  return p;
}

// A lattice is full of exact ties: rows of collinear points and unit squares whose four corners
// share one circle. The shuffle varies the order in which the same 100 points are given.
points lattice_points(unsigned seed) {
  points p;
  for (int i = 0; i < 10; ++i) {
    for (int j = 0; j < 10; ++j) p.push_back({static_cast<double>(i), static_cast<double>(j)});
  }
  std::shuffle(p.begin(), p.end(), std::mt19937_64(seed));
  return p;
}

namespace bg = boost::geometry;
using bg_point = bg::model::d2::point_xy<double>;

// Checks every invariant of t over `input`.
void check_invariants(const points& input, const delaunay_triangulation& t) {
  const auto& corners = t.triangle_corners();
  const auto& opposite = t.opposite_half_edge();
  // Both lists are indexed by half-edge, so every later lookup relies on equal sizes. A failed
  // ASSERT leaves only this function; the calling test carries on.
  ASSERT_EQ(corners.size(), opposite.size());
  ASSERT_EQ(0u, corners.size() % 3);

  // Orientation and triangle areas.
  double triangle_area_sum = 0;
  for (std::size_t k = 0; k < corners.size(); k += 3) {
    const double o = orient(input[corners[k]], input[corners[k + 1]], input[corners[k + 2]]);
    // Strictly positive, so a triangle of zero area fails too. The circumcentre further down
    // divides by this same quantity.
    ASSERT_GT(o, 0) << "triangle " << k / 3;
    triangle_area_sum += o / 2;
  }

  // Opposites pair up with reversed end points; the others form the hull.
  std::map<unsigned int, unsigned int> hull_step;
  // An edge from A to B must be matched by one from B to A in the neighbouring triangle. Those
  // without a match are collected as steps from start point to end point, and a second step from
  // the same point makes emplace fail.
  for (unsigned int e = 0; e < opposite.size(); ++e) {
    const unsigned int f = opposite[e];
    if (f == kNone) {
      ASSERT_TRUE(hull_step.emplace(corners[e], corners[next_corner(e)]).second) << "hull forks at " << corners[e];
      continue;
    }
    ASSERT_LT(f, opposite.size());
    ASSERT_EQ(e, opposite[f]);
    ASSERT_EQ(corners[e], corners[next_corner(f)]);
    ASSERT_EQ(corners[next_corner(e)], corners[f]);
  }
  ASSERT_GE(hull_step.size(), 3u);
  std::vector<unsigned int> cycle{hull_step.begin()->first};
  // Follows the steps from an arbitrary hull point. The size limit ends a walk that gets caught in
  // a loop without its start; the cycle is then one too long. A walk that closes early, leaving
  // steps over, is too short. Both fail the size comparison.
  while (cycle.size() <= hull_step.size()) {
    const auto step = hull_step.find(cycle.back());
    ASSERT_NE(hull_step.end(), step);
    if (step->second == cycle.front()) break;
    cycle.push_back(step->second);
  }
  ASSERT_EQ(hull_step.size(), cycle.size()) << "hull edges form more than one cycle";

  // The object's own hull ring is the same cycle.
  std::set<unsigned int> ring_points;
  unsigned int h = t.hull_first();
  do {
    ring_points.insert(h);
    // Besides checking the back links, this ends a walk that rejoins the ring anywhere but at its
    // start: the point of rejoining would need two previous points, and only one is stored.
    ASSERT_EQ(h, t.hull_previous()[t.hull_next_point()[h]]);
    h = t.hull_next_point()[h];
  } while (h != t.hull_first() && ring_points.size() <= input.size());
  EXPECT_EQ(std::set<unsigned int>(cycle.begin(), cycle.end()), ring_points);

  // The cycle is the convex hull: same area as Boost.Geometry's, holding all
  // of its corners; the triangles fill it; hull_area is twice it.
  bg::model::multi_point<bg_point> cloud;
  for (const point& p : input) cloud.push_back({p.x, p.y});
  // With default parameters the polygon is clockwise and closed, so its area comes out positive,
  // like the sum below.
  bg::model::polygon<bg_point> reference;
  bg::convex_hull(cloud, reference);
  const double hull_reference = bg::area(reference);
  double cycle_area = 0;
  for (std::size_t k = 0; k < cycle.size(); ++k) {
    const point& a = input[cycle[k]];
    const point& b = input[cycle[(k + 1) % cycle.size()]];
    // Trapezoids between each edge and the x axis. For the clockwise unit square from (0, 0), only
    // the top edge contributes: (1 + 1) * 1 / 2 = 1.
    cycle_area += (a.y + b.y) * (b.x - a.x) / 2;  // positive for clockwise
  }
  // Relative to the hull, since the sets differ widely in extent. It is doubled for hull_area
  // because that value is doubled as well.
  const double tolerance = 1e-9 * hull_reference;
  EXPECT_NEAR(hull_reference, cycle_area, tolerance);
  EXPECT_NEAR(hull_reference, triangle_area_sum, tolerance);
  EXPECT_NEAR(2 * hull_reference, t.hull_area(), 2 * tolerance);
  std::set<std::pair<double, double>> cycle_coordinates;
  for (unsigned int i : cycle) cycle_coordinates.insert({input[i].x, input[i].y});
  // Checked in this direction only: the cycle may hold further points along a straight hull edge,
  // such as the 36 boundary points of the lattice, where four corners describe the same hull.
  for (const bg_point& p : reference.outer()) {
    EXPECT_TRUE(cycle_coordinates.count({p.x(), p.y()})) << "hull corner " << p.x() << " " << p.y() << " missing";
  }

  // Every distinct point is a corner, under its lowest index.
  std::map<std::pair<double, double>, unsigned int> lowest;
  // emplace keeps an existing entry, and i ascends, so the first and therefore lowest index of
  // each coordinate pair stays.
  for (unsigned int i = 0; i < input.size(); ++i) lowest.emplace(std::make_pair(input[i].x, input[i].y), i);
  std::set<unsigned int> used(corners.begin(), corners.end());
  for (const auto& entry : lowest) EXPECT_TRUE(used.count(entry.second)) << "point " << entry.second << " unused";
  // Together with the loop above this makes the two sets equal: no repeated point appears under a
  // higher index.
  EXPECT_EQ(lowest.size(), used.size());

  // Every interior edge is locally Delaunay.
  for (unsigned int e = 0; e < opposite.size(); ++e) {
    const unsigned int f = opposite[e];
    // Visits each shared edge once, from its lower half-edge. Testing one side is enough, because
    // the far point lies inside this triangle's circle exactly when this triangle's third corner
    // lies inside the other's.
    if (f == kNone || f < e) continue;
    const point& a = input[corners[e]];
    const point& b = input[corners[next_corner(e)]];
    const point& c = input[corners[next_corner(next_corner(e))]];
    // The third corner of the neighbouring triangle, the one not on the shared edge.
    const point& far = input[corners[next_corner(next_corner(f))]];
    const double dx = b.x - a.x, dy = b.y - a.y, ex = c.x - a.x, ey = c.y - a.y;
    // Circumcentre relative to a, with k twice the signed area. For a (0, 0), b (0, 2), c (2, 0):
    // bl = cl = 4 and k = -4, so both coordinates are -8 / -8 = 1.
    const double bl = dx * dx + dy * dy, cl = ex * ex + ey * ey, k = dx * ey - dy * ex;
    const double ox = a.x + (ey * bl - dy * cl) / (2 * k);
    const double oy = a.y + (dx * cl - ex * bl) / (2 * k);
    const double radius = std::hypot(a.x - ox, a.y - oy);
    // The slack admits points on the circle itself. In a lattice square the fourth corner is
    // exactly one radius away, and either diagonal is valid.
    EXPECT_GE(std::hypot(far.x - ox, far.y - oy), radius * (1 - 1e-9)) << "edge " << e << " is not Delaunay";
  }

  // 2n - h - 2 triangles, h counting every point on the hull ring (points on
  // a hull edge, as in the lattice, are corners of the ring too).
  EXPECT_EQ(2 * lowest.size() - cycle.size() - 2, corners.size() / 3);
}

// size is the number of points before any are repeated; the lattice generator ignores it, and
// there it only appears in the test name.
struct generated_set {
  const char* kind;
  unsigned seed;
  std::size_t size;
};

class DelaunayInvariants : public ::testing::TestWithParam<generated_set> {};

TEST_P(DelaunayInvariants, HoldOnGeneratedSet) {
  const generated_set& set = GetParam();
  // Held as a string so that the comparisons below compare text, not pointers.
  const std::string kind = set.kind;
  // "repeated" falls through to the lattice here and is replaced just below.
  points input = kind == "uniform"     ? uniform_points(set.seed, set.size)
                 : kind == "clustered" ? clustered_points(set.seed, set.size)
                                       : lattice_points(set.seed);
  if (kind == "repeated") {
    // Uniform points with every fifth one given again at a later index.
    input = uniform_points(set.seed, set.size);
    // The count is fixed before the list grows, so copies are not copied again: 500 points gain
    // 100 repeats and become 600.
    const std::size_t n = input.size();
    for (std::size_t i = 0; i < n; i += 5) input.push_back(input[i]);
  }
  const delaunay_triangulation t(input);
  check_invariants(input, t);
}

INSTANTIATE_TEST_SUITE_P(Seeded, DelaunayInvariants,
                         ::testing::Values(generated_set{"uniform", 1, 3}, generated_set{"uniform", 2, 4},
                                           generated_set{"uniform", 3, 10}, generated_set{"uniform", 4, 100},
                                           generated_set{"uniform", 5, 1000}, generated_set{"uniform", 6, 4000},
                                           generated_set{"clustered", 7, 50}, generated_set{"clustered", 8, 2000},
                                           generated_set{"repeated", 9, 500}, generated_set{"lattice", 10, 100},
                                           generated_set{"lattice", 11, 100}, generated_set{"lattice", 12, 100}),
                         [](const auto& info) {
                           // Yields names such as uniform_1_3. They must be unique within the
                           // suite and free of characters like spaces or dashes.
                           return std::string(info.param.kind) + "_" + std::to_string(info.param.seed) + "_" +
                                  std::to_string(info.param.size);
                         });

// Point sets where a new point's triangles flip an edge on the far side of
// the hull while the points it hides are already off the ring; the search for
// the hull point owning that edge used to walk into one of them and never
// come back. Smallest sets found by fuzzing: the flip after the first new
// triangle, and after one of the following ones.
TEST(DelaunayTriangulation, HullEdgeFlippedWhileInsertingEnds) {
  const struct {
    const char* what;
    points input;
  } cases[] = {
      {"flip after the first triangle",
       {{16, 0}, {80, 68}, {59, 0}, {64, 2}, {63, 2}, {2, 3}, {3, 3}, {0, 3}}},
      {"flip after a later triangle",
       {{1, 3}, {0, 67}, {2, 3}, {3, 2}, {0, 3}, {33, 92}, {96, 92}, {-15, 92}, {92, 92}}},
  };
  for (const auto& c : cases) {
    // Names the case in every failure below, including those reported from inside
    // check_invariants.
    SCOPED_TRACE(c.what);
    const delaunay_triangulation t(c.input);
    check_invariants(c.input, t);
    // Every hull point knows the hull edge starting at it.
    const auto& corners = t.triangle_corners();
    const auto& opposite = t.opposite_half_edge();
    unsigned int h = t.hull_first();
    // Bounds the walk, so a ring that never returns to its start ends the test instead of hanging
    // it.
    std::size_t steps = 0;
    do {
      // Despite its name, hull_triangle holds a half-edge index, not a triangle number: it is used
      // directly as an index into corners and opposite.
      const unsigned int e = t.hull_triangle()[h];
      ASSERT_LT(e, corners.size());
      EXPECT_EQ(h, corners[e]) << "hull point " << h;
      EXPECT_EQ(kNone, opposite[e]) << "hull point " << h;
      h = t.hull_next_point()[h];
    } while (h != t.hull_first() && ++steps <= c.input.size());
  }
}

}  // namespace
