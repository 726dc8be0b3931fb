// CRS texts written from the real dataset's rows: geographic (2D, 3D,
// geocentric), projected, vertical and compound systems in the name styles,
// with TOWGS84 on request, the messages of missing pieces, and the library's
// WKT tree and reader accepting what is written.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "geo2/base/wkt/wkt_object.h"
#include "geo2/crs/coordinate_manager.h"
#include "geo2/wkt/wkt_reader.h"
#include "geo2/wkt/wkt_writer.h"
#include "tests/geo2/epsg/epsg_test_support.h"

namespace Zav::geo2 {
namespace {

// The dataset's writer settings: plain mode, two extra decimals.
wkt::wkt_writer dataset_writer()
{
    // The expected fragments need the same settings as the dataset's own writer. Otherwise the
    // numbers would be formatted with a different count of decimals and the exact comparisons
    // would fail.
    wkt::wkt_writer writer(0);
    writer.set_extra_decimals(2);
    return writer;
}

// The expected spheroid is built from the cached ellipsoid, not typed in. These tests thus check
// how a CRS text is assembled, while the ellipsoid values are checked in the cache tests. An
// absent code throws from at().
std::string spheroid(const epsg_dataset& dataset, std::int64_t code)
{
    return dataset_writer().ellipsoid_to_string(dataset.ellipsoids().at(code));
}

// The meridian is given the degree unit 9102 whatever the system's own unit is. The Paris case
// depends on this: its GEOGCS is in grads, yet the expected PRIMEM is still written with degrees.
std::string primem(const epsg_dataset& dataset, std::int64_t code)
{
    return dataset_writer().prime_meridian_to_string(dataset.prime_meridians().at(code),
                                                     dataset.units_by_code().at(9102));
}

const std::string kDegree = R"(UNIT["degree",0.0174532925199433,AUTHORITY["EPSG","9102"]])";
// The written name is "meter", although the dataset's unit cache lists 9001 as "metre".
const std::string kMeter = R"(UNIT["meter",1,AUTHORITY["EPSG","9001"]])";

// In the default style the 2D system name keeps its space, "WGS 84", while the datum name always
// has underscores here.
std::string wgs84_2d(const epsg_dataset& dataset)
{
    return R"(GEOGCS["WGS 84",DATUM["World_Geodetic_System_1984",)" + spheroid(dataset, 7030) +
           R"(,AUTHORITY["EPSG","6326"]],)" + primem(dataset, 8901) + "," + kDegree + R"(,AUTHORITY["EPSG","4326"]])";
}

std::string etrs89_2d(const epsg_dataset& dataset)
{
    return R"(GEOGCS["ETRS89",DATUM["European_Terrestrial_Reference_System_1989",)" + spheroid(dataset, 7019) +
           R"(,AUTHORITY["EPSG","6258"]],)" + primem(dataset, 8901) + "," + kDegree + R"(,AUTHORITY["EPSG","4258"]])";
}

// This checks only that the text forms a WKT tree. Whether a CRS can be built from it is left to
// the reader test at the end.
bool parses(const std::string& text)
{
    wkt::wkt_object tree;
    return tree.parse(text);
}

// The error string is passed straight through and not cleared, so a test may share one across
// several calls and check it once at the end.
std::string crs(epsg_dataset& dataset, std::int64_t code, std::string& error, bool towgs84 = false, int style = 0)
{
    return dataset.crs_wkt(code, towgs84, style, error);
}

TEST(EpsgCrsWkt, GeographicInNameStyles)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    std::string error;
    EXPECT_EQ(crs(*dataset, 4326, error), wgs84_2d(*dataset));
    EXPECT_EQ(crs(*dataset, 4258, error), etrs89_2d(*dataset));
    EXPECT_EQ(crs(*dataset, 4326, error, false, 1).rfind(R"(GEOGCS["WGS_84",DATUM["World_Geodetic_System_1984",)", 0),
              0u);
    {
        // Two settings act together. The thread style 2 adds the "D_" prefix to the datum in both
        // calls, but the "GCS_" prefix and the underscores in the system name appear only when the
        // style argument is 1 as well.
        epsg_dataset::scoped_thread_name_style esri(*dataset, 2);
        const std::string text = crs(*dataset, 4326, error, false, 1);
        EXPECT_EQ(text.rfind(R"(GEOGCS["GCS_WGS_84",DATUM["D_World_Geodetic_System_1984",)", 0), 0u) << text;
        // Without the style choice a 2D system keeps its stored name.
        EXPECT_EQ(crs(*dataset, 4326, error).rfind(R"(GEOGCS["WGS 84",DATUM["D_World_Geodetic_System_1984",)", 0),
                  0u);
    }
    EXPECT_EQ(error, "");
}

TEST(EpsgCrsWkt, GeographicUnitsAxesAndMeridians)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    std::string error;
    const std::string paris = crs(*dataset, 4807, error);
    EXPECT_NE(paris.find(primem(*dataset, 8903) + R"(,UNIT["grad",0.0157079632679489,AUTHORITY["EPSG","9105"]])"),
              std::string::npos)
        << paris;

