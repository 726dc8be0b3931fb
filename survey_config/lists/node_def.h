// sNodeDef: one node definition (a point of the survey geometry: a fixed
// point, a station, a satellite or a point on an object), 128 bytes
// little-endian, as table 6 of the settings buffer and block 38 of the
// template block file hold it. Block 6 of older files holds its first 112
// bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct sNodeDef {
    std::int32_t Id;            // 0: >= 1
    std::int32_t Number;        // 4: by which header records refer to the node
    std::int32_t SatelliteKey;  // 8: of a satellite-vehicle node (type 5)
    char Name[61];              // 12: zero-terminated, at most 60 characters
    std::uint8_t DefaultsSet;   // 73: 0 = bytes 73..75 not set yet
    std::uint8_t QuantityType;  // 74: of the coordinates (25 = survey unit)
    std::uint8_t CoordKind;     // 75: X and Y linear when not 0
    std::int32_t Type;          // 76: 0 undefined, 1 DCS station, 2 fixed, 3 constrained, 4 variable, 5 satellite
    std::int32_t ObjectId;      // 80: object carrying the node
    std::int32_t Setting84;     // 84: -1 when upgraded from block 6
    double X;                   // 88: offsets in the object's frame
    double Y;                   // 96
    double Z;                   // 104
    float Value112;             // 112: in the same unit
    float Value116;             // 116
    float Value120;             // 120
    std::uint8_t Reserved124[4];
};
#pragma pack(pop)
static_assert(sizeof(sNodeDef) == 128, "a node definition is 128 bytes");

inline constexpr std::size_t kNodeDefSizeOld6 = 112;

// Node types.
inline constexpr int kNodeTypeUndefined = 0;
inline constexpr int kNodeTypeStation = 1;
inline constexpr int kNodeTypeFixed = 2;
inline constexpr int kNodeTypeConstrained = 3;
inline constexpr int kNodeTypeVariable = 4;
inline constexpr int kNodeTypeSatellite = 5;

// Fills the unset defaults of a node: when byte 73 is 0, bytes 73, 74 and 75
// become 1, 25 and 2. 0 for null, else 1.
int ApplyNodeDefaults(sNodeDef* node);
