// The datum transformation engine as built and destroyed by the display's
// document, and its selection, resolution, comparison and shift-slot
// operations on setup blocks, including damaged ones.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "geo2/catalogues/geo2_startup.h"
#include "legacy_geodesy/engine/datum_trafo.h"
#include "legacy_geodesy/engine/geo2_guards.h"
#include "survey_config/types/datum_shift_reversal.h"
#include "tests/legacy_geodesy/engine/allocation_counter.h"
#include "tests/legacy_geodesy/engine/datum_trafo_inspector.h"
#include "tests/legacy_geodesy/engine/datum_trafo_test_support.h"
#include "tests/legacy_geodesy/support/legacy_geodesy_fixture.h"

namespace {

using I = CDatumTrafoInspector;
using zav_test::MakeSetup;
using zav_test::TestProjection;

class DatumTrafoTest : public zav_test::LegacyGeodesyTest {};

// ---- Life cycle -------------------------------------------------------------

TEST_F(DatumTrafoTest, DefaultConstructionAllocatesNothingAndStartsNothing)
{
    // The optional supplies the storage before counting begins, so what is counted is the engine's
    // own work and not the memory that holds it.
    std::optional<CDatumTrafo> engine;
    {
        zav_test::AllocationCountScope scope;
        engine.emplace();
        EXPECT_EQ(scope.Count(), 0u) << "construction allocated";
        EXPECT_EQ(engine->GetState(), 0);
        EXPECT_FALSE(IsGeo2StartedByLegacy());
        // Runs the destructor while the scope is still counting; leaving it to the end of the test
        // would hide allocations made there.
        engine.reset();
        EXPECT_EQ(scope.Count(), 0u) << "construction and destruction allocated";
    }
    EXPECT_FALSE(Zav::geo2::geo2_initialised());
    // The counter itself sees allocations.
    zav_test::AllocationCountScope scope;
    // Without this control, a counter that never counted would let both zero checks above pass.
    auto probe = std::make_unique<int>(1);
    EXPECT_EQ(scope.Count(), 1u);
}

TEST_F(DatumTrafoTest, DefaultConstructionLeavesAnEmptyUnpreparedEngine)
{
    CDatumTrafo engine;
    const sGeodeticSetup zero{};
    EXPECT_TRUE(engine.IsWorkingSetup(&zero));
    EXPECT_EQ(std::memcmp(&I::Saved(engine), &zero, sizeof zero), 0);
    EXPECT_EQ(I::Primary(engine), 0);
    EXPECT_EQ(I::Secondary(engine), 0);
    // -1 stands for nothing recognised, since 0 is a valid entry index.
    EXPECT_EQ(I::RecognisedWgs84(engine), -1);
    EXPECT_EQ(I::RecognisedGrs80(engine), -1);
    EXPECT_EQ(I::ModeFlags(engine), 0);
    double values[9];
    I::Values(engine, values);
    // The resting values are not all zero: the four in the middle are ones. The Reset test further
    // down expects the same nine.
    const double expected[9] = {0, 0, 1, 1, 1, 1, 0, 0, 0};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(values[i], expected[i]) << "value " << i;
    }
    EXPECT_FALSE(I::HoldsObjects(engine));
}

