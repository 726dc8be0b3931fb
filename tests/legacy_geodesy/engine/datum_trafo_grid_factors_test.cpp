// Grid factors, line corrections, geodesics, local frames and covariance
// rotations of engines prepared from test configurations (UTM 31N on WGS 84,
// Cassini, a transverse Mercator with a tiny scale, a datum without a
// projection), checked against the projection and spheroid they wrap.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "legacy_geodesy/datums/geo_point.h"
#include "legacy_geodesy/datums/spheroid.h"
#include "legacy_geodesy/engine/datum_trafo.h"
#include "legacy_geodesy/engine/datum_trafo_factors.h"
#include "legacy_geodesy/numeric/geodesics.h"
#include "legacy_geodesy/projections/projection_factory.h"
#include "survey_config/header/hdr_list.h"
#include "tests/legacy_geodesy/support/geodetic_config_builder.h"
#include "tests/legacy_geodesy/support/legacy_geodesy_fixture.h"
#include "tests/legacy_geodesy/engine/engine_configs.h"

namespace zav_test {
namespace {

// Passed to the free GeodesicInverse as its tolerance. The distance it yields is compared with
// EXPECT_EQ, so another value here could change the last bits and break that exact match.
constexpr double kTolerance = 1.5696105811844187e-14;

// Supplies the non-conformal case: east-west and north-south scales differ on this grid, which
// sends the engine down a different path from UTM.
GeodeticConfigBuilder Cassini()
{
    GeodeticConfigBuilder b;
    b.Wgs84Datum(1).Projection(8, "Harbour Cassini").Lambert(0, 0, 52, 4, 100000, 200000, 1.0);
    return b;
}

// Tests call Block first, then MakeReference on the same setup, then Grid. Engine and reference
// share one setup, so differences come from the engine's own steps and not from the configuration.
class GridFactorsTest : public LegacyModelFolderTest {
protected:
    // Returns the setup by value after the header list has been emptied. A failed setup is
    // recorded with EXPECT, because the fatal ASSERT macros need a function returning void.
    sGeodeticSetup Block(const GeodeticConfigBuilder& builder)
    {
        CHdrList headers;
        builder.AppendTo(headers);
        sGeodeticSetup setup{};
        EXPECT_TRUE(CDatumTrafo::SetupFromDatabase(&setup, &headers, nullptr, 0));
        headers.DeleteAll();
        return setup;
    }
    // The projection the engine builds from `setup`, for reference values.
    void MakeReference(const sGeodeticSetup& setup)
    {
        // The spheroid has to exist before the projection, which is created with a raw pointer to
        // it. Entry 0 is the datum that the tests address as datum 0.
        spheroid_ = std::make_unique<CSpheroid>(setup.DatumEntries[0]);
        projection_.reset(CreateProjectionFromSetup(&setup, spheroid_.get()));
        ASSERT_NE(nullptr, projection_);
    }
    // Ties the point to the reference projection, so MakeReference must have run before.
    CGridPoint Grid(double easting, double northing) const
    {
        CGridPoint point(projection_.get());
        point.SetEasting(easting);
        point.SetNorthing(northing);
        return point;
    }