    // Unlike the 2D text, a 3D text has underscores in its name even with style 0, and its axes
    // stand before the unit. The single unit is the degree, although the third axis is a height.
    const std::string wgs84_3d = crs(*dataset, 4979, error);
    EXPECT_EQ(wgs84_3d, R"(GEOGCS["WGS_84",DATUM["World_Geodetic_System_1984",)" + spheroid(*dataset, 7030) +
                            R"(,AUTHORITY["EPSG","6326"]],)" + primem(*dataset, 8901) +
                            R"(,AXIS["latitude",NORTH],AXIS["longitude",EAST],AXIS["ellipsoidal height",UP],)" +
                            kDegree + R"(,AUTHORITY["EPSG","4979"]])");
    // Geocentric systems are written as GEOGCS in degrees, without axes.
    const std::string geocentric = crs(*dataset, 4978, error);
    EXPECT_EQ(geocentric, R"(GEOGCS["WGS_84",DATUM["World_Geodetic_System_1984",)" + spheroid(*dataset, 7030) +
                              R"(,AUTHORITY["EPSG","6326"]],)" + primem(*dataset, 8901) + "," + kDegree +
                              R"(,AUTHORITY["EPSG","4978"]])");
    EXPECT_EQ(error, "");
}

// The unused variant: axes like a 3D text, the unit of the coordinate-system
// name or metre.
TEST(EpsgCrsWkt, GeographicVariantWithAxes)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    // The tails show where this variant departs from the usual text: 4979 ends in metres and not
    // degrees, and the 2D system 4326 gets axes too.
    const struct {
        std::int64_t code;
        std::string tail;
    } cases[] = {
        {4979, R"(AXIS["ellipsoidal height",UP],)" + kMeter + R"(,AUTHORITY["EPSG","4979"]])"},
        {4326, R"(AXIS["longitude",EAST],)" + kDegree + R"(,AUTHORITY["EPSG","4326"]])"},
    };
    for (const auto& c : cases) {
        // The caller owns the selected row and must finalize it. That happens before the
        // assertions on the text, because a failing ASSERT leaves the function and would leak the
        // statement.
        sqlite3_stmt* row = dataset->select_crs(c.code);
        ASSERT_NE(row, nullptr);
        std::string error;
        const std::string text = dataset->geographic_wkt_with_axes(c.code, 0, false, row, error);
        sqlite3_finalize(row);
        // This must come before the substr call: the sizes are unsigned, so a text shorter than
        // the tail would make the subtraction wrap round.
        ASSERT_GE(text.size(), c.tail.size());
        EXPECT_EQ(text.substr(text.size() - c.tail.size()), c.tail) << text;
        EXPECT_EQ(text.rfind(R"(GEOGCS["WGS_84",)", 0), 0u) << text;
        EXPECT_EQ(error, "");
    }
}

