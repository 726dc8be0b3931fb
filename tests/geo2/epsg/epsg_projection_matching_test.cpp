// Projection matching on the real dataset: candidate methods of projection
// names, the method and parameters of a PROJCS tree, the parameters a
// method uses and their ranges, the parameters of conversions by WKT
// keyword, their normal form, parameter codes of names and the trees that
// the identification compares.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "geo2/base/wkt/wkt_object.h"
#include "tests/geo2/epsg/epsg_test_support.h"

namespace Zav::geo2 {
namespace {

using codes = std::vector<std::int64_t>;
using named = epsg_dataset::named_parameters;

// British National Grid as other software writes it: no AUTHORITY anywhere.
const std::string kBritishNationalGrid =
    R"(PROJCS["OSGB 1936 / British National Grid",GEOGCS["OSGB 1936",DATUM["OSGB_1936",)"
    R"(SPHEROID["Airy 1830",6377563.396,299.3249646]],PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433]],)"
    R"(PROJECTION["Transverse_Mercator"],PARAMETER["latitude_of_origin",49],PARAMETER["central_meridian",-2],)"
    R"(PARAMETER["scale_factor",0.9996012717],PARAMETER["false_easting",400000],)"
    R"(PARAMETER["false_northing",-100000],UNIT["metre",1]])";

// The lists are compared in order, not as sets, because the position of a method matters:
// AdjustedParameters below shows that the first code of a list decides which rules apply. The rows
// also fix which words of a name win. The full South_Orientated name gives 9808 alone, while the
// plain name gives 9807 before 9824.
TEST(EpsgProjectionMatching, CandidatesOfProjectionNames)
{
    // The macro introduces dataset, which the rest of the body uses as a pointer.
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    const struct {
        const char* name;
        codes methods;
    } cases[] = {
        {"Hotine_Oblique_Mercator", {9812, 9813, 9814, 9815}},
        {"Transverse_Mercator_South_Orientated", {9808}},
        {"Transverse_Mercator", {9807, 9824}},
        {"Transverse Mercator (South)", {9807, 9824}},  // south without orientated
        {"Gauss_Kruger", {9807, 9824}},
        {"Gauss-Boaga", {9807, 9824}},
        {"Mercator_Auxiliary_Sphere", {1024, 1026}},
        {"Popular Visualisation Pseudo Mercator", {1024, 1026}},
        {"Mercator_2SP", {9805}},
        {"Mercator", {9805, 9804, 1044}},
        {"Mercator_1SP", {9804, 1024}},
        {"Mercator (variant B)", {9804, 1024}},
        {"Lambert_Azimuthal_Equal_Area", {9820, 1027}},
        {"Lambert_Conformal_Conic_1SP", {9801, 9826, 9841}},
        {"Lambert_Conformal_Conic_2SP_Belgium", {9803}},
        {"Lambert_Conformal_Conic_2SP", {9802}},
        {"Lambert_Conformal_Conic", {9801, 9802, 9826, 9841, 9803}},
        {"Lambert Cylindrical", {}},  // other Lambert names: none
        {"Oblique_Stereographic", {9809}},
        {"Polar_Stereographic", {9810, 9829, 9830}},
        {"Cassini_Soldner", {9806}},
        {"American_Polyconic", {9818}},
        {"Equidistant Cylindrical (Plate Carree)", {9825}},
        {"Tangent plane", {9602, 9836, 9621}},
        {"Albers_Conic_Equal_Area", {9822}},
        {"Cylindrical Equal Area (Spherical)", {1029, 9823}},
        {"Cylindrical_Equal_Area", {1028, 9842}},
        {"New_Zealand_Map_Grid", {9811}},  // through the dataset's method names
        {"Krovak", {9819}},
        {"TRANSVERSE_MERCATOR", {9807, 9824}},  // normalised to lower case first
        {"Nothing known", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        // The list goes in already holding 42, a code no row expects, so an entry that survives
        // the call would show up in the result. The rows for "Nothing known" and the empty name
        // need an empty list back, not the old content.
        codes methods{42};
        EXPECT_EQ(dataset->projection_method_candidates(methods, c.name), c.methods) << c.name;
    }
}

// Needs no dataset, since the function is static and reads the node alone. A result of 0 stands
// for every kind of "no usable code", so a caller cannot tell a missing node from a foreign or
// malformed authority.
TEST(EpsgProjectionMatching, AuthorityCodeOfNode)
{
    const wkt::wkt_object tree(R"(PROJECTION["Anything",AUTHORITY["EPSG","9807"]])");
    EXPECT_EQ(epsg_dataset::authority_code_of_node(tree.find("PROJECTION")), 9807);
    // The digits are the same as above and only the authority's name differs, so the 0 comes from
    // the name check and not from the number.
    const wkt::wkt_object other(R"(PROJECTION["Anything",AUTHORITY["ESRI","9807"]])");
    EXPECT_EQ(epsg_dataset::authority_code_of_node(other.find("PROJECTION")), 0);
    // Text that is no number has to end as 0 rather than as an exception.
    const wkt::wkt_object bad(R"(PROJECTION["Anything",AUTHORITY["EPSG","x"]])");
    EXPECT_EQ(epsg_dataset::authority_code_of_node(bad.find("PROJECTION")), 0);
    // A null node is a valid argument, so the result of a search in a tree can be passed on
    // without a check of its own.
    EXPECT_EQ(epsg_dataset::authority_code_of_node(nullptr), 0);
}

// With no AUTHORITY in the tree, the method has to come from the projection's name and the
// parameter codes from the keywords. For example, latitude_of_origin becomes 8801 because the
// method found is 9807; under 9802 the same keyword would be 8821.
TEST(EpsgProjectionMatching, ParametersOfAProjcsTree)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    const wkt::wkt_object tree(kBritishNationalGrid);
    // Both outputs start empty, so the values checked below can only have been written by the
    // call.
    std::int64_t method = 0;
    epsg_dataset::parameter_values values;
    ASSERT_TRUE(dataset->projection_parameters(&tree, method, values));
    // The name Transverse_Mercator has the candidates 9807 and 9824, and the first of them is the
    // one reported.
    EXPECT_EQ(method, 9807);
    const epsg_dataset::parameter_values expected{
        {8801, 49}, {8802, -2}, {8805, 0.9996012717}, {8806, 400000}, {8807, -100000}};
    // Exact comparison of doubles works here because the decimal texts in the tree and the
    // literals above denote the same numbers, with no unit conversion between them.
    EXPECT_EQ(values, expected);

    codes used;
    ASSERT_TRUE(dataset->parameter_codes_of_method(9807, used));
    EXPECT_EQ(used, (codes{8801, 8802, 8805, 8806, 8807}));
    ASSERT_TRUE(dataset->parameter_codes_of_method(9807, used));  // appends
    // Five codes from the first call and the same five again from the second make ten; duplicates
    // are not removed. A caller that wants one method's codes has to pass an empty list.
    EXPECT_EQ(used.size(), 10u);
    EXPECT_FALSE(dataset->parameter_codes_of_method(0, used));
    // The failed call for method 0 leaves the list as it was, still with ten entries.
    EXPECT_EQ(used.size(), 10u);
}

// A false result does not mean that the outputs are untouched. The rows separate trees that fail
// before a method is found, where both stay empty, from one that fails in the middle of its
// parameters. The last two rows succeed: an AUTHORITY code makes up for an unknown projection
// name, and a projection without any parameters is no error.
TEST(EpsgProjectionMatching, TreesThatGiveNoParameters)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    const struct {
        std::string wkt;
        bool result;
        std::int64_t method;  // written before the parameters are read
        // Number of values present after the call. In the row with no_such_parameter it is 1:
        // central_meridian is stored first, the unknown name then stops the reading, and
        // false_easting behind it is never reached.
        std::size_t parameters;
    } cases[] = {
        {R"(GEOGCS["WGS 84",DATUM["WGS_1984",SPHEROID["WGS 84",6378137,298.257223563]]])", false, 0, 0},
        {R"(PROJCS["no projection",PARAMETER["central_meridian",3]])", false, 0, 0},
        {R"(PROJCS["x",PROJECTION["Unheard_Of"],PARAMETER["central_meridian",3]])", false, 0, 0},
        {R"(PROJCS["x",PROJECTION["Transverse_Mercator"],PARAMETER["central_meridian",3],)"
         R"(PARAMETER["no_such_parameter",1],PARAMETER["false_easting",5]])",
         false, 9807, 1},
        {R"(PROJCS["x",PROJECTION["Whatever",AUTHORITY["EPSG","9807"]],PARAMETER["central_meridian","abc"]])", true,
         9807, 1},
        {R"(PROJCS["x",PROJECTION["Transverse_Mercator"]])", true, 9807, 0},
    };
    for (const auto& c : cases) {
        const wkt::wkt_object tree(c.wkt);
        // Fresh outputs for each row, since a failing call may leave them unwritten and values of
        // the row before would then be counted.
        std::int64_t method = 0;
        epsg_dataset::parameter_values values;
        EXPECT_EQ(dataset->projection_parameters(&tree, method, values), c.result) << c.wkt;
        EXPECT_EQ(method, c.method) << c.wkt;
        EXPECT_EQ(values.size(), c.parameters) << c.wkt;
    }
    std::int64_t method = 0;
    epsg_dataset::parameter_values values;
    // A null tree is answered with false, not dereferenced.
    EXPECT_FALSE(dataset->projection_parameters(nullptr, method, values));

