// Boolean area operations: the empty-operand cases, fixed shapes with shared
// edges and holes, results written over an operand, the refusal of
// non-finite input, and the invariants on seeded random star polygons.
#include "geometry/cg/area_clipper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <stdexcept>
#include <string>

#include "geometry/cg/area_measures.h"

namespace {

using Zav::cg::area;
using Zav::cg::ring;
using point = Zav::vertex<double>;
using vertices = std::vector<point>;

// Runs the four area operations, numbered 0 intersection, 1 difference, 2 exclusive or and 3
// union, on fixed shapes and on operands drawn from seeded generators. Fixed cases compare sizes
// and rings directly. The random suites build two operands, run each operation and compare
// membership at sample points with a plain boolean rule applied to the operands, and two of them
// also check that the result sizes add up. Samples close to an operand edge are thrown away, since
// rounding could decide them either way. Rings from box run counter-clockwise, the opposite of the
// outer rings the clipper returns.
ring box(double x0, double y0, double x1, double y1, bool hole = false) {
  return ring{{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, hole};
}

// Clockwise outer rings, counter-clockwise holes, none below 3 vertices.
void expect_result_shape(const area& result) {
  // The signed area is positive for counter-clockwise rings. The strict comparisons also reject a
  // ring with no area, and EXPECT lets the loop report each bad ring.
  for (const ring& r : result) {
    EXPECT_GE(r.vertices.size(), 3u);
    if (r.hole) {
      EXPECT_GT(Zav::cg::ring_area(r), 0) << "hole not counter-clockwise";
    } else {
      EXPECT_LT(Zav::cg::ring_area(r), 0) << "outer ring not clockwise";
    }
  }
}

// An empty operand empties an intersection, and an empty subject empties a difference. Union,
// difference and exclusive or with one empty side must still return the other area, rewritten in
// the clipper's own ring orientation.
TEST(AreaClipper, EmptyOperands) {
  const area square{box(0, 0, 1, 1)};
  EXPECT_TRUE(Zav::cg::area_intersection(square, {}).empty());
  EXPECT_TRUE(Zav::cg::area_intersection({}, square).empty());
  EXPECT_TRUE(Zav::cg::area_difference({}, square).empty());
  EXPECT_TRUE(Zav::cg::area_union({}, {}).empty());
  EXPECT_FALSE(Zav::cg::areas_overlap(square, {}));

  const area united = Zav::cg::area_union(square, {});
  ASSERT_EQ(1u, united.size());
  EXPECT_FALSE(united[0].hole);
  // The square goes in counter-clockwise and comes back clockwise, so its signed area is -1.
  EXPECT_DOUBLE_EQ(-1.0, Zav::cg::ring_area(united[0]));
  std::vector<point> expected = square[0].vertices;
  std::vector<point> got = united[0].vertices;
  // Orders points by x, then y. The result may start at another vertex and runs the other way
  // round, so both lists are sorted before the exact comparison.
  auto less = [](const point& a, const point& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; };
  std::sort(expected.begin(), expected.end(), less);
  std::sort(got.begin(), got.end(), less);
  EXPECT_EQ(expected, got);

  const area rest = Zav::cg::area_difference(square, {});
  EXPECT_DOUBLE_EQ(1.0, Zav::cg::area_size(rest));
  EXPECT_DOUBLE_EQ(1.0, Zav::cg::area_size(Zav::cg::area_xor({}, square)));
}

// The common edge at x = 1 must vanish, leaving one ring of area 2. Touching along an edge is not
// an overlap; moving the second box to x = 0.5 makes it one.
TEST(AreaClipper, SquaresSharingAnEdgeUniteIntoOneRing) {
  const area united = Zav::cg::area_union({box(0, 0, 1, 1)}, {box(1, 0, 2, 1)});
  ASSERT_EQ(1u, united.size());
  EXPECT_FALSE(united[0].hole);
  EXPECT_DOUBLE_EQ(-2.0, Zav::cg::ring_area(united[0]));
  expect_result_shape(united);
  EXPECT_FALSE(Zav::cg::areas_overlap({box(0, 0, 1, 1)}, {box(1, 0, 2, 1)}));
  EXPECT_TRUE(Zav::cg::areas_overlap({box(0, 0, 1, 1)}, {box(0.5, 0, 2, 1)}));
}

TEST(AreaClipper, DifferenceOfAnInnerSquareLeavesAHole) {
  const area result = Zav::cg::area_difference({box(0, 0, 4, 4)}, {box(1, 1, 2, 2)});
  ASSERT_EQ(2u, result.size());
  // The hole is searched for by its flag, so the test doesn't depend on the order of the rings in
  // the result.
  const auto hole = std::find_if(result.begin(), result.end(), [](const ring& r) { return r.hole; });
  ASSERT_NE(result.end(), hole);
  EXPECT_DOUBLE_EQ(1.0, Zav::cg::ring_area(*hole));
  // 16 for the large square minus 1 for the inner one.
  EXPECT_DOUBLE_EQ(15.0, Zav::cg::area_size(result));
  expect_result_shape(result);

  // Holes given as rings of either orientation count by parity.
  const area framed{box(0, 0, 4, 4), box(1, 1, 3, 3, true)};
  // The union with nothing normalises the operand: 16 minus the 2 by 2 hole gives 12. In the next
  // line the unit box loses the 0.5 by 0.5 corner that lies in the hole, which leaves 0.75.
  EXPECT_DOUBLE_EQ(12.0, Zav::cg::area_size(Zav::cg::area_union(framed, {})));
  EXPECT_DOUBLE_EQ(0.75, Zav::cg::area_size(Zav::cg::area_intersection(framed, {box(0.5, 0.5, 1.5, 1.5)})));
}

TEST(AreaClipper, ThreeEdgesThroughOnePoint) {
  // The bowtie's two edges and the triangle's left edge all pass (1.5, 1.5);
  // rounding gives the three crossings there heights out of order.
  const area bowtie{{{{0, 2}, {3, 1}, {0, 3}, {3, 0}}, false}};
  const area triangle{{{{2, 3}, {3, 1}, {1, 0}}, false}};
  // Indexed by operation number, so results[0] is the intersection and results[3] the union.
  area results[4];
  for (int op = 0; op < 4; ++op) {
    ASSERT_NO_THROW(Zav::cg::area_binary_operation(op, bowtie, triangle, results[op])) << "op " << op;
    expect_result_shape(results[op]);
  }
  // The bowtie crosses itself, and its cross products cancel: -6 + 9 - 9 + 6 = 0. Its real size is
  // therefore taken after a union with nothing has split it into simple rings. The triangle is
  // simple and can be measured as it is.
  const double a = Zav::cg::area_size(Zav::cg::area_union(bowtie, {}));
  const double b = Zav::cg::area_size(triangle);
  const double i = Zav::cg::area_size(results[0]);
  const double u = Zav::cg::area_size(results[3]);
  // Three identities tie the results together: both sizes equal union plus intersection, the
  // difference is the subject less the intersection, and the exclusive or is the union less the
  // intersection.
  EXPECT_NEAR(a + b, u + i, 1e-12);
  EXPECT_NEAR(a - i, Zav::cg::area_size(results[1]), 1e-12);
  EXPECT_NEAR(u - i, Zav::cg::area_size(results[2]), 1e-12);
}

// The result may be the same object as either operand, so an operation must not overwrite input it
// still has to read. The comparison is exact, covering ring order and vertices as well as the
// shape.
TEST(AreaClipper, ResultOverAnOperandEqualsAFreshResult) {
  const area a{box(0, 0, 3, 3), box(1, 1, 2, 2, true)};
  const area b{box(2, -1, 5, 2)};
  for (int op = 0; op < 4; ++op) {
    area fresh;
    Zav::cg::area_binary_operation(op, a, b, fresh);
    area over_subject = a;
    Zav::cg::area_binary_operation(op, over_subject, b, over_subject);
    EXPECT_EQ(fresh, over_subject) << "op " << op;
    area over_clip = b;
    Zav::cg::area_binary_operation(op, a, over_clip, over_clip);
    EXPECT_EQ(fresh, over_clip) << "op " << op;
  }
}

TEST(AreaClipper, NonFiniteOrUnknownInputIsRefusedAndLeavesTheResult) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const area good{box(0, 0, 1, 1)};
  area bad{box(0, 0, 1, 1)};
  // One bad coordinate in an otherwise good ring is enough for a refusal.
  bad[0].vertices[2].y = nan;
  const area before{box(7, 7, 8, 8)};
  const struct {
    const char* what;
    int op;
    const area& subject;
    const area& clip;
  } cases[] = {
      {"NaN in the subject", 3, bad, good},
      {"NaN in the clip", 0, good, bad},
      {"unknown operation", 4, good, good},
  };
  for (const auto& c : cases) {
    // Starts from a box that is neither operand, so any write to the result before the exception
    // would show in the comparison below.
    area result = before;
    try {
      Zav::cg::area_binary_operation(c.op, c.subject, c.clip, result);
      // Reached when the call returns normally, which is a failure for each row.
      ADD_FAILURE() << c.what << ": no error";
    } catch (const std::runtime_error& e) {
      // An unknown operation number gives the same message as a malformed area.
      EXPECT_STREQ("malformed area given as input to area binary operation", e.what()) << c.what;
    }
    EXPECT_EQ(before, result) << c.what;
  }
  // The operand itself is left as it was when it is the result.
  area operand = bad;
  EXPECT_THROW(Zav::cg::area_binary_operation(3, operand, good, operand), std::runtime_error);
  // NaN is unequal to itself, so comparing the whole operand with bad would fail even if nothing
  // had changed. The vertex count and isnan are checked instead.
  EXPECT_EQ(4u, operand[0].vertices.size());
  EXPECT_TRUE(std::isnan(operand[0].vertices[2].y));
}

// --- invariants on random star polygons -------------------------------------

// Sorted random angles of a star, no gap reaching half a turn, so the
// outline is simple and its shoelace area is the area it bounds.
std::vector<double> star_angles(std::mt19937_64& random, std::size_t n) {
  // Angles lie one step apart, each shifted by up to 0.4 of a step, so neighbours differ by 0.6 to
  // 1.4 steps. For n = 3 that is 72 to 168 degrees, still below 180; fewer than 3 points would
  // break this bound.
  const double step = 2 * std::numbers::pi / static_cast<double>(n);
  std::uniform_real_distribution<double> jitter(0, 0.4 * step);
  std::vector<double> a(n);
  for (std::size_t k = 0; k < n; ++k) a[k] = static_cast<double>(k) * step + jitter(random);
  return a;
}

// Needs at least as many radii as angles. Rising angles give a counter-clockwise ring, and the
// hole argument sets the flag without changing that direction.
ring star(const std::vector<double>& angles, const std::vector<double>& radii, double cx, double cy, bool hole) {
  ring r;
  r.hole = hole;
  for (std::size_t k = 0; k < angles.size(); ++k) {
    r.vertices.push_back({cx + radii[k] * std::cos(angles[k]), cy + radii[k] * std::sin(angles[k])});
  }
  return r;
}

std::vector<double> radii(std::mt19937_64& random, std::size_t n, double r0, double r1) {
  std::uniform_real_distribution<double> radius(r0, r1);
  std::vector<double> r(n);
  for (double& v : r) v = radius(random);
  return r;
}

// How operand B relates to A. All but the first kind create coinciding vertices or edges, where
// crossing tests depend on exact ties.
enum class pairing { separate, shared_edges, shared_vertices, identical };

// One generated case. The seed drives the random numbers and also decides, in build_operands,
// which rings are reversed.
struct star_case {
  unsigned seed;
  std::size_t vertices;
  bool with_hole;
  pairing pair;
};

// Projects p on the line through a and b and clamps the position t to the segment. For p (0,0), a
// (1,1), b (3,1), t is -2 / 4 = -0.5, clamped to 0, so the distance is that to a, about 1.41. A
// segment of no length gives the distance to its point.
double distance_to_segment(const point& p, const point& a, const point& b) {
  const double vx = b.x - a.x, vy = b.y - a.y;
  const double len2 = vx * vx + vy * vy;
  double t = len2 > 0 ? ((p.x - a.x) * vx + (p.y - a.y) * vy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * vx), p.y - (a.y + t * vy));
}

