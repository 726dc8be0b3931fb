// Coordinate conversion through prepared engines: the longitude fold, the
// centre rule of the two families, the geographic-grid mode, projection-grid
// steps, the survey unit, datum changes and their round trip, refusals that
// leave the point, and two threads sharing one engine.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <thread>
#include <vector>

#include "legacy_geodesy/datums/geo_point.h"
#include "legacy_geodesy/datums/spheroid.h"
#include "legacy_geodesy/engine/datum_trafo.h"
#include "legacy_geodesy/projections/local_grid.h"
#include "legacy_geodesy/projections/projection_factory.h"
#include "platform/suite/unit_library.h"
#include "survey_config/header/hdr_list.h"
#include "tests/legacy_geodesy/support/geodetic_config_builder.h"
#include "tests/legacy_geodesy/support/legacy_geodesy_fixture.h"
#include "tests/legacy_geodesy/engine/engine_configs.h"

namespace zav_test {
namespace {

// Apart from ValueHelpers, the tests build a setup block through Block, prepare a CDatumTrafo with
// zero-based primary and secondary datum indices, and check the point that Convert rewrites in
// place. Convert takes the source and target kinds (0 geographic, 1 grid, 2 cartesian, 9 the
// projection beneath a local grid), then the source and target datums, then whether angles are in
// radians. A refused call returns 0 and leaves the point, so the tests look at the coordinates and
// not just at the result.
constexpr double kAiryA = 6377563.396;

class EngineConversion : public LegacyModelFolderTest {
protected:
    // The header records are deleted before the block is returned, so the setup has to stand
    // without them. A failed load is reported with EXPECT because ASSERT needs a function
    // returning void.
    sGeodeticSetup Block(const GeodeticConfigBuilder& builder)
    {
        CHdrList headers;
        builder.AppendTo(headers);
        sGeodeticSetup setup{};
        EXPECT_TRUE(CDatumTrafo::SetupFromDatabase(&setup, &headers, nullptr, 0));
        headers.DeleteAll();
        return setup;
    }
};

TEST_F(EngineConversion, LongitudesAreFoldedByOneTurn)
{
    const sGeodeticSetup setup = Block(Utm31());
    CDatumTrafo engine(&setup, 0, 0);
    // One turn is added or taken off: 190 - 360 = -170, and -540 + 360 = -180. Both 180 and -180
    // occur as results, so the range is closed at both ends.
    const struct {
        double in, out;
    } rows[] = {{190.0, -170.0}, {540.0, 180.0}, {-540.0, -180.0}, {-190.0, 170.0}, {180.0, 180.0}};
    for (const auto& row : rows) {
        double p[3] = {10.0, row.in, 5.0};
        EXPECT_EQ(engine.Convert(p, 0, 0, 0, 0, false), 0.0) << row.in;
        EXPECT_NEAR(p[1], row.out, 1e-12) << row.in;
        EXPECT_EQ(p[0], 10.0);
    }
}

TEST_F(EngineConversion, RefusedInputsLeaveThePoint)
{
    const sGeodeticSetup setup = Block(Utm31());
    CDatumTrafo engine(&setup, 0, 0);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // In the first row, one turn off 10 rad leaves about 3.717, still beyond pi, so a single fold
    // cannot bring it into range. The other rows cover values that are not finite, unknown kinds,
    // and kind 9 where the setup has no local grid.
    const struct {
        const char* name;
        double p[3];
        int from, to;
        bool radians;
    } rows[] = {
        {"longitude of 10 rad", {0.5, 10.0, 0.0}, 0, 1, true},
        {"NaN latitude", {nan, 1.0, 0.0}, 0, 1, false},
        {"infinite easting", {std::numeric_limits<double>::infinity(), 1.0, 0.0}, 1, 0, false},
        {"unknown source kind", {1.0, 1.0, 0.0}, 3, 0, false},
        {"unknown target kind", {1.0, 1.0, 0.0}, 0, 5, false},
        {"grid to projection grid without a local grid", {500000.0, 5e6, 0.0}, 1, 9, false},
        {"projection grid to grid without a local grid", {500000.0, 5e6, 0.0}, 9, 1, false},
        {"projection grid to itself on one datum", {500000.0, 5e6, 0.0}, 9, 9, false},
    };
    for (const auto& row : rows) {
        double p[3] = {row.p[0], row.p[1], row.p[2]};
        EXPECT_EQ(engine.Convert(p, row.from, row.to, 0, 0, row.radians), 0.0) << row.name;
        for (int i = 0; i < 3; ++i) {
            // NaN compares unequal to itself, so an untouched NaN needs its own check. The other
            // values are compared exactly, because a tolerance could hide a small write.
            EXPECT_TRUE(p[i] == row.p[i] || (std::isnan(p[i]) && std::isnan(row.p[i]))) << row.name << " " << i;
        }
    }
    EXPECT_EQ(engine.Convert(nullptr, 0, 1, 0, 0, false), 0.0);
    double x = 50.0;
    double y = 3.0;
    EXPECT_EQ(engine.ConvertXYZ(nullptr, &y, nullptr, 0, 1, 0, 0, false), 0.0);
    // A missing height counts as 0 and the conversion goes ahead, whereas the missing x above
    // refuses the call. Longitude 3 is the central meridian of zone 31, hence the easting of
    // 500000.
    EXPECT_EQ(engine.ConvertXYZ(&x, &y, nullptr, 0, 1, 0, 0, false), 0.0);  // height 0 in, 0 out
    EXPECT_NEAR(x, 500000.0, 1e-6);
    EXPECT_GT(y, 5e6);
}

TEST_F(EngineConversion, TheCentreRuleBelongsToThePrimaryFamily)
{
    const sGeodeticSetup setup = Block(BritishGrid());
    CDatumTrafo engine(&setup, 0, 1);
    // Latitude and longitude are undefined at the geocentre. On the primary datum the result is
    // the surface point at 0, 0 with height 0; on the secondary it is 0, 0 with a height of minus
    // the semi-major axis, which describes the centre itself.
    double primary[3] = {0.0, 0.0, 0.0};
    engine.Convert(primary, 2, 0, 0, 0, false);
    EXPECT_NEAR(primary[0], 0.0, 1e-12);
    EXPECT_NEAR(primary[1], 0.0, 1e-12);
    EXPECT_NEAR(primary[2], 0.0, 1e-6);
    double secondary[3] = {0.0, 0.0, 0.0};
    engine.Convert(secondary, 2, 0, 1, 1, false);
    EXPECT_NEAR(secondary[0], 0.0, 1e-12);
    EXPECT_NEAR(secondary[1], 0.0, 1e-12);
    EXPECT_NEAR(secondary[2], -6378137.0, 1e-3);
    // Without a datum change the primary CartesianToCartesian moves the centre only.
    double centre[3] = {0.01, 0.0, -0.05};
    // The start lies about 5 cm from the geocentre, so the rule also covers a small distance
    // around it. The result is the surface point at latitude 0 and longitude 0, whose x is the
    // semi-major axis.
    EXPECT_EQ(engine.Convert(centre, 2, 2, 0, 0, false), 0.0);
    EXPECT_NEAR(centre[0], kAiryA, 1e-6);
}

TEST_F(EngineConversion, GeographicGridModeTakesGridAsGeographic)
{
    const sGeodeticSetup setup = Block(Utm31());
    CDatumTrafo engine(&setup, 0, 0);
    engine.SetGeographicGrid(true);
    double p[3] = {52.5, 190.0, 12.0};
    // The source kind is 1, yet 52.5 and 190 are taken as latitude and longitude and not as
    // metres. The longitude fold still applies.
    EXPECT_EQ(engine.Convert(p, 1, 0, 0, 0, false), 0.0);
    EXPECT_DOUBLE_EQ(p[0], 52.5);
    EXPECT_NEAR(p[1], -170.0, 1e-12);
    EXPECT_EQ(p[2], 12.0);
}

TEST_F(EngineConversion, RoundTripAcrossDatumsReturnsTheStart)
{
    const sGeodeticSetup setup = Block(BritishGrid());
    CDatumTrafo engine(&setup, 0, 1);
    ASSERT_EQ(engine.GetState(), 2);
    const double start[3] = {52.658007833, 1.716073973, 24.7};
    double p[3] = {start[0], start[1], start[2]};
    const double there = engine.Convert(p, 0, 0, 1, 0, false);
    // Without this lower bound, the round trip below would also pass if neither call moved the
    // point. At this latitude 0.001 degree of longitude is roughly 68 m.
    EXPECT_GT(std::fabs(p[1] - start[1]), 1e-3);  // moved onto OSGB 36
    const double back = engine.Convert(p, 0, 0, 0, 1, false);
    EXPECT_NEAR(p[0], start[0], 1e-9);
    EXPECT_NEAR(p[1], start[1], 1e-9);
    EXPECT_NEAR(p[2], start[2], 1e-3);
    // The two directions return values of opposite sign; the next check keeps a pair of zeros from
    // passing.
    EXPECT_NEAR(there, -back, 1e-3);
    EXPECT_GT(std::fabs(there), 1.0);

    // WGS 84 geographic to the British grid equals the two steps.
    double direct[3] = {start[0], start[1], start[2]};
    engine.Convert(direct, 0, 1, 1, 0, false);
    double stepwise[3] = {start[0], start[1], start[2]};
    engine.Convert(stepwise, 0, 0, 1, 0, false);
    // Source and target datum are both 0 here, so this step only projects the point that the
    // previous call moved.
    engine.Convert(stepwise, 0, 1, 0, 0, false);
    EXPECT_NEAR(direct[0], stepwise[0], 1e-6);
    EXPECT_NEAR(direct[1], stepwise[1], 1e-6);
}

TEST_F(EngineConversion, DatumOutsideTheSelectionResolvesToThePrimary)
{
    GeodeticConfigBuilder b = BritishGrid();
    // Builder datums count from 1 and engine indices from 0, so datum 3 is the index 2 given to
    // the engine below.
    b.Datum(3, "ED50", "International 1924", 6378388.0, 297.0).DatumShift(3, 1, 0, 0, 0, {-87, -98, -121, 0, 0, 0, 0});
    const sGeodeticSetup setup = Block(b);
    CDatumTrafo engine(&setup, 0, 2);
    double p[3] = {0.9, 0.02, 3.0};
    // Index 4 is neither of the selected datums 0 and 2. Source and target must resolve to the
    // same datum, or a shift would change the coordinates, which are compared exactly.
    EXPECT_EQ(engine.Convert(p, 0, 0, 4, 4, true), 0.0);
    EXPECT_EQ(p[0], 0.9);
    EXPECT_EQ(p[1], 0.02);
}

TEST_F(EngineConversion, ProjectionGridStepsGoThroughTheWrappedProjection)
{
    GeodeticConfigBuilder b = Utm31();
    const std::array<double, 12> site{1000, 2000, 0, 0, 1.0001, 0, 431000, 5761000, 0, 12, 0, 0};
    b.LocalGrid(1001, "Site", site);
    const sGeodeticSetup setup = Block(b);
    CDatumTrafo engine(&setup, 0, 0);

    // The reference is built outside the engine from the same block, so the engine's choice of
    // projection is checked against an independent path.
    CSpheroid spheroid(setup.DatumEntries[0]);
    std::unique_ptr<CProjection> grid(CreateProjectionFromSetup(&setup, &spheroid));
    // The static_cast below has no run-time check, so the grid must be known to be a local grid
    // first.
    ASSERT_TRUE(grid && grid->IsLocalGrid());
    const auto* local = static_cast<const CLocalGrid*>(grid.get());

    // Geographic to kind 1 is the local grid itself, to kind 9 its inner
    // projection.
    CGeographicPoint geographic(52.0 * 0.017453292519943295, 2.0 * 0.017453292519943295, 7.0);
    geographic.SetDatum(&spheroid);
    CGridPoint expected(&spheroid);
    expected.SetProjection(grid.get());
    grid->Forward(geographic, expected);
    // The same point as above, in degrees because Convert's last argument is false.
    double p[3] = {52.0, 2.0, 7.0};
    engine.Convert(p, 0, 1, 0, 0, false);
    EXPECT_NEAR(p[0], expected.GetEasting(), 1e-6);
    EXPECT_NEAR(p[1], expected.GetNorthing(), 1e-6);
    double q[3] = {52.0, 2.0, 7.0};
    engine.Convert(q, 0, 9, 0, 0, false);

    // Kind 9 to 1 and back goes through geographic coordinates: the local
    // grid's plane transformation within the projection's round trip.
    const double utm[3] = {q[0], q[1], q[2]};
    engine.Convert(q, 9, 1, 0, 0, false);
    double e = utm[0], n = utm[1], h = utm[2];
    // GlobalToLocal rewrites its arguments, so it works on copies; utm is needed again for the way
    // back.
    local->GlobalToLocal(e, n, h);
    EXPECT_NEAR(q[0], e, 1e-3);
    EXPECT_NEAR(q[1], n, 1e-3);
    EXPECT_NEAR(q[0], p[0], 1e-3);
    engine.Convert(q, 1, 9, 0, 0, false);
    EXPECT_NEAR(q[0], utm[0], 1e-3);
    EXPECT_NEAR(q[1], utm[1], 1e-3);
}

TEST_F(EngineConversion, GridValuesAreInTheSurveyUnit)
{
    const sGeodeticSetup metres = Block(Utm31());
    CDatumTrafo inMetres(&metres, 0, 0);
    double m[3] = {52.0, 4.0, 0.0};
    inMetres.Convert(m, 0, 1, 0, 0, false);

    // The metre values are taken before the unit is switched, and the second block and engine are
    // both built while feet are in force.
    Zav::suite::ScopedUnitState feet(kUnitFoot);
    // The configuration keeps its false easting in the survey unit too.
    GeodeticConfigBuilder b;
    b.Wgs84Datum(1).Projection(1, "UTM zone 31N").TransverseMercator(0, 3, 500000 / 0.3048, 0, 0.9996);
    b.SurveyUnit(0.3048);
    const sGeodeticSetup setup = Block(b);
    CDatumTrafo inFeet(&setup, 0, 0);
    double f[3] = {52.0, 4.0, 0.0};
    inFeet.Convert(f, 0, 1, 0, 0, false);
    EXPECT_NEAR(f[0], m[0] / 0.3048, 1e-5);
    EXPECT_NEAR(f[1], m[1] / 0.3048, 1e-5);
}

TEST_F(EngineConversion, ValueHelpers)
{
    double pair[2] = {1.0, 2.0};
    CDatumTrafo::SwapCoordinatePair(pair);
    EXPECT_EQ(pair[0], 2.0);
    EXPECT_EQ(pair[1], 1.0);
    CDatumTrafo::PairToRadians(pair);
    EXPECT_EQ(pair[0], 2.0 * 0.017453292519943295);
    CDatumTrafo::PairToDegrees(pair);
    EXPECT_NEAR(pair[0], 2.0, 1e-15);
    double values[3] = {1.0, 2.0, 3.0};
    // The second argument is the number of values scaled: 1 and 2 become 2 and 4, and the 3 stays.
    // With a count of 0 the factor 5 touches nothing.
    CDatumTrafo::ScaleValues(2.0, 2, values);
    CDatumTrafo::ScaleValues(5.0, 0, values);
    EXPECT_EQ(values[0], 2.0);
    EXPECT_EQ(values[1], 4.0);
    EXPECT_EQ(values[2], 3.0);
}

TEST_F(EngineConversion, TwoThreadsSharingAnEngineGetTheSingleThreadedResults)
{
    const sGeodeticSetup setup = Block(BritishGrid());
    CDatumTrafo engine(&setup, 0, 1);
    constexpr int kPoints = 400;
    std::vector<std::array<double, 3>> input(kPoints);
    std::mt19937 random(85);
    std::uniform_real_distribution<double> lat(50.0, 58.0);
    std::uniform_real_distribution<double> lon(-6.0, 2.0);
    for (auto& p : input) {
        p = {lat(random), lon(random), 50.0};
    }
    // Starts from a fresh copy of the input, so runs do not build on each other's results; kinds
    // is the target kind, 1 for grid or 2 for cartesian.
    const auto run = [&](int kinds, std::vector<std::array<double, 3>>& out) {
        out = input;
        for (auto& p : out) {
            engine.Convert(p.data(), 0, kinds, 1, 0, false);
        }
    };
    std::vector<std::array<double, 3>> grid;
    std::vector<std::array<double, 3>> cartesian;
    run(1, grid);
    run(2, cartesian);
    std::vector<std::array<double, 3>> a;
    std::vector<std::array<double, 3>> c;
    // The threads ask for different target kinds at the same time, so working values kept in the
    // shared engine would mix and show as differences. Each thread fills its own vector, and the
    // comparison is exact and waits for both joins.
    std::thread first([&] { run(1, a); });
    std::thread second([&] { run(2, c); });
    first.join();
    second.join();
    EXPECT_EQ(a, grid);
    EXPECT_EQ(c, cartesian);
}

}  // namespace
}  // namespace zav_test
