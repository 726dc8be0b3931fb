// The two-component grid holder: creation rules and messages, set-up of one
// or two loaders, reads into pairs and vectors, and the defaults without a
// loader.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "geo2/base/geo_error.h"
#include "geo2/engine/loaders/grid_2d_loader.h"
#include "tests/geo2/engine/models/models_test_support.h"

namespace {

using Zav::geo2::grid_2d_loader;
using zav_test::grid_spec;
using values = std::vector<double>;

// Checks a holder that forwards calls to one or two grid loaders. The reading tests write small
// model files, then go through create, initialize and a read: create picks the loaders, initialize
// hands them their scales and a read fills the outputs. Because a value encodes its row and
// column, a wrong node, scale or file shows up in the number itself. Without a loader, the calls
// either throw a geo_error naming the operation or return a neutral default.
class Grid2dLoaderTest : public zav_test::GridModelsTest {
 protected:
  // Row r and column c hold offset + 100r + c, so with offset 5000 row 3, column 5 holds 5305. The
  // lambda takes offset by value because it outlives this call.
  static grid_spec spec(unsigned columns, unsigned rows, double offset) {
    grid_spec g;
    g.columns = columns;
    g.rows = rows;
    g.value = [offset](unsigned c, unsigned r) { return offset + 100.0 * r + c; };
    return g;
  }
};

// The exact message of a call without a loader.
template <class F>
std::string message_of(F&& call) {
  try {
    call();
  } catch (const Zav::geo2::geo_error& e) {
    return e.what();
  }
  // Stands for a call that returned normally, so a missing throw fails the comparison.
  return "no exception";
}

TEST_F(Grid2dLoaderTest, SecondFileAloneCreatesNothing) {
  WriteNadcon("a.las", zav_test::nadcon_bytes(spec(24, 3, 0)));
  grid_2d_loader holder;
  holder.create("nadcon", "", "a.las");
  EXPECT_FALSE(holder.has_loader());
  EXPECT_EQ(message_of([&] { holder.x_limits(); }), "grid_2d_loader::x_limits - No loader exists for grid file!");
}

TEST_F(Grid2dLoaderTest, MessagesAndDefaultsWithoutALoader) {
  grid_2d_loader holder;
  values a, b;
  std::vector<Zav::vertex<double>> pairs;
  EXPECT_EQ(message_of([&] { holder.create("xyz", "file.grid"); }),
            "grid_2d_loader::create - Could not create loader for format: 'xyz'");
  EXPECT_FALSE(holder.has_loader());
  // Overloads share one operation name in the message, hence the three read_data rows. The lambdas
  // capture by reference, so holder, a, b and pairs must outlive the table.
  const std::pair<std::string, std::function<void()>> rows[] = {
      {"initialize", [&] { holder.initialize(0, {1, 1, 1}, 0); }},
      {"y_limits", [&] { holder.y_limits(); }},
      {"x_limits_loaded", [&] { holder.x_limits_loaded(); }},
      {"y_limits_loaded", [&] { holder.y_limits_loaded(); }},
      {"source_ellipsoid", [&] { holder.source_ellipsoid(); }},
      {"target_ellipsoid", [&] { holder.target_ellipsoid(); }},
      {"read_data", [&] { holder.read_data(a, b); }},
      {"read_data", [&] { holder.read_data(pairs); }},
      {"read_data", [&] { holder.read_data(std::int64_t{0}, std::int64_t{0}, a, b); }},
      {"read_data_around", [&] { holder.read_data_around(0.0, 0.0, a, b); }},
  };
  for (const auto& [operation, call] : rows)
    EXPECT_EQ(message_of(call), "grid_2d_loader::" + operation + " - No loader exists for grid file!");
  EXPECT_FALSE(holder.is_loaded());
  EXPECT_EQ(holder.grid_count(), 0);
  EXPECT_EQ(holder.kind(), 0);
  EXPECT_EQ(holder.columns(), 0u);
  EXPECT_FALSE(holder.has_value_range());
  EXPECT_FALSE(holder.has_null_value());
  EXPECT_FALSE(holder.exceeds_budget());
  EXPECT_FALSE(holder.in_window(0, 0));
  EXPECT_EQ(holder.grid_name(), "");
  EXPECT_FALSE(holder.source_ellipsoid_matches(Zav::geo2::ellipsoid::wgs84(), 1));
}

TEST_F(Grid2dLoaderTest, TwoFilesTakeTheFirstAndSecondScale) {
  WriteModel("a.lldlld", zav_test::lat_lon_bytes(spec(4, 3, 0)));
  WriteModel("b.lldlld", zav_test::lat_lon_bytes(spec(4, 3, 5000)));
  grid_2d_loader holder;
  holder.create("lldlld", "a.lldlld", "b.lldlld");
  ASSERT_NE(holder.second_loader(), nullptr);
  // The first loader takes 2 and the second takes 3, each as its own x scale.
  ASSERT_TRUE(holder.initialize(0, {2, 3, 4}, 0));
  EXPECT_EQ(holder.first_loader()->scale_x(), 2);
  EXPECT_EQ(holder.second_loader()->scale_x(), 3);
  values a, b;
  ASSERT_TRUE(holder.read_data(a, b));
  // Index 5 in a grid 4 columns wide is row 1, column 1: 101 in the first file and 5101 in the
  // second, before scaling.
  EXPECT_EQ(a[5], 2 * 101.0);
  EXPECT_EQ(b[5], 3 * 5101.0);
  std::vector<Zav::vertex<double>> pairs;
  ASSERT_TRUE(holder.read_data(pairs));
  ASSERT_EQ(pairs.size(), 12u);
  EXPECT_EQ(pairs[5], Zav::vertex<double>(202, 15303));
  EXPECT_TRUE(holder.is_loaded());

  // A copy has loaders of its own.
  grid_2d_loader copy(holder);
  ASSERT_NE(copy.first_loader(), holder.first_loader());
  ASSERT_NE(copy.second_loader(), nullptr);
  EXPECT_EQ(copy.second_loader()->scale_x(), 3);
}

TEST_F(Grid2dLoaderTest, ZeroScalesKeepTheEarlierOnes) {
  WriteModel("a.gtx", zav_test::gtx_bytes(spec(4, 3, 0)));
  grid_2d_loader holder;
  holder.create("gtx", "a.gtx");
  ASSERT_TRUE(holder.initialize(0, {2, 3, 4}, 0));
  ASSERT_TRUE(holder.initialize(0, {0, 0, 0}, 0));
  EXPECT_EQ(holder.first_loader()->scale_x(), 2);
  EXPECT_EQ(holder.first_loader()->scale_y(), 3);
  EXPECT_EQ(holder.first_loader()->scale_z(), 4);
}

TEST_F(Grid2dLoaderTest, DifferentSizesGiveFalseAndNoPairs) {
  WriteModel("a.gtx", zav_test::gtx_bytes(spec(10, 10, 0)));
  WriteModel("b.gtx", zav_test::gtx_bytes(spec(10, 11, 0)));
  grid_2d_loader holder;
  holder.create("gtx", "a.gtx", "b.gtx");
  ASSERT_TRUE(holder.initialize(0, {1, 1, 1}, 0));
  // The old pair is there to show that a failed read empties the vector instead of leaving stale
  // data.
  std::vector<Zav::vertex<double>> pairs{{1, 2}};
  EXPECT_FALSE(holder.read_data(pairs));
  EXPECT_TRUE(pairs.empty());
}

TEST_F(Grid2dLoaderTest, LoadedOnlyWhenBothGridsWereRead) {
  WriteModel("a.gtx", zav_test::gtx_bytes(spec(4, 4, 0)));
  grid_2d_loader holder;
  holder.create("gtx", "a.gtx", "missing.gtx");
  EXPECT_FALSE(holder.initialize(0, {1, 1, 1}, 0));
  values a, b;
  // The first grid is read although the second file is missing, so the call returns false with one
  // loader loaded; is_loaded asks for both.
  EXPECT_FALSE(holder.read_data(a, b));
  EXPECT_TRUE(holder.first_loader()->loaded());
  EXPECT_FALSE(holder.is_loaded());
  holder.close();
  EXPECT_FALSE(holder.first_loader()->loaded());
}

TEST_F(Grid2dLoaderTest, WindowsOfTwoFilesFollowTheFirst) {
  WriteNadcon("w.los", zav_test::nadcon_bytes(spec(24, 8, 0)));
  WriteNadcon("w.las", zav_test::nadcon_bytes(spec(24, 8, 5000)));
  grid_2d_loader holder;
  holder.create("nadcon", "w.los", "w.las");
  ASSERT_TRUE(holder.initialize(0, {1, 1, 1}, 0));
  holder.set_window_edge(1);
  values a, b;
  ASSERT_TRUE(holder.read_data(std::int64_t{5}, std::int64_t{3}, a, b));
  // Half edge 1 gives 3 × 3 nodes around column 5, row 3: columns 4 to 6 of rows 2 to 4, lowest
  // row first.
  EXPECT_EQ(a, (values{204, 205, 206, 304, 305, 306, 404, 405, 406}));
  EXPECT_EQ(b[4], 5305);
  holder.set_window_edge(3);  // 7 × 7 from column 2, row 0: the margin fits
  ASSERT_TRUE(holder.read_data(std::int64_t{5}, std::int64_t{3}, a, b));
  ASSERT_EQ(a.size(), 49u);
  EXPECT_EQ(a[3 * 7 + 3], 305);
  EXPECT_TRUE(holder.in_window(5, 3));
  EXPECT_FALSE(holder.in_window(20, 3));
  unsigned c = 5, r = 3;
  // Turns grid indices into window indices in place: the window starts at column 2, row 0, so 5
  // becomes 3 and 3 stays 3.
  holder.window_indices(c, r);
  EXPECT_EQ(c, 3u);
  EXPECT_EQ(r, 3u);
  holder.set_window_edge(1);
  // This overload takes coordinates, not indices. Index 4 is the centre, 112 for row 1, column 12,
  // and the window starts one column earlier.
  ASSERT_TRUE(holder.read_data_around(12.0, 1.0, a, b));
  EXPECT_EQ(a[4], 112);
  EXPECT_EQ(holder.x_limits_loaded().min, 11);
}

}  // namespace
