// The NTv2 loader on the public test grids of the shared data folder (every
// little-endian .gsb there): headers, sub-grid chains and nesting, whole-grid
// pairs against the raw records, and windows, also under a lowered budget.
// Skipped with a message when the folder is absent.
#include <cstring>
#include <fstream>
#include <map>
#include <random>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "geo2/engine/loaders/ntv2_loader.h"
#include "tests/geo2/engine/loaders/loader_test_support.h"
#include "tests/geo2/support/test_data.h"

namespace {

using Zav::geo2::ntv2_loader;

// Loads each usable grid file twice, once as raw bytes and once through ntv2_loader, and compares
// the two. SetUp fills files_ with the bytes by file name, and Open() gives a sized loader for a
// name, which the tests clone for each sub-grid before selecting it. Whole-grid reads are checked
// against the bytes, and window reads against the whole grid. A selection is followed by
// read_header_and_size before size or data are used.
std::string ReadAll(const boost::filesystem::path& file) {
  std::ifstream in(file.string(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class Ntv2RealGridsTest : public zav_test::LoaderTest {
 protected:
  void SetUp() override {
    LoaderTest::SetUp();
    const auto grids = Zav::geo2::test::shared_data_path("grids");
    // A skip in SetUp also keeps the test body from running, so the tests need no check of their
    // own for an empty files_.
    if (!grids) GTEST_SKIP() << "shared test grids not available (../shared/data/grids)";
    // The data folder as a location, "grids/" as its shift directory.
    Zav::geo2::settings::set_locations({{1, grids->parent_path().generic_string() + "/"}});
    // Location, directory and name join to the file's path, so Open() can pass bare file names.
    Zav::geo2::settings::set_directories({{2, "grids/"}});
    for (const auto& entry : boost::filesystem::directory_iterator(grids->string())) {
      if (entry.path().extension() != ".gsb") continue;
      const std::string bytes = ReadAll(entry.path());
      std::int32_t orec = 0;
      // The first record is an eight-byte key and then its integer, which is 11 in a little-endian
      // file. Big-endian bytes would read as 0x0B000000 and are passed over, as is a file under 12
      // bytes, where the value stays 0.
      if (bytes.size() >= 12) std::memcpy(&orec, bytes.data() + 8, 4);
      if (orec == 11) files_[entry.path().filename().string()] = bytes;
    }
    if (files_.empty()) GTEST_SKIP() << "no little-endian NTv2 file in " << grids->string();
  }

  std::unique_ptr<Zav::geo2::grid_loader> Open(const std::string& name) {
    auto loader = std::make_unique<ntv2_loader>();
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns one.
    EXPECT_TRUE(loader->set_file(name)) << name;
    loader->set_value_settings(0x000F, {1, 1, 1}, 0.0);
    EXPECT_TRUE(loader->read_header_and_size()) << name;
    return loader;
  }

  std::map<std::string, std::string> files_;
};

TEST_F(Ntv2RealGridsTest, EverySubGridSelectsChainsAndNests) {
  for (const auto& [name, bytes] : files_) {
    auto loader = Open(name);
    ASSERT_GE(loader->grid_count(), 1) << name;
    std::map<std::string, std::pair<Zav::geo2::grid_limits, Zav::geo2::grid_limits>> limits;
    std::vector<std::pair<std::string, std::string>> parents;
    // Starts at the first sub-grid's records, after two header blocks of 176 bytes.
    std::uint64_t expected_offset = 352;
    for (int i = 0; i < loader->grid_count(); ++i) {
      auto sub = loader->clone();
      sub->select_grid(i);
      ASSERT_TRUE(sub->read_header_and_size()) << name << " sub-grid " << i;
      EXPECT_EQ(sub->data_offset(), expected_offset) << name << " sub-grid " << i;
      std::int32_t count = 0;
      // The sub-grid's header ends where its records start. The count is in its eleventh 16-byte
      // record, after an eight-byte key: 10 × 16 + 8 = 168. For the first sub-grid that is byte
      // 344.
      std::memcpy(&count, bytes.data() + sub->data_offset() - 176 + 168, 4);
      EXPECT_EQ(static_cast<std::uint64_t>(count), std::uint64_t{sub->columns()} * sub->rows()) << name << " " << i;
      // Steps over this sub-grid's records and the next header. With 52 × 24 nodes the next offset
      // is 352 + 19968 + 176 = 20496.
      expected_offset += std::uint64_t{sub->columns()} * sub->rows() * 16 + 176;
      limits[sub->grid_name()] = {sub->x_limits(), sub->y_limits()};
      // Parents are only collected here and checked after the loop, so a child may come before its
      // parent in the file.
      if (!sub->parent_name().empty()) parents.emplace_back(sub->grid_name(), sub->parent_name());
    }
    for (const auto& [child, parent] : parents) {
      ASSERT_TRUE(limits.count(parent)) << name << ": parent " << parent << " of " << child;
      const auto& [cx, cy] = limits[child];
      const auto& [px, py] = limits[parent];
      // Shared edges are allowed, and the comparison is exact, with no tolerance.
      EXPECT_TRUE(cx.min >= px.min && cx.max <= px.max && cy.min >= py.min && cy.max <= py.max)
          << name << ": " << child << " inside " << parent;
    }
  }
}

TEST_F(Ntv2RealGridsTest, KnownHeaders) {
  // Each known file is optional: when it is not in the folder, its block is passed over without a
  // failure.
  if (files_.count("ntv2_0_downsampled.gsb")) {
    auto loader = Open("ntv2_0_downsampled.gsb");
    EXPECT_EQ(loader->grid_count(), 7);
    EXPECT_EQ(loader->grid_name(), "CAeast");
    EXPECT_EQ(loader->columns(), 52u);
    EXPECT_EQ(loader->rows(), 24u);
    auto child = loader->clone();
    child->select_grid(4);
    ASSERT_TRUE(child->read_header_and_size());
    EXPECT_EQ(child->grid_name(), "ONwinsor");
    EXPECT_EQ(child->parent_name(), "CAeast");
    // Five sub-grid headers and the file's own come before this offset: 57728 - 6 × 176 = 56672
    // bytes, or 3542 records in the four sub-grids before it.
    EXPECT_EQ(child->data_offset(), 57728u);
    EXPECT_EQ(child->columns(), 171u);
    EXPECT_EQ(child->rows(), 61u);
  }
  if (files_.count("BETA2007.gsb")) {
    auto loader = Open("BETA2007.gsb");
    EXPECT_EQ(loader->source_ellipsoid().name(), "DHDN90  ");
    EXPECT_DOUBLE_EQ(loader->source_ellipsoid().semi_major_axis(), 6377397.155);
    EXPECT_NEAR(loader->x_limits().min, 5.5, 1e-12);
    EXPECT_NEAR(loader->x_limits().max, 15.666666666666666, 1e-12);
    EXPECT_EQ(loader->columns(), 62u);
    EXPECT_EQ(loader->rows(), 84u);
  }
}

// Whole-grid pairs against the raw records, and windows against the whole
// grid at random nodes, with the default and a lowered budget.
TEST_F(Ntv2RealGridsTest, WholeAndWindowReadsMatchTheRecords) {
  // A fixed seed repeats the same nodes on each run, so a failure can be reproduced.
  std::mt19937 random(55);
  for (const auto& [name, bytes] : files_) {
    auto header = Open(name);
    for (int i = 0; i < header->grid_count(); ++i) {
      auto loader = header->clone();
      loader->select_grid(i);
      ASSERT_TRUE(loader->read_header_and_size());
      const unsigned columns = loader->columns(), rows = loader->rows();
      std::vector<double> a, b;
      ASSERT_TRUE(loader->read_data(a, b)) << name << " " << i;
      ASSERT_EQ(a.size(), std::size_t{columns} * rows);
      for (unsigned r = 0; r < rows; ++r)
        for (unsigned c = 0; c < columns; ++c) {
          // Records run from east to west within a row, while the loader's columns run from west
          // to east. In a grid of 52 columns, column 0 is therefore record 51 of its row.
          const std::size_t record = loader->data_offset() + (std::size_t{r} * columns + (columns - 1 - c)) * 16;
          float lat, lon;
          // A record begins with the latitude shift and then the longitude shift, but the loader
          // gives longitude in the first vector and latitude in the second.
          std::memcpy(&lat, bytes.data() + record, 4);
          std::memcpy(&lon, bytes.data() + record + 4, 4);
          // Exact equality holds only if the loader, like this line, widens the float and
          // multiplies by the scale in double; dividing by 3600 could round differently.
          ASSERT_EQ(a[r * columns + c], lon * (1.0 / 3600)) << name << " " << i << " " << c << "," << r;
          ASSERT_EQ(b[r * columns + c], lat * (-1.0 / 3600)) << name << " " << i << " " << c << "," << r;
        }

      for (const unsigned half_edge : {16u, 3u}) {
        auto windowed = loader->clone();
        ASSERT_TRUE(windowed->read_header_and_size());
        // Set after the sizing, because read_header_and_size picks a half-edge of its own, as the
        // test with a budget of 0 shows.
        windowed->set_window_half_edge(half_edge);
        std::vector<double> wa, wb;
        for (int n = 0; n < 25; ++n) {
          const unsigned c = random() % columns, r = random() % rows;
          const double x = windowed->x_limits().min + c * windowed->x_limits().step;
          const double y = windowed->y_limits().min + r * windowed->y_limits().step;
          ASSERT_TRUE(windowed->read_data_around(x, y, wa, wb));
          unsigned wc = c, wr = r;
          // window_contains may refuse a node that was just read: it is excused within two nodes
          // of the grid's edge, such as column 1, and in a window under 5 wide.
          ASSERT_TRUE(windowed->window_contains(c, r) || c < 2 || r < 2 || c + 2 >= columns || r + 2 >= rows ||
                      windowed->window_width() < 5);
          // Changes its arguments in place from grid to window indices, which is why it gets
          // copies; c and r are still needed for the whole grid.
          windowed->to_window_indices(wc, wr);
          // The width is asked after each read and not taken as twice the half-edge plus one,
          // since a small grid can be narrower than that.
          const unsigned w = windowed->window_width();
          ASSERT_EQ(wa[wr * w + wc], a[r * columns + c]) << name << " " << i << " node " << c << "," << r;
          ASSERT_EQ(wb[wr * w + wc], b[r * columns + c]) << name << " " << i << " node " << c << "," << r;
        }
      }
    }
  }
}

// With no budget at all every grid exceeds it and windows shrink to one
// node, which still equals the whole-grid value there.
TEST_F(Ntv2RealGridsTest, LoweredBudgetServesTheGridInWindows) {
  // Changed before any loader is sized, because the sizing is what compares the grid with the
  // budget.
  zav_test::settings_value("geoid_max_size_mb", "0");
  std::mt19937 random(56);
  for (const auto& [name, bytes] : files_) {
    auto header = Open(name);
    for (int i = 0; i < header->grid_count(); ++i) {
      auto loader = header->clone();
      loader->select_grid(i);
      ASSERT_TRUE(loader->read_header_and_size());
      EXPECT_TRUE(loader->exceeds_budget()) << name << " " << i;
      // A half-edge of 0 gives 2 × 0 + 1 = 1 node each way.
      EXPECT_EQ(loader->window_half_edge(), 0u);
      std::vector<double> a, b, wa, wb;
      // The budget limits windows only; the whole grid can still be read on request.
      ASSERT_TRUE(loader->read_data(a, b));
      for (int n = 0; n < 20; ++n) {
        const unsigned c = random() % loader->columns(), r = random() % loader->rows();
        const double x = loader->x_limits().min + c * loader->x_limits().step;
        const double y = loader->y_limits().min + r * loader->y_limits().step;
        ASSERT_TRUE(loader->read_data_around(x, y, wa, wb));
        ASSERT_EQ(wa.size(), 1u);
        EXPECT_EQ(wa[0], a[std::size_t{r} * loader->columns() + c]) << name << " " << i << " node " << c << "," << r;
        EXPECT_EQ(wb[0], b[std::size_t{r} * loader->columns() + c]) << name << " " << i << " node " << c << "," << r;
      }
    }
  }
  // A budget of 1 MiB: the clamped window of 362 cells each way is wider
  // than these grids, so windows are their whole extent.
  zav_test::settings_value("geoid_max_size_mb", "1");
  auto loader = Open(files_.begin()->first);
  loader->set_window_half_edge(2);
  std::vector<double> a, b;
  // The 64-bit integers choose the overload that takes node indices instead of coordinates. Node
  // 0, 0 is a corner, and the window is moved inward rather than cut, so it keeps 5 × 5 = 25 nodes
  // instead of 9.
  ASSERT_TRUE(loader->read_data_around(std::int64_t{0}, std::int64_t{0}, a, b));
  EXPECT_EQ(a.size(), 25u);
}

}  // namespace