TEST_F(DatumTrafoTest, WorkPointsTakeTheDefaultsAndDestructionEmptiesTheSlots)
{
    auto* spheroid = new CSpheroid("WGS 84", 6378137.0, 0.0, 298.257223563, 1.0, 1.0);
    auto* projection = new TestProjection("test grid");
    // The test does not delete the two objects itself; from here on they are held through the
    // default slots.
    ASSERT_TRUE(SetDefaultSpheroid(spheroid));
    ASSERT_TRUE(SetDefaultProjection(projection));

    // Built while the defaults are set, so it takes the spheroid as its datum and still refers to
    // it after the engine is gone.
    CGeographicPoint before(0.9, 0.1, 0.0);
    before.SetName("P1");
    {
        CDatumTrafo engine;
        // The casts bring the three point classes to their common base, because a braced list in a
        // range-for needs one element type.
        for (const CGeoPoint* point :
             {static_cast<const CGeoPoint*>(&I::SecondaryCartesian(engine)), static_cast<const CGeoPoint*>(&I::PrimaryCartesian(engine)),
              static_cast<const CGeoPoint*>(&I::SecondaryGrid(engine)), static_cast<const CGeoPoint*>(&I::PrimaryGrid(engine)),
              static_cast<const CGeoPoint*>(&I::SecondaryGeographic(engine)),
              static_cast<const CGeoPoint*>(&I::PrimaryGeographic(engine))}) {
            EXPECT_EQ(point->GetDatum(), spheroid);
        }
        EXPECT_EQ(I::SecondaryGrid(engine).GetProjection(), projection);
        EXPECT_EQ(I::PrimaryGrid(engine).GetProjection(), projection);
    }
    // Destroying an engine empties the default slots for the rest of the program too, so points
    // built afterwards find no default datum or projection.
    EXPECT_EQ(GetDefaultSpheroid(), nullptr);
    EXPECT_EQ(GetDefaultProjection(), nullptr);

    // The point built before still has its datum (shared, not freed).
    std::ostringstream text;
    // Printing reads the name through the point's datum, so it would touch freed memory if the
    // engine had deleted the spheroid.
    text << before;
    EXPECT_NE(text.str().find("Datum: WGS 84"), std::string::npos) << text.str();
}

TEST_F(DatumTrafoTest, DestructionWithoutDefaultsIsHarmless)
{
    { CDatumTrafo engine; }
    // The destructor's clean-up of the defaults has to cope with slots that hold nothing.
    EXPECT_EQ(GetDefaultSpheroid(), nullptr);
    EXPECT_EQ(GetDefaultProjection(), nullptr);
}

TEST_F(DatumTrafoTest, StateFollowsTheSpheroidsHeld)
{
    CDatumTrafo engine;
    // One spheroid gives state 1 and two give state 2; no projection, shift or setup block is
    // needed for either.
    I::GiveSpheroids(engine, new CSpheroid("A", 6378137.0, 0.0, 298.257223563, 1.0, 1.0), nullptr);
    EXPECT_EQ(engine.GetState(), 1);
    I::GiveSpheroids(engine, new CSpheroid("A", 6378137.0, 0.0, 298.257223563, 1.0, 1.0),
                     new CSpheroid("B", 6378388.0, 0.0, 297.0, 1.0, 1.0));
    EXPECT_EQ(engine.GetState(), 2);
    engine.Release();
    EXPECT_EQ(engine.GetState(), 0);
}

