// The OSTN shift and the projection correction grid: variants by code, the
// datums, the national grid conversions over a constant correction pair,
// the factory's correction grid, and two threads through one projection.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "legacy_geodesy/datum_shifts/datum_shift.h"
#include "legacy_geodesy/datum_shifts/east_north_grid.h"
#include "legacy_geodesy/datum_shifts/ostn_shift.h"
#include "legacy_geodesy/datums/geo_point.h"
#include "legacy_geodesy/datums/spheroid.h"
#include "legacy_geodesy/projections/projection.h"
#include "legacy_geodesy/projections/projection_factory.h"
#include "tests/legacy_geodesy/datum_shifts/grid_fixtures.h"
#include "tests/legacy_geodesy/support/legacy_geodesy_fixture.h"
#include "tests/legacy_geodesy/datum_shifts/shift_test_support.h"

namespace {

using legacy_shift_test::kDeg;
// The national grid's transverse Mercator: origin 49°N 2°W, false origin (400000, -100000).
const double kNationalGrid[7] = {49.0 * kDeg, -2.0 * kDeg, 400000.0, -100000.0, 0.9996012717, 0.0, 0.0};

// Supplies the two spheroids and, on request, a correction pair. A test that does not write a pair
// runs without grid files, and some tests rely on that.
class CorrectionGridTest : public zav_test::LegacyModelFolderTest {
protected:
    void SetUp() override
    {
        LegacyModelFolderTest::SetUp();
        // The name counts as well as the figure: Prepare refuses the same figure under another
        // name, as a test below shows.
        airy_ = std::make_unique<CSpheroid>("Airy 1830", 6377563.396, 0.0, 299.3249646, 1.0, 1.0);
        grs_ = std::make_unique<CSpheroid>("GRS 1980", 6378137.0, 0.0, 298.257222101, 1.0, 1.0);
    }
    // A constant (+100, −50) m pair over the national grid's extent.
    void WriteConstantPair(const std::string& east, const std::string& north)
    {
        // The constant value makes the result independent of interpolation, so tests can check
        // plain offsets. With a spacing of 10000 the grid has 71 columns and 141 rows.
        zav_test::grids::EastNorthSpec spec;
        spec.xmin = 0, spec.xmax = 700000, spec.dx = 10000;
        spec.ymin = -100000, spec.ymax = 1300000, spec.dy = 10000;
        spec.east = [](std::int64_t) { return 100.0f; };
        spec.north = [](std::int64_t) { return -50.0f; };
        const std::string folder = Folder22() + "/Shift";
        std::filesystem::create_directories(folder);
        zav_test::grids::WriteEastNorthPair(folder, east, north, spec);
    }
    std::unique_ptr<CSpheroid> airy_;
    std::unique_ptr<CSpheroid> grs_;
};

// Codes 53 and 1039 select the OSTN02 files, 55 and 7708 the OSTN15 files. Code 54 on a fresh
// shift selects nothing and leaves the east file name empty.
TEST_F(CorrectionGridTest, OstnVariantsByCode)
{
    struct Case {
        int code;
        int result;
        int variant;
        const char* east;
    } cases[] = {{53, 1, 1, "OSTN02E.BIN"}, {1039, 1, 1, "OSTN02E.BIN"}, {55, 1, 2, "OSTN15E.BIN"},
                 {7708, 1, 2, "OSTN15E.BIN"}, {54, 0, 0, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // A new object for each case, because an unknown code keeps the variant that was set
        // before.
        COSTNShift shift;
        EXPECT_EQ(shift.m_nCoordinateForm, 2);
        EXPECT_EQ(shift.SetVariant(c.code), c.result);
        EXPECT_EQ(shift.m_nVariant, c.variant);
        EXPECT_STREQ(shift.GetEastFileName(), c.east);
    }
    COSTNShift shift;
    shift.SetVariant(55);
    // The answer is still 1 here because variant 2 from code 55 stays in force, so it does not
    // tell whether the code was known.
    EXPECT_EQ(shift.SetVariant(99), 1);  // other codes change nothing
    EXPECT_EQ(shift.m_nVariant, 2);
}

TEST_F(CorrectionGridTest, OstnPrepareFindsBothDatums)
{
    COSTNShift shift;
    shift.SetDatums(grs_.get(), airy_.get());
    EXPECT_EQ(shift.Prepare(), 1);
    EXPECT_EQ(shift.GetAiryDatum(), airy_.get());
    EXPECT_EQ(shift.GetGrsDatum(), grs_.get());
    CSpheroid renamed("Ellipsoid", 6377563.396, 0.0, 299.3249646, 1.0, 1.0);  // figure only: answer 1
    shift.SetDatums(grs_.get(), &renamed);
    EXPECT_EQ(shift.Prepare(), 0);
}

TEST_F(CorrectionGridTest, OstnNationalGridThroughTheConstantPair)
{
    WriteConstantPair("OSTN15E.BIN", "OSTN15N.BIN");
    // The spheroids and the seven projection values go in together. The shift builds a projection
    // on each spheroid from them, and the test reaches these through GetGrsProjection and
    // GetAiryProjection.
    std::unique_ptr<CDatumShift> made(
        CreateDatumShift(55, 16, nullptr, nullptr, nullptr, nullptr, grs_.get(), airy_.get(), kNationalGrid));
    ASSERT_NE(made, nullptr);
    auto* shift = dynamic_cast<COSTNShift*>(made.get());
    ASSERT_NE(shift, nullptr);
    ASSERT_EQ(shift->Prepare(), 1);
    ASSERT_NE(shift->GetGrid(), nullptr);
    ASSERT_EQ(shift->GetGrid()->GetKind(), 16);

    CGeographicPoint start(grs_.get());
    start.SetLatitude(52.5 * kDeg);
    start.SetLongitude(-1.5 * kDeg);
    start.SetHeight(30.0);
    CGridPoint projected(shift->GetGrsProjection());
    // The uncorrected grid position on GRS 1980 is the base for the offsets expected below.
    shift->GetGrsProjection()->Forward(start, projected);

    CGridPoint national(shift->GetAiryProjection());
    shift->GeographicToGrid(start, national);  // slot 6
    EXPECT_NEAR(national.GetEasting(), projected.GetEasting() + 100.0, 1e-6);
    EXPECT_NEAR(national.GetNorthing(), projected.GetNorthing() - 50.0, 1e-6);
    // The pair corrects easting and northing only, so the height must be exactly the same.
    EXPECT_EQ(national.GetHeight(), 30.0);
    EXPECT_EQ(national.GetDatum(), airy_.get());

    CGeographicPoint osgb(static_cast<CSpheroid*>(nullptr));
    shift->GeographicToGeographic(start, osgb);  // slot 7 from the GRS 1980 side
    EXPECT_EQ(osgb.GetDatum(), airy_.get());
    CGeographicPoint expected(static_cast<CSpheroid*>(nullptr));
    // The geographic form has to equal the national grid position taken back through the Airy
    // projection, which ties the two calls together.
    shift->GetAiryProjection()->Inverse(national, expected);
    EXPECT_NEAR(osgb.GetLatitude(), expected.GetLatitude(), 1e-12);
    EXPECT_NEAR(osgb.GetLongitude(), expected.GetLongitude(), 1e-12);

    CGeographicPoint back(static_cast<CSpheroid*>(nullptr));
    // The correction must come off again before the point returns to GRS 1980. 1e-9 radian is
    // about 6 mm.
    shift->GeographicToGeographic(osgb, back);  // from the Airy side
    EXPECT_EQ(back.GetDatum(), grs_.get());
    EXPECT_NEAR(back.GetLatitude(), start.GetLatitude(), 1e-9);
    EXPECT_NEAR(back.GetLongitude(), start.GetLongitude(), 1e-9);

    CCartesianPoint cartesian(static_cast<CSpheroid*>(nullptr));
    shift->GeographicToCartesian(start, cartesian);
    EXPECT_EQ(cartesian.GetDatum(), airy_.get());
    CCartesianPoint round(static_cast<CSpheroid*>(nullptr));
    // The direction again follows from the datum of the input, so the second call undoes the
    // first.
    shift->CartesianToCartesian(cartesian, round);
    EXPECT_EQ(round.GetDatum(), grs_.get());
    CGeographicPoint round_geographic(static_cast<CSpheroid*>(nullptr));
    grs_->CartesianToGeographic(round, round_geographic);
    EXPECT_NEAR(round_geographic.GetLatitude(), start.GetLatitude(), 1e-9);
}

// No pair is written here, so the files for code 53 cannot be found.
TEST_F(CorrectionGridTest, OstnWithoutGridFilesPassesThroughUncorrected)
{
    std::unique_ptr<CDatumShift> made(
        CreateDatumShift(53, 6, nullptr, nullptr, nullptr, nullptr, grs_.get(), airy_.get(), kNationalGrid));
    auto* shift = dynamic_cast<COSTNShift*>(made.get());
    ASSERT_NE(shift, nullptr);
    ASSERT_NE(shift->GetGrid(), nullptr);
    // The grid object exists even when its files could not be loaded, so a null check is not
    // enough to know that corrections apply.
    EXPECT_EQ(shift->GetGrid()->GetKind(), -1);
    CGeographicPoint start(grs_.get());
    start.SetLatitude(52.5 * kDeg);
    start.SetLongitude(-1.5 * kDeg);
    CGridPoint projected(shift->GetGrsProjection());
    shift->GetGrsProjection()->Forward(start, projected);
    CGridPoint national(shift->GetAiryProjection());
    shift->GeographicToGrid(start, national);
    // Exact equality, because without a usable grid the projected coordinates are handed on with
    // no arithmetic left over.
    EXPECT_EQ(national.GetEasting(), projected.GetEasting());
    EXPECT_EQ(national.GetNorthing(), projected.GetNorthing());
}

TEST_F(CorrectionGridTest, FactoryAttachesTheCatalogueCorrectionGrid)
{
    WriteConstantPair("BD72LB72E.bin", "BD72LB72N.bin");
    // Zero in the third and fourth arguments means no correction grid, so this projection gives
    // the plain coordinates to compare with.
    std::unique_ptr<CProjection> plain(CreateProjection(3, 0, 0, 0, kNationalGrid, nullptr, grs_.get()));
    std::unique_ptr<CProjection> corrected(CreateProjection(3, 0, 157, 15, kNationalGrid, nullptr, grs_.get()));
    ASSERT_NE(corrected, nullptr);
    ASSERT_NE(corrected->GetCorrectionGrid(), nullptr);
    // The kind repeats the fourth factory argument.
    EXPECT_EQ(corrected->GetCorrectionGrid()->GetKind(), 15);
    CGeographicPoint p(grs_.get());
    p.SetLatitude(51.0 * kDeg);
    p.SetLongitude(-3.0 * kDeg);
    CGridPoint a(plain.get()), b(corrected.get());
    plain->Forward(p, a);
    corrected->Forward(p, b);
    EXPECT_NEAR(b.GetEasting(), a.GetEasting() + 100.0, 1e-6);
    EXPECT_NEAR(b.GetNorthing(), a.GetNorthing() - 50.0, 1e-6);
    CGeographicPoint q(grs_.get());
    corrected->Inverse(b, q);  // the correction removed first
    EXPECT_NEAR(q.GetLatitude(), p.GetLatitude(), 1e-10);
    EXPECT_NEAR(q.GetLongitude(), p.GetLongitude(), 1e-10);
    EXPECT_NEAR(b.GetEasting(), a.GetEasting() + 100.0, 1e-6);  // the input is not changed

    // Selectors 0 or negative, an id without files, and missing files: no grid.
    struct Case {
        int a;
        int b;
    } none[] = {{0, 15}, {157, 0}, {-157, 15}, {157, -1}, {158, 15}, {4242, 15}};
    for (const Case& c : none) {
        SCOPED_TRACE(testing::Message() << c.a << "/" << c.b);
        std::unique_ptr<CProjection> projection(CreateProjection(3, 0, c.a, c.b, kNationalGrid, nullptr, grs_.get()));
        // A correction grid that cannot be found is not an error: the projection is still made and
        // works uncorrected.
        ASSERT_NE(projection, nullptr);
        EXPECT_EQ(projection->GetCorrectionGrid(), nullptr);
    }
}

TEST_F(CorrectionGridTest, FailedCorrectionLeavesTheCoordinates)
{
    WriteConstantPair("BD72LB72E.bin", "BD72LB72N.bin");
    std::unique_ptr<CProjection> corrected(CreateProjection(3, 0, 157, 15, kNationalGrid, nullptr, grs_.get()));
    ASSERT_NE(corrected, nullptr);
    CGridPoint outside(corrected.get());
    // The grid starts at easting 0, so -5000 lies west of it. The point must keep its coordinates
    // and not take the value of the nearest edge.
    outside.SetEasting(-5000.0);
    outside.SetNorthing(200000.0);
    corrected->ApplyCorrectionGrid(outside, true);
    EXPECT_EQ(outside.GetEasting(), -5000.0);
    EXPECT_EQ(outside.GetNorthing(), 200000.0);
    CGridPoint inside(corrected.get());
    // Halfway between the nodes at 0 and 10000. Both carry +100, so the result is exactly 5100.
    inside.SetEasting(5000.0);
    inside.SetNorthing(200000.0);
    // Called on the point itself, which reaches the grid through the projection it was constructed
    // with. True adds the correction and false removes it.
    inside.ApplyCorrectionGrid(true);
    EXPECT_EQ(inside.GetEasting(), 5100.0);
    inside.ApplyCorrectionGrid(false);
    EXPECT_NEAR(inside.GetEasting(), 5000.0, 0.001);
}

TEST_F(CorrectionGridTest, TwoThreadsThroughOneProjectionWithACorrectionGrid)
{
    zav_test::grids::EastNorthSpec spec;
    spec.xmin = 0, spec.xmax = 700000, spec.dx = 10000;
    spec.ymin = -100000, spec.ymax = 1300000, spec.dy = 10000;
    // The values vary from node to node, so a node mixed up between threads would show in the
    // result. A constant pair would hide it.
    spec.east = [](std::int64_t i) { return static_cast<float>(std::sin(i * 0.1) * 5.0); };
    spec.north = [](std::int64_t i) { return static_cast<float>(std::cos(i * 0.07) * 5.0); };
    std::filesystem::create_directories(Folder22() + "/Shift");
    zav_test::grids::WriteEastNorthPair(Folder22() + "/Shift", "BD72LB72E.bin", "BD72LB72N.bin", spec);
    std::unique_ptr<CProjection> projection(CreateProjection(3, 0, 157, 15, kNationalGrid, nullptr, grs_.get()));
    ASSERT_NE(projection->GetCorrectionGrid(), nullptr);
    std::vector<CGeographicPoint> points;
    std::vector<std::pair<double, double>> expected;
    // The points run from 50°N 5°W to 56.93°N 0.05°W. Their expected results are worked out here,
    // before a second thread exists.
    for (int k = 0; k < 100; ++k) {
        CGeographicPoint p(grs_.get());
        p.SetLatitude((50.0 + 0.07 * k) * kDeg);
        p.SetLongitude((-5.0 + 0.05 * k) * kDeg);
        CGridPoint g(projection.get());
        projection->Forward(p, g);
        points.push_back(p);
        expected.emplace_back(g.GetEasting(), g.GetNorthing());
    }
    // Each thread projects the 100 points ten times and gets its own flag. The point and result
    // lists are only read, so the projection and its grid are what is under test.
    auto run = [&](bool* same) {
        for (int round = 0; round < 10; ++round)
            for (std::size_t k = 0; k < points.size(); ++k) {
                CGridPoint g(projection.get());
                projection->Forward(points[k], g);
                // Compared exactly, since a rounding difference would already mean that the
                // threads affect each other.
                if (g.GetEasting() != expected[k].first || g.GetNorthing() != expected[k].second)
                    *same = false;
            }
    };
    bool first = true, second = true;
    std::thread a(run, &first);
    std::thread b(run, &second);
    // Both threads must have ended before the flags are read.
    a.join();
    b.join();
    EXPECT_TRUE(first);
    EXPECT_TRUE(second);
}

}  // namespace
