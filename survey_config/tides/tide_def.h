// sTideDef: the plain tide definition record of older survey configurations,
// 1088 bytes little-endian. Old object records embed it; the object
// converters fill it and leave turning it into a tide model to the caller.
#pragma once

#include <cstdint>

#pragma pack(push, 1)
struct sTideDef {
    std::int32_t Kind;        // 0: 1 gauge, 2 closest, -1 disabled, -2 file, -3 computed, -9 MWLM; 0 as -1
    std::int32_t Integer;     // 4
    float Real;               // 8
    std::int32_t Integer2;    // 12: of the closest kind
    std::int32_t Ids[4];      // 16: observation ids (gauge) or node ids (file)
    char Paths[4][261];       // 32: tide file paths, zero-terminated
    float Real2;              // 1076: of the computed kind
    std::int32_t Integer3;    // 1080
    std::int32_t Integer4;    // 1084
};
#pragma pack(pop)
static_assert(sizeof(sTideDef) == 1088, "a tide definition is 1088 bytes");
