// NADCON and HARN grids on shifts and spheroids: AttachNadConGrid by
// catalogue entry and spheroid figure, the NADCON shift's directions, the
// HARN grid applied through the spheroid, shared grids and meridians of
// copied spheroids, and the GIGS NADCON series on the converted conus and
// alaska grids.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "geo2/engine/datums/ellipsoid.h"
#include "legacy_geodesy/datum_shifts/datum_shift.h"
#include "legacy_geodesy/datum_shifts/nadcon_grid.h"
#include "legacy_geodesy/datum_shifts/shift_catalogue.h"
#include "legacy_geodesy/datums/geo_point.h"
#include "legacy_geodesy/datums/spheroid.h"
#include "tests/geo2/support/gigs_file.h"
#include "tests/geo2/support/ground_distance.h"
#include "tests/geo2/support/test_data.h"
#include "tests/legacy_geodesy/datum_shifts/grid_fixtures.h"
#include "tests/legacy_geodesy/support/legacy_geodesy_fixture.h"
#include "tests/legacy_geodesy/datum_shifts/shift_test_support.h"

namespace {

using legacy_shift_test::kDeg;
// The figures match the two rows that SetUp writes to SPHEROID.DAT. An attach by figure looks them
// up there, so a change here needs the same change in that file.
constexpr double kClarkeA = 6378206.4;
constexpr double kClarkeInvF = 294.9786982139;
constexpr double kGrsA = 6378137.0;
constexpr double kGrsInvF = 298.257222101;

// Builds a raw catalogue record by writing fields at their byte offsets. Fields that are not
// written stay zero because the record is value-initialised. Code and type are narrowed to 16
// bits, so they must fit in that range. The axis unit factor of 1.0 leaves the semi-major axis as
// given.
sDatumEntry DatumRecord(int code, int type, double a, double inverse_flattening)
{
    sDatumEntry r{};
    WriteRecordField<std::int16_t>(r.Bytes, kDatumEntryTransformationCode, static_cast<std::int16_t>(code));
    WriteRecordField<std::int16_t>(r.Bytes, kDatumEntryTransformationType, static_cast<std::int16_t>(type));
    WriteRecordField<double>(r.Bytes, kDatumEntrySemiMajorAxis, a);
    WriteRecordField<double>(r.Bytes, kDatumEntryAxisUnitFactor, 1.0);
    WriteRecordField<double>(r.Bytes, kDatumEntryInverseFlattening, inverse_flattening);
    return r;
}

// Gives each test its own small catalogue and two grid pairs. The tests reach them by code (901,
// 902, 903) or by grid name, so codes, types and names here must stay in step with the tests.
class NadConShiftTest : public zav_test::LegacyModelFolderTest {
protected:
    void SetUp() override
    {
        LegacyModelFolderTest::SetUp();
        // Source 0 goes with the SHIFTS.DAT written below. The setting lives outside the fixture
        // object, so TearDown has to put it back to 1 or later tests would inherit it.
        SetShiftListSource(0);
        // The stream is a temporary, so the file is flushed and closed at the end of the
        // statement, before a lookup can read it. The leading numbers 5 and 24 are the ids that
        // the rows of SHIFTS.DAT refer to.
        std::ofstream("SPHEROID.DAT") << "V1\n5*Clarke 1866*6378206.4*294.9786982139*7008\n"
                                         "24*GRS 1980*6378137*298.257222101*7019\n";
        // Row 901 is type 2 from spheroid 5 to 24, row 902 is type 3 and stays on 24, and row 903
        // is type 0 and names no grid.
        std::ofstream("SHIFTS.DAT") << "V1\n901,F,2,5,24,linear,NADCON test,0.15\n"
                                       "902,F,3,24,24,harn,HARN test,0.05\n"
                                       "903,A,0,5,24,,Helmert,1\n";
        zav_test::grids::NadConSpec spec;
        // Both functions are linear in row and column but differ from each other, so swapped
        // indices or swapped files change the result. For row 3, column 20 the latitude value is 3
        // + 0.2 = 3.2 and the longitude value is 6 - 2 = 4.
        spec.latitude = [](int r, int c) { return static_cast<float>(r + c / 100.0); };
        spec.longitude = [](int r, int c) { return static_cast<float>(2 * r - c / 10.0); };
        const std::string folder = Folder22() + "/NadCon";
        std::filesystem::create_directories(folder);
        // Both pairs hold the same values, so a difference in behaviour between them comes from
        // the type they are loaded as.
        zav_test::grids::WriteNadConPair(folder, "linear", spec);
        zav_test::grids::WriteNadConPair(folder, "harn", spec);
    }
    void TearDown() override
    {
        SetShiftListSource(1);
        LegacyModelFolderTest::TearDown();
    }
    // The caller owns the spheroid. Points and shifts refer to it by plain pointer, so it has to
    // outlive them.
    static std::unique_ptr<CSpheroid> Figure(const char* name, double a, double inverse_flattening)
    {
        return std::make_unique<CSpheroid>(name, a, 0.0, inverse_flattening, 1.0, 1.0);
    }
};

// One shift object is used throughout, so the order matters: the calls that must leave it without
// a grid come before the one that loads it.
TEST_F(NadConShiftTest, AttachLoadsOnlyForTheEntrysSourceFigure)
{
    CNadConShift shift;
    EXPECT_TRUE(AttachNadConGrid(901, kGrsA, kGrsInvF, &shift));  // figure known, not the source: no grid
    // A true answer only says that the entry and the figure were accepted. Whether a grid was
    // loaded has to be asked of the shift itself, and Prepare answers 0 without one.
    EXPECT_EQ(shift.GetGrid(), nullptr);
    EXPECT_EQ(shift.Prepare(), 0);
    EXPECT_FALSE(AttachNadConGrid(901, 6378388.0, 297.0, &shift));  // figure not in the list
    EXPECT_FALSE(AttachNadConGrid(4242, kClarkeA, kClarkeInvF, &shift));  // unknown code
    EXPECT_FALSE(AttachNadConGrid(903, kClarkeA, kClarkeInvF, &shift));  // another type
    auto spheroid = Figure("Clarke 1866", kClarkeA, kClarkeInvF);
    EXPECT_FALSE(AttachNadConGrid(901, kClarkeA, kClarkeInvF, spheroid.get()));  // type 2 needs a shift
    // The record's own code and type are 0 here. The entry is chosen by the first argument, and
    // the record supplies only the figure.
    EXPECT_TRUE(AttachNadConGrid(901, DatumRecord(0, 0, kClarkeA, kClarkeInvF), &shift));
    ASSERT_NE(shift.GetGrid(), nullptr);
    EXPECT_EQ(shift.GetGrid()->GetKind(), 2);
    EXPECT_EQ(shift.Prepare(), 1);
}

// The direction of each call follows from the datum of the input point, so one shift object serves
// both ways and no flag is passed.
TEST_F(NadConShiftTest, ShiftMovesPointsBetweenClarkeAndTheOtherDatum)
{
    auto clarke = Figure("Clarke 1866", kClarkeA, kClarkeInvF);
    auto grs = Figure("GRS 1980", kGrsA, kGrsInvF);
    const sDatumEntry from = DatumRecord(0, 0, kClarkeA, kClarkeInvF);
    const sDatumEntry to = DatumRecord(0, 0, kGrsA, kGrsInvF);
    std::unique_ptr<CDatumShift> shift(
        CreateDatumShift(901, 2, nullptr, nullptr, &from, &to, clarke.get(), grs.get(), nullptr));
    ASSERT_NE(shift, nullptr);
    ASSERT_EQ(shift->Prepare(), 1);
    // The cast is unchecked and rests on the factory making a CNadConShift for type 2.
    auto* nadcon = static_cast<CNadConShift*>(shift.get());

    CGeographicPoint start(clarke.get());
    start.SetLatitude(41.3 * kDeg);
    start.SetLongitude(-110.6 * kDeg);
    start.SetHeight(12.0);
    // The result point starts without a datum, so the check on GetDatum proves that the shift sets
    // it.
    CGeographicPoint moved(static_cast<CSpheroid*>(nullptr));
    shift->GeographicToGeographic(start, moved);
    EXPECT_EQ(moved.GetDatum(), grs.get());
    // The grid is horizontal only, so the height must come through exactly.
    EXPECT_EQ(moved.GetHeight(), 12.0);
    double lon = 0, lat = 0, dlat = 0, dlon = 0, north = 0, east = 0;
    // ShiftAt takes longitude before latitude, in degrees, while the points hold radians. The
    // shifted position comes back in degrees too, hence the factor kDeg in the comparisons.
    ASSERT_TRUE(nadcon->GetGrid()->ShiftAt(-110.6, 41.3, &lon, &lat, &dlat, &dlon, &north, &east));
    EXPECT_NEAR(moved.GetLatitude(), lat * kDeg, 1e-14);
    EXPECT_NEAR(moved.GetLongitude(), lon * kDeg, 1e-14);

    CGeographicPoint back(static_cast<CSpheroid*>(nullptr));
    shift->GeographicToGeographic(moved, back);  // from GRS 1980: the reverse step
    EXPECT_EQ(back.GetDatum(), clarke.get());
    // 1e-11 radian is about 0.06 mm on the ground.
    EXPECT_NEAR(back.GetLatitude(), 41.3 * kDeg, 1e-11);
    EXPECT_NEAR(back.GetLongitude(), -110.6 * kDeg, 1e-11);

    CCartesianPoint cartesian(static_cast<CSpheroid*>(nullptr));
    // The geocentric form must apply the same grid shift. Converting its result back on GRS 1980
    // has to give the latitude of the geographic form.
    shift->GeographicToCartesian(start, cartesian);
    EXPECT_EQ(cartesian.GetDatum(), grs.get());
    CGeographicPoint check(static_cast<CSpheroid*>(nullptr));
    grs->CartesianToGeographic(cartesian, check);
    EXPECT_NEAR(check.GetLatitude(), moved.GetLatitude(), 1e-11);
    CCartesianPoint round(static_cast<CSpheroid*>(nullptr));
    shift->CartesianToCartesian(cartesian, round);
    EXPECT_EQ(round.GetDatum(), clarke.get());
    CGeographicPoint round_geographic(static_cast<CSpheroid*>(nullptr));
    // The point is on Clarke 1866 again, so this call goes forward once more and must agree with
    // the moved latitude, not with the starting one.
    shift->CartesianToGeographic(round, round_geographic);
    EXPECT_NEAR(round_geographic.GetLatitude(), moved.GetLatitude(), 1e-11);
}

TEST_F(NadConShiftTest, HarnGridOnASpheroidAndSharedCopies)
{
    auto original = Figure("GRS 1980", kGrsA, kGrsInvF);
    // A type 3 entry is attached to a spheroid, unlike type 2, which needs a shift object.
    EXPECT_TRUE(AttachNadConGrid(902, DatumRecord(902, 3, kGrsA, kGrsInvF), original.get()));
    ASSERT_NE(original->GetDatumGrid(), nullptr);
    EXPECT_EQ(original->GetDatumGrid()->GetKind(), 3);
    original->SetPrimeMeridian(std::make_shared<CPrimeMeridian>("Paris", 2.33722917, 8900));

    CGeographicPoint p(original.get());
    p.SetLatitude(41.5 * kDeg);
    p.SetLongitude(-110.0 * kDeg);
    // Keeps the unshifted position for comparison. Argument 1 applies the grid to the point and 0
    // takes it off again.
    CGeographicPoint expected(p);
    p.ApplyDatumGrid(1);
    EXPECT_NE(p.GetLatitude(), expected.GetLatitude());
    p.ApplyDatumGrid(0);
    EXPECT_NEAR(p.GetLatitude(), expected.GetLatitude(), 1e-11);

    auto copy = std::make_unique<CSpheroid>(*original);
    // The copy must keep the grid and the meridian alive after the original is gone, which works
    // only if they are shared. The points p and expected still refer to the original spheroid and
    // must not be used from here on.
    original.reset();
    CGeographicPoint q(copy.get());
    q.SetLatitude(41.5 * kDeg);
    q.SetLongitude(-110.0 * kDeg);
    copy->ApplyDatumGrid(q, 1);
    EXPECT_NE(q.GetLatitude(), 41.5 * kDeg);
    // Taken after the grid shift, so the difference below holds the meridian offset alone.
    const double before = q.GetLongitude();
    copy->ApplyPrimeMeridian(q, 1);
    EXPECT_NEAR(q.GetLongitude() - before, 2.33722917 * kDeg, 1e-15);

    // Another kind of grid is applied only by the any-kind form.
    auto other = Figure("Clarke 1866", kClarkeA, kClarkeInvF);
    auto nadcon = std::make_shared<CNadConGrid>();
    ASSERT_TRUE(nadcon->Load("linear", 2));
    other->SetDatumGrid(nadcon);
    CGeographicPoint r(other.get());
    r.SetLatitude(41.5 * kDeg);
    r.SetLongitude(-110.0 * kDeg);
    other->ApplyDatumGrid(r, 1);
    // Exact equality, because a kind 2 grid must be passed over and not merely give a small shift.
    EXPECT_EQ(r.GetLatitude(), 41.5 * kDeg);
    other->ApplyDatumGridAnyKind(r, 1);
    EXPECT_NE(r.GetLatitude(), 41.5 * kDeg);
}

// GIGS 5206: the conus and alaska CTable2 grids written as .las/.los pairs.
TEST_F(NadConShiftTest, GigsNadconSeries)
{
    const auto conus = Zav::geo2::test::shared_data_path("grids/conus");
    const auto alaska = Zav::geo2::test::shared_data_path("grids/alaska");
    const auto output = Zav::geo2::test::find_gigs_file("GIGS_tfm_5206_Nadcon_output");
    if (!conus || !alaska || !output)
        GTEST_SKIP() << "the shared grids or GIGS data are missing";
    const std::string folder = Folder22() + "/NadCon";
    ASSERT_TRUE(zav_test::grids::ConvertCTable2(conus->string(), folder, "conus"));
    ASSERT_TRUE(zav_test::grids::ConvertCTable2(alaska->string(), folder, "alaska"));
    CNadConGrid grids[2];
    ASSERT_TRUE(grids[0].Load("conus", 2));
    ASSERT_TRUE(grids[1].Load("alaska", 2));
    const auto file = Zav::geo2::test::gigs_file::read(*output);
    ASSERT_TRUE(file.has_value());
    const Zav::geo2::ellipsoid clarke(kClarkeA, kClarkeInvF);
    const Zav::geo2::ellipsoid grs(kGrsA, kGrsInvF);
    int checked = 0;
    for (const auto& row : file->rows()) {
        const std::string name = row.text(0);
        SCOPED_TRACE(name);
        const bool forward = file->direction(row) == "FORWARD";
        const bool should_fail = row.text(7) == "TRUE" && name != "GIGS-5206-16";
        // A row holds two latitude and longitude pairs, starting at columns 1 and 3. Forward rows
        // read from 1 and compare with 3, the others the other way round.
        const int from = forward ? 1 : 3, to = forward ? 3 : 1;
        if (row.text(from) == "NULL")
            continue;
        const double lat0 = row.number(from) * kDeg, lon0 = row.number(from + 1) * kDeg;
        bool moved = false;
        double lat = lat0, lon = lon0;
        for (const CNadConGrid& grid : grids) {
            if (forward)
                grid.Forward(lat, lon);
            else
                grid.Inverse(lat, lon);
            // A grid that does not cover the point leaves both values as they were, so the next
            // grid still gets the starting position. The first grid that changes them wins.
            if (lat != lat0 || lon != lon0) {
                moved = true;
                break;
            }
        }
        if (should_fail) {
            EXPECT_FALSE(moved);
            continue;
        }
        ASSERT_TRUE(moved);
        if (row.text(to) == "NULL")
            continue;  // GIGS-5206-16: a result by the edge rule is all that is asked
        // The distance is measured on the ellipsoid the result belongs to: GRS 1980 going forward,
        // Clarke 1866 coming back.
        const auto d = Zav::geo2::test::ground_distance(forward ? grs : clarke, row.number(to + 1) * kDeg,
                                                        row.number(to) * kDeg, 0.0, lon, lat, 0.0);
        EXPECT_LE(d.largest(), name == "GIGS-5206-47" ? 0.035 : 0.03);
        ++checked;
    }
    // Rows may be skipped above, so this keeps the test from passing when hardly a row was
    // compared.
    EXPECT_GT(checked, 30);
}

}  // namespace
