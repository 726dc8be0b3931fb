// The GIGS conversion and transformation files run through coordinate
// managers built from WKT alone: each projected CRS written by hand as a
// PROJCS from the GIGS 3205-3207 definitions (parameters in the
// conversion's own units, the GEOGCS unit and meridian of its base), each
// transformation as a TRANSFORM between the two GEOGCS of its 3208 row.
// Every row is converted in its stated direction within the file's
// tolerances; the round-trip rows over 1000 cycles.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "geo2/crs/coordinate_manager.h"
#include "geo2/wkt/wkt_reader.h"
#include "tests/geo2/support/gigs_file.h"
#include "tests/geo2/support/ground_distance.h"
#include "tests/geo2/wkt/wkt_test_support.h"

namespace Zav::geo2::wkt {
namespace {

using test::kDeg;

// Coordinate kinds in the manager's own angle and length units.
constexpr coordinate_kind kGeographicOwnUnit{0x0812};
// Both conversion kinds follow the units of the WKT under test, so a row's numbers go in and come
// out unscaled, whether the GEOGCS counts in degrees or grads and the PROJCS in metres or feet.
constexpr coordinate_kind kProjectedOwnUnit{0x8014};
// Used at both ends of a transformation: row values go in and come out as plain degrees, and
// check() only has to multiply by kDeg.
constexpr coordinate_kind kGeographicDegrees{0x0212};

// Must stay above the kGeog strings. Namespace-scope strings are built in order of definition, and
// gigs_geogcs reads this one as its default unit while those are being built.
const std::string kDegreeUnit = R"wkt(UNIT["degree",0.0174532925199433,AUTHORITY["EPSG","9102"]])wkt";

// The letter goes into both the GEOGCS and the DATUM name, which keeps two systems apart when they
// stand in one TRANSFORM. The spheroid argument carries two numbers in one string, comma included,
// and they are pasted unquoted after the ellipsoid name.
std::string gigs_geogcs(const std::string& letter, const std::string& spheroid, const std::string& primem = "0",
                   const std::string& unit = kDegreeUnit)
{
    return R"wkt(GEOGCS["GIGS geogCRS )wkt" + letter + R"wkt(",DATUM["GIGS geodetic datum )wkt" + letter +
           R"wkt(",SPHEROID["GIGS ellipsoid",)wkt" + spheroid + R"wkt(]],PRIMEM["GIGS PM",)wkt" + primem + "]," +
           unit + "]";
}

const std::string kGeogA = gigs_geogcs("A", "6378137,298.257223563");
const std::string kGeogB = gigs_geogcs("B", "6377563.396,299.3249646");
const std::string kGeogC = gigs_geogcs("C", "6377397.155,299.1528128");
// Same ellipsoid as C but another prime meridian, 106.807719444444 degrees east of Greenwich.
// Angles of a projection on this base count from there: the central meridian 3.192280556 of D5
// lies at 110 degrees from Greenwich.
const std::string kGeogD = gigs_geogcs("D", "6377397.155,299.1528128", "106.807719444444");
const std::string kGeogE = gigs_geogcs("E", "6378388,297");
const std::string kGeogG = gigs_geogcs("G", "6378137,298.257222101");
// Differs from the others in three ways. The second spheroid number is the semi-minor axis in
// metres, equal to an inverse flattening of about 293.466. The angle unit is the grad. The prime
// meridian is still written in degrees: 2.33722917 degrees is 2.5969213 grad.
const std::string kGeogH =
    gigs_geogcs("H", "6378249.2,6356515", "2.33722917",
           R"wkt(UNIT["grad",0.01570796326794897,AUTHORITY["EPSG","9105"]])wkt");
const std::string kGeogK = gigs_geogcs("K", "6378160,298.247167427");
const std::string kGeogY = gigs_geogcs("Y", "6378245,298.3");

// Writes the pairs in list order, each with a leading comma, so the result can follow a closed
// element directly and two results can be joined with a plus. An empty list gives an empty string.
// Values are pasted without quotes and must be numbers as WKT writes them.
std::string parameters(std::initializer_list<std::pair<const char*, const char*>> list)
{
    std::string out;
    for (const auto& [name, value] : list)
        out += R"wkt(,PARAMETER[")wkt" + std::string(name) + R"wkt(",)wkt" + value + "]";
    return out;
}

