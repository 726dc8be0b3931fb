// The grid height shift on GTX files written by the test writers: whole and
// windowed caches, wrapping and snapping in prepare, copies with caches of
// their own, the value checks and refused points.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <thread>

#include "geo2/engine/models/grid_height_shift.h"
#include "geo2/engine/loaders/gtx_loader.h"
#include "tests/geo2/engine/models/models_test_support.h"

namespace {

using Zav::geo2::grid_height_shift;
using Zav::geo2::grid_mask_check;
using Zav::geo2::undefined_result;
using Zav::geo2::vertex;

// 100 × row + column + 0.25 at each node: linear, so bilinear is exact.
double planar(double column, double row) { return 100.0 * row + column + 0.25; }

class GridHeightShiftTest : public zav_test::GridModelsTest {
 protected:
  // A shift over a GTX file holding the grid that g describes.
  grid_height_shift Shift(const std::string& name, const zav_test::grid_spec& g, int kind = 0) {
    WriteModel(name, zav_test::gtx_bytes(g));
    auto loader = Open("gtx", name, {1, 1, 1}, 0, kind);
    return grid_height_shift(*loader);
  }
  // prepare then apply under the cache lock; NaN when refused or undefined.
  static double Correction(grid_height_shift& shift, vertex p, Zav::geo2::coordinate_kind kind = 0) {
    auto lock = shift.cache_lock();
    if (!shift.prepare(p, kind)) return std::numeric_limits<double>::quiet_NaN();
    try {
      vertex out;
      shift.apply(out, {p.x, p.y, 0});
      return -out.z;
    } catch (const undefined_result&) {
      return std::numeric_limits<double>::quiet_NaN();
    }
  }
};

zav_test::grid_spec Spec(unsigned columns, unsigned rows, double x_min, double y_min, double step) {
  zav_test::grid_spec g;
  g.columns = columns, g.rows = rows, g.x_min = x_min, g.y_min = y_min, g.x_step = step, g.y_step = step;
  g.value = [](unsigned c, unsigned r) { return planar(c, r); };
  return g;
}

TEST_F(GridHeightShiftTest, SetUpAndWholeGridAnswers) {
  grid_height_shift shift = Shift("a.gtx", Spec(6, 5, 10, 20, 0.5));
  EXPECT_EQ(shift.tag(), Zav::geo2::make_tag("ghst"));
  EXPECT_EQ(shift.west(), 10);
  EXPECT_EQ(shift.east(), 12.5);
  EXPECT_EQ(shift.north(), 22);
  EXPECT_FALSE(shift.is_windowed());
  EXPECT_NEAR(Correction(shift, {11.25, 21.25, 0}), planar(2.5, 2.5), 1e-5);
  EXPECT_NEAR(Correction(shift, {12.5, 22, 0}), planar(5, 4), 1e-5);  // last node
  EXPECT_EQ(shift.grid_columns(), 6u);
  EXPECT_EQ(shift.grid_rows(), 5u);

  // inverse applies the same correction in the same direction.
  auto inverse = shift.inverse();
  auto& other = static_cast<grid_height_shift&>(*inverse);
  EXPECT_NEAR(Correction(other, {11.25, 21.25, 0}), planar(2.5, 2.5), 1e-5);

  std::vector<double> node;
  ASSERT_TRUE(shift.node(2, 3, node));
  EXPECT_EQ(node, (std::vector<double>{11, 21.5, planar(2, 3)}));
  EXPECT_FALSE(shift.node(6, 0, node));
  EXPECT_TRUE(shift.check_value({1.0}));
  EXPECT_FALSE(shift.check_value({}));
}

TEST_F(GridHeightShiftTest, SnapWrapAndRefusedPoints) {
  grid_height_shift shift = Shift("b.gtx", Spec(6, 5, 10, 20, 0.5));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct row {
    double x, y;
    double want;
  } rows[] = {
      {10 - 0.005 * 0.5, 20.5, planar(0, 1)},     // snapped onto the first column
      {10 - 0.02 * 0.5, 20.5, nan},               // too far: refused
      {12.5 + 0.004, 22 + 0.004, planar(5, 4)},   // snapped at both far limits
      {11, 22.1, nan},
      {nan, 21, nan},
      {11, inf, nan},
      {-inf, 21, nan},
  };
  for (const auto& r : rows) {
    const double got = Correction(shift, {r.x, r.y, 0});
    if (std::isnan(r.want))
      EXPECT_TRUE(std::isnan(got)) << r.x << "," << r.y;
    else
      EXPECT_NEAR(got, r.want, 1e-5) << r.x << "," << r.y;
  }

  // Radian kinds on a −π..π grid: 3π/2 is read as −π/2.
  constexpr double pi = std::numbers::pi;
  zav_test::grid_spec g = Spec(9, 3, -pi, 0, pi / 4);
  g.y_step = 0.1;
  grid_height_shift wrapping = Shift("w.gtx", g);
  vertex p{1.5 * pi, 0.05, 0};
  {
    auto lock = wrapping.cache_lock();
    ASSERT_TRUE(wrapping.prepare(p, 0x0112));
    EXPECT_NEAR(p.x, -pi / 2, 1e-12);
  }
  EXPECT_NEAR(Correction(wrapping, {1.5 * pi, 0.05, 0}, 0x0112), planar(2, 0.5), 1e-5);
  EXPECT_TRUE(std::isnan(Correction(wrapping, {1.5 * pi, 0.05, 0}, 0)));
}

TEST_F(GridHeightShiftTest, CellsNotReadAreNeverValid) {
  grid_height_shift shift = Shift("c.gtx", Spec(4, 4, 0, 0, 1));
  vertex p{1.5, 1.5, 0};
  ASSERT_TRUE(shift.prepare(p, 0));
  shift.fill_values({1, 2, 3, 4, 5, 6});  // rows 0 and half of row 1
  vertex out;
  EXPECT_NO_THROW(shift.apply(out, {0.5, 0.2, 0}));
  EXPECT_NEAR(out.z, -(1 + 0.5 + 4 * 0.2), 1e-12);
  EXPECT_THROW(shift.apply(out, {2.5, 2.5, 0}), undefined_result);
  EXPECT_THROW(shift.apply(out, {3, 3, 0}), undefined_result);
}

TEST_F(GridHeightShiftTest, MissingFileAnswersUndefinedNotZero) {
  auto loader = Open("gtx", "absent.gtx");
  grid_height_shift shift(*loader);
  vertex p{0, 0, 0};
  shift.prepare(p, 0);
  vertex out;
  EXPECT_THROW(shift.apply(out, {0, 0, 5}), undefined_result);
}

TEST_F(GridHeightShiftTest, CopiesKeepTheirCheckAndOwnCache) {
  zav_test::grid_spec g = Spec(4, 4, 0, 0, 1);
  g.value = [](unsigned c, unsigned r) { return c == 1 && r == 1 ? -88.8888 : planar(c, r); };
  grid_height_shift shift = Shift("m.gtx", g);
  shift.set_data_check(grid_mask_check(-88.8888));
  shift.set_interpolation_mode(0);
  shift.set_fallback_mode(0);
  auto copy = shift.clone();
  auto& c = static_cast<grid_height_shift&>(*copy);
  EXPECT_EQ(c.fallback_mode(), 0);
  // The copy still masks the no-data cell instead of taking −88.8888 as a height.
  EXPECT_TRUE(std::isnan(Correction(c, {1, 1, 0})));
  EXPECT_NEAR(Correction(c, {2.5, 2.5, 0}), planar(2.5, 2.5), 1e-5);
  EXPECT_TRUE(std::isnan(Correction(shift, {1, 1, 0})));

  // Assignment keeps the target's loader, closes it and reloads on prepare.
  grid_height_shift other = Shift("n.gtx", Spec(4, 4, 0, 0, 1));
  EXPECT_NEAR(Correction(other, {1, 1, 0}), planar(1, 1), 1e-5);
  other = shift;
  EXPECT_FALSE(other.check_value({-88.8888}));  // the mask came along
  EXPECT_FALSE(other.loader()->loaded());
  EXPECT_NEAR(Correction(other, {1, 1, 0}), planar(1, 1), 1e-5);  // its own file, read again
}

class WindowedHeightShiftTest : public GridHeightShiftTest {
 protected:
  void SetUp() override {
    GridHeightShiftTest::SetUp();
    zav_test::settings_value("geoid_max_size_mb", "1");
    zav_test::settings_value("grid_dynamic_cell_edge", "16");
  }
  // The registry's prototypes keep the memory budget read when the first of
  // them was made (by an earlier test in the same process), so the windowed
  // loader is made here, after the smaller budget is set, as a program makes
  // its loaders after reading its settings.
  grid_height_shift Shift(const std::string& name, const zav_test::grid_spec& g) {
    WriteModel(name, zav_test::gtx_bytes(g));
    Zav::geo2::gtx_loader loader;
    loader.set_file(name);
    loader.set_value_settings(0, {1, 1, 1}, 0);
    return grid_height_shift(loader);
  }
};

TEST_F(WindowedHeightShiftTest, WindowsMatchTheWholeGrid) {
  const zav_test::grid_spec g = Spec(600, 500, 0, 0, 1);  // 1.2 MB of floats
  grid_height_shift windowed = Shift("big.gtx", g);
  ASSERT_TRUE(windowed.is_windowed());
  EXPECT_EQ(windowed.grid_columns(), 0u);

  EXPECT_NEAR(Correction(windowed, {100.5, 200.5, 0}), planar(100.5, 200.5), 1e-3);
  const double west = windowed.west(), east = windowed.east();
  EXPECT_LE(east - west, 32);
  EXPECT_NEAR(Correction(windowed, {west + 1.5, 200.5, 0}), planar(west + 1.5, 200.5), 1e-3);
  EXPECT_EQ(windowed.west(), west);  // inside: same window
  EXPECT_NEAR(Correction(windowed, {east + 1, 200.5, 0}), planar(east + 1, 200.5), 1e-3);
  EXPECT_GT(windowed.west(), west);  // one cell outside: a new window

  // A copy made after a load has a cache of its own; the original still answers.
  auto copy = windowed.clone();
  EXPECT_NEAR(Correction(windowed, {east + 1.25, 200.5, 0}), planar(east + 1.25, 200.5), 1e-3);
  EXPECT_NEAR(Correction(static_cast<grid_height_shift&>(*copy), {10.5, 10.5, 0}), planar(10.5, 10.5), 1e-3);

  std::mt19937 random(59);
  std::uniform_real_distribution<double> x(0, 599), y(0, 499);
  std::size_t most = 0;
  for (int i = 0; i < 300; ++i) {
    const vertex p{x(random), y(random), 0};
    EXPECT_NEAR(Correction(windowed, p), planar(p.x, p.y), 1e-3) << p.x << "," << p.y;
    auto lock = windowed.cache_lock();
    most = std::max(most, windowed.cached_grid().values().capacity());
  }
  for (double walk = 0; walk < 599; walk += 0.7)
    EXPECT_NEAR(Correction(windowed, {walk, 250 + walk / 10, 0}), planar(walk, 250 + walk / 10), 1e-3);
  EXPECT_LE(most, 33u * 33u);
}

// A GTX loader that counts its window reads; its clones share the counter.
class counting_gtx final : public Zav::geo2::gtx_loader {
 public:
  explicit counting_gtx(std::shared_ptr<int> reads) : reads_(std::move(reads)) {}
  counting_gtx(const counting_gtx& other) : gtx_loader(other), reads_(other.reads_) {}
  std::unique_ptr<Zav::geo2::grid_loader> clone() const override { return std::make_unique<counting_gtx>(*this); }
  using gtx_loader::read_data_around;
  bool read_data_around(double x, double y, values& out) override {
    ++*reads_;
    return gtx_loader::read_data_around(x, y, out);
  }

