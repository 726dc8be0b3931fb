// Height-model codes (a geoid model and a vertical offset model, singly or
// packed into one int), the vertical references that chart-datum and GNSS
// header records carry, and the chart-datum record (header record 228). The
// file names held here are only stored: the code that opens them resolves
// them safely. All functions are stateless and reentrant.
#pragma once

#include <cstdint>

#pragma pack(push, 1)
// Geoid and vertical offset model settings, 576 bytes.
struct sVerticalReference {
    std::int32_t Number;          // 0: the number given at initialisation
    std::int32_t GeoidNumber;     // 4: max(number, 0)
    std::int32_t GeoidCode;       // 8: 0 none, 2..998 predefined, 900 user file
    char GeoidFile[261];          // 12: zero-terminated, used with code 900
    std::uint8_t Padding273[3];   // 273
    std::int32_t VomNumber;       // 276: max(number, 0)
    std::int32_t VomCode;         // 280: 1000 none, 1001..1998 predefined, 1900 user file
    char VomFile[261];            // 284: zero-terminated, used with code 1900
    std::uint8_t Padding545[7];   // 545
    double FirstValue;            // 552: compared within 0.001
    double SecondValue;           // 560: not compared
    std::uint8_t Tail568[8];      // 568: zero at initialisation
};
static_assert(sizeof(sVerticalReference) == 576, "a vertical reference is 576 bytes");

// The data of header record 228 ("Chart Datum"), 1192 bytes.
struct sChartDatumRecord {
    std::int32_t Key;             // 0: compared by SameChartDatumRecord; 0
    std::int32_t Field4;          // 4: 0
    std::int32_t Field8;          // 8: -999
    std::int32_t Field12;         // 12: 0
    sVerticalReference First;     // 16
    sVerticalReference Second;    // 592
    std::int32_t Field1168;       // 1168: 0
    std::uint8_t Field1172[16];   // 1172: 0
    std::int32_t Field1188;       // 1188: 0
};
#pragma pack(pop)
static_assert(sizeof(sChartDatumRecord) == 1192, "a chart-datum record is 1192 bytes");

inline constexpr int kGeoidNone = 0;
inline constexpr int kGeoidFileCode = 900;
inline constexpr int kVomNone = 1000;
inline constexpr int kVomFileCode = 1900;
inline constexpr int kPackedNoVom = 65536000;  // 1000 << 16
// A user file name's longest text in its 261-byte field.
inline constexpr int kModelFileMaxLength = 260;

// ---- Codes -------------------------------------------------------------
bool IsReservedHeightModelCode(int code);  // 0, 1, 900, 1000, 1900
bool IsGeoidFileCode(int code);            // 900
bool IsVomFileCode(int code);              // 1900
bool IsPredefinedGeoidCode(int code);      // 2..998
bool IsPredefinedVomCode(int code);        // 1001..1998
// value when value <= 0, else value & 0xFFFF.
int GetGeoidCode(int value);
// 1000 for value <= 999; value for 1000..1999; else (value >> 16) & 0xFFFF
// (arithmetic shift).
int GetVomCode(int value);
// value unchanged.
int GetHeightModelCode(int value);
// vom << 16 when vom > 1000, else 65536000.
int PackVomCode(int vom);
// geoid when geoid <= 0 (the offset model is lost); else PackVomCode(vom) |
// (geoid & 0xFFFF).
int PackHeightModelCodes(int geoid, int vom);

// ---- Vertical references and chart-datum records (null: nothing written) --
// Clears bytes 12..275 and 284..575, sets the numbers, geoid code 0 and
// offset-model code 1000. Returns max(number, 0); -1 for null.
int InitVerticalReference(sVerticalReference* ref, int number);
// Geoid code 0 clears its file name; code 900 turns a ".pro" ending (any
// case) of its name into ".vkdvom". Offset-model code 0 becomes 1000, 900
// becomes 1900; then 1000 clears its file name and 1900 gets the same ending
// change. A changed name is cut to 260 characters and terminated.
void NormalizeVerticalReference(sVerticalReference* ref);
// Copies the 576 bytes and normalises the copy; returns the target (null when
// either is null: nothing written).
sVerticalReference* CopyVerticalReference(sVerticalReference* target, const sVerticalReference* source);
// Equal codes, equal file names where the code is 900 / 1900, and first real
// values within 0.001. False when either is null.
bool SameVerticalReference(const sVerticalReference* a, const sVerticalReference* b);
// The initial values (key 0, -999 at byte 8, both references initialised with
// `number`). Returns max(number, 0); -1 for null.
int InitChartDatumRecord(sChartDatumRecord* rec, int number);
void NormalizeChartDatumRecord(sChartDatumRecord* rec);
sChartDatumRecord* CopyChartDatumRecord(sChartDatumRecord* target, const sChartDatumRecord* source);
// Equal keys and both pairs of references the same.
bool SameChartDatumRecord(sChartDatumRecord a, sChartDatumRecord b);
