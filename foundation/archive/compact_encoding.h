// Compact length prefixes and the strings written with them, over any archive.
// Three-level count: n <= 254 is one byte; n <= 0xFFFD is 0xFF and a ushort; a
// larger n is 0xFF, the ushort 0xFFFF and a uint. Two-level count: n < 0xFFFF is
// a ushort; otherwise the ushort 0xFFFF and a uint.
#pragma once

#include <string>

#include "foundation/archive/archive.h"

namespace Zav {

void write_compact_count(IArchive& archive, unsigned count);
// Reads a three-level count; archive errors (data too short) pass through.
void read_compact_count(IArchive& archive, unsigned& count);

void write_compact_count16(IArchive& archive, unsigned count);
void read_compact_count16(IArchive& archive, unsigned& count);

// The three-level count of the length, then all bytes of text.
void write_compact_string(IArchive& archive, const std::string& text);

// Reads the count n, empties text, reads n bytes and keeps those before the
// first NUL (all n bytes are consumed). Archive errors pass through.
void read_compact_string(IArchive& archive, std::string& text);

// Nothing for width 0; else the three-level count of width, then exactly width
// bytes: text cut to width, or text padded with NUL bytes up to width.
void write_fixed_string(IArchive& archive, const std::string& text, unsigned width);

} // namespace Zav