    // Declared before projection_ so that it is destroyed after it: members go in reverse order,
    // and the projection was given a pointer to this spheroid.
    std::unique_ptr<CSpheroid> spheroid_;
    std::unique_ptr<CProjection> projection_;
};

TEST_F(GridFactorsTest, ConformalGridTakesThePointScaleForBothFactors)
{
    const sGeodeticSetup setup = Block(Utm31());
    MakeReference(setup);
    CDatumTrafo engine(&setup, 0, 0);
    const double point[3] = {52.0, 4.5, 10.0};
    // The arguments after the point are the coordinate kind (0 geographic, 1 grid, 2 cartesian),
    // the datum index and whether angles are in radians. The results stay in the engine for the
    // GetLast... calls below.
    ASSERT_TRUE(engine.ComputeGridFactorsAt(point, 0, 0, false));
    // The point classes work in radians, while the engine call above took degrees.
    const CGeographicPoint geographic(52.0 * kDeg, 4.5 * kDeg, 10.0);
    const double k = projection_->GetPointScaleFactor(geographic);
    // On a conformal grid the scale at a point is the same in every direction, so east, north and
    // combined factors must all equal k.
    EXPECT_NEAR(k, engine.GetLastEastScaleFactor(0), 1e-12);
    EXPECT_NEAR(k, engine.GetLastNorthScaleFactor(0), 1e-12);
    EXPECT_NEAR(k, engine.GetLastScaleFactor(0), 1e-12);
    EXPECT_NEAR(k, engine.GetScaleFactorAt(point, 0, 0, false), 1e-12);
    const double gamma = projection_->GetConvergence(geographic);
    EXPECT_NEAR(gamma / kDeg, engine.GetLastConvergence(0, false), 1e-9);
    // With the last argument true both the input angles and the returned convergence are in
    // radians, so gamma is compared without dividing by kDeg. The height is in metres either way.
    const double inRadians[3] = {52.0 * kDeg, 4.5 * kDeg, 10.0};
    EXPECT_NEAR(gamma, engine.GetConvergenceAt(inRadians, 0, 0, true), 1e-12);
    // The central meridian is 3 degrees, so the convergence is about 1.5 * sin(52) = 1.18 degrees,
    // positive to the east.
    EXPECT_GT(gamma, 0.0) << "east of the central meridian";

    // The same point given as grid and as cartesian coordinates.
    double grid[3] = {52.0, 4.5, 10.0};
    // Convert overwrites the array in place: latitude and longitude go in, easting and northing
    // come out.
    engine.Convert(grid, 0, 1, 0, 0, false);
    EXPECT_NEAR(k, engine.GetScaleFactorAt(grid, 1, 0, false), 1e-9);
    double cartesian[3] = {52.0, 4.5, 10.0};
    engine.Convert(cartesian, 0, 2, 0, 0, false);
    EXPECT_NEAR(k, engine.GetScaleFactorAt(cartesian, 2, 0, false), 1e-9);

    // Datums that are neither selected one keep the neutral values.
    EXPECT_EQ(0.0, engine.GetLastConvergence(3, false));
    EXPECT_EQ(1.0, engine.GetLastEastScaleFactor(3));
    EXPECT_EQ(1.0, engine.GetLastNorthScaleFactor(-4));
}

TEST_F(GridFactorsTest, OtherGridsTakeTheTwoLineScales)
{
    const sGeodeticSetup setup = Block(Cassini());
    MakeReference(setup);
    // Guards the premise of the test: with a conformal projection the engine would take the point
    // scale and the line scales below would not be exercised.
    ASSERT_EQ(0, projection_->IsConformal());
    CDatumTrafo engine(&setup, 0, 0);
    const double point[3] = {52.3, 5.2, 0.0};
    ASSERT_TRUE(engine.ComputeGridFactorsAt(point, 0, 0, false));
    double grid[3] = {52.3, 5.2, 0.0};
    engine.Convert(grid, 0, 1, 0, 0, false);
    // Each reference line is 200 m long and centred on the point, running from easting - 100 to
    // easting + 100 at constant northing, and likewise for the northing.
    const double half = 100.0;  // the survey unit is the metre
    const double eastWest = projection_->GetLineScaleFactor(Grid(grid[0] - half, grid[1]), Grid(grid[0] + half, grid[1]));
    const double northSouth =
        projection_->GetLineScaleFactor(Grid(grid[0], grid[1] - half), Grid(grid[0], grid[1] + half));
    EXPECT_NEAR(eastWest, engine.GetLastEastScaleFactor(0), 1e-12);
    EXPECT_NEAR(northSouth, engine.GetLastNorthScaleFactor(0), 1e-12);
    // The gap is far above the 1e-12 tolerance used above, so swapped east and north factors could
    // not pass unnoticed.
    EXPECT_GT(std::fabs(eastWest - northSouth), 1e-7) << "Cassini scales along the meridian only";
    EXPECT_NEAR(CombineScaleFactors(eastWest, northSouth), engine.GetScaleFactorAt(point, 0, 0, false), 1e-12);
}

TEST_F(GridFactorsTest, TinyFactorsBecomeOne)
{
    // The true factor near the central meridian would be about 0.0005. The engine replaces it by
    // exactly 1 and still reports success, so this is not a refusal like those in the next test.
    const sGeodeticSetup setup = Block(Utm31(0.0005));
    CDatumTrafo engine(&setup, 0, 0);
    const double point[3] = {52.0, 4.0, 0.0};
    ASSERT_TRUE(engine.ComputeGridFactorsAt(point, 0, 0, false));
    EXPECT_EQ(1.0, engine.GetLastEastScaleFactor(0));
    EXPECT_EQ(1.0, engine.GetLastNorthScaleFactor(0));
}

TEST_F(GridFactorsTest, RefusalsGiveNeutralValues)
{
    sGeodeticSetup setup = Block(Utm31());
    setup.ProjectionType = 0;  // the datum alone
    CDatumTrafo plain(&setup, 0, 0);
    CDatumTrafo unprepared;
    const double point[3] = {52.0, 4.0, 0.0};
    for (CDatumTrafo* engine : {&plain, &unprepared}) {
        EXPECT_FALSE(engine->ComputeGridFactorsAt(point, 0, 0, false));
        EXPECT_EQ(1.0, engine->GetScaleFactorAt(point, 0, 0, false));
        EXPECT_EQ(0.0, engine->GetConvergenceAt(point, 0, 0, false));
        EXPECT_EQ(1.0, engine->GetLastEastScaleFactor(0));
        // The sevens show that a refused call still writes its outputs: it returns 0 but sets both
        // scales to 1 and the four angles to 0.
        double outputs[6] = {7, 7, 7, 7, 7, 7};
        EXPECT_EQ(0, engine->GetLineCorrections(point, point, &outputs[0], &outputs[1], &outputs[2], &outputs[3],
                                                &outputs[4], &outputs[5], 0, 0, false));
        const double neutral[6] = {1, 1, 0, 0, 0, 0};
        for (int i = 0; i < 6; ++i) EXPECT_EQ(neutral[i], outputs[i]) << i;
    }
    // This getter tells the two refusals apart: 1 when there is no projection to scale by, 0 when
    // the engine was never prepared. A null point also gives 0, as checked below.
    EXPECT_EQ(1.0, plain.GetLineScaleFactor(point, point, 0, 0, false)) << "no projection";
    EXPECT_EQ(0.0, unprepared.GetLineScaleFactor(point, point, 0, 0, false)) << "unprepared";
    const sGeodeticSetup utm = Block(Utm31());
    CDatumTrafo engine(&utm, 0, 0);
    EXPECT_FALSE(engine.ComputeGridFactorsAt(nullptr, 0, 0, false));
    EXPECT_EQ(0.0, engine.GetLineScaleFactor(nullptr, point, 0, 0, false));
    EXPECT_EQ(0, engine.ToLocalFrame(point, nullptr, 0, 0, false));
}

TEST_F(GridFactorsTest, NotANumberGivesNotANumberWithoutHanging)
{
    const sGeodeticSetup setup = Block(Cassini());
    CDatumTrafo engine(&setup, 0, 0);
    const double nan = std::nan("");
    const double points[][3] = {{nan, 4.0, 0.0}, {52.0, nan, 0.0}, {nan, nan, nan}};
    for (const auto& point : points) {
        // Return values are ignored here; the calls just have to come back. Comparisons with NaN
        // are false, so a loop waiting for a difference to drop below a tolerance would never end.
        engine.ComputeGridFactorsAt(point, 0, 0, false);
        const double k = engine.GetScaleFactorAt(point, 0, 0, false);
        EXPECT_TRUE(std::isnan(k) || k == 1.0) << k;
        double line = 0;
        engine.GetLineCorrections(point, point, &line, 0, 0, false);
        double distance = 0, az12 = 0, az21 = 0;
        engine.GeodesicInverse(point[0], point[1], 52.0, 4.0, &distance, &az12, &az21, 0, false);
        EXPECT_TRUE(std::isnan(distance));
        // ToLocalFrame writes its result over the second point, so it gets a copy of the const
        // input.
        double copy[3] = {point[0], point[1], point[2]};
        engine.ToLocalFrame(point, copy, 0, 0, false);
    }
}

TEST_F(GridFactorsTest, LineCorrectionsPerRequest)
{
    const sGeodeticSetup setup = Block(Utm31());
    MakeReference(setup);
    CDatumTrafo engine(&setup, 0, 0);
    const double p1[3] = {52.0, 4.5, 0.0};
    const double p2[3] = {52.05, 4.6, 0.0};
    double g1[3] = {52.0, 4.5, 0.0}, g2[3] = {52.05, 4.6, 0.0};
    engine.Convert(g1, 0, 1, 0, 0, false);
    engine.Convert(g2, 0, 1, 0, 0, false);
    const CGridPoint a = Grid(g1[0], g1[1]);
    const CGridPoint b = Grid(g2[0], g2[1]);
    double ref[6] = {0, 0, 0, 0, 0, 0};
    // The reference works on grid points and returns angles in radians. Element 0 is the line
    // scale, and elements 2 and 3 are the pair that the two-output overload returns.
    projection_->ComputeLineCorrections(0xF3, a, b, &ref[0], &ref[1], &ref[2], &ref[3], &ref[4], &ref[5]);

    double lineScale = 0;
    // The number of output pointers picks the overload: one gives the line scale, two give a pair
    // of angles, three give both, six give everything.
    EXPECT_EQ(1, engine.GetLineCorrections(p1, p2, &lineScale, 0, 0, false));
    EXPECT_NEAR(ref[0], lineScale, 1e-12);
    EXPECT_NEAR(projection_->GetLineScaleFactor(a, b), engine.GetLineScaleFactor(p1, p2, 0, 0, false), 1e-12);

    double c1 = 0, t1 = 0;
    EXPECT_EQ(1, engine.GetLineCorrections(p1, p2, &c1, &t1, 0, 0, false));
    EXPECT_NEAR(ref[2] / kDeg, c1, 1e-9) << "degrees";
    EXPECT_NEAR(ref[3] / kDeg, t1, 1e-9);
    const double r1[3] = {52.0 * kDeg, 4.5 * kDeg, 0.0};
    const double r2[3] = {52.05 * kDeg, 4.6 * kDeg, 0.0};
    EXPECT_EQ(1, engine.GetLineCorrections(r1, r2, &lineScale, &c1, &t1, 0, 0, true));
    EXPECT_NEAR(ref[2], c1, 1e-12) << "radians";

    double all[6] = {0, 0, 0, 0, 0, 0};
    EXPECT_EQ(1, engine.GetLineCorrections(p1, p2, &all[0], &all[1], &all[2], &all[3], &all[4], &all[5], 0, 0, false));
    // Factors that bring the radian reference to the engine's degrees. The first two elements are
    // scales and keep a factor of 1.
    const double degrees[6] = {1, 1, 1 / kDeg, 1 / kDeg, 1 / kDeg, 1 / kDeg};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(ref[i] * degrees[i], all[i], 1e-9) << i;
}

TEST_F(GridFactorsTest, EarthRateAndHeightDifference)
{
    const sGeodeticSetup setup = Block(Utm31());
    CDatumTrafo engine(&setup, 0, 0);
    const double pole[3] = {90.0 * kDeg, 0.0, 0.0};
    // The vertical part is the rotation rate times the sine of the latitude, so the pole sees the
    // full rate in radians per second.
    EXPECT_NEAR(7.2921151467e-5, engine.GetVerticalEarthRate(pole, 0, 0, true), 1e-18);
    const double latitude30[3] = {30.0, 3.0, 0.0};
    // sin(30) = 0.5 halves the rate, and with radians off the result is in degrees per second,
    // about 0.00209.
    EXPECT_NEAR(0.5 * 7.2921151467e-5 * 57.29577951308232, engine.GetVerticalEarthRate(latitude30, 0, 0, false),
                1e-15);
    const double point[3] = {52.0, 4.0, 15.0};
    EXPECT_EQ(0.0, engine.GetHeightDifference(point, 0, 0, false)) << "the datum is WGS 84 itself";
    EXPECT_EQ(15.0, point[2]);
}

TEST_F(GridFactorsTest, LocalFrameAndGridDifference)
{
    const sGeodeticSetup setup = Block(Utm31());
    CDatumTrafo engine(&setup, 0, 0);
    const double a = 6378137.0;
    // This point lies on the equator at longitude 0, where X points up, Y east and Z north. The
    // offset (0, 0, 1) must therefore become (0, 1, 0) in east, north, up order.
    const double p1[3] = {a, 0.0, 0.0};
    double p2[3] = {a, 0.0, 1.0};
    EXPECT_EQ(1, engine.ToLocalFrame(p1, p2, 2, 0, false));
    EXPECT_NEAR(0.0, p2[0], 1e-12);
    EXPECT_NEAR(1.0, p2[1], 1e-12) << "+Z at (0, 0) is north";
    EXPECT_NEAR(0.0, p2[2], 1e-12);
    double east[3] = {a, 2.0, 0.0};
    engine.ToLocalFrame(p1, east, 2, 0, false);
    EXPECT_NEAR(2.0, east[0], 1e-12) << "+Y at (0, 0) is east";

    const double g1[3] = {52.0, 4.0, 0.0};
    // GridDifference replaces this second point by its grid offset from the first. Longitude 4 is
    // off the central meridian, so the step due north also changes the easting, by roughly -1.5 m.
    double g2[3] = {52.001, 4.0, 3.0};
    double e1[3] = {52.0, 4.0, 0.0}, e2[3] = {52.001, 4.0, 3.0};
    engine.Convert(e1, 0, 1, 0, 0, false);
    engine.Convert(e2, 0, 1, 0, 0, false);
    EXPECT_EQ(1, engine.GridDifference(g1, g2, 0, 0, false));
    EXPECT_NEAR(e2[0] - e1[0], g2[0], 1e-6);
    EXPECT_NEAR(e2[1] - e1[1], g2[1], 1e-6);
    EXPECT_NEAR(3.0, g2[2], 1e-9);
}

TEST_F(GridFactorsTest, GeodesicsUseTheDatumSpheroid)
{
    const sGeodeticSetup setup = Block(Utm31());
    CDatumTrafo engine(&setup, 0, 0);
    const CSpheroid spheroid(setup.DatumEntries[0]);
    double distance = 0, az12 = 0, az21 = 0;
    engine.GeodesicInverse(52.0, 4.0, 52.5, 5.0, &distance, &az12, &az21, 0, false);
    double refDistance = 0, refAz12 = 0, refAz21 = 0;
    GeodesicInverse(spheroid, 52.0 * kDeg, 4.0 * kDeg, 52.5 * kDeg, 5.0 * kDeg, kTolerance, refDistance, refAz12,
                    refAz21);
    // Exact equality holds because the engine must run the same routine with the same spheroid,
    // radian inputs and tolerance.
    EXPECT_EQ(refDistance, distance);
    EXPECT_NEAR(refAz12 / kDeg, az12, 1e-12);
    EXPECT_NEAR(refAz21 / kDeg, az21, 1e-12);

    double lat2 = 0, lon2 = 0, back = 0;
    // Feeds the inverse result back in: from the first point, along az12 for the same distance,
    // the line must end at the second point.
    engine.GeodesicDirect(52.0, 4.0, az12, distance, &lat2, &lon2, &back, 0, false);
    EXPECT_NEAR(52.5, lat2, 1e-9);
    EXPECT_NEAR(5.0, lon2, 1e-9);

    // Between grid points: the same line.
    double s1[3] = {52.0, 4.0, 0.0}, s2[3] = {52.5, 5.0, 0.0};
    engine.Convert(s1, 0, 1, 0, 0, false);
    engine.Convert(s2, 0, 1, 0, 0, false);
    double gridDistance = 0, gridAzimuth = 0;
    engine.GridGeodesicInverse(s1[0], s1[1], 0.0, s2[0], s2[1], 0.0, &gridDistance, &gridAzimuth, 0, false);
    EXPECT_NEAR(distance, gridDistance, 1e-4);
    // The azimuth counts from true north even for grid input. A bearing from grid north would be
    // off by the convergence, about 0.79 degrees here.
    EXPECT_NEAR(az12, gridAzimuth, 1e-8);
    double e2 = 0, n2 = 0, h2 = 0;
    engine.GridGeodesicDirect(s1[0], s1[1], 12.0, az12, distance, &e2, &n2, &h2, 0, false);
    EXPECT_NEAR(s2[0], e2, 1e-3);
    EXPECT_NEAR(s2[1], n2, 1e-3);
    EXPECT_NEAR(12.0, h2, 1e-9) << "the height is carried through";

    // An unprepared engine leaves the outputs, converting angles unless radians.
    CDatumTrafo unprepared;
    double keep[3] = {0.25, 0.5, 0.75};
    unprepared.GeodesicDirect(1, 2, 3, 4, &keep[0], &keep[1], &keep[2], 0, true);
    EXPECT_EQ(0.25, keep[0]);
    EXPECT_EQ(0.75, keep[2]);
    // Relies on the radian call before it having left keep unchanged: 0.25 is then taken as
    // radians and becomes about 14.32 degrees.
    unprepared.GeodesicDirect(1, 2, 3, 4, &keep[0], &keep[1], &keep[2], 0, false);
    EXPECT_NEAR(0.25 / kDeg, keep[0], 1e-12);
    double d = 9, az = 0.5;
    unprepared.GridGeodesicInverse(0, 0, 0, 1, 1, 0, &d, &az, 0, true);
    EXPECT_EQ(9.0, d);
    EXPECT_EQ(0.5, az);
}

TEST_F(GridFactorsTest, CovarianceToGridAtZeroConvergence)
{
    const sGeodeticSetup setup = Block(Utm31());
    MakeReference(setup);
    // With zero convergence the grid axes coincide with local east and north, so the grid
    // covariance can be checked against the local one.
    const double point[3] = {40.0 * kDeg, 3.0 * kDeg, 0.0};  // on the central meridian
    ASSERT_NEAR(0.0, projection_->GetConvergence(CGeographicPoint(point[0], point[1], 0.0)), 1e-12);
    // Lower triangle stored row by row: the variances 4, 9 and 16 are at indices 0, 2 and 5, the
    // covariances between them.
    const double C[6] = {4.0, 0.5, 9.0, 0.25, 0.75, 16.0};
    double grid[6] = {0}, expected[6] = {0};
    CDatumTrafo::CovarianceToGrid(point, projection_.get(), C, grid, 3);
    CDatumTrafo::CovarianceToLocalAt(point[0], point[1], C, expected, 3, false, false, true);
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(expected[i], grid[i], 1e-12) << "easting, northing, up; element " << i;

    double local[6] = {0};
    CDatumTrafo::CovarianceToLocal(point, C, local, 3);
    // This variant puts north before east, so the first two variances trade places against
    // expected.
    EXPECT_NEAR(expected[2], local[0], 1e-12) << "north first";
    EXPECT_NEAR(expected[0], local[2], 1e-12);
    double rotated[6] = {0};
    // A rotation angle of 0 must reproduce the plain local result.
    CDatumTrafo::CovarianceToRotatedLocal(point[0], point[1], 0.0, C, rotated, 3, false, false, true);
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(local[i], rotated[i], 1e-12) << i;
    // A quarter turn exchanges the two horizontal axes, so the variances 4 and 9 swap. The angle
    // is in degrees because the last flag is false.
    CDatumTrafo::RotateCovariance(90.0, C, rotated, 3, false, false, false);
    EXPECT_NEAR(9.0, rotated[0], 1e-12);
    EXPECT_NEAR(4.0, rotated[2], 1e-12);
}

}  // namespace
}  // namespace zav_test
