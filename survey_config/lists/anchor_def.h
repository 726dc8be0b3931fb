// The anchor and height definition records: sAnchorDef (284 bytes, table 13,
// block 39; 168-byte records in old block 29) and the 16-byte height
// definition of block 31.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct sAnchorDef {
    char Name[50];               // 0: zero-terminated, at most 49 characters
    std::uint8_t Carried50[26];  // 50
    std::int32_t Id;             // 76
    std::int32_t Setting80;      // 80
    std::int32_t Settings[8];    // 84
    double Values[6];            // 116
    std::int32_t Links1[5];      // 164
    std::uint8_t Carried184[32]; // 184
    std::int32_t Links2[7];      // 216
    std::uint8_t Carried244[40]; // 244
};

struct sHeightDef {
    std::int32_t Size;      // 0: 16
    std::int32_t Version;   // 4: 1
    std::int32_t SystemId;  // 8
    std::int32_t Setting;   // 12
};
#pragma pack(pop)
static_assert(sizeof(sAnchorDef) == 284, "an anchor definition is 284 bytes");
static_assert(sizeof(sHeightDef) == 16, "a height definition is 16 bytes");

inline constexpr std::size_t kAnchorDefSizeOld = 168;
inline constexpr std::size_t kAnchorOldNameWidth = 76;
