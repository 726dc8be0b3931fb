// Tests of the shift definitions: the presets' fields, numeric and full
// equality, clones, operation types and the method part's defaults.
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "geo2/engine/models/model_settings.h"
#include "geo2/engine/models/shift_presets.h"
#include "geo2/base/settings.h"
#include "tests/geo2/base/settings_test_support.h"

namespace {

using namespace Zav::geo2;

class ShiftTest : public zav_test::SettingsFileTest {};

// Each row builds one preset and lists the fields it must start with. The loop reads them through
// the base type, and the masks are checked apart because those of the OSTN presets depend on a
// setting.
TEST_F(ShiftTest, PresetTable) {
  struct Case {
    const char* what;
    std::unique_ptr<shift_grid> grid;
    std::uint16_t value_kind;
    std::uint16_t coordinate_kind;
    int format;
    int interpolation;
    shift::scale_triple scales;
    const char* x_file;
    const char* y_file;
  };
  // One arc second as a fraction of a degree, about 0.000278; the NADCON row uses it with a
  // negative second scale.
  const double s = 1.0 / 3600.0;
  Case cases[] = {
      {"grid", std::make_unique<shift_grid>(), 0, 0, -1, -1, {1, 1, 1}, "", ""},
      {"geographic", std::make_unique<shift_geographic>(), 15, 0x0212, 0, 0, {1, 1, 1}, "", ""},
      {"ntv2", std::make_unique<shift_ntv2>("g.gsb"), 15, 0x0212, 6, 0, {1, 1, 1}, "g.gsb", ""},
      {"nadcon", std::make_unique<shift_nadcon>("a.los", "a.las"), 15, 0x0212, 8, 0, {s, -s, s}, "a.los", "a.las"},
      {"projected", std::make_unique<shift_projected>(), 15, 0x1014, 10, 0, {1, 1, 1}, "", ""},
      {"ostn02", std::make_unique<shift_ostn02>(), 15, 0x1014, 10, 0, {-1, -1, -1}, "OSTN02E.BIN", "OSTN02N.BIN"},
      {"ostn15", std::make_unique<shift_ostn15>(), 15, 0x1014, 10, 0, {-1, -1, -1}, "OSTN15E.BIN", "OSTN15N.BIN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.grid->name(), "grid shift");
    EXPECT_EQ(c.grid->shift_kind(), 0);
    EXPECT_EQ(c.grid->value_kind(), c.value_kind);
    EXPECT_EQ(c.grid->coordinate_kind(), c.coordinate_kind);
    EXPECT_EQ(c.grid->grid_format(), c.format);
    EXPECT_EQ(c.grid->interpolation(), c.interpolation);
    EXPECT_EQ(c.grid->scales(), c.scales);
    EXPECT_EQ(c.grid->x_file(), c.x_file);
    EXPECT_EQ(c.grid->y_file(), c.y_file);
    EXPECT_EQ(c.grid->height_file(), "");
    // Value kind 15 gives operation type 9; the plain grid, with value kind 0, gives 0.
    EXPECT_EQ(c.grid->operation_type(), c.value_kind == 15 ? 9 : 0);
    const std::unique_ptr<shift> clone = c.grid->clone();
    // The typeid of the dereferenced pointer is that of the object itself, so this fails if a
    // clone keeps its preset type. The comparison after it checks that the numbers and file names
    // still came along.
    EXPECT_EQ(typeid(*clone), typeid(shift_grid)) << "presets clone as plain grid shifts";
    EXPECT_TRUE(static_cast<const shift_grid&>(*clone).full_equals(*c.grid));
  }
  EXPECT_EQ(shift_grid().mask_value(), 0.0);
  EXPECT_EQ(shift_nadcon().mask_value(), 0.0);
}

// The mask is copied from the setting when a preset is built. Loading -999 later leaves the
// existing object at -9999 and reaches only new ones, so two presets of the same type can compare
// unequal.
TEST_F(ShiftTest, OstnMaskFollowsTheSettingAtConstruction) {
  UseSettingsFile(zav_test::SettingsXml("<grid_mask_value>-9999</grid_mask_value>"));
  load_model_settings();
  const shift_ostn02 ostn02;
  const shift_ostn15 ostn15;
  EXPECT_EQ(ostn02.mask_value(), -9999.0);
  EXPECT_EQ(ostn15.mask_value(), -9999.0);
  UseSettingsFile(zav_test::SettingsXml("<grid_mask_value>-999</grid_mask_value>"), "default.xml");
  load_model_settings();
  EXPECT_EQ(ostn02.mask_value(), -9999.0);
  EXPECT_EQ(shift_ostn02().mask_value(), -999.0);
  EXPECT_FALSE(ostn02.equals(shift_ostn02()));
}

TEST_F(ShiftTest, EqualsComparesNumbersAndFullEqualsAlsoFiles) {
  const shift_ntv2 a("a.gsb");
  shift_ntv2 b("b.gsb");
  // The name and the authority stay different to the end, yet full equality holds once the x files
  // agree, so neither comparison looks at them.
  b.set_name("other");
  b.set_authority(authority("EPSG", 1));
  EXPECT_TRUE(a.equals(b));
  EXPECT_FALSE(a.full_equals(b));
  b.set_x_file("a.gsb");
  EXPECT_TRUE(a.full_equals(b));
  // Full equality covers the height file too, not just the x and y files.
  b.set_height_file("h.gtx");
  EXPECT_FALSE(a.full_equals(b));
  EXPECT_FALSE(a.equals(shift_nadcon()));

  shift_grid nan_scale;
  // NaN is unequal to itself, so a shift with such a scale equals neither its copy nor even
  // itself; a shortcut for comparing an object with itself would break this.
  nan_scale.set_scales({1.0, std::nan(""), 1.0});
  const shift_grid copy = nan_scale;
  EXPECT_FALSE(nan_scale.equals(copy));
  EXPECT_FALSE(nan_scale.equals(nan_scale));
  // The mask counts as one of the compared numbers: -1 here against the default 0.
  shift_grid masked;
  masked.set_mask_value(-1.0);
  EXPECT_FALSE(masked.equals(shift_grid()));
}

TEST_F(ShiftTest, OperationTypeFollowsTheValueKind) {
  shift_grid grid;
  EXPECT_EQ(grid.operation_type(), 0);
  grid.set_value_kind(shift::kHeightValues);
  EXPECT_EQ(grid.operation_type(), 10);
  grid.set_value_kind(shift::kPositionValues);
  EXPECT_EQ(grid.operation_type(), 9);
  // 0xFF contains all the bits of 15 and still gives 0, so the value kind is matched as a whole
  // and not bit by bit.
  grid.set_value_kind(0xFF);
  EXPECT_EQ(grid.operation_type(), 0);
}

// One file of the pair is not enough, and the names are compared without case, as the mixed
// spelling of the y file shows.
TEST_F(ShiftTest, RdnaptransPairNeedsBothFiles) {
  shift_geographic grid;
  grid.set_x_file("rdnaptrans2018_x.gsb");
  EXPECT_FALSE(grid.is_rdnaptrans_pair());
  grid.set_y_file("RdNapTrans2018_y.gsb");
  EXPECT_TRUE(grid.is_rdnaptrans_pair());
}

TEST_F(ShiftTest, MethodPartFallsBackToTheDefaults) {
  shift_ntv2 grid;
  EXPECT_EQ(grid.method_name(), "");
  EXPECT_EQ(grid.get_method_authority(), authority("EPSG", 0));
  // The authority has a code but no text. The method name is taken all the same, while the
  // authority stays at the default of EPSG with code 0.
  grid.set_method(authorized_alias_item("NTv2", "", authority("", 9615)));
  EXPECT_EQ(grid.method_name(), "NTv2");
  EXPECT_EQ(grid.get_method_authority(), authority("EPSG", 0)) << "an authority without text is not taken";
  grid.set_method(authorized_alias_item("NTv2", "", authority("EPSG", 9615)));
  EXPECT_EQ(grid.get_method_authority(), authority("EPSG", 9615));
  // Copying a preset into a plain grid shift keeps the method part.
  const shift_grid copy = grid;
  EXPECT_EQ(copy.method_name(), "NTv2");
}

}  // namespace
