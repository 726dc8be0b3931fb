// Transformation texts written from the real dataset's rows: both text kinds,
// both directions, unit conversion of stored values, grid files, the
// geocentric-domain route, identity texts, the messages, and the library's
// reader building a transformation from what is written.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include "geo2/base/wkt/wkt_object.h"
#include "geo2/crs/coordinate_manager.h"
#include "geo2/wkt/wkt_reader.h"
#include "tests/geo2/epsg/epsg_test_support.h"

namespace Zav::geo2 {
namespace {

// The number after `PARAMETER["name",` in the text; NaN when absent.
double parameter_value(const std::string& text, const std::string& name)
{
    // The key holds the opening quote and the comma after the name, so a search for "dx" cannot
    // stop at PARAMETER["rate_dx", in a text that carries both.
    const std::string key = "PARAMETER[\"" + name + "\",";
    const std::size_t at = text.find(key);
    // NaN compares unequal to everything, itself included, so a missing parameter fails the
    // EXPECT_DOUBLE_EQ and EXPECT_NEAR checks below. A 0 would pass for a parameter that is
    // written with the value 0.
    if (at == std::string::npos)
        return std::numeric_limits<double>::quiet_NaN();
    // strtod stops at the closing bracket by itself. A quoted value such as a grid file name
    // converts to 0, so this helper is for numeric parameters only.
    return std::strtod(text.c_str() + at + key.size(), nullptr);
}

// Checks syntax only: the tree is dropped on return and just the parser's verdict remains. Whether
// the text means something to the library is tested separately with the reader.
bool parses(const std::string& text)
{
    wkt::wkt_object tree;
    return tree.parse(text);
}

// The sign of the code picks the direction: 1311 runs from ED50 to WGS 84, -1311 back. The texts
// are compared whole, so parameter order, number format and closing brackets are fixed as well.
TEST(EpsgTransformationWkt, PositionVectorBothDirections)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    std::string error;
    // The two system texts come from the dataset itself, so a change in how a CRS is written does
    // not break this test. Only the parts put around them are spelled out here.
    const std::string ed50 = dataset->crs_wkt(4230, false, 0, error);
    const std::string wgs84 = dataset->crs_wkt(4326, false, 0, error);
    const std::string forward = dataset->transformation_wkt(1311, 0, error, 0);
    EXPECT_EQ(forward, R"(TRANSFORM["ED50_to_WGS_84_18",)" + ed50 + "," + wgs84 +
                           R"(,PARAM_MT["position_vector",PARAMETER["dx",-89.5],PARAMETER["dy",-93.8],)"
                           R"(PARAMETER["dz",-123.1],PARAMETER["ex",0],PARAMETER["ey",0],PARAMETER["ez",-0.156],)"
                           R"(PARAMETER["ppm",1.2],PARAMETER["transformation_accuracy",1],AUTHORITY["EPSG","9606"]],)"
                           R"(AUTHORITY["EPSG","1311"]])");
    // In the reverse text the two systems swap places and the seven parameters change sign, dx
    // from -89.5 to 89.5 and ppm from 1.2 to -1.2. A zero rotation stays "0" and does not become
    // "-0". The accuracy, the name and the authority code 1311 are the same in both directions.
    EXPECT_EQ(dataset->transformation_wkt(-1311, 0, error, 0),
              R"(TRANSFORM["ED50_to_WGS_84_18",)" + wgs84 + "," + ed50 +
                  R"(,PARAM_MT["position_vector",PARAMETER["dx",89.5],PARAMETER["dy",93.8],)"
                  R"(PARAMETER["dz",123.1],PARAMETER["ex",0],PARAMETER["ey",0],PARAMETER["ez",0.156],)"
                  R"(PARAMETER["ppm",-1.2],PARAMETER["transformation_accuracy",1],AUTHORITY["EPSG","9606"]],)"
                  R"(AUTHORITY["EPSG","1311"]])");
    // A second argument of 1 gives the GEOGTRAN form. It uses the long parameter names, sorted by
    // name, so the scale comes first and translations and rotations are mixed. Neither the
    // accuracy nor the method's own code is written.
    EXPECT_EQ(dataset->transformation_wkt(1311, 1, error, 0),
              R"(GEOGTRAN["ED50_to_WGS_84_18",)" + ed50 + "," + wgs84 +
                  R"(,METHOD["position_vector"],PARAMETER["Scale_Difference",1.2],PARAMETER["X_Axis_Rotation",0],)"
                  R"(PARAMETER["X_Axis_Translation",-89.5],PARAMETER["Y_Axis_Rotation",0],)"
                  R"(PARAMETER["Y_Axis_Translation",-93.8],PARAMETER["Z_Axis_Rotation",-0.156],)"
                  R"(PARAMETER["Z_Axis_Translation",-123.1],AUTHORITY["EPSG","1311"]])");
    EXPECT_EQ(error, "");
}

// A coordinate frame text keeps the stored rotation signs under its own
// keyword (the TOWGS84 node is the one that flips them).
TEST(EpsgTransformationWkt, CoordinateFrame)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    std::string error;
    const std::string text = dataset->transformation_wkt(1333, 0, error, 0);
    EXPECT_NE(text.find(R"(PARAM_MT["coordinate_frame",PARAMETER["dx",0.055],)"), std::string::npos) << text;
    // The same row reaches the TOWGS84 node of CRS 4133 as 0.0183, so a sign flip shared by both
    // writers would show up here.
    EXPECT_DOUBLE_EQ(parameter_value(text, "ex"), -0.0183);
    EXPECT_DOUBLE_EQ(parameter_value(dataset->transformation_wkt(-1333, 0, error, 0), "ex"), 0.0183);
    EXPECT_EQ(error, "");
}

