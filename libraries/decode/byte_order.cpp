// Field writers of CByteOrder and the big-endian helpers; the host is
// little-endian (the readers are inline in the header).
#include "libraries/decode/byte_order.h"

#include <cstring>

static_assert(sizeof(float) == 4);

void CByteOrder::WriteUInt16(uint16_t value, uint8_t* p) const
{
    if (swap)
        value = __builtin_bswap16(value);
    std::memcpy(p, &value, 2);
}

void CByteOrder::WriteUInt32(uint32_t value, uint8_t* p) const
{
    if (swap)
        value = __builtin_bswap32(value);
    std::memcpy(p, &value, 4);
}

uint16_t ReadBigEndian16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }

uint32_t ReadBigEndian32(const uint8_t* p)
{
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

void WriteBigEndian16(uint16_t value, uint8_t* p)
{
    p[0] = static_cast<uint8_t>(value >> 8);
    p[1] = static_cast<uint8_t>(value & 0xFF);
}
