// The grid loader's windows, sizes, unit factors and storage orders, on a
// test-only format and on NTv2 files from the test writer: whole-grid and
// window reads give the same values in increasing x and y, windows stay
// inside the grid and inside the memory budget.
#include <cmath>
#include <random>
#include <tuple>

#include <gtest/gtest.h>

#include "geo2/engine/loaders/ntv2_loader.h"
#include "tests/geo2/engine/loaders/loader_test_support.h"
#include "tests/geo2/engine/loaders/ntv2_test_writer.h"
#include "tests/geo2/engine/loaders/test_grid_format.h"

namespace {

using Zav::geo2::grid_loader;
using Zav::geo2::ntv2_loader;
using zav_test::test_grid_loader;
using zav_test::test_layout;

// Checks that window reads and whole-grid reads of a grid loader agree node for node, and that
// windows obey the grid's edges and the memory budget. Tests on the test-only format go through
// Open, which writes the bytes, names the file, applies the value settings and reads the header;
// the NTv2 reads take the same steps by hand. The loader remembers its last window, so
// window_contains, to_window_indices and the window limits answer for the latest read.
class GridWindowTest : public zav_test::LoaderTest {
 protected:
  // Checks use EXPECT because the ASSERT macros need a function that returns void. The scales are
  // 1 and the null value 0, which masks nothing, so reads give the stored numbers. With pairs
  // false the file holds one value per node.
  std::unique_ptr<test_grid_loader> Open(const test_layout& layout, const std::string& name = "grid.bin",
                                         bool pairs = true) {
    WriteModel(name, zav_test::test_grid_bytes(layout, pairs));
    auto loader = std::make_unique<test_grid_loader>(layout);
    EXPECT_TRUE(loader->set_file(name));
    loader->set_value_settings(0x000F, {1, 1, 1}, 0.0);
    EXPECT_TRUE(loader->read_header_and_size());
    return loader;
  }
};

TEST_F(GridWindowTest, WindowsAreShiftedInsideTheGrid) {
  test_layout layout;
  layout.x = {0, 99, 1};
  layout.y = {0, 49, 1};
  auto loader = Open(layout);
  std::vector<double> a, b;
  // The 64-bit integers select the overload for node indices; doubles would be coordinates. A
  // window 33 wide centred on column 0 would start at -16, so it is moved to 0 and keeps its full
  // size.
  ASSERT_TRUE(loader->read_data_around(std::int64_t{0}, std::int64_t{25}, a, b));
  EXPECT_EQ(loader->window_first_column(), 0u);
  EXPECT_EQ(loader->window_width(), 33u);
  EXPECT_EQ(a.size(), 33u * 33u);
  // At the far side the first column is 99 - 32 = 67. Row 25 has room on both sides, so its window
  // starts at 25 - 16 = 9.
  ASSERT_TRUE(loader->read_data_around(std::int64_t{99}, std::int64_t{25}, a, b));
  EXPECT_EQ(loader->window_first_column(), 67u);
  EXPECT_EQ(loader->window_first_column() + loader->window_width() - 1, 99u);
  EXPECT_EQ(loader->window_first_row(), 9u);
  EXPECT_DOUBLE_EQ(loader->window_x_limits().min, 67);
  EXPECT_DOUBLE_EQ(loader->window_x_limits().max, 99);
}

TEST_F(GridWindowTest, SmallGridLimitsTheEdge) {
  auto loader = Open(test_layout{});  // 10 × 8
  std::vector<double> a, b;
  ASSERT_TRUE(loader->read_data_around(4.0, 4.0, a, b));
  // The window stays square: its edge falls from 33 to the smaller grid side, 8, though 10 columns
  // exist.
  EXPECT_EQ(loader->window_width(), 8u);
  EXPECT_EQ(loader->window_height(), 8u);
  EXPECT_EQ(a.size(), 64u);
}

TEST_F(GridWindowTest, ColumnsFromExtentAndStep) {
  test_layout layout;
  layout.x = {0, 10, 0.5};
  auto loader = Open(layout);
  EXPECT_EQ(loader->columns(), 21u);
  EXPECT_EQ(loader->rows(), 8u);
}

TEST_F(GridWindowTest, ColumnOfRoundsHalfAwayFromZero) {
  auto loader = Open(test_layout{});
  // The result is signed and unclamped, so a point left of the grid gives a negative column
  // instead of wrapping.
  EXPECT_EQ(loader->column_of(-0.5), -1.0);
  EXPECT_EQ(loader->column_of(2.5), 3.0);
  EXPECT_EQ(loader->row_of(2.49), 2.0);
}

TEST_F(GridWindowTest, WindowContainsKeepsTheMargin) {
  test_layout layout;
  layout.x = {0, 99, 1};
  layout.y = {0, 99, 1};
  auto loader = Open(layout);
  loader->set_window_half_edge(4);  // edge 9
  ASSERT_EQ(loader->margin(), 2);
  std::vector<double> a, b;
  struct row {
    std::int64_t centre_column, centre_row;
    unsigned column, row;
    bool expected;
  };
  // With margin m = 2, a cell passes when it lies at least 2 after the window's first column and
  // cell + 2 does not go past the end, 55 for window 46..54: 48 and 53 pass, 47 and 54 fail. The
  // near margin is dropped at the grid's first column, the far one only where both column and row
  // are close to the grid's end.
  const row cases[] = {
      {50, 50, 50, 50, true},   // window 46..54
      {50, 50, 48, 48, true},   // exactly m inside
      {50, 50, 47, 50, false},  // closer than m to the first column
      {50, 50, 53, 53, true},   // column + m = end
      {50, 50, 54, 50, false},  // beyond the far margin
      {50, 50, 45, 50, false},  // outside
      {50, 50, 50, 55, false},  // outside
      {0, 50, 0, 50, true},     // the grid's first column: the subtraction wraps
      {0, 50, 1, 50, true},
      {99, 50, 99, 50, false},  // far column only: the margin is not waived
      {99, 50, 98, 50, true},
      {99, 99, 99, 99, true},   // both within m of the grid's end
      {99, 99, 98, 98, true},
  };
  for (const row& c : cases) {
    ASSERT_TRUE(loader->read_data_around(c.centre_column, c.centre_row, a, b));
    EXPECT_EQ(loader->window_contains(c.column, c.row), c.expected)
        << "window at " << c.centre_column << "," << c.centre_row << " cell " << c.column << "," << c.row;
  }
  // The loop left the window at the grid's far corner, so the one starting at 46, 46 is read
  // again: 50 becomes 4 and 47 becomes 1.
  ASSERT_TRUE(loader->read_data_around(std::int64_t{50}, std::int64_t{50}, a, b));
  unsigned column = 50, row = 47;
  loader->to_window_indices(column, row);
  EXPECT_EQ(column, 4u);
  EXPECT_EQ(row, 1u);
  column = 3;
  loader->to_window_indices(column, row);
  EXPECT_EQ(column, 0u) << "never below 0";
}

TEST_F(GridWindowTest, UnitFactors) {
  auto loader = Open(test_layout{});
  struct row {
    int kind, unit;
    double value, axis;
  };
  // The factors are π / 180 from degrees and π / 648000 from arc seconds to radians. Kind 0x0200
  // converts the axes but not the values, 0x0201 treats both alike, and 0x000F converts neither.
  const row cases[] = {
      {0x0200, 1, 1.0, 0.017453292519943295},
      {0x0201, 1, 0.017453292519943295, 0.017453292519943295},
      {0x0201, 2, 4.84813681109536e-06, 4.84813681109536e-06},
      {0x0201, 3, 1.0, 1.0},
      {0x000F, 1, 1.0, 1.0},
  };
  for (const row& c : cases) {
    loader->set_value_settings(c.kind, 0.0, 0.0);
    EXPECT_DOUBLE_EQ(loader->value_unit_factor(c.unit), c.value) << c.kind << " " << c.unit;
    EXPECT_DOUBLE_EQ(loader->axis_unit_factor(c.unit), c.axis) << c.kind << " " << c.unit;
  }
}

TEST_F(GridWindowTest, ValueSettingsKeepScalesThatAreTooSmall) {
  auto loader = Open(test_layout{});
  loader->set_value_settings(0x000F, {2, 3, 4}, 0.0);
  loader->set_value_settings(0x000F, {1e-9, 0, 0}, 0.0);
  EXPECT_DOUBLE_EQ(loader->scale_x(), 2);
  EXPECT_DOUBLE_EQ(loader->scale_z(), 4);
  loader->set_value_settings(0x000F, 5.0, 0.0);
  EXPECT_DOUBLE_EQ(loader->scale_x(), 5);
  EXPECT_DOUBLE_EQ(loader->scale_y(), 5);
  EXPECT_DOUBLE_EQ(loader->scale_z(), 4);
  loader->set_value_settings(0x000F, 1e-17, 0.0);
  EXPECT_DOUBLE_EQ(loader->scale_x(), 5);
  loader->set_value_settings(0x020F, 2.0, 0.0);
  EXPECT_DOUBLE_EQ(loader->applied_scale_x(), 2 * 0.017453292519943295);
  EXPECT_DOUBLE_EQ(loader->applied_scale_z(), 4) << "z is not multiplied by the unit factor";
}

// Every storage order, a row prefix and reversed bytes: whole and window
// reads give the logical values in increasing x and y.
class StorageOrderTest : public GridWindowTest,
                         public ::testing::WithParamInterface<std::tuple<bool, bool, unsigned, bool>> {};

TEST_P(StorageOrderTest, WholeAndWindowReadsAgree) {
  test_layout layout;
  layout.x = {0, 40, 1};
  layout.y = {0, 29, 1};
  // The order must match the tuple in the class's parameter type; a swapped pair of bools would
  // still compile and test the wrong layout.
  std::tie(layout.columns_up, layout.rows_up, layout.prefix, layout.reversed) = GetParam();
  auto loader = Open(layout);
  loader->set_window_half_edge(5);
  std::vector<double> a, b;
  ASSERT_TRUE(loader->read_data(a, b));
  const unsigned columns = 41, rows = 30;
  ASSERT_EQ(a.size(), std::size_t{columns} * rows);
  for (unsigned r = 0; r < rows; ++r)
    for (unsigned c = 0; c < columns; ++c) {
      ASSERT_EQ(a[r * columns + c], zav_test::first_at(c, r)) << c << "," << r;
      ASSERT_EQ(b[r * columns + c], zav_test::second_at(c, r)) << c << "," << r;
    }
  EXPECT_TRUE(loader->loaded());
  EXPECT_EQ(loader->window_width(), columns);

  std::vector<Zav::vertex<double>> points;
  ASSERT_TRUE(loader->read_data(points));
  ASSERT_EQ(points.size(), a.size());
  EXPECT_EQ(points[5].x, a[5]);
  EXPECT_EQ(points[5].y, b[5]);

  std::vector<double> wa, wb;
  // The centres cover two opposite corners, a point between nodes (17.2, 11.8 goes to column 17,
  // row 12), and spots near the top and the right edge where the window shifts. Comparing through
  // window_first_column and window_first_row holds wherever it ends up.
  for (const auto& [x, y] : {std::pair{0.0, 0.0}, {40.0, 29.0}, {17.2, 11.8}, {3.0, 26.0}, {39.0, 2.0}}) {
    ASSERT_TRUE(loader->read_data_around(x, y, wa, wb));
    const unsigned w = loader->window_width(), h = loader->window_height();
    ASSERT_EQ(w, 11u);
    ASSERT_EQ(wa.size(), std::size_t{w} * h);
    for (unsigned k = 0; k < h; ++k)
      for (unsigned j = 0; j < w; ++j) {
        const unsigned c = loader->window_first_column() + j, r = loader->window_first_row() + k;
        ASSERT_EQ(wa[k * w + j], a[r * columns + c]) << x << "," << y << " node " << c << "," << r;
        ASSERT_EQ(wb[k * w + j], b[r * columns + c]) << x << "," << y << " node " << c << "," << r;
      }
  }
}

INSTANTIATE_TEST_SUITE_P(Orders, StorageOrderTest,
                         ::testing::Combine(::testing::Bool(), ::testing::Bool(), ::testing::Values(0u, 1u),
                                            ::testing::Bool()));

TEST_F(GridWindowTest, OneValueReadsFollowTheSameOrders) {
  test_layout layout;
  layout.x = {0, 12, 1};
  layout.y = {0, 9, 1};
  layout.columns_up = false;
  layout.prefix = 1;
  auto loader = Open(layout, "values.bin", false);
  std::vector<double> values;
  ASSERT_TRUE(loader->read_data(values));
  ASSERT_EQ(values.size(), 13u * 10u);
  EXPECT_EQ(values[3 * 13 + 4], zav_test::first_at(4, 3));
  std::vector<double> window;
  loader->set_window_half_edge(2);
  ASSERT_TRUE(loader->read_data_around(6.0, 5.0, window));
  ASSERT_EQ(window.size(), 25u);
  EXPECT_EQ(window[2 * 5 + 2], zav_test::first_at(6, 5));
}

TEST_F(GridWindowTest, NullValueMasksRawValuesNearIt) {
  zav_test::ntv2_file file;
  zav_test::ntv2_sub_grid grid;
  grid.south = 0, grid.north = 0, grid.east = 0, grid.west = 3600 * 3;
  // One row of four nodes, stored from the east edge, so node 0 lands in output column 3. a takes
  // the second number of a node and b the negated first one. 5.00005 counts as the null value 5,
  // 5.0002 does not, and a match in either number puts the plain null value, neither divided nor
  // negated, in both outputs.
  grid.nodes = {{1.0f, 5.00005f}, {5.00005f, 2.0f}, {5.0002f, 3.0f}, {0.0f, 0.0f}};
  file.sub_grids = {grid};
  WriteModel("null.gsb", zav_test::ntv2_bytes(file));
  ntv2_loader loader;
  loader.set_file("null.gsb");
  loader.set_value_settings(0x000F, {1, 1, 1}, 5.0);
  ASSERT_TRUE(loader.read_header_and_size());
  EXPECT_TRUE(loader.has_null_value());
  std::vector<double> a, b;
  ASSERT_TRUE(loader.read_data(a, b));
  ASSERT_EQ(a.size(), 4u);
  // Output columns run west to east: file column 3 first.
  EXPECT_DOUBLE_EQ(a[3], 5.0);
  EXPECT_DOUBLE_EQ(b[3], 5.0);
  EXPECT_DOUBLE_EQ(a[2], 5.0);
  EXPECT_DOUBLE_EQ(b[2], 5.0);
  EXPECT_DOUBLE_EQ(a[1], 3.0 / 3600);
  EXPECT_DOUBLE_EQ(b[1], -static_cast<double>(5.0002f) / 3600);
  EXPECT_DOUBLE_EQ(a[0], 0.0);

  loader.set_value_settings(0x000F, {0, 0, 0}, 0.0);  // zero scales keep the file's
  EXPECT_FALSE(loader.has_null_value());
  ASSERT_TRUE(loader.read_data(a, b));
  EXPECT_DOUBLE_EQ(a[3], static_cast<double>(5.00005f) / 3600) << "null 0 masks nothing";
  EXPECT_DOUBLE_EQ(a[0], 0.0);
}

TEST_F(GridWindowTest, Ntv2PairsRunInIncreasingXAndYWithTheSignRule) {
  WriteModel("two.gsb", zav_test::ntv2_bytes(zav_test::two_grid_file()));
  ntv2_loader loader;
  loader.set_file("two.gsb");
  loader.set_value_settings(0x000F, {1, 1, 1}, 0.0);
  ASSERT_TRUE(loader.read_header_and_size());
  std::vector<double> a, b;
  ASSERT_TRUE(loader.read_data(a, b));
  const unsigned columns = 11, rows = 5;
  ASSERT_EQ(a.size(), columns * rows);
  for (unsigned r = 0; r < rows; ++r)
    for (unsigned c = 0; c < columns; ++c) {
      const unsigned j = columns - 1 - c;  // file column, from the east edge
      // For row 2, column 0, j is 10: a is 1210 / 3600 and b is -210 / 3600, the division turning
      // arc seconds into degrees.
      EXPECT_DOUBLE_EQ(a[r * columns + c], (1000.0 + r * 100 + j) / 3600) << c << "," << r;
      EXPECT_DOUBLE_EQ(b[r * columns + c], -(r * 100.0 + j) / 3600) << c << "," << r;
    }
  // Window values equal the whole-grid values at the same nodes.
  loader.set_window_half_edge(1);
  std::vector<double> wa, wb;
  ASSERT_TRUE(loader.read_data_around(-72.0, 51.0, wa, wb));
  ASSERT_EQ(wa.size(), 9u);
  const unsigned c0 = loader.window_first_column(), r0 = loader.window_first_row();
  EXPECT_EQ(c0, 5u);
  EXPECT_EQ(r0, 1u);
  for (unsigned k = 0; k < 3; ++k)
    for (unsigned j = 0; j < 3; ++j) {
      EXPECT_EQ(wa[k * 3 + j], a[(r0 + k) * columns + c0 + j]);
      EXPECT_EQ(wb[k * 3 + j], b[(r0 + k) * columns + c0 + j]);
    }
}

TEST_F(GridWindowTest, BudgetClampsTheHalfEdge) {
  zav_test::settings_value("geoid_max_size_mb", "1");
  ntv2_loader loader;
  EXPECT_EQ(loader.memory_budget(), 1u << 20);
  loader.set_window_half_edge(400);
  // 362 is the largest h with h² × 8 ≤ 1048576: 362² × 8 = 1048352, while 363² × 8 = 1054152.
  EXPECT_EQ(loader.window_half_edge(), 362u);
  loader.set_window_half_edge(4000000000u);  // (2h + 1)² × 8 beyond 64 bits
  EXPECT_EQ(loader.window_half_edge(), 362u);
  EXPECT_LE(loader.buffer_capacity(), std::size_t{1} << 20);
  zav_test::settings_value("geoid_max_size_mb", "-3");
  ntv2_loader none;
  EXPECT_EQ(none.memory_budget(), 0u);
  EXPECT_EQ(none.window_half_edge(), 0u);
}

TEST_F(GridWindowTest, ClonesReadTheHalfEdgeAgainWithinTheBudget) {
  test_layout layout;
  layout.x = {0, 99, 1};
  layout.y = {0, 49, 1};
  zav_test::settings_value("geoid_max_size_mb", "1");
  auto loader = Open(layout);
  std::vector<double> a, b;
  ASSERT_TRUE(loader->read_data_around(std::int64_t{50}, std::int64_t{25}, a, b));

  zav_test::settings_value("geoid_max_size_mb", "10");  // the clone keeps the source's budget
  zav_test::settings_value("grid_dynamic_cell_edge", "400");
  auto wide = loader->clone();
  EXPECT_EQ(wide->memory_budget(), 1u << 20);
  // A budget of 10 MB would leave 400 unclamped, since 400² × 8 = 1280000 is below 10485760;
  // getting 362 shows that the clone kept 1 MB while reading the half edge anew.
  EXPECT_EQ(wide->window_half_edge(), 362u);

  zav_test::settings_value("grid_dynamic_cell_edge", "3");
  auto narrow = loader->clone();
  EXPECT_EQ(narrow->window_half_edge(), 3u);
  std::vector<double> na, nb;
  ASSERT_TRUE(narrow->read_data_around(std::int64_t{50}, std::int64_t{25}, na, nb));
  EXPECT_EQ(narrow->window_width(), 7u);
  ASSERT_EQ(na.size(), 49u);
  // The same cells as the source's 33 × 33 window around the same node.
  for (unsigned k = 0; k < 7; ++k)
    for (unsigned j = 0; j < 7; ++j) {
      // The half edges 16 and 3 differ by 13, so the clone's first cell is 13 columns and 13 rows
      // into the source window.
      EXPECT_EQ(na[k * 7 + j], a[(k + 13) * 33 + j + 13]);
      EXPECT_EQ(nb[k * 7 + j], b[(k + 13) * 33 + j + 13]);
    }
}

TEST_F(GridWindowTest, LargeGridIsServedFromABoundedBuffer) {
  zav_test::settings_value("geoid_max_size_mb", "1");
  zav_test::ntv2_file file;
  zav_test::ntv2_sub_grid grid;
  grid.south = 0, grid.north = 299 * 60.0, grid.east = 0, grid.west = 511 * 60.0;
  grid.latitude_step = grid.longitude_step = 60;
  zav_test::fill_by_position(grid);
  file.sub_grids = {grid};
  WriteModel("large.gsb", zav_test::ntv2_bytes(file));
  ntv2_loader loader;
  loader.set_file("large.gsb");
  loader.set_value_settings(0x000F, {1, 1, 1}, 0.0);
  ASSERT_TRUE(loader.read_header_and_size());
  EXPECT_EQ(loader.columns(), 512u);
  EXPECT_EQ(loader.rows(), 300u);
  // Even one 8-byte value for each of the 512 × 300 nodes takes 1228800 bytes, more than the
  // 1048576 allowed.
  EXPECT_TRUE(loader.exceeds_budget());
  loader.set_window_half_edge(16);
  std::vector<double> a, b;
  std::size_t peak = 0;
  // Walks the diagonal from the south-west towards the north-east corner in steps of a hundredth.
  // x is negative because the file's west limit counts positive to the west.
  for (double t = 0; t < 1; t += 0.01) {
    const double x = -511.0 / 60 + t * 511.0 / 60, y = t * 299.0 / 60;
    const unsigned column = static_cast<unsigned>(loader.column_of(x)), row = static_cast<unsigned>(loader.row_of(y));
    // A new read happens only when the point nears the window's edge; in between, a still holds
    // the earlier window. Before the first read a is empty, so window_contains must answer false
    // then.
    if (!loader.window_contains(column, row)) {
      ASSERT_TRUE(loader.read_data_around(x, y, a, b));
    }
    peak = std::max(peak, loader.buffer_capacity());
    unsigned wc = column, wr = row;
    loader.to_window_indices(wc, wr);
    const unsigned j = 511 - column;
    ASSERT_DOUBLE_EQ(a[wr * loader.window_width() + wc], (1000.0 + row * 100 + j) / 3600);
  }
  // One window of 33 × 33 nodes at 16 bytes each is 17424 bytes, against 2457600 for the whole
  // grid.
  EXPECT_LE(peak, 33u * 33u * 16u);
}

TEST_F(GridWindowTest, PointsWithoutACellGiveFalse) {
  auto loader = Open(test_layout{});
  std::vector<double> a{7}, b{8};
  // The value -3e9 is finite but below the range of a 32-bit integer, and is refused like NaN and
  // infinity, while -1e6 is accepted.
  for (const double bad : {double(NAN), double(INFINITY), -double(INFINITY), 1e300, -3e9})
    EXPECT_FALSE(loader->read_data_around(bad, 1.0, a, b)) << bad;
  EXPECT_EQ(a, std::vector<double>{7});
  EXPECT_TRUE(loader->read_data_around(-1e6, 1e6, a, b)) << "far but finite cells clamp to the grid's edge";
}

}  // namespace
