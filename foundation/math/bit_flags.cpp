// Bit-flag helpers: the flag test with its special 0 rule, set/clear/toggle,
// and bit counts by a nibble table.
#include "foundation/math/bit_flags.h"

namespace {

// Set bits of each value 0..15.
constexpr int kNibbleBits[16] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};

}  // namespace

bool IsFlagSet(std::uint32_t value, std::uint32_t flag) {
  if (value == 0 || flag == 0) return value == flag;
  return (value & flag) == flag;
}

void SetFlag(std::uint8_t& value, std::uint8_t mask, bool on) {
  if (on)
    value = static_cast<std::uint8_t>(value | mask);
  else
    value = static_cast<std::uint8_t>(value & ~mask);
}

void SetFlag(std::uint32_t& value, std::uint32_t mask, bool on) {
  if (on)
    value |= mask;
  else
    value &= ~mask;
}

bool ToggleFlag(std::uint32_t& value, std::uint32_t flag) {
  if ((value & flag) == flag)
    value &= ~flag;
  else
    value |= flag;
  return IsFlagSet(value, flag);
}

int CountBits8(std::uint8_t value) {
  return kNibbleBits[value & 0xF] + kNibbleBits[(value >> 4) & 0xF];
}

int CountBits16(std::uint32_t value) {
  return kNibbleBits[value & 0xF] + kNibbleBits[(value >> 4) & 0xF] +
         kNibbleBits[(value >> 8) & 0xF] + kNibbleBits[(value >> 12) & 0xF];
}
