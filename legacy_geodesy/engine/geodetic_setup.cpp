// The free functions around the geodetic setup block: counting its datum
// entries and shift slots, checking entries and height models, and clearing
// it together with the library's process-wide defaults.
#include "legacy_geodesy/engine/geodetic_setup.h"

#include <cmath>
#include <cstring>

#include "legacy_geodesy/datums/geo_point.h"
#include "legacy_geodesy/engine/geo2_guards.h"

namespace {

// The comparison is strict and ignores the sign: an offset of 0.001 does not count, -0.002 does.
constexpr double kHeightOffsetLimit = 0.001;

// The three fields of a height-model definition read at their offsets.
bool DefinitionUsesHeightModel(const unsigned char* bytes)
{
    const auto geoidCode = ReadRecordField<std::int32_t>(bytes, kHeightModelGeoidCode);
    const auto levelCode = ReadRecordField<std::int32_t>(bytes, kHeightModelLevelCode);
    const auto offset = ReadRecordField<double>(bytes, kHeightModelOffset);
    // Any one of the three conditions is enough, so a definition with both codes 0 still counts
    // when its offset is 0.5.
    return IsPredefinedGeoidCode(geoidCode) || IsPredefinedVomCode(levelCode) ||
           std::fabs(offset) > kHeightOffsetLimit;
}

}  // namespace

// The effect reaches beyond any single setup block, because these defaults are shared by the whole
// process.
void ReleaseLibraryDefaults()
{
    DeleteDefaultSpheroid();
    DeleteDefaultProjection();
    StopGeo2Library();
}

bool ClearGeodeticSetup(sGeodeticSetup* setup)
{
    if (setup == nullptr)
        return false;
    // Zero datum numbers mark the end of the used entries and slots, so both counts return 0
    // afterwards.
    std::memset(static_cast<void*>(setup), 0, sizeof *setup);
    ReleaseLibraryDefaults();
    return true;
}

int CountDatumEntries(const sDatumEntry* entries)
{
    if (entries == nullptr)
        return 0;
    int count = 0;
    // The limit is tested first, so the entry at index 5 is never read. Counting stops at the
    // first gap: numbers 1, 2, 0, 4 give 2.
    while (count < kSetupUsedDatumCount &&
           ReadRecordField<std::int32_t>(entries[count].Bytes, kDatumEntryNumber) != 0)
        ++count;
    return count;
}

int CountSetupDatums(const sGeodeticSetup* setup)
{
    return setup != nullptr ? CountDatumEntries(setup->DatumEntries) : 0;
}

int CountShiftRecords(const sDatumShiftRecord* records)
{
    if (records == nullptr)
        return 0;
    int count = 0;
    // A half-filled slot ends the count too: with pairs 2/1, 3/0, 4/1 the result is 1.
    while (count < kSetupShiftSlotCount &&
           ReadRecordField<std::int32_t>(records[count].Bytes, kShiftFromDatum) != 0 &&
           ReadRecordField<std::int32_t>(records[count].Bytes, kShiftToDatum) != 0)
        ++count;
    return count;
}

int CountSetupShifts(const sGeodeticSetup* setup)
{
    return setup != nullptr ? CountShiftRecords(setup->ShiftRecords) : 0;
}

bool IsUsableDatumEntry(const sGeodeticSetup* setup, int index)
{
    if (setup == nullptr || index < 0 || index >= kSetupUsedDatumCount)
        return false;
    const unsigned char* entry = setup->DatumEntries[index].Bytes;
    const auto a = ReadRecordField<double>(entry, kDatumEntrySemiMajorAxis);
    const auto invF = ReadRecordField<double>(entry, kDatumEntryInverseFlattening);
    // The datum number is not checked here, so an entry behind a gap can pass although
    // CountDatumEntries leaves it out. A zeroed entry fails.
    return a > 1.0 && invF > 0.0;
}

bool UsesHeightModel(const sVerticalReference* definition)
{
    if (definition == nullptr)
        return false;
    return DefinitionUsesHeightModel(reinterpret_cast<const unsigned char*>(definition));
}

bool UsesHeightModel(const sChartDatumRecord* record)
{
    if (record == nullptr)
        return false;
    // The field offsets count from the start of the definition, so the record's leading bytes must
    // be skipped first.
    return DefinitionUsesHeightModel(reinterpret_cast<const unsigned char*>(record) + kChartDatumRecordDefinition);
}

bool UsesHeightModel(const sGeodeticSetup* setup)
{
    if (setup == nullptr)
        return false;
    // Only the chart datum decides; a model set solely in MeanWaterLevel gives false.
    return DefinitionUsesHeightModel(reinterpret_cast<const unsigned char*>(&setup->ChartDatum));
}