// The params text must be empty or begin with a comma, as parameters() makes it, because none is
// put between PROJECTION and the first PARAMETER. False eastings and northings in it are in the
// given unit, angles in the unit of the GEOGCS.
std::string projcs(const std::string& name, const std::string& geog, const std::string& method,
                   const std::string& params, const std::string& unit = R"wkt(UNIT["metre",1])wkt")
{
    return R"wkt(PROJCS[")wkt" + name + R"wkt(",)wkt" + geog + R"wkt(,PROJECTION[")wkt" + method + R"wkt("])wkt" +
           params + "," + unit + "]";
}

struct conversion_case {
    // Name by which find_gigs_file looks for the data; also printed as the case's label.
    const char* stem;
    // A complete PROJCS without the outer square brackets, which the test adds itself.
    std::string projcs;
    bool northing_first = false;  // the file lists northing before easting
    bool negated = false;         // the file holds westings and southings
};

// GoogleTest prints a parameter through this operator when it lists or reports a case. Without it
// the struct would appear as a dump of its bytes.
std::ostream& operator<<(std::ostream& os, const conversion_case& c) { return os << c.stem; }

// Holds no state: every case builds its own manager and reader, so nothing carries over from one
// projection to the next.
class WktReaderGigsConversion : public ::testing::TestWithParam<conversion_case> {};

// The manager gets its CRS from the WKT alone, then each row is converted in the direction the
// file states and compared with the other half of that row. Projected results are compared per
// axis, geographic ones as distances on the ground.
TEST_P(WktReaderGigsConversion, RowsWithinTheFileTolerances)
{
    const conversion_case& c = GetParam();
    const auto path = test::find_gigs_file(c.stem);
    if (!path)
        GTEST_SKIP() << "GIGS data not found: " << c.stem;
    const auto file = test::gigs_file::read(*path);
    // Absent data skips the case, but data that is found and cannot be read fails it. The check
    // also guards the dereferences of file below.
    ASSERT_TRUE(file.has_value());

    coordinate_manager m;
    wkt_reader reader;
    ASSERT_TRUE(reader.create_survey_crs(wkt_object("[" + c.projcs + "]"), m, true)) << reader.message();
    ASSERT_NE(m.map_projection(), nullptr);
    // Both requests name the same datum at each end and differ only in coordinate kind, so the
    // rows exercise the projection and no datum shift.
    const std::string name = m.datum_name_by_index(0);
    conversion_request forward, reverse;
    ASSERT_TRUE(m.make_request_by_names(forward, name, kGeographicOwnUnit, name, kProjectedOwnUnit));
    ASSERT_TRUE(m.make_request_by_names(reverse, name, kProjectedOwnUnit, name, kGeographicOwnUnit));
    const double cartesian = file->tolerance("Cartesian Tolerance")->value;
    // Turns an angular tolerance into metres by multiplying radians by a rounded earth radius. A
    // tolerance of 3e-7 degrees, for example, is 5.24e-9 radians and gives about 0.034 m.
    const double ground = file->tolerance("Geographic Tolerance")->radians().value() * 6.4e6;
    // The drift of a round trip is measured once, on the ground, while the file states an angular
    // and a cartesian limit. The larger of the two in metres applies.
    const double trip = std::max(file->tolerance("Round Trip Geographic Tolerance")->radians().value() * 6.4e6,
                                 file->tolerance("Round Trip Cartesian Tolerance")->value);
    const geodetic_datum& datum = *m.geodetic_datum(0);
    // Geographic values in the GEOGCS unit, compared on the ground in degrees.
    const double to_degrees = m.angle_unit().factor() / kDeg;
    // Takes points in the GEOGCS unit with longitude in x and latitude in y. For grads to_degrees
    // is 0.9, so 52 becomes 46.8 degrees before kDeg makes it radians. Comparing on the ground
    // keeps the longitude limit meaningful at high latitudes, where a degree of longitude is
    // short.
    const auto ground_difference = [&](const vertex& expected, const vertex& actual) {
        return test::ground_distance(datum.get_ellipsoid(), expected.x * to_degrees * kDeg,
                                     expected.y * to_degrees * kDeg, 0, actual.x * to_degrees * kDeg,
                                     actual.y * to_degrees * kDeg, 0);
    };
    // Flips westings and southings into the eastings and northings compared below: a westing of
    // 200000 becomes x = -200000.
    const double sign = c.negated ? -1.0 : 1.0;

    int rows = 0;
    for (const test::gigs_row& row : file->rows()) {
        const std::string id = row.text(0);
        // Latitude stands in column 1 and longitude in column 2, so they are swapped to put
        // longitude in x.
        const vertex geo{row.number(2), row.number(1), 0};
        // Columns 3 and 4 are easting and northing, or the reverse when northing_first is set;
        // either way the easting ends up in x.
        const vertex grid = c.northing_first ? vertex{sign * row.number(4), sign * row.number(3), 0}
                                             : vertex{sign * row.number(3), sign * row.number(4), 0};
        vertex out{};
        if (file->direction(row) == "FORWARD") {
            // A result of 0 counts as a failed conversion. ASSERT ends the whole case here, since
            // out would hold nothing worth comparing, whereas a missed tolerance below lets the
            // remaining rows run.
            ASSERT_NE(m.convert(out, geo, forward), 0) << id;
            EXPECT_NEAR(out.x, grid.x, cartesian) << id;
            EXPECT_NEAR(out.y, grid.y, cartesian) << id;
        } else {
            // Any direction other than FORWARD lands here, and the grid values become the input.
            ASSERT_NE(m.convert(out, grid, reverse), 0) << id;
            const test::ground_difference d = ground_difference(geo, out);
            EXPECT_LE(std::fabs(d.north), ground) << id;
            EXPECT_LE(std::fabs(d.east), ground) << id;
        }
        if (file->round_trip(row)) {
            // Starts from the geographic side whatever the row's direction. Each cycle feeds its
            // result into the next, so the rounding of 2000 conversions adds up in p.
            vertex p = geo, there{};
            for (int i = 0; i < 1000; ++i) {
                m.convert(there, p, forward);
                m.convert(p, there, reverse);
            }
            // Compared with the starting point and not with the file's grid values, so only the
            // drift counts here; the accuracy of a single conversion was tested above.
            const test::ground_difference d = ground_difference(geo, p);
            EXPECT_LE(std::max(std::fabs(d.north), std::fabs(d.east)), trip) << id;
        }
        ++rows;
    }
    // A file that yields no rows would otherwise pass without one comparison.
    EXPECT_GT(rows, 0);
}

