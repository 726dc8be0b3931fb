// Local and engineering grids: the class table, the defining constructors,
// the forward and reverse formulas (rotation counter-clockwise from map to
// local axes), round trips on random grids, a silently zeroed scale, and
// GIGS 5209 (a seismic bin grid as an engineering grid by one point).
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "geo2/engine/operations/local_grid.h"
#include "tests/geo2/support/gigs_file.h"
#include "tests/geo2/engine/operations/grid_operations_test_support.h"

namespace {

using namespace Zav::geo2;

// Checks grids that carry map coordinates to local ones, and their reverse twins that carry them
// back. Most tests build a grid from a few defining values, send a vertex through it with
// transformed, and compare with a result that can be worked out by hand. The inverse is obtained
// from the grid itself, so the round trips test that both twins hold matching parameters. The last
// test does the same with the rows of a GIGS file.
constexpr double kQuarter = 1.5707963267948966;
using zav_test::kDegree;

vertex transformed(const transform& t, const vertex& in) {
  vertex out;
  t.apply(out, in);
  return out;
}

// A tolerance of 0 demands equal coordinates, which is how the identity check of the class table
// uses it.
void expect_near(const vertex& a, const vertex& b, double tolerance) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST(LocalGrid, ClassTable) {
  const local_grid a;
  const reverse_local_grid b;
  const engineering_grid c;
  const reverse_engineering_grid d;
  const struct {
    const local_grid_base* grid;
    coordinate_kind source, target;
    int code;
    const char* name;
    std::uint32_t tag;
    const std::type_info& inverse;
  } rows[] = {
      {&a, 0x1014, 0x1018, 9621, "Local Grid", 0x666C6F63, typeid(reverse_local_grid)},
      {&b, 0x1018, 0x1014, -9621, "Local Grid", make_tag("rloc"), typeid(local_grid)},
      {&c, 0x1014, 0x1018, 9621, "Engineering Grid", 0x66656E67, typeid(reverse_engineering_grid)},
      {&d, 0x1018, 0x1014, -9621, "Engineering Grid", make_tag("reng"), typeid(engineering_grid)},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(r.grid->source_kind(), r.source);
    EXPECT_EQ(r.grid->target_kind(), r.target);
    EXPECT_EQ(r.grid->epsg_code(), r.code);
    EXPECT_EQ(static_cast<const transform&>(*r.grid).name(), r.name);
    EXPECT_EQ(r.grid->tag(), r.tag);
    const auto inverse = r.grid->inverse();
    // typeid of the dereferenced pointer gives the dynamic type, so an inverse or a clone of the
    // wrong class fails here even though the base interface would accept it.
    EXPECT_EQ(typeid(*inverse), r.inverse);
    const auto copy = r.grid->clone();
    EXPECT_EQ(typeid(*copy), typeid(*r.grid));
    // The default grid is the identity both ways.
    expect_near(transformed(*r.grid, {12, 34, 56}), {12, 34, 56}, 0);
  }
  // The four letters are packed with the first in the highest byte: f, l, o, c are 66, 6C, 6F, 63.
  EXPECT_EQ(make_tag("floc"), 0x666C6F63u);
  EXPECT_EQ(make_tag("null"), 0x6E756C6Cu);
}

TEST(LocalGrid, QuarterTurnAndBack) {
  const local_grid grid({1000, 2000, 0}, 1.0, kQuarter);
  // The point lies 100 north of the origin. Turned a quarter counter-clockwise, (0, 100) becomes
  // (−100, 0).
  const vertex local = transformed(grid, {1000, 2100, 0});
  expect_near(local, {-100, 0, 0}, 1e-9);
  expect_near(transformed(*grid.inverse(), local), {1000, 2100, 0}, 1e-9);
  // A direction of map azimuth 90° (east) has local azimuth 0 (local y).
  const vertex east = transformed(grid, {1100, 2000, 0});
  expect_near(east, {0, 100, 0}, 1e-9);
}

TEST(LocalGrid, EngineeringByTwoPoints) {
  // Both baselines are 100 long, so the scale is 1; local y matches map east, which gives the same
  // quarter turn as above without stating an angle.
  const engineering_grid grid({0, 0, 0}, {0, 100, 0}, {1000, 2000, 0}, {1100, 2000, 0});
  EXPECT_EQ(grid.method(), 2);
  expect_near(transformed(grid, {1100, 2000, 0}), {0, 100, 0}, 1e-9);
}

TEST(LocalGrid, OnePointScalesOfBothTwins) {
  const engineering_grid forward({0, 0, 0}, {500, 500, 0}, {2, 2, 1}, {1, 1, 1}, 0, 0);
  const reverse_engineering_grid reverse({0, 0, 0}, {500, 500, 0}, {2, 2, 1}, {1, 1, 1}, 0, 0);
  // The twin built from the same arguments holds the reciprocals, 1 / 2 = 0.5. These values are
  // exact in binary, so they can be compared with ==.
  EXPECT_EQ(forward.scales(), (vertex{2, 2, 1}));
  EXPECT_EQ(reverse.scales(), (vertex{0.5, 0.5, 1}));
  EXPECT_EQ(reverse.local_scales(), (vertex{0.5, 0.5, 1}));
}

TEST(LocalGrid, ReverseLocalGridDividesByItsScales) {
  const reverse_local_grid grid({100, 200, 0}, vertex{2, 3, 1}, 0);
  EXPECT_EQ(grid.local_origin(), (vertex{0, 0, 0})) << "the scale definitions leave local_point alone";
  // Each coordinate is divided by its scale and then moved to the map origin: 100 + 10 / 2 = 105
  // and 200 + 30 / 3 = 210.
  expect_near(transformed(grid, {10, 30, 5}), {105, 210, 5}, 1e-12);
}

TEST(LocalGrid, InverseOfApplyOnRandomGrids) {
  std::mt19937 random(5);
  std::uniform_real_distribution<double> coordinate(-1e5, 1e5), scale(0.2, 5), angle(-3, 3);
  for (int i = 0; i < 200; ++i) {
    // The scales start at 0.2, well away from zero, so each grid can be inverted. The order in
    // which the constructor's arguments draw their numbers is left to the compiler, so the checks
    // must not depend on particular grids.
    engineering_grid grid({coordinate(random), coordinate(random), coordinate(random) / 100},
                          {coordinate(random), coordinate(random), coordinate(random) / 100},
                          {scale(random), scale(random), scale(random)}, {scale(random), scale(random), 1},
                          angle(random), angle(random));
    const vertex p{coordinate(random), coordinate(random), coordinate(random) / 100};
    const auto inverse = grid.inverse();
    expect_near(transformed(*inverse, transformed(grid, p)), p, 1e-8);
    const auto twice = inverse->inverse();
    // The cast to a reference throws if inverting twice does not lead back to the engineering
    // class. The comparison after it is exact, not within a tolerance.
    const auto& back = dynamic_cast<const engineering_grid&>(*twice);
    EXPECT_TRUE(static_cast<const local_grid_item&>(back) == static_cast<const local_grid_item&>(grid));
  }
}

// A scale written as zero without notification is not normalised; the
// reverse still gives finite coordinates.
TEST(LocalGrid, SilentlyZeroedScaleStaysFinite) {
  reverse_local_grid grid({0, 0, 0}, 2.0, 0);
  grid.set_scale_vector({0, 0, 0}, false);
  const vertex out = transformed(grid, {4, 6, 8});
  EXPECT_TRUE(std::isfinite(out.x) && std::isfinite(out.y) && std::isfinite(out.z));
  // The result equals the input, as with a scale of 1. Had the old scale of 2 still been in use,
  // it would be (2, 3, 4).
  expect_near(out, {4, 6, 8}, 1e-12);
}

// GIGS 5209: bins of 25 × 12.5 m numbered in steps of 2 (local scales 0.08
// and 0.16), the J axis at a grid bearing of 20°, the common point of row 01.
TEST(LocalGrid, Gigs5209BinGrid) {
  const auto path = test::find_gigs_file("GIGS_tfm_5209_BinGrid_output");
  if (!path) GTEST_SKIP() << "GIGS file GIGS_tfm_5209_BinGrid_output not found under the shared data folder";
  const auto file = test::gigs_file::read(*path);
  ASSERT_TRUE(file);
  // A scale of 0.08 bins per metre makes one bin number 12.5 m, so a step of 2 is 25 m; 0.16 gives
  // 6.25 m and 12.5 m in the same way.
  const engineering_grid grid({1, 21200, 0}, {438129.87, 5827554.372, 0}, {0.08, 0.16, 1}, {1, 1, 1}, 0,
                              20 * kDegree);
  const auto inverse = grid.inverse();
  int rows = 0;
  for (const auto& row : file->rows()) {
    SCOPED_TRACE(row.text(0));
    const vertex bin{row.number(1), row.number(2), 0};
    const vertex map{row.number(3), row.number(4), 0};
    // The file counts bin to map as forward, while the grid runs from map to bin. A REVERSE row
    // therefore goes through the grid itself and the others through its inverse.
    if (file->direction(row) == "REVERSE") {
      const vertex got = transformed(grid, map);
      // The tolerance is in bin numbers here, so 0.001 is 12.5 mm along this axis; in the other
      // branch it is in metres.
      EXPECT_NEAR(got.x, bin.x, 0.001);
      EXPECT_NEAR(got.y, bin.y, 0.001);
    } else {
      const vertex got = transformed(*inverse, bin);
      EXPECT_NEAR(got.x, map.x, 0.001);
      EXPECT_NEAR(got.y, map.y, 0.001);
    }
    if (file->round_trip(row)) {
      vertex p = map;
      for (int i = 0; i < 1000; ++i) p = transformed(*inverse, transformed(grid, p));
      EXPECT_NEAR(p.x, map.x, 1e-6);
      EXPECT_NEAR(p.y, map.y, 1e-6);
    }
    ++rows;
  }
  // Without a minimum, a file that yields no rows would pass with nothing compared.
  EXPECT_GE(rows, 8);
}

}  // namespace
