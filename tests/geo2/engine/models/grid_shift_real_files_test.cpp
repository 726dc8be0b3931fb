// The grid shifts on the public test grids, read in place from the shared
// data folder: the EGM96 geoid sample and the no-data GTX. Each test skips
// with a message when the data is absent.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "geo2/engine/models/grid_height_shift.h"
#include "tests/geo2/engine/models/models_test_support.h"
#include "tests/geo2/support/test_data.h"

namespace {

using Zav::geo2::grid_height_shift;
using Zav::geo2::undefined_result;
using Zav::geo2::vertex;
using zav_test::kDegree;
using zav_test::kRadianPoints;

class GridShiftRealFilesTest : public zav_test::GridModelsTest {
 protected:
  void SetUp() override {
    GridModelsTest::SetUp();
    const auto data = Zav::geo2::test::shared_data_dir();
    std::string shared;
    if (data) shared = boost::filesystem::path(data->string()).generic_string() + "/";
    Zav::geo2::settings::set_locations({{1, Folder("models")}, {2, shared}});
    Zav::geo2::settings::set_directories({{2, "Shift/"}, {3, "Nadcon/"}, {4, "grids/"}});
  }
  static bool Have(const std::string& relative) { return Zav::geo2::test::shared_data_path(relative).has_value(); }
  // prepare and apply at (lon, lat) in degrees; NaN when refused or undefined.
  static double Corrected(grid_height_shift& shift, double lon, double lat, double z) {
    vertex p{lon * kDegree, lat * kDegree, z};
    auto lock = shift.cache_lock();
    if (!shift.prepare(p, kRadianPoints)) return std::numeric_limits<double>::quiet_NaN();
    try {
      vertex out;
      return shift.apply(out, p).z;
    } catch (const undefined_result&) {
      return std::numeric_limits<double>::quiet_NaN();
    }
  }
};

TEST_F(GridShiftRealFilesTest, Egm96Geoid) {
  if (!Have("grids/egm96_15_downsampled.gtx")) GTEST_SKIP() << "shared grids folder absent (../shared/data/grids/)";
  auto loader = Open("gtx", "egm96_15_downsampled.gtx", {1, 1, 1}, 0, zav_test::kHeightKind);
  grid_height_shift shift(*loader);
  EXPECT_NEAR(Corrected(shift, 0.375, 0.5006944444, 100), 100 - 17.0237979888916, 1e-6);

  // Between nodes: the bilinear of the four raw cells.
  auto raw = Open("gtx", "egm96_15_downsampled.gtx", {1, 1, 1}, 0, zav_test::kHeightKind);
  std::vector<double> cells;
  ASSERT_TRUE(raw->read_header_and_size());
  ASSERT_TRUE(raw->read_data(cells));
  const double x0 = -179.625, y0 = -89.62430555555557, dy = 1.0013888888888889;
  const double lon = 10.8, lat = 47.3;
  const double u = lon - x0, v = (lat - y0) / dy;
  const unsigned c = static_cast<unsigned>(u), r = static_cast<unsigned>(v);
  const double fu = u - c, fv = v - r;
  const auto at = [&](unsigned cc, unsigned rr) { return cells[rr * 360 + cc]; };
  const double want = (at(c, r) * (1 - fu) + at(c + 1, r) * fu) * (1 - fv) +
                      (at(c, r + 1) * (1 - fu) + at(c + 1, r + 1) * fu) * fv;
  EXPECT_NEAR(Corrected(shift, lon, lat, 0), -want, 1e-9);

  // The last column is 179.375°E and the grid goes round the globe: at
  // 179.8°E (and −180.2°, 539.8°) the cell across the seam runs from the
  // last column to the first.
  const double seam_v = (10 - y0) / dy;
  const unsigned seam_r = static_cast<unsigned>(seam_v);
  const double seam_fu = 179.8 - 179.375, seam_fv = seam_v - seam_r;
  const double seam = (at(359, seam_r) * (1 - seam_fu) + at(0, seam_r) * seam_fu) * (1 - seam_fv) +
                      (at(359, seam_r + 1) * (1 - seam_fu) + at(0, seam_r + 1) * seam_fu) * seam_fv;
  for (double lon_seam : {179.8, -180.2, 539.8}) EXPECT_NEAR(Corrected(shift, lon_seam, 10, 0), -seam, 1e-9) << lon_seam;
  EXPECT_TRUE(std::isnan(Corrected(shift, 10, 89.8, 0))) << "beyond the last row";
}

TEST_F(GridShiftRealFilesTest, NoDataCellsWithTheirMask) {
  if (!Have("grids/test_nodata.gtx")) GTEST_SKIP() << "shared grids folder absent (../shared/data/grids/)";
  auto loader = Open("gtx", "test_nodata.gtx", {1, 1, 1}, 0, zav_test::kHeightKind);
  grid_height_shift shift(*loader);
  shift.set_data_check(Zav::geo2::grid_mask_check(-88.8888));
  EXPECT_NEAR(Corrected(shift, 4.15, 52.15, 0), -10, 1e-9);
  EXPECT_NEAR(Corrected(shift, 4.06, 52.15, 0), -10, 1e-9);  // mask 10, fu ≥ 0.5
  EXPECT_TRUE(std::isnan(Corrected(shift, 4.04, 52.15, 0)));
}

}  // namespace
