// The spatial grid index and the TIN shift: cell registration and clamping,
// plane heights through the index and by brute force, the triangle search,
// areas, the reverse twin, mesh checks, triangulation with pruning and the
// index sizing.
#include <cmath>
#include <limits>
#include <random>
#include <stdexcept>

#include <gtest/gtest.h>

#include "geo2/base/geo_error.h"
#include "geo2/engine/models/spatial_grid.h"
#include "geo2/engine/models/tin_shift.h"
#include "geo2/engine/operations/operation_errors.h"
#include "tests/geo2/engine/loaders/loader_test_support.h"
#include "tests/geo2/engine/models/tin_test_support.h"

namespace {

using Zav::geo2::tin_shift;
using Zav::geo2::vertex;
using zav_test::tin::mesh;
using zav_test::tin::plane;
using grid = Zav::spatial_grid<>;

// Checks the grid that lists candidate triangles per cell, then the shift that uses it to find a
// triangle and interpolate its height. A test gives a mesh to set_model, may call prepare_mesh to
// triangulate and prune it, then calls prepare for a point and apply for its height. Prepare
// leaves the found triangle as the current one, and that state carries over to the next search.
// Most expected values follow from a plane or a ten-unit square, so they can be worked out by
// hand.
constexpr Zav::geo2::coordinate_kind kMetres = 0x1014;

// The heights are all zero because the grid tests look only at the plan position of the triangle's
// bounding box.
mesh one_triangle(double x0, double y0, double x1, double y1, double x2, double y2) {
  mesh m;
  m.vertices = {{x0, y0, 0}, {x1, y1, 0}, {x2, y2, 0}};
  m.triangles = {{0, 1, 2}};
  return m;
}

// Each axis gets one cell more than its intervals, so that the maximum edge has a cell of its own.
// With a stride of 2 the box from 0.5 to 1 falls in column 0 and row 0, while the point (2, 2)
// divides to 1 on both axes and lands in the last cell.
TEST(SpatialGridTest, OneIntervalPerAxisGivesFourCellsAndTheMaximumEdgeCell) {
  const mesh m = one_triangle(0.5, 0.5, 1, 0.5, 1, 1);
  const grid g(m, 0, 0, 2, 2, 1, 1);
  ASSERT_EQ(g.size(), 4u);
  EXPECT_EQ(g.columns(), 2u);
  EXPECT_EQ(g[0], std::vector<unsigned>{0});
  EXPECT_TRUE(g[1].empty() && g[2].empty() && g[3].empty());
  EXPECT_EQ(g.cell_triangles({0.7, 0.7}), std::vector<unsigned>{0});
  EXPECT_TRUE(g.cell_triangles({2, 2}).empty());  // cell (1, 1)
}

// The stride is 4 / 2 = 2, which gives three cells per axis. The first triangle fits in cell 0,
// while the second reaches from -5 to 1e300 and is clamped into all nine. A point outside the
// rectangle is not clamped: it gets an empty list, and so does NaN, but (4, 4) on the maximum edge
// still has its cell.
TEST(SpatialGridTest, BoxesBeyondTheRectangleAreClampedAndListsAscend) {
  mesh m;
  m.vertices = {{-5, -5, 0}, {1e300, 1, 0}, {3, 1e300, 0}, {0.1, 0.1, 0}, {0.2, 0.1, 0}, {0.1, 0.2, 0}};
  m.triangles = {{3, 4, 5}, {0, 1, 2}};
  const grid g(m, 0, 0, 4, 4, 2, 2);
  ASSERT_EQ(g.size(), 9u);
  EXPECT_EQ(g[0], (std::vector<unsigned>{0, 1}));
  for (std::size_t cell = 1; cell < g.size(); ++cell) EXPECT_EQ(g[cell], std::vector<unsigned>{1}) << cell;
  EXPECT_TRUE(g.cell_triangles({-0.1, 1}).empty());
  EXPECT_TRUE(g.cell_triangles({1, 4.5}).empty());
  EXPECT_TRUE(g.cell_triangles({std::nan(""), 1}).empty());
  EXPECT_EQ(g.cell_triangles({4, 4}), std::vector<unsigned>{1});
}

// The cases are zero width, zero height, a NaN bound, an infinite bound and zero intervals. All of
// them end in the same message, since each leaves no usable cell size.
TEST(SpatialGridTest, ZeroOrNonFiniteStrideThrows) {
  const mesh m = one_triangle(0, 0, 1, 0, 1, 1);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double x0, y0, x1, y1;
    unsigned nx, ny;
  };
  for (const Case& c : {Case{0, 0, 0, 2, 1, 1}, Case{0, 0, 2, 0, 1, 1}, Case{0, 0, nan, 2, 1, 1},
                        Case{0, 0, 2, inf, 1, 1}, Case{0, 0, 2, 2, 0, 1}}) {
    try {
      grid g(m, c.x0, c.y0, c.x1, c.y1, c.nx, c.ny);
      ADD_FAILURE() << "no throw for " << c.x1 << " " << c.y1;
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), "spatial_grid: illegal stride");
    }
  }
}

