// Area measures and point tests: signed and net areas, the exact boundary
// rules of the point tests and the reversal for areas of holes only.
#include "geometry/cg/area_measures.h"

#include <gtest/gtest.h>

namespace {

using Zav::cg::area;
using Zav::cg::ring;
using point = Zav::vertex<double>;

ring square(double x0, double y0, double side, bool counter_clockwise, bool hole) {
  ring r;
  r.hole = hole;
  r.vertices = {{x0, y0}, {x0 + side, y0}, {x0 + side, y0 + side}, {x0, y0 + side}};
  if (!counter_clockwise) r.vertices = {{x0, y0}, {x0, y0 + side}, {x0 + side, y0 + side}, {x0 + side, y0}};
  return r;
}

// Counter-clockwise square of side 2 at the origin with a clockwise hole of
// side 1 at (0.5, 0.5).
area square_with_hole() { return {square(0, 0, 2, true, false), square(0.5, 0.5, 1, false, true)}; }

TEST(AreaMeasures, SignedAndNetAreas) {
  EXPECT_DOUBLE_EQ(4.0, Zav::cg::ring_area(square(0, 0, 2, true, false)));
  EXPECT_DOUBLE_EQ(-1.0, Zav::cg::ring_area(square(0.5, 0.5, 1, false, true)));
  EXPECT_EQ(0.0, Zav::cg::ring_area(ring{{{0, 0}, {5, 5}}, false}));
  const area a = square_with_hole();
  EXPECT_DOUBLE_EQ(3.0, Zav::cg::area_size(a));
  EXPECT_TRUE(Zav::cg::area_is_positive(a));
  // Orientation does not change the net area, the hole flag does.
  const area reversed{square(0, 0, 2, false, false), square(0.5, 0.5, 1, true, true)};
  EXPECT_DOUBLE_EQ(3.0, Zav::cg::area_size(reversed));
  EXPECT_DOUBLE_EQ(0.0, Zav::cg::area_size({}));
  EXPECT_TRUE(Zav::cg::area_is_positive({}));
}

TEST(AreaMeasures, PointOnRingAndCrossing) {
  const ring r = square(0, 0, 2, true, false);
  const struct {
    point p;
    bool on;
    bool crosses;
  } cases[] = {
      {{1, 1}, false, true},     // inside
      {{3, 1}, false, false},    // outside, to the right: two crossings
      {{-1, 1}, false, false},   // outside, to the left
      {{0, 0}, true, false},     // a vertex
      {{1, 0}, true, false},     // on the bottom edge (horizontal)
      {{1, 2}, true, false},     // on the top edge
      {{2, 1}, true, false},     // on the right edge
      {{0, 1.5}, true, false},   // on the left edge
      {{1, -1e-300}, false, false},
      {{1, 2 + 1e-15}, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.on, Zav::cg::point_on_ring(c.p, r)) << c.p.x << " " << c.p.y;
    EXPECT_EQ(c.crosses, Zav::cg::point_crosses_ring(c.p, r)) << c.p.x << " " << c.p.y;
  }
  // A ray through a vertex counts once: the vertex's lower edge end rule.
  const ring diamond{{{0, -1}, {1, 0}, {0, 1}, {-1, 0}}, false};
  EXPECT_TRUE(Zav::cg::point_crosses_ring({0.5, 0}, diamond));
  EXPECT_FALSE(Zav::cg::point_crosses_ring({2, 0}, diamond));
  EXPECT_TRUE(Zav::cg::point_on_ring({0.5, 0.5}, diamond));
}

TEST(AreaMeasures, BoundaryPointsFollowTheSkipFlags) {
  const area a = square_with_hole();
  const struct {
    const char* what;
    point p;
    bool skip_outer;
    bool skip_hole;
    bool inside;
  } cases[] = {
      {"interior", {0.25, 1}, false, false, true},
      {"in the hole", {1, 1}, false, false, false},
      {"outside", {3, 3}, false, false, false},
      {"outer boundary counted", {0, 1}, false, false, true},
      {"outer boundary skipped", {0, 1}, true, false, false},
      {"outer corner counted", {2, 2}, false, true, true},
      {"hole boundary counted", {0.5, 1}, false, false, false},
      {"hole boundary skipped", {0.5, 1}, false, true, true},
      {"hole corner skipped", {1.5, 1.5}, true, true, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.inside, Zav::cg::point_in_area(c.p, a, c.skip_outer, c.skip_hole)) << c.what;
    EXPECT_EQ(c.inside, Zav::cg::point_in_rings(c.p, a, c.skip_outer, c.skip_hole)) << c.what;
  }
}

TEST(AreaMeasures, AreaOfHolesOnlyHoldsTheFarPlane) {
  const area holes{square(0, 0, 1, false, true)};
  EXPECT_DOUBLE_EQ(-1.0, Zav::cg::area_size(holes));
  EXPECT_FALSE(Zav::cg::area_is_positive(holes));
  EXPECT_TRUE(Zav::cg::point_in_area({100, -50}, holes, false, false));
  EXPECT_FALSE(Zav::cg::point_in_area({0.5, 0.5}, holes, false, false));
  EXPECT_FALSE(Zav::cg::point_in_rings({100, -50}, holes, false, false));
  EXPECT_FALSE(Zav::cg::point_in_area({0, 0}, {}, false, false));
}

}  // namespace
