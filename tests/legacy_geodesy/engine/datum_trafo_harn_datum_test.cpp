// A datum whose entry carries a HARN grid (transformation type 3) on an
// engine prepared from a configuration: the grid hangs on the datum's
// spheroid, points crossing to and from that datum move as the grid moves
// them on a spheroid of its own, and the engine's grid tests answer yes.
// The grid is the Maryland HPGN CTable2 grid of the shared test data.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "legacy_geodesy/datum_shifts/nadcon_grid.h"
#include "legacy_geodesy/datum_shifts/shift_catalogue.h"
#include "legacy_geodesy/datums/geo_point.h"
#include "legacy_geodesy/datums/spheroid.h"
#include "legacy_geodesy/engine/datum_trafo.h"
#include "survey_config/header/hdr_list.h"
#include "tests/geo2/support/test_data.h"
#include "tests/legacy_geodesy/datum_shifts/grid_fixtures.h"
#include "tests/legacy_geodesy/engine/datum_trafo_inspector.h"
#include "tests/legacy_geodesy/support/geodetic_config_builder.h"
#include "tests/legacy_geodesy/support/legacy_geodesy_fixture.h"
#include "tests/legacy_geodesy/engine/engine_configs.h"

namespace zav_test {
namespace {

constexpr double kGrsA = 6378137.0;
constexpr double kGrsInvF = 298.257222101;
constexpr double kClarkeA = 6378206.4;
constexpr double kClarkeInvF = 294.9786982139;
constexpr int kHarnCode = 902;

class HarnDatumTest : public LegacyModelFolderTest {
protected:
    void SetUp() override
    {
        LegacyModelFolderTest::SetUp();
        SetShiftListSource(0);
        std::ofstream("SPHEROID.DAT") << "V1\n5*Clarke 1866*6378206.4*294.9786982139*7008\n"
                                         "24*GRS 1980*6378137*298.257222101*7019\n";
        std::ofstream("SHIFTS.DAT") << "V1\n901,F,2,5,24,md,NADCON test,0.15\n"
                                       "902,F,3,24,24,md,HARN Maryland,0.05\n";
        const auto md = Zav::geo2::test::shared_data_path("grids/MD");
        if (!md) return;
        const std::string folder = Folder22() + "/NadCon";
        std::filesystem::create_directories(folder);
        haveGrid_ = zav_test::grids::ConvertCTable2(md->string(), folder, "md");
    }
    void TearDown() override
    {
        SetShiftListSource(1);
        LegacyModelFolderTest::TearDown();
    }
    sGeodeticSetup Block(const GeodeticConfigBuilder& builder)
    {
        CHdrList headers;
        builder.AppendTo(headers);
        sGeodeticSetup setup{};
        EXPECT_TRUE(CDatumTrafo::SetupFromDatabase(&setup, &headers, nullptr, 0));
        headers.DeleteAll();
        return setup;
    }
    // NAD83(HARN) as survey datum (type 3 with the HARN code), WGS 84 as
    // datum 2 with a null shift, UTM zone 18 north.
    static GeodeticConfigBuilder HarnConfiguration()
    {
        GeodeticConfigBuilder b;
        b.Datum(1, "NAD83(HARN)", "GRS 1980", kGrsA, kGrsInvF, 1.0, kHarnCode, 3).Wgs84Datum(2);
        b.Projection(1, "UTM zone 18N").TransverseMercator(0, -75, 500000, 0, 0.9996);
        b.DatumShift(2, 1, 0, 0, 0, ShiftParameters{}, 0);
        return b;
    }
    // The datum-shift area's own answer: the grid hung on a GRS 1980
    // spheroid, applied forward (1) or in reverse (0). Degrees.
    static void GridOnSpheroid(double& latitude, double& longitude, int forward)
    {
        CSpheroid grs("GRS 1980", kGrsA, 0.0, kGrsInvF, 1.0, 1.0);
        ASSERT_TRUE(AttachNadConGrid(kHarnCode, kGrsA, kGrsInvF, &grs));
        ASSERT_NE(grs.GetDatumGrid(), nullptr);
        CGeographicPoint p(&grs);
        p.SetLatitude(latitude * kDeg);
        p.SetLongitude(longitude * kDeg);
        p.ApplyDatumGrid(forward);
        latitude = p.GetLatitude() / kDeg;
        longitude = p.GetLongitude() / kDeg;
    }