 private:
  std::shared_ptr<int> reads_;
};

TEST_F(WindowedHeightShiftTest, PointsInsideTheWindowReadNothing) {
  WriteModel("count.gtx", zav_test::gtx_bytes(Spec(600, 500, 0, 0, 1)));
  auto reads = std::make_shared<int>(0);
  counting_gtx loader(reads);
  loader.set_file("count.gtx");
  loader.set_value_settings(0, {1, 1, 1}, 0);
  grid_height_shift shift(loader);
  ASSERT_TRUE(shift.is_windowed());
  EXPECT_NEAR(Correction(shift, {300.5, 250.5, 0}), planar(300.5, 250.5), 1e-3);
  EXPECT_EQ(*reads, 1);
  const double east = shift.east(), west = shift.west();
  EXPECT_NEAR(Correction(shift, {west + 0.5, 251.5, 0}), planar(west + 0.5, 251.5), 1e-3);
  EXPECT_NEAR(Correction(shift, {east, 240, 0}), planar(east, 240), 1e-3);
  EXPECT_EQ(*reads, 1);
  EXPECT_NEAR(Correction(shift, {east + 1, 240, 0}), planar(east + 1, 240), 1e-3);
  EXPECT_EQ(*reads, 2);
  EXPECT_GT(shift.east(), east);
  auto lock = shift.cache_lock();
  EXPECT_LE(shift.cached_grid().values().capacity(), 33u * 33u);
  // A file node's window indices name the same cell in the cache.
  std::vector<double> node;
  const unsigned column = static_cast<unsigned>(shift.west()) + 3, row = 240;
  ASSERT_TRUE(shift.node(column, row, node));
  EXPECT_EQ(node, (std::vector<double>{double(column), double(row), planar(column, row)}));
  unsigned c = column, r = row;
  shift.window_indices(c, r);
  EXPECT_EQ(c, 3u);
}

TEST_F(WindowedHeightShiftTest, TwoThreadsHoldingTheCacheLock) {
  grid_height_shift windowed = Shift("big2.gtx", Spec(600, 500, 0, 0, 1));
  ASSERT_TRUE(windowed.is_windowed());
  auto work = [&](double base, int& wrong) {
    for (int i = 0; i < 200; ++i) {
      const vertex p{base + (i % 7) * 3.3, 100 + (i % 5) * 2.1, 0};
      if (std::fabs(Correction(windowed, p) - planar(p.x, p.y)) > 1e-3) ++wrong;
    }
  };
  int wrong_a = 0, wrong_b = 0;
  std::thread a(work, 20.0, std::ref(wrong_a));
  std::thread b(work, 500.0, std::ref(wrong_b));
  a.join();
  b.join();
  EXPECT_EQ(wrong_a, 0);
  EXPECT_EQ(wrong_b, 0);
}

}  // namespace