    // A non-numeric value reads as 0.
    const wkt::wkt_object text_value(cases[4].wkt);
    // Index 4 is the row whose central_meridian is "abc", so a new row has to go behind it or the
    // index must move along.
    ASSERT_TRUE(dataset->projection_parameters(&text_value, method, values));
    // For method 9807 the keyword central_meridian has the code 8802. The entry has to exist with
    // the value 0; at() would throw if the parameter had been left out.
    EXPECT_EQ(values.at(8802), 0.0);
}

// The report is compared as a whole string, including the blank that ends each sentence. An empty
// report means that every parameter the method uses is there and within its range.
TEST(EpsgProjectionMatching, RangeReport)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    // The same five values that the British National Grid tree gives above. They are the valid
    // starting point, and each row changes at most one of them, so a report can have only one
    // cause.
    const epsg_dataset::parameter_values bng{
        {8801, 49}, {8802, -2}, {8805, 0.9996012717}, {8806, 400000}, {8807, -100000}};
    // Works on a copy, so a change made for one row does not reach the next.
    const auto with = [&bng](std::int64_t code, double value) {
        auto changed = bng;
        changed[code] = value;
        return changed;
    };
    auto without_northing = bng;
    without_northing.erase(8807);
    const struct {
        epsg_dataset::parameter_values values;
        // Chooses how a parameter is named in the range messages: 1 gives the WKT keyword, such as
        // scale_factor, and 0 the dataset's own name, such as "Scale factor at natural origin".
        int form;
        std::string report;
    } cases[] = {
        {bng, 1, ""},
        {with(8805, 1.5), 1, "scale_factor is above the maximum normals. "},
        {with(8805, 1.5), 0, "Scale factor at natural origin is above the maximum normals. "},
        {with(8801, 60), 1, "latitude_of_origin is above the maximum normals. "},  // the dataset's maximum is 58
        {with(8805, 0.1), 1, "scale_factor is below the minimum normals. "},
        {without_northing, 1, "False_Northing parameter is missing. "},
        {with(8802, 200), 1, ""},   // longitudes may reach 360
        {with(8802, -181), 1, "central_meridian is below the minimum normals. "},
        {with(8802, 360), 1, ""},  // bounds are inside
    };
    for (const auto& c : cases)
        EXPECT_EQ(dataset->parameter_range_report(9807, c.values, c.form), c.report) << c.report;
    // Method 0 gives an empty report even for a full set of values, so an empty report alone does
    // not prove that the method is known.
    EXPECT_EQ(dataset->parameter_range_report(0, bng, 1), "");
}