// Builds operands A and B of a case. Rings are shuffled in order and
// orientation, as the clipper must not care.
void build_operands(const star_case& c, area& a, area& b) {
  // One generator serves the whole case, so adding, dropping or moving a draw changes every shape
  // built after it.
  std::mt19937_64 random(c.seed);
  const auto angles = star_angles(random, c.vertices);
  const auto ra = radii(random, c.vertices, 4, 10);
  a = {star(angles, ra, 0, 0, false)};
  if (c.with_hole) {
    // A star hole well inside the outline: below the outline's distance from
    // the centre.
    double inner = 10;
    const auto& outer = a[0].vertices;
    for (std::size_t k = 0; k < outer.size(); ++k) {
      // The edges are measured, not just the vertices, because the middle of an edge can lie much
      // nearer the centre than both its ends.
      inner = std::min(inner, distance_to_segment({0, 0}, outer[k], outer[(k + 1) % outer.size()]));
    }
    // At least 4 vertices, since 3 / 2 + 3 is 4 in integer arithmetic.
    const auto hole_angles = star_angles(random, c.vertices / 2 + 3);
    // With radii of at most 0.8 of the inner distance, the hole can't touch the outline.
    a.push_back(star(hole_angles, radii(random, hole_angles.size(), 0.2 * inner, 0.8 * inner), 0, 0, true));
  }
  switch (c.pair) {
    // B has angles and radii of its own and a centre about 3.6 away from A's. The shapes are drawn
    // independently, which doesn't mean that they lie apart.
    case pairing::separate: {
      const auto other = star_angles(random, c.vertices);
      b = {star(other, radii(random, c.vertices, 3, 9), 3, -2, false)};
      break;
    }
    case pairing::shared_edges: {
      // Same centre and angles; the first half of the radii equal A's.
      auto rb = radii(random, c.vertices, 3, 11);
      // Equal radii at equal angles give exactly equal vertices. With 12 vertices the first 6
      // agree, which makes 5 shared edges; with 4 it is one edge, and with 3 a single shared
      // vertex.
      std::copy(ra.begin(), ra.begin() + static_cast<std::ptrdiff_t>(c.vertices / 2), rb.begin());
      b = {star(angles, rb, 0, 0, false)};
      break;
    }
    case pairing::shared_vertices: {
      // Every other vertex equals A's.
      auto rb = radii(random, c.vertices, 3, 11);
      // For an even count no two shared vertices are neighbours. For an odd count the last and the
      // first are both shared, so the closing edge coincides too.
      for (std::size_t k = 0; k < rb.size(); k += 2) rb[k] = ra[k];
      b = {star(angles, rb, 0, 0, false)};
      break;
    }
    // Takes the outline alone, so in cases with a hole B covers the hole of A. The rings of A must
    // not be reordered before this point, as a[0] has to be the outline.
    case pairing::identical: b = {a[0]}; break;
  }
  // Odd seeds put A's hole before its outline and turn B clockwise. Seeds divisible by 3 turn the
  // rings of A below, so seed 3 gets both changes and seed 2 neither.
  if (c.seed % 2 == 1) {
    std::reverse(a.begin(), a.end());
    for (ring& r : b) std::reverse(r.vertices.begin(), r.vertices.end());
  }
  if (c.seed % 3 == 0) {
    for (ring& r : a) std::reverse(r.vertices.begin(), r.vertices.end());
  }
}