// Amersfoort's rotations are stored in microradians.
TEST(EpsgTransformationWkt, StoredUnitsConverted)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    std::string error;
    const std::string text = dataset->transformation_wkt(1112, 0, error, 0);
    // The stored -6.3239 microradians become -6.3239e-6 * 648000 / pi = -1.304398 arc-seconds. The
    // tolerance of 1e-6 matches the six decimals of the expected figures.
    EXPECT_NEAR(parameter_value(text, "ex"), -1.304398, 1e-6);
    EXPECT_NEAR(parameter_value(text, "ey"), -0.103297, 1e-6);
    EXPECT_NEAR(parameter_value(text, "ez"), -1.144502, 1e-6);
    // The shift and the scale must come through unchanged: the conversion belongs to the rotations
    // alone, and 4.0775 is already in parts per million.
    EXPECT_DOUBLE_EQ(parameter_value(text, "dx"), 593.16);
    EXPECT_DOUBLE_EQ(parameter_value(text, "ppm"), 4.0775);
}

TEST(EpsgTransformationWkt, MolodenskyBadekasReverseKeepsEvaluationPoint)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    std::string error;
    const std::string forward = dataset->transformation_wkt(1066, 0, error, 0);
    const std::string reverse = dataset->transformation_wkt(-1066, 0, error, 0);
    ASSERT_NE(forward.find(R"(PARAM_MT["molodensky_badekas",)"), std::string::npos) << forward;
    // Reversing negates the seven shift, rotation and scale values. The comparison is between the
    // two texts, so no dataset values have to be repeated here.
    for (const char* name : {"dx", "dy", "dz", "ex", "ey", "ez", "ppm"})
        EXPECT_DOUBLE_EQ(parameter_value(reverse, name), -parameter_value(forward, name)) << name;
    // One absolute value backs up the relative checks. It also shows that a coordinate of ten
    // digits is written in full, not cut to six significant ones.
    EXPECT_DOUBLE_EQ(parameter_value(forward, "cx"), 3903453.148);
    // The evaluation point is the place the rotations and the scale act about, not a shift, so it
    // must keep its sign. Negating it would move the point to the other side of the earth's
    // centre.
    for (const char* name : {"cx", "cy", "cz"})
        EXPECT_DOUBLE_EQ(parameter_value(reverse, name), parameter_value(forward, name)) << name;
}