// Every owned object is freed once, by Clear or by whatever comes first; the
// sanitizers see a leak or a second free.
TEST_F(DatumTrafoTest, ClearFreesEveryOwnedObjectOnce)
{
    // The lambdas capture nothing, so they convert to plain function pointers and the table needs
    // no std::function.
    struct Step {
        const char* name;
        void (*run)(CDatumTrafo&);
    };
    const Step steps[] = {
        {"Clear then Reset", [](CDatumTrafo& e) { e.Clear(); e.Reset(); }},
        {"Release", [](CDatumTrafo& e) { e.Release(); }},
        {"Release twice", [](CDatumTrafo& e) { e.Release(); e.Release(); }},
        {"Clear twice", [](CDatumTrafo& e) { e.Clear(); e.Clear(); }},
        {"Reset alone", [](CDatumTrafo& e) { e.Reset(); }},
        {"ClearAll", [](CDatumTrafo& e) { e.ClearAll(); }},
        {"nothing: the destructor", [](CDatumTrafo&) {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // The counters are static and shared by all steps, so they start from zero before each
        // engine is built.
        TestProjection::destroyed = 0;
        zav_test::TestDatumShift::destroyed = 0;
        {
            CDatumTrafo engine;
            const sGeodeticSetup setup = MakeSetup(3, 2);
            engine.SetWorkingSetup(&setup);
            I::GiveSpheroids(engine, new CSpheroid("A", 6378137.0, 0.0, 298.257223563, 1.0, 1.0),
                             new CSpheroid("B", 6378388.0, 0.0, 297.0, 1.0, 1.0));
            I::GiveProjections(engine, new TestProjection("primary"), new TestProjection("secondary local grid"));
            I::GiveDatumShift(engine, new zav_test::TestDatumShift);
            step.run(engine);
            // In the destructor row the engine still owns its objects at this point, so the inner
            // checks do not apply; the counts after the scope cover that row.
            if (std::string(step.name) != "nothing: the destructor") {
                EXPECT_FALSE(I::HoldsObjects(engine));
                EXPECT_EQ(engine.GetState(), 0);
                EXPECT_EQ(TestProjection::destroyed, 2);
                EXPECT_EQ(zav_test::TestDatumShift::destroyed, 1);
            }
        }
        // Counted again once the destructor has run. Still 2 and 1 means that it did not free what
        // the step had already freed; for the last row it means that the destructor freed
        // everything itself.
        EXPECT_EQ(TestProjection::destroyed, 2);
        EXPECT_EQ(zav_test::TestDatumShift::destroyed, 1);
    }
}

TEST_F(DatumTrafoTest, ClearZeroesOnlyTheWorkingSetup)
{
    CDatumTrafo engine;
    const sGeodeticSetup saved = MakeSetup(2, 1);
    const sGeodeticSetup working = MakeSetup(3, 2);
    I::SetSaved(engine, saved);
    engine.SetWorkingSetup(&working);
    // Clear leaves the saved block alone, so a Reset afterwards can bring it back. ClearAll is the
    // call that zeroes both.
    engine.Clear();
    const sGeodeticSetup zero{};
    EXPECT_TRUE(engine.IsWorkingSetup(&zero));
    EXPECT_EQ(std::memcmp(&I::Saved(engine), &saved, sizeof saved), 0);
}

// The newer geodesy library is stopped by the engine only when the legacy
// side started it. Its start-up reads the fixture's temporary folder tree.
class DatumTrafoGeo2 : public zav_test::LegacyModelFolderTest {
protected:
    // Runs even after a failed ASSERT, so a library left running cannot leak into tests that
    // expect it stopped. It is stopped before the base class takes down the folders it was started
    // from.
    void TearDown() override
    {
        if (Zav::geo2::geo2_initialised()) {
            Zav::geo2::geo2_release();
        }
        LegacyModelFolderTest::TearDown();
    }
};

TEST_F(DatumTrafoGeo2, StartedByOtherCodeItStillRunsAfterTheEngine)
{
    // A direct start does not set the legacy side's mark, and that mark is what the engine's
    // destructor goes by.
    Zav::geo2::geo2_initialize();
    ASSERT_TRUE(Zav::geo2::geo2_initialised());
    {
        CDatumTrafo engine;
        EXPECT_FALSE(IsGeo2StartedByLegacy());
    }
    EXPECT_TRUE(Zav::geo2::geo2_initialised());
}

TEST_F(DatumTrafoGeo2, StartedByTheLegacySideTheEngineStopsIt)
{
    // This start sets the mark. The destructor then stops the library and clears the mark, so a
    // later engine will not stop a library that other code has started.
    StartGeo2Library();
    ASSERT_TRUE(Zav::geo2::geo2_initialised());
    ASSERT_TRUE(IsGeo2StartedByLegacy());
    { CDatumTrafo engine; }
    EXPECT_FALSE(Zav::geo2::geo2_initialised());
    EXPECT_FALSE(IsGeo2StartedByLegacy());
}

// ---- Datum selection --------------------------------------------------------

struct SelectCase {
    const char* name;
    int datums;
    // -1 means that the block names no WGS 84 datum.
    int wgs84Index;
    int primary, secondary;
    int expectedPrimary, expectedSecondary;
};

TEST_F(DatumTrafoTest, SelectDatums)
{
    // An index outside the list sends the primary to 0 and the secondary to the WGS 84 entry, or
    // failing that to entry 1 if there is one: 7 and 7 with three datums give 0 and 2, or 0 and 1.
    // Selector -2 asks for the WGS 84 entry and falls back to 0 on both sides, so -2 and -2
    // without such an entry give 0 and 0, not 0 and 1.
    const SelectCase cases[] = {
        {"out of range, WGS 84 index 2", 3, 2, 7, 7, 0, 2},
        {"out of range, no WGS 84 index", 3, -1, 7, 7, 0, 1},
        {"out of range, one datum", 1, -1, 7, 7, 0, 0},
        {"out of range, one datum, WGS 84 index 0", 1, 0, 7, 7, 0, 0},
        {"-2 with WGS 84 index 2", 3, 2, -2, -2, 2, 2},
        {"-2 with WGS 84 index 0 is not positive", 3, 0, -2, -2, 0, 0},
        {"-2 without WGS 84 index", 3, -1, -2, -2, 0, 0},
        {"valid indices kept", 3, 2, 1, 2, 1, 2},
        {"index equal to the count is out of range", 3, -1, 3, 3, 0, 1},
        {"-1 is no selector here", 3, 2, -1, -1, 0, 2},
        {"-3 is no selector here", 2, -1, -3, -3, 0, 1},
        {"five datums", 5, 4, 4, 3, 4, 3},
        {"no datum", 0, -1, 0, 0, 0, 0},
        // Damaged blocks: an index that names no entry takes the fallback.
        {"WGS 84 index 1000", 3, 1000, -2, 7, 0, 1},
        {"WGS 84 index -7", 3, -7, -2, -2, 0, 0},
        {"WGS 84 index 5", 5, 5, -2, 9, 0, 1},
    };
    for (const SelectCase& c : cases) {
        SCOPED_TRACE(c.name);
        CDatumTrafo engine;
        const sGeodeticSetup setup = MakeSetup(c.datums, c.wgs84Index);
        // Replaces the block without preparing anything, so SelectDatums is tested on its own.
        engine.SetWorkingSetup(&setup);
        engine.SelectDatums(c.primary, c.secondary);
        EXPECT_EQ(I::Primary(engine), c.expectedPrimary);
        EXPECT_EQ(I::Secondary(engine), c.expectedSecondary);
    }
}

TEST_F(DatumTrafoTest, SelectionCountsOnlyLeadingDatums)
{
    CDatumTrafo engine;
    sGeodeticSetup setup = MakeSetup(4, -1);
    // Datum number 0 in entry 1 ends the list: entries 2 and 3 do not count.
    WriteRecordField<std::int32_t>(setup.DatumEntries[1].Bytes, kDatumEntryNumber, 0);
    engine.SetWorkingSetup(&setup);
    // One datum counts, so 2 and 3 are both out of range. The usual secondary fallback, entry 1,
    // lies outside the list as well, which leaves 0.
    engine.SelectDatums(2, 3);
    EXPECT_EQ(I::Primary(engine), 0);
    EXPECT_EQ(I::Secondary(engine), 0);
}

// ---- Datum resolution -------------------------------------------------------

struct ResolveCase {
    const char* name;
    int primary, secondary;
    int wgs84Index;
    bool gnss;
    // Entries recognised as WGS 84 and GRS 80, with -1 for none; they are separate from the index
    // that the setup block carries.
    int recognisedWgs84, recognisedGrs80;
    int datum;
    int expected;
};

TEST_F(DatumTrafoTest, ResolveDatum)
{
    // In the row names P is the primary and S the secondary index, and each expected result is one
    // of those two. Selector -2 tries the recognised entry first and then the setup's index. With
    // 1 and 2 selected, recognised entry 3 is passed over and the setup's index 2 is taken.
    // Selector -3 does the same with the GRS 80 entry, while -1 needs the GNSS flag.
    const ResolveCase cases[] = {
        {"an index not selected gives P", 0, 2, -1, false, -1, -1, 4, 0},
        {"the secondary index", 0, 2, -1, false, -1, -1, 2, 2},
        {"the primary index", 0, 2, -1, false, -1, -1, 0, 0},
        {"GNSS flag, WGS 84 index is S", 0, 2, 2, true, -1, -1, -1, 2},
        {"no GNSS flag", 0, 2, 2, false, -1, -1, -1, 0},
        {"GNSS flag, WGS 84 index not selected", 0, 2, 1, true, -1, -1, -1, 0},
        {"GNSS flag, no WGS 84 index", 1, 2, -1, true, -1, -1, -1, 1},
        {"recognised WGS 84 first", 0, 2, 0, false, 2, -1, -2, 2},
        {"recognised WGS 84 not selected: the setup's index", 1, 2, 2, false, 3, -1, -2, 2},
        {"nothing recognised: the setup's index", 0, 2, 2, false, -1, -1, -2, 2},
        {"nothing recognised, no index: P", 1, 2, -1, false, -1, -1, -2, 1},
        {"recognised GRS 80 first", 0, 2, 0, false, -1, 2, -3, 2},
        {"GRS 80: nothing recognised: the setup's index", 0, 2, 2, false, -1, -1, -3, 2},
        {"GRS 80 ignores the recognised WGS 84", 0, 2, 0, false, 2, -1, -3, 0},
        {"other selectors give P", 1, 2, 2, true, 2, 2, -4, 1},
        // Damaged blocks never reach an entry outside 0..4.
        {"WGS 84 index 1000", 1, 2, 1000, true, -1, -1, -1, 1},
        {"WGS 84 index -7", 1, 2, -7, true, -1, -1, -2, 1},
    };
    for (const ResolveCase& c : cases) {
        SCOPED_TRACE(c.name);
        CDatumTrafo engine;
        const sGeodeticSetup setup = MakeSetup(5, c.wgs84Index);
        engine.SetWorkingSetup(&setup);
        // The flag is a bit in the working block's flags word, so it has to be set after
        // SetWorkingSetup, which would overwrite it.
        engine.SetGnssDatumFlag(c.gnss);
        // Written directly through the inspector, because SelectDatums would apply its own
        // fallbacks to the indices.
        I::SetSelection(engine, c.primary, c.secondary);
        I::SetRecognised(engine, c.recognisedWgs84, c.recognisedGrs80);
        EXPECT_EQ(engine.ResolveDatum(c.datum), c.expected);
    }
}

// ---- Switches ---------------------------------------------------------------

TEST_F(DatumTrafoTest, GeographicGridAndGnssFlagTouchOnlyTheirBits)
{
    CDatumTrafo engine;
    EXPECT_EQ(engine.SetGeographicGrid(true), 1);
    // The repeated call shows that the bit is set and not toggled; the return value is the
    // resulting mode.
    EXPECT_EQ(engine.SetGeographicGrid(true), 1);
    EXPECT_EQ(engine.SetGeographicGrid(false), 0);

    sGeodeticSetup setup = MakeSetup(2, 1);
    // Other bits are set beforehand so that a plain assignment would show: the flag must turn 0x70
    // into 0x71 and back, not into 1 and 0.
    setup.Flags = 0x70;
    engine.SetWorkingSetup(&setup);
    engine.SetGnssDatumFlag(true);
    EXPECT_EQ(I::Working(engine).Flags, 0x71);
    setup.Flags = 0x71;
    EXPECT_TRUE(engine.IsWorkingSetup(&setup)) << "only the flags word changes";
    engine.SetGnssDatumFlag(false);
    EXPECT_EQ(I::Working(engine).Flags, 0x70);
}

// ---- Setups and equality ----------------------------------------------------

TEST_F(DatumTrafoTest, EqualityComparesWorkingSetupsAndIndices)
{
    const sGeodeticSetup setup = MakeSetup(3, 2);
    CDatumTrafo a;
    CDatumTrafo b;
    a.SetWorkingSetup(&setup);
    b.SetWorkingSetup(&setup);
    a.SelectDatums(0, 2);
    b.SelectDatums(0, 2);
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);
    EXPECT_TRUE(a == a);

    // Every part of the block counts, the last byte included.
    for (std::size_t offset : {std::size_t{0}, std::size_t{232 + 72 + 30}, std::size_t{1904}, sizeof(sGeodeticSetup) - 1}) {
        SCOPED_TRACE(offset);
        // A fresh copy for each offset keeps the difference to a single bit.
        sGeodeticSetup changed = setup;
        // Exclusive-or changes the byte whatever it holds, whereas storing a fixed value could
        // match what is already there.
        reinterpret_cast<unsigned char*>(&changed)[offset] ^= 0x01;
        b.SetWorkingSetup(&changed);
        EXPECT_TRUE(a != b);
        b.SetWorkingSetup(&setup);
        EXPECT_TRUE(a == b);
    }

    b.SelectDatums(0, 1);
    EXPECT_TRUE(a != b) << "secondary index differs";
    b.SelectDatums(1, 2);
    EXPECT_TRUE(a != b) << "primary index differs";

    // The saved setup does not count.
    b.SelectDatums(0, 2);
    // Equality leaves the saved block out, so two engines that compare equal can still differ
    // after a Reset.
    I::SetSaved(b, MakeSetup(1, -1));
    EXPECT_TRUE(a == b);
}

TEST_F(DatumTrafoTest, WorkingSetupChangesAloneAndResetRestoresTheSaved)
{
    CDatumTrafo engine;
    const sGeodeticSetup saved = MakeSetup(2, 1);
    const sGeodeticSetup other = MakeSetup(4, 3);
    I::SetSaved(engine, saved);
    // Saved and working start out the same, so a later difference comes from SetWorkingSetup
    // alone.
    engine.SetWorkingSetup(&saved);

    engine.SelectDatums(0, 1);
    engine.SetGeographicGrid(true);
    engine.SetWorkingSetup(&other);
    EXPECT_TRUE(engine.IsWorkingSetup(&other));
    EXPECT_FALSE(engine.IsWorkingSetup(&saved));
    EXPECT_EQ(std::memcmp(&I::Saved(engine), &saved, sizeof saved), 0) << "the saved setup stays";
    EXPECT_EQ(I::Secondary(engine), 1) << "the selection stays";
    EXPECT_EQ(I::ModeFlags(engine), 1);

    // Null is ignored when setting and answers false when comparing, so neither call needs a check
    // by the caller.
    engine.SetWorkingSetup(nullptr);
    EXPECT_TRUE(engine.IsWorkingSetup(&other)) << "a null block changes nothing";
    EXPECT_FALSE(engine.IsWorkingSetup(nullptr));

    // Moves these members off their defaults; otherwise the checks after Reset would pass even if
    // it left them alone.
    I::SetRecognised(engine, 1, 0);
    I::SetValues(engine, 5.0);
    engine.Reset();
    EXPECT_TRUE(engine.IsWorkingSetup(&saved));
    EXPECT_EQ(I::Primary(engine), 0);
    EXPECT_EQ(I::Secondary(engine), 0);
    EXPECT_EQ(I::RecognisedWgs84(engine), -1);
    EXPECT_EQ(I::RecognisedGrs80(engine), -1);
    EXPECT_EQ(I::ModeFlags(engine), 0);
    double values[9];
    I::Values(engine, values);
    const double expected[9] = {0, 0, 1, 1, 1, 1, 0, 0, 0};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(values[i], expected[i]) << "value " << i;
    }

    // Takes the saved block as well, so unlike after Clear there is nothing left for Reset to
    // restore.
    engine.ClearAll();
    const sGeodeticSetup zero{};
    EXPECT_TRUE(engine.IsWorkingSetup(&zero));
    EXPECT_EQ(std::memcmp(&I::Saved(engine), &zero, sizeof zero), 0);
}