bool near_an_edge(const point& p, const area& x, double tolerance) {
  for (const ring& r : x) {
    const std::size_t n = r.vertices.size();
    for (std::size_t k = 0; k < n; ++k) {
      // The modulo closes the ring by joining the last vertex to the first. A ring of one vertex
      // becomes a segment of no length, which distance_to_segment handles.
      if (distance_to_segment(p, r.vertices[k], r.vertices[(k + 1) % n]) <= tolerance) return true;
    }
  }
  return false;
}

// The expected membership of a point in a result, worked out from the operands alone so that it
// doesn't depend on the clipper. The default branch stands for the union, operation 3.
bool apply(int op, bool in_a, bool in_b) {
  switch (op) {
    case 0: return in_a && in_b;
    case 1: return in_a && !in_b;
    case 2: return in_a != in_b;
    default: return in_a || in_b;
  }
}

// Carries no state; it just gives each star_case its own run.
class AreaClipperInvariants : public ::testing::TestWithParam<star_case> {};

TEST_P(AreaClipperInvariants, HoldForEveryOperation) {
  area a;
  area b;
  build_operands(GetParam(), a, b);
  // The operands can be measured directly here, because the stars are simple and the hole lies
  // inside its outline.
  const double size_a = Zav::cg::area_size(a);
  const double size_b = Zav::cg::area_size(b);
  ASSERT_GT(size_a, 0);

  area results[4];
  for (int op = 0; op < 4; ++op) {
    Zav::cg::area_binary_operation(op, a, b, results[op]);
    SCOPED_TRACE("op " + std::to_string(op));
    expect_result_shape(results[op]);
  }
  const double i = Zav::cg::area_size(results[0]);
  const double d = Zav::cg::area_size(results[1]);
  const double x = Zav::cg::area_size(results[2]);
  const double u = Zav::cg::area_size(results[3]);
  // Scales with the operands, as rounding errors grow with the sizes being added.
  const double tolerance = 1e-9 * (size_a + size_b);
  EXPECT_NEAR(size_a + size_b, u + i, tolerance);
  EXPECT_NEAR(u - i, x, tolerance);
  EXPECT_NEAR(size_a - i, d, tolerance);
  // areas_overlap must agree with the intersection, including on pairs that share edges or
  // vertices.
  EXPECT_EQ(!results[0].empty(), Zav::cg::areas_overlap(a, b));

  // Seeded apart from build_operands, so the sample points don't repeat the draws that shaped the
  // operands.
  std::mt19937_64 random(GetParam().seed * 7919u + 1);
  // Covers the shapes with room to spare: radii stay within 11 around the origin, and within 9
  // around (3, -2), so nothing reaches past -11 or 12. Points outside both operands are sampled as
  // well.
  std::uniform_real_distribution<double> coordinate(-12, 14);
  int samples = 0;
  while (samples < 300) {
    const point p{coordinate(random), coordinate(random)};
    // Near an edge the rounded crossings of the result could put a point on the other side.
    // Skipped points don't count, so 300 usable ones are really tested.
    if (near_an_edge(p, a, 1e-6) || near_an_edge(p, b, 1e-6)) continue;
    ++samples;
    const bool in_a = Zav::cg::point_in_area(p, a, false, false);
    const bool in_b = Zav::cg::point_in_area(p, b, false, false);
    for (int op = 0; op < 4; ++op) {
      ASSERT_EQ(apply(op, in_a, in_b), Zav::cg::point_in_area(p, results[op], false, false))
          << "op " << op << " at " << p.x << " " << p.y;
    }
  }
}

