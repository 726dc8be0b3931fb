// NTv2 files that are short, cut or carry impossible header numbers: the
// header read fails, a selection changes nothing, reads answer false, and
// nothing is allocated from an unchecked count.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "geo2/engine/loaders/ntv2_loader.h"
#include "tests/geo2/engine/loaders/loader_test_support.h"
#include "tests/geo2/engine/loaders/ntv2_test_writer.h"

namespace {

using Zav::geo2::ntv2_loader;

// Damages a well-formed NTv2 file, either in its header fields or by cutting its bytes, and checks
// the loader's answers and the state it keeps. Sizes() runs the required order of path, value
// settings and header read, and each case gives it a new loader, since an object keeps the first
// header it reads. The cut tests open a whole file first and then overwrite it under the same
// name, so that the header is good but the records are not.
class Ntv2BadInputTest : public zav_test::LoaderTest {
 protected:
  // True when the header of the bytes reads and sizes.
  bool Sizes(const std::string& bytes, ntv2_loader& loader) {
    WriteModel("bad.gsb", bytes);
    loader.set_file("bad.gsb");
    loader.set_value_settings(0x000F, {1, 1, 1}, 0);
    return loader.read_header_and_size();
  }
};

TEST_F(Ntv2BadInputTest, ShortFilesLeaveTheHeaderUnread) {
  const std::string bytes = zav_test::ntv2_bytes(zav_test::two_grid_file());
  // Each header block takes 176 bytes. The sizes are an empty file, one byte short of the first
  // block, the first block with no sub-grid header after it, and one byte short of both blocks
  // (352).
  for (const std::size_t size : {std::size_t{0}, std::size_t{175}, std::size_t{176}, std::size_t{351}}) {
    ntv2_loader loader;
    EXPECT_FALSE(Sizes(bytes.substr(0, size), loader)) << size;
    EXPECT_FALSE(loader.header_read()) << size;
  }
}

TEST_F(Ntv2BadInputTest, ImpossibleHeaderNumbersFailTheRead) {
  struct row {
    const char* what;
    void (*spoil)(zav_test::ntv2_file&);
  };
  // The parent grid has 11 × 5 = 55 nodes, so a count of 54 contradicts its own limits. Putting
  // north 18000 seconds, one step, below south gives -1 + 1 = 0 rows.
  const row cases[] = {
      {"LAT_INC 0", [](zav_test::ntv2_file& f) { f.sub_grids[0].latitude_step = 0; }},
      {"NaN S_LAT", [](zav_test::ntv2_file& f) { f.sub_grids[0].south = std::numeric_limits<double>::quiet_NaN(); }},
      {"infinite W_LONG", [](zav_test::ntv2_file& f) { f.sub_grids[0].west = std::numeric_limits<double>::infinity(); }},
      {"NaN LONG_INC", [](zav_test::ntv2_file& f) { f.sub_grids[0].longitude_step = std::numeric_limits<double>::quiet_NaN(); }},
      {"max below min", [](zav_test::ntv2_file& f) { f.sub_grids[0].north = f.sub_grids[0].south - 18000; }},
      {"GS_COUNT off by one", [](zav_test::ntv2_file& f) { f.sub_grids[0].count = 54; }},
      {"GS_COUNT beyond the file", [](zav_test::ntv2_file& f) {
         // 50 degrees are 180000 seconds, and 180000 / 18 + 1 = 10001 columns. The count agrees
         // with the limits here, so only the file's length can refuse the 800080 bytes of records.
         f.sub_grids[0].longitude_step = 18;  // 10001 × 5 nodes
         f.sub_grids[0].count = 50005;
       }},
      {"NUM_FILE 0", [](zav_test::ntv2_file& f) { f.num_file = 0; }},
      {"NUM_FILE 10^9", [](zav_test::ntv2_file& f) { f.num_file = 1000000000; }},
      {"NUM_FILE negative", [](zav_test::ntv2_file& f) { f.num_file = -5; f.sub_grids.clear(); }},
  };
  for (const row& c : cases) {
    zav_test::ntv2_file file = zav_test::two_grid_file();
    c.spoil(file);
    ntv2_loader loader;
    EXPECT_FALSE(Sizes(zav_test::ntv2_bytes(file), loader)) << c.what;
    EXPECT_FALSE(loader.header_read()) << c.what;
    std::vector<double> a{1}, b{2};
    EXPECT_FALSE(loader.read_data(a, b)) << c.what;
    EXPECT_FALSE(loader.read_data_around(-70.0, 50.0, a, b)) << c.what;
  }
}

// A bad second sub-grid: the first still reads, the selection changes nothing.
TEST_F(Ntv2BadInputTest, BadSubGridLeavesTheSelectionAsItWas) {
  struct row {
    const char* what;
    void (*spoil)(zav_test::ntv2_file&);
  };
  const row cases[] = {
      {"LAT_INC 0", [](zav_test::ntv2_file& f) { f.sub_grids[1].latitude_step = 0; }},
      {"NaN N_LAT", [](zav_test::ntv2_file& f) { f.sub_grids[1].north = std::numeric_limits<double>::quiet_NaN(); }},
      {"GS_COUNT differs", [](zav_test::ntv2_file& f) { f.sub_grids[1].count = 17; }},
      {"negative GS_COUNT on the way", [](zav_test::ntv2_file& f) {
         // The copy is taken before the count is spoiled, so the last sub-grid is good and the
         // walk fails on the one before it. Skipping 16 × -16 = -256 bytes would lead backwards in
         // the file.
         f.sub_grids.push_back(f.sub_grids[1]);
         f.sub_grids[1].count = -16;  // met while walking to the last
       }},
  };
  for (const row& c : cases) {
    zav_test::ntv2_file file = zav_test::two_grid_file();
    c.spoil(file);
    ntv2_loader loader;
    ASSERT_TRUE(Sizes(zav_test::ntv2_bytes(file), loader)) << c.what;
    // select_grid is not asked for a result; a refused selection shows only in the name, offset,
    // limits and size staying those of the parent.
    loader.select_grid(loader.grid_count() - 1);
    EXPECT_EQ(loader.grid_name(), "PARENT") << c.what;
    EXPECT_EQ(loader.data_offset(), 352u) << c.what;
    EXPECT_DOUBLE_EQ(loader.x_limits().min, -100) << c.what;
    EXPECT_EQ(loader.columns(), 11u) << c.what;
  }
}

TEST_F(Ntv2BadInputTest, FileCutInsideTheRecords) {
  zav_test::ntv2_file file = zav_test::two_grid_file();
  file.sub_grids.resize(1);
  const std::string whole = zav_test::ntv2_bytes(file);
  ntv2_loader loader;
  ASSERT_TRUE(Sizes(whole, loader));
  // Cut the file behind the loader's back: the header was read, the records
  // end after three rows.
  WriteModel("bad.gsb", whole.substr(0, 352 + 16 * 11 * 3 + 5));
  // The odd starting values show whether a failed read touched the caller's vectors.
  std::vector<double> a{1}, b{2};
  EXPECT_FALSE(loader.read_data(a, b));
  EXPECT_EQ(a, std::vector<double>{1});
  EXPECT_FALSE(loader.loaded());
  loader.set_window_half_edge(1);
  // Latitude 42 falls to row 0 and half-edge 1 gives a 3 × 3 window, moved inside the grid to rows
  // 0 to 2, exactly the three rows left in the file.
  EXPECT_TRUE(loader.read_data_around(-95.0, 42.0, a, b)) << "a window inside the part that exists";
  EXPECT_EQ(a.size(), 9u);
  std::vector<double> c{3}, d{4};
  // Latitude 60 is row 4, so the window covers rows 2 to 4, and the last two are cut off.
  EXPECT_FALSE(loader.read_data_around(-70.0, 60.0, c, d)) << "a window beyond the cut";
  EXPECT_EQ(c, std::vector<double>{3});
  EXPECT_EQ(d, std::vector<double>{4});

  zav_test::settings_value("loader_quiet_fail", "0");
  ntv2_loader loud;
  loud.set_file("bad.gsb");
  loud.set_value_settings(0x000F, {1, 1, 1}, 0);
  // The file exists, so loud mode does not throw here: the header needs 352 + 880 = 1232 bytes and
  // the file has 885.
  EXPECT_FALSE(loud.read_header_and_size()) << "the records do not fit in the cut file";
}

TEST_F(Ntv2BadInputTest, WindowBeyondTheCutThrowsWhenLoud) {
  zav_test::ntv2_file file = zav_test::two_grid_file();
  file.sub_grids.resize(1);
  const std::string whole = zav_test::ntv2_bytes(file);
  ntv2_loader loader;
  ASSERT_TRUE(Sizes(whole, loader));
  WriteModel("bad.gsb", whole.substr(0, 400));
  // Switched after the loader was opened, so the mode has to be looked up when a read fails, not
  // remembered from construction.
  Zav::geo2::loader::set_quiet_fail(false);
  std::vector<double> a, b;
  EXPECT_THROW(loader.read_data_around(-70.0, 60.0, a, b), Zav::geo2::file_not_found);
  EXPECT_THROW(loader.read_data(a, b), Zav::geo2::file_not_found);
}

}  // namespace
