// sSysDef: one system definition (a sensor, device or computed source of the
// survey) as table 4 of the settings buffer and block 43 of the template block
// file hold it, 776 bytes little-endian. Older block files hold 512-byte
// (block 27) and 148-byte (block 2) forms; survey_config/types converts them.
#pragma once

#include <cstdint>

#pragma pack(push, 1)
struct sSysDef {
    std::int32_t Size;          // 0: 776
    std::int16_t Version;       // 4: 2; 0 on construction; low byte >= 1: needs no upgrade
    std::uint8_t Reserved6[2];  // 6: zero
    std::int32_t Setting8;      // 8 (change bit 0x8)
    std::int32_t Setting12;     // 12 (change bit 0x8)
    std::int32_t Setting16;     // 16 (change bit 0x8)
    std::int32_t Setting20;     // 20: -1 = not set (change bit 0x8 only when neither side is -1)
    std::int32_t Setting24;     // 24 (change bits 0x4 and 0x8)
    std::int32_t Type;          // 28: system type
    std::int32_t Code;          // 32: system code, type × 10000 + a number within the type
    std::uint8_t Carried36[4];  // 36: carried unchanged
    float Value40;              // 40 (change bit 0x40)
    float Value44;              // 44 (change bit 0x20)
    std::uint8_t Carried48[16]; // 48: carried unchanged
    std::int32_t Id;            // 64: system id, >= 1
    std::int32_t HdrKey1;       // 68: keys by which header records name the system
    std::int32_t HdrKey2;       // 72
    std::int32_t HdrKey3;       // 76
    char Name[76];              // 80: zero-terminated, at most 75 characters
    char Text156[261];          // 156: zero-terminated
    char Text417[261];          // 417: zero-terminated
    std::uint8_t Padding678[2]; // 678
    std::int32_t Setting680;    // 680: carried unchanged
    std::int32_t Setting684;    // 684 (change bit 0x10)
    std::int32_t Setting688;    // 688 (change bit 0x10)
    std::int32_t Setting692;    // 692 (change bit 0x100)
    std::uint8_t Setting696;    // 696 (change bit 0x200)
    std::uint8_t Reserved697[79];
};
#pragma pack(pop)
static_assert(sizeof(sSysDef) == 776, "a system definition is 776 bytes");

inline constexpr std::int32_t kSysDefSize = 776;
inline constexpr std::int16_t kSysDefVersion = 2;
inline constexpr std::size_t kSysDefIdOffset = 64;
inline constexpr std::size_t kSysDefNameOffset = 80;
inline constexpr std::size_t kSysDefNameWidth = 76;
// Sizes of the older stored forms.
inline constexpr std::size_t kSysDefSize512 = 512;
inline constexpr std::size_t kSysDefSize148 = 148;