// Shared by G17 and G18, which differ only in length unit and false origin. It leaves out the
// false origin so that each can append its own.
const std::string kUtahNorth = parameters({{"latitude_of_origin", "40.33333333"},
                                           {"central_meridian", "-111.5"},
                                           {"standard_parallel_1", "41.78333333"},
                                           {"standard_parallel_2", "40.71666667"}});

INSTANTIATE_TEST_SUITE_P(
    ProjectedSystems, WktReaderGigsConversion,
    ::testing::Values(
        conversion_case{"GIGS_conv_5101_TM_output_part1_JHS",
                        projcs("GIGS projCRS A2", kGeogA, "Transverse_Mercator",
                               parameters({{"latitude_of_origin", "49"},
                                           {"central_meridian", "-2"},
                                           {"scale_factor", "0.9996012717"},
                                           {"false_easting", "400000"},
                                           {"false_northing", "-100000"}}))},
        conversion_case{"GIGS_conv_5102_LCC1_output_part2",
                        projcs("GIGS projCRS H19", kGeogH, "Lambert_Conformal_Conic_1SP",
                               parameters({{"latitude_of_origin", "52"},
                                           {"central_meridian", "0"},
                                           {"scale_factor", "0.99987742"},
                                           {"false_easting", "600000"},
                                           {"false_northing", "2200000"}}))},
        conversion_case{"GIGS_conv_5103_LCC2_output_part2",
                        projcs("GIGS projCRS G17", kGeogG, "Lambert_Conformal_Conic_2SP",
                               kUtahNorth + parameters({{"false_easting", "1640419.948"},
                                                        {"false_northing", "3280839.895"}}),
                               R"wkt(UNIT["foot",0.3048])wkt")},
        conversion_case{"GIGS_conv_5103_LCC2_output_part3",
                        projcs("GIGS projCRS G18", kGeogG, "Lambert_Conformal_Conic_2SP",
                               kUtahNorth + parameters({{"false_easting", "1640416.667"},
                                                        {"false_northing", "3280833.333"}}),
                               R"wkt(UNIT["US survey foot",0.304800609601219])wkt")},
        conversion_case{"GIGS_conv_5105_HOM-B_output_part2",
                        projcs("GIGS projCRS K26", kGeogK, "Hotine_Oblique_Mercator_Azimuth_Center",
                               parameters({{"latitude_of_center", "47.1443937"},
                                           {"longitude_of_center", "19.0485718"},
                                           {"azimuth", "90"},
                                           {"rectified_grid_angle", "90"},
                                           {"scale_factor", "0.99993"},
                                           {"false_easting", "650000"},
                                           {"false_northing", "200000"}}))},
        conversion_case{"GIGS_conv_5111_MercA_output_part2",
                        projcs("GIGS projCRS D5", kGeogD, "Mercator_1SP",
                               parameters({{"latitude_of_origin", "0"},
                                           {"central_meridian", "3.192280556"},
                                           {"scale_factor", "0.997"},
                                           {"false_easting", "3900000"},
                                           {"false_northing", "900000"}}))},
        conversion_case{"GIGS_conv_5112_MercB_output",
                        projcs("GIGS projCRS Y24", kGeogY, "Mercator_2SP",
                               parameters({{"standard_parallel_1", "42"},
                                           {"central_meridian", "51"},
                                           {"false_easting", "0"},
                                           {"false_northing", "0"}})),
                        true},
        conversion_case{"GIGS_conv_5113_TMSO_output",
                        projcs("GIGS projCRS G10", kGeogG, "Transverse Mercator (South Orientated)",
                               parameters({{"latitude_of_origin", "0"},
                                           {"central_meridian", "21"},
                                           {"scale_factor", "1"},
                                           {"false_easting", "0"},
                                           {"false_northing", "0"}})),
                        false, true}));

