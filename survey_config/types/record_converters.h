// Converters between the record layouts of older block files and the current
// ones: system definitions of 148 bytes (block 2) and 512 bytes (block 27)
// to and from the 776-byte sSysDef, and the 768-byte echo-sounder definition
// down to the 568-byte layout that files up to version 14 hold. They copy
// byte ranges and bits; every text field they write ends inside its width.
#pragma once

#include <cstddef>

#include "survey_config/lists/sys_def.h"

inline constexpr std::size_t kEsDtmDefSize = 768;
inline constexpr std::size_t kEsDtmDefV14Size = 568;

// Clears the target, sets size 776 and version 2, copies source 0..71 to
// 8..79 and the name (source 72..147) to 80..155 with byte 155 zero. Returns
// the target.
sSysDef* ConvertSysDef148To776(const void* source148, sSysDef* target776);
// Source 8..79 to 0..71, 80..155 to 72..147, then byte 147 zero.
void ConvertSysDef776To148(void* target148, const sSysDef* source776);
// As the 148-byte form, plus source 148..408 to 156..416 (byte 416 zero), the
// four int32 at 416..428 to 680..692 and byte 432 to 696. Returns the target.
sSysDef* ConvertSysDef512To776(const void* source512, sSysDef* target776);
// The reverse: 0..147 as the 148-byte form, 156..416 to 148..408 (byte 408
// zero), 1 at 412, 680..692 to 416..428, 696 to 432; other target bytes are
// not written.
void ConvertSysDef776To512(void* target512, const sSysDef* source776);

// Converts a 768-byte echo-sounder definition of version 1 (uint16 at byte 4)
// into the 568-byte layout: the target is zeroed first, so no byte of it is
// left from before, then written field by field (flags word at source 760).
// 0 when written; for any other version the target is untouched and the
// result is the version minus 1 (a null pointer gives -1, nothing written).
int ConvertEsDtmDef768To568(const void* source768, void* target568);
