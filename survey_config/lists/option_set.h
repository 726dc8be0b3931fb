// sOptionSet: four 32-bit words passed by value to the computations' search
// of connected objects (which connections to follow, recursion, admission of
// all object types). A plain value copied whole.
#pragma once

#include <cstdint>

struct sOptionSet {
    std::uint32_t Word[4] = {0, 0, 0, 0};

    sOptionSet() = default;
    sOptionSet(std::uint32_t w0, std::uint32_t w1, std::uint32_t w2, std::uint32_t w3) : Word{w0, w1, w2, w3} {}

    // A copy with word `index` (0..3) replaced; an index outside: a plain copy.
    sOptionSet WithWord(int index, std::uint32_t value) const
    {
        sOptionSet copy = *this;
        copy.SetWord(index, value);
        return copy;
    }
    // Sets word `index` (0..3); other indexes change nothing.
    void SetWord(int index, std::uint32_t value)
    {
        if (index >= 0 && index < 4) {
            Word[index] = value;
        }
    }
    void SetWord0Bit4(bool on) { Word[0] = on ? (Word[0] | 0x4u) : (Word[0] & ~0x4u); }
    void SetWord2Bit2(bool on) { Word[2] = on ? (Word[2] | 0x2u) : (Word[2] & ~0x2u); }
    // Every bit of `mask` set in word 0 / word 1.
    bool HasWord0Bits(std::uint32_t mask) const { return (Word[0] & mask) == mask; }
    bool HasWord1Bits(std::uint32_t mask) const { return (Word[1] & mask) == mask; }
    // Bit 0x1, 0x2 or 0x4 of word 0 as 0 or 1 (another mask: 0).
    int GetWord0Bit(std::uint32_t bit) const
    {
        if (bit != 0x1u && bit != 0x2u && bit != 0x4u) {
            return 0;
        }
        return (Word[0] & bit) != 0 ? 1 : 0;
    }
    int GetWord2Bit2() const { return (Word[2] & 0x2u) != 0 ? 1 : 0; }
};