// ---- Shift slots ------------------------------------------------------------

TEST_F(DatumTrafoTest, ReverseShiftSlotReversesTheFourRecordsOfTheSlot)
{
    sGeodeticSetup setup = MakeSetup(3, 2);
    zav_test::FillShiftSlot(setup, 1, 3, 1, /*method=*/0, /*point=*/25.0);
    // A second filled slot makes a reversal of the wrong slot, or of both, show up in the
    // whole-block comparison.
    zav_test::FillShiftSlot(setup, 0, 2, 1, /*method=*/0);

    // The same call on a copy, with the records addressed by their byte
    // positions in the block.
    sGeodeticSetup expected = setup;
    // Raw byte positions make the expected block independent of the member arrays that the engine
    // indexes, so a changed layout or a wrong slot index is caught.
    auto* bytes = reinterpret_cast<unsigned char*>(&expected);
    std::int32_t pair[2];
    // The pair goes through a local array because reading the bytes through an int pointer would
    // break the aliasing rules. It must be copied back, as the reversal changes it in place.
    std::memcpy(pair, bytes + 1784, sizeof pair);
    ReverseDatumShiftRecords(bytes + 968, bytes + 1624, bytes + 1320, pair);
    std::memcpy(bytes + 1784, pair, sizeof pair);
    // If the reversal did nothing, the comparison with the engine below would hold even for an
    // engine that did nothing.
    ASSERT_NE(std::memcmp(&expected, &setup, sizeof setup), 0) << "the reversal changes the block";

    CDatumTrafo engine;
    engine.SetWorkingSetup(&setup);
    engine.ReverseShiftSlot(1);
    EXPECT_TRUE(engine.IsWorkingSetup(&expected));
    // The epoch record has to turn together with the shift: given as 3 to 1, it now reads 1 to 3.
    EXPECT_EQ(ReadRecordField<std::int32_t>(I::Working(engine).EpochRecords[1].Bytes, kEpochFromDatum), 1);
    EXPECT_EQ(ReadRecordField<std::int32_t>(I::Working(engine).EpochRecords[1].Bytes, kEpochToDatum), 3);
}