TEST(EpsgTransformationWkt, GridFiles)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    std::string error;
    const std::string nadcon = dataset->transformation_wkt(1241, 0, error, 0);
    // The expected piece starts at the comma before PARAM_MT and runs to the last bracket. The
    // latitude file must come before the longitude file, and nothing else may stand between the
    // files and the accuracy.
    EXPECT_NE(nadcon.find(R"(,PARAM_MT["NADCON",PARAMETER["latitude_difference_file","conus.las"],)"
                          R"(PARAMETER["longitude_difference_file","conus.los"],)"
                          R"(PARAMETER["transformation_accuracy",0.15],AUTHORITY["EPSG","9613"]],)"
                          R"(AUTHORITY["EPSG","1241"]])"),
              std::string::npos)
        << nadcon;
    // The text above is complete although a message is set: the file names do not count as numeric
    // parameters. A caller must therefore judge success by the returned text, not by an empty
    // message.
    EXPECT_EQ(error, "No parameters. ");
    error.clear();
    // This method has a single file for both differences, so one parameter takes the place of the
    // NADCON pair.
    const std::string ntv2 = dataset->transformation_wkt(15949, 0, error, 0);
    EXPECT_NE(ntv2.find(R"(PARAMETER["latitude_and_longitude_difference_file","BETA2007.gsb"])"), std::string::npos)
        << ntv2;
    const std::string kind1 = dataset->transformation_wkt(1241, 1, error, 0);
    // In this form the file name itself becomes the parameter name and the value is a plain 0. A
    // reader of the text has to take the file from the name position.
    EXPECT_NE(kind1.find(R"(,METHOD["NADCON"],PARAMETER["conus.las",0],PARAMETER["conus.los",0],)"
                         R"(AUTHORITY["EPSG","1241"]])"),
              std::string::npos)
        << kind1;
}

TEST(EpsgTransformationWkt, GeocentricRoute)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    std::string error;
    const std::string frame = dataset->transformation_wkt(7666, 0, error, 0);
    // All seven parameters are zero and are still written out, so an empty effect does not shorten
    // the list.
    EXPECT_NE(frame.find(R"(PARAM_MT["coordinate_frame",PARAMETER["dx",0],PARAMETER["dy",0],PARAMETER["dz",0],)"
                         R"(PARAMETER["ex",0],PARAMETER["ey",0],PARAMETER["ez",0],PARAMETER["ppm",0],)"
                         R"(PARAMETER["transformation_accuracy",0.01],AUTHORITY["EPSG","1032"]],)"
                         R"(AUTHORITY["EPSG","7666"]])"),
              std::string::npos)
        << frame;
    // Both entry points must give the same text for a geocentric code, so a caller need not know
    // in advance which kind of code it holds.
    EXPECT_EQ(frame, dataset->geocentric_transformation_wkt(7666, 0, error));
    EXPECT_EQ(error, "");

    const std::string rates = dataset->transformation_wkt(6276, 0, error, 0);
    EXPECT_NE(rates.find(R"(PARAM_MT["time_dependent_coordinate_frame",)"), std::string::npos) << rates;
    // The value and its yearly rate have names that differ only in the prefix. Reading both,
    // -0.08468 and 0.00142, shows that they are not mixed up.
    EXPECT_DOUBLE_EQ(parameter_value(rates, "dx"), -0.08468);
    EXPECT_DOUBLE_EQ(parameter_value(rates, "rate_dx"), 0.00142);
    EXPECT_DOUBLE_EQ(parameter_value(rates, "t_0"), 1994);
    EXPECT_EQ(error, "");

    // The geocentric methods are written as stored, and say so when the
    // reverse was asked for.
    EXPECT_EQ(dataset->transformation_wkt(-7666, 0, error, 0), frame);
    // Only the general entry point reports the ignored sign. The direct geocentric call below
    // returns the same forward text for -7666 and leaves the message empty.
    EXPECT_EQ(error, "Not Reversible. Original order used. ");
    // Without this the old message would still be in the string and the last check could not tell
    // that the next call is silent.
    error.clear();
    EXPECT_EQ(dataset->geocentric_transformation_wkt(-7666, 0, error), frame);
    EXPECT_EQ(error, "");
}

TEST(EpsgTransformationWkt, NoTransformation)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    // The smallest 64-bit value is in the list because a negative code means "reverse" and this
    // one has no positive counterpart: negating it overflows. It must end as "not found" like the
    // others.
    for (const std::int64_t code : {std::int64_t{16031}, std::int64_t{0}, std::int64_t{999999},
                                    std::numeric_limits<std::int64_t>::min()}) {
        std::string error;
        EXPECT_EQ(dataset->transformation_wkt(code, 0, error, 0), "") << code;
        EXPECT_EQ(error, "No transform found. ") << code;
        // Both calls give the same message, so a leftover from the first would hide a second call
        // that sets none.
        error.clear();
        EXPECT_EQ(dataset->geocentric_transformation_wkt(code, 0, error), "") << code;
        EXPECT_EQ(error, "No transform found. ") << code;
    }
}