// Conversions come back as a map from WKT keyword to value. The linear unit sits in the same map
// under the key UNIT, as a unit code and not as a measure, so code that walks the map has to treat
// that key apart.
TEST(EpsgProjectionMatching, OperationParameters)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    EXPECT_EQ(dataset->operation_parameters(16031), (named{{"UNIT", 9001},
                                                          {"central_meridian", 3},
                                                          {"false_easting", 500000},
                                                          {"false_northing", 0},
                                                          {"latitude_of_origin", 0},
                                                          {"scale_factor", 0.9996}}));
    // LV95: sexagesimal latitudes and longitudes read in degrees.
    const named lv95 = dataset->operation_parameters(19950);
    // The expected value is 46 degrees, 57 minutes and 8.66 seconds: 46 + 57/60 + 8.66/3600 =
    // 46.9524055556. The tolerance covers the rounding of the literal to ten decimals.
    EXPECT_NEAR(lv95.at("latitude_of_center"), 46.9524055556, 1e-9);
    // Likewise 7 degrees, 26 minutes and 22.5 seconds: 7 + 26/60 + 22.5/3600 = 7.4395833333.
    EXPECT_NEAR(lv95.at("longitude_of_center"), 7.4395833333, 1e-9);
    EXPECT_NEAR(lv95.at("azimuth"), 90, 1e-9);
    EXPECT_NEAR(lv95.at("rectified_grid_angle"), 90, 1e-9);
    // A Lambert zone on the Paris meridian keeps its grads.
    EXPECT_DOUBLE_EQ(dataset->operation_parameters(18082).at("latitude_of_origin"), 52.0);
    // An unknown conversion and code 0 both give an empty map; there is no separate error result.
    EXPECT_TRUE(dataset->operation_parameters(999999).empty());
    EXPECT_TRUE(dataset->operation_parameters(0).empty());
}

