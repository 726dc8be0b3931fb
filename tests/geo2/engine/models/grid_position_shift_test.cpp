// The grid position shift on real NTv2 files (a linear test field and the
// nested Canadian sample) and on a GTX pair written by the test writers:
// pairs, node queries, sub-grid trees and refused files.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "geo2/engine/loaders/grid_2d_loader.h"
#include "geo2/engine/models/grid_position_shift.h"
#include "tests/geo2/engine/models/models_test_support.h"
#include "tests/geo2/support/test_data.h"

namespace {

using Zav::geo2::grid_2d_loader;
using Zav::geo2::grid_position_shift;
using Zav::geo2::undefined_result;
using Zav::geo2::vertex;
using zav_test::kDegree;
using zav_test::kRadianPoints;

// Fixture for shifting points through grid files. SetUp points the settings at the temporary
// models folder and the shared data folder, Ntv2 builds a loader for one sub-grid, and Shifted
// runs a degree point through cache_lock, prepare and apply. Expected offsets come either from
// fixed numbers or from a bilinear the tests work out themselves on the loader's raw cells.
class GridPositionShiftTest : public zav_test::GridModelsTest {
 protected:
  void SetUp() override {
    GridModelsTest::SetUp();
    const auto data = Zav::geo2::test::shared_data_dir();
    std::string shared;
    // The trailing slash matters because the directory names set below, such as "grids/", carry no
    // leading one.
    if (data) shared = boost::filesystem::path(data->string()).generic_string() + "/";
    Zav::geo2::settings::set_locations({{1, Folder("models")}, {2, shared}});
    Zav::geo2::settings::set_directories({{2, "Shift/"}, {4, "grids/"}});
  }
  static bool Have(const std::string& relative) { return Zav::geo2::test::shared_data_path(relative).has_value(); }
  // The result of initialize is not looked at here, so a file refused at its header still yields a
  // loader, and the refusal shows up later in the shift.
  static grid_2d_loader Ntv2(const std::string& file, int grid = 0) {
    grid_2d_loader holder;
    holder.create("ntv2", file);
    holder.initialize(zav_test::kPositionKind, {1, 1, 1}, 0);
    holder.select_grid(grid);  // the sub-grid count is known once the header is read
    return holder;
  }
  // prepare and apply at (lon, lat) in degrees; the result in degrees, NaN
  // when refused or undefined.
  static vertex Shifted(grid_position_shift& shift, double lon, double lat) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The height 7 is an arbitrary marker: a position shift must hand z through unchanged, and
    // LinearTestField checks that it comes back as 7.
    vertex p{lon * kDegree, lat * kDegree, 7};
    // The lock is taken before prepare and held until the function returns, so it covers prepare
    // and apply as one step.
    auto lock = shift.cache_lock();
    // Two separate failures end in NaN: prepare returning false, and apply throwing
    // undefined_result for a point without a defined offset.
    if (!shift.prepare(p, kRadianPoints)) return {nan, nan, nan};
    try {
      vertex out;
      shift.apply(out, p);
      return {out.x / kDegree, out.y / kDegree, out.z};
    } catch (const undefined_result&) {
      return {nan, nan, nan};
    }
  }
};

TEST_F(GridPositionShiftTest, LinearTestField) {
  if (!Have("grids/test_hgrid_little_endian.gsb")) GTEST_SKIP() << "shared grids folder absent (../shared/data/grids/)";
  grid_position_shift shift(Ntv2("test_hgrid_little_endian.gsb"));
  EXPECT_EQ(shift.tag(), Zav::geo2::make_tag("gpst"));
  EXPECT_EQ(shift.loader(), nullptr);
  // An NTv2 record holds both the latitude and the longitude shift, so one loader serves both axes
  // and there is no second one. The plain loader() stays null for a position shift.
  ASSERT_NE(shift.first_loader(), nullptr);
  EXPECT_EQ(shift.second_loader(), nullptr);
  // The rows differ in both offsets: the first point moves by +1 and +3.25 degrees, the second by
  // +2.125 on both axes. Swapped axes or a wrong sign would therefore fail the first row.
  struct row {
    double lon, lat, want_lon, want_lat;
  } rows[] = {{4, 52, 5, 55.25}, {5.5, 53.5, 7.625, 55.625}};
  for (const auto& r : rows) {
    const vertex got = Shifted(shift, r.lon, r.lat);
    EXPECT_NEAR(got.x, r.want_lon, 1e-9) << r.lon << "," << r.lat;
    EXPECT_NEAR(got.y, r.want_lat, 1e-9) << r.lon << "," << r.lat;
    EXPECT_EQ(got.z, 7);
  }
  // A node comes back as column, row, x offset and y offset. The value check takes just the two
  // offsets, and a list holding one of them is refused.
  std::vector<double> node;
  ASSERT_TRUE(shift.node(0, 0, node));
  EXPECT_EQ(node.size(), 4u);
  EXPECT_TRUE(shift.check_value({node[2], node[3]}));
  EXPECT_FALSE(shift.check_value({node[2]}));
}