TEST_F(DatumTrafoTest, ReversingANegatingSlotTwiceGivesTheOriginal)
{
    sGeodeticSetup setup = MakeSetup(5, 1);
    for (int slot = 0; slot < 4; ++slot) {
        // Slots 0 to 3 link datums 2 to 5 to datum 1, which is why the setup needs five datums.
        zav_test::FillShiftSlot(setup, slot, slot + 2, 1, /*method=*/2);
    }
    CDatumTrafo engine;
    engine.SetWorkingSetup(&setup);
    for (int slot = 0; slot < 4; ++slot) {
        SCOPED_TRACE(slot);
        engine.ReverseShiftSlot(slot);
        // Two calls without effect would also end at the original block, so the first one must be
        // seen to change it.
        EXPECT_FALSE(engine.IsWorkingSetup(&setup));
        // Negating a double is exact, so the value can be compared without a tolerance and a
        // second reversal restores the block to the byte.
        EXPECT_EQ(ReadRecordField<double>(I::Working(engine).ShiftRecords[slot].Bytes, kShiftDx),
                  -ReadRecordField<double>(setup.ShiftRecords[slot].Bytes, kShiftDx));
        engine.ReverseShiftSlot(slot);
        EXPECT_TRUE(engine.IsWorkingSetup(&setup));
    }
}

TEST_F(DatumTrafoTest, ReverseShiftSlotOutsideTheSlotsChangesNothing)
{
    sGeodeticSetup setup = MakeSetup(5, 1);
    for (int slot = 0; slot < 4; ++slot) {
        // With all four slots filled, an out-of-range number that was clamped or wrapped onto a
        // real slot would change the block and be noticed.
        zav_test::FillShiftSlot(setup, slot, slot + 2, 1, /*method=*/2);
    }
    CDatumTrafo engine;
    engine.SetWorkingSetup(&setup);
    // 4 and -1 lie just outside the range 0 to 3; the thousands would reach far from the records
    // if they were used as an index.
    for (int slot : {4, -1, 1000, -1000}) {
        SCOPED_TRACE(slot);
        engine.ReverseShiftSlot(slot);
        EXPECT_TRUE(engine.IsWorkingSetup(&setup));
    }
}

}  // namespace
