// Tests of grid model parameter sets: defaults, the text forms and set rules
// of the parameter ids, lists, copies and equality, change notification and
// model file placement.
#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "geo2/engine/datums/ellipsoid_catalogue.h"
#include "geo2/engine/models/grid_model_parameters.h"
#include "geo2/engine/models/model_settings.h"
#include "geo2/base/settings.h"
#include "tests/geo2/base/settings_test_support.h"

namespace {

using namespace Zav::geo2;
using id = grid_model_parameter_id_t;

// Counts the change hook and shows the raw set-flags and the scale triple.
class counting_parameters : public grid_model_item {
 public:
  using grid_model_item::grid_model_item;
  // Copies only the base part, so the new object's count starts at 0 instead of taking over the
  // source's.
  counting_parameters(const counting_parameters& other) : grid_model_item(other) {}
  // Leaves changes out of the assignment. The implicit operator would also copy the source's count
  // and hide the notification that the base assignment sends to this object.
  counting_parameters& operator=(const counting_parameters& other) {
    grid_model_item::operator=(other);
    return *this;
  }
  // Calls made while the base constructor runs do not reach this override, since virtual dispatch
  // stops at the class under construction. The count covers only what happens afterwards.
  void parameters_changed() override { ++changes; }
  // The qualified call skips the rules that grid_model_item puts on top of the raw flags. The two
  // can differ: a value unit factor without a unit name has its flag raised but does not count as
  // set.
  bool flag(id parameter) const { return parameter_item::is_parameter_set(parameter); }
  // Writes the field directly, past the setters, so a triple with a zero third scale can be
  // planted and no flag is raised for it.
  void force_scales(const scale_triple& triple) { scales_ = triple; }
  int changes = 0;
};

class GridModelParametersTest : public zav_test::SettingsFileTest {
 protected:
  // The process-wide "grid_mask_value" this test relies on.
  void UseMaskValue(double value) {
    // The value belongs to the process and not to one parameter set, so a test that depends on it
    // has to call this first. A second call changes what existing sets answer.
    UseSettingsFile(zav_test::SettingsXml("<grid_mask_value>" + std::to_string(value) + "</grid_mask_value>"),
                    "mask.xml");
    load_model_settings();
  }
};

// Getters answer with defaults while the list stays empty. An id of 0 still counts as having a
// model id; it is -1 that means none.
TEST_F(GridModelParametersTest, DefaultSetHasNoParameters) {
  const grid_model_parameters p;
  EXPECT_TRUE(p.parameters().empty());
  EXPECT_EQ(p.model_id(), 0);
  EXPECT_TRUE(p.has_model_id());
  EXPECT_EQ(p.get_parameter_text(id::value_scale), "1.000000000000000");
  EXPECT_EQ(p.get_parameter_text(id::file_format), "");
  EXPECT_EQ(p.get_parameter_text(id::model_kind), "default");
  EXPECT_EQ(p.get_parameter_text(id::model_ellipsoid), "WGS 84");
  EXPECT_EQ(p.grid_unit().name(), "");
  EXPECT_EQ(p.area().west(), -std::numbers::pi);
  EXPECT_EQ(p.spline_code(), -1);
}

// The authority name and code are derived from the stored id of -1, so they can be read but are
// neither flagged nor listed.
TEST_F(GridModelParametersTest, UnassignedSet) {
  const grid_model_parameters p = grid_model_parameters::unassigned();
  EXPECT_TRUE(p.is_parameter_set(id::model_id));
  EXPECT_EQ(p.model_id(), -1);
  EXPECT_FALSE(p.has_model_id());
  EXPECT_EQ(p.authority_name(), "ZAV");
  EXPECT_EQ(p.authority_code(), -1);
  EXPECT_FALSE(p.is_parameter_set(id::authority_name));
  EXPECT_EQ(p.parameters(), (grid_model_item::parameter_list{{id::model_id, "-1"}}));
}

TEST_F(GridModelParametersTest, ModelIdFromStoredIdOrOwnAuthority) {
  const counting_parameters named("Model", 5);
  EXPECT_EQ(named.name(), "Model");
  EXPECT_EQ(named.model_id(), 5);
  EXPECT_EQ(named.authority_name(), "ZAV");
  EXPECT_EQ(named.authority_code(), 5);

  grid_model_parameters p;
  // With no stored id, the authority code serves as the model id, but only under the exact name
  // ZAV. Lower case makes the answer fall back to 0.
  p.set_parameter_text(id::authority_name, "ZAV", false);
  p.set_parameter_text(id::authority_code, "12", false);
  EXPECT_EQ(p.model_id(), 12);
  p.set_parameter_text(id::authority_name, "zav", false);
  EXPECT_EQ(p.model_id(), 0) << "the authority text must be exactly ZAV";
  // The text is read up to the first character that is no digit, so "9x" gives 9. From here the
  // stored id answers and the authority no longer matters.
  p.set_model_id("9x");
  EXPECT_EQ(p.model_id(), 9);
  EXPECT_EQ(p.authority_name(), "zav") << "an authority with a code is kept";
}

TEST_F(GridModelParametersTest, MaskValueIsAFlagForTheProcessWideValue) {
  UseMaskValue(-999.0);
  grid_model_parameters p;
  // Any number other than zero just switches the mask on: 5 is not kept, and the getter returns
  // the process-wide -999. Zero, or text without a number, switches it off and reads as 0.
  p.set_parameter_text(id::mask_value, "5", false);
  EXPECT_EQ(p.mask_value(), -999.0);
  EXPECT_EQ(p.get_parameter_text(id::mask_value), "-999.0000");
  EXPECT_TRUE(p.is_parameter_set(id::mask_value));
  p.set_parameter_text(id::mask_value, "0", false);
  EXPECT_EQ(p.mask_value(), 0.0);
  p.set_parameter_text(id::mask_value, "not a number", false);
  EXPECT_EQ(p.mask_value(), 0.0);
  // The second argument scales the process-wide value: -999 times 2 gives -1998.
  p.set_mask_value(1.0, 2.0);
  EXPECT_EQ(p.mask_value(), -1998.0);
  // The set holds no copy of the old value, so after the reload the same object answers -9999.
  UseMaskValue(-9999.0);
  p.set_parameter_value(id::mask_value, -1.0, false);
  EXPECT_EQ(p.mask_value(), -9999.0);
}

TEST_F(GridModelParametersTest, ZeroThirdScaleIsIgnored) {
  counting_parameters p;
  // A zero third scale is dropped without raising the flag. Text without a number is different: it
  // reads as 1.0, is accepted and raises the flag.
  p.set_parameter_text(id::value_scale, "0", true);
  EXPECT_EQ(p.scales(), (grid_model_item::scale_triple{1.0, 1.0, 1.0}));
  EXPECT_FALSE(p.is_parameter_set(id::value_scale));
  p.set_parameter_text(id::value_scale, "abc", true);
  EXPECT_TRUE(p.is_parameter_set(id::value_scale)) << "no number reads as scale 1.0";
  p.set_scales({2.0, 3.0, 0.5});
  EXPECT_EQ(p.get_parameter_text(id::value_scale), "0.500000000000000");
  // Setting the parameter replaces only the third scale, so 2 and 3 survive and the triple becomes
  // 2, 3, 0.25.
  p.set_parameter_value(id::value_scale, 0.25, false);
  EXPECT_EQ(p.scales(), (grid_model_item::scale_triple{2.0, 3.0, 0.25}));
  EXPECT_EQ(p.get_parameter_value(id::value_scale), 0.25);
}

TEST_F(GridModelParametersTest, FileFormatSetsGridUnitsWithoutTheirFlag) {
  counting_parameters p;
  // The format implies the grid units code 3 and the unit meter, and fills the value unit too.
  // Only the format's own flag is raised, since the units were derived and not set by a caller.
  p.set_parameter_text(id::file_format, "eednnd", false);
  EXPECT_EQ(p.file_format(), 10);
  EXPECT_EQ(p.grid_units(), 3);
  EXPECT_EQ(p.grid_unit().name(), "meter");
  EXPECT_EQ(p.grid_unit().type(), 1);
  EXPECT_EQ(p.value_unit().name(), "meter");
  EXPECT_TRUE(p.flag(id::file_format));
  EXPECT_FALSE(p.flag(id::grid_units));
  // An unknown format resets the derived grid units to -1 along with the format, but the value
  // unit keeps meter, as the check after "degrees" shows.
  p.set_parameter_text(id::file_format, "unknown", false);
  EXPECT_EQ(p.file_format(), -1);
  EXPECT_EQ(p.grid_units(), -1);

  p.set_parameter_text(id::grid_units, "degrees", false);
  EXPECT_TRUE(p.flag(id::grid_units));
  EXPECT_EQ(p.grid_unit().name(), "degree");
  EXPECT_EQ(p.value_unit().name(), "meter") << "a defined value unit stays";
  // The link works in both directions: giving a unit object also moves the units code, here to 2
  // with the name "seconds".
  p.set_grid_unit(unit_of_measure::arcsecond());
  EXPECT_EQ(p.grid_units(), 2);
  EXPECT_EQ(p.grid_units_name(), "seconds");
}

TEST_F(GridModelParametersTest, UnitFactorsChangeOnlyAboveTheThreshold) {
  counting_parameters p;
  p.set_parameter_text(id::grid_unit_name, "degree", false);
  // A factor of 0 raises the flag but leaves the factor at 1.0, so later conversions never see a
  // zero. The parameter counts as set because the unit also has a name.
  p.set_parameter_text(id::grid_unit_factor, "0", false);
  EXPECT_TRUE(p.flag(id::grid_unit_factor));
  EXPECT_EQ(p.grid_unit().factor(), 1.0);
  EXPECT_TRUE(p.is_parameter_set(id::grid_unit_factor));
  p.set_parameter_text(id::grid_unit_factor, "0.5", false);
  EXPECT_EQ(p.grid_unit().factor(), 0.5);

  counting_parameters q;
  q.set_parameter_text(id::value_unit_factor, "0.3048", false);
  EXPECT_TRUE(q.flag(id::value_unit_factor));
  EXPECT_FALSE(q.is_parameter_set(id::value_unit_factor)) << "follows factor and name, not the flag";
}

TEST_F(GridModelParametersTest, IdsOutsideTheTableAreIgnored) {
  grid_model_parameters p;
  // The text and value setters must both ignore such ids. The empty list and the equality with a
  // fresh set after the loop show that nothing was stored.
  for (const id outside : {static_cast<id>(28), static_cast<id>(-1)}) {
    EXPECT_EQ(p.get_parameter_text(outside), "unknown parameter");
    p.set_parameter_text(outside, "5", true);
    p.set_parameter_value(outside, 5.0, true);
    EXPECT_FALSE(p.is_parameter_set(outside));
    EXPECT_EQ(p.get_parameter_value(outside), 0.0);
    EXPECT_EQ(p.parameter_value_kind(outside), 0);
  }
  EXPECT_TRUE(p.parameters().empty());
  EXPECT_EQ(p, grid_model_parameters());
}

TEST_F(GridModelParametersTest, ValueKinds) {
  const grid_model_parameters p;
  EXPECT_EQ(p.parameter_value_kind(id::value_scale), 3);
  EXPECT_TRUE(p.is_scale_parameter(id::value_scale));
  for (const id length : {id::mask_value, id::max_value, id::accuracy}) EXPECT_TRUE(p.is_length_parameter(length));
  // Kind 0 is also the answer for ids outside the table, so it cannot be used to tell whether an
  // id is valid.
  EXPECT_EQ(p.parameter_value_kind(id::file_format), 0);
}

TEST_F(GridModelParametersTest, ComputedParametersComeInPairs) {
  grid_model_parameters p;
  p.set_parameter_text(id::authority_name, "EPSG", false);
  p.set_parameter_text(id::model_method_code, "9615", false);
  p.set_parameter_text(id::value_unit_factor, "0.3048", false);
  // Three halves are present here: an authority without its code, a method code without its
  // authority and a factor without its unit name.
  EXPECT_TRUE(p.parameters().empty()) << "half pairs are not listed";
  // A grid unit name completes its pair alone, because the factor already has the default 1.0 and
  // is listed with it.
  p.set_parameter_text(id::grid_unit_name, "degree", false);
  p.set_parameter_text(id::authority_code, "1234", false);
  p.set_parameter_text(id::model_method_authority, "EPSG", false);
  p.set_parameter_text(id::value_unit_name, "meter", false);
  using list = grid_model_item::parameter_list;
  // The order of the list is fixed and does not follow the order of the set calls: the method code
  // was set second but is listed fourth.
  EXPECT_EQ(p.parameters(), (list{{id::authority_name, "EPSG"},
                                  {id::authority_code, "1234"},
                                  {id::model_method_authority, "EPSG"},
                                  {id::model_method_code, "9615"},
                                  {id::grid_unit_name, "degree"},
                                  {id::grid_unit_factor, "1.000000000000000"},
                                  {id::value_unit_name, "meter"},
                                  {id::value_unit_factor, "0.304800000000000"}}));
}

TEST_F(GridModelParametersTest, ListRoundTrip) {
  // The mask is listed as the process-wide value, so a nonzero one is needed: a mask written as 0
  // would read back as switched off.
  UseMaskValue(-999.0);
  grid_model_parameters p;
  p.set_model_id(7);
  p.set_parameter_text(id::model_name, "EGM2008", false);
  p.set_parameter_text(id::model_status, "2", false);
  p.set_parameter_text(id::authority_name, "EPSG", false);
  p.set_parameter_text(id::authority_code, "1234", false);
  p.set_model_ellipsoid("GRS 1980");
  p.set_target_ellipsoid("Bessel 1841");
  p.set_ellipsoid_text("ETRS89");
  p.set_target_ellipsoid_text("DHHN2016");
  p.set_extra_text("UTM 32");
  p.set_file_folder("/data/Geoid/");
  p.set_file_name("egm.gtx");
  p.set_file_format("gtx");
  p.set_shift_kind("grid_shift");
  p.set_interpolation("spline");
  p.set_scales({1.0, 1.0, 0.5});
  p.set_mask_value(1.0);
  p.set_max_value(12.5);
  p.set_accuracy(0.25);
  p.set_model_kind(11);

  // The list constructor has to restore everything that equality compares. The free texts are
  // outside equality, so the extra text is checked separately below.
  const grid_model_parameters copy(p.parameters());
  EXPECT_EQ(copy, p);
  EXPECT_EQ(copy.parameters(), p.parameters());
  EXPECT_EQ(copy.authority_code(), 1234);
  EXPECT_EQ(copy.target_ellipsoid().name(), p.target_ellipsoid().name());
  EXPECT_EQ(copy.extra_text(), "UTM 32");
  EXPECT_EQ(copy.spline_code(), 0);
  // The folder was given with a trailing slash, and the joined path does not double it.
  EXPECT_EQ(copy.file_path(), "/data/Geoid/egm.gtx");
}

TEST_F(GridModelParametersTest, EqualityIgnoresFreeTextsAndFlags) {
  grid_model_parameters a;
  grid_model_parameters b;
  a.set_ellipsoid_text("x");
  a.set_target_ellipsoid_text("y");
  a.set_extra_text("z");
  // Writes back the value b already has, so the two sets still hold equal values.
  b.set_max_value(b.max_value());
  EXPECT_EQ(a, b);
  b.set_file_name("m.gtx");
  EXPECT_NE(a, b);
  grid_model_parameters c;
  c.set_target_ellipsoid("Airy 1830");
  EXPECT_NE(a, c);
  grid_model_parameters nan_scale;
  nan_scale.set_scales({1.0, 1.0, std::nan("")});
  // NaN is unequal to itself, so a set holding one differs even from itself. A comparison with a
  // tolerance or an identity shortcut could change this.
  EXPECT_NE(nan_scale, nan_scale) << "scales compare exactly";
}

TEST_F(GridModelParametersTest, CopyAndAssignmentOfTheScaleTriple) {
  counting_parameters zero;
  // A zero third scale is never taken over. A copy has no earlier triple and falls back to 1, 1,
  // 1, while an assignment target keeps the triple it had, here 3, 3, 3.
  zero.force_scales({2.0, 2.0, 0.0});
  const counting_parameters copied(zero);
  EXPECT_EQ(copied.scales(), (grid_model_item::scale_triple{1.0, 1.0, 1.0}));

  counting_parameters target;
  target.set_scales({3.0, 3.0, 3.0});
  target = zero;
  EXPECT_EQ(target.scales(), (grid_model_item::scale_triple{3.0, 3.0, 3.0}));
  EXPECT_TRUE(target.flag(id::value_scale)) << "the own flag stays with the own triple";
  // Assignment notifies once, even though the scales were refused.
  EXPECT_EQ(target.changes, 1);

  counting_parameters source;
  source.set_scales({4.0, 5.0, 6.0});
  source.set_file_name("f");
  target = source;
  EXPECT_EQ(target.scales(), source.scales());
  EXPECT_EQ(counting_parameters(source).scales(), source.scales());
  EXPECT_EQ(target.file_name(), "f");
  target = target;
  // One notification came from each of the two earlier assignments, and the self-assignment adds
  // none.
  EXPECT_EQ(target.changes, 2) << "self-assignment does nothing";
}

TEST_F(GridModelParametersTest, OnlyEllipsoidsAndFileNotify) {
  counting_parameters p;
  // The last argument asks for a notification, yet these parameters never send one. Format,
  // interpolation, accuracy and name stay silent through typed and text setters alike.
  p.set_file_format("ntv2", true);
  p.set_interpolation(1, true);
  p.set_parameter_text(id::file_format, "gtx", true);
  p.set_parameter_text(id::interpolation, "bilinear", true);
  p.set_accuracy(1.0, true);
  p.set_parameter_text(id::model_name, "n", true);
  EXPECT_EQ(p.changes, 0);
  p.set_file_name("x", true);
  p.set_file_folder("/f", true);
  p.set_parameter_text(id::file_name, "y", true);
  p.set_model_ellipsoid("GRS 1980", true);
  p.set_parameter_text(id::source_ellipsoid, "Airy 1830", true);
  p.set_target_ellipsoid(datum_ellipsoid(), true);
  // Each of the six calls above notifies once: file name, folder, file name as text, and three
  // ellipsoid changes. With false as last argument the same setters stay silent.
  EXPECT_EQ(p.changes, 6);
  p.set_file_name("z", false);
  p.set_parameter_text(id::file_folder, "/g", false);
  EXPECT_EQ(p.changes, 6);
  EXPECT_EQ(p.source_ellipsoid().name(), "Airy 1830");
}

TEST_F(GridModelParametersTest, ModelKindOfAnUnchangedKindDoesNothing) {
  counting_parameters p;
  // The kind is already 0, so the setter returns without raising the flag, and the kind stays out
  // of the parameter list.
  p.set_model_kind(0);
  EXPECT_FALSE(p.flag(id::model_kind));
  p.set_parameter_text(id::model_kind, "Geoid Model", false);
  EXPECT_EQ(p.model_kind(), 1);
  EXPECT_TRUE(p.flag(id::model_kind));

}

TEST_F(GridModelParametersTest, KindConstructors) {
  const counting_parameters none(0, 1);
  // A kind of 0 equals the default and raises no flag, while the shift kind of 1 does. The second
  // constructor flags both the kind and the ellipsoid.
  EXPECT_FALSE(none.flag(id::model_kind));
  EXPECT_TRUE(none.flag(id::shift_kind));
  EXPECT_EQ(none.shift_kind(), 1);
  const counting_parameters geoid(11, predefined_ellipsoid_grs1980());
  EXPECT_TRUE(geoid.flag(id::model_kind));
  EXPECT_TRUE(geoid.flag(id::model_ellipsoid));
  EXPECT_EQ(geoid.model_ellipsoid().name(), predefined_ellipsoid_grs1980().name());
  EXPECT_EQ(geoid.changes, 0);
}

TEST_F(GridModelParametersTest, ModelFileIsPlacedInTheModelFolder) {
  settings::set_directories({{1, "Geoid"}, {2, "Shift"}});
  settings::set_locations({{3, folder_.str()}});
  folder_.Write("Geoid/m.vkdvom");
  counting_parameters p;
  // The folders in the given path are dropped: only m.vkdvom is kept and looked for in the
  // directory registered under 1. Name and folder both change, but a single notification follows.
  EXPECT_TRUE(p.set_model_file("a/b/m.vkdvom", 1));
  EXPECT_EQ(p.file_name(), "m.vkdvom");
  EXPECT_EQ(p.file_folder(), Folder("Geoid"));
  EXPECT_EQ(p.changes, 1);
  EXPECT_FALSE(p.set_model_file("m.vkdvom", 2)) << "not in the shift folder";
  // The file is created first, so the refusal can only come from its extension and not from a
  // missing file.
  folder_.Write("Geoid/m.gtx");
  EXPECT_FALSE(p.set_model_file("m.gtx", 1)) << "not a vkd model file";
  EXPECT_FALSE(p.set_model_file("c:\\x\\absent.pro", 1));
  // The refused calls leave the earlier file name in place and send no notification.
  EXPECT_EQ(p.file_name(), "m.vkdvom");
  EXPECT_EQ(p.changes, 1);
}

}  // namespace
