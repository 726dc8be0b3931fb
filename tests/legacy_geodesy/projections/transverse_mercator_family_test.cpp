// The transverse Mercator family: published UTM values, the far side of the
// central meridian, the south-orientated mirror, convergence and scale
// (closed series against the numeric base), Cassini's and the polyconic's
// special cases, and the series' accuracy against GeographicLib's exact
// transverse Mercator on two ellipsoids.
#include <gtest/gtest.h>

#include <GeographicLib/TransverseMercatorExact.hpp>

#include <cmath>

#include "legacy_geodesy/projections/proj_tm.h"
#include "tests/legacy_geodesy/projections/projection_test_support.h"
#include "tests/legacy_geodesy/support/legacy_geodesy_fixture.h"

namespace {

using namespace legacy_projection_test;
using TransverseMercatorFamily = zav_test::LegacyGeodesyTest;

TEST_F(TransverseMercatorFamily, Utm31NorthPublishedValues)
{
    auto wgs = Wgs84();
    auto utm = Make(1, Parameters(0, 3, 500000, 0, 0.9996), wgs.get());
    const struct {
        double lat, lon, easting, northing;
    } cases[] = {
        {0, 3, 500000, 0},
        {0, 9, 1168881.69, 0},
        {52, 5, 637294.37, 5762926.81},
    };
    for (const auto& c : cases) {
        const Grid g = Forward(*utm, c.lat * kDeg, c.lon * kDeg);
        EXPECT_NEAR(g.easting, c.easting, 0.01) << c.lat << " " << c.lon;
        EXPECT_NEAR(g.northing, c.northing, 0.01) << c.lat << " " << c.lon;
        const Geo back = Inverse(*utm, g.easting, g.northing);
        EXPECT_NEAR(back.latitude, c.lat * kDeg, 1e-9);
        EXPECT_NEAR(back.longitude, c.lon * kDeg, 1e-9);
    }
}

TEST_F(TransverseMercatorFamily, FarSideRoundTrips)
{
    // 100° east of the central meridian, where the point mirrored to the
    // near side lies within the series' reach.
    auto wgs = Wgs84();
    for (int type : {1, 2, 3}) {
        auto tm = Make(type, Parameters(0, 3, 500000, 0, 0.9996), wgs.get());
        for (double lat : {-75.0, -60.0, 60.0, 70.0, 85.0}) {
            const Grid g = Forward(*tm, lat * kDeg, 103 * kDeg);
            const Geo back = Inverse(*tm, g.easting, g.northing);
            EXPECT_NEAR(back.latitude, lat * kDeg, 1e-9) << type << " " << lat;
            EXPECT_NEAR(back.longitude, 103 * kDeg, 1e-9) << type << " " << lat;
        }
    }
    // North of the equator, 100° east maps beyond the pole's northing.
    auto utm = Make(1, Parameters(0, 3, 500000, 0, 0.9996), wgs.get());
    EXPECT_GT(Forward(*utm, 60 * kDeg, 103 * kDeg).northing, Forward(*utm, 90 * kDeg, 0).northing);
    EXPECT_GT(Forward(*utm, -60 * kDeg, 103 * kDeg).northing, Forward(*utm, 90 * kDeg, 0).northing);
    // UTM south takes a southern far-side point over the south pole.
    auto south = Make(2, Parameters(0, 3, 500000, 10000000, 0.9996), wgs.get());
    EXPECT_LT(Forward(*south, -60 * kDeg, 103 * kDeg).northing, Forward(*south, -90 * kDeg, 0).northing);
}

TEST_F(TransverseMercatorFamily, SouthOrientatedIsTheMirrorOfNorthOrientated)
{
    auto wgs = Wgs84();
    const auto p = Parameters(-20, 21, 1000, 2000, 1);
    auto north = Make(3, p, wgs.get());
    auto south = Make(23, p, wgs.get());
    for (double lat : {-30.0, -20.0, 5.0}) {
        for (double lon : {18.0, 21.0, 23.5}) {
            const Grid n = Forward(*north, lat * kDeg, lon * kDeg);
            const Grid s = Forward(*south, lat * kDeg, lon * kDeg);
            EXPECT_NEAR(s.easting, 2 * 1000 - n.easting, 1e-6);
            EXPECT_NEAR(s.northing, 2 * 2000 - n.northing, 1e-6);
            const Geo back = Inverse(*south, s.easting, s.northing);
            EXPECT_NEAR(back.latitude, lat * kDeg, 1e-11);
            EXPECT_NEAR(back.longitude, lon * kDeg, 1e-11);
        }
    }
    // The origin maps to the false origin in both.
    const Grid origin = Forward(*south, -20 * kDeg, 21 * kDeg);
    EXPECT_NEAR(origin.easting, 1000, 1e-6);
    EXPECT_NEAR(origin.northing, 2000, 1e-6);
}

TEST_F(TransverseMercatorFamily, ConvergenceSigns)
{
    auto wgs = Wgs84();
    auto utm = Make(1, Parameters(0, 3, 500000, 0, 0.9996), wgs.get());
    auto at = [&](double lat, double lon) { return utm->GetConvergence(CGeographicPoint(lat * kDeg, lon * kDeg, 0)); };
    EXPECT_EQ(at(52, 3), 0);
    EXPECT_EQ(at(0, 5), 0);
    EXPECT_GT(at(52, 5), 0);
    EXPECT_LT(at(52, 1), 0);
    EXPECT_LT(at(-52, 5), 0);
    // γ ≈ Δλ sin φ.
    EXPECT_NEAR(at(52, 5), 2 * kDeg * std::sin(52 * kDeg), 1e-4);
}

TEST_F(TransverseMercatorFamily, ClosedSeriesAgreeWithTheNumericBase)
{
    // The base class's numeric convergence and point scale of the same
    // object, within 1e-5 rad and 1e-6, for |Δλ| ≤ 6° and |φ| ≤ 60°.
    auto wgs = Wgs84();
    auto tm = Make(3, Parameters(0, 3, 500000, 0, 0.9996), wgs.get());
    for (double lat = -60; lat <= 60; lat += 15) {
        for (double dLon = -6; dLon <= 6; dLon += 2) {
            const CGeographicPoint p(lat * kDeg, (3 + dLon) * kDeg, 0);
            SCOPED_TRACE(testing::Message() << lat << " " << dLon);
            EXPECT_NEAR(tm->GetConvergence(p), tm->CProjection::GetConvergence(p), 1e-5);
            EXPECT_NEAR(tm->GetPointScaleFactor(p), tm->CProjection::GetPointScaleFactor(p), 1e-6);
        }
    }
    // On the central meridian the scale is k0.
    EXPECT_DOUBLE_EQ(tm->GetPointScaleFactor(CGeographicPoint(0.7, 3 * kDeg, 0)), 0.9996);
}

TEST_F(TransverseMercatorFamily, CassiniVariantAndNumericConvergence)
{
    auto wgs = Wgs84();
    auto south = Make(8, Parameters(-10, 103, 0, 0, 1), wgs.get());
    auto north = Make(8, Parameters(10, 103, 0, 0, 1), wgs.get());
    EXPECT_EQ(dynamic_cast<ProjTM&>(*south).GetVariant(), 2);
    EXPECT_EQ(dynamic_cast<ProjTM&>(*north).GetVariant(), 1);
    // Numeric convergence, 0 on the central meridian.
    EXPECT_EQ(north->GetConvergence(CGeographicPoint(0.3, 103 * kDeg, 0)), 0);
    // The origin maps to the false origin; points round-trip.
    const Grid origin = Forward(*north, 10 * kDeg, 103 * kDeg);
    EXPECT_NEAR(origin.easting, 0, 1e-6);
    EXPECT_NEAR(origin.northing, 0, 1e-6);
    for (double lat : {-5.0, 2.0, 12.0}) {
        const Grid g = Forward(*north, lat * kDeg, 104.5 * kDeg);
        const Geo back = Inverse(*north, g.easting, g.northing);
        EXPECT_NEAR(back.latitude, lat * kDeg, 1e-9);
        EXPECT_NEAR(back.longitude, 104.5 * kDeg, 1e-9);
    }
}

TEST_F(TransverseMercatorFamily, PolyconicEquatorAndOriginLine)
{
    auto wgs = Wgs84();
    const double fe = 5000000, fn = 10000000, k0 = 0.9999;
    auto poly = Make(17, Parameters(-5, -54, fe, fn, k0), wgs.get());
    EXPECT_EQ(dynamic_cast<ProjTM&>(*poly).GetVariant(), 2);
    // M0 from the origin: the origin maps to the false origin.
    const Grid origin = Forward(*poly, -5 * kDeg, -54 * kDeg);
    EXPECT_NEAR(origin.northing, fn, 1e-6);
    EXPECT_NEAR(origin.easting, fe, 1e-6);
    const double m0 = (fn - Forward(*poly, 0, -54 * kDeg).northing) / k0;
    // A point on the equator: X = 0, Y = a·Δλ.
    const Grid equator = Forward(*poly, 0, -50 * kDeg);
    EXPECT_NEAR(equator.northing, fn - m0 * k0, 1e-6);
    EXPECT_NEAR(equator.easting, 6378137 * 4 * kDeg * k0 + fe, 1e-6);
    // A northing within 1e-4 of the origin line inverts to latitude 0.
    const Geo line = Inverse(*poly, equator.easting, equator.northing + 0.00005);
    EXPECT_EQ(line.latitude, 0);
    EXPECT_NEAR(line.longitude, -50 * kDeg, 1e-12);
    // Elsewhere Newton's iteration returns the point.
    for (double lat : {-30.0, -1.0, 15.0}) {
        const Grid g = Forward(*poly, lat * kDeg, -45 * kDeg);
        const Geo back = Inverse(*poly, g.easting, g.northing);
        EXPECT_NEAR(back.latitude, lat * kDeg, 1e-10) << lat;
        EXPECT_NEAR(back.longitude, -45 * kDeg, 1e-10) << lat;
    }
    EXPECT_EQ(poly->GetConvergence(CGeographicPoint(0.3, -54 * kDeg, 0)), 0);
}

struct ExactCase {
    const char* name;
    double a, invF;
    double maxDLon;       // degrees
    double tolerance;     // metres
};

class SeriesAccuracy : public ::testing::TestWithParam<ExactCase> {};

TEST_P(SeriesAccuracy, AgainstTheExactTransverseMercator)
{
    const ExactCase& c = GetParam();
    CSpheroid spheroid(c.name, c.a, 0, c.invF, 1.0, 1.0);
    const GeographicLib::TransverseMercatorExact exact(c.a, 1 / c.invF, 1.0);
    auto tm = Make(3, Parameters(0, 0, 0, 0, 1), &spheroid);
    double worst = 0;
    for (double lat = -84; lat <= 84; lat += 3) {
        for (double dLon = -c.maxDLon; dLon <= c.maxDLon; dLon += c.maxDLon / 7) {
            double x = 0, y = 0;
            exact.Forward(0, lat, dLon, x, y);
            const Grid g = Forward(*tm, lat * kDeg, dLon * kDeg);
            worst = std::max({worst, std::fabs(g.easting - x), std::fabs(g.northing - y)});
            const Geo back = Inverse(*tm, x, y);
            // Back on the ground: the reverse series within the same bound.
            worst = std::max(worst, std::fabs(back.latitude - lat * kDeg) * 6.4e6);
            worst = std::max(worst, std::fabs(back.longitude - dLon * kDeg) * 6.4e6 * std::cos(lat * kDeg));
        }
    }
    EXPECT_LT(worst, c.tolerance) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Ellipsoids, SeriesAccuracy,
                         ::testing::Values(ExactCase{"WGS 84", 6378137, 298.257223563, 3.5, 0.0001},
                                           ExactCase{"Airy 1830", 6377563.396, 299.3249646, 3.5, 0.0001},
                                           ExactCase{"WGS 84", 6378137, 298.257223563, 10, 0.001},
                                           ExactCase{"Airy 1830", 6377563.396, 299.3249646, 10, 0.001}));

TEST_F(TransverseMercatorFamily, NotANumberGivesNotANumber)
{
    auto wgs = Wgs84();
    for (int type : {1, 8, 17}) {
        auto projection = Make(type, Parameters(10, 3, 500000, 0, 0.9996), wgs.get());
        const Grid g = Forward(*projection, std::nan(""), 0.1);
        EXPECT_TRUE(std::isnan(g.northing)) << type;
        const Geo back = Inverse(*projection, std::nan(""), 100.0);
        EXPECT_TRUE(std::isnan(back.latitude)) << type;
        const Geo inf = Inverse(*projection, 500000, INFINITY);
        EXPECT_FALSE(std::isfinite(inf.latitude) && std::fabs(inf.latitude) > 2) << type;
    }
    auto nanScale = Make(1, Parameters(0, 3, 500000, 0, std::nan("")), wgs.get());
    EXPECT_TRUE(std::isnan(Forward(*nanScale, 0.5, 0.1).easting));
}

} // namespace