TEST_F(GridPositionShiftTest, BigEndianNtv2IsRefusedAtItsHeader) {
  if (!Have("grids/test_hgrid_big_endian.gsb")) GTEST_SKIP() << "shared grids folder absent (../shared/data/grids/)";
  grid_position_shift shift(Ntv2("test_hgrid_big_endian.gsb"));
  EXPECT_TRUE(std::isnan(Shifted(shift, 4, 52).x));
}

TEST_F(GridPositionShiftTest, NestedSubGridsFormATree) {
  if (!Have("grids/ntv2_0_downsampled.gsb")) GTEST_SKIP() << "shared grids folder absent (../shared/data/grids/)";
  grid_2d_loader first = Ntv2("ntv2_0_downsampled.gsb");
  // The count comes from the file header, and the loop below opens the file again for each index
  // because a loader stands for one selected sub-grid.
  const int count = first.grid_count();
  ASSERT_EQ(count, 7);
  std::vector<std::unique_ptr<grid_position_shift>> roots;
  // A sub-grid is hung under its parent if that parent is already in a tree, and otherwise starts
  // a new root. This needs parents to come before their children in the file; a child met first
  // would end up as a root.
  for (int i = 0; i < count; ++i) {
    grid_position_shift shift(Ntv2("ntv2_0_downsampled.gsb", i));
    const std::string parent = shift.first_loader()->parent_name();
    // The search covers whole trees, not just the roots, so deeper nesting works too. The roots
    // are held by unique_ptr, so growth of the vector does not move them while pointers such as
    // this one are in use.
    Zav::geo2::bounded_shift* under = nullptr;
    for (auto& root : roots)
      if (!under) under = root->find_by_name(parent);
    if (under)
      under->add_child(shift);
    else
      roots.push_back(std::make_unique<grid_position_shift>(shift));
  }
  // Asks the trees in order and returns the name from the first one that covers the point. A null
  // from every root becomes "(none)".
  const auto innermost = [&](double lon, double lat) -> std::string {
    for (auto& root : roots) {
      vertex p{lon * kDegree, lat * kDegree, 0};
      if (auto* found = root->find_innermost(p)) return found->shift_name();
    }
    return "(none)";
  };
  // The two national parts are looked up by name in all trees, so the test does not depend on
  // which root holds them or on their order.
  Zav::geo2::bounded_shift* east = nullptr;
  Zav::geo2::bounded_shift* west = nullptr;
  for (auto& root : roots) {
    if (!east) east = root->find_by_name("CAeast");
    if (!west) west = root->find_by_name("CAwest");
  }
  ASSERT_NE(east, nullptr);
  ASSERT_NE(west, nullptr);
  // Searching from the parent rather than from the roots proves the nesting: ONwinsor must hang
  // below CAeast, and the two AL grids below CAwest.
  EXPECT_NE(east->find_by_name("ONwinsor"), nullptr);
  EXPECT_NE(west->find_by_name("ALraymnd"), nullptr);
  EXPECT_NE(west->find_by_name("ALbanff"), nullptr);
  // The Windsor point must give the child grid, not CAeast around it; the second point lies in
  // CAeast outside its children, and the third is outside all the grids.
  EXPECT_EQ(innermost(-82.5, 42.2), "ONwinsor");
  EXPECT_EQ(innermost(-80, 45), "CAeast");
  EXPECT_EQ(innermost(0, 0), "(none)");
}

