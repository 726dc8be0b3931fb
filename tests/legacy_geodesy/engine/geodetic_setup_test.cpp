// The geodetic setup block: its fixed layout, the counts of datum entries and
// shift slots, the usable-entry and height-model checks, and clearing it
// together with the library defaults.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <limits>

#include "legacy_geodesy/datums/geo_point.h"
#include "legacy_geodesy/datums/spheroid.h"
#include "legacy_geodesy/engine/geodetic_setup.h"
#include "tests/legacy_geodesy/support/legacy_geodesy_fixture.h"

namespace {

using GeodeticSetup = zav_test::LegacyGeodesyTest;

// Checks the byte layout of the setup block first, then the functions that count, validate and
// clear what it holds. The records are raw byte arrays, so the tests plant values with
// WriteRecordField at named offsets and then question the block as a whole. The clearing test also
// works on the library's default spheroid, state that lives outside the block and that
// ClearGeodeticSetup has to empty along with it.
TEST_F(GeodeticSetup, LayoutIsFixed)
{
    const struct {
        std::size_t offset;
        std::size_t expected;
        const char* field;
    } fields[] = {
        {offsetof(sGeodeticSetup, ProjectionType), 0, "projection type"},
        {offsetof(sGeodeticSetup, LocalGridKind), 4, "local grid kind"},
        {offsetof(sGeodeticSetup, ProjectionParameters), 8, "projection parameters"},
        {offsetof(sGeodeticSetup, LocalGridParameters), 72, "local grid parameters"},
        {offsetof(sGeodeticSetup, ProjectionName), 168, "name"},
        {offsetof(sGeodeticSetup, ProjectionOptionA), 228, "option A"},
        {offsetof(sGeodeticSetup, ProjectionOptionB), 230, "option B"},
        {offsetof(sGeodeticSetup, DatumEntries), 232, "datum entries"},
        {offsetof(sGeodeticSetup, ShiftRecords), 880, "shift records"},
        {offsetof(sGeodeticSetup, EpochRateRecords), 1232, "epoch rates"},
        {offsetof(sGeodeticSetup, RotationPointRecords), 1584, "rotation points"},
        {offsetof(sGeodeticSetup, EpochRecords), 1744, "epochs"},
        {offsetof(sGeodeticSetup, ChartDatum), 1904, "chart datum"},
        {offsetof(sGeodeticSetup, MeanWaterLevel), 2480, "mean water level"},
        {offsetof(sGeodeticSetup, Wgs84DatumIndex), 3056, "WGS 84 index"},
        {offsetof(sGeodeticSetup, Flags), 3060, "flags"},
        {offsetof(sGeodeticSetup, ModelFileFlags), 3064, "model-file flags"},
        {offsetof(sGeodeticSetup, UtcToGps), 3068, "UTC to GPS"},
        {offsetof(sGeodeticSetup, SurveyUnitFactor), 3072, "survey unit factor"},
    };
    for (const auto& f : fields)
        EXPECT_EQ(f.offset, f.expected) << f.field;
    // The field offsets alone would not notice a member appended after the last one, so the total
    // size is pinned too: 3072 plus eight bytes.
    EXPECT_EQ(sizeof(sGeodeticSetup), 3080u);
    // The records as the datum-shift code addresses them: 792 + 88 i, 1144 +
    // 88 i, 1544 + 40 i, 1704 + 40 i for the datum index i = 1..4.
    sGeodeticSetup setup{};
    const auto* base = reinterpret_cast<const unsigned char*>(&setup);
    // Datum index i counts from 1 while the arrays count from 0, so each formula's constant lies
    // one record before its array: 880 - 88 = 792 for the shifts and 1584 - 40 = 1544 for the
    // rotation points. With i = 1 the first formula gives 880 again.
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(setup.ShiftRecords[i - 1].Bytes - base, 792 + 88 * i);
        EXPECT_EQ(setup.EpochRateRecords[i - 1].Bytes - base, 1144 + 88 * i);
        EXPECT_EQ(setup.RotationPointRecords[i - 1].Bytes - base, 1544 + 40 * i);
        EXPECT_EQ(setup.EpochRecords[i - 1].Bytes - base, 1704 + 40 * i);
    }
    // The ninth entry starts at 232 + 576 = 808 and its 72 bytes end at 880, exactly where the
    // shift records begin.
    EXPECT_EQ(setup.DatumEntries[8].Bytes - base, 232 + 72 * 8);
}

