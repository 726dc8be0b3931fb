// The grid operations on the public test grids, read in place from the
// shared data folder (each test skips with a message when it is absent),
// and two threads converting through one operation on a windowed grid.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <thread>
#include <vector>

#include "geo2/base/geo_error.h"
#include "geo2/engine/models/grid_height_shift.h"
#include "geo2/engine/models/grid_position_shift.h"
#include "geo2/engine/operations/grid_height_operation.h"
#include "geo2/engine/operations/grid_position_operation.h"
#include "tests/geo2/engine/operations/grid_operations_test_support.h"

namespace {

using Zav::geo2::coordinate_point;
using Zav::geo2::geo_error;
using Zav::geo2::grid_height_operation;
using Zav::geo2::grid_position_operation;
using Zav::geo2::vertex;
using zav_test::kDegree;

using zav_test::kNoGrids;

// Builds NTv2 operations by file name and computes a forward answer straight from the chosen
// shift, so that the operation can be compared with its own building block.
class GridOperationsRealFilesTest : public zav_test::GridOperationsTest {
 protected:
  static grid_position_operation Ntv2(const std::string& file) {
    return grid_position_operation(0x0212, 0, -1, "ntv2", {1, 1, 1}, 0, file, "");
  }
  // The shift's own answer at the point, with the difference prepare made.
  static vertex ShiftAnswer(const grid_position_operation& op, const vertex& p) {
    // No shift holds the point: the NaN returned here fails the caller's EXPECT_NEAR, as no
    // comparison with NaN is true.
    auto* s = op.shift_at(p);
    if (s == nullptr) return {NAN, NAN, NAN};
    // The lock lives to the end of the function, so prepare and apply both run under the same hold
    // of the shift's cache lock.
    auto lock = s->cache_lock();
    vertex q = p;
    if (!s->prepare(q, 0x0112)) return {NAN, NAN, NAN};
    vertex out;
    s->apply(out, q);
    // apply works on the prepared point, so whatever prepare changed in x and y is added back. If
    // it had taken a whole turn off x, p.x − q.x would be 2π and would return the result to the
    // caller's longitude.
    return {out.x + p.x - q.x, out.y + p.y - q.y, out.z};
  }
};

TEST_F(GridOperationsRealFilesTest, NationalNtv2GridsBothWays) {
  const struct {
    const char* file;
    double lon, lat;
  } grids[] = {{"ntf_r93.gsb", 2.35, 48.85}, {"ntf_r93.gsb", -1.5, 43.6}, {"BETA2007.gsb", 10.0, 50.0},
               {"BETA2007.gsb", 7.1, 53.2}};
  for (const auto& g : grids) {
    // The skip leaves the whole test, so one absent file also ends the rows after it.
    if (!Have(std::string("grids/") + g.file)) GTEST_SKIP() << kNoGrids;
    SCOPED_TRACE(g.file);
    // A new operation for each row, since the end of the loop body leaves the result policy in
    // throwing mode.
    grid_position_operation op = Ntv2(g.file);
    ASSERT_EQ(op.shifts().size(), 1u);
    const coordinate_point p = Radians(g.lon, g.lat, 120);
    const coordinate_point there = op.forward(p);
    ASSERT_TRUE(there.valid());
    const vertex want = ShiftAnswer(op, p.position());
    EXPECT_NEAR(there.position().x, want.x, 1e-15);
    EXPECT_NEAR(there.position().y, want.y, 1e-15);
    // Without this, a grid that shifted nothing would pass all the other checks; 1e-7 radians is
    // about 0.6 m on the ground.
    EXPECT_GT(std::fabs(there.position().y - p.position().y) + std::fabs(there.position().x - p.position().x), 1e-7);
    const coordinate_point back = op.reverse(there);
    ASSERT_TRUE(back.valid());
    // The inverse is iterative, so it gets a wider margin than the forward check: 1e-10 radians is
    // still below a millimetre.
    EXPECT_NEAR(back.position().x, p.position().x, 1e-10);
    EXPECT_NEAR(back.position().y, p.position().y, 1e-10);
    EXPECT_EQ(back.position().z, 120);

    // Outside the grid: marked in both directions; NaN in mode 2; thrown in 3.
    const coordinate_point far = Radians(30, 10, 1);
    EXPECT_EQ(op.forward(far).validity(), 0x010F);
    EXPECT_EQ(op.reverse(far).validity(), 0x010F);
    op.result_policy().set_mode(Zav::geo2::error_policy::kQuietNaN);
    EXPECT_TRUE(std::isnan(op.forward(Radians(31, 10, 1)).position().x));
    EXPECT_TRUE(std::isnan(op.reverse(Radians(31, 10, 1)).position().y));
    op.result_policy().set_mode(Zav::geo2::error_policy::kThrow);
    EXPECT_THROW(op.forward(Radians(32, 10, 1)), geo_error);
    EXPECT_THROW(op.reverse(Radians(32, 10, 1)), geo_error);
  }
}

TEST_F(GridOperationsRealFilesTest, CanadianSubGridsAnswerForTheirPoints) {
  if (!Have("grids/ntv2_0_downsampled.gsb")) GTEST_SKIP() << kNoGrids;
  grid_position_operation op = Ntv2("ntv2_0_downsampled.gsb");
  const auto name_at = [&](double lon, double lat) {
    auto* s = op.shift_at({lon * kDegree, lat * kDegree, 0});
    // NTv2 stores names in fixed fields of eight characters, so a shorter name such as CAeast
    // comes back padded with blanks that must go before comparing.
    std::string name = s ? s->shift_name() : "(none)";
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return name;
  };
  EXPECT_EQ(name_at(-82.5, 42.2), "ONwinsor");
  EXPECT_EQ(name_at(-80, 45), "CAeast");
  EXPECT_EQ(name_at(0, 0), "(none)");
  EXPECT_TRUE(op.covers({-82.5 * kDegree, 42.2 * kDegree, 0}, 0x0112));
  EXPECT_FALSE(op.covers({0, 0, 0}, 0x0112));
}

TEST_F(GridOperationsRealFilesTest, Egm96HeightsBothWays) {
  if (!Have("grids/egm96_15_downsampled.gtx")) GTEST_SKIP() << kNoGrids;
  grid_height_operation op(0x0212, 0, -1, "gtx", {1, 1, 1}, 0, "egm96_15_downsampled.gtx");
  ASSERT_EQ(op.shifts().size(), 1u);
  const coordinate_point there = op.forward(Radians(0.375, 0.5006944444, 100));
  ASSERT_TRUE(there.valid());
  // Forward subtracts the grid value from the height, 100 − 17.0238 = 82.9762, and reverse adds it
  // again.
  EXPECT_NEAR(there.position().z, 100 - 17.0237979888916, 1e-6);
  const coordinate_point back = op.reverse(there);
  ASSERT_TRUE(back.valid());
  EXPECT_NEAR(back.position().z, 100, 1e-9);
  EXPECT_EQ(op.forward(Radians(10, 89.8, 0)).validity(), 0x020F) << "beyond the last row";
}

TEST_F(GridOperationsRealFilesTest, LoaderNoDataBecomesTheMask) {
  if (!Have("grids/test_nodata.gtx")) GTEST_SKIP() << kNoGrids;
  grid_height_operation op(0x0212, 0, -1, "gtx", {1, 1, 1}, 0, "test_nodata.gtx");
  // The constructor was given 0, yet the operation reports the loader's value. The margin leaves
  // room for single-precision storage.
  EXPECT_NEAR(op.no_data_value(), -88.8888, 1e-4);
  EXPECT_NEAR(op.forward(Radians(4.06, 52.15, 0)).position().z, -10, 1e-9);
  // Only 0.02° west of the point that worked, but here the no-data value takes part, so the point
  // is marked and no height is made from it.
  EXPECT_EQ(op.forward(Radians(4.04, 52.15, 0)).validity(), 0x020F);
}

// Two threads run forward and reverse through one operation on a grid kept
// in windows; every answer equals the one the test computed alone first.
TEST_F(GridOperationsRealFilesTest, TwoThreadsOnAWindowedGrid) {
  // Both settings must be in place before the registry is released, because the prototypes made
  // after that read them.
  zav_test::settings_value("geoid_max_size_mb", "1");
  zav_test::settings_value("grid_dynamic_cell_edge", "16");
  // The prototypes take their memory budget when the registry is made.
  Zav::geo2::loader_registry::release();
  struct fresh_registry_after {
    // Runs on an early return from a failed ASSERT as well. Being declared before the operation,
    // it is destroyed after it, and the next test gets prototypes that do not carry the small
    // budget.
    ~fresh_registry_after() { Zav::geo2::loader_registry::release(); }
  } restore;
  zav_test::ntv2_sub_grid g;
  g.name = "BIG";
  g.parent = "NONE";
  // Bounds are in arc-seconds with longitude positive west, so 0..4°E becomes west 0 and east
  // −14400.
  g.south = 0, g.north = 4 * 3600, g.east = -4 * 3600, g.west = 0;
  g.latitude_step = g.longitude_step = 36;  // 401 × 401 nodes
  // The shifts change with row and column, so an answer read from the wrong window would differ.
  // Row 100, column 200 holds 0.5 + 0.1 + 0.4 = 1.0″ of latitude and −0.7″ of longitude.
  for (int r = 0; r < g.rows(); ++r)
    for (int j = 0; j < g.columns(); ++j)
      g.nodes.push_back({static_cast<float>(0.5 + 0.001 * r + 0.002 * j), static_cast<float>(-1 + 0.003 * r), 0, 0});
  zav_test::ntv2_file file;
  file.sub_grids = {g};
  WriteModel("big.gsb", zav_test::ntv2_bytes(file));
  grid_position_operation op = Ntv2("big.gsb");
  ASSERT_NE(op.position_shift(0), nullptr);
  // With two floats a node the shifts take about 1.29 million bytes, over the 1 MB budget. If the
  // grid were held whole, the threads would never compete for windows.
  ASSERT_TRUE(op.position_shift(0)->is_windowed());

  std::mt19937 random(17);
  // The margin of 0.05° keeps the points and their shifted positions, less than two arc-seconds
  // away, inside the grid.
  std::uniform_real_distribution<double> degrees(0.05, 3.95);
  std::vector<coordinate_point> points;
  for (int i = 0; i < 300; ++i) points.push_back(Radians(degrees(random), degrees(random), i));
  std::vector<vertex> forward_alone, reverse_alone;
  for (const auto& p : points) {
    const coordinate_point f = op.forward(p);
    ASSERT_TRUE(f.valid());
    forward_alone.push_back(f.position());
    reverse_alone.push_back(op.reverse(f).position());
  }
  // Each thread writes only its own counter, and the test reads both after the joins, so the
  // counters need no lock.
  std::vector<int> mismatches(2, 0);
  auto run = [&](int worker) {
    for (int round = 0; round < 3; ++round)
      for (std::size_t i = 0; i < points.size(); ++i) {
        // The second thread walks the list from the end (i = 0 takes point 299), so the two
        // usually ask for different windows at the same moment.
        const std::size_t k = worker == 0 ? i : points.size() - 1 - i;
        const coordinate_point f = op.forward(points[k]);
        const coordinate_point b = op.reverse(f);
        // Exact comparison on purpose: the same nodes and the same arithmetic must give the same
        // bits, whichever thread loaded the window.
        if (!f.valid() || f.position().x != forward_alone[k].x || f.position().y != forward_alone[k].y ||
            b.position().x != reverse_alone[k].x || b.position().y != reverse_alone[k].y)
          ++mismatches[worker];
      }
  };
  std::thread first(run, 0), second(run, 1);
  first.join();
  second.join();
  EXPECT_EQ(mismatches[0], 0);
  EXPECT_EQ(mismatches[1], 0);
}

}  // namespace
