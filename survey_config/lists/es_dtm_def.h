// sEsDtmDef: the 768-byte echo-sounder definition of a system (settings table
// 15 and block 23), its draft, sound velocity and velocity-correction mode
// with the settings carried for the controller, and sEsDtmDefV14, the
// 568-byte record of block files up to version 14.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct sEsDtmDef {
    std::int32_t Size;                 // 768
    std::uint16_t Version;             // 1
    std::uint8_t Padding6[2];
    std::int32_t SystemId;             // what Find matches
    std::int32_t Carried12;
    std::int32_t Carried16;
    char Text20[227];
    std::uint8_t Padding247;
    std::int32_t Carried248[4];
    double Carried264[6];
    double Carried312;
    char Text320[31];
    std::uint8_t Padding351;
    std::int32_t Carried352;
    std::uint8_t Padding356[4];
    double Carried360[3];
    std::int32_t Options;              // bits 0 and 1
    std::int32_t Carried388;
    double Carried392[2];
    std::int32_t Colour[3];            // 0..255 each
    std::uint8_t Padding420[4];
    double Value424;                   // valid in (0, 10000]
    double Value432;                   // valid in (0, 1000]
    std::int32_t Carried440[6];
    std::uint8_t Carried464[4];
    std::int32_t Carried468;
    std::int32_t Ids[4];               // -1 for none
    std::int32_t Carried488;
    std::uint8_t Padding492[4];
    double Carried496;
    char Text504[17];
    std::uint8_t Padding521[3];
    std::uint8_t Carried524[96];
    std::uint8_t Padding620[4];
    std::uint8_t Carried624[32];
    std::uint16_t Carried656;
    std::uint16_t VelocityMode;        // 0 none, 1 fixed, 2 profile, 3 given
    float SoundVelocity;               // the sounder's own, m/s
    float FixedVelocity;               // mode 1, m/s
    std::int32_t VelocityObsId;        // mode 3
    float Draft;
    std::uint8_t Carried676[84];
    std::int32_t Flags;                // bit 15: needs a sound-velocity profile
    std::int32_t Carried764;
};
#pragma pack(pop)

static_assert(sizeof(sEsDtmDef) == 768);
static_assert(offsetof(sEsDtmDef, SystemId) == 8 && offsetof(sEsDtmDef, Text320) == 320 &&
              offsetof(sEsDtmDef, Options) == 384 && offsetof(sEsDtmDef, Colour) == 408 &&
              offsetof(sEsDtmDef, Value424) == 424 && offsetof(sEsDtmDef, Carried464) == 464 &&
              offsetof(sEsDtmDef, Ids) == 472 && offsetof(sEsDtmDef, Text504) == 504 &&
              offsetof(sEsDtmDef, Carried524) == 524 && offsetof(sEsDtmDef, VelocityMode) == 658 &&
              offsetof(sEsDtmDef, SoundVelocity) == 660 && offsetof(sEsDtmDef, FixedVelocity) == 664 &&
              offsetof(sEsDtmDef, VelocityObsId) == 668 && offsetof(sEsDtmDef, Draft) == 672 &&
              offsetof(sEsDtmDef, Flags) == 760);

// The older record, kept as bytes: ConvertOldEsDtmDef maps its fields.
struct sEsDtmDefV14 {
    unsigned char Bytes[568];
};
static_assert(sizeof(sEsDtmDefV14) == 568);

inline constexpr std::int32_t kEsDtmNeedsProfile = 0x8000;