// ---- Transformations ------------------------------------------------------------

struct transformation_case {
    const char* stem;
    // Source and target are complete GEOGCS texts; FORWARD rows run from the first to the second.
    std::string source;
    std::string target;
    // The whole PARAM_MT element, without a leading comma, since the test writes the separator.
    std::string param_mt;
};

std::ostream& operator<<(std::ostream& os, const transformation_case& c) { return os << c.stem; }

class WktReaderGigsTransformation : public ::testing::TestWithParam<transformation_case> {};

// Works like the conversion test, but both ends are geographic and lie on different datums, so the
// datum shift is what is measured.
TEST_P(WktReaderGigsTransformation, RowsWithinTheFileTolerances)
{
    const transformation_case& c = GetParam();
    const auto path = test::find_gigs_file(c.stem);
    if (!path)
        GTEST_SKIP() << "GIGS data not found: " << c.stem;
    const auto file = test::gigs_file::read(*path);
    ASSERT_TRUE(file.has_value());

    // The target first, so it becomes the main datum.
    coordinate_manager m;
    wkt_reader reader;
    // The target text appears twice, alone at the front and again inside TRANSFORM after the
    // source. Both copies carry the same names, so they denote one datum.
    const std::string text =
        "[" + c.target + R"wkt(,TRANSFORM["GIGS transformation",)wkt" + c.source + "," + c.target + "," + c.param_mt +
        "]]";
    ASSERT_TRUE(reader.create_survey_crs(wkt_object(text), m, true)) << reader.message();
    // Relies on the order in the text: the target is read first and has index 0, the source comes
    // in with the TRANSFORM and has index 1.
    const std::string source = m.datum_name_by_index(1);
    const std::string target = m.datum_name_by_index(0);
    conversion_request forward, reverse;
    ASSERT_TRUE(m.make_request_by_names(forward, source, kGeographicDegrees, target, kGeographicDegrees));
    ASSERT_TRUE(m.make_request_by_names(reverse, target, kGeographicDegrees, source, kGeographicDegrees));
    // The cartesian tolerance applies although the results are angles, because check() compares
    // distances on the ground.
    const double cartesian = file->tolerance("Cartesian Tolerance")->value;
    const double trip = file->tolerance("Round Trip Cartesian Tolerance")->value;
    // Takes both points in degrees and measures on the ellipsoid of the datum they are given in,
    // since source and target have different ones. The tolerance is an argument so that single
    // conversions and round trips can share the lambda.
    const auto check = [&](const std::string& datum_name, const vertex& expected, const vertex& actual,
                           double tolerance, const std::string& id) {
        const geodetic_datum& d = *m.find_geodetic_datum(datum_name);
        const test::ground_difference g = test::ground_distance(
            d.get_ellipsoid(), expected.x * kDeg, expected.y * kDeg, 0, actual.x * kDeg, actual.y * kDeg, 0);
        EXPECT_LE(std::fabs(g.north), tolerance) << id;
        EXPECT_LE(std::fabs(g.east), tolerance) << id;
    };

    int rows = 0;
    for (const test::gigs_row& row : file->rows()) {
        const std::string id = row.text(0);
        // Source latitude and longitude are in columns 1 and 2, those of the target in 3 and 4.
        // Each pair is swapped to put longitude in x, and the height is set to 0.
        const vertex from{row.number(2), row.number(1), 0};
        const vertex to{row.number(4), row.number(3), 0};
        vertex out{};
        if (file->direction(row) == "FORWARD") {
            ASSERT_NE(m.convert(out, from, forward), 0) << id;
            check(target, to, out, cartesian, id);
        } else {
            ASSERT_NE(m.convert(out, to, reverse), 0) << id;
            check(source, from, out, cartesian, id);
        }
        if (file->round_trip(row)) {
            // Always starts from the source point, and p is overwritten in each cycle so that
            // errors build up instead of starting afresh.
            vertex p = from, there{};
            for (int i = 0; i < 1000; ++i) {
                m.convert(there, p, forward);
                m.convert(p, there, reverse);
            }
            // The suffix tells a drift failure from a single conversion failure of the same row.
            check(source, from, p, trip, id + " round trip");
        }
        ++rows;
    }
    EXPECT_GT(rows, 0);
}

