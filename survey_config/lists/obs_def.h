// sObsDef: one observation definition (one measured quantity of a system:
// its nodes, type, unit, calibration and data buffer), 240 bytes
// little-endian, as table 7 of the settings buffer and block 40 of the
// template block file hold it. Blocks 37 (200 bytes) and 4 (192 bytes) of
// older files hold earlier layouts.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct sObsDef {
    std::int32_t Id;            // 0: >= 1
    std::int32_t LinkNumber;    // 4: negative: the paired observation of the one with its negation
    std::int32_t SystemId;      // 8: delivering system
    char Name[61];              // 12: zero-terminated, at most 60 characters
    std::uint8_t Transient;     // 73: cleared before every write
    std::uint8_t Setting74;     // 74
    std::uint8_t Setting75;     // 75
    std::int32_t Node1;         // 76: node at which the observation is made
    std::int32_t Node2;         // 80: node observed; <= 0 none
    std::int32_t Type;          // 84: observation type
    std::int32_t QuantityType;  // 88: of the values
    std::int32_t Setting92;     // 92
    std::int32_t Setting96;     // 96: first node id when 0 (defaults)
    std::int32_t Setting100;    // 100
    double Param104;            // 104: number of beams for multibeam / multi-transducer
    double RatioDenominator;    // 112
    double RatioNumerator;      // 120
    double Offset1;             // 128: calibration
    double Offset2;             // 136
    double Scale;               // 144: 0 = none
    double Quadratic;           // 152: 0 = none
    float StdDev;               // 160: a-priori standard deviation
    float Value164;             // 164
    char Tag1[11];              // 168: at most 10 characters
    char Tag2[11];              // 179
    char BufferName[14];        // 190: shared data buffer, at most 13 characters
    float Timeout;              // 204: seconds
    std::uint8_t Reserved208[32];
};
#pragma pack(pop)
static_assert(sizeof(sObsDef) == 240, "an observation definition is 240 bytes");

inline constexpr std::size_t kObsDefSizeOld37 = 200;
inline constexpr std::size_t kObsDefSizeOld4 = 192;

// Observation types the lists name.
inline constexpr int kObsTypeRange = 1;
inline constexpr int kObsTypeBearingTrue = 11;
inline constexpr int kObsTypeDifferential = 33;
inline constexpr int kObsTypeSinglebeam = 50;
inline constexpr int kObsTypeRovDepth = 51;
inline constexpr int kObsTypeMultibeam = 54;
inline constexpr int kObsTypeSidescanOld = 62;
inline constexpr int kObsTypeMultiTransducer = 73;
inline constexpr int kObsTypeSidescan = 74;
inline constexpr int kObsTypeDredging = 76;
inline constexpr int kObsTypeMagnetic = 80;
inline constexpr int kObsTypeDraft = 88;
inline constexpr int kObsTypeRawSamples = 90;
inline constexpr int kObsTypePressure = 91;
inline constexpr int kObsTypeLayback = 97;
inline constexpr int kObsTypeAdcp = 113;

// Fills the unset settings: with `withStdDev`, a standard deviation <= 0
// becomes GetDefaultStdDevInUnit(type, quantity type, 0); a scale of 0
// becomes GetQuantityFactor(quantity type) (times the ratio numerator for
// type 1 with quantity type 8 or 9); a setting 96 of 0 becomes the first
// node id. 0 for null, else 1.
int ApplyObservationDefaults(sObsDef* record, int withStdDev);