TEST(EpsgTransformationWkt, LongitudeRotationReplacesSystem)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    // NTF to WGS 84 asked for through the rotation target NTF: the text
    // starts from NTF (Paris), the rotation's source.
    std::string error;
    const std::string plain = dataset->transformation_wkt(1193, 0, error, 0);
    // The last argument names a system to be replaced through a longitude rotation; 0 asks for
    // none. Here 4275 is given and the text must start from 4807.
    const std::string rotated = dataset->transformation_wkt(1193, 0, error, 4275);
    // rfind with position 0 matches only at the very start, so this is a "starts with" test on the
    // name and the first system.
    EXPECT_EQ(rotated.rfind(R"(TRANSFORM["NTF_to_WGS_84_1",)" + dataset->crs_wkt(4807, false, 0, error) + ",", 0), 0u)
        << rotated;
    // A system that the transformation does not use changes nothing and is no error: the text
    // equals the one written with 0.
    EXPECT_EQ(dataset->transformation_wkt(1193, 0, error, 4807), plain) << "4807 is not a system of 1193";
    EXPECT_EQ(error, "");
}

TEST(EpsgTransformationWkt, Identity)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    std::string error;
    const std::string text = dataset->identity_transformation_wkt(0, 4326, 4258, error);
    // The name is made from both system names, with spaces turned into underscores and "TO" in
    // between. No AUTHORITY follows PARAM_MT at the end, unlike in the texts above that are
    // written from a dataset code.
    EXPECT_EQ(text, R"(TRANSFORM["WGS_84_TO_ETRS89",)" + dataset->crs_wkt(4326, false, 1, error) + "," +
                        dataset->crs_wkt(4258, false, 1, error) +
                        R"(,PARAM_MT["geocentric_translation",PARAMETER["dx",0],PARAMETER["dy",0],PARAMETER["dz",0],)"
                        R"(PARAMETER["transformation_accuracy",0],AUTHORITY["EPSG","9603"]]])");
    EXPECT_NE(dataset->identity_transformation_wkt(1, 4326, 4258, error)
                  .find(R"(,METHOD["Geocentric_Translation"],PARAMETER["X_Axis_Translation",0],)"
                        R"(PARAMETER["Y_Axis_Translation",0],PARAMETER["Z_Axis_Translation",0]])"),
              std::string::npos);
    EXPECT_EQ(error, "");
    // The string is filled beforehand to show that asking for equal systems gives an empty text
    // without touching the message.
    error = "kept";
    EXPECT_EQ(dataset->identity_transformation_wkt(0, 4326, 4326, error), "");
    EXPECT_EQ(error, "kept");
}

// The reader builds the transformation between the two systems the text names.
TEST(EpsgTransformationWkt, ReaderAcceptsTexts)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    // Source and target are the names under which the manager should know the systems, in the
    // direction of the text: -1311 has them swapped. Where they are null, only parsing and reading
    // are checked.
    const struct {
        std::int64_t code;
        const char* source;
        const char* target;
    } cases[] = {
        {1311, "ED50", "WGS 84"},   {-1311, "WGS 84", "ED50"},         {1112, "Amersfoort", "WGS 84"},
        {1314, "OSGB 1936", "WGS 84"}, {1149, "ETRS89", "WGS 84"},     {1066, nullptr, nullptr},
        {1241, "NAD27", "NAD83"},   {15949, "DHDN", "WGS 84"},         {7666, nullptr, nullptr},
        {6276, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        std::string error;
        const std::string text = dataset->transformation_wkt(c.code, 0, error, 0);
        // An empty text ends the whole test, since the steps below would have nothing to read.
        ASSERT_FALSE(text.empty()) << c.code;
        EXPECT_TRUE(parses(text)) << c.code << ": " << text;
        // Reader and manager are new in each pass, so a definition found further down can only
        // come from this text.
        wkt::wkt_reader reader;
        coordinate_manager manager;
        // The text is wrapped in one more pair of brackets before it is parsed, which makes the
        // TRANSFORM node a child of the object handed to the reader.
        const bool read = reader.create_survey_crs(wkt::wkt_object("[" + text + "]"), manager, false);
        EXPECT_TRUE(read) << c.code << ": " << reader.message() << "\n" << text;
        if (c.source != nullptr) {
            EXPECT_NE(manager.find_transformation_definition(c.source, c.target), nullptr) << c.code;
        }
    }
    std::string error;
    const std::string identity = dataset->identity_transformation_wkt(0, 4326, 4258, error);
    wkt::wkt_reader reader;
    coordinate_manager manager;
    // The identity text has no transformation code of its own, and the reader must still accept
    // it.
    EXPECT_TRUE(reader.create_survey_crs(wkt::wkt_object("[" + identity + "]"), manager, false)) << reader.message();
}

}  // namespace
}  // namespace Zav::geo2