const std::string kSeven61314 = parameters({{"dx", "446.448"},
                                            {"dy", "-125.157"},
                                            {"dz", "542.06"},
                                            {"ex", "0.15"},
                                            {"ey", "0.247"},
                                            {"ez", "0.842"},
                                            {"ppm", "-20.489"}});
// Used with Coordinate_Frame, whose rotations have the opposite sign to those of Position_Vector.
// The values cannot move to the other method without negating ex, ey and ez.
const std::string kSeven15929 = parameters({{"dx", "-106.8686"},
                                            {"dy", "52.2978"},
                                            {"dz", "-103.7239"},
                                            {"ex", "-0.3366"},
                                            {"ey", "0.457"},
                                            {"ez", "-1.8422"},
                                            {"ppm", "-1.2747"}});
// The last three values are the geocentric point about which rotation and scale act. It lies about
// 6364 km from the earth's centre, so near the surface, and the translations are valid only
// together with it.
const std::string kMolodenskyBadekas61003 = parameters({{"dx", "593.0297"},
                                                        {"dy", "26.0038"},
                                                        {"dz", "478.7534"},
                                                        {"ex", "0.4069"},
                                                        {"ey", "-0.3507"},
                                                        {"ez", "1.8703"},
                                                        {"ppm", "4.0812"},
                                                        {"cx", "3903453.1482"},
                                                        {"cy", "368135.3134"},
                                                        {"cz", "5012970.3051"}});

// Only the first case gives an AUTHORITY; the others leave the method to be recognised by its
// name. The last passes translations alone, with no rotation or scale parameters.
INSTANTIATE_TEST_SUITE_P(
    DatumTransformations, WktReaderGigsTransformation,
    ::testing::Values(
        transformation_case{"GIGS_tfm_5203_PosVec_output_part1", kGeogB, kGeogA,
                            R"wkt(PARAM_MT["Position_Vector")wkt" + kSeven61314 +
                                R"wkt(,AUTHORITY["EPSG","9606"]])wkt"},
        transformation_case{"GIGS_tfm_5204_CoordFrame_output_part1", kGeogE, kGeogA,
                            R"wkt(PARAM_MT["Coordinate_Frame")wkt" + kSeven15929 + "]"},
        transformation_case{"GIGS_tfm_5205_MolBad_output_part1", kGeogC, kGeogA,
                            R"wkt(PARAM_MT["Molodensky_Badekas_Coordinate_Frame")wkt" + kMolodenskyBadekas61003 + "]"},
        transformation_case{"GIGS_tfm_5213_3trnslt_Geog2D_output_EPSGconcat", kGeogB, kGeogA,
                            R"wkt(PARAM_MT["Geocentric_Translation")wkt" +
                                parameters({{"dx", "371"}, {"dy", "-112"}, {"dz", "434"}}) + "]"}));

}  // namespace
}  // namespace Zav::geo2::wkt
