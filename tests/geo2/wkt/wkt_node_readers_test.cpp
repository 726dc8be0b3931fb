// The shared leaf readers of the WKT reader: numbers that must never become
// NaN or infinity, PARAMETER lists with their name folding and units,
// AUTHORITY and AREA nodes, model-name tests and the definitions completed
// from predefined WKT.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "geo2/engine/datums/datum_ellipsoid.h"
#include "geo2/engine/datums/datum_meridian.h"
#include "geo2/engine/datums/geodetic_datum.h"
#include "geo2/wkt/wkt_reader.h"
#include "tests/geo2/wkt/wkt_test_support.h"

namespace Zav::geo2::wkt {
namespace {

using test::checked_node_of;

// One literal and the double it must read as. The expected values are exactly representable in
// binary, which is why the test can compare without a tolerance.
struct number_text_case {
    const char* text;
    double expected;
};

// An empty fixture that carries only the parameter, so each literal runs and fails as a test of
// its own.
class NumberText : public ::testing::TestWithParam<number_text_case> {};

// Every number comes from the leading decimal text; nothing that is not a
// finite decimal number gets through as NaN, infinity or a hexadecimal value.
TEST_P(NumberText, ReadsTheLeadingFiniteDecimalNumberOrZero)
{
    const number_text_case& c = GetParam();
    // The comparison is exact, and because NaN equals nothing, a NaN that slipped through would
    // fail here for any expected value.
    EXPECT_EQ(wkt_reader::to_double(c.text), c.expected) << c.text;
}

// Reading stops at the first character that cannot continue a decimal number: "12abc" gives 12,
// and "0x10" gives the 0 before the x, not 16. "1e999" is above the largest double, about 1.8e308,
// and becomes 0 instead of infinity. Leading blanks and a plus sign are accepted.
INSTANTIATE_TEST_SUITE_P(Values, NumberText,
                         ::testing::Values(number_text_case{"1.5e3", 1500.0}, number_text_case{"12abc", 12.0},
                                           number_text_case{"abc", 0.0}, number_text_case{"nan", 0.0},
                                           number_text_case{"-inf", 0.0}, number_text_case{"1e999", 0.0},
                                           number_text_case{"0x10", 0.0}, number_text_case{"", 0.0},
                                           number_text_case{"  +2.5", 2.5}, number_text_case{"-298.25", -298.25},
                                           number_text_case{"infinity", 0.0}));

TEST(WktReaderNumbers, IntegersOutsideIntReadAsZero)
{
    // The integer reader keeps to the same leading-number rule, with the range of int as a further
    // limit.
    EXPECT_EQ(wkt_reader::to_int("4326"), 4326);
    // 99999999999 does not fit a 32-bit int, whose largest value is 2147483647. The result is 0,
    // neither clamped to the limit nor wrapped round, and the negative side behaves alike.
    EXPECT_EQ(wkt_reader::to_int("99999999999"), 0);
    EXPECT_EQ(wkt_reader::to_int("-99999999999"), 0);
    EXPECT_EQ(wkt_reader::to_int("abc"), 0);
    // The fraction is dropped, not rounded, so 12.7 gives 12 and not 13.
    EXPECT_EQ(wkt_reader::to_int("12.7"), 12);
    EXPECT_EQ(wkt_reader::to_int(" 7"), 7);
}

TEST(WktReaderNumbers, ValuesBeyondTheLastReadAsZero)
{
    // Indexes count the values of the node with its quoted name as value 0. Here 1.5e3 is value 1,
    // and index 2 is already past the end.
    const wkt_object node = checked_node_of(R"(X["name",1.5e3])");
    EXPECT_EQ(wkt_reader::value_as_double(node, 1), 1500.0);
    EXPECT_EQ(wkt_reader::value_as_double(node, 2), 0.0);
    EXPECT_EQ(wkt_reader::value_as_int(node, 9), 0);
}

// ---- PARAMETER lists ---------------------------------------------------------

TEST(WktReaderParameters, NamesAreFoundLowerCasedWithUnderscores)
{
    // The name is folded when the list is built: "Scale Factor" is stored in lower case with the
    // blank turned into an underscore. The value stays text until parameter_value is asked for a
    // number.
    const parameter_list list = wkt_reader::read_parameters(checked_node_of(R"(PROJCS["p",PARAMETER["Scale Factor",0.9996]])"));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].name, "scale_factor");
    EXPECT_EQ(wkt_reader::find_parameter(list, "scale_factor").value, "0.9996");
    // The lookup ignores the case of the name asked for, but it does not turn blanks into
    // underscores. Callers must therefore ask for "scale_factor"; "scale factor" finds nothing, as
    // the last check shows.
    EXPECT_EQ(wkt_reader::find_parameter(list, "SCALE_FACTOR").value, "0.9996");
    EXPECT_TRUE(wkt_reader::has_parameter(list, "Scale_Factor"));
    EXPECT_FALSE(wkt_reader::has_parameter(list, "scale factor"));
}

