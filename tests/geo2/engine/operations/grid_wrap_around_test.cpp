// Grids that go once round the globe are continuous across ±180°: any
// longitude (179.9, 180, −180.1, ±540) is taken modulo the turn, and the
// cell across the seam interpolates between the last column and the first,
// whether the grid is read whole or in windows. Regional grids keep their
// edges.
#include <gtest/gtest.h>

#include <cmath>

#include "geo2/engine/models/grid_height_shift.h"
#include "geo2/engine/models/grid_position_shift.h"
#include "geo2/engine/loaders/loader_registry.h"
#include "geo2/engine/operations/grid_height_operation.h"
#include "geo2/engine/operations/grid_position_operation.h"
#include "tests/geo2/engine/operations/grid_operations_test_support.h"
#include "tests/geo2/support/grid_format_writers.h"

namespace {

using Zav::geo2::coordinate_point;
using Zav::geo2::grid_height_operation;
using Zav::geo2::grid_position_operation;
using zav_test::kArcSecond;
using zav_test::kDegree;

using zav_test::kNoGrids;

class GridWrapAroundTest : public zav_test::GridOperationsTest {
 protected:
  // A memory budget of 1 MB (windows of 33 × 33 nodes) or the default 10 MB;
  // the loader prototypes take it when the registry is made again.
  static void Budget(const char* megabytes) {
    zav_test::settings_value("geoid_max_size_mb", megabytes);
    zav_test::settings_value("grid_dynamic_cell_edge", "16");
    Zav::geo2::loader_registry::release();
  }
  void TearDown() override {
    Zav::geo2::loader_registry::release();
    zav_test::GridOperationsTest::TearDown();
  }
};

// The published global geoid at the seam. Expected N from the four nodes
// around each point read straight from the file (PROJ's vgridshift gives the
// same, −20.76 and −20.84 m at the equator as h − N).
TEST_F(GridWrapAroundTest, Egm96AcrossTheAntimeridian) {
  if (!Have("grids/egm96_15_downsampled.gtx")) GTEST_SKIP() << kNoGrids;
  grid_height_operation op(0x0212, 0, -1, "gtx", {1, 1, 1}, 0, "egm96_15_downsampled.gtx");
  const struct {
    double lon, lat, n;
  } cases[] = {
      {180, 0, 20.756539},      {-180, 0, 20.756539},    {179.9, 0, 20.835222},    {-180.1, 0, 20.835222},
      {540, 0, 20.756539},      {-540, 0, 20.756539},    {179.5, 0, 21.149957},    {-179.7, 0, 20.520487},
      {180, 10, 12.835617},     {-180.1, 10, 12.947793}, {180, -45.3, 2.226895},   {179.9, 60, 1.283723},
      {0.375, 0.5006944444, 17.0237979888916},
  };
  for (const auto& c : cases) {
    const coordinate_point p = Radians(c.lon, c.lat, 100);
    const coordinate_point there = op.forward(p);
    ASSERT_TRUE(there.valid()) << c.lon << " " << c.lat;
    EXPECT_NEAR(there.position().z, 100 - c.n, 2e-6) << c.lon << " " << c.lat;
    // The longitude is the caller's, not the wrapped one.
    EXPECT_EQ(there.position().x, p.position().x) << c.lon;
    const coordinate_point back = op.reverse(there);
    ASSERT_TRUE(back.valid()) << c.lon;
    EXPECT_NEAR(back.position().z, 100, 1e-9) << c.lon;
  }
  // Beyond the last row there is still nothing.
  EXPECT_EQ(op.forward(Radians(180, 89.9, 0)).validity(), 0x020F);
}

// A global height grid of 0.2° (1800 columns, 1.4 MB) whose value is the
// column number plus a thousandth of the row: across the seam the values run
// from 1799 back to 0, so only the cells of both sides give the midpoint.
TEST_F(GridWrapAroundTest, GlobalHeightGridWholeAndInWindows) {
  zav_test::grid_spec g;
  g.columns = 1800;
  g.rows = 201;
  g.x_min = -179.9;
  g.x_step = 0.2;
  g.y_min = -20;
  g.y_step = 0.2;
  g.value = [](unsigned c, unsigned r) { return c + 0.001 * r; };
  WriteModel("global.gtx", zav_test::gtx_bytes(g, true));
  const struct {
    double lon, n;
  } cases[] = {
      {180, 899.5},        {-180, 899.5},       {540, 899.5},         {179.98, 1799 * 0.6},
      {-180.02, 1799 * 0.6}, {-179.82, 0.4},    {0.1, 900},           {179.9, 1799},
  };
  for (const char* budget : {"10", "1"}) {
    SCOPED_TRACE(budget);
    Budget(budget);
    grid_height_operation op(0x0212, 0, -1, "gtx", {1, 1, 1}, 0, "global.gtx");
    ASSERT_NE(op.height_shift(0), nullptr);
    EXPECT_EQ(op.height_shift(0)->is_windowed(), budget[0] == '1' && budget[1] == 0);
    for (const auto& c : cases) {
      // Latitude 0.1° is row 100.5: a tenth of the row adds 0.1005.
      const coordinate_point there = op.forward(Radians(c.lon, 0.1, 0));
      ASSERT_TRUE(there.valid()) << c.lon;
      EXPECT_NEAR(-there.position().z, c.n + 0.1005, 1e-3) << c.lon;
    }
  }
}

// A global NTv2 grid of 0.25° (1440 × 161 nodes, 1.9 MB of shifts), longitudes stored
// positive west from the east edge. The latitude shift is 1″ plus a
// hundredth of a second per column counted from −180°: 15.39″ at 179.75°,
// 1″ at −180°.
TEST_F(GridWrapAroundTest, GlobalPositionGridWholeAndInWindows) {
  zav_test::ntv2_sub_grid g;
  g.name = "WORLD";
  g.parent = "NONE";
  g.south = -20 * 3600, g.north = 20 * 3600;
  g.east = -179.75 * 3600, g.west = 180 * 3600;
  g.latitude_step = g.longitude_step = 0.25 * 3600;
  const int columns = g.columns();
  ASSERT_EQ(columns, 1440);
  for (int r = 0; r < g.rows(); ++r)
    for (int j = 0; j < columns; ++j)
      g.nodes.push_back({static_cast<float>(1 + 0.01 * (columns - 1 - j)), 0, 0, 0});
  zav_test::ntv2_file file;
  file.sub_grids = {g};
  WriteModel("world.gsb", zav_test::ntv2_bytes(file));
  const struct {
    double lon, shift;
  } cases[] = {
      {179.875, 8.195}, {-180.125, 8.195}, {539.875, 8.195}, {-180.1, 15.39 * 0.4 + 0.6},
      {-180, 1},        {0, 8.2},          {179.75, 15.39},
  };
  for (const char* budget : {"10", "1"}) {
    SCOPED_TRACE(budget);
    Budget(budget);
    grid_position_operation op(0x0212, 0, -1, "ntv2", {1, 1, 1}, 0, "world.gsb", "");
    ASSERT_NE(op.position_shift(0), nullptr);
    EXPECT_EQ(op.position_shift(0)->is_windowed(), budget[0] == '1' && budget[1] == 0);
    for (const auto& c : cases) {
      const coordinate_point p = Radians(c.lon, 2.5, 7);
      const coordinate_point there = op.forward(p);
      ASSERT_TRUE(there.valid()) << c.lon;
      EXPECT_NEAR((there.position().y - p.position().y) / kArcSecond, c.shift, 1e-4) << c.lon;
      EXPECT_NEAR(there.position().x, p.position().x, 1e-15) << c.lon;
      const coordinate_point back = op.reverse(there);
      ASSERT_TRUE(back.valid()) << c.lon;
      EXPECT_NEAR(back.position().y, p.position().y, 1e-12) << c.lon;
      EXPECT_NEAR(back.position().x, p.position().x, 1e-12) << c.lon;
    }
    // North of the last row nothing maps.
    EXPECT_FALSE(op.forward(Radians(180, 20.5, 0)).valid());
  }
}

// A grid of 359 columns of 1° misses a full turn by one cell: no wrap.
TEST_F(GridWrapAroundTest, RegionalGridKeepsItsEdges) {
  zav_test::grid_spec g;
  g.columns = 359;
  g.rows = 3;
  g.x_min = -179.5;
  g.y_min = -1;
  g.value = [](unsigned c, unsigned) { return 1.0 * c; };
  WriteModel("almost.gtx", zav_test::gtx_bytes(g, true));
  grid_height_operation op(0x0212, 0, -1, "gtx", {1, 1, 1}, 0, "almost.gtx");
  EXPECT_TRUE(op.forward(Radians(178, 0.5, 0)).valid());
  EXPECT_FALSE(op.forward(Radians(179.9, 0.5, 0)).valid());
  EXPECT_FALSE(op.forward(Radians(-179.9, 0.5, 0)).valid());
}

}  // namespace
