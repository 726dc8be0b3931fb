// The grid format loaders on files from the test writers: storage order,
// null values and scales, byte order, the NADCON row lead values, the
// NRCAN factor and checks, header units, the dsbb value range, the kept
// header, the VERTCON rule, and bad headers that must read as false.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "tests/geo2/engine/models/models_test_support.h"

namespace {

using zav_test::grid_spec;
using values = std::vector<double>;

class GridFormatsTest : public zav_test::GridModelsTest {};

// Whole-grid values and 3 × 3 windows around a few nodes.
struct grid_reading {
  // Row by row from the south, each row from the west: the value of column c and row r is at r ·
  // columns + c.
  values whole;
  std::vector<values> windows;
  Zav::geo2::grid_limits x, y;
};

// Reads one file through both routes, the whole grid and windows around single nodes. The header
// must come first, since the limits and counts are taken from it. It uses EXPECT rather than
// ASSERT because gtest's ASSERT macros need a function that returns void.
grid_reading read_all(Zav::geo2::grid_loader& loader) {
  grid_reading out;
  EXPECT_TRUE(loader.read_header_and_size());
  EXPECT_TRUE(loader.read_data(out.whole));
  out.x = loader.x_limits();
  out.y = loader.y_limits();
  loader.set_window_half_edge(1);
  // The first node, an inner one and the last. At the corners the window cannot be centred, so
  // these cover the edges too.
  for (auto [c, r] : {std::pair{0, 0}, std::pair{2, 1}, std::pair{static_cast<int>(loader.columns()) - 1,
                                                                      static_cast<int>(loader.rows()) - 1}}) {
    values window;
    EXPECT_TRUE(loader.read_data_around(std::int64_t{c}, std::int64_t{r}, window));
    out.windows.push_back(window);
  }
  return out;
}

// Each value tells its node: row 4, column 5 holds 4000 + 50 + 7 = 4057. A swapped axis or flipped
// row order therefore cannot go unnoticed, and whole numbers of this size are exact as 32-bit
// floats. The nodes span x 10 to 12.5 and y 20 to 21.
grid_spec small_grid() {
  grid_spec g;
  g.columns = 6;
  g.rows = 5;
  g.x_min = 10;
  g.y_min = 20;
  g.x_step = 0.5;
  g.y_step = 0.25;
  g.value = [](unsigned c, unsigned r) { return 1000.0 * r + 10.0 * c + 7; };
  return g;
}

// A GTX file with the same nodes serves as the reference. Loaders of north-first files must return
// the rows in the reference's south-first order, in whole reads and windows alike.
TEST_F(GridFormatsTest, NorthFirstFormatsMatchTheirSouthFirstTwin) {
  const grid_spec g = small_grid();
  WriteModel("twin.gtx", zav_test::gtx_bytes(g));
  auto twin = Open("gtx", "twin.gtx");
  const grid_reading expected = read_all(*twin);
  ASSERT_EQ(expected.whole.size(), 30u);
  // Index 8 is row 1, column 2: 1000 + 20 + 7. This ties the reference itself to known values
  // before the others are compared with it.
  EXPECT_EQ(expected.whole[1 * 6 + 2], 1027);

  WriteModel("g.eednnd", zav_test::east_north_bytes(g));
  WriteModel("g.lldlld", zav_test::lat_lon_bytes(g));
  // The NRCAN file is written with steps of 1, so its limits differ from those of the other files
  // and it needs a GTX twin of its own.
  grid_spec integral = g;
  integral.x_step = integral.y_step = 1;
  integral.x_min = 10, integral.y_min = 20;
  WriteModel("g.nrcan", zav_test::nrcan_bytes(integral, 0));
  WriteModel("integral.gtx", zav_test::gtx_bytes(integral));
  auto integral_twin = Open("gtx", "integral.gtx");
  const grid_reading integral_expected = read_all(*integral_twin);

  struct row {
    const char* format;
    const char* file;
    const grid_reading* expected;
  };
  for (const row& r : {row{"eednnd", "g.eednnd", &expected}, row{"lldlld", "g.lldlld", &expected},
                       row{"nrcan", "g.nrcan", &integral_expected}}) {
    SCOPED_TRACE(r.format);
    auto loader = Open(r.format, r.file);
    ASSERT_NE(loader, nullptr);
    const grid_reading got = read_all(*loader);
    // Exact comparison is fine here, as the values are small whole numbers without scaling.
    EXPECT_EQ(got.whole, r.expected->whole);
    EXPECT_EQ(got.windows, r.expected->windows);
    EXPECT_DOUBLE_EQ(got.x.min, r.expected->x.min);
    EXPECT_DOUBLE_EQ(got.y.max, r.expected->y.max);
  }
}

// The null test allows a small difference, and the file is read twice to show it on and off. With
// null -88.8888, the stored -88.88885 is 0.00005 away and counts as null. -88.8886 is 0.0002 away
// and is scaled as ordinary data.
TEST_F(GridFormatsTest, NullValuesAreTestedOnTheStoredValue) {
  grid_spec g = small_grid();
  g.value = [](unsigned c, unsigned r) {
    if (c == 0 && r == 0) return -88.88885;
    if (c == 1 && r == 0) return -88.8886;
    if (c == 2 && r == 0) return 0.00005;
    return 1.0;
  };
  WriteModel("null.ngs", zav_test::ngs_bytes(g));
  auto loader = Open("ngs", "null.ngs", {2, 2, 2}, -88.8888);
  ASSERT_TRUE(loader->read_header_and_size());
  values v;
  ASSERT_TRUE(loader->read_data(v));
  EXPECT_EQ(v[0], -88.8888) << "the null itself, unscaled";
  // The file stores 32-bit floats, so the expected value passes through a float as well before it
  // is doubled.
  EXPECT_DOUBLE_EQ(v[1], static_cast<double>(-88.8886f) * 2);
  EXPECT_DOUBLE_EQ(v[3], 2);

  // Null 0 turns detection off: values near 0 are scaled like any other.
  auto plain = Open("ngs", "null.ngs", {2, 2, 2}, 0);
  ASSERT_TRUE(plain->read_header_and_size());
  ASSERT_TRUE(plain->read_data(v));
  EXPECT_DOUBLE_EQ(v[2], static_cast<double>(0.00005f) * 2);
  EXPECT_DOUBLE_EQ(v[0], static_cast<double>(-88.88885f) * 2);
}

TEST_F(GridFormatsTest, EitherComponentNullMakesThePairNull) {
  // Two values per node in one file: a 2 × 2 grid whose cells are pairs.
  grid_spec g;
  g.columns = 4;  // the stored floats of a row: two pairs
  g.rows = 2;
  // Read as pairs these are (1, null) and (3, 4) in the first row, then (5, 6) and (7, 8) in the
  // second.
  std::vector<float> stored = {1, -88.8888f, 3, 4, 5, 6, 7, 8};
  g.value = [&](unsigned c, unsigned r) { return static_cast<double>(stored[r * 4 + c]); };
  std::string bytes = zav_test::ngs_bytes(g);
  // Only the column count in the header changes, from 4 to 2. The stored floats stay the same, so
  // each node now covers two of them.
  zav_test::grid_bytes::put_at<std::uint32_t>(bytes, 36, 2);  // two nodes per row
  WriteModel("pairs.ngs", bytes);
  auto loader = Open("ngs", "pairs.ngs", {10, 100, 1}, -88.8888);
  ASSERT_TRUE(loader->read_header_and_size());
  values first, second;
  ASSERT_TRUE(loader->read_data(first, second));
  // The first component is scaled by 10 and the second by 100, so (3, 4) becomes 30 and 400. In
  // the first pair only the second value is null, yet both come back as the unscaled null and the
  // valid 1 is lost.
  EXPECT_EQ(first, (values{-88.8888, 30, 50, 70}));
  EXPECT_EQ(second, (values{-88.8888, 400, 600, 800}));
}

// Both files are opened as plain "gtx", without saying which byte order they have. The loader must
// work it out from the file, reporting 0 for little-endian and -1 for big-endian.
TEST_F(GridFormatsTest, BigEndianGtxEqualsItsLittleEndianTwin) {
  const grid_spec g = small_grid();
  WriteModel("le.gtx", zav_test::gtx_bytes(g, false));
  WriteModel("be.gtx", zav_test::gtx_bytes(g, true));
  auto le = Open("gtx", "le.gtx");
  auto be = Open("gtx", "be.gtx");
  const grid_reading a = read_all(*le);
  const grid_reading b = read_all(*be);
  EXPECT_EQ(le->byte_order(), 0);
  EXPECT_EQ(be->byte_order(), -1);
  EXPECT_EQ(a.whole, b.whole);
  EXPECT_EQ(a.windows, b.windows);
  EXPECT_EQ(a.x.max, b.x.max);
  EXPECT_EQ(a.y.step, b.y.step);
}

// Every row starts with an extra value, here 55555, that is not a node. Were it not skipped, it
// would appear among the results and shift the columns after it.
TEST_F(GridFormatsTest, NadconSkipsTheLeadValueOfEveryRow) {
  grid_spec g = small_grid();
  g.columns = 25;
  WriteNadcon("g.los", zav_test::nadcon_bytes(g, 1, 55555.0f));
  auto loader = Open("nadcon", "g.los");
  ASSERT_TRUE(loader->read_header_and_size());
  EXPECT_EQ(loader->columns(), 25u);
  EXPECT_EQ(loader->rows(), 5u);
  // The data begins after one full record: a lead value and 25 nodes, 26 values of 4 bytes, 104
  // bytes in all.
  EXPECT_EQ(loader->data_offset(), 26u * 4);
  values v;
  ASSERT_TRUE(loader->read_data(v));
  ASSERT_EQ(v.size(), 125u);
  for (unsigned r = 0; r < 5; ++r)
    for (unsigned c = 0; c < 25; ++c) ASSERT_EQ(v[r * 25 + c], g.value(c, r)) << c << "," << r;
  loader->set_window_half_edge(1);
  values window;
  // Column 0 has no western neighbour, so the window moves inward instead of shrinking: it holds
  // columns 0 to 2 of rows 1 to 3, still nine values.
  ASSERT_TRUE(loader->read_data_around(std::int64_t{0}, std::int64_t{2}, window));
  EXPECT_EQ(window, (values{g.value(0, 1), g.value(1, 1), g.value(2, 1), g.value(0, 2), g.value(1, 2),
                            g.value(2, 2), g.value(0, 3), g.value(1, 3), g.value(2, 3)}));
}

// A non-zero factor in the header overrides both the scales and the null value given by the
// caller. With 1000, the stored 12345 becomes 12.345, and the null becomes 9999 · 1000 = 9999000.
TEST_F(GridFormatsTest, NrcanFactorSetsScaleAndNull) {
  grid_spec g = small_grid();
  g.x_step = g.y_step = 1;
  g.value = [](unsigned c, unsigned r) { return c == 0 && r == 0 ? 9999000.0 : 12345.0; };
  WriteModel("f.nrcan", zav_test::nrcan_bytes(g, 1000));
  // Scales of 5 make the two cases easy to tell apart: applied to 12345 they give 61725, which is
  // expected only for the file with factor 0.
  auto loader = Open("nrcan", "f.nrcan", {5, 5, 5}, 0);
  ASSERT_TRUE(loader->read_header_and_size());
  values v;
  ASSERT_TRUE(loader->read_data(v));
  EXPECT_DOUBLE_EQ(v[1], 12.345);
  EXPECT_EQ(v[0], 9999000) << "the null value, unscaled";

  // Factor 0 keeps the caller's settings.
  WriteModel("zero.nrcan", zav_test::nrcan_bytes(g, 0));
  auto kept = Open("nrcan", "zero.nrcan", {5, 5, 5}, 0);
  ASSERT_TRUE(kept->read_header_and_size());
  ASSERT_TRUE(kept->read_data(v));
  EXPECT_DOUBLE_EQ(v[1], 12345.0 * 5);
}

// Each file is written with one check field changed from what its loader accepts. A refused header
// must leave the loader as if nothing had been read: no grids and zero limits.
TEST_F(GridFormatsTest, FailedChecksGiveFalse) {
  const grid_spec g = small_grid();
  grid_spec wide = g;
  wide.columns = 24;
  grid_spec integral = g;
  integral.x_step = integral.y_step = 1;
  struct row {
    const char* name;
    const char* format;
    std::string bytes;
  };
  const row rows[] = {
      {"nrcan 22", "nrcan", zav_test::nrcan_bytes(integral, 0, {2, 4, 0, 1})},
      {"nrcan 32", "nrcan", zav_test::nrcan_bytes(integral, 0, {1, 5, 0, 1})},
      {"nrcan 40", "nrcan", zav_test::nrcan_bytes(integral, 0, {1, 4, 1, 1})},
      {"nrcan 48", "nrcan", zav_test::nrcan_bytes(integral, 0, {1, 4, 0, 0})},
      {"ngs check 2", "ngs", zav_test::ngs_bytes(g, 2)},
      {"nadcon z count 2", "nadcon", zav_test::nadcon_bytes(wide, 2)},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    // Both writers run for each row, so one loop serves the NADCON files and the single-file
    // formats alike.
    WriteNadcon("bad.file", r.bytes);
    WriteModel("bad.file", r.bytes);
    auto loader = Open(r.format, "bad.file");
    EXPECT_FALSE(loader->read_header());
    EXPECT_FALSE(loader->header_read());
    EXPECT_EQ(loader->grid_count(), 0);
    EXPECT_EQ(loader->x_limits().max, 0);
  }
}

// The header counts in arc seconds and the loader must report radians: 3600 is 1°, and 3600 + 60
// rows · 60 reaches 7200, or 2°. A step of 60 is a sixtieth of a degree.
TEST_F(GridFormatsTest, LatLonHeaderInArcSecondsWithTheDegreeBit) {
  grid_spec g;
  g.y_min = 3600, g.y_step = 60, g.rows = 61;   // 3600 .. 7200
  g.x_min = -7200, g.x_step = 60, g.columns = 121;  // -7200 .. 0
  WriteModel("ll.lldlld", zav_test::lat_lon_bytes(g));
  auto loader = Open("lldlld", "ll.lldlld", {1, 1, 1}, 0, 0x0200);
  ASSERT_TRUE(loader->read_header_and_size());
  constexpr double kDegree = 0.017453292519943295;
  EXPECT_NEAR(loader->y_limits().min, 1 * kDegree, 1e-15);
  EXPECT_NEAR(loader->y_limits().max, 2 * kDegree, 1e-15);
  EXPECT_NEAR(loader->x_limits().min, -2 * kDegree, 1e-15);
  EXPECT_NEAR(loader->x_limits().max, 0, 1e-15);
  EXPECT_NEAR(loader->x_limits().step, kDegree / 60, 1e-17);
  EXPECT_NEAR(loader->y_limits().step, kDegree / 60, 1e-17);
  EXPECT_EQ(loader->columns(), 121u);
}

TEST_F(GridFormatsTest, DsbbValueRangeOnlyFromTwoNonZeroLimits) {
  const grid_spec g = small_grid();
  // One limit is 0, so the pair does not count as a range and both ends read 0, even though the
  // other limit is 7.
  WriteModel("zero.dsbb", zav_test::dsbb_bytes(g, 0, 7));
  auto unset = Open("dsbb", "zero.dsbb", {2, 3, 1});
  ASSERT_TRUE(unset->read_header_and_size());
  EXPECT_EQ(unset->values_range().min, 0);
  EXPECT_EQ(unset->values_range().max, 0);
  EXPECT_DOUBLE_EQ(unset->x_limits().step, 0.5);
  EXPECT_DOUBLE_EQ(unset->y_limits().step, 0.25);

  WriteModel("range.dsbb", zav_test::dsbb_bytes(g, -5, 7));
  auto set = Open("dsbb", "range.dsbb", {2, 3, 1});
  ASSERT_TRUE(set->read_header_and_size());
  // The minimum takes the first scale and the maximum the second: -5 · 2 = -10 and 7 · 3 = 21.
  EXPECT_EQ(set->values_range().min, -10);
  EXPECT_EQ(set->values_range().max, 21);
  values v;
  ASSERT_TRUE(set->read_data(v));
  // Index 7 is row 1, column 1, whose 1017 is multiplied by the first scale to 2034.
  EXPECT_EQ(v[6 + 1], 2 * g.value(1, 1));
}

TEST_F(GridFormatsTest, HeaderReadTwiceKeepsTheFirstResult) {
  const std::string path = WriteModel("once.gtx", zav_test::gtx_bytes(small_grid()));
  auto loader = Open("gtx", "once.gtx");
  ASSERT_TRUE(loader->read_header());
  // With the file gone, the second call can succeed only from the header already kept, not by
  // opening the file again.
  boost::filesystem::remove(path);
  EXPECT_TRUE(loader->read_header());
}

// A base name with "vertcon" in it, here in mixed case, makes the loader apply a further factor of
// -0.001; the folder name has no such effect. The first node is 7, so the plain file gives 14 and
// the other -0.014.
TEST_F(GridFormatsTest, VertconRuleLooksAtTheBaseNameOnly) {
  const grid_spec g = small_grid();
  folder_.MakeFolder("models/Shift/vcn");
  WriteModel("vcn/plain.gtx", zav_test::gtx_bytes(g));
  WriteModel("VertConW.gtx", zav_test::gtx_bytes(g));
  values v;
  auto plain = Open("gtx", "vcn/plain.gtx", {2, 2, 2});
  ASSERT_TRUE(plain->read_header_and_size());
  ASSERT_TRUE(plain->read_data(v));
  EXPECT_EQ(v[0], 2 * g.value(0, 0));
  auto vertcon = Open("gtx", "VertConW.gtx", {2, 2, 2});
  ASSERT_TRUE(vertcon->read_header_and_size());
  ASSERT_TRUE(vertcon->read_data(v));
  EXPECT_DOUBLE_EQ(v[0], -0.001 * 2 * g.value(0, 0));
}

// The first call relies on quiet failure being on, where a missing file just gives false. The
// switch is static and so shared by all loaders, and it is turned back on at the end of each pass
// for the next format.
TEST_F(GridFormatsTest, MissingFileThrowsUnlessQuiet) {
  for (const char* format : {"dsbb", "lldlld", "eednnd", "nadcon", "ngs", "nrcan", "gtx"}) {
    SCOPED_TRACE(format);
    auto loader = Open(format, "absent.grid");
    EXPECT_FALSE(loader->read_header());
    Zav::geo2::loader::set_quiet_fail(false);
    EXPECT_THROW(loader->read_header(), Zav::geo2::file_not_found);
    Zav::geo2::loader::set_quiet_fail(true);
  }
}

// One small fixture per bad header; nothing is read, nothing crashes.
TEST_F(GridFormatsTest, BadHeadersReadAsFalse) {
  const grid_spec g = small_grid();
  grid_spec zero_step = g;
  zero_step.x_step = 0;
  grid_spec nan_limit = g;
  nan_limit.y_min = std::numeric_limits<double>::quiet_NaN();
  grid_spec wide = g;
  wide.columns = 30;
  // Keeps the 40-byte header and replaces the counts by 65535 each. That asks for over four
  // thousand million cells of 4 bytes, while only 64 bytes of data follow.
  std::string huge = zav_test::gtx_bytes(g).substr(0, 40);
  zav_test::grid_bytes::put_at<std::uint32_t>(huge, 32, 0xFFFF);  // rows × columns beyond 32 bits
  zav_test::grid_bytes::put_at<std::uint32_t>(huge, 36, 0xFFFF);
  huge += std::string(64, '\0');
  // Here the product is 2^20 · 2^20 = 2^40, whose lower 32 bits are all zero. Cut to 32 bits it
  // would look like an empty grid, so the size has to be worked out in a wider type.
  std::string overflow = zav_test::ngs_bytes(g).substr(0, 44) + std::string(64, '\0');
  zav_test::grid_bytes::put_at<std::uint32_t>(overflow, 32, 0x100000);  // 2^40 cells
  zav_test::grid_bytes::put_at<std::uint32_t>(overflow, 36, 0x100000);
  std::string many_columns = zav_test::nadcon_bytes(wide);
  zav_test::grid_bytes::put_at<std::uint32_t>(many_columns, 64, 5000);
  const std::string cut = zav_test::gtx_bytes(g);
  struct row {
    const char* name;
    const char* format;
    std::string bytes;
  };
  const row rows[] = {
      {"dsbb nx 1", "dsbb", zav_test::dsbb_bytes(g, 0, 0, 1)},
      {"dsbb ny 0", "dsbb", zav_test::dsbb_bytes(g, 0, 0, {}, 0)},
      {"zero step", "ngs", zav_test::ngs_bytes(zero_step)},
      {"NaN limit", "gtx", zav_test::gtx_bytes(nan_limit)},
      {"huge counts", "gtx", huge},
      {"counts beyond 32 bits", "ngs", overflow},
      {"nadcon columns", "nadcon", many_columns},
      {"cells cut short", "gtx", cut.substr(0, cut.size() - 3)},
      {"eednnd cut short", "eednnd", zav_test::east_north_bytes(g).substr(0, 60)},
      {"short header", "nrcan", std::string(79, '\1')},
      {"empty", "lldlld", std::string()},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    WriteNadcon("bad.file", r.bytes);
    WriteModel("bad.file", r.bytes);
    auto loader = Open(r.format, "bad.file");
    // Once this has failed, the reads below must refuse as well, rather than work with counts that
    // were never accepted.
    EXPECT_FALSE(loader->read_header_and_size());
    EXPECT_FALSE(loader->header_read());
    values v, w;
    EXPECT_FALSE(loader->read_data(v));
    EXPECT_FALSE(loader->read_data(v, w));
    EXPECT_FALSE(loader->read_data_around(std::int64_t{1}, std::int64_t{1}, v));
  }
}

// The size check made with the header assumes one 4-byte value per node. Reading pairs doubles the
// need, from 30 · 4 = 120 bytes to 240, so the check has to be repeated for the larger record.
TEST_F(GridFormatsTest, PairReadOfAOneValueFileIsCheckedAgain) {
  const grid_spec g = small_grid();
  WriteModel("one.gtx", zav_test::gtx_bytes(g));
  auto loader = Open("gtx", "one.gtx");
  ASSERT_TRUE(loader->read_header_and_size());
  values a, b;
  EXPECT_FALSE(loader->read_data(a, b)) << "8-byte records do not fit a one-value file";
  std::vector<Zav::vertex<double>> pairs;
  EXPECT_FALSE(loader->read_data(pairs));
  // The refused pair reads leave the loader usable: the plain read still succeeds on the same
  // header.
  EXPECT_TRUE(loader->read_data(a));
}

}  // namespace
