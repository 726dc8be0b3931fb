// Builders of the sonar and layback settings records derived from a sensor
// definition, and the two small copies of value pairs. A builder zeroes its
// outputs first; texts are copied within their fields.
#pragma once

#include <cstddef>
#include <cstdint>

// The 104-byte sensor definition the builders read: 0 observation type, 4 id,
// 8 name (16 characters), int32 at 28, 32, 40, 44, texts of 10 characters
// at 79 and 90.
inline constexpr std::size_t kSensorDefinitionSize = 104;
// The source record of the sonar settings: a double at 32, 4 bytes at 56.
inline constexpr std::size_t kSonarSourceSize = 64;
inline constexpr std::size_t kSonarHeadSize = 52;
inline constexpr std::size_t kSonarSettingsSize = 72;
// The layback builder's source: int32 at 0, 4 and 48.
inline constexpr std::size_t kLaybackSourceSize = 52;
inline constexpr std::size_t kLaybackSettingsRecordSize = 64;
inline constexpr std::size_t kValuePairInSize = 32;
inline constexpr std::size_t kValuePairOutSize = 48;
inline constexpr std::size_t kValuePairCopyInSize = 24;

// The names record of the sonar settings in its two forms: head fields, the
// definition's int32 at 32 and its two texts.
struct sSonarNames72 {
    std::uint8_t Bytes[72];  // head at 4 and 8, int32 at 12, texts at 16 and 27
};
struct sSonarNames36 {
    std::uint8_t Bytes[36];  // head at 0 and 4, int32 at 8, texts at 12 and 23
};
static_assert(sizeof(sSonarNames72) == 72 && sizeof(sSonarNames36) == 36);

// Head (52 bytes): 0 ← definition 4, 4 ← 44, 12 = 1, 36 = 8, 40 = 2, 44 = 2,
// 48 ← 28. Settings (72 bytes): 0 and 4 as the head, 8 ← definition 28,
// 12 = 1, 16, 20, 24 ← source 56, 52 = 1485.0f, 56 = source double 32 ×
// 1485 as a float, 60 ← definition 40, 68 = 1. Names in the form given.
void BuildSonarSettings(const void* definition, const void* source, void* head, void* settings,
                        sSonarNames72* names);
void BuildSonarSettings(const void* definition, const void* source, void* head, void* settings,
                        sSonarNames36* names);

// Definition (104 bytes): type 97 (layback), 4 ← source 0, name "LAYBACK",
// 28 ← source 48, 32 ← the names' int32, 40 ← settings 60, 44 ← source 4,
// the names' two texts. Layback record (64 bytes): 0, 4 ← definition 0, 4;
// 8 = 1485.0; 32 = (settings float 56, else 1) / (settings float 52, else 1),
// each taken only above 1; 56 = the mean of the settings floats at 16 and 20.
void BuildLaybackSettings(const void* source, const void* settings, const sSonarNames72* other, void* definition,
                          void* layback);
void BuildLaybackSettings(const void* source, const void* settings, const sSonarNames36* other, void* definition,
                          void* layback);

// Nothing when either is null. Kind 2 (as a 16-bit value): out 0 ← in 8,
// out 8 ← in 0, out 16 = 0; otherwise out 0 = 0, out 8 ← in 0, out 16 ← in 8;
// then out 24 ← in 16, out 32 ← in byte 25 as a double, out byte 40 ← in
// byte 24, out 44 ← in int32 28.
void ReorderValuePair(int kind, const void* in, void* out);
// Nothing when either is null: out 0, 8 ← in 0, 8; out 16..39 = 0; out byte
// 40 ← in byte 16; out 44 ← in int32 20. The first argument is not used.
void CopyValuePair(int unused, const void* in, void* out);
