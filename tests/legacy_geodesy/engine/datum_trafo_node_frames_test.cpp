// Node lists, node frames and result conversions on engines prepared from
// test configurations: a whole node list to another kind, node differences
// in local (east, north, up) and grid axes, the stored convergence recomputed
// at the work point, the WGS 84 fields of a result and the refused forms of
// a result conversion. Expected values come from closed forms (meridian arc,
// local rotation, the convergence series) or from the engine's own Convert.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "legacy_geodesy/engine/datum_trafo.h"
#include "legacy_geodesy/engine/datum_trafo_nodes.h"
#include "survey_config/header/hdr_list.h"
#include "survey_config/lists/node_def_list.h"
#include "tests/legacy_geodesy/support/geodetic_config_builder.h"
#include "tests/legacy_geodesy/support/legacy_geodesy_fixture.h"
#include "tests/legacy_geodesy/engine/engine_configs.h"

namespace zav_test {
namespace {

constexpr double kWgsA = 6378137.0;
constexpr double kWgsF = 1.0 / 298.257223563;
constexpr double kK0 = 0.9996;

// The WGS 84 meridian arc from the equator to `latitude` (degrees), by
// Simpson's rule over the meridian radius of curvature.
double MeridianArc(double latitude)
{
    const double e2 = kWgsF * (2.0 - kWgsF);
    const int n = 2000;
    const double h = latitude * kDeg / n;
    double sum = 0.0;
    for (int i = 0; i <= n; ++i) {
        const double s = std::sin(i * h);
        const double m = kWgsA * (1.0 - e2) / std::pow(1.0 - e2 * s * s, 1.5);
        sum += m * (i == 0 || i == n ? 1.0 : (i % 2 != 0 ? 4.0 : 2.0));
    }
    return sum * h / 3.0;
}

// WGS 84 geocentric coordinates of a geographic point (degrees, metres).
void ToCartesian(double latitude, double longitude, double height, double out[3])
{
    const double e2 = kWgsF * (2.0 - kWgsF);
    const double sp = std::sin(latitude * kDeg), cp = std::cos(latitude * kDeg);
    const double n = kWgsA / std::sqrt(1.0 - e2 * sp * sp);
    out[0] = (n + height) * cp * std::cos(longitude * kDeg);
    out[1] = (n + height) * cp * std::sin(longitude * kDeg);
    out[2] = (n * (1.0 - e2) + height) * sp;
}

double At(const sAdjustNodeResult* result, std::size_t offset)
{
    double value;
    std::memcpy(&value, reinterpret_cast<const unsigned char*>(result) + offset, sizeof value);
    return value;
}

sNodeDef CartesianNode(int number, int type, const double xyz[3])
{
    sNodeDef node{};
    node.Number = number;
    node.Type = type;
    node.CoordKind = 2;
    node.Setting84 = 0;
    node.X = xyz[0];
    node.Y = xyz[1];
    node.Z = xyz[2];
    return node;
}

class NodeFrameTest : public LegacyModelFolderTest {
protected:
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

TEST_F(NodeFrameTest, NodeListConvertsStationsAndFixedNodesOnly)
{
    const sGeodeticSetup setup = Block(Utm31());
    CDatumTrafo engine(&setup, 0, 0);
    double a[3], b[3];
    ToCartesian(52.0, 3.0, 10.0, a);
    ToCartesian(-33.5, 4.5, 120.0, b);

    CNodeDefList list;
    list.AppendCopy(CartesianNode(1, kNodeTypeStation, a));
    list.AppendCopy(CartesianNode(2, kNodeTypeFixed, b));
    sNodeDef polar = CartesianNode(3, kNodeTypeVariable, a);
    list.AppendCopy(polar);
    ASSERT_TRUE(engine.ConvertNodeDefs(&list, 1));

    // On the central meridian the easting is the false easting and the
    // northing the scaled meridian arc; south of the equator UTM north keeps
    // negative northings (false northing 0 here).
    const sNodeDef* station = list.FindByNumber(1);
    const sNodeDef* fixed = list.FindByNumber(2);
    const sNodeDef* variable = list.FindByNumber(3);
    ASSERT_NE(station, nullptr);
    ASSERT_NE(fixed, nullptr);
    ASSERT_NE(variable, nullptr);
    EXPECT_NEAR(500000.0, station->X, 1e-4);
    EXPECT_NEAR(kK0 * MeridianArc(52.0), station->Y, 1e-3);
    EXPECT_NEAR(10.0, station->Z, 1e-4);
    EXPECT_EQ(1, station->CoordKind);
    EXPECT_EQ(kNodeStateSurveyUnit, station->QuantityType);
    EXPECT_EQ(0, station->Setting84);
    double expected[3] = {-33.5, 4.5, 120.0};
    engine.Convert(expected, 0, 1, 0, 0, false);
    EXPECT_GT(fixed->X, 500000.0) << "east of the central meridian";
    EXPECT_NEAR(expected[0], fixed->X, 1e-4);
    EXPECT_NEAR(expected[1], fixed->Y, 1e-4);
    EXPECT_NEAR(120.0, fixed->Z, 1e-4);
    EXPECT_EQ(1, fixed->CoordKind);
    EXPECT_EQ(0, std::memcmp(&polar, variable, sizeof polar)) << "a polar node stays as it was";

    // A second pass to geographic undoes the first for every converted node.
    ASSERT_TRUE(engine.ConvertNodeDefs(&list, 0));
    EXPECT_NEAR(52.0, station->X, 1e-9);
    EXPECT_NEAR(3.0, station->Y, 1e-9);
    EXPECT_NEAR(-33.5, fixed->X, 1e-9);
    EXPECT_NEAR(4.5, fixed->Y, 1e-9);
    EXPECT_NEAR(120.0, fixed->Z, 1e-4);
    list.DeleteAll();
}

TEST_F(NodeFrameTest, NodeListWithoutConvertibleNodes)
{
    const sGeodeticSetup setup = Block(Utm31());
    CDatumTrafo engine(&setup, 0, 0);
    double a[3];
    ToCartesian(52.0, 3.0, 10.0, a);
    CNodeDefList empty;
    EXPECT_FALSE(engine.ConvertNodeDefs(&empty, 0));
    EXPECT_FALSE(engine.ConvertNodeDefs(nullptr, 0));

    CNodeDefList polarOnly;
    polarOnly.AppendCopy(CartesianNode(5, kNodeTypeVariable, a));
    EXPECT_FALSE(engine.ConvertNodeDefs(&polarOnly, 0));
    EXPECT_EQ(a[0], polarOnly.FindByNumber(5)->X);

    // A station already of the requested kind still counts and is kept.
    CNodeDefList same;
    same.AppendCopy(CartesianNode(6, kNodeTypeStation, a));
    EXPECT_TRUE(engine.ConvertNodeDefs(&same, 2));
    EXPECT_EQ(a[0], same.FindByNumber(6)->X);
    EXPECT_EQ(a[2], same.FindByNumber(6)->Z);
    polarOnly.DeleteAll();
    same.DeleteAll();
}

TEST_F(NodeFrameTest, NodeListMovesNodesOntoThePrimaryDatum)
{
    const sGeodeticSetup setup = Block(BritishGrid());
    CDatumTrafo engine(&setup, 0, 1);
    double a[3];
    ToCartesian(52.658007833, 1.716073973, 24.7, a);
    sNodeDef node = CartesianNode(1, kNodeTypeFixed, a);
    node.Setting84 = 1;  // given on WGS 84
    CNodeDefList list;
    list.AppendCopy(node);
    ASSERT_TRUE(engine.ConvertNodeDefs(&list, 0));
    const sNodeDef* moved = list.FindByNumber(1);
    double expected[3] = {52.658007833, 1.716073973, 24.7};
    engine.Convert(expected, 0, 0, 1, 0, false);
    EXPECT_GT(std::fabs(expected[1] - 1.716073973), 1e-3) << "the shift moves the point";
    EXPECT_NEAR(expected[0], moved->X, 1e-9);
    EXPECT_NEAR(expected[1], moved->Y, 1e-9);
    EXPECT_NEAR(expected[2], moved->Z, 1e-4);
    EXPECT_EQ(0, moved->Setting84) << "the node now lies on the primary datum";
    list.DeleteAll();
}

TEST_F(NodeFrameTest, NodeLocalFrameGivesEastNorthUp)
{
    const sGeodeticSetup setup = Block(Utm31());
    CDatumTrafo engine(&setup, 0, 0);
    struct Case {
        double latitude, longitude, height;
        double east, north, up;
    };
    const Case cases[] = {
        {52.0, 3.0, 0.0, 100.0, 0.0, 0.0},    {52.0, 3.0, 0.0, 0.0, 100.0, 0.0},
        {52.0, 3.0, 0.0, 0.0, 0.0, 100.0},    {-33.9, 151.2, 40.0, 12.5, -7.25, 3.0},
        {10.0, -75.0, 2500.0, -350.0, 820.0, -15.0}, {0.0, 0.0, 0.0, 1.0, 1.0, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.latitude << ", " << c.longitude);
        double origin[3];
        ToCartesian(c.latitude, c.longitude, c.height, origin);
        const double sp = std::sin(c.latitude * kDeg), cp = std::cos(c.latitude * kDeg);
        const double sl = std::sin(c.longitude * kDeg), cl = std::cos(c.longitude * kDeg);
        const double moved[3] = {
            origin[0] - sl * c.east - sp * cl * c.north + cp * cl * c.up,
            origin[1] + cl * c.east - sp * sl * c.north + cp * sl * c.up,
            origin[2] + cp * c.north + sp * c.up,
        };
        const sNodeDef first = CartesianNode(1, kNodeTypeFixed, origin);
        sNodeDef second = CartesianNode(2, kNodeTypeFixed, moved);
        ASSERT_EQ(1, engine.NodeLocalFrame(&first, &second, 0));
        EXPECT_NEAR(c.east, second.X, 1e-6);
        EXPECT_NEAR(c.north, second.Y, 1e-6);
        EXPECT_NEAR(c.up, second.Z, 1e-6);
    }
}

TEST_F(NodeFrameTest, NodeGridDifferenceAlongAndAcrossTheCentralMeridian)
{
    const sGeodeticSetup setup = Block(Utm31());
    CDatumTrafo engine(&setup, 0, 0);
    // Along the central meridian: no easting difference, the scaled arc
    // between the latitudes as northing difference.
    double p1[3], p2[3];
    ToCartesian(51.0, 3.0, 5.0, p1);
    ToCartesian(52.5, 3.0, 45.0, p2);
    const sNodeDef first = CartesianNode(1, kNodeTypeFixed, p1);
    sNodeDef second = CartesianNode(2, kNodeTypeFixed, p2);
    ASSERT_EQ(1, engine.NodeGridDifference(&first, &second, 0));
    EXPECT_NEAR(0.0, second.X, 1e-4);
    EXPECT_NEAR(kK0 * (MeridianArc(52.5) - MeridianArc(51.0)), second.Y, 1e-3);
    EXPECT_NEAR(40.0, second.Z, 1e-4);

    // Across it: the difference of the two points' own grid coordinates.
    double q1[3], q2[3];
    ToCartesian(50.2, 1.4, 0.0, q1);
    ToCartesian(50.3, 5.9, 10.0, q2);
    const sNodeDef west = CartesianNode(3, kNodeTypeFixed, q1);
    sNodeDef east = CartesianNode(4, kNodeTypeFixed, q2);
    ASSERT_EQ(1, engine.NodeGridDifference(&west, &east, 0));
    double g1[3] = {50.2, 1.4, 0.0}, g2[3] = {50.3, 5.9, 10.0};
    engine.Convert(g1, 0, 1, 0, 0, false);
    engine.Convert(g2, 0, 1, 0, 0, false);
    EXPECT_NEAR(g2[0] - g1[0], east.X, 1e-4);
    EXPECT_NEAR(g2[1] - g1[1], east.Y, 1e-4);
    EXPECT_NEAR(10.0, east.Z, 1e-4);
    EXPECT_GT(east.X, 300000.0);

    // Null nodes and unprepared engines change nothing.
    sNodeDef untouched = CartesianNode(5, kNodeTypeFixed, p2);
    EXPECT_EQ(0, engine.NodeGridDifference(nullptr, &untouched, 0));
    EXPECT_EQ(0, engine.NodeLocalFrame(&first, nullptr, 0));
    CDatumTrafo unprepared;
    EXPECT_EQ(0, unprepared.NodeGridDifference(&first, &untouched, 0));
    EXPECT_EQ(0, unprepared.NodeLocalFrame(&first, &untouched, 0));
    EXPECT_EQ(p2[0], untouched.X);
    EXPECT_EQ(p2[1], untouched.Y);
}

// The transverse Mercator grid convergence by its series in the longitude
// from the central meridian (radians); good to far below a microradian
// within a few degrees.
double ConvergenceSeries(double latitude, double longitude, double centralMeridian)
{
    const double e2 = kWgsF * (2.0 - kWgsF);
    const double ep2 = e2 / (1.0 - e2);
    const double phi = latitude * kDeg, l = (longitude - centralMeridian) * kDeg;
    const double s = std::sin(phi), c = std::cos(phi), t = std::tan(phi);
    const double eta2 = ep2 * c * c;
    return l * s *
           (1.0 + l * l * c * c / 3.0 * (1.0 + 3.0 * eta2 + 2.0 * eta2 * eta2) +
            std::pow(l * c, 4) / 15.0 * (2.0 - t * t));
}

TEST_F(NodeFrameTest, ComputeConvergenceUsesTheLastConvertedPoint)
{
    const sGeodeticSetup setup = Block(Utm31());
    CDatumTrafo engine(&setup, 0, 0);
    struct Case {
        double latitude, longitude;
    };
    const Case cases[] = {{52.0, 5.5}, {-40.0, 0.5}, {61.0, 3.0}, {12.0, 1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.latitude << ", " << c.longitude);
        // Store another point's convergence first, then convert this point.
        const double elsewhere[3] = {30.0, 6.0, 0.0};
        engine.GetConvergenceAt(elsewhere, 0, 0, false);
        double p[3] = {c.latitude, c.longitude, 0.0};
        engine.Convert(p, 0, 1, 0, 0, false);
        ASSERT_EQ(1, engine.ComputeConvergence(0, 1));
        EXPECT_NEAR(ConvergenceSeries(c.latitude, c.longitude, 3.0), engine.GetLastConvergence(0, true), 1e-9);
        EXPECT_NEAR(ConvergenceSeries(c.latitude, c.longitude, 3.0) / kDeg, engine.GetLastConvergence(0, false),
                    1e-7);
    }
    CDatumTrafo unprepared;
    EXPECT_EQ(0, unprepared.ComputeConvergence(0, 1));
}

TEST_F(NodeFrameTest, ResultToWgs84FromGeographicAndGrid)
{
    const sGeodeticSetup setup = Block(BritishGrid());
    CDatumTrafo engine(&setup, 0, 1);
    ASSERT_EQ(2, engine.GetState());
    // The point on OSGB 36; its WGS 84 position by the engine's own Convert.
    double osgb[3] = {52.658007833, 1.716073973, 24.7};
    engine.Convert(osgb, 0, 0, 1, 0, false);
    double wgs[3] = {osgb[0], osgb[1], osgb[2]};
    const double expectedChange = engine.Convert(wgs, 0, 0, 0, 1, false);
    EXPECT_NEAR(52.658007833, wgs[0], 1e-9);
    EXPECT_NEAR(1.716073973, wgs[1], 1e-9);

    sAdjustNodeResult geographic{};
    PointToResult(osgb, &geographic, 0, false);
    const double change = engine.ResultToWgs84(&geographic, 0, 0);
    EXPECT_NEAR(expectedChange, change, 1e-6);
    EXPECT_NEAR(wgs[0], At(&geographic, kResultWgs84Latitude), 1e-9);
    EXPECT_NEAR(wgs[1], At(&geographic, kResultWgs84Longitude), 1e-9);
    EXPECT_NEAR(wgs[2], At(&geographic, kResultWgs84Height), 1e-4);

    // The same point given by its British grid coordinates.
    double grid[3] = {osgb[0], osgb[1], osgb[2]};
    engine.Convert(grid, 0, 1, 0, 0, false);
    sAdjustNodeResult fromGrid{};
    PointToResult(grid, &fromGrid, 1, false);
    engine.ResultToWgs84(&fromGrid, 1, 0);
    EXPECT_NEAR(wgs[0], At(&fromGrid, kResultWgs84Latitude), 1e-9);
    EXPECT_NEAR(wgs[1], At(&fromGrid, kResultWgs84Longitude), 1e-9);
    EXPECT_NEAR(wgs[2], At(&fromGrid, kResultWgs84Height), 1e-4);

    // A result already on WGS 84 copies its own position.
    sAdjustNodeResult onWgs{};
    double start[3] = {52.658007833, 1.716073973, 24.7};
    PointToResult(start, &onWgs, 0, false);
    EXPECT_NEAR(0.0, engine.ResultToWgs84(&onWgs, 0, 1), 1e-9);
    EXPECT_NEAR(52.658007833, At(&onWgs, kResultWgs84Latitude), 1e-12);
    EXPECT_NEAR(1.716073973, At(&onWgs, kResultWgs84Longitude), 1e-12);
    EXPECT_NEAR(24.7, At(&onWgs, kResultWgs84Height), 1e-9);

    // Other kinds, null records and unprepared engines leave the fields.
    sAdjustNodeResult other{};
    EXPECT_EQ(0.0, engine.ResultToWgs84(&other, 2, 0));
    EXPECT_EQ(0.0, At(&other, kResultWgs84Latitude));
    EXPECT_EQ(0.0, engine.ResultToWgs84(nullptr, 0, 0));
    CDatumTrafo unprepared;
    EXPECT_EQ(0.0, unprepared.ResultToWgs84(&geographic, 0, 0));
    EXPECT_NEAR(wgs[0], At(&geographic, kResultWgs84Latitude), 1e-9);
}

TEST_F(NodeFrameTest, ConvertResultRefusesWhatConvertCannotDo)
{
    const sGeodeticSetup setup = Block(BritishGrid());
    CDatumTrafo engine(&setup, 0, 1);
    double start[3] = {52.658007833, 1.716073973, 24.7};
    sAdjustNodeResult result{};
    PointToResult(start, &result, 0, false);
    sAdjustNodeResult before = result;
    struct Case {
        const char* what;
        int fromKind, toKind, fromDatum, toDatum;
    };
    const Case cases[] = {
        {"cartesian source", 2, 1, 1, 0},
        {"projection-grid target", 0, 9, 1, 0},
        {"unknown kind", 0, 5, 1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(0.0, engine.ConvertResult(&result, c.fromKind, c.toKind, c.fromDatum, c.toDatum)) << c.what;
        EXPECT_EQ(0, std::memcmp(&before, &result, sizeof result)) << c.what;
    }
    CDatumTrafo unprepared;
    EXPECT_EQ(0.0, unprepared.ConvertResult(&result, 0, 1, 1, 0));
    EXPECT_EQ(0, std::memcmp(&before, &result, sizeof result));

    // -1 stands for the secondary datum as source and the primary as target.
    const double change = engine.ConvertResult(&result, 0, 1, -1, -1);
    double expected[3] = {start[0], start[1], start[2]};
    const double expectedChange = engine.Convert(expected, 0, 1, 1, 0, false);
    EXPECT_NEAR(expectedChange, change, 1e-6);
    EXPECT_NEAR(expected[0], At(&result, kResultEasting), 1e-4);
    EXPECT_NEAR(expected[1], At(&result, kResultNorthing), 1e-4);
}

// At the pole a pure translation along the axis changes the height by
// exactly its own amount: a change of -999 reads as a failure, so the record
// is kept and 0 returned.
TEST_F(NodeFrameTest, ConvertResultTakesAHeightChangeOfMinus999AsFailure)
{
    GeodeticConfigBuilder b;
    b.Wgs84Datum(1).Datum(2, "Shifted", "WGS 84 copy", kWgsA, 1.0 / kWgsF);
    b.Projection(1, "UTM zone 31N").TransverseMercator(0, 3, 500000, 0, kK0);
    ShiftParameters up;
    up.dz = 999.0;
    b.DatumShift(2, 1, 0, 0, 0, up, 0);
    const sGeodeticSetup setup = Block(b);
    CDatumTrafo engine(&setup, 0, 1);
    ASSERT_EQ(2, engine.GetState());
    double probe[3] = {90.0, 0.0, 0.0};
    const double change = engine.Convert(probe, 0, 0, 0, 1, false);
    ASSERT_EQ(-999.0, change) << "the translation lowers the pole by exactly 999";

    sAdjustNodeResult result{};
    double pole[3] = {90.0, 0.0, 0.0};
    PointToResult(pole, &result, 0, false);
    const sAdjustNodeResult before = result;
    EXPECT_EQ(0.0, engine.ConvertResult(&result, 0, 0, 0, 1));
    EXPECT_EQ(0, std::memcmp(&before, &result, sizeof result));

    // Anywhere else the same translation converts as usual (to first order
    // the height falls by the translation's upward component).
    double other[3] = {60.0, 10.0, 0.0};
    PointToResult(other, &result, 0, false);
    const double moved = engine.ConvertResult(&result, 0, 0, 0, 1);
    EXPECT_NEAR(-999.0 * std::sin(60.0 * kDeg), moved, 0.05);
    EXPECT_NE(60.0, At(&result, kResultLatitude));
    EXPECT_NE(0.0, moved);
}

}  // namespace
}  // namespace zav_test
