// The grid loaders on the public test grids, read in place from the shared
// data folder (GTX), the GIGS NADCON pair copied into a temporary NADCON
// folder, and the CTable2 NADCON grids converted there into .los/.las pairs.
// Each test skips with a message when its data is absent.
#include <cmath>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "geo2/engine/loaders/grid_2d_loader.h"
#include "tests/geo2/engine/models/models_test_support.h"
#include "tests/geo2/support/test_data.h"

namespace {

using values = std::vector<double>;
// One arc second in radians, pi / (180 * 3600), used to turn raw NADCON cells into the units the
// initialized loader returns.
constexpr double kArcSecond = 4.84813681109536e-06;

// Fixture for reading real files through the loaders. Raw files opened with Open give header
// values and cells as stored, while a grid_2d_loader over two files gives scaled pairs, and the
// tests hold the one against the other.
class GridRealFilesTest : public zav_test::GridModelsTest {
 protected:
  void SetUp() override {
    GridModelsTest::SetUp();
    const auto data = Zav::geo2::test::shared_data_dir();
    std::string shared;
    if (data) shared = boost::filesystem::path(data->string()).generic_string() + "/";
    Zav::geo2::settings::set_locations({{1, Folder("models")}, {2, shared}});
    Zav::geo2::settings::set_directories({{2, "Shift/"}, {3, "Nadcon/"}, {4, "grids/"}});
  }
  static bool Have(const std::string& relative) {
    return Zav::geo2::test::shared_data_path(relative).has_value();
  }
  // Dereferences the optional path without a test, so call it only after Have has returned true
  // for the same name.
  static std::string Shared(const std::string& relative) {
    return Zav::geo2::test::shared_data_path(relative)->string();
  }
};

TEST_F(GridRealFilesTest, BigEndianGtxFiles) {
  if (!Have("grids/egm96_15_downsampled.gtx")) GTEST_SKIP() << "shared grids folder absent (../shared/data/grids/)";
  auto egm = Open("gtx", "egm96_15_downsampled.gtx");
  ASSERT_TRUE(egm->read_header_and_size());
  EXPECT_EQ(egm->byte_order(), -1);
  // The header puts the rows evenly about the equator: 180 rows make 179 steps, and -89.6243 + 179
  // * 1.00138889 = 89.6243. The 360 columns run from -179.625 to 179.375.
  EXPECT_DOUBLE_EQ(egm->y_limits().min, -89.62430555555557);
  EXPECT_DOUBLE_EQ(egm->x_limits().min, -179.625);
  EXPECT_DOUBLE_EQ(egm->y_limits().step, 1.0013888888888889);
  EXPECT_DOUBLE_EQ(egm->x_limits().step, 1.0);
  EXPECT_EQ(egm->rows(), 180u);
  EXPECT_EQ(egm->columns(), 360u);
  values v;
  ASSERT_TRUE(egm->read_data(v));
  // Exact equality is possible because the expected number is a 4-byte float written out in full
  // as a double.
  EXPECT_EQ(v[0], -30.167558670043945);
  // Row 90, column 180, which is the node at longitude 0.375 and latitude about 0.5007.
  EXPECT_EQ(v[90 * 360 + 180], 17.0237979888916);
  // A half edge of 2 gives a window of 5 by 5 cells, so the centre node is at 2 * 5 + 2 = 12 and
  // must equal the cell just read from the whole grid. The column is passed before the row.
  egm->set_window_half_edge(2);
  ASSERT_TRUE(egm->read_data_around(std::int64_t{180}, std::int64_t{90}, v));
  EXPECT_EQ(v[12], 17.0237979888916);

  auto nodata = Open("gtx", "test_nodata.gtx");
  ASSERT_TRUE(nodata->read_header_and_size());
  EXPECT_EQ(nodata->byte_order(), -1);
  ASSERT_EQ(nodata->columns(), 4u);
  ASSERT_EQ(nodata->rows(), 4u);
  ASSERT_TRUE(nodata->read_data(v));
  EXPECT_EQ(v[2 * 4 + 2], 10);
  // Compared with the double -88.8888 itself; a 4-byte float widened to double would not be equal
  // to it.
  EXPECT_EQ(v[0], -88.8888);

  auto velocities = Open("gtx", "nkgrf03vel_realigned_z_extract.gtx");
  ASSERT_TRUE(velocities->read_header_and_size());
  EXPECT_EQ(velocities->byte_order(), -1);
  ASSERT_EQ(velocities->columns(), 5u);
  ASSERT_TRUE(velocities->read_data(v));
  EXPECT_EQ(v[2 * 5 + 2], 8.369329452514648);
}

TEST_F(GridRealFilesTest, GigsNadconPair) {
  const std::string stem = "gigs/3200/GIGS_user_3208_CoordTfm_61004_N_SLOPE";
  if (!Have(stem + ".LAS") || !Have(stem + ".LOS")) GTEST_SKIP() << "GIGS folder absent (../shared/data/gigs/)";
  boost::filesystem::copy_file(Shared(stem + ".LAS"), Folder("models/Nadcon") + "slope.las");
  boost::filesystem::copy_file(Shared(stem + ".LOS"), Folder("models/Nadcon") + "slope.los");
  auto las = Open("nadcon", "slope.las");
  ASSERT_TRUE(las->read_header_and_size());
  // The extent follows from the counts: 56 steps of 0.125 cover 7 degrees from -153, and 24 steps
  // cover 3 degrees from 69. A raw loader reports these limits in degrees.
  EXPECT_EQ(las->columns(), 57u);
  EXPECT_EQ(las->rows(), 25u);
  EXPECT_DOUBLE_EQ(las->x_limits().min, -153);
  EXPECT_DOUBLE_EQ(las->x_limits().step, 0.125);
  EXPECT_DOUBLE_EQ(las->y_limits().min, 69);
  EXPECT_DOUBLE_EQ(las->y_limits().step, 0.125);
  values las_values, los_values;
  ASSERT_TRUE(las->read_data(las_values));
  EXPECT_EQ(las_values[0], -1.4906840324401855);
  auto los = Open("nadcon", "Nadcon/slope.los");  // the NADCON folder named in the name
  ASSERT_TRUE(los->read_header_and_size());
  ASSERT_TRUE(los->read_data(los_values));
  EXPECT_EQ(los_values[0], 10.616660118103027);

  Zav::geo2::grid_2d_loader holder;
  holder.create("nadcon", "slope.los", "slope.las");
  // The first factor scales the longitude file, the second scales and negates the latitude file.
  ASSERT_TRUE(holder.initialize(0x020F, {1.0 / 3600, -1.0 / 3600, 1}, 0));
  std::vector<Zav::vertex<double>> pairs;
  ASSERT_TRUE(holder.read_data(pairs));
  // The sizes must agree before the loop, which uses one index for all three arrays.
  ASSERT_EQ(pairs.size(), los_values.size());
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    // For the first cell, 10.61666 arc seconds of longitude become about 5.1471e-5 radians, and
    // -1.490684 of latitude become +7.2270e-6 after the change of sign.
    ASSERT_NEAR(pairs[i].x, los_values[i] * kArcSecond, 1e-15) << i;
    ASSERT_NEAR(pairs[i].y, -las_values[i] * kArcSecond, 1e-15) << i;
  }
}