class TinShiftTest : public zav_test::LoaderTest {
 protected:
  // Sends a point of height 0 through the shift. Apply subtracts the correction, so the negated
  // output is the correction itself. Prepare must come first because it selects the triangle that
  // apply reads; a point it refuses gives NaN, which fails a later near comparison.
  static double Correction(tin_shift& shift, double x, double y) {
    vertex p{x, y, 0};
    if (!shift.prepare(p, kMetres)) return std::nan("");
    vertex out;
    shift.apply(out, p);
    return -out.z;
  }
};

// Lattice nodes run from 0 to 29 with a jitter below 0.3, so points between 1 and 28 stay inside
// the mesh. All vertices lie on one plane, so any triangulation gives the same height. The
// brute-force copy checks that the index loses no triangle; the fixed seed keeps the points
// repeatable.
TEST_F(TinShiftTest, PlaneHeightsThroughTheIndexAndByBruteForce) {
  tin_shift indexed;
  indexed.set_model(zav_test::tin::lattice(30), {});
  indexed.prepare_mesh(false);
  ASSERT_TRUE(indexed.has_triangles());
  ASSERT_NE(indexed.index(), nullptr);
  tin_shift brute(indexed);
  brute.set_brute_force(true);
  std::mt19937 random(7);
  std::uniform_real_distribution<double> inside(1, 28);
  for (int i = 0; i < 500; ++i) {
    const double x = inside(random), y = inside(random);
    const double a = Correction(indexed, x, y);
    EXPECT_NEAR(a, plane(x, y), 1e-9) << x << " " << y;
    EXPECT_NEAR(Correction(brute, x, y), a, 1e-12);
  }
}

TEST_F(TinShiftTest, SharedEdgeIsFoundInTheFirstCandidate) {
  tin_shift shift;
  shift.set_model(zav_test::tin::square_mesh(), {});
  EXPECT_EQ(shift.current_index(), 0);
  // The point (5, 5) lies on the diagonal that both triangles share, so the answer depends on
  // which one is tried first.
  vertex p{5, 5, 0};
  EXPECT_TRUE(shift.prepare(p, kMetres));
  EXPECT_EQ(shift.current_index(), 0);
  vertex upper{2, 8, 0};
  ASSERT_TRUE(shift.prepare(upper, kMetres));
  EXPECT_EQ(shift.current_index(), 1);
  // The current triangle holds the diagonal too: it answers first.
  EXPECT_TRUE(shift.prepare(p, kMetres));
  EXPECT_EQ(shift.current_index(), 1);
  // The tolerance follows the kind: a metre kind takes a point just beyond
  // the edge, a degree or radian kind does not.
  const tin_shift::triangle lower{{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}};
  // An offset of 0.5e-4 is within the metre tolerance and 2e-4 is beyond it. The same 0.5e-4 is
  // far too much for a degree kind, whose limit is near 9e-10.
  EXPECT_TRUE(tin_shift::triangle_contains(lower, 5, 5 + 0.5e-4, tin_shift::kind_tolerance(kMetres)));
  EXPECT_FALSE(tin_shift::triangle_contains(lower, 5, 5 + 2e-4, tin_shift::kind_tolerance(kMetres)));
  EXPECT_FALSE(tin_shift::triangle_contains(lower, 5, 5 + 0.5e-4, tin_shift::kind_tolerance(0x0212)));
  EXPECT_EQ(tin_shift::kind_tolerance(0x0212), 8.993206178094346e-10);
  EXPECT_EQ(tin_shift::kind_tolerance(0x0112), 1.5696105811844188e-11);
  EXPECT_EQ(tin_shift::kind_tolerance(0x0312), 1.5696105811844188e-11);
  // Kind 0 gets a tolerance of 1e-4 and not zero.
  EXPECT_EQ(tin_shift::kind_tolerance(0), 1e-4);
}

