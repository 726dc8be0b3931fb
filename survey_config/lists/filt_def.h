// Position and observation filter records (sFiltDef, 264 bytes; sObsFiltDef,
// 72 bytes) with the record operations: defaults, normalisation, component
// clears, filter-type texts and level names, and the type/mode tests. Lengths
// are in the survey's length unit, taken from the unit library at each call.
#pragma once

#include <cstdint>

#include "platform/mfc/mfc_string.h"

#pragma pack(push, 1)
// One position filter: keyed by computation id and object id.
struct sFiltDef {
    std::int32_t Size;           // 0: 264
    std::uint8_t Major;          // 4: 3
    std::uint8_t Minor;          // 5: 1
    std::uint16_t Zero6;         // 6
    std::int32_t ComputationId;  // 8
    std::int32_t ObjectId;       // 12
    std::uint32_t FilterType;    // 16: 0..15
    std::uint32_t Flags;         // 20: 0x1, component links 0x2/0x4/0x8, 0x10; code pair in bits 8..15
    double Length24;             // 24
    double Value32;              // 32
    std::int32_t Int40;          // 40
    std::int32_t Count44;        // 44
    double Value48;              // 48
    double Value56;              // 56
    double Length64;             // 64
    double Length72;             // 72
    double Length80;             // 80
    double Factor88;             // 88
    double Length96;             // 96
    double Factor104;            // 104
    double Length112;            // 112
    std::int32_t Ref2;           // 120: component 2 reference, -2 none
    std::int32_t Ref4;           // 124: component 4 reference
    std::int32_t Ref8;           // 128: component 8 reference
    std::uint32_t Mode;          // 132: 0..15
    double Length136;            // 136
    double Length144;            // 144
    double Length152;            // 152
    double Angle2;               // 160: component 2 angle, [0, 360)
    double Value4;               // 168: component 4 value, >= 0
    double Value8;               // 176: component 8 value, >= 0
    std::int32_t Int2;           // 184
    std::int32_t Int4;           // 188
    std::int32_t Int8;           // 192
    std::int32_t Count196;       // 196: 2..3600
    double Length200;            // 200: 0..M(10)
    double Value208;             // 208: >= 0.1
    std::int32_t Count216;       // 216
    std::uint32_t Flags2;        // 220: bit 0; code pair in bits 8..15
    double TimeOut;              // 224: seconds, >= 1
    double LongTimeOut;          // 232: seconds, >= time-out
    double Value240;             // 240: >= 0.1
    std::int32_t Int248;         // 248
    std::int32_t Int252;         // 252
    std::int32_t Int256;         // 256
    std::int32_t Marker260;      // 260: 0 in old records, 10 once converted
};
static_assert(sizeof(sFiltDef) == 264, "position filter record is 264 bytes");

// One observation filter, keyed by two ids; carried as it is.
struct sObsFiltDef {
    std::int32_t Key1;          // 0
    std::int32_t Key2;          // 4
    std::int32_t Value8;        // 8
    std::uint32_t Flags;        // 12: bit 0 set by SetFlagForKey
    std::uint8_t Rest[56];      // 16
};
static_assert(sizeof(sObsFiltDef) == 72, "observation filter record is 72 bytes");
#pragma pack(pop)

// The version field (16 bits at 4) of a current record: major 3, minor 1.
inline constexpr std::uint16_t kFiltDefVersion = 259;
inline constexpr std::int32_t kFiltDefSize = 264;

// ---- Record operations (null records: nothing / false) ------------------
// Every field but the two ids to its default, then NormalizeFiltDef.
void SetFiltDefDefaults(sFiltDef* record);
// The sixteen repairs, in order (size/version, mode 11, old-length
// conversion, lower bounds, code pairs, counts, time-outs, ...).
void NormalizeFiltDef(sFiltDef* record);
// Size 264, major 3, both ids positive.
bool IsValidFiltDef(const sFiltDef* record);
// Codes 2, 4, 8 (one component) and 14 (all three); others nothing.
void ClearFiltDefComponent(sFiltDef* record, int component);
// The component integer(s) at 184/188/192 to 0; codes 2, 4, 8, 14.
void ClearFiltDefComponentValue(sFiltDef* record, int component);

// ---- Texts and levels ---------------------------------------------------
// Text 20000 + type for 0..14, 20016 for 15, "" otherwise.
CString GetFiltTypeText(unsigned int filterType);
// The scale-A level's name (texts 20066, 20065, 20063, 20061, 20060).
CString GetFiltLevelText(double length);
// "%s - %s" of the two texts above.
CString GetFiltDescription(unsigned int filterType, double length);
// The level's length in survey units; M(0) for a level outside 0..4.
double GetFiltLevelLengthA(int level);
double GetFiltLevelLengthB(int level);
// 2 for a length <= 0; else the first level whose bound (metres) the
// length in metres does not exceed; 4 beyond the last.
int GetFiltLevelA(double length);
int GetFiltLevelB(double length);

// ---- Filter type (T) and mode (M) tests; values above 15 are in no set ----
bool IsFiltTypeSet(unsigned int type);
bool IsFiltTypeAtLeast2(unsigned int type);
bool IsFiltTypeBit4(unsigned int type);
bool IsFiltTypeGroup2(unsigned int type);
bool IsFiltModeSet(unsigned int mode);
bool HasFiltModeOrHighType(unsigned int type, unsigned int mode);
bool HasFiltModeOrType(unsigned int type, unsigned int mode);
bool IsFiltCountPairValid(unsigned int type, unsigned int a, unsigned int b);