TEST_F(GridRealFilesTest, CTable2GridsConvertedToNadcon) {
  for (const char* name : {"conus", "alaska", "MD"}) {
    SCOPED_TRACE(name);
    if (!Have(std::string("grids/") + name)) GTEST_SKIP() << "shared grids folder absent (../shared/data/grids/)";
    zav_test::ctable2_grid grid;
    ASSERT_TRUE(zav_test::read_ctable2(Shared(std::string("grids/") + name), grid));
    // The longitude file is the first of the two results, in the same order in which create takes
    // them below.
    const auto [los, las] = zav_test::ctable2_to_nadcon(grid);
    WriteNadcon(std::string(name) + ".los", los);
    WriteNadcon(std::string(name) + ".las", las);
    Zav::geo2::grid_2d_loader holder;
    holder.create("nadcon", std::string(name) + ".los", std::string(name) + ".las");
    ASSERT_TRUE(holder.initialize(0x020F, {1.0 / 3600, -1.0 / 3600, 1}, 0));
    // The counts are asserted, not just expected, because the loops below index the loaded pairs
    // by the source grid's dimensions.
    ASSERT_EQ(holder.columns(), static_cast<unsigned>(grid.columns));
    ASSERT_EQ(holder.rows(), static_cast<unsigned>(grid.rows));
    EXPECT_NEAR(holder.x_limits().min, grid.lon_min, 1e-6);
    EXPECT_NEAR(holder.y_limits().step, grid.lat_step, 1e-9);
    std::vector<Zav::vertex<double>> pairs;
    ASSERT_TRUE(holder.read_data(pairs));
    for (std::int32_t r = 0; r < grid.rows; ++r) {
      for (std::int32_t c = 0; c < grid.columns; ++c) {
        // The pair is compared with the source grid cell by cell, so the check covers the
        // conversion, the two written files and the loader's scaling together.
        const auto [first, second] = grid.pair_at(c, r);
        const auto& got = pairs[static_cast<std::size_t>(r) * grid.columns + c];
        // NADCON cells are 4-byte floats, so the round trip through the files is good to a
        // relative error of about 1e-7; the added 1e-15 leaves room where the offset is zero.
        ASSERT_NEAR(got.x, first, 1e-7 * std::fabs(first) + 1e-15) << c << "," << r;
        // The negative second factor given to initialize turns the sign of y, hence the minus.
        ASSERT_NEAR(got.y, -second, 1e-7 * std::fabs(second) + 1e-15) << c << "," << r;
      }
    }
    // One grid is also checked against fixed arc-second values read without any scaling, so an
    // error shared by the converter and the scaled comparison would still show.
    if (std::string(name) == "conus") {
      auto raw = Open("nadcon", "conus.los");
      values v;
      ASSERT_TRUE(raw->read_header_and_size());
      ASSERT_TRUE(raw->read_data(v));
      EXPECT_NEAR(v[0], 3.5355061, 1e-7);
      auto raw_las = Open("nadcon", "conus.las");
      ASSERT_TRUE(raw_las->read_header_and_size());
      ASSERT_TRUE(raw_las->read_data(v));
      EXPECT_NEAR(v[0], 0.8641380, 1e-7);
    }
  }
}

}  // namespace