// Makes 7 sizes times 2 hole settings times 4 pairings, 56 cases with seeds 1 to 56. A size
// inserted in the middle shifts the later seeds and with them the shapes of those cases.
std::vector<star_case> star_cases() {
  std::vector<star_case> cases;
  unsigned seed = 1;
  for (std::size_t n : {3, 4, 5, 12, 40, 150, 400}) {
    for (bool hole : {false, true}) {
      for (pairing pair : {pairing::separate, pairing::shared_edges, pairing::shared_vertices, pairing::identical}) {
        cases.push_back({seed++, n, hole, pair});
      }
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Seeded, AreaClipperInvariants, ::testing::ValuesIn(star_cases()), [](const auto& info) {
  const star_case& c = info.param;
  const char* pair = c.pair == pairing::separate       ? "separate"
                     : c.pair == pairing::shared_edges ? "edges"
                     : c.pair == pairing::identical    ? "identical"
                                                       : "vertices";
  // GoogleTest wants unique names made of letters, digits and underscores. The seed makes them
  // unique; the first case is called seed1_n3_separate.
  return "seed" + std::to_string(c.seed) + "_n" + std::to_string(c.vertices) + (c.with_hole ? "_hole_" : "_") + pair;
});

// Overlapping rectangles on an integer grid: many coincident and horizontal
// edges. Rings overlapping inside one operand count by parity.
class AreaClipperRectangles : public ::testing::TestWithParam<unsigned> {};

area random_rectangles(std::mt19937_64& random, int count) {
  std::uniform_int_distribution<int> coordinate(0, 8);
  area a;
  for (int k = 0; k < count; ++k) {
    const int x0 = coordinate(random), y0 = coordinate(random);
    // The added 1 keeps width and height between 1 and 4, so no rectangle is flat and no
    // coordinate exceeds 12.
    const int x1 = x0 + 1 + coordinate(random) % 4, y1 = y0 + 1 + coordinate(random) % 4;
    // Every third ring carries the hole flag wherever it happens to lie, even outside the others,
    // so a result that relied on the flag instead of parity would show up.
    ring r = box(x0, y0, x1, y1, k % 3 == 2);
    if (random() % 2) std::reverse(r.vertices.begin(), r.vertices.end());
    a.push_back(r);
  }
  return a;
}

TEST_P(AreaClipperRectangles, MembershipAndAreasAgree) {
  std::mt19937_64 random(GetParam());
  // The seed also picks the ring counts, 1 to 5 for a and 1 to 4 for b. Seed 7 gives 3 and 2, and
  // the 40 seeds go through the 20 combinations twice.
  const area a = random_rectangles(random, 1 + static_cast<int>(GetParam() % 5));
  const area b = random_rectangles(random, 1 + static_cast<int>((GetParam() / 5) % 4));
  area results[4];
  for (int op = 0; op < 4; ++op) {
    Zav::cg::area_binary_operation(op, a, b, results[op]);
    SCOPED_TRACE("op " + std::to_string(op));
    expect_result_shape(results[op]);
  }
  // Rings of one operand may overlap, so adding up their own areas would not give the covered
  // size. The union with nothing resolves them by parity first.
  const double size_a = Zav::cg::area_size(Zav::cg::area_union(a, {}));
  const double size_b = Zav::cg::area_size(Zav::cg::area_union(b, {}));
  const double i = Zav::cg::area_size(results[0]);
  const double u = Zav::cg::area_size(results[3]);
  EXPECT_NEAR(size_a + size_b, u + i, 1e-9);
  EXPECT_NEAR(u - i, Zav::cg::area_size(results[2]), 1e-9);
  EXPECT_NEAR(size_a - i, Zav::cg::area_size(results[1]), 1e-9);

  // Reaches beyond the 0 to 12 range of the rectangles on both sides.
  std::uniform_real_distribution<double> coordinate(-1, 14);
  int samples = 0;
  while (samples < 300) {
    const point p{coordinate(random), coordinate(random)};
    if (near_an_edge(p, a, 1e-6) || near_an_edge(p, b, 1e-6)) continue;
    ++samples;
    // Parity over the operand's rings, whatever its hole flags and net area.
    const bool in_a = Zav::cg::point_in_rings(p, a, false, false);
    const bool in_b = Zav::cg::point_in_rings(p, b, false, false);
    for (int op = 0; op < 4; ++op) {
      // The operands are judged by point_in_rings and the result by point_in_area, as the rings of
      // the result have already passed expect_result_shape.
      ASSERT_EQ(apply(op, in_a, in_b), Zav::cg::point_in_area(p, results[op], false, false))
          << "op " << op << " at " << p.x << " " << p.y;
    }
  }
}

// The end of Range is excluded, so this runs seeds 1 to 40.
INSTANTIATE_TEST_SUITE_P(Seeded, AreaClipperRectangles, ::testing::Range(1u, 41u));

// Small rings on a coarse integer grid: self-crossing, collinear and
// repeated vertices, edges shared between and within operands, and several
// edges meeting in one point.
class AreaClipperDegenerate : public ::testing::TestWithParam<unsigned> {};

area random_grid_rings(std::mt19937_64& random, int range) {
  area a;
  const int rings = 1 + static_cast<int>(random() % 2);
  for (int k = 0; k < rings; ++k) {
    ring r;
    // Between 1 and 6 vertices. Rings of one or two vertices enclose nothing and must not disturb
    // the result.
    const int n = 1 + static_cast<int>(random() % 6);
    for (int v = 0; v < n; ++v) {
      // Coordinates run from 0 to range - 1, so range must be positive. Braced values are
      // evaluated left to right, which fixes x as the first draw and keeps the shapes repeatable.
      r.vertices.push_back({static_cast<double>(random() % range), static_cast<double>(random() % range)});
    }
    a.push_back(r);
  }
  return a;
}

TEST_P(AreaClipperDegenerate, MembershipFollowsParity) {
  std::mt19937_64 random(GetParam());
  // From 2 to 5. With 2 there are just four possible points, so repeated vertices and shared edges
  // are very common.
  const int range = 2 + static_cast<int>(GetParam() % 4);
  const area a = random_grid_rings(random, range);
  const area b = random_grid_rings(random, range);
  std::uniform_real_distribution<double> coordinate(-0.5, range + 0.5);
  std::vector<point> samples;
  // The points are collected before any operation runs, so all four are judged at the same 100
  // places.
  while (samples.size() < 100) {
    const point p{coordinate(random), coordinate(random)};
    if (!near_an_edge(p, a, 1e-6) && !near_an_edge(p, b, 1e-6)) samples.push_back(p);
  }
  for (int op = 0; op < 4; ++op) {
    area result;
    // Degenerate rings are valid input here: they must give a well-shaped result, not the
    // exception reserved for malformed areas.
    ASSERT_NO_THROW(Zav::cg::area_binary_operation(op, a, b, result)) << "op " << op;
    expect_result_shape(result);
    for (const point& p : samples) {
      const bool in_a = Zav::cg::point_in_rings(p, a, false, false);
      const bool in_b = Zav::cg::point_in_rings(p, b, false, false);
      // Sizes aren't compared in this suite; membership by parity, applied alike to operands and
      // result, is the whole check.
      ASSERT_EQ(apply(op, in_a, in_b), Zav::cg::point_in_rings(p, result, false, false))
          << "op " << op << " at " << p.x << " " << p.y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Seeded, AreaClipperDegenerate, ::testing::Range(1u, 401u));

}  // namespace
