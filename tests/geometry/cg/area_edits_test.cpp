// Area edits: orientation and inversion, splitting into single-outline areas,
// vertex snapping, cleaning and offsetting (with the spike a miter cannot
// follow).
#include "geometry/cg/area_edits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "geometry/cg/area_measures.h"

namespace {

using Zav::cg::area;
using Zav::cg::ring;
using point = Zav::vertex<double>;
using vertices = std::vector<point>;

ring outline(vertices v, bool hole = false) { return ring{std::move(v), hole}; }

vertices box_corners(double x0, double y0, double x1, double y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }

vertices reversed(vertices v) {
  std::reverse(v.begin(), v.end());
  return v;
}

TEST(AreaEdits, OrientAndInvert) {
  area a{outline(reversed(box_corners(0, 0, 4, 4))), outline(box_corners(1, 1, 2, 2), true)};
  Zav::cg::orient_rings(a);
  EXPECT_GT(Zav::cg::ring_area(a[0]), 0);
  EXPECT_LT(Zav::cg::ring_area(a[1]), 0);
  EXPECT_EQ(box_corners(0, 0, 4, 4), a[0].vertices);

  const area inverted = Zav::cg::inverted_copy(a);
  EXPECT_TRUE(inverted[0].hole);
  EXPECT_FALSE(inverted[1].hole);
  EXPECT_EQ(reversed(a[0].vertices), inverted[0].vertices);
  EXPECT_DOUBLE_EQ(-Zav::cg::area_size(a), Zav::cg::area_size(inverted));
  area twice = inverted;
  Zav::cg::invert_area(twice);
  EXPECT_EQ(a, twice);
}

TEST(AreaEdits, SplitSendsHolesToTheirOutlines) {
  // The smaller outline comes first in the input; sorting puts the larger
  // first, and the hole inside the smaller one falls back to the last area.
  const ring small = outline(box_corners(20, 0, 22, 2));
  const ring large = outline(box_corners(0, 0, 10, 10));
  const ring hole_in_large = outline(reversed(box_corners(1, 1, 2, 2)), true);
  const ring hole_in_small = outline(reversed(box_corners(20.5, 0.5, 21, 1)), true);
  const auto areas = Zav::cg::split_into_areas({hole_in_small, small, hole_in_large, large});
  ASSERT_EQ(2u, areas.size());
  EXPECT_EQ((area{large, hole_in_large}), areas[0]);
  EXPECT_EQ((area{small, hole_in_small}), areas[1]);

  EXPECT_TRUE(Zav::cg::split_into_areas({hole_in_large}).empty());
  EXPECT_TRUE(Zav::cg::split_into_areas({}).empty());
}

TEST(AreaEdits, SnapInsertsNearbyVerticesInDistanceOrder) {
  // The second ring's points lie near the first ring's bottom edge; the last
  // lies within t of the edge's end and is left out.
  area a{outline(box_corners(0, 0, 10, 10)), outline({{7, 0.001}, {3, -0.001}, {9.995, 0.002}, {5, 5}}, true)};
  Zav::cg::snap_vertices(a, 0.01);
  EXPECT_EQ((vertices{{0, 0}, {3, -0.001}, {7, 0.001}, {10, 0}, {10, 10}, {0, 10}}), a[0].vertices);

  // Candidates on the closing edge go before the first vertex.
  area closing{outline({{10, 0}, {10, 10}, {0, 10}, {0, 0}}), outline({{5, 0.001}, {6, 6}, {7, 6}}, true)};
  Zav::cg::snap_vertices(closing, 0.01);
  EXPECT_EQ((vertices{{5, 0.001}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}), closing[0].vertices);
}

TEST(AreaEdits, CleanDropsTheMiddleOfCollinearVertices) {
  area a{outline({{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}})};
  Zav::cg::clean_area(a, 1e-9);
  ASSERT_EQ(1u, a.size());
  EXPECT_EQ(4u, a[0].vertices.size());
  EXPECT_DOUBLE_EQ(-4.0, Zav::cg::ring_area(a[0]));  // a clipper result: clockwise
  for (const point& p : a[0].vertices) EXPECT_FALSE(p == point(1, 0));
}

TEST(AreaEdits, OffsetMovesToMiterPointsFromUnmovedNeighbours) {
  ring r = outline(box_corners(0, 0, 1, 1));
  Zav::cg::offset_ring(r, 0.1);
  const vertices expected{{-0.1, -0.1}, {1.1, -0.1}, {1.1, 1.1}, {-0.1, 1.1}};
  ASSERT_EQ(expected.size(), r.vertices.size());
  for (std::size_t k = 0; k < expected.size(); ++k) {
    EXPECT_NEAR(expected[k].x, r.vertices[k].x, 1e-12) << k;
    EXPECT_NEAR(expected[k].y, r.vertices[k].y, 1e-12) << k;
  }

  area a{outline(box_corners(0, 0, 1, 1))};
  Zav::cg::offset_area(a, 0.1);
  ASSERT_EQ(1u, a.size());
  EXPECT_FALSE(a[0].hole);
  EXPECT_NEAR(1.44, Zav::cg::area_size(a), 1e-12);

  // A clockwise outline is oriented first, so it grows as well; a hole shrinks.
  area framed{outline(reversed(box_corners(0, 0, 4, 4))), outline(box_corners(1, 1, 3, 3), true)};
  Zav::cg::offset_area(framed, 0.5);
  EXPECT_NEAR(25.0 - 1.0, Zav::cg::area_size(framed), 1e-12);
}

TEST(AreaEdits, SpikeMovesAtMostTenTimesTheDistance) {
  // At (1, 2) the outline turns straight back: the miter factor would be
  // about 1e16; limited to 10, the vertex moves 10 d along its bisector.
  ring r = outline({{0, 0}, {3, 0}, {3, 2}, {1, 2}, {2, 2}});
  const double d = 0.1;
  Zav::cg::offset_ring(r, d);
  EXPECT_NEAR(1 + 10 * d, r.vertices[3].x, 1e-12);
  EXPECT_NEAR(2, r.vertices[3].y, 1e-12);
  for (const point& p : r.vertices) {
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    EXPECT_LT(std::hypot(p.x, p.y), 10);
  }
  // Ordinary turns are not limited: a right angle moves by sqrt(2) d.
  EXPECT_NEAR(3 + d, r.vertices[1].x, 1e-12);
  EXPECT_NEAR(-d, r.vertices[1].y, 1e-12);

  ring too_small = outline({{0, 0}, {1, 1}});
  Zav::cg::offset_ring(too_small, 1);
  EXPECT_EQ((vertices{{0, 0}, {1, 1}}), too_small.vertices);
}

TEST(AreaEdits, FailedCleanOrOffsetLeavesTheArea) {
  const area square{outline(reversed(box_corners(0, 0, 1, 1)))};
  area offset = square;
  EXPECT_THROW(Zav::cg::offset_area(offset, std::numeric_limits<double>::quiet_NaN()), std::runtime_error);
  EXPECT_EQ(square, offset);
  area with_infinity{outline({{0, 0}, {1, 0}, {2, 0}, {2, std::numeric_limits<double>::infinity()}, {0, 2}})};
  const area before = with_infinity;
  EXPECT_THROW(Zav::cg::clean_area(with_infinity, 1e-9), std::runtime_error);
  EXPECT_EQ(before, with_infinity);
}

}  // namespace
