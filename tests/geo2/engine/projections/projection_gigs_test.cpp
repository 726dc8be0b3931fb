// GIGS 5100 conversion files of the conic, Mercator, stereographic,
// azimuthal, Albers, Cassini, oblique Mercator, polyconic and south-
// orientated transverse Mercator methods: forward and reverse rows within
// each file's tolerances, round-trip rows within the round-trip tolerances.
// The parameters are those of the GIGS conversion definitions (3206) named
// in each case, with the exact sexagesimal values behind their decimal
// column; angles and lengths are compared in the file's own units (grads
// from Paris, longitudes from Jakarta, feet). Skips when the data is absent.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>

#include "geo2/engine/projections/albers_equal_area.h"
#include "geo2/engine/projections/american_polyconic.h"
#include "geo2/engine/projections/hotine_oblique_mercator.h"
#include "geo2/engine/projections/cassini_soldner.h"
#include "geo2/engine/projections/lambert_azimuthal_equal_area.h"
#include "geo2/engine/projections/lambert_conic_conformal.h"
#include "geo2/engine/projections/mercator.h"
#include "geo2/engine/projections/stereographic.h"
#include "geo2/engine/projections/transverse_mercator_south.h"
#include "tests/geo2/engine/projections/projection_test_support.h"
#include "tests/geo2/support/gigs_file.h"