// Random points of the file's interior against a bilinear the test computes
// from the loader's own whole-grid read (its sign rule and units included).
TEST_F(GridPositionShiftTest, NationalGridsMatchABilinearOfTheirRecords) {
  for (const char* file : {"BETA2007.gsb", "ntf_r93.gsb"}) {
    // GTEST_SKIP returns from the whole test, not just from this turn of the loop.
    if (!Have(std::string("grids/") + file)) GTEST_SKIP() << "shared grids folder absent (../shared/data/grids/)";
    grid_2d_loader raw = Ntv2(file);
    // The cells are stored row by row from the lower limits, so node (c, r) is at r * columns + c.
    std::vector<double> cx, cy;
    ASSERT_TRUE(raw.read_data(cx, cy)) << file;
    const auto xr = raw.x_limits(), yr = raw.y_limits();
    const unsigned columns = raw.columns();
    grid_position_shift shift(Ntv2(file));
    // A fixed seed keeps the points the same from run to run, so a failure can be repeated.
    std::mt19937 random(59);
    // Staying 2 % away from the edges keeps c + 1 and r + 1 inside the grid, so the bilinear below
    // needs no edge handling.
    std::uniform_real_distribution<double> fx(0.02, 0.98), fy(0.02, 0.98);
    int checked = 0;
    for (int i = 0; i < 200; ++i) {
      const double x = xr.min + fx(random) * (xr.max - xr.min), y = yr.min + fy(random) * (yr.max - yr.min);
      // Positions are counted in steps from the lower corner. The whole part names the cell and
      // the rest is the weight: u = 3.25 gives c = 3 and fu = 0.25.
      const double u = (x - xr.min) / xr.step, v = (y - yr.min) / yr.step;
      const unsigned c = static_cast<unsigned>(u), r = static_cast<unsigned>(v);
      const double fu = u - c, fv = v - r;
      const auto bilinear = [&](const std::vector<double>& g) {
        const auto at = [&](unsigned cc, unsigned rr) { return g[static_cast<std::size_t>(rr) * columns + cc]; };
        return (at(c, r) * (1 - fu) + at(c + 1, r) * fu) * (1 - fv) + (at(c, r + 1) * (1 - fu) + at(c + 1, r + 1) * fu) * fv;
      };
      vertex p{x, y, 0};
      auto lock = shift.cache_lock();
      // Points without data must still pass prepare, since they lie inside the file's limits; the
      // missing cells are reported by apply.
      ASSERT_TRUE(shift.prepare(p, kRadianPoints)) << file;
      vertex out;
      try {
        shift.apply(out, p);
      } catch (const undefined_result&) {
        continue;  // a cell outside the national territory
      }
      // The shift subtracts the interpolated offset. The tolerance is in radians, so 1e-15 is a
      // few nanometres on the ground.
      EXPECT_NEAR(out.x, x - bilinear(cx), 1e-15) << file;
      EXPECT_NEAR(out.y, y - bilinear(cy), 1e-15) << file;
      ++checked;
    }
    // Undefined points are skipped above, so this lower bound keeps the test from passing with
    // hardly any comparison made.
    EXPECT_GT(checked, 100) << file;
  }
}

