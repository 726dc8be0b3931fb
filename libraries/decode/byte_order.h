// CByteOrder: the one swap decision of a datagram, and the readers and
// writers of multi-byte fields through it; beside it the free big-endian
// readers. No buffer, no position, no bounds checks: callers check lengths.
#pragma once

#include <cstdint>
#include <cstring>

class CByteOrder {
public:
    explicit CByteOrder(bool swapBytes = false) : swap(swapBytes ? 1 : 0) {}

    // Bytes as they stand when swap is 0, reversed otherwise.
    int16_t ReadInt16(const uint8_t* p) const { return static_cast<int16_t>(ReadUInt16(p)); }
    uint16_t ReadUInt16(const uint8_t* p) const;
    int32_t ReadInt32(const uint8_t* p) const { return static_cast<int32_t>(ReadUInt32(p)); }
    uint32_t ReadUInt32(const uint8_t* p) const;
    // The four bytes (reversed when swapping) taken as an IEEE single.
    float ReadFloat(const uint8_t* p) const;
    void WriteUInt16(uint16_t value, uint8_t* p) const;
    void WriteUInt32(uint32_t value, uint8_t* p) const;

    int32_t swap;  // non-zero: the data's order differs from the host's
};

// The readers are called per field of every beam: inline, the host being
// little-endian.
inline uint16_t CByteOrder::ReadUInt16(const uint8_t* p) const
{
    uint16_t v;
    std::memcpy(&v, p, 2);
    return swap ? __builtin_bswap16(v) : v;
}

inline uint32_t CByteOrder::ReadUInt32(const uint8_t* p) const
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return swap ? __builtin_bswap32(v) : v;
}

inline float CByteOrder::ReadFloat(const uint8_t* p) const
{
    const uint32_t bits = ReadUInt32(p);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

// Big-endian whatever any CByteOrder holds.
uint16_t ReadBigEndian16(const uint8_t* p);
uint32_t ReadBigEndian32(const uint8_t* p);
void WriteBigEndian16(uint16_t value, uint8_t* p);
