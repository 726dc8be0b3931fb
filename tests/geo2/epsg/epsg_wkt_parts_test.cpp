// The small WKT pieces of the dataset texts on the real dataset: AXIS nodes
// and units out of coordinate-system names, UNIT nodes, PARAMETER lists and
// TOWGS84 nodes (units converted, rotation signs, rotation partners).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/geo2/epsg/epsg_test_support.h"

namespace Zav::geo2 {
namespace {

TEST(EpsgWktParts, AxesOfCoordinateSystems)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    // Each axis ends with a comma, the last one too, so that the next node can be appended
    // directly. The unit is 0 for 6423 because its axes do not share one unit: the height is not
    // in degrees.
    const struct {
        std::int64_t cs;
        const char* axes;
        std::int64_t unit;
    } cases[] = {
        {6422, R"(AXIS["latitude",NORTH],AXIS["longitude",EAST],)", 9102},  // "degree" by the dataset's name
        {4530, R"(AXIS["northing",NORTH],AXIS["easting",EAST],)", 9001},
        {6403, R"(AXIS["latitude",NORTH],AXIS["longitude",EAST],)", 9105},  // "grads"
        {6423, R"(AXIS["latitude",NORTH],AXIS["longitude",EAST],AXIS["ellipsoidal height",UP],)", 0},
        {6500, "", 9001},  // no "Axes" part
        {6499, R"(AXIS["height",UP],)", 9001},
        {6498, R"(AXIS["depth",DOWN],)", 9001},
    };
    for (const auto& c : cases) {
        // The message and the unit start with values that no case expects from the call. The unit
        // must always be written, even as 0, while the message must be left alone.
        std::string error = "kept";
        std::int64_t unit = -1;
        EXPECT_EQ(dataset->axes_wkt(dataset->coordinate_system_name(c.cs), unit, error), c.axes) << c.cs;
        EXPECT_EQ(unit, c.unit) << c.cs;
        EXPECT_EQ(error, "kept") << c.cs;
    }
}

TEST(EpsgWktParts, AxesOfWrittenNames)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    // Axes and orientations are paired by position, and the shorter list sets the count: a, b, c
    // with north, east gives two axes. The unit is read independently of the axes, so it can be
    // found when no axis is written. The case with ")" needs a raw string with its own delimiter,
    // because the expected text holds the characters that would end a plain one.
    const struct {
        const char* name;
        const char* axes;
        std::int64_t unit;
    } cases[] = {
        {"no parts at all", "", 0},
        {"Cartesian 2D CS. Axes: easting, northing (E,N). Orientations: east, north. UoM: m.",
         R"(AXIS["easting",EAST],AXIS["northing",NORTH],)", 9001},
        {"Axes: a, b, c. Orientations: north, east.", R"(AXIS["a",NORTH],AXIS["b",EAST],)", 0},
        {"Axes: a. UoM: m.", "", 9001},  // no orientations
        {"Orientations: up. UoM: metres.", "", 9001},
        {"Axis: (x). Orientation: up.", R"wkt(AXIS[")",UP],)wkt", 0},  // a leading '(' keeps the last character
        {"Axis: h. Orientation: up. UoM: degrees.", R"(AXIS["h",UP],)", 9102},
        {"Axis: h. Orientation: up. UoM: degree, degree, metre.", R"(AXIS["h",UP],)", 0},
        {"axis: h. orientation: up. UOM: m.", "", 0},  // keys are exact
        {"Axis: h: x. Orientation: up.", "", 0},      // not exactly key ':' value
        {"Axis:: h.. Orientation ::up", R"(AXIS["h",UP],)", 0},
        {"Axis: h. UoM: furlongs.", "", 0},
    };
    for (const auto& c : cases) {
        std::string error;
        std::int64_t unit = -1;
        EXPECT_EQ(dataset->axes_wkt(c.name, unit, error), c.axes) << c.name;
        EXPECT_EQ(unit, c.unit) << c.name;
    }
}

TEST(EpsgWktParts, UnitNodes)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    std::string error;
    // The node says "meter" although the dataset's stored name for 9001 is "metre", so the name is
    // not copied straight from the row.
    EXPECT_EQ(dataset->unit_wkt(9001, error), R"(UNIT["meter",1,AUTHORITY["EPSG","9001"]])");
    EXPECT_EQ(dataset->unit_wkt(9102, error), R"(UNIT["degree",0.0174532925199433,AUTHORITY["EPSG","9102"]])");
    EXPECT_EQ(error, "");
    // An unknown code gives no node at all, and here the message is set. The parameter list below
    // leaves out the same code without one.
    EXPECT_EQ(dataset->unit_wkt(424242, error), "");
    EXPECT_EQ(error, "Could not find units code. ");
}

