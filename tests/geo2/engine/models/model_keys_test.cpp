// Tests of the model name tables and conversions: look-up orders, fallbacks
// for unknown names and codes, and the units behind the grid-units codes.
#include <gtest/gtest.h>

#include "geo2/base/items/unit_of_measure.h"
#include "geo2/engine/models/model_keys.h"

namespace {

using namespace Zav::geo2;

// Names are compared without case but as a whole: "GRID SHIFT MODEL" gives 3, while "Geoid", a
// mere beginning of a known name, gives 0. Unknown names and codes fall back to 0 and "default",
// unlike the tables below, which use -1 and an empty text.
TEST(ModelKeysTest, ModelKinds) {
  EXPECT_EQ(model_kind_from_name("Geoid height model"), 11);
  EXPECT_EQ(model_kind_from_name("GRID SHIFT MODEL"), 3);
  EXPECT_EQ(model_kind_from_name("default"), 0);
  EXPECT_EQ(model_kind_from_name("Geoid"), 0);
  EXPECT_EQ(model_kind_name(0), "default");
  EXPECT_EQ(model_kind_name(4), "default");
  EXPECT_EQ(model_kind_name(12), "Height Correction Model");
  EXPECT_EQ(model_kind_name(2), "Fixed Height Offset");
}

TEST(ModelKeysTest, GridFormats) {
  EXPECT_EQ(grid_format_from_name("NTV2"), 6);
  EXPECT_EQ(grid_format_from_name(""), -1);
  EXPECT_EQ(grid_format_from_name("ntv"), -1);
  EXPECT_EQ(grid_format_from_name("vkd"), 20);
  EXPECT_EQ(grid_format_name(0), "lldlld");
  EXPECT_EQ(grid_format_name(17), "ostn02");
  EXPECT_EQ(grid_format_name(21), "");
  EXPECT_EQ(grid_format_name(-1), "");
  // The round trip shows that each code from 0 to 20 has a name of its own; two codes sharing one
  // would bring back the same code for both.
  for (int code = 0; code <= 20; ++code) EXPECT_EQ(grid_format_from_name(grid_format_name(code)), code);
  struct Case {
    int format;
    int units;
  };
  // Only -1, the code of an unknown format name, gives -1. Other codes outside the table, such as
  // 25 and -5, get 1, the same as format 0.
  for (const Case c : {Case{-1, -1}, Case{0, 1}, Case{10, 3}, Case{11, 3}, Case{19, 4}, Case{20, 4}, Case{25, 1},
                       Case{-5, 1}})
    EXPECT_EQ(default_grid_units(c.format), c.units) << c.format;
  EXPECT_TRUE(is_tin_format(19));
  EXPECT_TRUE(is_tin_format(20));
  EXPECT_FALSE(is_tin_format(18));
  EXPECT_TRUE(is_tin_interpolation(2));
  EXPECT_FALSE(is_tin_interpolation(1));
}

// The accepted spellings are a fixed set, not a rule about plurals: "metres" and "meter" give 3,
// but "metre" gives -1. Case is ignored, and a code may have several names, as 4 has "survey unit"
// and "units".
TEST(ModelKeysTest, GridUnitsFromNames) {
  struct Case {
    const char* name;
    int code;
  };
  const Case cases[] = {{"Meters", 3},  {"metres", 3},     {"meter", 3},       {"metre", -1}, {"arcsecond", 2},
                        {"survey unit", 4}, {"degree", 1}, {"DEGREES", 1},     {"radian", 0}, {"seconds", 2},
                        {"units", 4},   {"", -1},          {"foot", -1}};
  for (const Case& c : cases) EXPECT_EQ(grid_units_from_name(c.name), c.code) << c.name;
  EXPECT_EQ(grid_units_name(3), "metres");
  EXPECT_EQ(grid_units_name(5), "");
}

TEST(ModelKeysTest, GridUnitsAndTheirUnits) {
  // The round trip stops at 3 because code 4 does not come back as itself.
  for (int code = 0; code <= 3; ++code) EXPECT_EQ(grid_units_of(grid_unit_of(code)), code) << code;
  EXPECT_EQ(grid_units_of(grid_unit_of(4)), 3) << "the survey unit (factor 1) is equal to the metre, tried first";
  EXPECT_EQ(grid_unit_of(4).name(), "survey unit");
  EXPECT_EQ(grid_unit_of(4).authority_code(), 9000);
  // A code outside the table gives a nameless unit of type 0 and factor 1 instead of failing.
  const unit_of_measure other = grid_unit_of(7);
  EXPECT_EQ(other.name(), "");
  EXPECT_EQ(other.type(), 0);
  EXPECT_EQ(other.factor(), 1.0);
  EXPECT_EQ(grid_units_of(other), 0) << "a type-0 unit of factor 1 counts as radians";
  EXPECT_EQ(grid_units_of(unit_of_measure::foot()), -1);
  EXPECT_EQ(grid_units_of(unit_of_measure::grad()), -1);
  // A length unit is kept for the values, while an angular one such as the degree is replaced by
  // the metre.
  EXPECT_EQ(value_unit_of(unit_of_measure::foot()).name(), "foot");
  EXPECT_EQ(value_unit_of(unit_of_measure::degree()).name(), "meter");
}

TEST(ModelKeysTest, InterpolationsAndShiftKinds) {
  EXPECT_EQ(interpolation_from_name("Spline"), 1);
  EXPECT_EQ(interpolation_from_name("cubic"), -1);
  EXPECT_EQ(interpolation_name(2), "tin");
  EXPECT_EQ(interpolation_name(3), "");
  struct Case {
    const char* name;
    int kind;
  };
  // The names of interpolations are taken as well: "bilinear" and "spline" mean a grid shift,
  // "TIN" a TIN shift. The bare word "grid" is not known and gives -1.
  for (const Case c : {Case{"grid_shift", 0}, Case{"TIN_SHIFT", 1}, Case{"bilinear", 0}, Case{"spline", 0},
                       Case{"TIN", 1}, Case{"grid", -1}})
    EXPECT_EQ(shift_kind_from_name(c.name), c.kind) << c.name;
  EXPECT_EQ(shift_kind_name(1), "tin_shift");
  EXPECT_EQ(shift_kind_name(2), "");
}

// File extensions are compared without case and in full, so "x.vkd" is no model file. Reading an
// id takes the leading digits and drops the rest, "77x" giving 77; a text without digits gives 0,
// which cannot be told from a real id 0.
TEST(ModelKeysTest, VkdModelFilesAndModelIds) {
  EXPECT_TRUE(is_vkd_model_file("X.VKDVOM"));
  EXPECT_TRUE(is_vkd_model_file("dir/m.Pro"));
  EXPECT_FALSE(is_vkd_model_file("x.vkd"));
  EXPECT_FALSE(is_vkd_model_file(""));
  EXPECT_EQ(model_id_text(-12), "-12");
  EXPECT_EQ(model_id_from_text("77x"), 77);
  EXPECT_EQ(model_id_from_text("x"), 0);
}

}  // namespace
