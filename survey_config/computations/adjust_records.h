// The records of a position computation: the 176-byte setup (sAdjustSetup,
// with its 72-byte reference block) and the observation usage (sAdjustObs),
// whose 80-byte wire image is the record of tables and files. In memory a
// usage refers to its observation and nodes by pointer, held beside the wire
// image; the ids at 32, 36 and 40 are what tables and files carry.
#pragma once

#include <cstdint>

struct sObsDef;
struct sNodeDef;

#pragma pack(push, 1)
// The reference position block, bytes 96..167 of the setup record.
struct sAdjustReference {
    std::int32_t Setting;      // 96: below 1 is repaired to 10000
    std::int32_t Setting100;   // 100
    std::int32_t Setting104;   // 104
    char Text[21];             // 108: zero-terminated
    std::uint8_t Present;      // 129: 0 = code and kind not yet set
    std::uint8_t Code;         // 130: 25 when first set; 0 near the earth's surface
    std::uint8_t Kind;         // 131: 0 latitude/longitude, 2 ECEF
    std::uint8_t Carried132[4];
    std::int32_t Selector;     // 136: -2 when the setting is repaired
    std::int32_t DatumCode;    // 140
    double X;                  // 144
    double Y;                  // 152
    double Z;                  // 160
};
static_assert(sizeof(sAdjustReference) == 72, "the reference block is 72 bytes");

struct sAdjustSetup {
    char Name[50];               // 0: zero-terminated, at most 49 characters
    std::uint8_t Reserved50[2];  // 50
    std::int32_t Id;             // 52
    std::int32_t PrimarySystem;  // 56: -1 none
    std::int32_t PriorityClass;  // 60: 0 in the priority list
    std::uint32_t ObsFlags;      // 64: derived: 0x1 GPS, 0x2 correction, 0x10 height, 0x20 height aiding
    std::uint32_t Options;       // 68
    std::int32_t Setting72;      // 72
    std::int32_t Setting76;      // 76
    float Setting80;             // 80
    float Setting84;             // 84
    float TimeOutFloor;          // 88: 0 or 5..60 seconds
    float FilterTimeOut;         // 92: 0 or 5..60 seconds
    sAdjustReference Reference;  // 96
    std::int32_t Priority;       // 168: negative: outside the priority list
    std::int32_t Setting172;     // 172

    // Zeroes the record, then the defaults (68 |= 0x11, 72 = 10, 76 = 1,
    // 80 = 80.0, 84 = 1.0, 60 = 2, 168 = -1, 56 = -1).
    void SetDefaults();
    // SetDefaults, then the id and the name cut to 49 characters (null: empty).
    void Init(int id, const char* name);
    // The repairs applied to a setup record read from outside (time-outs,
    // priority class, reference block).
    void Validate();
    // The name up to its NUL, never past its 50 bytes.
    const char* NameEnd() const;
};
static_assert(sizeof(sAdjustSetup) == 176, "the setup record is 176 bytes");

// The usage as tables and files carry it.
struct sAdjustObsRecord {
    std::int32_t State;          // 0: 0 in use, 1 set aside, 2 not in use
    std::uint32_t Flags;         // 4
    float Factor1;               // 8
    float Factor2;               // 12
    std::uint8_t Carried16[8];   // 16
    std::uint32_t KindMode;      // 24: kind 0x10/0x20/0x40/0x80, mode in the low nibble
    float AprioriSd;             // 28
    std::int32_t ObservationId;  // 32
    std::int32_t FromNodeId;     // 36
    std::int32_t ToNodeId;       // 40
    float TimeOut;               // 44
    float TimeOut2;              // 48
    float Scaled1;               // 52
    float Scaled2;               // 56
    std::int32_t Setting60;      // 60
    std::int32_t Setting64;      // 64
    std::uint8_t Carried68[8];   // 68
    std::int32_t Setting76;      // 76
};
static_assert(sizeof(sAdjustObsRecord) == 80, "a usage record is 80 bytes");
#pragma pack(pop)

// ValidateReferenceBlock's earth-surface test: a reference position whose
// distance from the earth's centre differs from this by less than the
// tolerance lies near the surface.
inline constexpr double kEarthRadius = 6371000.0;
inline constexpr double kEarthSurfaceTolerance = 1000000.0;

// Steps 3 to 5 of sAdjustSetup::Validate on a reference block alone.
void ValidateReferenceBlock(sAdjustReference* reference);

// A usage in memory: the wire image and the references that replace its ids.
struct sAdjustObs {
    sAdjustObsRecord Record{};
    sObsDef* Observation = nullptr;
    sNodeDef* FromNode = nullptr;
    sNodeDef* ToNode = nullptr;

    // Zero, then state 2, flags 7, factors 1.0 and 5.0, kind 0x20, 76 = -1;
    // no references.
    void Init();
    // False when already in that state.
    bool SetState(int state);
    bool HasObservation() const { return Observation != nullptr; }
    // The observation's id; 0 without one.
    int ObservationId() const;
    // The wire image with the references put back as ids (0 for none or an
    // id below 1); the node ids only when `withNodes`, else 0.
    sAdjustObsRecord ToRecord(bool withNodes) const;
};

// sAdjustObs::SetState on a record that may be null.
bool SetUsageState(sAdjustObs* usage, int state);