TEST(EpsgWktParts, ParameterLists)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    const std::string meter = R"(UNIT["meter",1,AUTHORITY["EPSG","9001"]],)";
    // "UNIT" is not a parameter: its value is a unit code, and its node goes last, after the
    // parameters sorted by name. The value 1e300 does not fit any integer type, so its range has
    // to be tested before the conversion. A geoid file loses its number and gets an empty text.
    // Numbers have up to 14 significant digits, as in 0.33333333333333, and small ones are written
    // without an exponent.
    const struct {
        epsg_dataset::named_parameters values;
        bool with_unit;
        std::string text;
        const char* message;
    } cases[] = {
        {{}, true, "", "No parameters. "},
        {{{"UNIT", 9001}}, true, meter, ""},
        {{{"UNIT", 9001}}, false, "", ""},
        {{{"UNIT", 424242}}, true, "", ""},  // an unknown unit is left out quietly
        {{{"UNIT", 1e300}}, true, "", ""},
        {{{"geoid_model_file", 12}}, false, R"(PARAMETER["geoid_model_file",""],)", ""},
        {{{"scale_factor", 0.9996}, {"false_easting", 500000}, {"UNIT", 9001}},
         true,
         R"(PARAMETER["false_easting",500000],PARAMETER["scale_factor",0.9996],)" + meter,
         ""},
        {{{"b", -0.0000123}, {"a", 1.0 / 3.0}}, false,
         R"(PARAMETER["a",0.33333333333333],PARAMETER["b",-0.0000123],)", ""},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(dataset->parameters_wkt(9807, c.values, error, c.with_unit), c.text) << c.text;
        EXPECT_EQ(error, c.message) << c.text;
    }
}

TEST(EpsgWktParts, Towgs84Nodes)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    // The order is three translations, three rotations, then the scale. All seven are written even
    // when only translations are stored: 4275 gets four zeros after 320.
    const struct {
        std::int64_t crs;
        const char* text;
    } cases[] = {
        {4277, "TOWGS84[446.448,-125.157,542.06,0.15,0.247,0.842,-20.489]"},
        {4258, "TOWGS84[0,0,0,0,0,0,0]"},  // translations only, all zero
        {4275, "TOWGS84[-168,-60,320,0,0,0,0]"},
        // EST92's coordinate frame rotation 1333 (rX -0.0183) carries
        // position-vector rotations.
        {4133, "TOWGS84[0.055,-0.541,-0.185,0.0183,-0.0003,-0.007,-0.014]"},
        {4326, ""},
        {999999, ""},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(dataset->towgs84_wkt(c.crs, 0, error), c.text) << c.crs;
        // An empty expected text is the sign that nothing was found, and exactly then the message
        // is required.
        EXPECT_EQ(error, *c.text == 0 ? "No TOWGS84 found. " : "") << c.crs;
    }
}

// Amersfoort's parameters to WGS 84 are stored in microradians and parts per
// million; the node carries arc-seconds with all their digits.
TEST(EpsgWktParts, Towgs84ConvertsStoredUnits)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    std::string error;
    const std::string text = dataset->towgs84_wkt(4289, 0, error);
    EXPECT_EQ(error, "");
    // The prefix must be certain before the loop starts, because the text is read from a fixed
    // offset of 8, the length of "TOWGS84[".
    ASSERT_EQ(text.rfind("TOWGS84[", 0), 0u) << text;
    std::vector<double> values;
    const char* p = text.c_str() + 8;
    for (int i = 0; i < 7; ++i) {
        char* end = nullptr;
        values.push_back(std::strtod(p, &end));
        // Steps over the comma after each number. After the seventh it steps over the closing
        // bracket and the loop ends there.
        p = end + 1;
    }
    // Every digit of the microradians, not six significant ones.
    EXPECT_NEAR(values[3], -6.3239e-6 * 648000.0 / 3.14159265358979323846, 1e-10);
    EXPECT_NEAR(values[3], -1.304398, 1e-6);
    EXPECT_NEAR(values[4], -0.103297, 1e-6);
    EXPECT_NEAR(values[5], -1.144502, 1e-6);
    EXPECT_DOUBLE_EQ(values[0], 593.16);
    EXPECT_DOUBLE_EQ(values[6], 4.0775);
}

}  // namespace
}  // namespace Zav::geo2