// Hand-written rows let each unit rule be checked by itself. In every row the first number is the
// conversion asked for below, the third the parameter code, the fourth the value and the last the
// unit of that value.
TEST(EpsgProjectionMatching, ParameterUnitsOnSmallRows)
{
    // Only the table script is asked for, because the test supplies the rows itself.
    if (test::tables_script().empty())
        GTEST_SKIP() << "EPSG dataset not available: " << test::epsg_problem();
    // Declared before the accessor and therefore destroyed after it, so the accessor is gone
    // before the folder object that its file lies in.
    test::scratch_folder folder;
    const std::string file = test::small_database(
        folder,
        "INSERT INTO epsg_coordoperationparamvalue VALUES (1, 9807, 8801, 52.30, '', 9110);\n"
        "INSERT INTO epsg_coordoperationparamvalue VALUES (2, 9807, 8801, 52.30, '', 9102);\n"
        "INSERT INTO epsg_coordoperationparamvalue VALUES (3, 9807, 8801, 523000, '', 9121);\n"
        "INSERT INTO epsg_coordoperationparamvalue VALUES (3, 9807, 8806, 1000, '', 9002);\n"
        "INSERT INTO epsg_coordoperationparamvalue VALUES (3, 9807, 8807, 2000, '', 9001);\n"
        "INSERT INTO epsg_coordoperationparamvalue VALUES (4, 9807, 0, 5, '', 9001);\n"
        "INSERT INTO epsg_coordoperationparamvalue VALUES (5, 9807, 9999, 5, '', 9001);\n");
    ASSERT_FALSE(file.empty());
    epsg_dataset dataset(file);
    // In unit 9110 the decimals are minutes and seconds: 52.30 means 52 degrees 30 minutes, so 52
    // + 30/60 = 52.5. The next row holds the same number in unit 9102 and must stay 52.3, which
    // shows that the unit decides and not the parameter.
    EXPECT_NEAR(dataset.operation_parameters(1).at("latitude_of_origin"), 52.5, 1e-12);  // sexagesimal DMS
    EXPECT_DOUBLE_EQ(dataset.operation_parameters(2).at("latitude_of_origin"), 52.3);  // degrees stay
    // Sexagesimal DDDMMSS, and the last linear unit of the rows.
    named mixed = dataset.operation_parameters(3);
    // 523000 splits into 52 degrees, 30 minutes and 00 seconds, again 52.5.
    EXPECT_NEAR(mixed["latitude_of_origin"], 52.5, 1e-12);
    // The only value that needs a tolerance is taken out, so that the rest of the map can be
    // compared exactly, unexpected keys included.
    mixed.erase("latitude_of_origin");
    // The false easting was given in unit 9002 and the false northing in 9001. UNIT holds the
    // later one, and the 1000 is not converted to it.
    EXPECT_EQ(mixed, (named{{"UNIT", 9001}, {"false_easting", 1000}, {"false_northing", 2000}}));
    // Not even the unit 9001 of such a row is taken over, unlike in the next case.
    EXPECT_TRUE(dataset.operation_parameters(4).empty());  // code 0 rows count for nothing
    // A parameter without keyword is left out, its linear unit still counts.
    EXPECT_EQ(dataset.operation_parameters(5), (named{{"UNIT", 9001}}));
}