TEST(WktReaderParameters, EntriesNeedAValueOrAUnit)
{
    // Of the four entries only "m" survives. "k" has neither value nor unit, the third has a value
    // but an empty name, and the unit of "u" has factor 0 and so does not count as one.
    const parameter_list list = wkt_reader::read_parameters(
        checked_node_of(R"(PROJCS["p",PARAMETER["k"],PARAMETER["m",UNIT["metre",1]],PARAMETER["",5],PARAMETER["u",UNIT["bad",0]]])"));
    EXPECT_FALSE(wkt_reader::has_parameter(list, "k"));  // no value, no unit
    ASSERT_TRUE(wkt_reader::has_parameter(list, "m"));   // a unit alone keeps it
    const parameter_entry& m = wkt_reader::find_parameter(list, "m");
    EXPECT_EQ(m.value, "");
    // An empty value reads as 0.0, so the number alone cannot tell a missing value from a written
    // zero. Code that cares has to look at the value text or at has_unit().
    EXPECT_EQ(wkt_reader::parameter_value(m), 0.0);
    EXPECT_TRUE(m.has_unit());
    EXPECT_FALSE(wkt_reader::has_parameter(list, "u"));  // a factor of 0 is no unit
    // The count also covers the entry with the empty name, which none of the name lookups above
    // would reveal.
    EXPECT_EQ(list.size(), 1u);
}

TEST(WktReaderParameters, FirstOfTwoEqualNamesWins)
{
    // Only the result of the lookup is fixed here: dx is 1, not 2. Whether the second entry stays
    // in the list is left open.
    const parameter_list list =
        wkt_reader::read_parameters(checked_node_of(R"(PARAM_MT["x",PARAMETER["dx",1],PARAMETER["dx",2]])"));
    EXPECT_EQ(wkt_reader::parameter_value(wkt_reader::find_parameter(list, "dx")), 1.0);
}

TEST(WktReaderParameters, ValueWithUnitIsConvertedToTheAskedUnit)
{
    // The entry's own unit leads the conversion: 1000 feet of 0.3048 m are 304.8 m. The entry "y"
    // has no unit, so asking for feet returns 1000 and not about 3280.84.
    const parameter_list list = wkt_reader::read_parameters(
        checked_node_of(R"(PROJCS["p",PARAMETER["x",1000,UNIT["foot",0.3048]],PARAMETER["y",1000]])"));
    EXPECT_NEAR(wkt_reader::parameter_value(wkt_reader::find_parameter(list, "x"), unit_of_measure::metre()), 304.8,
                1e-9);
    // Without a unit of its own the value is taken as it is.
    EXPECT_EQ(wkt_reader::parameter_value(wkt_reader::find_parameter(list, "y"), unit_of_measure::foot()), 1000.0);
    // A missing name gives the empty entry.
    EXPECT_EQ(wkt_reader::find_parameter(list, "z").name, "");
}

TEST(WktReaderParameters, OnlyDirectParameterChildrenCount)
{
    // "inner" sits one level deeper, inside PROJECTION, so the list must not descend into children
    // that are not PARAMETER nodes themselves.
    const parameter_list list = wkt_reader::read_parameters(
        checked_node_of(R"(PROJCS["p",PROJECTION["tm",PARAMETER["inner",1]],PARAMETER["outer",2]])"));
    EXPECT_FALSE(wkt_reader::has_parameter(list, "inner"));
    EXPECT_TRUE(wkt_reader::has_parameter(list, "outer"));
}

// ---- AUTHORITY ---------------------------------------------------------------------

struct authority_read_case {
    // A complete node; the authority is looked for among its direct children.
    const char* text;
    // Name and code are what the target must hold after the call, whether it was replaced or left
    // alone.
    const char* name;
    int code;
    // The expected return value, true when the target was replaced.
    bool read;
};

class AuthorityNode : public ::testing::TestWithParam<authority_read_case> {};

