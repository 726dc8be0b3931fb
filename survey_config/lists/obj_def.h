// sObjDef: one object definition (a rigid body of the survey that carries
// nodes: vessel, streamer, towed fish, ... and the Earth and Space
// pseudo-objects), 384 bytes little-endian, as table 5 of the settings buffer
// and block 5 of the template block file hold it. Stored records carry their
// own size and version; older files hold 1424, 29432 and 29296 bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct sObjDef {
    std::int32_t Size;           // 0: 384
    std::uint8_t Version;        // 4: 5
    std::uint8_t SubVersion;     // 5: 0
    std::uint8_t Setting6;       // 6
    std::uint8_t Setting7;       // 7
    std::int32_t Id;             // 8: -2 Earth, -1 Space
    char Name[36];               // 12: zero-padded; 36 characters fill it
    std::int32_t ReferenceNode;  // 48: node carrying the object's origin
    std::int32_t Group52[10];    // 52
    std::int32_t Group92[10];    // 92
    std::int32_t Group132[10];   // 132
    std::int32_t Tide[10];       // 172: [0] is the tide definition id
    std::int32_t Setting212;     // 212: -1 none (squat model)
    std::int32_t Setting216;     // 216: -1
    std::int32_t Setting220;     // 220: -1
    std::int32_t Setting224;     // 224: -1
    std::int32_t Setting228;     // 228
    double Value232;             // 232: reference point value
    double Value240;             // 240
    std::int32_t Index;          // 248: 0..count-1, -1 none
    std::int32_t Setting252;     // 252: -1
    std::int32_t Setting256;     // 256: -1 for objects that are no vessel
    std::int32_t Setting260;     // 260: 5
    std::int32_t Setting264;     // 264
    std::int32_t Group268[10];   // 268
    std::int32_t Type;           // 308: object type
    std::int32_t Setting312;     // 312
    std::int32_t Setting316;     // 316
    float Value320;              // 320: 1.01325
    std::int32_t Setting324;     // 324
    float Value328;              // 328: 1000.0
    std::int32_t Setting332;     // 332
    std::int32_t Setting336;     // 336
    std::int32_t Setting340;     // 340
    std::int32_t Setting344;     // 344
    std::int32_t Setting348;     // 348
    std::uint8_t Settings352[32];
};
#pragma pack(pop)
static_assert(sizeof(sObjDef) == 384, "an object definition is 384 bytes");

inline constexpr std::int32_t kObjDefSize = 384;
inline constexpr std::uint8_t kObjDefVersion = 5;
inline constexpr std::size_t kObjDefSize1424 = 1424;
inline constexpr std::size_t kObjDefSize29432 = 29432;
inline constexpr std::size_t kObjDefSize29296 = 29296;
inline constexpr std::size_t kObjDefSize29288 = 29288;
inline constexpr std::size_t kObjDefSize28060 = 28060;

// Object types.
inline constexpr int kObjTypeVessel = 0;
inline constexpr int kObjTypeStreamer = 1;
inline constexpr int kObjTypeGunArray = 2;
inline constexpr int kObjTypeTowed = 3;
inline constexpr int kObjTypeSurveyVessel = 10;
inline constexpr int kObjTypePipeBundle = 13;
inline constexpr int kObjTypeEarth = 101;
inline constexpr int kObjTypeSpace = 102;

// A new record: zero, size 384, version 5, settings 212..224, 248 and 252
// at -1, 260 at 5, 320 at 1.01325f, 328 at 1000.0f.
void InitObjectDefinition(sObjDef& record);
// The type an object takes from its id when its type is 0: -2 → 101,
// -1 → 102, 200..299 → 1, 300..399 → 2, 400..499 → 3; else 0.
int GetObjectTypeOfId(int id);
// Applies GetObjectTypeOfId when the record's type is 0.
void ApplyObjectTypeDefault(sObjDef& record);