// The adjustment edits the map in place and needs no dataset. It brings parameters written in
// different ways to one form, so that equal projections can be compared as equal maps.
TEST(EpsgProjectionMatching, AdjustedParameters)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    named lambert93 = dataset->operation_parameters(18085);
    // Guards the premise of the test: the dataset gives the northern parallel first. If the two
    // were already in rising order, the swap checked below would prove nothing.
    ASSERT_NEAR(lambert93.at("standard_parallel_1"), 49.0, 1e-12);
    epsg_dataset::adjust_projection_parameters({9802}, lambert93);
    EXPECT_NEAR(lambert93.at("standard_parallel_1"), 44.0, 1e-12);
    EXPECT_NEAR(lambert93.at("standard_parallel_2"), 49.0, 1e-12);

    named pseudo_mercator = dataset->operation_parameters(3856);
    epsg_dataset::adjust_projection_parameters({1024}, pseudo_mercator);
    // The full set for a projection with nothing shifted: four zeros and unit 9001. The rows for
    // 9805 below use it again.
    const named defaults{{"UNIT", 9001},
                         {"central_meridian", 0},
                         {"false_easting", 0},
                         {"false_northing", 0},
                         {"latitude_of_origin", 0}};
    EXPECT_EQ(pseudo_mercator, defaults);

    // Parallels are put in rising order even with no method given, but renaming to the _of_center
    // keywords needs the method 9820. Defaults for 9805 are filled in only while nothing
    // contradicts them: a false easting of 500000 or the unit 9002 leaves the map alone. A missing
    // rectified_grid_angle takes the value of azimuth, 30, while an existing 5 is kept.
    const struct {
        codes methods;
        named before, after;
    } cases[] = {
        {{}, {{"standard_parallel_1", 60}, {"standard_parallel_2", 30}},
         {{"standard_parallel_1", 30}, {"standard_parallel_2", 60}}},
        {{9820}, {{"central_meridian", 10}, {"latitude_of_origin", 52}},
         {{"longitude_of_center", 10}, {"latitude_of_center", 52}}},
        {{},
         {{"central_meridian", 10}, {"latitude_of_origin", 52}},
         {{"central_meridian", 10}, {"latitude_of_origin", 52}}},
        {{9801, 9802}, {{"standard_parallel_1", 10}, {"latitude_of_origin", 52}}, {{"latitude_of_origin", 52}}},
        {{9802, 9801}, {{"standard_parallel_1", 10}}, {{"standard_parallel_1", 10}}},  // the first method counts
        {{9805}, {{"UNIT", 9001}, {"false_easting", 0}}, defaults},
        {{9805}, {}, defaults},
        {{9805}, {{"UNIT", 9001}, {"false_easting", 500000}}, {{"UNIT", 9001}, {"false_easting", 500000}}},
        {{9805}, {{"UNIT", 9002}}, {{"UNIT", 9002}}},
        {{}, {{"azimuth", 30}}, {{"azimuth", 30}, {"rectified_grid_angle", 30}}},
        {{9812}, {{"azimuth", 30}, {"rectified_grid_angle", 5}}, {{"azimuth", 30}, {"rectified_grid_angle", 5}}},
    };
    for (const auto& c : cases) {
        // The function changes its argument, so it gets a copy of the row's input.
        named values = c.before;
        epsg_dataset::adjust_projection_parameters(c.methods, values);
        // The first method serves as the label of a failure; an empty list has no front element
        // and shows as 0.
        EXPECT_EQ(values, c.after) << (c.methods.empty() ? 0 : c.methods.front());
    }

    std::string name = "xy_plane_rotation";
    epsg_dataset::rename_plane_rotation(name);
    EXPECT_EQ(name, "rectified_grid_angle");
    name = "XY_Plane_Rotation";
    epsg_dataset::rename_plane_rotation(name);
    // The comparison is case-sensitive: only the lower-case keyword is renamed, so names have to
    // be lowered before this call.
    EXPECT_EQ(name, "XY_Plane_Rotation");
}