TEST_P(AuthorityNode, TwoValuesReplaceTheTargetAnythingElseLeavesIt)
{
    const authority_read_case& c = GetParam();
    // The pair ZAV and 5 occurs in none of the case texts, so a target that was left alone can be
    // told from one that was overwritten.
    authority target("ZAV", 5);
    EXPECT_EQ(wkt_reader::read_authority(checked_node_of(c.text), target), c.read) << c.text;
    EXPECT_EQ(target.name(), c.name) << c.text;
    EXPECT_EQ(target.code(), c.code) << c.text;
}

// Success depends on there being exactly two values, not on what they say. "abc" and a code too
// large for int still count as read and give code 0, so a true result does not promise a usable
// code. The case of the name is kept: "epsg" stays "epsg".
INSTANTIATE_TEST_SUITE_P(
    Cases, AuthorityNode,
    ::testing::Values(authority_read_case{R"(X["a",AUTHORITY["EPSG","4326"]])", "EPSG", 4326, true},
                      authority_read_case{R"(X["a",AUTHORITY["EPSG"]])", "ZAV", 5, false},
                      authority_read_case{R"(X["a",AUTHORITY["EPSG","1","2"]])", "ZAV", 5, false},
                      authority_read_case{R"(X["a",AUTHORITY["EPSG","abc"]])", "EPSG", 0, true},
                      authority_read_case{R"(X["a",AUTHORITY["EPSG","99999999999"]])", "EPSG", 0, true},
                      authority_read_case{R"(X["a",AUTHORITY["epsg","7"]])", "epsg", 7, true},
                      // Only the first AUTHORITY child is looked at.
                      authority_read_case{R"(X["a",AUTHORITY["A"],AUTHORITY["EPSG","1"]])", "ZAV", 5, false},
                      authority_read_case{R"(X["a",AUTHORITY["EPSG","1"],AUTHORITY["ZAV","2"]])", "EPSG", 1, true},
                      // A grandchild is not the node's authority.
                      authority_read_case{R"(X["a",UNIT["m",1,AUTHORITY["EPSG","9001"]]])", "ZAV", 5, false}));

TEST(WktReaderAuthority, DatumLevelRecordReadsCodesAsTheOtherTargets)
{
    // One datum goes through all three calls, so their order matters: the first sets 6326, the
    // second overwrites it with 0, and the third must leave the result of the second in place.
    geodetic_datum datum;
    EXPECT_TRUE(wkt_reader::read_datum_authority(checked_node_of(R"(DATUM["D",AUTHORITY["EPSG","6326"]])"), datum));
    EXPECT_EQ(datum.datum_authority_name(), "EPSG");
    EXPECT_EQ(datum.datum_authority_code(), 6326);
    EXPECT_TRUE(wkt_reader::read_datum_authority(checked_node_of(R"(DATUM["D",AUTHORITY["EPSG","abc"]])"), datum));
    EXPECT_EQ(datum.datum_authority_code(), 0);
    EXPECT_FALSE(wkt_reader::read_datum_authority(checked_node_of(R"(DATUM["D",AUTHORITY["X"]])"), datum));
    // AUTHORITY["X"] has one value only, so neither its name nor anything else of it may reach the
    // datum.
    EXPECT_EQ(datum.datum_authority_name(), "EPSG");
    // The system-level authority is another record.
    EXPECT_EQ(datum.authority_code(), -1);
}

// ---- AREA ------------------------------------------------------------------------

TEST(WktReaderArea, BoundingBoxIsWestEastSouthNorth)
{
    wkt_reader reader;
    area_of_use<double> area;
    // The four numbers of the box all differ, so a swapped pair of edges would show up in the
    // checks below.
    ASSERT_TRUE(reader.read_area_of_use(checked_node_of(R"(AREA["A",BBOX[-10,10,40,60],AUTHORITY["EPSG","1262"]])"), area));
    EXPECT_EQ(area.name(), "A");
    EXPECT_EQ(area.west(), -10.0);
    EXPECT_EQ(area.east(), 10.0);
    EXPECT_EQ(area.south(), 40.0);
    EXPECT_EQ(area.north(), 60.0);
    EXPECT_EQ(area.authority_name(), "EPSG");
    EXPECT_EQ(area.authority_code(), 1262);
    // The message gathers failures only, so it is still empty after a successful read.
    EXPECT_EQ(reader.message(), "");
}