TEST_F(TinShiftTest, AMissMakesTriangleZeroCurrent) {
  mesh m = zav_test::tin::square_mesh();
  m.vertices.emplace_back(20, 20, 0);  // unused, widens the rectangle
  tin_shift shift;
  shift.set_model(m, {});
  EXPECT_EQ(shift.east(), 20);
  vertex upper{2, 8, 0};
  ASSERT_TRUE(shift.prepare(upper, kMetres));
  ASSERT_EQ(shift.current_index(), 1);
  // Inside the widened rectangle but in no triangle. The failed search moves the current index
  // from 1 back to 0, so after a miss the current triangle says nothing about the point.
  vertex outside{15, 15, 0};
  EXPECT_FALSE(shift.prepare(outside, kMetres));
  EXPECT_EQ(shift.current_index(), 0);
  EXPECT_EQ(shift.current_triangle()[1].x, 10);
  // Lies past the east bound of 20, so it is refused as well.
  vertex beyond{25, 5, 0};
  EXPECT_FALSE(shift.prepare(beyond, kMetres));
}

TEST_F(TinShiftTest, AreasLimitWhereTheShiftAnswers) {
  Zav::cg::area left{{{{0, 0}, {5, 0}, {5, 10}, {0, 10}}, false}};
  tin_shift shift;
  shift.set_model(zav_test::tin::square_mesh(), {left});
  vertex in{2, 2, 0}, out{8, 2, 0}, edge{5, 2, 0};
  EXPECT_TRUE(shift.prepare(in, kMetres));
  EXPECT_FALSE(shift.prepare(out, kMetres));  // a triangle covers it, the area does not
  // The area's border at x = 5 belongs to it for contains but not for strictly_inside.
  EXPECT_TRUE(shift.contains(edge));
  EXPECT_FALSE(shift.strictly_inside(edge));
  EXPECT_TRUE(shift.strictly_inside(in));
}

// All three vertices have y = 0, so the triangle has no extent in plan and its plane cannot be
// solved for a height. A true result from prepare therefore does not promise that apply succeeds.
// The exception carries the input point, so a caller can tell which one failed.
TEST_F(TinShiftTest, TriangleCollinearInPlanIsFoundButHasNoHeight) {
  mesh m;
  m.vertices = {{0, 0, 0}, {1, 0, 1}, {2, 0, 2}};
  m.triangles = {{0, 1, 2}};
  tin_shift shift;
  shift.set_model(m, {});
  vertex p{1.5, 0, 5};
  ASSERT_TRUE(shift.prepare(p, kMetres));
  vertex out;
  try {
    shift.apply(out, p);
    FAIL() << "no throw";
  } catch (const Zav::geo2::undefined_result& e) {
    EXPECT_EQ(e.position(), p);
  }
}

TEST_F(TinShiftTest, InverseUndoesTheShiftAndClonesKeepTheirClass) {
  tin_shift shift;
  shift.set_model(zav_test::tin::square_mesh(), {});
  EXPECT_EQ(shift.tag(), 0x6674696Eu);
  EXPECT_EQ(shift.source_kind(), 0x1014);
  EXPECT_EQ(shift.target_kind(), 0x1014);
  EXPECT_EQ(shift.epsg_code(), 0);
  EXPECT_TRUE(shift.name().empty());
  EXPECT_EQ(shift.loader(), nullptr);

  const auto reverse = shift.inverse();
  auto* twin = dynamic_cast<Zav::geo2::reverse_tin_shift*>(reverse.get());
  // The cast proves the dynamic type; the tags below tell forward and reverse apart without one.
  ASSERT_NE(twin, nullptr);
  EXPECT_EQ(twin->tag(), 0x7274696Eu);
  const auto copy = twin->clone();
  EXPECT_EQ(copy->type_descriptor(), typeid(Zav::geo2::reverse_tin_shift));
  EXPECT_EQ(copy->tag(), 0x7274696Eu);
  EXPECT_EQ(shift.clone()->type_descriptor(), typeid(tin_shift));

  vertex p{3, 4, 100}, shifted, back;
  ASSERT_TRUE(shift.prepare(p, kMetres));
  shift.apply(shifted, p);
  EXPECT_NEAR(shifted.z, 100 - plane(3, 4), 1e-12);
  // The twin has a current triangle of its own and needs its own prepare. The correction at (3, 4)
  // is 3 + 0.03 - 0.08 = 2.95, so 100 goes to 97.05 and back.
  ASSERT_TRUE(twin->prepare(shifted, kMetres));
  twin->apply(back, shifted);
  EXPECT_NEAR(back.z, 100, 1e-12);

  const auto again = twin->inverse();
  auto* forward = dynamic_cast<tin_shift*>(again.get());
  ASSERT_NE(forward, nullptr);
  EXPECT_EQ(forward->tag(), 0x6674696Eu);
  EXPECT_EQ(forward->model().vertices, shift.model().vertices);
}

