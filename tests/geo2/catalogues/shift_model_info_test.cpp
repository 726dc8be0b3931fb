// Grid shift records read from small WKT definitions: grid file base names,
// geographic shifts between two coded GEOGCS, projected shifts with their
// derived projected CS, the conversion and the WKT written back.
#include <gtest/gtest.h>

#include <stdexcept>

#include "geo2/catalogues/shift_model_info.h"
#include "geo2/base/wkt/const_wkt_object.h"
#include "tests/geo2/catalogues/model_record_fixtures.h"

namespace Zav::geo2::wkt {
namespace {

using namespace test;

// The two systems differ in name, EPSG code and semi-major axis (6378206.4 against 6378137), so a
// test can tell whether source and target were swapped.
const std::string kNad27 =
    R"(GEOGCS["NAD27",DATUM["D27",SPHEROID["Clarke 1866",6378206.4,294.9786982138982]],AUTHORITY["EPSG","4267"]])";
const std::string kNad83 =
    R"(GEOGCS["NAD83",DATUM["D83",SPHEROID["GRS 1980",6378137,298.257222101]],AUTHORITY["EPSG","4269"]])";

TEST(ShiftModelInfo, GridFileParameters)
{
    struct Case {
        const char* what;
        std::string parameters;
        std::string grid_file;
    };
    // Latitude, longitude, easting and northing difference files give a stem: folder and extension
    // go, and for easting and northing also a final marker, so "grids/nzgd2kE.gsb" becomes
    // "nzgd2k". The first stem ends the reading. Another parameter whose name ends in "_file"
    // keeps its file name whole and is replaced by a later one.
    const Case cases[] = {
        {"NADCON pair: the first decides",
         parameter("latitude_difference_file", "conus.las") + "," + parameter("longitude_difference_file", "other.los"),
         "conus"},
        {"longitude first", parameter("longitude_difference_file", "C:\\grids\\alaska.los"), "alaska"},
        {"easting E", parameter("easting_difference_file", "grids/nzgd2kE.gsb"), "nzgd2k"},
        {"easting X", parameter("easting_difference_file", "abcX.grd"), "abc"},
        {"easting X2C", parameter("easting_difference_file", "abcX2C.grd"), "abc"},
        {"easting without marker", parameter("easting_difference_file", "abc.grd"), "abc"},
        {"northing Y", parameter("northing_difference_file", "abcY.grd"), "abc"},
        {"northing N", parameter("northing_difference_file", "abcN.grd"), "abc"},
        {"northing Y2C", parameter("northing_difference_file", "abcY2C.grd"), "abc"},
        {"other file parameter kept whole", parameter("latitude_longitude_difference_file", "ntv2_0.gsb"),
         "ntv2_0.gsb"},
        {"a later other file parameter replaces", parameter("a_file", "x.gsb") + "," + parameter("b_file", "y.gsb"),
         "y.gsb"},
        {"a stem stops the reading",
         parameter("easting_difference_file", "pE.gsb") + "," + parameter("other_file", "z.gsb"), "p"},
        {"under 5 characters", parameter("_fil", "x.gsb"), ""},
        {"without _file", parameter("gridfile", "x.gsb"), ""},
    };
    for (const Case& c : cases) {
        // Each case gets a new record, so a file name left by the case before can't make an empty
        // expectation fail or hide a missing read.
        shift_model_info r;
        ASSERT_TRUE(r.parse(transform("S", param_mt("m", c.parameters)))) << c.what;
        EXPECT_EQ(r.grid_file, c.grid_file) << c.what;
    }
}

TEST(ShiftModelInfo, AConcatenationTakesItsGridShiftMethod)
{
    shift_model_info r;
    // The affine step comes first and has a file parameter too, but only the grid_shift step
    // counts. File, method code and accuracy are taken from that step.
    ASSERT_TRUE(r.parse(transform(
        "S", R"(CONCAT_MT[PARAM_MT["affine",PARAMETER["a_file","no.gsb"]],)" +
                 param_mt("grid_shift", parameter("b_file", "yes.gsb") + R"(,PARAMETER["transformation_accuracy",0.2])" +
                                            R"(,AUTHORITY["EPSG","9615"])") +
                 "]")));
    EXPECT_EQ(r.grid_file, "yes.gsb");
    EXPECT_EQ(r.epsg_method_code, 9615);
    EXPECT_TRUE(r.has_accuracy);
    EXPECT_DOUBLE_EQ(r.accuracy, 0.2);

    shift_model_info none;
    // A concatenation without a grid_shift step is still a valid record; it just has no grid file
    // and no accuracy.
    ASSERT_TRUE(none.parse(transform("S", R"(CONCAT_MT[PARAM_MT["affine",PARAMETER["a_file","no.gsb"]]])")));
    EXPECT_EQ(none.grid_file, "");
    EXPECT_FALSE(none.has_accuracy);
}

TEST(ShiftModelInfo, AGeographicShift)
{
    // The order of the two GEOGCS decides the direction: the first is the source, the second the
    // target.
    const std::string text =
        transform("NAD27 to NAD83", param_mt("NADCON", parameter("latitude_difference_file", "conus.las")) + "," +
                                        kNad27 + "," + kNad83 + R"(,AUTHORITY["EPSG","1241"],)" + zav("77"));
    shift_model_info r;
    ASSERT_TRUE(r.parse(text));
    EXPECT_EQ(r.name, "NAD27 to NAD83");
    EXPECT_EQ(r.transform_code, 1241);
    EXPECT_EQ(r.id, model_id(77));
    EXPECT_TRUE(r.id_is_decimal);
    EXPECT_EQ(r.source_crs_code, 4267);
    EXPECT_EQ(r.target_crs_code, 4269);
    EXPECT_EQ(r.source_crs_name, "NAD27");
    EXPECT_EQ(r.target_crs_name, "NAD83");
    // A geographic shift keeps its definition text unchanged, while a projected shift replaces it
    // with a derived PROJCS.
    EXPECT_EQ(r.crs_wkt, text);
    const grid_model_parameters p = r.to_grid_model_parameters();
    EXPECT_EQ(p.model_kind(), 3);
    EXPECT_EQ(p.model_id(), 77);
    EXPECT_DOUBLE_EQ(p.source_ellipsoid().semi_major_axis(), 6378206.4);
    EXPECT_DOUBLE_EQ(p.target_ellipsoid().semi_major_axis(), 6378137.0);
    // The ellipsoid texts carry the names of the coordinate systems, not those of the spheroids
    // such as "Clarke 1866".
    EXPECT_EQ(p.ellipsoid_text(), "NAD27");
    EXPECT_EQ(p.target_ellipsoid_text(), "NAD83");
    EXPECT_EQ(p.file_name(), "conus");

    const std::string written = r.to_wkt();
    // A record with an EPSG transformation code is written without its ZAV authority.
    EXPECT_EQ(written.find("ZAV"), std::string::npos);
    EXPECT_NE(written.find(R"(AUTHORITY["EPSG","1241"])"), std::string::npos);
    shift_model_info stray;
    // Characters ahead of the TRANSFORM are skipped when reading and do not come back in the
    // written text.
    ASSERT_TRUE(stray.parse("12 x " + text));
    EXPECT_EQ(stray.to_wkt(), written);

    shift_model_info uncoded;
    const std::string text_without_code =
        transform("S", kNad27 + ",\n " + kNad83 + "," + zav("77"));
    ASSERT_TRUE(uncoded.parse(text_without_code));
    // Without an EPSG code the ZAV authority is kept, and the text returns character for
    // character, including the line break between the two systems.
    EXPECT_EQ(uncoded.to_wkt(), text_without_code);
}

TEST(ShiftModelInfo, AProjectedShiftGetsItsDerivedProjectedCs)
{
    const std::string projcs = R"(PROJCS["UTM 32",)" + kWgs84 +
                               R"(,PROJECTION["Transverse_Mercator"],AUTHORITY["EPSG","32632"]])";
    const std::string method = param_mt("grid_shift", parameter("easting_difference_file", "utmE.grd"));
    shift_model_info r;
    // The second GEOGCS has no authority, so the target code stays 0; the PROJCS supplies the
    // projected name and code instead.
    ASSERT_TRUE(r.parse(transform("Local fix", method + "," + kWgs84 + R"(,GEOGCS["Shifted"],)" + projcs + "," +
                                                   zav("123456789"))));
    EXPECT_EQ(r.target_crs_code, 0);
    EXPECT_EQ(r.projected_crs_name, "UTM 32");
    EXPECT_EQ(r.projected_crs_code, 32632);
    // The id text has nine characters and is therefore read as hexadecimal, which also clears the
    // decimal flag.
    EXPECT_EQ(r.id, model_id(0x123456789));
    EXPECT_FALSE(r.id_is_decimal);
    const const_wkt_object derived(r.crs_wkt);
    const auto* node = derived.first_child();
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(node->is_keyword("PROJCS"));
    // The derived system joins the PROJCS name and the transformation name. It is no longer EPSG
    // 32632, so that authority must be gone from it.
    EXPECT_EQ(node->name(), "UTM 32 - Local fix");
    EXPECT_EQ(node->child_with_value("AUTHORITY", "EPSG"), nullptr);
    // The walk below needs two children, since both last and before_last are dereferenced after
    // it.
    ASSERT_GE(node->child_count(), 2U);
    const const_wkt_object_node* last = nullptr;
    const const_wkt_object_node* before_last = nullptr;
    for (const auto& c : static_cast<const const_wkt_object_node*>(node)->children()) {
        before_last = last;
        last = &c;
    }
    EXPECT_TRUE(before_last->is_keyword("PARAM_MT"));
    EXPECT_TRUE(last->is_keyword("AUTHORITY"));
    // The authority holds the id text as it was given, not the 32-digit form of the id.
    EXPECT_EQ(last->value(1), "123456789");
    EXPECT_EQ(r.to_wkt(), r.crs_wkt);
    EXPECT_EQ(r.to_grid_model_parameters().extra_text(), "UTM 32");

    shift_model_info no_projcs;
    // With no PROJCS there is nothing to derive from. The parse still succeeds and crs_wkt stays
    // empty.
    ASSERT_TRUE(no_projcs.parse(transform("S", method + "," + kWgs84)));
    EXPECT_TRUE(no_projcs.crs_wkt.empty());
}

TEST(ShiftModelInfo, FailuresAndClear)
{
    shift_model_info r;
    // A definition has to be a TRANSFORM; a bare GEOGCS is refused.
    EXPECT_FALSE(r.parse(kNad27));
    // A short id text without a number makes the parse return false, whereas the longer one below
    // takes the hexadecimal way and throws at the "z".
    EXPECT_FALSE(r.parse(transform("S", zav("abc"))));
    EXPECT_EQ(r.name, "S");  // what was set before the id stays
    EXPECT_THROW(r.parse(transform("S", zav("0x12345678z"))), std::runtime_error);
    // A grid file name that leads to a parent folder makes the whole parse fail, not just the file
    // name.
    EXPECT_FALSE(r.parse(transform("S", param_mt("m", parameter("grid_file", "../x.gsb")))));
    EXPECT_TRUE(r.parse(R"(TRANSFORM["S"])"));  // no GEOGCS, method or file: still a record

    shift_model_info kept;
    ASSERT_TRUE(kept.parse(transform("S", kNad27 + "," + kNad83 + "," + zav("5"))));
    kept.clear();
    EXPECT_EQ(kept.id, model_id(0));
    EXPECT_TRUE(kept.name.empty());
    EXPECT_TRUE(kept.crs_wkt.empty());
    // The id and the texts are emptied, but clear leaves the source ellipsoid as the last parse
    // set it.
    EXPECT_DOUBLE_EQ(kept.source_ellipsoid.semi_major_axis(), 6378206.4);
    // An empty record has id 0, which the conversion hands on as model id -1.
    EXPECT_EQ(shift_model_info().to_grid_model_parameters().model_id(), -1);
}

}  // namespace
}  // namespace Zav::geo2::wkt