TEST(WktReaderArea, AnAreaChildOfTheNodeIsRead)
{
    wkt_reader reader;
    area_of_use<double> area;
    // The node passed in may be the AREA itself, as in the test above, or a parent that holds one,
    // as here.
    ASSERT_TRUE(reader.read_area_of_use(checked_node_of(R"(METADATA["m",AREA["North Sea",BBOX[-5,10,50,62]]])"), area));
    EXPECT_EQ(area.name(), "North Sea");
    EXPECT_EQ(area.north(), 62.0);
}

TEST(WktReaderArea, MissingAreaOrBoxFailsAndLeavesTheTarget)
{
    // Three ways to fail: an AREA without a box, a node without an AREA, and a box that hangs
    // directly under the parent and not inside an AREA.
    for (const char* text : {R"(AREA["A"])", R"(METADATA["m"])", R"(METADATA["m",BBOX[1,2,3,4]])"}) {
        // A new reader for each text, because messages add up in a reader and the exact comparison
        // below would fail from the second pass on.
        wkt_reader reader;
        area_of_use<double> area("kept", 1, 2, 3, 4);
        EXPECT_FALSE(reader.read_area_of_use(checked_node_of(text), area)) << text;
        EXPECT_EQ(reader.message(), "Failed to create area of use. ") << text;
        EXPECT_EQ(area.name(), "kept");
        EXPECT_EQ(area.west(), 1.0);
    }
}

// ---- Name tests ---------------------------------------------------------------------

struct model_name_case {
    const char* name;
    // The three flags are the expected answers of the three name tests, and at most one is true in
    // each case.
    bool horizontal;
    bool fixed;
    bool geoid;
};

class ModelName : public ::testing::TestWithParam<model_name_case> {};

// Every name goes through all three tests, so a name of one kind also proves that the other two
// tests reject it.
TEST_P(ModelName, IsRecognisedByItsKind)
{
    const model_name_case& c = GetParam();
    EXPECT_EQ(wkt_reader::is_horizontal_offset_model(c.name), c.horizontal) << c.name;
    EXPECT_EQ(wkt_reader::is_fixed_offset_model(c.name), c.fixed) << c.name;
    EXPECT_EQ(wkt_reader::is_geoid_model(c.name), c.geoid) << c.name;
}

// The spellings are not treated alike. The phrases are matched without regard to case, and
// underscores or hyphens may stand for blanks. "grid_shift" is matched in lower case only and must
// come first, though leading blanks and a suffix such as "_2" are allowed. "geoid" alone is not
// enough for a geoid model.
INSTANTIATE_TEST_SUITE_P(Names, ModelName,
                         ::testing::Values(model_name_case{"horizontal offset model", true, false, false},
                                           model_name_case{"Horizontal_Offset_Model", true, false, false},
                                           model_name_case{"grid_shift_2", true, false, false},
                                           model_name_case{"  grid_shift", true, false, false},
                                           model_name_case{"xgrid_shift", false, false, false},
                                           model_name_case{"GRID_SHIFT", false, false, false},
                                           model_name_case{"VERTICAL OFFSET", false, true, false},
                                           model_name_case{"fixed height offset", false, true, false},
                                           model_name_case{"height correction model", false, false, true},
                                           model_name_case{"Geoid-Height-Model", false, false, true},
                                           model_name_case{"geoid", false, false, false}));

TEST(WktReaderNames, LowerCasingFoldsAsciiLettersOnly)
{
    // lower_case leaves the blank in place; only parameter_name goes on to replace it with an
    // underscore.
    EXPECT_EQ(wkt_reader::lower_case("Scale FACTOR"), "scale factor");
    EXPECT_EQ(wkt_reader::parameter_name("Scale FACTOR"), "scale_factor");
    // Bytes outside ASCII stay as they are, whatever the locale.
    EXPECT_EQ(wkt_reader::lower_case("\xC4Z"), "\xC4z");
}

TEST(WktReaderNames, ChildIndexUsesTheKeywordTestFromAStart)
{
    // The quoted "p" is a value and not a child, so the children are numbered UNIT 0, PROJECTION 1
    // and UNIT 2.
    const wkt_object node = checked_node_of(R"(PROJCS["p",UNIT["a",1],PROJECTION["tm"],UNIT["b",2]])");
    EXPECT_EQ(wkt_reader::child_index(node, "UNIT", 0), 0);
    // The start index is itself included in the search, and the result counts from the first
    // child, not from the start.
    EXPECT_EQ(wkt_reader::child_index(node, "UNIT", 1), 2);
    EXPECT_EQ(wkt_reader::child_index(node, "UNIT", 3), -1);
    // The tree's prefix test: PROJECTION passes for PROJECTION_NAME.
    EXPECT_EQ(wkt_reader::child_index(node, "PROJECTION_NAME", 0), 1);
}