TEST_F(TinShiftTest, InvalidMeshIsRefusedAndTheModelKept) {
  tin_shift shift;
  shift.set_model(zav_test::tin::square_mesh(), {});
  mesh bad_index = zav_test::tin::square_mesh();
  // Four vertices have indices 0 to 3, so 4 is the first one out of range.
  bad_index.triangles.push_back({0, 1, 4});
  mesh bad_value = zav_test::tin::square_mesh();
  bad_value.vertices[2].z = std::numeric_limits<double>::infinity();
  mesh bad_position = zav_test::tin::square_mesh();
  bad_position.vertices[1].x = std::nan("");
  for (const mesh* m : {&bad_index, &bad_value, &bad_position}) {
    try {
      shift.set_model(*m, {});
      ADD_FAILURE() << "no throw";
    } catch (const Zav::geo2::geo_error& e) {
      EXPECT_STREQ(e.what(), "tin_shift::set_model - invalid mesh");
    }
    // The checks finish before anything is replaced, so a refused mesh leaves the earlier
    // triangles and vertices in place.
    EXPECT_EQ(shift.model().triangles.size(), 2u);
    EXPECT_EQ(shift.model().vertices, zav_test::tin::square_mesh().vertices);
  }
  // The shift's own mesh given back is not copied over itself.
  shift.set_model(shift.model(), shift.areas());
  EXPECT_EQ(shift.model().triangles.size(), 2u);
}

TEST_F(TinShiftTest, PrepareMeshOnASquare) {
  struct Case {
    const char* distance;
    const char* angle;
    std::size_t triangles;
  };
  // The square's triangles are right-angled: an angle limit of 90 removes
  // them, one above keeps them; 180 and <= 0 switch the angle test off. A
  // distance below every edge removes all, and the triangulation returns.
  for (const Case& c : {Case{"1010", "180", 2}, Case{"1010", "0", 2}, Case{"1010", "-5", 2},
                        Case{"1010", "100", 2}, Case{"1010", "90", 0}, Case{"5", "180", 2}, Case{"5", "90", 0},
                        Case{"0", "160", 2}}) {
    zav_test::settings_value("tin_link_distance_m", c.distance);
    zav_test::settings_value("tin_link_angle_deg", c.angle);
    tin_shift shift;
    Zav::cg::area area{{{{0, 0}, {5, 0}, {5, 5}}, false}};
    shift.set_model(zav_test::tin::square_mesh(false), {area});
    EXPECT_FALSE(shift.has_triangles());
    shift.prepare_mesh(true);
    EXPECT_EQ(shift.model().triangles.size(), c.triangles) << c.distance << " " << c.angle;
    // The area given to set_model is gone after the mesh was prepared.
    EXPECT_TRUE(shift.areas().empty());
  }
  tin_shift unpruned;
  unpruned.set_model(zav_test::tin::square_mesh(false), {});
  zav_test::settings_value("tin_link_distance_m", "1");
  unpruned.prepare_mesh(false);
  EXPECT_EQ(unpruned.model().triangles.size(), 2u);
}