    bool haveGrid_ = false;
};

// WGS 84 and GRS 1980 differ in flattening only: without a grid the
// latitudes across the null shift agree to about 1e-9 degrees, while the
// Maryland HARN grid moves points by a few 1e-6 degrees.
constexpr double kFigureTolerance = 5e-9;

TEST_F(HarnDatumTest, PointsCrossingToTheHarnDatumMoveAsTheGridMovesThem)
{
    if (!haveGrid_) GTEST_SKIP() << "the shared grid folder (grids/MD) is missing";
    const sGeodeticSetup setup = Block(HarnConfiguration());
    CDatumTrafo engine(&setup, 0, 1);
    ASSERT_EQ(2, engine.GetState());
    EXPECT_TRUE(engine.HasHarnGrid(0));
    EXPECT_FALSE(engine.HasHarnGrid(1)) << "the WGS 84 datum carries no grid";
    EXPECT_FALSE(engine.HasNadconGrid(0)) << "a HARN grid is not a NADCON grid";

    struct Case {
        double latitude, longitude;
    };
    const Case cases[] = {{38.9, -76.9}, {39.62, -77.71}, {37.35, -75.4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.latitude << ", " << c.longitude);
        double expectedLat = c.latitude, expectedLon = c.longitude;
        GridOnSpheroid(expectedLat, expectedLon, 1);
        ASSERT_GT(std::hypot(expectedLat - c.latitude, expectedLon - c.longitude), 100 * kFigureTolerance)
            << "the grid moves the point";

        double p[3] = {c.latitude, c.longitude, 20.0};
        engine.Convert(p, 0, 0, 1, 0, false);
        EXPECT_NEAR(expectedLat, p[0], kFigureTolerance);
        EXPECT_NEAR(expectedLon, p[1], kFigureTolerance);
        EXPECT_NEAR(20.0, p[2], 1e-3);

        // And back: the grid in reverse returns the WGS 84 position.
        engine.Convert(p, 0, 0, 0, 1, false);
        EXPECT_NEAR(c.latitude, p[0], kFigureTolerance);
        EXPECT_NEAR(c.longitude, p[1], kFigureTolerance);

        // A HARN position taken to WGS 84 meets the reverse grid step.
        double reverseLat = c.latitude, reverseLon = c.longitude;
        GridOnSpheroid(reverseLat, reverseLon, 0);
        double q[3] = {c.latitude, c.longitude, 0.0};
        engine.Convert(q, 0, 0, 0, 1, false);
        EXPECT_NEAR(reverseLat, q[0], kFigureTolerance);
        EXPECT_NEAR(reverseLon, q[1], kFigureTolerance);

        // Grid coordinates on the HARN datum are those of its geographic
        // position; on the same datum the grid plays no part.
        double direct[3] = {c.latitude, c.longitude, 0.0};
        engine.Convert(direct, 0, 1, 1, 0, false);
        double viaGeographic[3] = {expectedLat, expectedLon, 0.0};
        engine.Convert(viaGeographic, 0, 1, 0, 0, false);
        EXPECT_NEAR(viaGeographic[0], direct[0], 1e-3);
        EXPECT_NEAR(viaGeographic[1], direct[1], 1e-3);
    }
}

TEST_F(HarnDatumTest, WithoutTheGridTypeTheDatumIsPlainGrs80)
{
    GeodeticConfigBuilder b;
    b.Datum(1, "NAD83", "GRS 1980", kGrsA, kGrsInvF, 1.0, kHarnCode, 0).Wgs84Datum(2);
    b.Projection(1, "UTM zone 18N").TransverseMercator(0, -75, 500000, 0, 0.9996);
    b.DatumShift(2, 1, 0, 0, 0, ShiftParameters{}, 0);
    const sGeodeticSetup setup = Block(b);
    CDatumTrafo engine(&setup, 0, 1);
    ASSERT_EQ(2, engine.GetState());
    EXPECT_FALSE(engine.HasHarnGrid(0));
    double p[3] = {38.9, -76.9, 20.0};
    engine.Convert(p, 0, 0, 1, 0, false);
    EXPECT_NEAR(38.9, p[0], kFigureTolerance);
    EXPECT_NEAR(-76.9, p[1], kFigureTolerance);
}

// A NADCON grid (kind 2) hung by hand on a Clarke 1866 or GRS 1980 spheroid
// makes the NADCON test answer yes; on another figure or as HARN it stays no.
TEST_F(HarnDatumTest, NadconGridTestOnSpheroidsCarryingAGrid)
{
    if (!haveGrid_) GTEST_SKIP() << "the shared grid folder (grids/MD) is missing";
    auto nadcon = std::make_shared<CNadConGrid>();
    ASSERT_TRUE(nadcon->Load("md", 2));
    auto harn = std::make_shared<CNadConGrid>();
    ASSERT_TRUE(harn->Load("md", 3));
    struct Case {
        const char* name;
        double a, invF;
        std::shared_ptr<CNadConGrid> grid;
        bool nadcon, harn;
    };
    const Case cases[] = {
        {"Clarke 1866", kClarkeA, kClarkeInvF, nadcon, true, false},
        {"GRS 1980", kGrsA, kGrsInvF, nadcon, true, false},
        {"GRS 1980", kGrsA, kGrsInvF, harn, false, true},
        {"Clarke 1866", kClarkeA, kClarkeInvF, harn, false, false},
        {"International 1924", 6378388.0, 297.0, nadcon, false, false},
        {"Clarke 1866", kClarkeA, kClarkeInvF, nullptr, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << (c.grid == harn ? " with HARN" : ""));
        CDatumTrafo engine;
        auto* spheroid = new CSpheroid(c.name, c.a, 0.0, c.invF, 1.0, 1.0);
        spheroid->SetDatumGrid(c.grid);
        CDatumTrafoInspector::GiveSpheroids(engine, spheroid, nullptr);
        CDatumTrafoInspector::SetSelection(engine, 0, 0);
        EXPECT_EQ(c.nadcon, engine.HasNadconGrid(0));
        EXPECT_EQ(c.harn, engine.HasHarnGrid(0));
        EXPECT_FALSE(engine.HasNadconGrid(2)) << "a datum that is not selected";
    }
}

}  // namespace
}  // namespace zav_test
