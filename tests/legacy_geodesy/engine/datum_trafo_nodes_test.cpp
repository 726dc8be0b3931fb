// Node definitions and node result records on engines prepared from test
// configurations: kind and datum conversions of nodes, nodes from position,
// point and polar records, node results from nodes and GNSS solutions with
// their covariances, dead reckoning and the record copies.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "foundation/text/dms_angle.h"
#include "legacy_geodesy/engine/datum_trafo.h"
#include "legacy_geodesy/engine/datum_trafo_factors.h"
#include "legacy_geodesy/engine/datum_trafo_nodes.h"
#include "legacy_geodesy/engine/setup_records.h"
#include "survey_config/header/hdr_list.h"
#include "tests/legacy_geodesy/support/geodetic_config_builder.h"
#include "tests/legacy_geodesy/support/legacy_geodesy_fixture.h"
#include "tests/legacy_geodesy/engine/engine_configs.h"

namespace zav_test {
namespace {

// Copies the bytes out instead of casting the pointer, so a field can be read from a plain byte
// buffer whatever its alignment. Nothing checks bounds: offset plus sizeof(T) must stay inside the
// record, and T must have the width the field is stored with.
template <typename T>
T At(const void* record, std::size_t offset)
{
    T value;
    std::memcpy(&value, static_cast<const unsigned char*>(record) + offset, sizeof value);
    return value;
}
template <typename T>
void Put(void* record, std::size_t offset, T value)
{
    std::memcpy(static_cast<unsigned char*>(record) + offset, &value, sizeof value);
}

// The latitude flag becomes the 1 or 0 that DegreesToDms takes to tell the two angle kinds apart.
// The whole sDmsAngle is copied, so the buffer needs sizeof(sDmsAngle) bytes from the offset on.
void PutDmsAt(std::vector<unsigned char>& record, std::size_t offset, double degrees, bool latitude)
{
    sDmsAngle angle{};
    DegreesToDms(degrees, latitude ? 1 : 0, angle, kDmsSecondsCarryLimit);
    std::memcpy(record.data() + offset, &angle, sizeof angle);
}

// Coordinate kinds are plain numbers in these tests: 0 is latitude and longitude in degrees with
// height, 1 is easting, northing and height, 2 is Cartesian X, Y, Z.
class NodeTest : public LegacyModelFolderTest {
protected:
    // Uses EXPECT because a gtest ASSERT cannot stand in a function that returns a value, so a
    // failed setup is reported and the test still runs on. The headers are deleted before the
    // setup is returned, and the tests work with the setup alone.
    sGeodeticSetup Block(const GeodeticConfigBuilder& builder)
    {
        CHdrList headers;
        builder.AppendTo(headers);
        sGeodeticSetup setup{};
        EXPECT_TRUE(CDatumTrafo::SetupFromDatabase(&setup, &headers, nullptr, 0));
        headers.DeleteAll();
        return setup;
    }
    // Takes degrees and lets the engine rewrite the triple in place from kind 0 to kind 2, so the
    // node matches the engine's own ellipsoid. Number 7 is the value that later has to come back
    // as the result's NodeId.
    static sNodeDef CartesianNode(CDatumTrafo& engine, double latitude, double longitude, double height)
    {
        sNodeDef node{};
        node.Number = 7;
        node.Type = kNodeTypeFixed;
        node.CoordKind = 2;
        node.Setting84 = 0;
        double p[3] = {latitude, longitude, height};
        engine.Convert(p, 0, 2, 0, 0, false);
        node.X = p[0];
        node.Y = p[1];
        node.Z = p[2];
        return node;
    }
};

TEST_F(NodeTest, ConvertNodeDefByTypeAndKind)
{
    const sGeodeticSetup setup = Block(Utm31());
    CDatumTrafo engine(&setup, 0, 0);
    sNodeDef polar = CartesianNode(engine, 52.0, 4.0, 10.0);
    polar.Type = kNodeTypeVariable;
    // The copy is compared byte by byte, so a refused conversion that altered even one member
    // would be noticed.
    const sNodeDef before = polar;
    EXPECT_FALSE(engine.ConvertNodeDef(&polar, 0));
    EXPECT_EQ(0, std::memcmp(&before, &polar, sizeof polar)) << "other node types are left";

    sNodeDef node = CartesianNode(engine, 52.0, 4.0, 10.0);
    // The 3 must survive the call that asks for the kind the node already has. After the real
    // conversion to kind 0 the field is expected to hold kNodeStateSurveyUnit.
    node.QuantityType = 3;
    const sNodeDef same = node;
    EXPECT_TRUE(engine.ConvertNodeDef(&node, 2));
    EXPECT_EQ(0, std::memcmp(&same, &node, sizeof node)) << "already of the requested kind";

    // Undoes the conversion made in CartesianNode, so the starting degrees are the expected
    // values. A tolerance of 1e-9 degrees of latitude is about 0.1 mm on the ground.
    EXPECT_TRUE(engine.ConvertNodeDef(&node, 0));
    EXPECT_NEAR(52.0, node.X, 1e-9);
    EXPECT_NEAR(4.0, node.Y, 1e-9);
    EXPECT_NEAR(10.0, node.Z, 1e-6);
    EXPECT_EQ(0, node.CoordKind);
    EXPECT_EQ(kNodeStateSurveyUnit, node.QuantityType);
    EXPECT_EQ(0, node.Setting84);

    // An engine built without a setup has to refuse the conversion by returning false, as the
    // prepared engine does for a null node.
    CDatumTrafo unprepared;
    EXPECT_FALSE(unprepared.ConvertNodeDef(&node, 1));
    EXPECT_FALSE(engine.ConvertNodeDef(nullptr, 1));
}

TEST_F(NodeTest, PolarNodes)
{
    std::vector<unsigned char> observation(kPolarObservationMinSize, 0);
    Put<std::int32_t>(observation.data(), kPolarObject, 42);
    Put<float>(observation.data(), kPolarRange, 100.0f);
    // The bearing is counted from the y axis: at 90 degrees the whole range of 100 falls on x and
    // nothing on y.
    Put<float>(observation.data(), kPolarBearing, 90.0f);
    Put<float>(observation.data(), kPolarHeight, 5.0f);
    Put<float>(observation.data(), kPolarRangeSigma, 0.02f);
    Put<float>(observation.data(), kPolarBearingSigma, 0.5f);
    Put<std::int32_t>(observation.data(), kPolarTail, 0x01020304);
    sNodeDef node{};
    ASSERT_TRUE(NodeDefFromPolar(observation.data(), &node, true));
    EXPECT_NEAR(100.0, node.X, 1e-9);
    EXPECT_NEAR(0.0, node.Y, 1e-9);
    EXPECT_NEAR(5.0, node.Z, 1e-9);
    // The bearing deviation is in degrees and has to become radians before it can scale with
    // range: 0.5 degrees is about 0.00873, which at range 100 gives about 0.873 across the line of
    // sight.
    const double sigmaTheta = 0.5 * kDeg;
    // At 90 degrees the range deviation lies along x and the angular one along y.
    EXPECT_NEAR(0.02, node.Value112, 1e-6);
    EXPECT_NEAR(100.0 * sigmaTheta, node.Value116, 1e-5);
    EXPECT_EQ(kNodeTypeVariable, node.Type);
    EXPECT_EQ(42, node.ObjectId);
    EXPECT_EQ(-1, node.Setting84);
    EXPECT_EQ(2, node.CoordKind);
    EXPECT_EQ(0x01020304, At<std::int32_t>(&node, 120)) << "the observation's four bytes";

    // Without the flag X and Y simply hold range and bearing, and the deviation stays 0.5 degrees.
    // The exact comparisons work because 100 and 90 have exact float representations.
    ASSERT_TRUE(NodeDefFromPolar(observation.data(), &node, false));
    EXPECT_EQ(100.0, node.X);
    EXPECT_EQ(90.0, node.Y) << "stored values without the polar flag";
    EXPECT_FLOAT_EQ(0.5f, node.Value116);
    EXPECT_FALSE(NodeDefFromPolar(nullptr, &node, true));
}

TEST_F(NodeTest, ResultPositionHelpers)
{
    sAdjustNodeResult result{};
    // Seeded with values other than the defaults, so the checks prove a reset. The scale factors
    // go back to 1, the neutral factor, while the convergence and easting go to 0.
    Put<double>(&result, kResultScaleEastWest, 0.9);
    Put<double>(&result, kResultScaleNorthSouth, 0.8);
    Put<float>(&result, kResultConvergence, 1.5f);
    Put<double>(&result, kResultEasting, 5.0);
    ClearResultPosition(&result, 1);
    EXPECT_EQ(1.0, At<double>(&result, kResultScaleEastWest));
    EXPECT_EQ(1.0, At<double>(&result, kResultScaleNorthSouth));
    EXPECT_EQ(0.0f, At<float>(&result, kResultConvergence));
    EXPECT_EQ(0.0, At<double>(&result, kResultEasting));

    double point[3] = {52.0 * kDeg, 4.0 * kDeg, 3.0};
    // With the last argument true the point is in radians on the caller's side and in degrees in
    // the record. ResultToPoint below applies the opposite conversion, so the stored 52 comes back
    // as 52 * kDeg.
    PointToResult(point, &result, 0, true);
    EXPECT_NEAR(52.0, point[0], 1e-12) << "the caller's triple turns into degrees";
    EXPECT_NEAR(52.0, At<double>(&result, kResultLatitude), 1e-12);
    double back[3] = {9, 9, 9};
    ResultToPoint(back, &result, 0, true);
    EXPECT_NEAR(52.0 * kDeg, back[0], 1e-15);
    // The triple still holds radians from the previous call, so reading 0 shows that it is cleared
    // before the kind is considered.
    ResultToPoint(back, &result, 5, false);
    EXPECT_EQ(0.0, back[0]) << "zeroed, nothing copied for another kind";
}

TEST_F(NodeTest, SecondsCarryIntoTheNextMinute)
{
    std::vector<unsigned char> position(kPositionRecordMinSize, 0);
    // Near 60 a float has steps of about 4e-6, so 59.9999999 seconds would be stored as 60. The
    // carry turns 52 59 60 into 53 0 0 and 4 0 60 into 4 1 0. The minus sign of the longitude
    // moves into the hemisphere letter and the degrees stay positive.
    const double point[3] = {52.0 + 59.0 / 60.0 + 59.9999999 / 3600.0, -(4.0 + 59.9999999 / 3600.0), 1.0};
    PointToPosition(point, position.data(), false);
    const sDmsAngle latitude = At<sDmsAngle>(position.data(), kPositionLatitude);
    EXPECT_EQ(53, latitude.degrees);
    EXPECT_EQ(0, latitude.minutes);
    EXPECT_EQ(0.0f, latitude.seconds);
    EXPECT_EQ('N', latitude.hemisphere);
    const sDmsAngle longitude = At<sDmsAngle>(position.data(), kPositionLongitude);
    EXPECT_EQ(4, longitude.degrees);
    EXPECT_EQ(1, longitude.minutes);
    EXPECT_EQ('W', longitude.hemisphere);

    // Angles beyond a turn (a radian value taken for degrees scaled up, NaN)
    // leave their fields.
    const double wild[3] = {6.5e10, std::nan(""), 2.0};
    // The record is reused, so 53 and 4 are left over from the first call, while the height is
    // still replaced. NaN needs its own case because it compares false with every limit, and a
    // plain greater-than test would let it through.
    PointToPosition(wild, position.data(), false);
    EXPECT_EQ(53, At<sDmsAngle>(position.data(), kPositionLatitude).degrees);
    EXPECT_EQ(4, At<sDmsAngle>(position.data(), kPositionLongitude).degrees);
    EXPECT_EQ(2.0, At<double>(position.data(), kPositionHeight));
}

TEST_F(NodeTest, NodesFromPositionRecords)
{
    const sGeodeticSetup setup = Block(Utm31());
    CDatumTrafo engine(&setup, 0, 0);
    // Both passes describe the same place, once as angles and once as grid coordinates, and so
    // must give the same Cartesian node.
    for (const int kind : {0, 1}) {
        std::vector<unsigned char> position(kPositionRecordMinSize, 0);
        Put<std::int32_t>(position.data(), kPositionId, 31);
        // Copies 25 characters without a terminator, of which 20 are expected back, so the reader
        // has to stop at the field's length and not at a zero byte. Keep this copy ahead of the
        // writes below, so its tail cannot overwrite a value they set.
        std::memcpy(position.data() + kPositionName, "A very long position name", 25);
        Put<std::int32_t>(position.data(), kPositionKind, kind);
        Put<double>(position.data(), kPositionHeight, 12.0);
        double expected[3] = {52.25, 4.5, 12.0};
        if (kind == 0) {
            // 52.25 and 4.5 degrees are exactly 52 15 0 and 4 30 0, so splitting them into
            // degrees, minutes and seconds loses nothing.
            PutDmsAt(position, kPositionLatitude, 52.25, true);
            PutDmsAt(position, kPositionLongitude, 4.5, false);
        } else {
            // Convert works in place and may change the height too, so the grid height replaces
            // the 12.0 stored above.
            double grid[3] = {52.25, 4.5, 12.0};
            engine.Convert(grid, 0, 1, 0, 0, false);
            Put<double>(position.data(), kPositionEasting, grid[0]);
            Put<double>(position.data(), kPositionNorthing, grid[1]);
            Put<double>(position.data(), kPositionHeight, grid[2]);
        }
        engine.Convert(expected, 0, 2, 0, 0, false);
        sNodeDef node{};
        ASSERT_TRUE(engine.NodeDefFromPosition(position.data(), &node)) << kind;
        EXPECT_NEAR(expected[0], node.X, 1e-4) << kind;
        EXPECT_NEAR(expected[1], node.Y, 1e-4) << kind;
        EXPECT_NEAR(expected[2], node.Z, 1e-4) << kind;
        EXPECT_EQ(1, node.DefaultsSet);
        EXPECT_EQ(kNodeStateSurveyUnit, node.QuantityType);
        EXPECT_EQ(2, node.CoordKind);
        EXPECT_EQ(kNodeObjectEarth, node.ObjectId);
        EXPECT_EQ(kNodeTypeFixed, node.Type);
        EXPECT_EQ(31, node.Number);
        EXPECT_STREQ("A very long position", node.Name) << "cut at the end of the record's field";
    }
    std::vector<unsigned char> other(kPositionRecordMinSize, 0);
    // Kind 4 is neither of the kinds accepted above, and both the converting reader and the as-is
    // reader must refuse it.
    Put<std::int32_t>(other.data(), kPositionKind, 4);
    sNodeDef node{};
    EXPECT_FALSE(engine.NodeDefFromPosition(other.data(), &node));
    EXPECT_FALSE(NodeDefFromPositionAsIs(other.data(), &node));

    std::vector<unsigned char> point(kPointRecordMinSize, 0);
    Put<std::int32_t>(point.data(), kPointId, 5);
    // The same cut with a shorter name field: 15 characters go in and 12 are expected back. The
    // datum number and angles are written afterwards, so the surplus cannot disturb them.
    std::memcpy(point.data() + kPointName, "Benchmark 12345", 15);
    Put<std::int32_t>(point.data(), kPointDatumNumber, 1);
    PutDmsAt(point, kPointLatitude, 52.25, true);
    PutDmsAt(point, kPointLongitude, 4.5, false);
    ASSERT_TRUE(engine.NodeDefFromPoint(point.data(), &node));
    EXPECT_EQ(kNodeTypeStation, node.Type);
    EXPECT_STREQ("Benchmark 12", node.Name);
    // This variant needs no engine: the latitude stays in degrees, and CoordKind 0 tells later
    // code so.
    ASSERT_TRUE(NodeDefFromPointAsIs(point.data(), &node));
    EXPECT_NEAR(52.25, node.X, 1e-6);
    EXPECT_EQ(0, node.CoordKind);
    EXPECT_EQ(0, node.Setting84);
}

TEST_F(NodeTest, ResultsFromNodesAndGnssSolutions)
{
    const sGeodeticSetup setup = Block(Utm31());
    CDatumTrafo engine(&setup, 0, 0);
    const sNodeDef node = CartesianNode(engine, 52.0, 4.0, 10.0);
    sAdjustNodeResult result;
    // The fill pattern makes a field that the call fails to write show up as garbage instead of a
    // plausible zero.
    std::memset(&result, 0xAB, sizeof result);
    ASSERT_TRUE(engine.ResultFromNodeDef(&node, &result, 0));
    EXPECT_EQ(496, result.Size);
    EXPECT_EQ(258, result.Version);
    EXPECT_EQ(0, result.Zero6);
    EXPECT_EQ(7, result.NodeId);
    double grid[3] = {52.0, 4.0, 10.0};
    engine.Convert(grid, 0, 1, 0, 0, false);
    EXPECT_NEAR(grid[0], At<double>(&result, kResultEasting), 1e-4);
    EXPECT_NEAR(grid[1], At<double>(&result, kResultNorthing), 1e-4);
    EXPECT_NEAR(52.0, At<double>(&result, kResultLatitude), 1e-9);
    // Equal to the survey latitude only because this setup brings no shift between the two. A
    // configuration with a datum shift would need its own expected value here.
    EXPECT_NEAR(52.0, At<double>(&result, kResultWgs84Latitude), 1e-9);
    const double point[3] = {52.0, 4.0, 10.0};
    EXPECT_NEAR(engine.GetScaleFactorAt(point, 0, 0, false), At<double>(&result, kResultScaleEastWest), 1e-9);

    // Without a projection the call still returns true, so true alone does not promise a position.
    // The result is reused from the call above, hence the 0 latitude shows that the old 52 was
    // cleared.
    sGeodeticSetup plain = setup;
    plain.ProjectionType = 0;
    CDatumTrafo noProjection(&plain, 0, 0);
    ASSERT_TRUE(noProjection.ResultFromNodeDef(&node, &result, 0));
    EXPECT_EQ(0.0, At<double>(&result, kResultLatitude)) << "header only";
    EXPECT_EQ(1.0, At<double>(&result, kResultScaleNorthSouth));

    // A GNSS solution.
    std::vector<unsigned char> solution(kGnssSolutionMinSize, 0);
    for (int i = 0; i < 4; ++i) Put<std::int32_t>(solution.data(), 4 * i, 100 + i);
    Put<std::int32_t>(solution.data(), kGnssDatum, 0);
    Put<double>(solution.data(), kGnssCartesian, node.X);
    Put<double>(solution.data(), kGnssCartesian + 8, node.Y);
    Put<double>(solution.data(), kGnssCartesian + 16, node.Z);
    // Packed triangle of a symmetric 4 by 4 matrix, 4 * 5 / 2 = 10 values. The variances 4, 9, 16
    // and 25 sit at indices 0, 2, 5 and 9, and the first six values form the 3 by 3 position
    // block.
    const double covariance[10] = {4.0, 0.5, 9.0, 0.25, 0.75, 16.0, 0.1, 0.2, 0.3, 25.0};
    std::memcpy(solution.data() + kGnssCovariance, covariance, sizeof covariance);
    for (int i = 0; i < 4; ++i) Put<std::int32_t>(solution.data(), kGnssCopies136 + 4 * i, 200 + i);
    // Each value repeats the number in its constant's name, which makes the crossed order of the
    // last two copies easy to follow in the checks.
    Put<std::int32_t>(solution.data(), kGnssCopy152, 152);
    Put<std::int32_t>(solution.data(), kGnssCopy156, 156);
    Put<std::int32_t>(solution.data(), kGnssCopy160, 160);

    // One below the quality that yields a position. The call returns false, yet identifiers and
    // plain copies must be filled in, while position and covariance are zero.
    Put<std::int32_t>(solution.data(), kGnssQuality, 2);
    std::memset(&result, 0xAB, sizeof result);
    EXPECT_FALSE(engine.ResultFromGnss(solution.data(), &result, 0));
    EXPECT_EQ(100, result.NodeId);
    EXPECT_EQ(102, At<std::int32_t>(&result, 16));
    EXPECT_EQ(152, At<std::int32_t>(&result, kResultCopy376));
    EXPECT_EQ(156, At<std::int32_t>(&result, kResultCopy384)) << "156 goes to 384";
    EXPECT_EQ(160, At<std::int32_t>(&result, kResultCopy380)) << "160 goes to 380";
    EXPECT_EQ(203, At<std::int32_t>(&result, kResultCopies472 + 12));
    EXPECT_EQ(0.0, At<double>(&result, kResultEasting)) << "no position below quality 3";
    EXPECT_EQ(0.0, At<double>(&result, kResultLocalCovariance));

    Put<std::int32_t>(solution.data(), kGnssQuality, 3);
    ASSERT_TRUE(engine.ResultFromGnss(solution.data(), &result, 0));
    EXPECT_NEAR(grid[0], At<double>(&result, kResultEasting), 1e-4);
    EXPECT_NEAR(grid[1], At<double>(&result, kResultNorthing), 1e-4);
    EXPECT_NEAR(4.0, At<double>(&result, kResultWgs84Longitude), 1e-9);
    double local[10];
    // Unlike Convert, this call takes its angles in radians. The temporary vector lives until the
    // end of the full expression, so its pointer stays valid for the whole call.
    CDatumTrafo::CovarianceToLocal(std::vector<double>{52.0 * kDeg, 4.0 * kDeg, 10.0}.data(), covariance, local, 4);
    for (int i = 0; i < 10; ++i) {
        EXPECT_NEAR(local[i], At<double>(&result, kResultLocalCovariance + 8 * i), 1e-6) << i;
    }
    const double gamma = At<float>(&result, kResultConvergence) * kDeg;
    // Turns local axes into grid axes by the convergence. With gamma 0 it only swaps the first
    // two: easting takes the second local component and northing the first. A dimension of 3 makes
    // the propagation use just the first six values of local.
    const double block[9] = {-std::sin(gamma), std::cos(gamma), 0, std::cos(gamma), std::sin(gamma), 0, 0, 0, 1};
    double expected[6];
    PropagateCovariance(3, block, local, expected);
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(expected[i], At<double>(&result, kResultGridCovariance + 8 * i), 1e-5) << i;
    }
    // With a zero convergence the matrix would be a mere swap of axes, and a missing rotation
    // would go unnoticed.
    EXPECT_NE(0.0, gamma) << "east of the central meridian the rotation is not trivial";