TEST(EpsgCrsWkt, Projected)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    std::string error;
    // The parameters are expected in alphabetical order of their names, and the linear unit and
    // authority follow them.
    const std::string tail =
        R"(,PARAMETER["central_meridian",9],PARAMETER["false_easting",500000],PARAMETER["false_northing",0],)"
        R"(PARAMETER["latitude_of_origin",0],PARAMETER["scale_factor",0.9996],)" +
        kMeter + R"(,AUTHORITY["EPSG","25832"]])";
    // With style 0 the system name already has underscores, but the projection name keeps its
    // space. Style 1 below changes the latter to "Transverse_Mercator".
    EXPECT_EQ(crs(*dataset, 25832, error), R"(PROJCS["ETRS89_UTM_zone_32N",)" + etrs89_2d(*dataset) +
                                               R"(,PROJECTION["Transverse Mercator",AUTHORITY["EPSG","9807"]])" +
                                               tail);
    const std::string underscored = crs(*dataset, 25832, error, false, 1);
    EXPECT_NE(underscored.find(R"(PROJECTION["Transverse_Mercator",)"), std::string::npos) << underscored;
    EXPECT_NE(underscored.find(R"(GEOGCS["ETRS89",)"), std::string::npos) << underscored;
    EXPECT_EQ(error, "");
}

TEST(EpsgCrsWkt, Vertical)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    const struct {
        std::int64_t code;
        std::string text;
    } cases[] = {
        {5861, R"(VERT_CS["LAT_depth",VERT_DATUM["Lowest_Astronomic_Tide",2006,AUTHORITY["EPSG","1080"]],)"
               R"(AXIS["depth",DOWN],)" + kMeter + R"(,AUTHORITY["EPSG","5861"]])"},
        {5701, R"(VERT_CS["ODN_height",VERT_DATUM["Ordnance_Datum_Newlyn",2005,AUTHORITY["EPSG","5101"]],)"
               R"(AXIS["height",UP],)" + kMeter + R"(,AUTHORITY["EPSG","5701"]])"},
        // "ft(Br36)" names no unit; the axes record it.
        {5754, R"(VERT_CS["Poolbeg_height_ft_Br36",VERT_DATUM["Poolbeg",2005,AUTHORITY["EPSG","5152"]],)"
               R"wkt(AXIS["height",UP],UNIT["British foot (1936)",0.3048007491,AUTHORITY["EPSG","9095"]],)wkt"
               R"(AUTHORITY["EPSG","5754"]])"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(dataset->vertical_crs_wkt(c.code, error), c.text) << c.code;
        // The general entry point must give exactly the text of the vertical writer for such
        // codes.
        EXPECT_EQ(crs(*dataset, c.code, error), c.text) << c.code;
        EXPECT_EQ(error, "") << c.code;
    }
    std::string error;
    // An unknown vertical system is reported in the error, but an unknown vertical datum only
    // gives an empty text. The error is cleared in between so that the second check does not see
    // the first message.
    EXPECT_EQ(dataset->vertical_crs_wkt(999999, error), "");
    EXPECT_EQ(error, "Vertical system not found.");
    error.clear();
    EXPECT_EQ(dataset->vertical_datum_wkt(999999, error), "");
    EXPECT_EQ(error, "");
}

TEST(EpsgCrsWkt, Compound)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    std::string error;
    // A compound text is the horizontal text and the vertical text, unchanged, inside one node.
    // Only the compound name is normalised, with its spaces turned to underscores and the plus
    // sign kept.
    EXPECT_EQ(crs(*dataset, 7405, error), R"(COMPD_CS["OSGB_1936_British_National_Grid_+_ODN_height",)" +
                                              crs(*dataset, 27700, error) + "," + crs(*dataset, 5701, error) +
                                              R"(,AUTHORITY["EPSG","7405"]])");
    const std::string canada = crs(*dataset, 6649, error);
    // The raw string needs its own delimiter because the name "NAD83(CSRS)" is followed by a
    // quote, and that pair of characters would end a plain raw string. The brackets survive in the
    // GEOGCS name but not in the compound name.
    EXPECT_EQ(canada.rfind(R"wkt(COMPD_CS["NAD83_CSRS_+_CGVD2013_height",GEOGCS["NAD83(CSRS)",)wkt", 0), 0u) << canada;
    EXPECT_EQ(error, "");

    // Without a horizontal part the whole text is empty; the vertical part is not returned alone.
    EXPECT_EQ(crs(*dataset, 8820, error), "");
    EXPECT_EQ(error, "No horizontal system added - may be an unsupported 3D CRS.");
}

