// The GIGS conversion tests of the Lambert conics (5102, 5103), oblique
// stereographic (5104, also as the RD type without its library), Hotine
// (5105, 5106), Albers (5109), Lambert azimuthal (5110) and Mercator (5111,
// 5112) through the legacy factory: each row in its direction within the
// file's tolerances and each round-trip row forward and back. The
// parameters are those of the conversions that the files' projected CRSs
// name (GIGS 3206); the grid unit is the file's, through the survey unit.
// Skips when the data is absent.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#include "legacy_geodesy/datums/spheroid.h"
#include "platform/suite/unit_library.h"
#include "tests/geo2/support/gigs_file.h"
#include "tests/legacy_geodesy/projections/projection_test_support.h"
#include "tests/legacy_geodesy/support/legacy_geodesy_fixture.h"

namespace {

using namespace legacy_projection_test;
namespace gigs = Zav::geo2::test;

struct Figure {
    double a, invF, b;  // metres; b only when invF is 0
};
constexpr Figure kInternational1924{6378388, 297, 0};
constexpr Figure kClarke1880Ign{6378249.2, 0, 6356515};
constexpr Figure kGrs1980{6378137, 298.257222101, 0};
constexpr Figure kBessel1841{6377397.155, 299.1528128, 0};
constexpr Figure kGrs1967{6378160, 298.247167427, 0};
constexpr Figure kKrassowsky1940{6378245, 298.3, 0};

// Prime meridians of the files' geographic CRSs, degrees east of Greenwich.
constexpr double kParis = 2.33722917;
constexpr double kJakarta = 106.807719444444;

struct ConversionFileCase {
    const char* stem;
    int type;
    Figure figure;
    int unit;               // grid unit (and the survey unit of the spheroid)
    double angleUnit;       // degrees per unit of the file's latitudes and longitudes
    double meridian;        // degrees added to the file's longitudes
    // Degrees and grid units; p5 and p6 in degrees.
    double lat0, lon0, fe, fn, k0, p5, p6;
};

const ConversionFileCase kConversionFiles[] = {
    {"GIGS_conv_5102_LCC1_output_part1", 5, kInternational1924, kUnitMeter, 1, 0, 46.8, 2.337229167, 600000,
     2200000, 0.99987742, 46.8, 0},
    {"GIGS_conv_5102_LCC1_output_part2", 5, kClarke1880Ign, kUnitMeter, 0.9, kParis, 46.8, kParis, 600000, 2200000,
     0.99987742, 46.8, 0},
    {"GIGS_conv_5103_LCC2_output_part1", 6, kInternational1924, kUnitMeter, 1, 0, 90, 4.367486667, 150000.013,
     5400088.438, 1, 51.16666723, 49.8333339},
    {"GIGS_conv_5103_LCC2_output_part2", 6, kGrs1980, kUnitFoot, 1, 0, 40.33333333, -111.5, 1640419.948,
     3280839.895, 1, 41.78333333, 40.71666667},
    {"GIGS_conv_5103_LCC2_output_part3", 6, kGrs1980, kUnitUsSurveyFoot, 1, 0, 40.33333333, -111.5, 1640416.667,
     3280833.333, 1, 41.78333333, 40.71666667},
    {"GIGS_conv_5104_OblStereo_output", 10, kBessel1841, kUnitMeter, 1, 0, 52.15616056, 5.387638889, 155000,
     463000, 0.9999079, 0, 0},
    {"GIGS_conv_5104_OblStereo_output", 14, kBessel1841, kUnitMeter, 1, 0, 52.15616056, 5.387638889, 155000,
     463000, 0.9999079, 0, 0},
    {"GIGS_conv_5105_HOM-B_output_part1", 9, kGrs1980, kUnitMeter, 1, 0, 4, 115, 590521.147, 442890.861, 0.99984,
     53.31580994, 53.13010236},
    {"GIGS_conv_5105_HOM-B_output_part2", 9, kGrs1967, kUnitMeter, 1, 0, 47.1443937, 19.0485718, 650000, 200000,
     0.99993, 90, 90},
    {"GIGS_conv_5106_HOM-A_output", 13, kGrs1980, kUnitMeter, 1, 0, 4, 115, 0, 0, 0.99984, 53.31580994,
     53.13010236},
    {"GIGS_conv_5109_Albers_output", 19, kGrs1980, kUnitMeter, 1, 0, 0, 132, 0, 0, 1, -18, -36},
    {"GIGS_conv_5110_LAEA_output", 18, kGrs1980, kUnitMeter, 1, 0, 52, 10, 4321000, 3210000, 1, 0, 0},
    {"GIGS_conv_5111_MercA_output_part1", 7, kBessel1841, kUnitMeter, 1, 0, 0, 110, 3900000, 900000, 0.997, 0, 0},
    {"GIGS_conv_5111_MercA_output_part2", 7, kBessel1841, kUnitMeter, 1, kJakarta, 0, 3.192280556 + kJakarta,
     3900000, 900000, 0.997, 0, 0},
    // The standard parallel as origin latitude with a scale of exactly 1.
    {"GIGS_conv_5112_MercB_output", 7, kKrassowsky1940, kUnitMeter, 1, 0, 42, 51, 0, 0, 1, 0, 0},
};

class GigsRemainingConversions : public zav_test::LegacyGeodesyTest,
                                 public ::testing::WithParamInterface<ConversionFileCase> {};

TEST_P(GigsRemainingConversions, RowsWithinTheFileTolerances)
{
    const ConversionFileCase& c = GetParam();
    const auto path = gigs::find_gigs_file(c.stem);
    if (!path)
        GTEST_SKIP() << "GIGS data not found: " << c.stem;
    const auto file = gigs::gigs_file::read(*path);
    ASSERT_TRUE(file.has_value());
    const auto lat = file->field("Latitude");
    const auto lon = file->field("Longitude");
    const auto east = file->field("Easting");
    const auto north = file->field("Northing");
    ASSERT_TRUE(lat && lon && east && north);
    const double angle = c.angleUnit * kDeg;
    const double cartesian = file->tolerance("Cartesian Tolerance")->value;
    const double geographic = file->tolerance("Geographic Tolerance")->value * angle;
    const double tripCartesian = file->tolerance("Round Trip Cartesian Tolerance")->value;
    const double tripGeographic = file->tolerance("Round Trip Geographic Tolerance")->value * angle;

    Zav::suite::ScopedUnitState unit(c.unit);
    const std::unique_ptr<CSpheroid> spheroid =
        c.figure.invF != 0 ? std::make_unique<CSpheroid>("GIGS", c.figure.a, 0, c.figure.invF, 1.0, 0.0)
                           : std::make_unique<CSpheroid>("GIGS", c.figure.a, c.figure.b, 1.0);
    auto projection = Make(c.type, Parameters(c.lat0, c.lon0, c.fe, c.fn, c.k0, c.p5 * kDeg, c.p6 * kDeg),
                           spheroid.get());
    ASSERT_NE(projection, nullptr);

    const auto longitudeDifference = [](double a, double b) { return std::remainder(a - b, 2 * std::numbers::pi); };
    int rows = 0;
    for (const gigs::gigs_row& row : file->rows()) {
        const double phi = row.number(*lat) * angle;
        const double lambda = (row.number(*lon) * c.angleUnit + c.meridian) * kDeg;
        const double easting = row.number(*east), northing = row.number(*north);
        const std::string id = row.text(0);
        if (file->direction(row) == "FORWARD") {
            const Grid g = Forward(*projection, phi, lambda);
            EXPECT_NEAR(g.easting, easting, cartesian) << id;
            EXPECT_NEAR(g.northing, northing, cartesian) << id;
        } else {
            const Geo g = Inverse(*projection, easting, northing);
            EXPECT_NEAR(g.latitude, phi, geographic) << id;
            EXPECT_NEAR(longitudeDifference(g.longitude, lambda), 0, geographic) << id;
        }
        if (file->round_trip(row)) {
            const Grid there = Forward(*projection, phi, lambda);
            const Geo back = Inverse(*projection, there.easting, there.northing);
            EXPECT_NEAR(back.latitude, phi, tripGeographic) << id;
            EXPECT_NEAR(longitudeDifference(back.longitude, lambda), 0, tripGeographic) << id;
            const Grid again = Forward(*projection, back.latitude, back.longitude);
            EXPECT_NEAR(again.easting, there.easting, tripCartesian) << id;
            EXPECT_NEAR(again.northing, there.northing, tripCartesian) << id;
        }
        ++rows;
    }
    EXPECT_GT(rows, 0);
}

INSTANTIATE_TEST_SUITE_P(Files, GigsRemainingConversions, ::testing::ValuesIn(kConversionFiles),
                         [](const auto& info) { return std::to_string(info.index); });

} // namespace