    CDatumTrafo unprepared;
    EXPECT_FALSE(unprepared.ResultFromGnss(solution.data(), &result, 0));
    EXPECT_FALSE(engine.ResultFromGnss(nullptr, &result, 0));
}

TEST_F(NodeTest, DeadReckoning)
{
    const sGeodeticSetup setup = Block(Utm31());
    CDatumTrafo engine(&setup, 0, 0);
    const sNodeDef node = CartesianNode(engine, 52.0, 4.0, 10.0);
    sAdjustNodeResult result{};
    ASSERT_TRUE(engine.ResultFromNodeDef(&node, &result, 0));
    const double easting = At<double>(&result, kResultEasting);
    const double northing = At<double>(&result, kResultNorthing);
    // Speed times time gives 2 * 10 = 20 units, and course 90 puts all of it on the easting. The
    // result must already hold a position, since the step starts from the stored grid coordinates.
    Put<float>(&result, kResultSpeed, 2.0f);
    Put<float>(&result, kResultCourse, 90.0f);
    ASSERT_TRUE(engine.DeadReckonResult(&result, 10.0));
    EXPECT_NEAR(easting + 20.0, At<double>(&result, kResultEasting), 1e-9);
    EXPECT_NEAR(northing, At<double>(&result, kResultNorthing), 1e-9);
    // Moving the grid position is not enough: the geographic and WGS84 fields have to be derived
    // again from it, or the record would describe two different places.
    double expected[3] = {easting + 20.0, northing, At<double>(&result, kResultGridHeight)};
    engine.Convert(expected, 1, 0, 0, 0, false);
    EXPECT_NEAR(expected[0], At<double>(&result, kResultLatitude), 1e-9);
    EXPECT_NEAR(expected[1], At<double>(&result, kResultLongitude), 1e-9);
    EXPECT_GT(At<double>(&result, kResultLongitude), 4.0);
    EXPECT_NEAR(expected[1], At<double>(&result, kResultWgs84Longitude), 1e-9);

    Put<float>(&result, kResultSpeed, 0.0f);
    EXPECT_FALSE(engine.DeadReckonResult(&result, 10.0)) << "no speed: nothing moves";
}

TEST_F(NodeTest, PositionRecordConversion)
{
    const sGeodeticSetup setup = Block(Utm31());
    CDatumTrafo engine(&setup, 0, 0);
    std::vector<unsigned char> position(kPositionRecordMinSize, 0);
    PutDmsAt(position, kPositionLatitude, 52.5, true);
    PutDmsAt(position, kPositionLongitude, 4.25, false);
    // The zero-filled record has kind 0, so the angles are the source and the grid fields are
    // filled from them.
    engine.ConvertPosition(position.data());
    double grid[3] = {52.5, 4.25, 0.0};
    engine.Convert(grid, 0, 1, 0, 0, false);
    EXPECT_NEAR(grid[0], At<double>(position.data(), kPositionEasting), 1e-6);
    EXPECT_NEAR(grid[1], At<double>(position.data(), kPositionNorthing), 1e-6);

    // Kind 1 reverses the direction and makes the grid fields the source. The latitude is
    // overwritten with 0 first, so 52.5 can only come back through the easting and northing
    // computed above.
    Put<std::int32_t>(position.data(), kPositionKind, 1);
    PutDmsAt(position, kPositionLatitude, 0.0, true);
    engine.ConvertPosition(position.data());
    EXPECT_NEAR(52.5, DmsToDegrees(At<sDmsAngle>(position.data(), kPositionLatitude)), 1e-6);
}

}  // namespace
}  // namespace zav_test
