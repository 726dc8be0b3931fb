// The byte-order reader and the big-endian helpers.
#include <array>
#include <cstdint>
#include <functional>

#include <gtest/gtest.h>

#include "libraries/decode/byte_order.h"

namespace {

// All readers are wrapped to return double, which holds each 16-bit and 32-bit integer exactly, so
// one table with exact comparison serves all the types.
TEST(ByteOrder, ReadsInEitherOrder)
{
    struct sCase {
        const char* what;
        std::array<uint8_t, 4> bytes;
        std::function<double(const uint8_t*)> read;
        double expected;
    };
    // The "as stored" rows expect the low byte first, so they hold on a little-endian host. The
    // same bytes FF FE give 65534 unsigned and -2 signed (65534 - 65536). Rows with two bytes have
    // the rest of the array filled with zeros.
    const sCase cases[] = {
        {"u16 as stored", {0x34, 0x12}, [](const uint8_t* p) { return CByteOrder(false).ReadUInt16(p); }, 0x1234},
        {"u16 swapped", {0x34, 0x12}, [](const uint8_t* p) { return CByteOrder(true).ReadUInt16(p); }, 0x3412},
        {"s16 swapped", {0xFF, 0xFE}, [](const uint8_t* p) { return CByteOrder(true).ReadInt16(p); }, -2},
        {"u16 swapped high", {0xFF, 0xFE}, [](const uint8_t* p) { return CByteOrder(true).ReadUInt16(p); }, 65534},
        {"u32 2^31 stays positive", {0x00, 0x00, 0x00, 0x80},
         [](const uint8_t* p) { return static_cast<double>(CByteOrder(false).ReadUInt32(p)); }, 2147483648.0},
        {"s32 2^31 is negative", {0x00, 0x00, 0x00, 0x80},
         [](const uint8_t* p) { return CByteOrder(false).ReadInt32(p); }, -2147483648.0},
        {"float swapped as raw bytes", {0x3F, 0x80, 0x00, 0x00},
         [](const uint8_t* p) { return CByteOrder(true).ReadFloat(p); }, 1.0},
        {"big-endian 32 whatever the order", {0x00, 0x00, 0x01, 0x00},
         [](const uint8_t* p) { return ReadBigEndian32(p); }, 256},
        {"big-endian 16", {0x3F, 0x80}, [](const uint8_t* p) { return ReadBigEndian16(p); }, 0x3F80},
    };
    for (const sCase& c : cases)
        EXPECT_EQ(c.expected, c.read(c.bytes.data())) << c.what;
}

// One buffer is reused, so each write has to replace what the last one left: 0x1234 gives 12 34
// when swapped, then 34 12 when not.
TEST(ByteOrder, WritesInEitherOrder)
{
    uint8_t out[4] = {};
    CByteOrder(true).WriteUInt16(0x1234, out);
    EXPECT_EQ(0x12, out[0]);
    EXPECT_EQ(0x34, out[1]);
    CByteOrder(false).WriteUInt16(0x1234, out);
    EXPECT_EQ(0x34, out[0]);
    EXPECT_EQ(0x12, out[1]);
    WriteBigEndian16(0xABCD, out);
    EXPECT_EQ(0xAB, out[0]);
    EXPECT_EQ(0xCD, out[1]);
    CByteOrder(true).WriteUInt32(0x01020304u, out);
    // The swapped write must leave 01 02 03 04, which the big-endian reader turns back into the
    // same number.
    EXPECT_EQ(0x01020304u, ReadBigEndian32(out));
    CByteOrder(false).WriteUInt32(0x01020304u, out);
    EXPECT_EQ(0x04, out[0]);
    EXPECT_EQ(1, CByteOrder(true).swap);
    EXPECT_EQ(0, CByteOrder(false).swap);
}

}  // namespace