void SetDatumNumber(sGeodeticSetup& setup, int index, int number)
{
    WriteRecordField<std::int32_t>(setup.DatumEntries[index].Bytes, kDatumEntryNumber, number);
}

// A slot counts as used only when both numbers are non-zero, so passing 0 for either one makes an
// empty slot.
void SetShiftPair(sGeodeticSetup& setup, int slot, int from, int to)
{
    WriteRecordField<std::int32_t>(setup.ShiftRecords[slot].Bytes, kShiftFromDatum, from);
    WriteRecordField<std::int32_t>(setup.ShiftRecords[slot].Bytes, kShiftToDatum, to);
}

TEST_F(GeodeticSetup, CountingStopsAtTheFirstEmptyEntryAndNeverReadsPastTheBlock)
{
    sGeodeticSetup setup{};
    EXPECT_EQ(CountSetupDatums(&setup), 0);
    // The gap at index 2 ends the count at 2, and the entry behind it with number 4 is not
    // reached.
    const int numbers[] = {1, 2, 0, 4};
    for (int i = 0; i < 4; ++i)
        SetDatumNumber(setup, i, numbers[i]);
    EXPECT_EQ(CountSetupDatums(&setup), 2);
    EXPECT_EQ(CountDatumEntries(setup.DatumEntries), 2);
    // All nine entries now carry a number, yet the count stays at 5, the limit CountSetupDatums
    // keeps. The usability check further down draws the same line by rejecting index 5.
    for (int i = 0; i < 9; ++i)
        SetDatumNumber(setup, i, i + 1);
    EXPECT_EQ(CountSetupDatums(&setup), 5);

    SetShiftPair(setup, 0, 1, 2);
    // The second slot names a source datum but no target, which ends the count at 1 even though
    // the third slot is complete.
    SetShiftPair(setup, 1, 3, 0);
    SetShiftPair(setup, 2, 4, 1);
    EXPECT_EQ(CountSetupShifts(&setup), 1);
    EXPECT_EQ(CountShiftRecords(setup.ShiftRecords), 1);
    // Fills all four slots with the pairs 2-1, 3-1, 4-1 and 5-1, so no empty slot is left to stop
    // the count and only the slot limit can.
    for (int k = 0; k < 4; ++k)
        SetShiftPair(setup, k, k + 2, 1);
    // Non-zero bytes right after the slots (the epoch rates) are not read.
    std::memset(setup.EpochRateRecords, 0x11, sizeof setup.EpochRateRecords);
    EXPECT_EQ(CountSetupShifts(&setup), 4);

    EXPECT_EQ(CountSetupDatums(nullptr), 0);
    EXPECT_EQ(CountDatumEntries(nullptr), 0);
    EXPECT_EQ(CountSetupShifts(nullptr), 0);
    EXPECT_EQ(CountShiftRecords(nullptr), 0);
}

TEST_F(GeodeticSetup, UsableDatumEntries)
{
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    // An axis of 1.0 is rejected and 1.5 accepted, so the axis has to exceed 1; an inverse
    // flattening of 0 is rejected and 0.001 accepted. Every comparison with NaN is false, so the
    // check must be phrased as a condition that has to hold, not as one that must not.
    const struct {
        double a;
        double invF;
        bool usable;
    } cases[] = {
        {6378137.0, 298.257223563, true}, {1.0, 298.0, false}, {1.5, 0.001, true},
        {6378137.0, 0.0, false},          {kNaN, 298.0, false}, {6378137.0, kNaN, false},
    };
    for (const auto& c : cases) {
        sGeodeticSetup setup{};
        WriteRecordField(setup.DatumEntries[2].Bytes, kDatumEntrySemiMajorAxis, c.a);
        WriteRecordField(setup.DatumEntries[2].Bytes, kDatumEntryInverseFlattening, c.invF);
        EXPECT_EQ(IsUsableDatumEntry(&setup, 2), c.usable) << c.a << " " << c.invF;
    }
    sGeodeticSetup setup{};
    // All nine entries get good values, so a rejection of index 5 or -1 can come only from the
    // index and not from what the entry holds.
    for (auto& entry : setup.DatumEntries) {
        WriteRecordField(entry.Bytes, kDatumEntrySemiMajorAxis, 6378137.0);
        WriteRecordField(entry.Bytes, kDatumEntryInverseFlattening, 298.0);
    }
    EXPECT_TRUE(IsUsableDatumEntry(&setup, 4));
    EXPECT_FALSE(IsUsableDatumEntry(&setup, 5));
    EXPECT_FALSE(IsUsableDatumEntry(&setup, -1));
    EXPECT_FALSE(IsUsableDatumEntry(nullptr, 0));
}

