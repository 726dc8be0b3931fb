// NTv2 grid shifts through the newer geodesy library: the shared test grids
// linked (never copied) into the "Shift" folder of the temporary model
// folders. Orientation by the header ellipsoids, forward against the
// library's own answer, the one-step reverse, points outside the limits or
// every sub-grid, child sub-grids, unusable files, the catalogue attach and
// two threads on one grid. Skips when the shared grids are absent.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "geo2/engine/models/shift_presets.h"
#include "geo2/engine/models/grid_position_shift.h"
#include "geo2/engine/operations/grid_position_operation.h"
#include "legacy_geodesy/datum_shifts/datum_shift.h"
#include "legacy_geodesy/datum_shifts/ntv2_shift.h"
#include "legacy_geodesy/datum_shifts/shift_catalogue.h"
#include "tests/geo2/support/test_data.h"
#include "tests/legacy_geodesy/datum_shifts/shift_test_support.h"
#include "tests/legacy_geodesy/support/legacy_geodesy_fixture.h"

namespace {

using namespace legacy_shift_test;

constexpr const char* kNoGrids = "shared grids (../shared/data/grids/) not available";

// Grid files are found by bare name in the "Shift" folder, so a test links or writes its file
// there before it constructs a CNTv2GridFile.
class NTv2Shift : public zav_test::LegacyModelFolderTest {
protected:
    void SetUp() override
    {
        LegacyModelFolderTest::SetUp();
        std::filesystem::create_directories(Folder22() + "/Shift");
    }
    // Links the shared grid into the model folder's "Shift"; false when the
    // shared data is absent.
    bool Link(const char* file)
    {
        const auto source = Zav::geo2::test::shared_data_path(std::string("grids/") + file);
        if (!source || !std::filesystem::exists(*source))
            return false;
        // Throws if the name already exists, so a test can link a given file only once.
        std::filesystem::create_symlink(*source, Folder22() + "/Shift/" + file);
        return true;
    }
    // Leaves Prepare to the caller, because some tests look at the grid file first or expect
    // Prepare to fail. The new grid file is handed to the shift, and nothing here deletes it.
    std::unique_ptr<CNTv2Shift> Shift(const char* file, CSpheroid* from, CSpheroid* to)
    {
        auto shift = std::make_unique<CNTv2Shift>();
        shift->SetDatums(from, to);
        shift->SetGridFile(new CNTv2GridFile(file));
        return shift;
    }
    // Given by its two axes, 6378249.2 and 6356515.0, while GRS 1980 is given by semi-major axis
    // and inverse flattening.
    std::unique_ptr<CSpheroid> clarke_ = std::make_unique<CSpheroid>("Clarke 1880 (IGN)", 6378249.2, 6356515.0, 1.0);
    std::unique_ptr<CSpheroid> grs80_ = Figure("GRS 1980", 6378137, 298.257222101);
};

// The expected values come from driving the newer library by hand on the same file, so the test
// shows that the legacy wrapper adds no error of its own.
TEST_F(NTv2Shift, OrientationForwardAndOneStepReverse)
{
    if (!Link("ntf_r93.gsb"))
        GTEST_SKIP() << kNoGrids;
    auto forward = Shift("ntf_r93.gsb", clarke_.get(), grs80_.get());
    ASSERT_EQ(forward->GetGridFile()->GetKind(), CNTv2GridFile::kUsable);
    EXPECT_EQ(forward->Prepare(), 1);
    EXPECT_EQ(forward->GetGridSource(), clarke_.get());
    // The other way round: the grid's source is still the Clarke datum.
    auto reverse = Shift("ntf_r93.gsb", grs80_.get(), clarke_.get());
    EXPECT_EQ(reverse->Prepare(), 1);
    // Source and target follow the ellipsoids in the grid's header, not the order in which the
    // datums were set.
    EXPECT_EQ(reverse->GetGridSource(), clarke_.get());
    EXPECT_EQ(reverse->GetGridTarget(), grs80_.get());

    // Forward equals the library's own shift at the same points.
    Zav::geo2::shift_ntv2 definition(Folder22() + "/Shift/ntf_r93.gsb");
    auto operation = definition.create_operation();
    auto* position = dynamic_cast<Zav::geo2::grid_position_operation*>(operation.get());
    ASSERT_NE(position, nullptr);
    for (const auto& [lat, lon] : {std::pair{48.85, 2.35}, {43.6, -1.5}, {45.0, 6.0}}) {
        const CGeographicPoint start = At(clarke_.get(), lat, lon, 12);
        CGeographicPoint there(grs80_.get());
        forward->GeographicToGeographic(start, there);
        EXPECT_EQ(there.GetDatum(), grs80_.get());
        EXPECT_EQ(there.GetHeight(), 12);
        // x is the longitude and y the latitude, both in radians.
        Zav::geo2::vertex p{lon * kDeg, lat * kDeg, 0};
        // The pointer belongs to the operation, which must stay alive while it is used. Null would
        // mean that no sub-grid covers the point.
        auto* s = position->shift_at(p);
        ASSERT_NE(s, nullptr);
        // Held across prepare and apply, and released at the end of each pass of the loop.
        auto lock = s->cache_lock();
        // prepare may change the vertex it is given, so it works on a copy and p keeps the
        // original position.
        Zav::geo2::vertex q = p;
        ASSERT_TRUE(s->prepare(q, definition.coordinate_kind()));
        Zav::geo2::vertex r;
        s->apply(r, q);
        // The shift proper is r - q. Adding it to p undoes whatever prepare did to the
        // coordinates.
        EXPECT_NEAR(there.GetLatitude(), r.y + p.y - q.y, 1e-15);
        EXPECT_NEAR(there.GetLongitude(), r.x + p.x - q.x, 1e-15);
        // Makes sure the longitude really moved, so a grid that passes points through cannot
        // satisfy the test.
        EXPECT_GT(std::fabs(there.GetLongitude() - start.GetLongitude()), 1e-6);

        // One step back: the start less the shift at the shifted point.
        CGeographicPoint back(clarke_.get());
        forward->GeographicToGeographic(there, back);
        double phi = there.GetLatitude(), lambda = there.GetLongitude();
        // Changes both values in place, so afterwards their difference from the shifted point is
        // the shift at that point.
        forward->GetGridFile()->Forward(phi, lambda);
        // For example, with a shifted latitude of 0.80000 that Forward turns into 0.80003, the way
        // back must give 0.79997. There is no iteration towards the true start.
        EXPECT_NEAR(back.GetLatitude(), there.GetLatitude() - (phi - there.GetLatitude()), 1e-15);
        EXPECT_NEAR(back.GetLongitude(), there.GetLongitude() - (lambda - there.GetLongitude()), 1e-15);
        // ... which differs from the start by the change of the shift only.
        EXPECT_NEAR(back.GetLatitude(), start.GetLatitude(), 1e-8);
        EXPECT_NEAR(back.GetLongitude(), start.GetLongitude(), 1e-8);
    }
}

TEST_F(NTv2Shift, OutsideTheLimitsAndOutsideEverySubGrid)
{
    if (!Link("ntf_r93.gsb"))
        GTEST_SKIP() << kNoGrids;
    CNTv2GridFile grid("ntf_r93.gsb");
    ASSERT_EQ(grid.GetKind(), CNTv2GridFile::kUsable);
    // 10°N 30°E is far from the grid's area. Both directions must answer false and leave the
    // arguments exactly as they were.
    double phi = 10 * kDeg, lambda = 30 * kDeg;
    EXPECT_FALSE(grid.Forward(phi, lambda));
    EXPECT_FALSE(grid.Inverse(phi, lambda));
    EXPECT_EQ(phi, 10 * kDeg);
    EXPECT_EQ(lambda, 30 * kDeg);
}

TEST_F(NTv2Shift, ChildSubGridAnswersForItsPoints)
{
    if (!Link("ntv2_0_downsampled.gsb"))
        GTEST_SKIP() << kNoGrids;
    CNTv2GridFile grid("ntv2_0_downsampled.gsb");
    ASSERT_EQ(grid.GetKind(), CNTv2GridFile::kUsable);
    // Windsor, Ontario lies in the child sub-grid "ONwinsor".
    Zav::geo2::shift_ntv2 definition(Folder22() + "/Shift/ntv2_0_downsampled.gsb");
    auto operation = definition.create_operation();
    auto* position = dynamic_cast<Zav::geo2::grid_position_operation*>(operation.get());
    ASSERT_NE(position, nullptr);
    Zav::geo2::vertex p{-82.5 * kDeg, 42.2 * kDeg, 0};
    auto* child = position->shift_at(p);
    ASSERT_NE(child, nullptr);
    // Sub-grid names in NTv2 are fields of eight characters, so only that many are compared.
    EXPECT_EQ(child->shift_name().substr(0, 8), "ONwinsor");
    Zav::geo2::vertex q = p, r;
    {
        // The inner block releases the lock before the legacy grid is asked for the same point.
        auto lock = child->cache_lock();
        ASSERT_TRUE(child->prepare(q, definition.coordinate_kind()));
        child->apply(r, q);
    }
    double phi = p.y, lambda = p.x;
    EXPECT_TRUE(grid.Forward(phi, lambda));
    EXPECT_NEAR(phi, r.y + p.y - q.y, 1e-15);
    EXPECT_NEAR(lambda, r.x + p.x - q.x, 1e-15);
}

// Needs no shared data, so it runs even where the other tests are skipped.
TEST_F(NTv2Shift, MissingOrTruncatedFilesAreUnusable)
{
    // A missing file does not make the constructor throw. The object exists and reports its state
    // through GetKind.
    CNTv2GridFile missing("no_such_grid.gsb");
    EXPECT_EQ(missing.GetKind(), CNTv2GridFile::kUnusable);
    double phi = 0.8, lambda = 0.04;
    EXPECT_FALSE(missing.Forward(phi, lambda));
    EXPECT_FALSE(missing.Inverse(phi, lambda));
    EXPECT_FALSE(missing.SourceEllipsoidMatches(*grs80_));

    // An NTv2 overview header takes eleven records of 16 bytes, 176 in all, so 100 bytes end
    // inside it.
    std::ofstream(Folder22() + "/Shift/truncated.gsb", std::ios::binary) << std::string(100, 'N');
    CNTv2GridFile truncated("truncated.gsb");
    EXPECT_EQ(truncated.GetKind(), CNTv2GridFile::kUnusable);

    // A shift with an unusable grid passes the position through.
    auto shift = Shift("truncated.gsb", clarke_.get(), grs80_.get());
    // The answer is not checked here. What counts is that the position comes through unchanged
    // afterwards.
    shift->Prepare();
    const CGeographicPoint start = At(clarke_.get(), 46, 3, 5);
    CGeographicPoint out(grs80_.get());
    shift->GeographicToGeographic(start, out);
    EXPECT_EQ(out.GetLatitude(), start.GetLatitude());
    EXPECT_EQ(out.GetLongitude(), start.GetLongitude());
    // Without a grid file, Prepare is false.
    CNTv2Shift bare;
    bare.SetDatums(clarke_.get(), grs80_.get());
    EXPECT_EQ(bare.Prepare(), 0);
}

TEST_F(NTv2Shift, AttachFromTheCatalogueAndTheFactory)
{
    SetShiftListSource(0);
    // Entry 950 is type 12 and names its grid without an extension. Entry 951 is type 0 and must
    // be refused.
    std::ofstream("SHIFTS.DAT") << "V1\n950,F,12,11,24,ntf_r93,NTv2 test,0.1\n"
                                   "951,A,0,11,24,,Helmert,1\n";
    CNTv2Shift shift;
    EXPECT_TRUE(AttachNTv2Grid(950, &shift));
    // The grid is not linked in this test, so a grid file object says only that the entry was
    // accepted. Whether the file is usable is a separate question for GetKind.
    EXPECT_NE(shift.GetGridFile(), nullptr);
    CNTv2Shift other;
    EXPECT_FALSE(AttachNTv2Grid(951, &other));
    EXPECT_EQ(other.GetGridFile(), nullptr);
    EXPECT_FALSE(AttachNTv2Grid(950, nullptr));
    const sDatumShiftRecord record = Record(0, 0, 0);
    // For type 12 the factory attaches the grid itself, with no separate call to AttachNTv2Grid.
    std::unique_ptr<CDatumShift> made(
        CreateDatumShift(950, 12, &record, nullptr, nullptr, nullptr, clarke_.get(), grs80_.get(), nullptr));
    ASSERT_NE(dynamic_cast<CNTv2Shift*>(made.get()), nullptr);
    EXPECT_NE(static_cast<CNTv2Shift&>(*made).GetGridFile(), nullptr);
    // This fixture has no TearDown for the setting, so the test puts it back itself.
    SetShiftListSource(1);
}

TEST_F(NTv2Shift, TwoThreadsAgreeWithOne)
{
    if (!Link("ntf_r93.gsb"))
        GTEST_SKIP() << kNoGrids;
    CNTv2GridFile grid("ntf_r93.gsb");
    ASSERT_EQ(grid.GetKind(), CNTv2GridFile::kUsable);
    std::vector<std::pair<double, double>> points;
    for (int i = 0; i < 400; ++i)
        points.emplace_back((42.5 + 0.02 * i) * kDeg, (-4.5 + 0.03 * i) * kDeg);
    // Worked out on one thread before the others start, as the reference for both.
    std::vector<std::pair<double, double>> alone(points);
    for (auto& [phi, lambda] : alone)
        grid.Forward(phi, lambda);
    // The second list is reversed, so the threads work in different parts of the grid and meet
    // near the middle. Each thread writes only its own list, and the grid object is the one thing
    // they share.
    std::vector<std::pair<double, double>> a(points), b(points.rbegin(), points.rend());
    std::thread first([&] {
        for (auto& [phi, lambda] : a)
            grid.Forward(phi, lambda);
    });
    std::thread second([&] {
        for (auto& [phi, lambda] : b)
            grid.Forward(phi, lambda);
    });
    first.join();
    second.join();
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_EQ(a[i], alone[i]) << i;
        // The reversal is undone by the index: with 400 points, b[399] belongs to point 0.
        // Equality is exact because the same steps on the same data must give the same bits.
        EXPECT_EQ(b[points.size() - 1 - i], alone[i]) << i;
    }
}

} // namespace