// One keyword has different codes in different groups of methods, so a name can only be looked up
// together with its method: latitude_of_origin is 8801 for 9807, 8821 for 9802 and 8832 for 9829.
// Case, and blanks in place of underscores, make no difference, as "Standard Parallel 2" shows.
// Code 0 means that the name was not recognised.
TEST(EpsgProjectionMatching, ParameterCodesOfNames)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    const struct {
        std::int64_t method;
        const char* name;
        std::int64_t code;
    } cases[] = {
        {9807, "Latitude of Origin", 8801},
        {9802, "latitude_of_origin", 8821},
        {9815, "latitude_of_center", 8811},
        {9819, "latitude_of_center", 8811},
        {9829, "latitude_of_origin", 8832},
        {9823, "latitude_of_origin", 8828},
        {1234, "latitude_of_origin", 8801},  // outside the groups
        {1044, "central_meridian", 8802},
        {9812, "longitude_of_center", 8812},
        {9802, "central_meridian", 8822},
        {9819, "longitude_of_center", 8833},
        {9821, "central_meridian", 8829},
        {1051, "scale_factor", 1038},
        {9815, "scale_factor", 8815},
        {9819, "scale_factor", 8819},
        {9812, "false_easting", 8806},
        {9815, "false_easting", 8816},
        {9830, "false_easting", 8826},
        {9813, "false_northing", 8807},
        {9814, "false_northing", 8817},
        {9822, "false_northing", 8827},
        {9812, "azimuth", 8813},
        {9812, "rectified_grid_angle", 8814},
        {9819, "pseudo_standard_parallel_1", 8818},
        {9819, "standard_parallel_1", 8818},
        {9805, "standard_parallel_1", 8823},
        {9802, "Standard Parallel 2", 8824},
        {1234, "initial_longitude", 8830},
        {1234, "zone_width", 8831},
        {9807, "Latitude of natural origin", 8801},  // the dataset's own name
        {9807, "Scale factor at natural origin", 8805},
        {9807, "no such parameter", 0},
        {9807, "", 0},
    };
    // Names repeat across the rows, so the message needs the method as well to point at one of
    // them.
    for (const auto& c : cases)
        EXPECT_EQ(dataset->parameter_code(c.method, c.name), c.code) << c.method << " " << c.name;
}

// Parameter maps are turned into WKT trees so that two projections can be compared with the trees'
// own equality. This holds only if equal maps give equal trees and any changed value gives a
// different one, which the test checks in both directions.
TEST(EpsgProjectionMatching, ParameterTrees)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    const named utm = dataset->operation_parameters(16031);
    wkt::wkt_object first;
    wkt::wkt_object second;
    ASSERT_TRUE(dataset->parameter_tree(utm, &first));
    // A separate copy of the map, so equality has to come from the content and not from the same
    // object.
    ASSERT_TRUE(dataset->parameter_tree(named(utm), &second));
    EXPECT_EQ(first, second);
    const wkt::wkt_object* projcs = first.find("PROJCS");
    ASSERT_NE(projcs, nullptr);
    // The map has six entries, but UNIT becomes a child node of its own and leaves five PARAMETER
    // nodes.
    EXPECT_EQ(projcs->count_keyword("PARAMETER"), 5);
    ASSERT_NE(projcs->child("UNIT"), nullptr);
    // The code 9001 from the map is written as the name of the unit, not as a number.
    EXPECT_EQ(projcs->child("UNIT")->name(), "meter");

    named other = utm;
    // One value differs, 400000 instead of 500000, which is enough to make the trees unequal.
    other["false_easting"] = 400000;
    wkt::wkt_object third;
    ASSERT_TRUE(dataset->parameter_tree(other, &third));
    EXPECT_NE(first, third);

    // Without an output tree the call returns false instead of writing through the null pointer.
    EXPECT_FALSE(dataset->parameter_tree(utm, nullptr));
    // A name that breaks the text does not parse.
    wkt::wkt_object broken;
    // The quote inside the key ends the quoted name too early and the bracket after it has no
    // partner.
    EXPECT_FALSE(dataset->parameter_tree(named{{"a\"[", 1}}, &broken));
}

}  // namespace
}  // namespace Zav::geo2
