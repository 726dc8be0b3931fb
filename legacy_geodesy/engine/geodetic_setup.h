// sGeodeticSetup: the flat, fixed-size block in which the legacy geodesy
// keeps what a coordinate conversion needs from the survey configuration
// (projection, up to five datums, up to four datum shifts with their rotation
// points and epochs, the two height models and a few scalars), with the small
// free functions that count, check, clear and release around it. The block is
// copied, zeroed and compared as one unit, so its layout is fixed below.
#pragma once

#include <cstddef>
#include <cstdint>

#include "legacy_geodesy/engine/setup_records.h"
#include "survey_config/types/height_models.h"

inline constexpr int kSetupDatumEntryCount = 9;   // datum numbers 1..9
inline constexpr int kSetupUsedDatumCount = 5;    // numbers 1..5 are read
inline constexpr int kSetupShiftSlotCount = 4;
inline constexpr int kSetupNameSize = 60;

// Whether `index` is that of a used datum entry (0 .. kSetupUsedDatumCount - 1).
inline bool IsUsedDatumIndex(int index) { return index >= 0 && index < kSetupUsedDatumCount; }

struct sGeodeticSetup {
    std::int32_t ProjectionType;        // 0 none, 1..23 map projections, 1000 geographic grid
    std::int32_t LocalGridKind;         // 0 none, 1001, 1002, 1003
    double ProjectionParameters[8];     // origin lat, lon (rad), FE, FN, scale, p6, p7, unused
    double LocalGridParameters[12];     // two groups of six
    char ProjectionName[kSetupNameSize];  // NUL-terminated, at most 59 characters
    std::int16_t ProjectionOptionA;     // correction-grid or RD transformation code
    std::int16_t ProjectionOptionB;     // its transformation type
    sDatumEntry DatumEntries[kSetupDatumEntryCount];              // entry n - 1 for datum number n
    sDatumShiftRecord ShiftRecords[kSetupShiftSlotCount];         // oriented towards datum number 1
    sDatumShiftRecord EpochRateRecords[kSetupShiftSlotCount];
    sRotationPointRecord RotationPointRecords[kSetupShiftSlotCount];
    sDatumEpochRecord EpochRecords[kSetupShiftSlotCount];
    sVerticalReference ChartDatum;      // chart-datum height model definition
    sVerticalReference MeanWaterLevel;  // mean-water-level height model definition
    std::int32_t Wgs84DatumIndex;       // zero-based entry, -1 none
    std::int32_t Flags;                 // bit 0: GNSS positions use the WGS 84 datum
    std::int32_t ModelFileFlags;        // bits of the model-file checks
    float UtcToGps;                     // seconds
    double SurveyUnitFactor;            // metres per survey unit
};

static_assert(offsetof(sGeodeticSetup, ProjectionType) == 0);
static_assert(offsetof(sGeodeticSetup, LocalGridKind) == 4);
static_assert(offsetof(sGeodeticSetup, ProjectionParameters) == 8);
static_assert(offsetof(sGeodeticSetup, LocalGridParameters) == 72);
static_assert(offsetof(sGeodeticSetup, ProjectionName) == 168);
static_assert(offsetof(sGeodeticSetup, ProjectionOptionA) == 228);
static_assert(offsetof(sGeodeticSetup, ProjectionOptionB) == 230);
static_assert(offsetof(sGeodeticSetup, DatumEntries) == 232);
static_assert(offsetof(sGeodeticSetup, ShiftRecords) == 880);
static_assert(offsetof(sGeodeticSetup, EpochRateRecords) == 1232);
static_assert(offsetof(sGeodeticSetup, RotationPointRecords) == 1584);
static_assert(offsetof(sGeodeticSetup, EpochRecords) == 1744);
static_assert(offsetof(sGeodeticSetup, ChartDatum) == 1904);
static_assert(offsetof(sGeodeticSetup, MeanWaterLevel) == 2480);
static_assert(offsetof(sGeodeticSetup, Wgs84DatumIndex) == 3056);
static_assert(offsetof(sGeodeticSetup, Flags) == 3060);
static_assert(offsetof(sGeodeticSetup, ModelFileFlags) == 3064);
static_assert(offsetof(sGeodeticSetup, UtcToGps) == 3068);
static_assert(offsetof(sGeodeticSetup, SurveyUnitFactor) == 3072);
static_assert(sizeof(sGeodeticSetup) == 3080, "the geodetic setup block is 3080 bytes");

// DeleteDefaultSpheroid, DeleteDefaultProjection, StopGeo2Library.
void ReleaseLibraryDefaults();
// False for null; otherwise zeroes the block, releases the library defaults
// and returns true.
bool ClearGeodeticSetup(sGeodeticSetup* setup);

// The leading datum entries with a non-zero datum number, at most 5 (0 for
// null). `entries` must hold at least 5 entries.
int CountDatumEntries(const sDatumEntry* entries);
int CountSetupDatums(const sGeodeticSetup* setup);
// The leading shift records with both datum numbers non-zero, at most 4 (0
// for null). `records` must hold at least 4 records.
int CountShiftRecords(const sDatumShiftRecord* records);
int CountSetupShifts(const sGeodeticSetup* setup);

// Whether datum entry `index` (0..4) has a semi-major axis above 1.0 and an
// inverse flattening above 0 (so NaN axes are unusable); false for null or an
// index outside 0..4.
bool IsUsableDatumEntry(const sGeodeticSetup* setup, int index);

// Whether a height-model definition is in use: a predefined geoid (code
// 2..998), a predefined level model (code 1001..1998) or an offset of more
// than 0.001 in magnitude. False for null.
bool UsesHeightModel(const sVerticalReference* definition);
// The same for the chart-datum definition at byte 16 of a "Chart Datum"
// record.
bool UsesHeightModel(const sChartDatumRecord* record);
// The same for the chart-datum definition of a setup block.
bool UsesHeightModel(const sGeodeticSetup* setup);