// The GIGS NADCON pair through a two-file position shift at interior points,
// against a bilinear of the two files' own cells.
TEST_F(GridPositionShiftTest, GigsNadconPair) {
  const std::string stem = "gigs/3200/GIGS_user_3208_CoordTfm_61004_N_SLOPE";
  if (!Have(stem + ".LAS") || !Have(stem + ".LOS")) GTEST_SKIP() << "GIGS folder absent (../shared/data/gigs/)";
  // The pair is copied under the lower-case names that the loader is given below, into the folder
  // that the new directory settings name.
  boost::filesystem::copy_file(Zav::geo2::test::shared_data_path(stem + ".LAS")->string(),
                               Folder("models/Nadcon") + "slope.las");
  boost::filesystem::copy_file(Zav::geo2::test::shared_data_path(stem + ".LOS")->string(),
                               Folder("models/Nadcon") + "slope.los");
  Zav::geo2::settings::set_directories({{2, "Shift/"}, {3, "Nadcon/"}});
  grid_2d_loader holder;
  // The longitude file goes first because the first file supplies x and the second y.
  holder.create("nadcon", "slope.los", "slope.las");
  // The cells are arc seconds, hence 1/3600. NADCON longitude shifts count positive to the west,
  // so subtracting them is right as they stand; latitude shifts are to be added, so their factor
  // is negative to cancel the subtraction in apply.
  ASSERT_TRUE(holder.initialize(0x020F, {1.0 / 3600, -1.0 / 3600, 1}, 0));
  std::vector<double> cx, cy;
  grid_2d_loader raw = holder;
  ASSERT_TRUE(raw.read_data(cx, cy));
  const auto xr = holder.x_limits(), yr = holder.y_limits();
  const unsigned columns = holder.columns();
  grid_position_shift shift(holder);
  ASSERT_NE(shift.second_loader(), nullptr);
  // Fractions of the grid's extent. With 57 columns and 25 rows the first pair gives u = 0.31 * 56
  // = 17.36 and v = 0.42 * 24 = 10.08, a point inside cell (17, 10); the pair 0.5, 0.5 falls on
  // node (28, 12).
  for (const auto& f : {std::pair{0.31, 0.42}, std::pair{0.5, 0.5}, std::pair{0.77, 0.13}, std::pair{0.12, 0.88}}) {
    const double x = xr.min + f.first * (xr.max - xr.min), y = yr.min + f.second * (yr.max - yr.min);
    const double u = (x - xr.min) / xr.step, v = (y - yr.min) / yr.step;
    const unsigned c = static_cast<unsigned>(u), r = static_cast<unsigned>(v);
    const double fu = u - c, fv = v - r;
    const auto bilinear = [&](const std::vector<double>& g) {
      const auto at = [&](unsigned cc, unsigned rr) { return g[static_cast<std::size_t>(rr) * columns + cc]; };
      return (at(c, r) * (1 - fu) + at(c + 1, r) * fu) * (1 - fv) + (at(c, r + 1) * (1 - fu) + at(c + 1, r + 1) * fu) * fv;
    };
    vertex p{x, y, 0};
    auto lock = shift.cache_lock();
    ASSERT_TRUE(shift.prepare(p, 0x0112));
    vertex out;
    shift.apply(out, p);
    EXPECT_NEAR(out.x, x - bilinear(cx), 1e-15);
    EXPECT_NEAR(out.y, y - bilinear(cy), 1e-15);
  }
}

TEST_F(GridPositionShiftTest, PairOfFilesAndCopies) {
  zav_test::grid_spec g;
  g.columns = 5, g.rows = 4;
  // Both fields are linear in column and row, so bilinear interpolation must reproduce them
  // between the nodes, and they differ enough to reveal swapped files.
  g.value = [](unsigned c, unsigned r) { return c + 10.0 * r; };
  WriteModel("x.gtx", zav_test::gtx_bytes(g));
  g.value = [](unsigned c, unsigned r) { return 2.0 * c - r; };
  WriteModel("y.gtx", zav_test::gtx_bytes(g));
  grid_2d_loader holder;
  holder.create("gtx", "x.gtx", "y.gtx");
  ASSERT_TRUE(holder.initialize(0, {1, 1, 1}, 0));
  grid_position_shift shift(holder);
  ASSERT_NE(shift.second_loader(), nullptr);
  auto copy = shift.clone();
  auto& c = static_cast<grid_position_shift&>(*copy);
  // The clone goes through the same steps under its own lock, so it has to work as a complete
  // shift and not just carry the tag.
  for (grid_position_shift* s : {&shift, &c}) {
    vertex p{2.5, 1.5, 3};
    auto lock = s->cache_lock();
    ASSERT_TRUE(s->prepare(p, 0));
    vertex out;
    s->apply(out, p);
    // At column 2.5 and row 1.5 the files give 2.5 + 15 = 17.5 and 5 - 1.5 = 3.5, so the point
    // moves to (-15, -2).
    EXPECT_NEAR(out.x, 2.5 - (2.5 + 15), 1e-5);
    EXPECT_NEAR(out.y, 1.5 - (5 - 1.5), 1e-5);
    EXPECT_EQ(out.z, 3);
  }
  std::vector<double> node;
  // The last node of the 5 by 4 grid: the first file holds 4 + 30 = 34 there and the second 8 - 3
  // = 5.
  ASSERT_TRUE(shift.node(4, 3, node));
  EXPECT_EQ(node, (std::vector<double>{4, 3, 34, 5}));
}

}  // namespace