TEST(WktReaderUnits, UnitChildOfAnItem)
{
    geodetic_datum datum;
    // True means that no bad unit was met, not that one was read. The datum keeps its default, the
    // degree (9102).
    EXPECT_TRUE(wkt_reader::read_unit_child(checked_node_of(R"(GEOGCS["g"])"), datum));  // none: nothing to do
    EXPECT_EQ(datum.unit().authority_code(), 9102);
    EXPECT_TRUE(wkt_reader::read_unit_child(checked_node_of(R"(GEOGCS["g",UNIT["grad",0.015707963267948967]])"), datum));
    // Doubles near 0.0157 lie about 3.5e-18 apart, so this tolerance accepts nothing but the exact
    // value.
    EXPECT_NEAR(datum.unit().factor(), 0.015707963267948967, 1e-18);
    // A unit without a factor and one whose factor reads as 0, as "nan" does, are both refused,
    // and the grad set before must survive both.
    EXPECT_FALSE(wkt_reader::read_unit_child(checked_node_of(R"(GEOGCS["g",UNIT["zz"]])"), datum));
    EXPECT_FALSE(wkt_reader::read_unit_child(checked_node_of(R"(GEOGCS["g",UNIT["zz","nan"]])"), datum));
    EXPECT_NEAR(datum.unit().factor(), 0.015707963267948967, 1e-18);  // unchanged
}

// ---- Definitions completed from predefined WKT ------------------------------------

class AuthorizedDefinition : public ::testing::Test {
protected:
    // The meridian comes first on purpose of the lookup: finding the ellipsoid means passing over
    // an entry of another keyword.
    std::vector<const_wkt_object> definitions{
        const_wkt_object(R"(PRIMEM["Paris",2.33722917,AUTHORITY["EPSG","8903"]])"),
        const_wkt_object(R"(SPHEROID["GRS 1980",6378137,298.257222101,AUTHORITY["EPSG","7019"]])")};
    // Each test gets a new fixture and with it a new reader, so no message is carried over from
    // another test.
    wkt_reader reader;
};

TEST_F(AuthorizedDefinition, EllipsoidFoundByAuthorityAndRead)
{
    datum_ellipsoid e;
    ASSERT_TRUE(reader.read_authorized_ellipsoid("EPSG", 7019, definitions, e)) << reader.message();
    EXPECT_EQ(e.name(), "GRS 1980");
    EXPECT_EQ(e.semi_major_axis(), 6378137.0);
    // The node gives the inverse flattening while the ellipsoid returns the flattening, so the
    // value is compared after two divisions and needs a tolerance.
    EXPECT_NEAR(1.0 / e.flattening(), 298.257222101, 1e-9);
    EXPECT_EQ(e.authority_code(), 7019);
}

TEST_F(AuthorizedDefinition, MeridianFoundByAuthorityAndReadInDegrees)
{
    datum_meridian m;
    ASSERT_TRUE(reader.read_authorized_meridian("EPSG", 8903, definitions, m)) << reader.message();
    EXPECT_EQ(m.name(), "Paris");
    // The definition has no UNIT, so 2.33722917 is taken as degrees and stored in radians, about
    // 0.0408.
    EXPECT_NEAR(m.longitude(), 2.33722917 * std::numbers::pi / 180.0, 1e-15);
    EXPECT_EQ(m.unit().authority_code(), 9102);
    EXPECT_EQ(m.authority_code(), 8903);
}

TEST_F(AuthorizedDefinition, NoMatchingDefinitionIsReported)
{
    datum_ellipsoid e = datum_ellipsoid::wgs84();
    // Code 7030 belongs to neither definition in the list, so the lookup itself fails before there
    // is anything to read.
    EXPECT_FALSE(reader.read_authorized_ellipsoid("EPSG", 7030, definitions, e));
    EXPECT_EQ(reader.message(), "Not enough parameters in authorized definition. ");
    wkt_object found;
    // The keyword must match as well as the code.
    EXPECT_FALSE(reader.find_authorized_definition("PRIMEM", "EPSG", 7019, definitions, found));
    // The authority name is compared with its case, so "epsg" does not find an entry written
    // "EPSG".
    EXPECT_FALSE(reader.find_authorized_definition("SPHEROID", "epsg", 7019, definitions, found));
}

}  // namespace
}  // namespace Zav::geo2::wkt
