// NTv2 header and sub-grid selection on files written by the test writer:
// sub-grid count, unit scales and their sign rule, ellipsoids, limits in
// east-positive degrees, data offsets and parent names.
#include <gtest/gtest.h>

#include "geo2/engine/loaders/ntv2_loader.h"
#include "tests/geo2/engine/loaders/loader_test_support.h"
#include "tests/geo2/engine/loaders/ntv2_test_writer.h"

namespace {

using Zav::geo2::ntv2_loader;

// Reads headers of the two-grid test file and variants of it, and checks the scales, limits,
// offsets and sizes derived from them. Open() brings a loader to the sized state on the first
// sub-grid; tests then select another sub-grid, reset or clone. Selecting moves the name, limits
// and offset at once, while columns and rows follow only after another read_header_and_size.
class Ntv2HeaderTest : public zav_test::LoaderTest {
 protected:
  // A loader on the file, with the value kind set and the header sized.
  void Open(ntv2_loader& loader, const std::string& name, const zav_test::ntv2_file& file, int kind = 0x000F) {
    WriteModel(name, zav_test::ntv2_bytes(file));
    // An ASSERT in a helper returns from the helper alone, so after a failure here the calling
    // test still runs its own checks.
    ASSERT_TRUE(loader.set_file(name));
    loader.set_value_settings(kind, {1, 1, 1}, 0.0);
    ASSERT_TRUE(loader.read_header_and_size());
  }
};

TEST_F(Ntv2HeaderTest, OverviewGivesCountScalesAndEllipsoids) {
  ntv2_loader loader;
  Open(loader, "two.gsb", zav_test::two_grid_file());
  EXPECT_TRUE(loader.header_read());
  EXPECT_EQ(loader.grid_count(), 2);
  // The file counts longitude positive to the west in seconds, so 360000 becomes 360000 × -1/3600
  // = -100 degrees. This scale is for the limits.
  EXPECT_DOUBLE_EQ(loader.scale_x(), -1.0 / 3600);
  EXPECT_DOUBLE_EQ(loader.scale_y(), 1.0 / 3600);
  EXPECT_DOUBLE_EQ(loader.scale_z(), 1.0 / 3600);
  // The applied scales are for the shift values and have the opposite signs: longitude shifts keep
  // theirs and latitude shifts are negated.
  EXPECT_DOUBLE_EQ(loader.applied_scale_x(), 1.0 / 3600);
  EXPECT_DOUBLE_EQ(loader.applied_scale_y(), -1.0 / 3600);
  // Ellipsoid names keep the padding of their eight-character field, unlike grid names, which come
  // back trimmed.
  EXPECT_EQ(loader.source_ellipsoid().name(), "NAD27   ");
  EXPECT_EQ(loader.target_ellipsoid().name(), "NAD83   ");
  EXPECT_DOUBLE_EQ(loader.source_ellipsoid().semi_major_axis(), 6378206.4);
  EXPECT_NEAR(loader.source_ellipsoid().semi_minor_axis(), 6356583.8, 1e-6);
  EXPECT_DOUBLE_EQ(loader.target_ellipsoid().semi_major_axis(), 6378137.0);
  EXPECT_NEAR(loader.target_ellipsoid().semi_minor_axis(), 6356752.314, 1e-6);
}

TEST_F(Ntv2HeaderTest, RadianKindScalesByArcSecondsInRadians) {
  ntv2_loader loader;
  Open(loader, "two.gsb", zav_test::two_grid_file(), 0x020F);
  // One second in radians: 0.017453292519943295 / 3600 = 4.848e-06, with the same signs as in the
  // degree kind.
  EXPECT_DOUBLE_EQ(loader.applied_scale_x(), 4.84813681109536e-06);
  EXPECT_DOUBLE_EQ(loader.applied_scale_y(), -4.84813681109536e-06);
  // Limits in radians too.
  EXPECT_NEAR(loader.x_limits().min, -100 * 0.017453292519943295, 1e-15);
}

TEST_F(Ntv2HeaderTest, DegreesFileKeepsUnitScales) {
  zav_test::ntv2_file file = zav_test::two_grid_file();
  file.gs_type = "DEGREES ";
  // Limits and steps are divided along with the unit name, so the file describes the same grid: a
  // west limit of 100 times -1 is again -100.
  for (auto& grid : file.sub_grids) {
    grid.south /= 3600, grid.north /= 3600, grid.east /= 3600, grid.west /= 3600;
    grid.latitude_step /= 3600, grid.longitude_step /= 3600;
  }
  ntv2_loader loader;
  Open(loader, "degrees.gsb", file);
  EXPECT_DOUBLE_EQ(loader.scale_x(), -1.0);
  EXPECT_DOUBLE_EQ(loader.scale_y(), 1.0);
  EXPECT_DOUBLE_EQ(loader.scale_z(), 1.0);
  EXPECT_DOUBLE_EQ(loader.x_limits().min, -100);
}

TEST_F(Ntv2HeaderTest, FileScalesReplaceTheCallers) {
  WriteModel("two.gsb", zav_test::ntv2_bytes(zav_test::two_grid_file()));
  ntv2_loader loader;
  loader.set_file("two.gsb");
  // These scales must not survive the header read, which sets them from the file's unit.
  loader.set_value_settings(0x000F, {5, 6, 7}, 0.0);
  ASSERT_TRUE(loader.read_header_and_size());
  EXPECT_DOUBLE_EQ(loader.scale_x(), -1.0 / 3600);
  EXPECT_DOUBLE_EQ(loader.applied_scale_y(), -1.0 / 3600);
}

TEST_F(Ntv2HeaderTest, FirstSubGridLimitsOffsetAndSize) {
  ntv2_loader loader;
  Open(loader, "two.gsb", zav_test::two_grid_file());
  EXPECT_EQ(loader.grid_name(), "PARENT");
  EXPECT_EQ(loader.parent_name(), "") << "the header does not set the parent";
  EXPECT_DOUBLE_EQ(loader.x_limits().min, -100);
  EXPECT_DOUBLE_EQ(loader.x_limits().max, -50);
  EXPECT_DOUBLE_EQ(loader.x_limits().step, 5);
  EXPECT_DOUBLE_EQ(loader.y_limits().min, 40);
  EXPECT_DOUBLE_EQ(loader.y_limits().max, 60);
  EXPECT_DOUBLE_EQ(loader.y_limits().step, 5);
  // The file's own 176-byte header and the sub-grid's 176 bytes come before the first record.
  EXPECT_EQ(loader.data_offset(), 352u);
  // Both ends count as nodes: 50 / 5 + 1 = 11 columns and 20 / 5 + 1 = 5 rows.
  EXPECT_EQ(loader.columns(), 11u);
  EXPECT_EQ(loader.rows(), 5u);
  EXPECT_FALSE(loader.exceeds_budget());
}

TEST_F(Ntv2HeaderTest, SelectGridWalksToTheChild) {
  ntv2_loader loader;
  Open(loader, "two.gsb", zav_test::two_grid_file());
  loader.select_grid(1);
  EXPECT_EQ(loader.grid_name(), "CHILD");
  EXPECT_EQ(loader.parent_name(), "PARENT");
  // The walk skips the parent's 55 records of 16 bytes and the child's header: 352 + 880 + 176 =
  // 1408.
  EXPECT_EQ(loader.data_offset(), 176u + 176u + 16u * 55u + 176u);
  EXPECT_DOUBLE_EQ(loader.x_limits().min, -65);
  EXPECT_DOUBLE_EQ(loader.x_limits().max, -60);
  EXPECT_EQ(loader.columns(), 11u) << "select_grid leaves the size to read_header_and_size";
  ASSERT_TRUE(loader.read_header_and_size());
  EXPECT_EQ(loader.columns(), 6u);
  EXPECT_EQ(loader.rows(), 3u);

  // Going back to an earlier sub-grid must work too, so a selection cannot depend on the position
  // the last one left.
  loader.select_grid(0);
  EXPECT_EQ(loader.grid_name(), "PARENT");
  EXPECT_EQ(loader.parent_name(), "") << "NONE becomes empty";
  EXPECT_EQ(loader.data_offset(), 352u);
}

TEST_F(Ntv2HeaderTest, OutOfRangeSelectionsChangeNothing) {
  zav_test::ntv2_file one = zav_test::two_grid_file();
  one.sub_grids.resize(1);
  ntv2_loader loader;
  Open(loader, "one.gsb", one);
  // With one sub-grid, 1 is the first index past the end, -1 lies below the range and 7 far above
  // it.
  for (const int index : {1, -1, 7}) {
    loader.select_grid(index);
    EXPECT_EQ(loader.grid_name(), "PARENT") << index;
    EXPECT_EQ(loader.data_offset(), 352u) << index;
    EXPECT_DOUBLE_EQ(loader.x_limits().min, -100) << index;
  }
}

TEST_F(Ntv2HeaderTest, HeaderIsReadOncePerObjectAndClonesKeepIt) {
  ntv2_loader loader;
  Open(loader, "two.gsb", zav_test::two_grid_file());
  loader.select_grid(1);
  // reset() drops the size but not the header, so the count stays 2 while the columns go to 0.
  loader.reset();
  EXPECT_TRUE(loader.header_read());
  EXPECT_EQ(loader.grid_count(), 2);
  EXPECT_EQ(loader.columns(), 0u);

  // Cloned after the reset, so the copy shows that the header's fields travel with the object
  // without another read_header_and_size.
  const auto copy = loader.clone();
  EXPECT_TRUE(copy->header_read());
  EXPECT_EQ(copy->grid_count(), 2);
  EXPECT_EQ(copy->source_ellipsoid().name(), "NAD27   ");
  EXPECT_DOUBLE_EQ(copy->applied_scale_x(), 1.0 / 3600);
}

}  // namespace