TEST(EpsgCrsWkt, Towgs84InDatum)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    // The last member is only printed when a check fails. A shift of three values is padded to
    // seven with zeros, as 4807 shows.
    const struct {
        std::int64_t code;
        const char* towgs84;
        const char* spheroid_of;
    } cases[] = {
        {4277, "TOWGS84[446.448,-125.157,542.06,0.15,0.247,0.842,-20.489]", "OSGB 1936"},
        {4258, "TOWGS84[0,0,0,0,0,0,0]", "ETRS89"},
        {4807, "TOWGS84[-168,-60,320,0,0,0,0]", "NTF (Paris): from its rotation target 4275"},
    };
    for (const auto& c : cases) {
        std::string error;
        const std::string text = crs(*dataset, c.code, error, true);
        // The search text includes the following SPHEROID, so it also fixes the position of the
        // node inside the datum.
        EXPECT_NE(text.find(std::string(c.towgs84) + ",SPHEROID["), std::string::npos) << c.spheroid_of << text;
        EXPECT_EQ(error, "") << c.code;
    }
    std::string error;
    // A missing TOWGS84 is a note, not a failure: the full text is still returned, identical to
    // the one without the request. A non-empty error therefore does not mean an empty text.
    EXPECT_EQ(crs(*dataset, 4326, error, true), wgs84_2d(*dataset));
    EXPECT_EQ(error, "No TOWGS84 found. ");
    // The projected system's area of use reaches the choice; the node sits in its base datum.
    error.clear();
    EXPECT_NE(crs(*dataset, 27700, error, true).find("TOWGS84["), std::string::npos);
}

TEST(EpsgCrsWkt, AbsentCodes)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    // The error is preset to show that this entry point leaves it alone for an absent code,
    // whereas the vertical writer called directly reports one.
    for (const std::int64_t code : {std::int64_t{0}, std::int64_t{999999}, std::int64_t{-4326}}) {
        std::string error = "kept";
        EXPECT_EQ(crs(*dataset, code, error), "") << code;
        EXPECT_EQ(error, "kept") << code;
    }
    // An engineering system has no text of its own.
    std::string error;
    EXPECT_EQ(crs(*dataset, 8377, error), "");
}

TEST(EpsgCrsWkt, PairList)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    std::string error;
    // The text lists the first system, the second system, one TRANSFORM for the operation code,
    // and then one for the code pair, whose name joins both system names with "_TO_".
    const std::string text = dataset->crs_pair_wkt(4326, 4258, {7666}, {{4326, 4258}}, error);
    EXPECT_EQ(text.rfind(wgs84_2d(*dataset) + "," + etrs89_2d(*dataset) + R"(,TRANSFORM["WGS_84_G1762_to_ITRF2008_1",)",
                         0),
              0u)
        << text;
    EXPECT_NE(text.find(R"(,TRANSFORM["WGS_84_TO_ETRS89",)"), std::string::npos);
    // The nodes are siblings without a common root, so brackets are put around them to make one
    // tree.
    EXPECT_TRUE(parses("[" + text + "]"));
}

// Every text parses as a tree, and the reader builds a survey set from it.
TEST(EpsgCrsWkt, ReaderAcceptsTexts)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    const std::int64_t codes[] = {4326, 4258, 4277, 4807, 4289, 4617, 4979, 4978, 4937, 25832, 27700, 2056,
                                  3006, 3857, 3395, 5861, 5701, 5754, 5714, 7405, 6649, 6150};
    for (const bool towgs84 : {false, true}) {
        for (const std::int64_t code : codes) {
            // The error is not checked in this test, since a system without a shift, such as 4326,
            // leaves a note there when TOWGS84 is requested.
            std::string error;
            const std::string text = crs(*dataset, code, error, towgs84);
            ASSERT_FALSE(text.empty()) << code;
            EXPECT_TRUE(parses(text)) << code << ": " << text;
            // Reader and manager are new for each text, so nothing read from one system can help
            // or disturb the next.
            wkt::wkt_reader reader;
            coordinate_manager manager;
            EXPECT_TRUE(reader.create_survey_crs(wkt::wkt_object("[" + text + "]"), manager, false))
                << code << ": " << reader.message() << "\n"
                << text;
        }
    }
}

}  // namespace
}  // namespace Zav::geo2
