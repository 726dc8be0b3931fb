// Preparing the engine from configurations: the datum-shift slot chosen by
// datum numbers, fallbacks for unusable entries, the selection kept or taken
// by SetSetup, assignment and Rebuild, and the local-grid switches.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "legacy_geodesy/datums/spheroid.h"
#include "legacy_geodesy/engine/datum_trafo.h"
#include "legacy_geodesy/projections/projection.h"
#include "survey_config/header/hdr_list.h"
#include "tests/legacy_geodesy/engine/datum_trafo_inspector.h"
#include "tests/legacy_geodesy/support/geodetic_config_builder.h"
#include "tests/legacy_geodesy/support/legacy_geodesy_fixture.h"

namespace zav_test {
namespace {

// The three translations lead the seven values: a shift built from this constant further down
// reads m_dT[0] = -87.0. The last four are zero, so ED50 is moved by translation alone.
const ShiftParameters kEd50ToWgs84{-87.0, -98.0, -121.0, 0.0, 0.0, 0.0, 0.0};
const ShiftParameters kOsgbToWgs84{446.448, -125.157, 542.06, 0.15, 0.247, 0.842, -20.489};

// WGS 84 survey datum on UTM 31N with ED50 (2) and OSGB 36 (3).
GeodeticConfigBuilder ThreeDatums(bool shiftsInOrder)
{
    GeodeticConfigBuilder b;
    // Tests select datums by entry index, while shift records link them by datum number. Numbers
    // 1, 2 and 3 land in entries 0, 1 and 2, so Setup(&setup, 0, 1) pairs WGS 84 with ED50.
    b.Wgs84Datum(1).Datum(2, "ED50", "International 1924", 6378388.0, 297.0);
    b.Datum(3, "OSGB 1936", "Airy 1830", 6377563.396, 299.3249646);
    b.Projection(1, "UTM zone 31N").TransverseMercator(0, 3, 500000, 0, 0.9996);
    // Both branches describe the same two shifts; the flag decides which slot each one lands in.
    // In order, ED50 takes slot 0 and OSGB 36 slot 1; otherwise they swap.
    if (shiftsInOrder) {
        b.DatumShift(2, 1, 0, 0, 0, kEd50ToWgs84).DatumShift(3, 1, 0, 0, 0, kOsgbToWgs84);
    } else {
        b.DatumShift(3, 1, 0, 0, 0, kOsgbToWgs84).DatumShift(2, 1, 0, 0, 0, kEd50ToWgs84);
    }
    return b;
}

class EnginePreparation : public LegacyModelFolderTest {
protected:
    // Sends the builder's records through a header list and SetupFromDatabase, so the tests work
    // on a converted block and not on hand-written bytes. The check is an EXPECT because an ASSERT
    // returns without a value, which a function returning a block cannot do.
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

TEST_F(EnginePreparation, StateFollowsTheSelection)
{
    const sGeodeticSetup setup = Block(ThreeDatums(true));
    CDatumTrafo engine;
    EXPECT_EQ(engine.GetState(), 0);
    engine.Setup(&setup, 0, 0);
    EXPECT_EQ(engine.GetState(), 1);
    // Index 0 given twice names one datum, hence the state of 1 above; a different secondary
    // brings it to 2. The second Setup runs on an already prepared engine with no Release in
    // between.
    engine.Setup(&setup, 0, 1);
    EXPECT_EQ(engine.GetState(), 2);
    engine.Release();
    EXPECT_EQ(engine.GetState(), 0);
    double p[3] = {50.0, 3.0, 0.0};
    // With no prepared objects Convert returns 0.0 and has to leave the caller's coordinates as
    // they were.
    EXPECT_EQ(engine.Convert(p, 0, 1, 0, 0, false), 0.0);
    EXPECT_EQ(p[0], 50.0);
}

TEST_F(EnginePreparation, SecondaryZeroReversesTheSlotAndResetRestoresIt)
{
    const sGeodeticSetup setup = Block(ThreeDatums(true));
    CDatumTrafo engine;
    // Primary entry 2 is datum 3 and secondary entry 0 is datum 1. Their slot was given as 3 to 1,
    // but the working record has to run from secondary to primary, so slot 1 becomes 1 to 3. Slot
    // 0 links another pair and keeps its bytes.
    engine.Setup(&setup, 2, 0);
    ASSERT_EQ(engine.GetState(), 2);
    const sGeodeticSetup& working = CDatumTrafoInspector::Working(engine);
    EXPECT_EQ(ReadRecordField<std::int32_t>(working.ShiftRecords[1].Bytes, kShiftFromDatum), 1);
    EXPECT_EQ(ReadRecordField<std::int32_t>(working.ShiftRecords[1].Bytes, kShiftToDatum), 3);
    EXPECT_EQ(std::memcmp(working.ShiftRecords[0].Bytes, setup.ShiftRecords[0].Bytes, kShiftRecordSize), 0);
    // The reversal touched the working block alone. Reset copies the saved block over it, and slot
    // 1 reads 3 to 1 again.
    engine.Reset();
    EXPECT_EQ(std::memcmp(CDatumTrafoInspector::Working(engine).ShiftRecords[1].Bytes, setup.ShiftRecords[1].Bytes,
                          kShiftRecordSize),
              0);
}

TEST_F(EnginePreparation, ShiftSlotIsFoundByDatumNumbersNotByPosition)
{
    CDatumTrafo inOrder;
    CDatumTrafo reordered;
    const sGeodeticSetup a = Block(ThreeDatums(true));
    // Slot 0 of this block holds the OSGB 36 shift. Choosing by position would apply it to the
    // ED50 point, and q would part from p.
    const sGeodeticSetup b = Block(ThreeDatums(false));
    inOrder.Setup(&a, 0, 1);
    reordered.Setup(&b, 0, 1);
    double p[3] = {52.0, 4.0, 10.0};
    double q[3] = {52.0, 4.0, 10.0};
    const double hp = inOrder.Convert(p, 0, 0, 1, 0, false);
    const double hq = reordered.Convert(q, 0, 0, 1, 0, false);
    // Exact equality holds because both engines run the same arithmetic on the same record; there
    // is no rounding difference to allow for.
    EXPECT_EQ(p[0], q[0]);
    EXPECT_EQ(p[1], q[1]);
    EXPECT_EQ(hp, hq);
    // Two engines that both skipped the shift would agree as well, so the move itself is checked.
    // 1e-4 degree is about 11 m of latitude.
    EXPECT_GT(std::fabs(p[0] - 52.0), 1e-4);  // the ED50 shift moved the point
}

TEST_F(EnginePreparation, DatumsWithoutALinkingSlotGetAZeroShift)
{
    const sGeodeticSetup setup = Block(ThreeDatums(true));
    CDatumTrafo engine;
    engine.Setup(&setup, 1, 2);  // ED50 and OSGB 36: no record links them
    ASSERT_EQ(engine.GetState(), 2);
    double across[3] = {52.0, 1.0, 0.0};
    // Both slots lead to datum 1, and the engine does not chain them through it. Going from OSGB
    // 36 to ED50 must therefore give the same kind 2 coordinates as staying on OSGB 36.
    engine.Convert(across, 0, 2, 2, 1, false);
    double same[3] = {52.0, 1.0, 0.0};
    engine.Convert(same, 0, 2, 2, 2, false);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(across[i], same[i], 1e-6) << i;
    }
}

TEST_F(EnginePreparation, UnusablePrimaryFallsBackToTheFirstDatum)
{
    GeodeticConfigBuilder b = ThreeDatums(true);
    // The axis of 1.0 makes entry 3 unusable for the engine, although SetupFromDatabase still
    // accepts the configuration.
    b.Datum(4, "Broken", "Broken", 1.0, 298.0);
    const sGeodeticSetup setup = Block(b);
    CDatumTrafo engine;
    engine.Setup(&setup, 3, 1);
    EXPECT_EQ(CDatumTrafoInspector::Primary(engine), 0);
    EXPECT_EQ(CDatumTrafoInspector::Secondary(engine), 1);
    // As secondary the broken entry is also replaced by entry 0. That entry is then selected
    // twice, so the state drops to 1.
    engine.Setup(&setup, 0, 3);
    EXPECT_EQ(CDatumTrafoInspector::Secondary(engine), 0);
    EXPECT_EQ(engine.GetState(), 1);
}

TEST_F(EnginePreparation, SetSetupKeepsTheSelectionAndAssignmentTakesTheDefault)
{
    const sGeodeticSetup setup = Block(ThreeDatums(true));
    CDatumTrafo engine(&setup, 0, 2);
    // Secondary 2 differs from the default of 1, which lets the test tell a kept selection from a
    // fallback.
    engine.SetSetup(&setup);
    EXPECT_EQ(CDatumTrafoInspector::Primary(engine), 0);
    EXPECT_EQ(CDatumTrafoInspector::Secondary(engine), 2);

    CDatumTrafo copy;
    // Assignment prepares the copy with the default pair 0 and 1, not with the source's 0 and 2,
    // and leaves its saved block all zero. A later Reset on the copy has no setup to bring back.
    copy = engine;
    EXPECT_EQ(CDatumTrafoInspector::Primary(copy), 0);
    EXPECT_EQ(CDatumTrafoInspector::Secondary(copy), 1);
    EXPECT_EQ(copy.GetState(), 2);
    const sGeodeticSetup zero{};
    EXPECT_EQ(std::memcmp(&CDatumTrafoInspector::Saved(copy), &zero, sizeof zero), 0);
    engine.Rebuild();  // back to the default selection on its own setup
    EXPECT_EQ(CDatumTrafoInspector::Primary(engine), 0);
    EXPECT_EQ(CDatumTrafoInspector::Secondary(engine), 1);
    EXPECT_EQ(engine.GetState(), 2);
}

TEST_F(EnginePreparation, ConfigurationConstructorLoadsTheHeaderRecords)
{
    CHdrList headers;
    ThreeDatums(true).AppendTo(headers);
    CDatumTrafo engine(&headers, nullptr, 0, 2, 0);
    EXPECT_EQ(engine.GetState(), 2);
    EXPECT_EQ(CDatumTrafoInspector::Secondary(engine), 2);
    // Datum 3 to datum 1 already runs from secondary to primary, so no slot was turned and the
    // working block still equals the saved one.
    EXPECT_EQ(std::memcmp(&CDatumTrafoInspector::Saved(engine), &CDatumTrafoInspector::Working(engine),
                          sizeof(sGeodeticSetup)),
              0);
    CHdrList empty;
    // Loading a list without records drops the earlier preparation instead of keeping it.
    engine.LoadConfiguration(&empty, nullptr, 0, 0, 0);
    EXPECT_EQ(engine.GetState(), 0);
    headers.DeleteAll();
}

TEST_F(EnginePreparation, ShiftTypeWithoutAClassLeavesCrossDatumStepsAlone)
{
    GeodeticConfigBuilder b;
    b.Wgs84Datum(1).Datum(2, "ED50", "International 1924", 6378388.0, 297.0);
    b.Projection(1, "UTM").TransverseMercator(0, 3, 500000, 0, 0.9996);
    b.DatumShift(2, 1, 0, 0, 9, kEd50ToWgs84);  // type 9 names no shift method
    const sGeodeticSetup setup = Block(b);
    CDatumTrafo engine(&setup, 0, 1);
    // The state reflects the spheroids held, not the shift, so it is 2 although no shift object
    // could be made.
    ASSERT_EQ(engine.GetState(), 2);
    double p[3] = {52.0, 4.0, 1.0};
    // The conversion is refused as a whole: the projection step does not run either, and 52.0 and
    // 4.0 stay degrees.
    EXPECT_EQ(engine.Convert(p, 0, 1, 1, 0, false), 0.0);
    EXPECT_EQ(p[0], 52.0);
    EXPECT_EQ(p[1], 4.0);
    EXPECT_NE(engine.Convert(p, 0, 1, 0, 0, false), 1.0);  // same-datum steps still run
    EXPECT_GT(p[0], 1e5);
}

TEST_F(EnginePreparation, LocalGridSwitchMakesKindOneTheWrappedProjection)
{
    GeodeticConfigBuilder b;
    b.Wgs84Datum(1).Projection(1, "UTM").TransverseMercator(0, 3, 500000, 0, 0.9996);
    b.LocalGrid(1001, "Site", {1000, 2000, 0, 0, 1.0001, 0, 431000, 5761000, 0, 12, 0, 0});
    const sGeodeticSetup setup = Block(b);
    CDatumTrafo engine(&setup, 0, 0);
    double local[3] = {52.0, 2.0, 5.0};
    double wrapped[3] = {52.0, 2.0, 5.0};
    // Kind 1 goes through the local grid while the switch is on; kind 9 stops at the projection
    // beneath it.
    engine.Convert(local, 0, 1, 0, 0, false);
    engine.Convert(wrapped, 0, 9, 0, 0, false);
    // Shows that the grid has an effect here. Without this, the equality after switching off would
    // prove nothing.
    EXPECT_GT(std::fabs(local[0] - wrapped[0]), 1.0);
    engine.UseLocalGrids(false);
    double switched[3] = {52.0, 2.0, 5.0};
    engine.Convert(switched, 0, 1, 0, 0, false);
    EXPECT_EQ(switched[0], wrapped[0]);
    EXPECT_EQ(switched[1], wrapped[1]);
    engine.UseLocalGrids(true);
    double back[3] = {52.0, 2.0, 5.0};
    engine.Convert(back, 0, 1, 0, 0, false);
    EXPECT_EQ(back[0], local[0]);
}

TEST_F(EnginePreparation, ReloadingWithoutBindingLeavesNoPointOnFreedObjects)
{
    CHdrList headers;
    ThreeDatums(true).AppendTo(headers);
    CDatumTrafo engine(&headers, nullptr, 0, 1, 0);
    ASSERT_EQ(engine.GetState(), 2);
    // InitFromConfiguration frees the prepared objects and prepares new ones
    // without binding the work points; conversions still run on the new ones.
    engine.InitFromConfiguration(&headers, nullptr, 0, 2, 0);
    ASSERT_EQ(engine.GetState(), 2);
    double p[3] = {52.0, 4.0, 0.0};
    // Starts on entry 2, which the first preparation had not selected, and ends on the grid of
    // entry 0, so the conversion needs the newly made spheroids, shift and projection.
    engine.Convert(p, 0, 1, 2, 0, false);
    EXPECT_GT(p[0], 1e5);
    engine.Release();
    double q[3] = {52.0, 4.0, 0.0};
    EXPECT_EQ(engine.Convert(q, 0, 1, 0, 0, false), 0.0);
    EXPECT_EQ(q[0], 52.0);
    headers.DeleteAll();
}

TEST_F(EnginePreparation, ObjectsForTheCallerFromAnyBlock)
{
    sGeodeticSetup setup = Block(ThreeDatums(true));
    CDatumTrafo engine(&setup, 0, 1);
    CSpheroid spheroid(setup.DatumEntries[0]);
    setup.ProjectionType = 1000;
    // The call also changes the engine: type 1000 yields no object but sets the geographic grid
    // bit, and the next call with type 1 clears it. The mode thus follows the block passed last.
    EXPECT_EQ(engine.CreateProjectionFor(&setup, &spheroid), nullptr);
    EXPECT_EQ(CDatumTrafoInspector::ModeFlags(engine) & kGeographicGridMode, kGeographicGridMode);
    setup.ProjectionType = 1;
    std::unique_ptr<CProjection> projection(engine.CreateProjectionFor(&setup, &spheroid));
    EXPECT_NE(projection, nullptr);
    EXPECT_EQ(CDatumTrafoInspector::ModeFlags(engine) & kGeographicGridMode, 0);

    CSpheroid secondary(setup.DatumEntries[1]);
    // Slot 0 runs from datum 2 to datum 1, so the ED50 spheroid goes first. The caller owns the
    // result; both spheroids are declared earlier and so outlive it.
    std::unique_ptr<CDatumShift> shift(engine.CreateShiftFromSlot(&setup, 0, &secondary, &spheroid));
    ASSERT_NE(shift, nullptr);
    EXPECT_DOUBLE_EQ(shift->m_dT[0], -87.0);
    // Slots run from 0 to 3, so 4 is the first number past them and must give null, not a read
    // beyond the records.
    EXPECT_EQ(engine.CreateShiftFromSlot(&setup, 4, &secondary, &spheroid), nullptr);
    EXPECT_EQ(engine.CreateShiftFromSlot(nullptr, 0, &secondary, &spheroid), nullptr);
}

}  // namespace
}  // namespace zav_test
