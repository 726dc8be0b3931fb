// Bit-flag helpers of the survey code: tests, sets, toggles and counts of the
// bits in 8- and 32-bit status words.
#pragma once

#include <cstdint>

// True when every bit of flag is set in value. The 0 cases are special: when
// value or flag is 0 the result is value == flag, so a flag of 0 counts as
// set only in the value 0 (and no flag is set in the value 0).
bool IsFlagSet(std::uint32_t value, std::uint32_t flag);

// Sets (on) or clears (off) the bits of mask in value.
void SetFlag(std::uint8_t& value, std::uint8_t mask, bool on);
void SetFlag(std::uint32_t& value, std::uint32_t mask, bool on);

// When every bit of flag is set in value they are all cleared, otherwise they
// are all set. Returns IsFlagSet(new value, flag).
bool ToggleFlag(std::uint32_t& value, std::uint32_t flag);

// Number of set bits of a byte (0 to 8).
int CountBits8(std::uint8_t value);

// Number of set bits among the low 16 bits of value (0 to 16); the higher
// bits are ignored.
int CountBits16(std::uint32_t value);
