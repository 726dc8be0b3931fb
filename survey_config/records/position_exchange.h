// The exchange records of a position (data record 98 with its 80-byte
// quality record, or the full data record 165) and the converters between
// them and the live position record (type '#'). Latitude and longitude
// travel as degrees-minutes-seconds, the height as a float32, the satellites
// as bytes; the correction age travels as a quality pair of type 6.
#pragma once

#include <cstdint>

#include "foundation/text/dms_angle.h"
#include "foundation/time/time_value.h"
#include "survey_config/records/live_records.h"

#pragma pack(push, 1)

// Data record 98, 104 bytes.
struct sPositionExchange {
    std::int32_t Marker;               // 0: -1
    sDmsAngle Latitude;                // 4
    sDmsAngle Longitude;               // 20
    float Height;                      // 36
    std::int32_t HeightReferenceKind;  // 40
    std::uint8_t Satellites[10];       // 44
    std::uint8_t FurtherSatellites[9]; // 54
    std::uint8_t SatelliteCount;       // 63
    float Carried168;                  // 64: the record's float at 168
    std::uint8_t Reserved68[4];        // 68
    sTimeValue Time;                   // 72: the record time
    sTimeValue GpsTime;                // 88
};

// The quality record beside it, 80 bytes.
struct sPositionQualityExchange {
    std::int32_t Marker;               // 0: -1
    float StdDev[3];                   // 4: x, y, z
    std::int32_t QualityTypes[6];      // 16
    float QualityValues[6];            // 40
    sTimeValue Time;                   // 64: the record time
};

// Data record 165, 160 bytes: both in one.
struct sPositionExchangeFull {
    std::int32_t Marker;               // 0: -1
    std::uint8_t Position[60];         // 4: bytes 4..63 of sPositionExchange
    float Carried168;                  // 64
    float StdDev[3];                   // 68
    std::int32_t QualityTypes[6];      // 80: -1 for none
    float QualityValues[6];            // 104
    sTimeValue Time;                   // 128
    sTimeValue GpsTime;                // 144
};

#pragma pack(pop)

static_assert(sizeof(sPositionExchange) == 104 && offsetof(sPositionExchange, Height) == 36 &&
              offsetof(sPositionExchange, Satellites) == 44 && offsetof(sPositionExchange, SatelliteCount) == 63 &&
              offsetof(sPositionExchange, Carried168) == 64 && offsetof(sPositionExchange, Time) == 72 &&
              offsetof(sPositionExchange, GpsTime) == 88);
static_assert(sizeof(sPositionQualityExchange) == 80 && offsetof(sPositionQualityExchange, QualityTypes) == 16 &&
              offsetof(sPositionQualityExchange, QualityValues) == 40 && offsetof(sPositionQualityExchange, Time) == 64);
static_assert(sizeof(sPositionExchangeFull) == 160 && offsetof(sPositionExchangeFull, Carried168) == 64 &&
              offsetof(sPositionExchangeFull, StdDev) == 68 && offsetof(sPositionExchangeFull, QualityTypes) == 80 &&
              offsetof(sPositionExchangeFull, QualityValues) == 104 && offsetof(sPositionExchangeFull, Time) == 128 &&
              offsetof(sPositionExchangeFull, GpsTime) == 144);

// Record → exchange (and quality record when not null), from a completed
// copy of the record (CompletePositionQuality without the ellipse). The
// angles are written when the first reference id is 0 and the height when
// the third is; a coordinate that is not finite or not below 2^31 degrees in
// size leaves its angle zero. A correction age other than 0 goes, once, into
// the first unset quality pair (type -1, or type 0 with value 0) as type 6;
// without an unset pair it is not exported.
void PositionToExchange(const sPositionRecord* record, sPositionExchange* exchange,
                        sPositionQualityExchange* quality);
// Exchange → record: the quality cleared, the first and third reference ids
// 0, angles, height, kind, carried value, count and satellites; with a
// quality record the deviations, the correction age from a pair of type 6
// and the other pairs in order; then completed, with both times.
void PositionFromExchange(const sPositionExchange* exchange, const sPositionQualityExchange* quality,
                          sPositionRecord* record);
// The same with the full exchange record.
void PositionToExchangeFull(const sPositionRecord* record, sPositionExchangeFull* full);
void PositionFromExchangeFull(const sPositionExchangeFull* full, sPositionRecord* record);

// The full record into the 104-byte and (when not null) the 80-byte records.
void SplitPositionExchange(const sPositionExchangeFull* full, sPositionExchange* exchange,
                           sPositionQualityExchange* quality);
// The reverse; without a quality record the six quality types are -1.
void JoinPositionExchange(const sPositionExchange* exchange, const sPositionQualityExchange* quality,
                          sPositionExchangeFull* full);
