// Geoid model records read from small WKT definitions: the node scan, ids,
// names and areas, reference years, the conversion into grid model
// parameters and the WKT written back.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "geo2/catalogues/geoid_model_info.h"
#include "tests/geo2/catalogues/model_record_fixtures.h"

namespace Zav::geo2::wkt {
namespace {

using namespace test;

// The smallest method node these tests use: it carries a file name and nothing else. A record
// built on it therefore has no model name, no stated year and no authority unless a test adds
// them.
const std::string kMethod = param_mt("Geoid_Height_Model", parameter("geoid_model_file", "g.gtx"));
// A projected system with no GEOGCS inside. The scan has no geographic system to take from it, so
// a definition that relies on it must be refused.
const std::string kProjcs = R"(PROJCS["UTM",PROJECTION["Transverse_Mercator"]])";
const std::string kProjcsWithGeogcs = R"(PROJCS["UTM",)" + kWgs84 + R"(,PROJECTION["Transverse_Mercator"]])";
// A fitted system holding its base GEOGCS one level down, to show that the scan looks inside a
// wrapping system and takes the GEOGCS rather than the outer "Local".
const std::string kFitted = R"(FITTED_CS["Local",PARAM_MT["Affine"],)" + kWgs84 + "]";

// Each row feeds one node arrangement to the parser. A readable definition needs a method, a
// GEOGCS somewhere and a VERT_CS; the rows take these away one at a time, nest them, or change
// their order to show which node ends up as source and which as target.
TEST(GeoidModelInfo, NodeScan)
{
    // The source and target names are compared for rows that parse; in the refused rows they are
    // left empty and not looked at.
    struct Case {
        const char* what;
        std::string text;
        bool parses;
        std::string source;
        std::string target;
    };
    // The order of the nodes decides the roles. With WGS 84, A, B the first VERT_CS starts as the
    // target, then B takes that place and pushes A into the source. With A, B, WGS 84 the same
    // shift happens first and the GEOGCS then overwrites source A, giving WGS 84 and B. The row
    // cut at 60 characters leaves brackets open, which must fail as a whole rather than give a
    // half-filled record.
    const Case cases[] = {
        {"method, GEOGCS, VERT_CS", transform("T", kMethod + "," + kWgs84 + "," + kNap), true, "WGS 84", "NAP height"},
        {"no VERT_CS", transform("T", kMethod + "," + kWgs84), false, "", ""},
        {"no method", transform("T", kWgs84 + "," + kNap), false, "", ""},
        {"PROJCS without GEOGCS", transform("T", kMethod + "," + kProjcs + "," + kNap), false, "", ""},
        {"PROJCS with GEOGCS", transform("T", kMethod + "," + kProjcsWithGeogcs + "," + kNap), true, "WGS 84",
         "NAP height"},
        {"FITTED_CS with GEOGCS", transform("T", kMethod + "," + kFitted + "," + kNap), true, "WGS 84", "NAP height"},
        {"second VERT_CS makes the first the source",
         transform("T", kMethod + "," + kWgs84 + "," + vert_cs("A") + "," + vert_cs("B")), true, "A", "B"},
        {"a later GEOGCS replaces the source",
         transform("T", kMethod + "," + vert_cs("A") + "," + vert_cs("B") + "," + kWgs84), true, "WGS 84", "B"},
        {"TRANSFORM inside another object", "COMPD_CS[\"c\"," + transform("T", kMethod + "," + kWgs84 + "," + kNap) + "]",
         true, "WGS 84", "NAP height"},
        {"no TRANSFORM", kWgs84, false, "", ""},
        {"unclosed bracket", transform("T", kMethod + "," + kWgs84 + "," + kNap).substr(0, 60), false, "", ""},
        {"empty text", "", false, "", ""},
    };
    for (const Case& c : cases) {
        geoid_model_info r;
        // An ASSERT rather than an EXPECT, because the checks below dereference node pointers that
        // are set only after a successful parse.
        ASSERT_EQ(r.parse_text(c.text), c.parses) << c.what;
        if (!c.parses) {
            // A refused text must leave the record as if newly made: zero id, no name, no method
            // node and an empty tree, so no caller can pick up fields from a half-read definition.
            EXPECT_EQ(r.id, model_id(0)) << c.what;
            EXPECT_TRUE(r.name.empty()) << c.what;
            EXPECT_EQ(r.method_node, nullptr) << c.what;
            EXPECT_EQ(r.wkt.child_count(), 0U) << c.what;
            continue;
        }
        ASSERT_NE(r.source_crs_node, nullptr) << c.what;
        EXPECT_EQ(r.source_crs_node->name(), c.source) << c.what;
        EXPECT_EQ(r.vertical_crs_node->name(), c.target) << c.what;
        EXPECT_EQ(r.vertical_crs_name, c.target) << c.what;
        // The geographic name and code are kept apart from the source node: in the row with source
        // A they still come from the GEOGCS, so they read WGS 84 and 4326 although the source is a
        // vertical system.
        EXPECT_EQ(r.geographic_crs_name, "WGS 84") << c.what;
        EXPECT_EQ(r.geographic_crs_code, 4326) << c.what;
    }
}

// The definition carries a different EPSG code on each level, 9999 on the transform, 1234 on the
// method, 5709 and 4326 on the two systems and 9001 on the unit, so a code taken from the wrong
// node shows up as a wrong number.
TEST(GeoidModelInfo, FieldsOfACompleteDefinition)
{
    // The file unit is a parameter whose value is a nested UNIT object, while the mask and the
    // accuracy are bare numbers and the other parameters are quoted strings. The method also has a
    // UNIT of its own beside its parameters.
    const std::string text = transform(
        "NLGEO2018",
        param_mt("Geoid_Height_Model",
                 parameter("geoid_model_file", "nl2018.gtx") + "," + parameter("file_format", "GTX") + "," +
                     parameter("file_type", "binary") + "," + parameter("interpolation_method", "bilinear") +
                     R"(,PARAMETER["file_unit",UNIT["metre",1,AUTHORITY["EPSG","9001"]]],PARAMETER["data_mask",-88],)"
                     R"(PARAMETER["transformation_accuracy",0.01],AUTHORITY["EPSG","1234"],UNIT["metre",1])") +
            "," + kWgs84 + "," + kNap + R"(,AUTHORITY["EPSG","9999"])");
    geoid_model_info r(text);
    ASSERT_NE(r.method_node, nullptr);
    EXPECT_EQ(r.transform_name, "NLGEO2018");
    EXPECT_EQ(r.name, "nl2018.gtx");  // no model name: the file
    // No model name and no area in brackets are given here, and the vertical system's name fills
    // two of the three parts.
    EXPECT_EQ(r.description, "NLGEO2018 - NAP height - NAP height");
    EXPECT_EQ(r.transform_code, 9999);
    EXPECT_EQ(r.epsg_method_code, 1234);
    EXPECT_EQ(r.vertical_crs_code, 5709);
    EXPECT_EQ(r.horizontal_crs_code, 4326);
    EXPECT_EQ(r.file_format, "GTX");
    EXPECT_EQ(r.file_type, "binary");
    EXPECT_EQ(r.interpolation_method, "bilinear");
    // Presence is tracked by a flag beside the value, so the flags are checked together with the
    // numbers they guard.
    EXPECT_TRUE(r.has_data_mask);
    EXPECT_EQ(r.data_mask, -88);
    EXPECT_TRUE(r.has_accuracy);
    EXPECT_DOUBLE_EQ(r.accuracy, 0.01);
    EXPECT_FALSE(r.file_unit.name().empty());
    EXPECT_DOUBLE_EQ(r.file_unit.factor(), 1.0);
    // The text has no reference_year parameter, so the year is taken from the digits in
    // "nl2018.gtx".
    EXPECT_EQ(r.reference_year, 2018U);
    // The EPSG authority supplies the transform code but not the record's own id, which stays zero
    // without a ZAV entry.
    EXPECT_EQ(r.id, model_id(0));
}

// An id can come from a ZAV authority or from a zav_id parameter. Short authority texts are read
// as decimal and long ones as hexadecimal, and id_is_decimal remembers which form was used.
TEST(GeoidModelInfo, Ids)
{
    struct Case {
        std::string more;
        bool parses;
        model_id id;
        bool decimal;
    };
    // The id type is unsigned, so a negative number wraps round: -1 is all bits set, and -5 is
    // four less, which the second row writes as all_bits - 4.
    const model_id all_bits = ~model_id(0);
    // "abc" is short, so it is read as decimal and refused, although it would be valid
    // hexadecimal. "123456789" has nine digits and is read as 0x123456789. The run of f's that
    // fills the type gives all_bits, and one digit more is refused instead of being cut. When both
    // forms are present the authority's 17 wins over the parameter's 23, and an id from the
    // parameter does not set the decimal flag.
    const Case cases[] = {
        {zav("900"), true, 900, true},
        {zav("-5"), true, all_bits - 4, true},
        {zav("abc"), false, 0, false},
        {zav("123456789"), true, model_id(0x123456789), false},
        {zav("ffffffffffffffffffffffffffffffff"), true, all_bits, false},
        {zav("fffffffffffffffffffffffffffffffff"), false, 0, false},
        {parameter("zav_id", "-1"), true, all_bits, false},
        {zav("17") + "," + parameter("zav_id", "23"), true, 17, true},
        {R"(AUTHORITY["EPSG","5"])", true, 0, false},
    };
    for (const Case& c : cases) {
        geoid_model_info r;
        ASSERT_EQ(r.parse_text(geoid_definition("g.gtx", c.more)), c.parses) << c.more;
        EXPECT_EQ(r.id, c.id) << c.more;
        EXPECT_EQ(r.id_is_decimal, c.decimal) << c.more;
    }
    // The parameter is found anywhere below the TRANSFORM, the method included.
    geoid_model_info in_method(transform(
        "T", param_mt("Geoid_Height_Model", parameter("zav_id", "42")) + "," + kWgs84 + "," + kNap));
    EXPECT_EQ(in_method.id, model_id(42));
}

// A bad long id is reported by an exception, unlike a bad short one, which makes parse_text return
// false. The record must still be reset before the exception leaves, so the method node and file
// name are checked afterwards.
TEST(GeoidModelInfo, ABadHexadecimalIdThrowsAndLeavesADefaultRecord)
{
    geoid_model_info r;
    EXPECT_THROW(r.parse_text(geoid_definition("g.gtx", zav("12345678z"))), std::runtime_error);
    EXPECT_EQ(r.method_node, nullptr);
    EXPECT_TRUE(r.model_file.empty());
}

// Without a stated year, the last group of digits in the file name counts: "egm08_25.gtx" gives
// 25, not 08. Values below 20 are put in the 2000s and 20 to 99 in the 1900s, so 19 becomes 2019
// and 20 becomes 1920. Larger values such as 150 and 2018 stay as they are. A name without digits
// gives 4294967295, which is -1 in an unsigned 32-bit field.
TEST(GeoidModelInfo, ReferenceYears)
{
    struct Case {
        const char* file;
        std::uint32_t year;
    };
    const Case cases[] = {
        {"nl2018.gtx", 2018}, {"geoid99.bin", 1999},     {"g12.bin", 2012},
        {"g150.bin", 150},    {"egm08_25.gtx", 1925},    {"geoid.bin", 4294967295u},
        {"g0.bin", 2000},     {"g19.bin", 2019},         {"g20.bin", 1920},
    };
    for (const Case& c : cases) {
        geoid_model_info r(geoid_definition(c.file));
        EXPECT_EQ(r.reference_year, c.year) << c.file;
    }
    // A stated year wins over the file name: "g12.bin" alone would give 2012.
    geoid_model_info given(transform(
        "T", param_mt("Geoid_Height_Model", parameter("geoid_model_file", "g12.bin") + R"(,PARAMETER["reference_year",1987])") +
                 "," + kWgs84 + "," + kNap));
    EXPECT_EQ(given.reference_year, 1987U);
}

// The area is the bracketed part of the model name. The record's name keeps the brackets, while
// the description is put together from the area, the model name without them and the transform
// name without them.
TEST(GeoidModelInfo, NamesAreasAndDescriptions)
{
    struct Case {
        std::string transform_name;
        std::string model_name;
        bool concat;
        std::string name;
        std::string area;
        std::string description;
    };
    // With "EGM2008 (World)" the parts are World, EGM2008 and the transform name, and "(old)"
    // drops out of the last one. "M ()" has an empty area that still leaves its separator, giving
    // " - M", while a transform name that is nothing but brackets adds no part. In "M )x(" the
    // closing bracket comes first, so no area is found and the name stays whole.
    const Case cases[] = {
        {"EGM2008 height", "EGM2008 (World)", false, "EGM2008 (World)", "World",
         "World - EGM2008 - EGM2008 height"},
        {"EGM2008 height (old)", "EGM2008 (World)", false, "EGM2008 (World)", "World",
         "World - EGM2008 - EGM2008 height"},
        {"(only brackets)", "M ()", false, "M ()", "", " - M"},
        {"T", "M )x(", false, "M )x(", "", "M )x( - T"},
        {"T", "M", true, "M", "", "M - T + Vertical Offset"},
    };
    for (const Case& c : cases) {
        std::string method = param_mt("Geoid_Height_Model", parameter("geoid_model_name", c.model_name) + "," +
                                                                parameter("geoid_model_file", "m.gtx"));
        // The method now sits one level down inside a CONCAT_MT next to a vertical offset. It must
        // still be found there, and the wrapping sets vertical_offset and adds the suffix to the
        // description.
        if (c.concat)
            method = "CONCAT_MT[" + method + R"(,PARAM_MT["Vertical_Offset"]])";
        geoid_model_info r(transform(c.transform_name, method + "," + kWgs84 + "," + kNap));
        ASSERT_NE(r.method_node, nullptr) << c.model_name;
        EXPECT_EQ(r.name, c.name) << c.model_name;
        EXPECT_EQ(r.area_name, c.area) << c.model_name;
        EXPECT_EQ(r.description, c.description) << c.model_name;
        EXPECT_EQ(r.vertical_offset, c.concat) << c.model_name;
    }
}

// A model file name is accepted if it stays below the folder of its definition. The valid id 5 in
// each text leaves the file name as the sole reason for a refusal, and parse_text_checked reports
// that reason by its own outcome.
TEST(GeoidModelInfo, ModelFileNamesStayInsideTheFolder)
{
    struct Case {
        const char* file;
        bool parses;
    };
    // Absolute paths and parts that are exactly ".." are refused with either slash. "sub/../x.gtx"
    // is refused too, although it would end inside the folder. Two dots within a longer part, as
    // in "x..gtx" and "..x.gtx", are ordinary characters.
    const Case cases[] = {
        {"../x.gtx", false}, {"/x.gtx", false},     {"C:\\x.gtx", false}, {"\\x.gtx", false},
        {"a\\..\\x.gtx", false}, {"sub/../x.gtx", false}, {"sub/x.gtx", true},  {"x..gtx", true},
        {"..x.gtx", true},
    };
    for (const Case& c : cases) {
        geoid_model_info r;
        EXPECT_EQ(r.parse_text_checked(geoid_definition(c.file, zav("5"))),
                  c.parses ? parse_outcome::parsed : parse_outcome::unsafe_file_name)
            << c.file;
        EXPECT_EQ(r.model_file, c.parses ? c.file : "") << c.file;
    }
}

TEST(GeoidModelInfo, ToGridModelParameters)
{
    // Without an id the conversion gives parameters with model id -1, which is why the records
    // converted below carry one.
    geoid_model_info no_id(geoid_definition("g.gtx"));
    EXPECT_EQ(no_id.to_grid_model_parameters().model_id(), -1);

    struct Case {
        const char* method;
        int kind;
    };
    // The method name picks the model kind: 11 for geoid heights, 12 for height corrections and 1
    // for a name that is neither.
    for (const Case& c : {Case{"Geoid_Height_Model", 11}, Case{"Height_Correction_Model", 12}, Case{"Other", 1}}) {
        geoid_model_info r(transform("T", param_mt(c.method, parameter("geoid_model_file", "g.gtx")) + "," + kWgs84 +
                                              "," + kNap + "," + zav("900")));
        EXPECT_EQ(r.to_grid_model_parameters().model_kind(), c.kind) << c.method;
    }

    // The hexadecimal id is 0x10000002a, that is 2^32 + 42. It does not fit the int of the grid
    // parameters, so the result is the largest int, 2147483647. Cutting it to its low word would
    // give 42 and could collide with a real model 42.
    geoid_model_info r(transform(
        "T (x)",
        param_mt("Geoid_Height_Model",
                 parameter("geoid_model_name", "EGM2008 (World)") + "," + parameter("geoid_model_file", "egm08.gtx") +
                     "," + parameter("interpolation_method", "bilinear") +
                     R"(,PARAMETER["file_unit",UNIT["metre",1,AUTHORITY["EPSG","9001"]]],)"
                     R"(PARAMETER["transformation_accuracy",0.5],AUTHORITY["EPSG","9665"])") +
            "," + kWgs84 + "," + kNap + R"(,AUTHORITY["EPSG","3858"],)" + zav("0000000000000000000000010000002a")));
    // A record read from a string has no path, so it is set by hand; the folder of the grid file
    // is the directory part of this path.
    r.wkt_path = "/data/Geoid/egm08.wkt";
    const grid_model_parameters p = r.to_grid_model_parameters();
    EXPECT_EQ(p.model_id(), 2147483647);  // above one word
    EXPECT_EQ(p.name(), "EGM2008 (World)");
    EXPECT_EQ(p.authority_name(), "EPSG");
    // Two authorities must stay apart: 3858 belongs to the transform and 9665 to the method.
    EXPECT_EQ(p.authority_code(), 3858);
    EXPECT_EQ(p.get_method_authority().code(), 9665);
    EXPECT_EQ(p.file_name(), "egm08.gtx");
    EXPECT_EQ(p.file_folder(), "/data/Geoid");
    EXPECT_DOUBLE_EQ(p.accuracy(), 0.5);
    EXPECT_DOUBLE_EQ(p.model_ellipsoid().semi_major_axis(), 6378137.0);
    // Despite their names, these two texts carry the names of the geographic and the vertical
    // system.
    EXPECT_EQ(p.ellipsoid_text(), "WGS 84");
    EXPECT_EQ(p.target_ellipsoid_text(), "NAP height");
    EXPECT_EQ(p.area().name(), "World");
    // The area bounds are in radians: -pi is 180 degrees west and pi/2 is 90 degrees north.
    EXPECT_DOUBLE_EQ(p.area().west(), -M_PI);
    EXPECT_DOUBLE_EQ(p.area().north(), M_PI / 2);
}

// The record itself reports the spheroid as it was read, even with an axis of -1. The conversion
// replaces such an ellipsoid with the catalogue one that matches the name of the geographic
// system, here "GRS 1980 based".
TEST(GeoidModelInfo, AnUnreadableSpheroidGivesTheCatalogueEllipsoidOfTheCrsName)
{
    const std::string grs80_crs = R"(GEOGCS["GRS 1980 based",DATUM["D",SPHEROID["Broken",-1,0]]])";
    geoid_model_info r(transform("T", kMethod + "," + grs80_crs + "," + kNap + "," + zav("3")));
    EXPECT_DOUBLE_EQ(r.ellipsoid().semi_major_axis(), -1.0);
    EXPECT_EQ(r.ellipsoid().name(), "Broken");
    const grid_model_parameters p = r.to_grid_model_parameters();
    EXPECT_DOUBLE_EQ(p.model_ellipsoid().semi_major_axis(), 6378137.0);
    // GRS 1980 and WGS 84 share the axis 6378137, so the flattening has to tell them apart. Their
    // inverse flattenings, 298.257222101 and 298.257223563, differ by about 1.46e-6, just more
    // than the tolerance of 1e-6.
    EXPECT_NEAR(1.0 / p.model_ellipsoid().flattening(), 298.257222101, 1e-6);
    EXPECT_EQ(p.ellipsoid_text(), "GRS 1980 based");

    // With no spheroid at all the axis is again -1, but the name is empty, which separates this
    // case from a spheroid with bad numbers.
    const std::string no_spheroid = R"(GEOGCS["Nameless"])";
    geoid_model_info bare(transform("T", kMethod + "," + no_spheroid + "," + kNap));
    EXPECT_DOUBLE_EQ(bare.ellipsoid().semi_major_axis(), -1.0);
    EXPECT_TRUE(bare.ellipsoid().name().empty());
}

// A definition with an EPSG code is written from its nodes, in compact form and without its ZAV
// id. One without a code is given back as the text it was read from.
TEST(GeoidModelInfo, ToWkt)
{
    const std::string with_code = "TRANSFORM[\"T\",\n  " + kMethod + ",\n  " + kWgs84 + ",\n  " + kNap +
                                  ",\n  AUTHORITY[\"EPSG\",\"9999\"],\n  " + zav("900") + "]";
    geoid_model_info coded(with_code);
    const std::string written = coded.to_wkt();
    EXPECT_EQ(written.find("ZAV"), std::string::npos);
    EXPECT_EQ(written.find('\n'), std::string::npos);
    EXPECT_NE(written.find(R"(AUTHORITY["EPSG","9999"])"), std::string::npos);
    EXPECT_NE(written.find(R"(AUTHORITY["EPSG","4326"])"), std::string::npos);
    // Reading the result back shows what survives: the EPSG code does, while the id is zero
    // because its authority was left out.
    geoid_model_info again(written);
    EXPECT_EQ(again.transform_code, 9999);
    EXPECT_EQ(again.id, model_id(0));

    // Tokens before the first object belong to nothing and are not written.
    geoid_model_info stray("12 x " + with_code);
    ASSERT_NE(stray.method_node, nullptr);
    geoid_model_info stray_again(stray.to_wkt());
    EXPECT_EQ(stray_again.transform_code, 9999);
    EXPECT_EQ(stray_again.vertical_crs_code, 5709);

    const std::string without_code = "TRANSFORM[\"T\",\n  " + kMethod + ",\n  " + kWgs84 + ",\n  " + kNap +
                                     ",\n  " + zav("900") + "]  ";
    // The comparison is exact, so the line breaks, the ZAV id and even the two blanks after the
    // closing bracket have to come back.
    EXPECT_EQ(geoid_model_info(without_code).to_wkt(), without_code);

    // Only the transform's own ZAV authorities are the record's id: all of
    // them go (a second, unreadable one would fail the next read), a nested
    // system's stays.
    const std::string zav_crs = R"(GEOGCS["Zav based",DATUM["D",SPHEROID["S",6378137,298.257223563]],)" +
                                zav("77") + "]";
    // The last authority stands in a raw string, so the backslash is an ordinary character and the
    // check below can look for "xe000" in the output.
    geoid_model_info twice(transform("T", kMethod + "," + zav_crs + "," + kNap + R"(,AUTHORITY["EPSG","9999"],)" +
                                              zav("900") + R"(,AUTHORITY["ZAV","\xe000"])"));
    ASSERT_NE(twice.id, model_id(0));
    const std::string twice_written = twice.to_wkt();
    EXPECT_EQ(twice_written.find("900"), std::string::npos) << twice_written;
    EXPECT_EQ(twice_written.find("xe000"), std::string::npos) << twice_written;
    EXPECT_NE(twice_written.find(zav("77")), std::string::npos) << twice_written;
    geoid_model_info twice_again;
    EXPECT_TRUE(twice_again.parse_text(twice_written)) << twice_written;
}

// The node pointers of a record point into its own tree. After a move they have to lead to the
// nodes now held by the new record, so one is followed here, and the conversion shows that the id
// came along as well.
TEST(GeoidModelInfo, ARecordMovesWithItsNodes)
{
    geoid_model_info r(geoid_definition("g.gtx", zav("5")));
    geoid_model_info moved(std::move(r));
    ASSERT_NE(moved.vertical_crs_node, nullptr);
    EXPECT_EQ(moved.vertical_crs_node->name(), "NAP height");
    EXPECT_NE(moved.to_grid_model_parameters().model_id(), -1);
}

}  // namespace
}  // namespace Zav::geo2::wkt