TEST_F(TinShiftTest, AngleLimitOfNinetyRemovesEveryObtuseTriangle) {
  const mesh points = zav_test::tin::lattice(12);
  // Returns the lowest cosine of the three corners, which belongs to the widest angle. For (0, 0),
  // (10, 0), (10, 10) the corner at (10, 0) gives 0 and the others about 0.707, so the result is
  // 0.
  const auto largest_cosine_below = [](const mesh& m, const std::array<unsigned, 3>& t) {
    double lowest = 1;
    for (int k = 0; k < 3; ++k) {
      const auto& a = m.vertices[t[k]];
      const auto& b = m.vertices[t[(k + 1) % 3]];
      const auto& c = m.vertices[t[(k + 2) % 3]];
      const double ux = b.x - a.x, uy = b.y - a.y, wx = c.x - a.x, wy = c.y - a.y;
      lowest = std::min(lowest, (ux * wx + uy * wy) / std::hypot(ux, uy) / std::hypot(wx, wy));
    }
    return lowest;
  };
  tin_shift all;
  all.set_model(points, {});
  all.prepare_mesh(false);
  std::size_t obtuse = 0;
  // The cosine of 90 degrees computed in double is about 6.12e-17 and not 0. The bound of 6.2e-17
  // lies just above it, so right angles count along with obtuse ones.
  for (const auto& t : all.model().triangles) obtuse += largest_cosine_below(all.model(), t) <= 6.2e-17 ? 1 : 0;
  // Without such triangles the comparison below would hold even if nothing were pruned.
  ASSERT_GT(obtuse, 0u);

  zav_test::settings_value("tin_link_angle_deg", "90");
  tin_shift pruned;
  pruned.set_model(points, {});
  pruned.prepare_mesh(true);
  // The counts match only if the distance limit in force removes none of the lattice's short
  // edges.
  EXPECT_EQ(pruned.model().triangles.size(), all.model().triangles.size() - obtuse);
  for (const auto& t : pruned.model().triangles) EXPECT_GT(largest_cosine_below(pruned.model(), t), 6.2e-17);
}

// The failed triangulation throws out of prepare_mesh but leaves the shift usable: it has no
// triangles, and prepare answers false instead of throwing again.
TEST_F(TinShiftTest, CollinearPointsCannotBeTriangulated) {
  mesh m;
  m.vertices = {{0, 0, 1}, {1, 1, 1}, {2, 2, 1}, {3, 3, 1}};
  tin_shift shift;
  shift.set_model(m, {});
  EXPECT_THROW(shift.prepare_mesh(true), std::runtime_error);
  EXPECT_FALSE(shift.has_triangles());
  vertex p{1, 1, 0};
  EXPECT_FALSE(shift.prepare(p, kMetres));
}

TEST_F(TinShiftTest, FillRatioSizesTheIndex) {
  const mesh m = zav_test::tin::square_mesh();  // 2 triangles
  tin_shift plain;
  plain.set_model(m, {});
  // No areas: f = 0.75, n = floor(sqrt(2 / 7.5)) = 0, one interval per axis.
  EXPECT_EQ(plain.index()->columns(), 2u);

  // Two corners enclose nothing, so the area is treated like no area at all and does not drive the
  // ratio to zero.
  Zav::cg::area flat{{{{0, 0}, {5, 0}}, false}};  // no size
  tin_shift zero;
  zero.set_model(m, {flat});
  EXPECT_EQ(zero.index()->columns(), plain.index()->columns());

  // The area covers 5e-19 square units of a mesh of 100. So small a ratio asks for a very fine
  // grid, and the limit on n keeps the cell count from exploding.
  Zav::cg::area tiny{{{{0, 0}, {1e-9, 0}, {1e-9, 1e-9}}, false}};
  tin_shift clamped;
  clamped.set_model(m, {tiny});
  // n is held at floor(sqrt(2)) + 1 = 2: three intervals, four cells a row.
  EXPECT_EQ(clamped.index()->columns(), 4u);
  EXPECT_EQ(clamped.index()->size(), 16u);

  // Without triangles there is no index to ask, so index() is null and the current index is -1.
  // Callers must expect both.
  tin_shift empty;
  empty.set_model(mesh(), {});
  EXPECT_EQ(empty.index(), nullptr);
  EXPECT_EQ(empty.current_index(), -1);
  vertex p{0, 0, 0};
  EXPECT_FALSE(empty.prepare(p, kMetres));
}

}  // namespace
