// The worked examples of the EPSG dataset's method records for the conic,
// Mercator, stereographic, azimuthal and Cassini methods: forward within one
// unit of the last printed digit (the printed values come from rounded
// intermediate constants), reverse to the printed geographic point (0.001″).
// Each case first checks that the dataset prints the figures it uses.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "geo2/engine/projections/albers_equal_area.h"
#include "geo2/engine/projections/cassini_soldner.h"
#include "geo2/engine/projections/hotine_oblique_mercator.h"
#include "geo2/engine/projections/lambert_azimuthal_equal_area.h"
#include "geo2/engine/projections/lambert_conic_conformal.h"
#include "geo2/engine/projections/mercator.h"
#include "geo2/engine/projections/polar_stereographic.h"
#include "geo2/engine/projections/pseudo_mercator.h"
#include "geo2/engine/projections/stereographic.h"
#include "tests/geo2/engine/projections/projection_test_support.h"
#include "tests/geo2/support/test_data.h"

namespace Zav::geo2 {
namespace {

using test::dms;
using test::kDeg;
using test::kUsSurveyFoot;

using test::clarke1866;
using test::bessel1841;
using test::international1924;
using test::krassowsky1940;
datum_ellipsoid wgs84() { return datum_ellipsoid("WGS 84", 6378137, 298.257223563); }
using test::grs1980;
// The arguments are the semi-major axis in metres and the inverse flattening.
datum_ellipsoid everest1967() { return datum_ellipsoid("Everest 1830 (1967 Definition)", 6377298.556, 300.8017); }
// Clarke 1858 in Clarke's links (0.66 Clarke's feet), from its axes in feet.
datum_ellipsoid clarke1858_links()
{
    // One link is 0.66 ft, so feet divided by 0.66 are links. Both axes are given, so the
    // ellipsoid is built from them and not from an inverse flattening.
    return datum_ellipsoid("Clarke 1858", ellipsoid::from_semi_minor_axis(20926348 / 0.66, 20855233 / 0.66));
}

// One row per method: the text to look for, a maker of the projection, and the same point in
// geographic and grid form. The numbers repeat the printed figures so that they can be compared
// with a tolerance.
struct worked_example {
    // The EPSG method code serves twice: it finds the example text, and the projection built must
    // report it.
    int method;
    // Strings, because the search is literal: 1024 prints "-11 169 055.58" with spaces, while its
    // east is the plain number -11169055.58.
    std::vector<std::string> printed;  // figures the example text must hold
    std::function<std::unique_ptr<map_projection>()> make;
    double lon, lat;        // degrees
    double east, north;     // grid units
    // Projections work in the length unit of their ellipsoid and offsets; results are divided by
    // this before they meet east and north.
    double unit;            // metres per grid unit
    double last_digit;      // one unit of the last printed digit
};

// The table of cases. Angles go to constructors in radians, but lon and lat stay in degrees. A
// minus sign stands outside dms() so that it covers the minutes and seconds too.
std::vector<worked_example> examples()
{
    const double ft = kUsSurveyFoot;
    return {
        {9801, {"255966.58", "142493.51"},
         [] {
             return std::make_unique<lambert_conic_conformal_1sp>(clarke1866(), vertex{-77 * kDeg, 18 * kDeg, 0},
                                                                  vertex{250000, 150000, 0}, 1.0);
         },
         -dms(76, 56, 37.26), dms(17, 55, 55.80), 255966.58, 142493.51, 1, 0.01},
        {9802, {"2963503.91", "254759.80"},
         [ft] {
             // The false easting of 2,000,000 US survey feet is passed as 609,601.22 m, so the
             // forward result is in metres and the row's unit ft turns it back into feet.
             return std::make_unique<lambert_conic_conformal_2sp>(
                 clarke1866(), vertex{-99 * kDeg, dms(27, 50, 0) * kDeg, 0}, vertex{2000000 * ft, 0, 0}, 1.0,
                 dms(28, 23, 0) * kDeg, dms(30, 17, 0) * kDeg);
         },
         -96, 28.5, 2963503.91, 254759.80, ft, 0.01},
        {9803, {"251763.20", "153034.13"},
         [] {
             return std::make_unique<lambert_conic_conformal_2sp_belgium>(
                 international1924(), vertex{dms(4, 21, 24.983) * kDeg, 90 * kDeg, 0},
                 vertex{150000.01, 5400088.44, 0}, 1.0, dms(49, 50, 0) * kDeg, dms(51, 10, 0) * kDeg);
         },
         dms(5, 48, 26.533), dms(50, 40, 46.461), 251763.20, 153034.13, 1, 0.01},
        {1051, {"2308335.75", "160210.48"},
         [ft] {
             return std::make_unique<lambert_conic_conformal_2sp_michigan>(
                 clarke1866(), vertex{-dms(84, 20, 0) * kDeg, dms(43, 19, 0) * kDeg, 0}, vertex{2000000 * ft, 0, 0},
                 1.0, dms(44, 11, 0) * kDeg, dms(45, 42, 0) * kDeg);
         },
         -dms(83, 10, 0), dms(43, 45, 0), 2308335.75, 160210.48, ft, 0.01},
        {9804, {"5009726.58", "569150.82"},
         [] {
             return std::make_unique<mercator>(bessel1841(), vertex{110 * kDeg, 0, 0}, vertex{3900000, 900000, 0},
                                               0.997);
         },
         120, -3, 5009726.58, 569150.82, 1, 0.01},
        {9805, {"165704.29", "5171848.07"},
         [] { return std::make_unique<mercator>(krassowsky1940(), 51 * kDeg, 42 * kDeg, vertex{0, 0, 0}); }, 53, 53,
         165704.29, 5171848.07, 1, 0.01},
        {1044, {"165704.29", "1351950.22"},
         [] {
             // Same ellipsoid, meridian and standard parallel as 9805, so the easting is
             // identical. Northings start at 42° instead of the equator: 5171848.07 - 1351950.22 =
             // 3819897.85 m is the northing of that parallel.
             return std::make_unique<mercator>(krassowsky1940(), vertex{51 * kDeg, 42 * kDeg, 0}, 42 * kDeg,
                                               vertex{0, 0, 0});
         },
         53, 53, 165704.29, 1351950.22, 1, 0.01},
        {9810, {"3320416.75", "632668.43"},
         [] {
             // The point is 44° east of λ0, so its offsets from the pole are in the ratio tan 44°:
             // 1320416.75 / 1367331.57 = 0.9657. The northing falls below the false northing, as
             // it does in the north.
             return std::make_unique<polar_stereographic>(wgs84(), vertex{0, 90 * kDeg, 0},
                                                          vertex{2000000, 2000000, 0}, 0.994);
         },
         44, 73, 3320416.75, 632668.43, 1, 0.01},
        {9829, {"7255380.79", "7053389.56"},
         [] {
             return std::make_unique<polar_stereographic>(wgs84(), 70 * kDeg, -71 * kDeg,
                                                          vertex{6000000, 6000000, 0});
         },
         120, -75, 7255380.79, 7053389.56, 1, 0.01},
        {9830, {"303169.52", "244055.72"},
         [] {
             // The two numbers are the grid coordinates of the false origin at 140° E, 67° S, not
             // of the pole.
             return std::make_unique<polar_stereographic>(international1924(), 140 * kDeg, -67 * kDeg, 300000.0,
                                                          200000.0);
         },
         dms(140, 4, 17.040), -dms(66, 36, 18.820), 303169.52, 244055.72, 1, 0.01},
        {9809, {"196105.283", "557057.739"},
         [] {
             // This example prints three decimals, so its last digit is 0.001 and the check is ten
             // times tighter than in the other rows.
             return std::make_unique<stereographic>(
                 bessel1841(), vertex{dms(5, 23, 15.5) * kDeg, dms(52, 9, 22.178) * kDeg, 0},
                 vertex{155000, 463000, 0}, 0.9999079);
         },
         6, 53, 196105.283, 557057.739, 1, 0.001},
        {9820, {"3962799.45", "2999718.85"},
         [] {
             return std::make_unique<lambert_azimuthal_equal_area>(grs1980(), vertex{10 * kDeg, 52 * kDeg, 0},
                                                                   vertex{4321000, 3210000, 0}, 1.0);
         },
         5, 50, 3962799.45, 2999718.85, 1, 0.01},
        {9806, {"66644.94", "82536.22"},
         [] {
             // Ellipsoid and false offsets are both in links, so the results are too, and the
             // row's unit is 1 although no metre is involved.
             return std::make_unique<cassini_soldner>(clarke1858_links(),
                                                      vertex{-dms(61, 20, 0) * kDeg, dms(10, 26, 30) * kDeg, 0},
                                                      vertex{430000, 325000, 0}, 1.0);
         },
         -62, 10, 66644.94, 82536.22, 1, 0.01},
        {9812, {"679245.73", "596562.78"},
         [] {
             // The azimuth comes before the skew angle. The two differ by only 11′, and both are
             // doubles, so swapping them would still compile.
             return std::make_unique<hotine_oblique_mercator>(everest1967(), vertex{115 * kDeg, 4 * kDeg, 0},
                                                              vertex{0, 0, 0}, 0.99984, dms(53, 18, 56.9537) * kDeg,
                                                              dms(53, 7, 48.3685) * kDeg);
         },
         dms(115, 48, 19.8196), dms(5, 23, 14.1129), 679245.73, 596562.78, 1, 0.01},
        {9815, {"679245.73", "596562.78"},
         [] {
             // Two doubles instead of a vertex select variant B, whose offsets apply at the
             // projection centre. The point and the expected grid are those of 9812, so both
             // variants must agree here.
             return std::make_unique<hotine_oblique_mercator>(everest1967(), vertex{115 * kDeg, 4 * kDeg, 0},
                                                              590476.87, 442857.65, 0.99984,
                                                              dms(53, 18, 56.9537) * kDeg, dms(53, 7, 48.3685) * kDeg);
         },
         dms(115, 48, 19.8196), dms(5, 23, 14.1129), 679245.73, 596562.78, 1, 0.01},
        {1024, {"-11 169 055.58", "2 800 000.00"},
         [] { return std::make_unique<pseudo_mercator>(wgs84(), vertex{0, 0, 0}, vertex{0, 0, 0}, 1.0); },
         -dms(100, 20, 0), dms(24, 22, 54.433), -11169055.58, 2800000.00, 1, 0.01},
    };
}

// Runs each row both ways, starting from printed figures each time.
TEST(projection_worked_examples, forward_and_reverse)
{
    ZAV_REQUIRE_EPSG_DATABASE(db);
    for (const worked_example& c : examples()) {
        const std::string text = test::method_example(db, c.method);
        for (const std::string& figure : c.printed)
            ASSERT_NE(text.find(figure), std::string::npos) << c.method << " does not print " << figure;
        const std::unique_ptr<map_projection> p = c.make();
        // Confirms that the constructor overload chosen in the row gives the intended variant.
        EXPECT_EQ(p->epsg_code(), c.method);
        const vertex grid = test::run(*p, {c.lon * kDeg, c.lat * kDeg, 0});
        EXPECT_NEAR(grid.x / c.unit, c.east, c.last_digit) << c.method;
        EXPECT_NEAR(grid.y / c.unit, c.north, c.last_digit) << c.method;
        // The reverse starts from the printed grid figures, not from the forward result, so
        // matching errors in the two directions cannot cancel.
        const vertex back = test::run(*p->inverse(), {c.east * c.unit, c.north * c.unit, 0});
        // Compared in radians: 0.001″ is about 4.8e-9 rad, or 3 cm on the ground, which leaves
        // room for the rounding of the printed grid figures.
        EXPECT_NEAR(back.x, c.lon * kDeg, test::kMilliArcSecond) << c.method;
        EXPECT_NEAR(back.y, c.lat * kDeg, test::kMilliArcSecond) << c.method;
    }
}

// The variant B example prints its grid scale at the natural origin (the
// pole): the axis factor and the point scale there.
TEST(projection_worked_examples, polar_stereographic_b_scale_at_the_origin)
{
    ZAV_REQUIRE_EPSG_DATABASE(db);
    ASSERT_NE(test::method_example(db, 9829).find("0.97276901"), std::string::npos);
    const polar_stereographic p(wgs84(), 70 * kDeg, -71 * kDeg, vertex{6000000, 6000000, 0});
    // The scale at the pole follows from the standard parallel. On a sphere it would be (1 + sin
    // 71°) / 2 = 0.97276; the ellipsoid changes the last digits.
    EXPECT_NEAR(p.axis_factors().x, 0.97276901, 1e-8);
    EXPECT_NEAR(p.point_scale_factors({70 * kDeg, -90 * kDeg, 0}).k, 0.97276901, 1e-8);
    // The derived value shows up in the axis factor, while the scale factor parameter itself stays
    // 1 for variant B.
    EXPECT_EQ(p.scale_factor(), 1);
}

// The pseudo-Mercator example also prints the scales along the meridian and
// the parallel and the maximum angular distortion, and reverses a point
// 10 km north of it.
TEST(projection_worked_examples, pseudo_mercator_distortion_and_the_point_north)
{
    ZAV_REQUIRE_EPSG_DATABASE(db);
    const std::string text = test::method_example(db, 1024);
    for (const char* figure : {"1.1034264", "1.0972914", "0°19'10.01\"", "24°27'48.889\"N"})
        ASSERT_NE(text.find(figure), std::string::npos) << figure;
    const pseudo_mercator p(wgs84(), {0, 0, 0}, {0, 0, 0}, 1);
    const vertex point{-dms(100, 20, 0) * kDeg, dms(24, 22, 54.433) * kDeg, 0};
    const scale_factors s = p.point_scale_factors(point);
    // h runs along the meridian and k along the parallel. They differ because the method is not
    // conformal, and that difference is what distorts angles.
    EXPECT_NEAR(s.h, 1.1034264, 1e-7);
    EXPECT_NEAR(s.k, 1.0972914, 1e-7);
    // Radians to arc seconds, so the tolerance is one printed digit: 0°19′10.01″ is 1150.01″. The
    // scales above give the same: 2 asin((h - k) / (h + k)) is about 0.005575 rad, or 1150″.
    EXPECT_NEAR(p.maximum_angular_distortion(point) / kDeg * 3600, dms(0, 19, 10.01) * 3600, 0.01);
    // Only the northing changes, from 2,800,000 to 2,810,000, so the longitude must come back as
    // before.
    const vertex north = test::run(*p.inverse(), {-11169055.58, 2810000.00, 0});
    EXPECT_NEAR(north.y, dms(24, 27, 48.889) * kDeg, test::kMilliArcSecond);
    EXPECT_NEAR(north.x, -dms(100, 20, 0) * kDeg, test::kMilliArcSecond);
}

}  // namespace
}  // namespace Zav::geo2
