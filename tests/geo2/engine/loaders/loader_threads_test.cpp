// Two threads read windows of one loader at random points; each checks its
// own outputs against the whole grid. The loader's own lock keeps the
// stream, buffer and window consistent within each read.
#include <atomic>
#include <random>
#include <thread>

#include <gtest/gtest.h>

#include "geo2/engine/loaders/ntv2_loader.h"
#include "tests/geo2/engine/loaders/loader_test_support.h"
#include "tests/geo2/engine/loaders/ntv2_test_writer.h"

namespace {

class LoaderThreadsTest : public zav_test::LoaderTest {};

TEST_F(LoaderThreadsTest, ConcurrentWindowReadsEachSeeTheirOwnWindow) {
  zav_test::ntv2_file file;
  zav_test::ntv2_sub_grid grid;
  grid.south = 0, grid.north = 79 * 60.0, grid.east = 0, grid.west = 99 * 60.0;
  grid.latitude_step = grid.longitude_step = 60;
  zav_test::fill_by_position(grid);
  file.sub_grids = {grid};
  WriteModel("threads.gsb", zav_test::ntv2_bytes(file));
  Zav::geo2::ntv2_loader loader;
  loader.set_file("threads.gsb");
  loader.set_value_settings(0x000F, {1, 1, 1}, 0);
  ASSERT_TRUE(loader.read_header_and_size());
  std::vector<double> whole_a, whole_b;
  ASSERT_TRUE(loader.read_data(whole_a, whole_b));
  loader.set_window_half_edge(4);
  const unsigned columns = loader.columns(), rows = loader.rows();
  const std::int64_t edge = 9, half = 4;

  std::atomic<int> mismatches{0};
  auto work = [&](unsigned seed) {
    std::mt19937 random(seed);
    std::vector<double> a, b;
    for (int n = 0; n < 400; ++n) {
      const std::int64_t c = random() % columns, r = random() % rows;
      const double x = loader.x_limits().min + c * loader.x_limits().step;
      const double y = loader.y_limits().min + r * loader.y_limits().step;
      if (!loader.read_data_around(x, y, a, b)) {
        ++mismatches;
        continue;
      }
      // Where this read's window lies, computed here, not asked afterwards.
      const std::int64_t c0 = std::clamp<std::int64_t>(c - half, 0, columns - edge);
      const std::int64_t r0 = std::clamp<std::int64_t>(r - half, 0, rows - edge);
      for (std::int64_t k = 0; k < edge; ++k)
        for (std::int64_t j = 0; j < edge; ++j) {
          const std::size_t whole = (r0 + k) * columns + c0 + j;
          if (a[k * edge + j] != whole_a[whole] || b[k * edge + j] != whole_b[whole]) ++mismatches;
        }
    }
  };
  std::thread first(work, 1u), second(work, 2u);
  first.join();
  second.join();
  EXPECT_EQ(mismatches.load(), 0);
}

}  // namespace