TEST_F(GeodeticSetup, HeightModelsInUse)
{
    // Three separate things can make a model count as used, and each row varies one of them: a
    // geoid code strictly between 1 and 999, a level code strictly between 1000 and 1999, or an
    // offset whose size exceeds 0.001. That is why 0.0011 and -0.0011 count while 0.001 does not.
    const struct {
        int geoid;
        int level;
        double offset;
        bool uses;
    } cases[] = {
        {2, 1000, 0.0, true},    {998, 1000, 0.0, true},  {1, 1000, 0.0, false},  {999, 1000, 0.0, false},
        {900, 1000, 0.0, true},  {0, 1001, 0.0, true},    {0, 1998, 0.0, true},   {0, 1999, 0.0, false},
        {0, 1000, 0.0011, true}, {0, 1000, -0.0011, true}, {0, 1000, 0.001, false}, {0, 1900, 0.0, true},
    };
    for (const auto& c : cases) {
        sVerticalReference definition{};
        definition.GeoidCode = c.geoid;
        definition.VomCode = c.level;
        definition.FirstValue = c.offset;
        EXPECT_EQ(UsesHeightModel(&definition), c.uses) << c.geoid << " " << c.level << " " << c.offset;
        // The record and setup overloads must give the same answer as the bare definition, reading
        // it from First and from ChartDatum.
        sChartDatumRecord record{};
        record.First = definition;
        EXPECT_EQ(UsesHeightModel(&record), c.uses);
        sGeodeticSetup setup{};
        setup.ChartDatum = definition;
        EXPECT_EQ(UsesHeightModel(&setup), c.uses);
        // Only the chart-datum definition counts.
        sGeodeticSetup other{};
        other.MeanWaterLevel = definition;
        EXPECT_FALSE(UsesHeightModel(&other));
    }
    // The casts choose the overload; a bare nullptr would fit all three pointer types and not
    // compile.
    EXPECT_FALSE(UsesHeightModel(static_cast<const sVerticalReference*>(nullptr)));
    EXPECT_FALSE(UsesHeightModel(static_cast<const sChartDatumRecord*>(nullptr)));
    EXPECT_FALSE(UsesHeightModel(static_cast<const sGeodeticSetup*>(nullptr)));
}

TEST_F(GeodeticSetup, ClearZeroesTheBlockAndEmptiesTheDefaults)
{
    EXPECT_FALSE(ClearGeodeticSetup(nullptr));
    sGeodeticSetup setup;
    // Every byte starts as 0x5A, padding included, so a byte that the clearing skips shows up in
    // the loop below.
    std::memset(static_cast<void*>(&setup), 0x5A, sizeof setup);
    // A default has to be in place beforehand, otherwise finding none after the clearing would
    // prove nothing.
    ASSERT_TRUE(SetDefaultSpheroid(new CSpheroid("WGS 84", 6378137.0, 0.0, 298.257223563, 1.0, 1.0)));
    ASSERT_NE(GetDefaultSpheroid(), nullptr);
    EXPECT_TRUE(ClearGeodeticSetup(&setup));
    const auto* bytes = reinterpret_cast<const unsigned char*>(&setup);
    // ASSERT ends the test at the first non-zero byte, which gives one offset instead of up to
    // 3080 failure lines.
    for (std::size_t i = 0; i < sizeof setup; ++i)
        ASSERT_EQ(bytes[i], 0) << i;
    EXPECT_EQ(GetDefaultSpheroid(), nullptr);
    EXPECT_EQ(GetDefaultProjection(), nullptr);
}

}  // namespace