namespace Zav::geo2 {
namespace {

using test::dms;
using test::kDeg;

using test::international1924;
using test::grs1980;
using test::bessel1841;
// Built from both semi-axes rather than a flattening: 6378249.2 - 6356515 = 21734.2 m, an inverse
// flattening of about 293.4660.
datum_ellipsoid clarke1880_ign()
{
    return datum_ellipsoid("Clarke 1880 (IGN)", ellipsoid::from_semi_minor_axis(6378249.2, 6356515));
}
using test::krassowsky1940;
datum_ellipsoid grs1967() { return datum_ellipsoid("GRS 1967", 6378160, 298.247167427); }

// Paris 2.5969213 grads and Jakarta 106°48'27.79" east of Greenwich.
constexpr double kParis = 2.33722917;
// 106 + 48/60 + 27.79/3600 is about 106.80772. It is kept in degrees like kParis, because the test
// adds it to file longitudes before converting to radians.
const double kJakarta = dms(106, 48, 27.79);
constexpr double kFoot = 0.3048;

// One conversion file and how to read it. The defaults describe a file in degrees from Greenwich
// and metres with easting first. The table fills the fields by position, so a new field belongs at
// the end unless every row that sets trailing values is changed too.
struct gigs_case {
    const char* stem;
    // A factory rather than an object: the projection is built inside the test, and the case
    // itself stays copyable for the parameter generator.
    std::function<std::unique_ptr<map_projection>()> make;
    bool northing_first = false;
    // Applied to the file's number before prime_meridian is added, so the meridian stays in
    // degrees even when the file is in grads.
    double angle_unit = 1;       // degrees per file unit
    double prime_meridian = 0;   // degrees east of Greenwich
    double length_unit = 1;      // metres per file unit
    bool south_orientated = false;  // westing and southing columns
};

// The Borneo RSO definition (65013, 65014): centre, azimuth, skew angle.
const vertex kBorneoCentre{115 * kDeg, 4 * kDeg, 0};
// 53 + 18/60 + 56.9158/3600 is about 53.31581 degrees, held in radians.
const double kBorneoAzimuth = dms(53, 18, 56.9158) * kDeg;
// About 53.13010 degrees, slightly less than the azimuth. The two are separate arguments and must
// not be swapped.
const double kBorneoSkew = dms(53, 7, 48.3685) * kDeg;

// The stem both locates the data file and labels a skip or an axis mismatch. Angles given to the
// constructors are radians from Greenwich and lengths are metres, whatever units the file uses;
// the trailing values tell the test how to convert.
const gigs_case kCases[] = {
    {"GIGS_conv_5102_LCC1_output_part1",  // 65025, ED50 / France EuroLambert
     [] {
         // 2°20'14.025" is 2.3372292 degrees, the same meridian as kParis. Parts 1 and 2 therefore
         // share the projection's origin, false origin and scale, and differ in ellipsoid, angular
         // unit and prime meridian.
         return std::make_unique<lambert_conic_conformal_1sp>(
             international1924(), vertex{dms(2, 20, 14.025) * kDeg, dms(46, 48, 0) * kDeg, 0},
             vertex{600000, 2200000, 0}, 0.99987742);
     }},
    {"GIGS_conv_5102_LCC1_output_part2",  // 65019, NTF (Paris) / Lambert zone II
     [] {
         // The central meridian is the Paris meridian itself, stated from Greenwich because the
         // test shifts file longitudes there first. A file longitude of 0 thus lies on it. The
         // origin latitude of 46.8 degrees is 52 grads.
         return std::make_unique<lambert_conic_conformal_1sp>(clarke1880_ign(), vertex{kParis * kDeg, 46.8 * kDeg, 0},
                                                              vertex{600000, 2200000, 0}, 0.99987742);
     },
     false, 0.9, kParis},
    {"GIGS_conv_5103_LCC2_output_part1",  // 65006, Belgian Lambert 72 as the plain 2SP
     [] {
         // The latitude of origin is the pole, where the parallels of this cone shrink to its
         // apex, so the false northing of 5400088.438 m belongs to the pole and northings in the
         // mapped area are smaller.
         return std::make_unique<lambert_conic_conformal_2sp>(
             international1924(), vertex{dms(4, 22, 2.952) * kDeg, 90 * kDeg, 0},
             vertex{150000.013, 5400088.438, 0}, 1.0, dms(51, 10, 0.00204) * kDeg, dms(49, 50, 0.00204) * kDeg);
     }},
    {"GIGS_conv_5103_LCC2_output_part2",  // 65017, Utah North (ft)
     [] {
         // The false origin is published in feet and the constructor takes metres: 1640419.948 *
         // 0.3048 is about 500000 and 3280839.895 * 0.3048 about 1000000.
         return std::make_unique<lambert_conic_conformal_2sp>(
             grs1980(), vertex{-111.5 * kDeg, dms(40, 20, 0) * kDeg, 0},
             vertex{1640419.948 * kFoot, 3280839.895 * kFoot, 0}, 1.0, dms(41, 47, 0) * kDeg,
             dms(40, 43, 0) * kDeg);
     },
     false, 1, 0, kFoot},
    {"GIGS_conv_5103_LCC2_output_part3",  // 65018, Utah North (ftUS)
     [] {
         // The same grid as the previous case with another foot. The false origin again comes to
         // about 500000 m and 1000000 m, so both the products here and the trailing length unit
         // must use the survey foot.
         return std::make_unique<lambert_conic_conformal_2sp>(
             grs1980(), vertex{-111.5 * kDeg, dms(40, 20, 0) * kDeg, 0},
             vertex{1640416.667 * test::kUsSurveyFoot, 3280833.333 * test::kUsSurveyFoot, 0}, 1.0,
             dms(41, 47, 0) * kDeg, dms(40, 43, 0) * kDeg);
     },
     false, 1, 0, test::kUsSurveyFoot},
    {"GIGS_conv_5104_OblStereo_output",  // 65004, RD New
     [] {
         return std::make_unique<stereographic>(bessel1841(),
                                                vertex{dms(5, 23, 15.5) * kDeg, dms(52, 9, 22.178) * kDeg, 0},
                                                vertex{155000, 463000, 0}, 0.9999079);
     }},
    {"GIGS_conv_5108_Cass_output",  // 65015, Johor Grid
     [] {
         return std::make_unique<cassini_soldner>(grs1980(),
                                                  vertex{dms(103, 25, 40.57045) * kDeg, dms(2, 7, 18.04708) * kDeg, 0},
                                                  vertex{-14810.562, 8758.32, 0}, 1.0);
     }},
    {"GIGS_conv_5109_Albers_output",  // 65009, Australian Albers
     [] {
         // Both standard parallels are south of the equator and so negative, while the origin lies
         // on the equator; northings in the mapped area come out negative with this zero false
         // origin.
         return std::make_unique<albers_equal_area>(grs1980(), vertex{132 * kDeg, 0, 0}, vertex{0, 0, 0}, 1.0,
                                                    -18 * kDeg, -36 * kDeg);
     }},
    {"GIGS_conv_5110_LAEA_output",  // 65016, LAEA Europe
     [] {
         return std::make_unique<lambert_azimuthal_equal_area>(grs1980(), vertex{10 * kDeg, 52 * kDeg, 0},
                                                               vertex{4321000, 3210000, 0}, 1.0);
     },
     true},
    {"GIGS_conv_5111_MercA_output_part1",  // 65027, Batavia / NEIEZ
     [] {
         return std::make_unique<mercator>(bessel1841(), vertex{110 * kDeg, 0, 0}, vertex{3900000, 900000, 0}, 0.997);
     }},
    {"GIGS_conv_5111_MercA_output_part2",  // 65005, Batavia (Jakarta) / NEIEZ
     [] {
         // The origin is 3°11'32.21" east of Jakarta. The seconds add to 60 and the minutes then
         // to 60, giving 110 degrees from Greenwich, the same central meridian as part 1. Only the
         // longitude column of the file differs in reference.
         return std::make_unique<mercator>(bessel1841(), vertex{(kJakarta + dms(3, 11, 32.21)) * kDeg, 0, 0},
                                           vertex{3900000, 900000, 0}, 0.997);
     },
     false, 1, kJakarta},
    {"GIGS_conv_5112_MercB_output",  // 65024, Caspian Sea Mercator
     [] { return std::make_unique<mercator>(krassowsky1940(), 51 * kDeg, 42 * kDeg, vertex{0, 0, 0}); }, true},
    {"GIGS_conv_5105_HOM-B_output_part1",  // 65013, East Malaysia BRSO as variant B
     [] {
         // The two plain doubles select a different constructor from the one used for the HOM-A
         // file, which takes a false origin vertex. Centre, scale, azimuth and skew are the same
         // in both cases.
         return std::make_unique<hotine_oblique_mercator>(grs1980(), kBorneoCentre, 590521.147, 442890.861, 0.99984,
                                                          kBorneoAzimuth, kBorneoSkew);
     }},
    {"GIGS_conv_5105_HOM-B_output_part2",  // 65026, HD72 / EOV: azimuth and skew 90°, the Swiss form
     [] {
         return std::make_unique<hotine_oblique_mercator>(
             grs1967(), vertex{dms(19, 2, 54.8584) * kDeg, dms(47, 8, 39.8174) * kDeg, 0}, 650000.0, 200000.0,
             0.99993, 90 * kDeg, 90 * kDeg);
     }},
    {"GIGS_conv_5106_HOM-A_output",  // 65014, East Malaysia BRSO
     [] {
         return std::make_unique<hotine_oblique_mercator>(grs1980(), kBorneoCentre, vertex{0, 0, 0}, 0.99984,
                                                          kBorneoAzimuth, kBorneoSkew);
     }},
    {"GIGS_conv_5107_AmPolyC_output",  // 65012, Brazil Polyconic
     [] {
         // The false northing of 10000000 m at the equator keeps northings positive for southern
         // latitudes.
         return std::make_unique<american_polyconic>(grs1980(), vertex{-54 * kDeg, 0, 0},
                                                     vertex{5000000, 10000000, 0}, 1.0);
     }},
    {"GIGS_conv_5113_TMSO_output",  // 65010, Lo21: westing and southing from orientation 2
     [] {
         // Orientation is left to the class; the last flag of this case only changes which column
         // headings the test expects.
         return std::make_unique<transverse_mercator_south>(grs1980(), vertex{21 * kDeg, 0, 0}, vertex{0, 0, 0},
                                                            1.0);
     },
     false, 1, 0, 1, true},
};

// The fixture has no state of its own; it only carries the case as the test parameter.
class gigs_5100 : public ::testing::TestWithParam<gigs_case> {};

TEST_P(gigs_5100, rows_within_the_file_tolerances)
{
    const gigs_case& c = GetParam();
    const auto path = test::find_gigs_file(c.stem);
    // Absent data skips the case, but a file that is found and cannot be read fails at the
    // assertion below, before it is dereferenced.
    if (!path)
        GTEST_SKIP() << "GIGS data not found: " << c.stem;
    const auto file = test::gigs_file::read(*path);
    ASSERT_TRUE(file.has_value());
    const std::size_t lat = 1, lon = 2;
    // Column 0 holds the point id and columns 1 and 2 the latitude and longitude. Only the order
    // of the two grid columns varies between files.
    const std::size_t east = c.northing_first ? 4 : 3, north = c.northing_first ? 3 : 4;
    // Checks the headings against the case before using any number, so a wrong northing_first
    // stops here instead of showing up as large errors in every row.
    ASSERT_EQ(file->field_info(east).axis, c.south_orientated ? "Westing" : "Easting") << c.stem;
    ASSERT_EQ(file->field_info(north).axis, c.south_orientated ? "Southing" : "Northing") << c.stem;
    // The tolerances are in the file's units, which is why results are divided back by length_unit
    // or angle_unit before they are compared.
    const double cartesian = file->tolerance("Cartesian Tolerance")->value;
    const double geographic = file->tolerance("Geographic Tolerance")->value;
    const double trip_cartesian = file->tolerance("Round Trip Cartesian Tolerance")->value;
    const double trip_geographic = file->tolerance("Round Trip Geographic Tolerance")->value;

    const std::unique_ptr<map_projection> forward = c.make();
    // The reverse comes from the forward object, so both directions work from one set of
    // parameters.
    const std::unique_ptr<transform> reverse = forward->inverse();
    // File angles to radians from Greenwich, and back.
    auto to_geo = [&](double lon_file, double lat_file) {
        // For the Paris file, longitude 0 and latitude 52 grads become 2.33722917 and 46.8
        // degrees. The prime meridian shifts the longitude only.
        return vertex{(lon_file * c.angle_unit + c.prime_meridian) * kDeg, lat_file * c.angle_unit * kDeg, 0};
    };
    auto lon_difference = [&](const vertex& g, double lon_file) {
        // The remainder brings the difference into -pi to pi, so a result of -180 degrees against
        // a file value of 180 counts as 0 and not as a full turn. The meridian offset cancels in
        // the subtraction, leaving only the unit to convert.
        const double d = std::remainder(g.x - (lon_file * c.angle_unit + c.prime_meridian) * kDeg, 2 * std::numbers::pi);
        return d / kDeg / c.angle_unit;
    };
    int rows = 0;
    for (const test::gigs_row& row : file->rows()) {
        const std::string id = row.text(0);
        const vertex geo = to_geo(row.number(lon), row.number(lat));
        const vertex grid{row.number(east) * c.length_unit, row.number(north) * c.length_unit, 0};
        // Each row holds both coordinate pairs, and the direction decides which is input and which
        // is expected. Whatever is not FORWARD is run as a reverse row.
        if (file->direction(row) == "FORWARD") {
            const vertex out = test::run(*forward, geo);
            EXPECT_NEAR(out.x / c.length_unit, row.number(east), cartesian) << id;
            EXPECT_NEAR(out.y / c.length_unit, row.number(north), cartesian) << id;
        } else {
            const vertex out = test::run(*reverse, grid);
            EXPECT_NEAR(out.y / kDeg / c.angle_unit, row.number(lat), geographic) << id;
            EXPECT_NEAR(lon_difference(out, row.number(lon)), 0, geographic) << id;
        }
        // The round trip starts from the geographic pair, whichever direction the row has.
        if (file->round_trip(row)) {
            const vertex there = test::run(*forward, geo);
            const vertex back = test::run(*reverse, there);
            EXPECT_NEAR(back.y / kDeg / c.angle_unit, row.number(lat), trip_geographic) << id;
            EXPECT_NEAR(lon_difference(back, row.number(lon)), 0, trip_geographic) << id;
            // The second projection is compared with the first, not with the file's grid values,
            // so this measures only the drift of the trip and not the error against the published
            // coordinates.
            const vertex again = test::run(*forward, back);
            EXPECT_NEAR((again.x - there.x) / c.length_unit, 0, trip_cartesian) << id;
            EXPECT_NEAR((again.y - there.y) / c.length_unit, 0, trip_cartesian) << id;
        }
        ++rows;
    }
    // Without this a file with headings but no rows would pass without checking anything.
    EXPECT_GT(rows, 0);
}

// The generated test names carry the index in kCases, so inserting a case in the middle renumbers
// those after it.
INSTANTIATE_TEST_SUITE_P(files, gigs_5100, ::testing::ValuesIn(kCases));

}  // namespace
}  // namespace Zav::geo2
