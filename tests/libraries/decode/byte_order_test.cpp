// The byte-order reader and the big-endian helpers.
#include <gtest/gtest.h>

#include "libraries/decode/byte_order.h"

namespace {

TEST(ByteOrder, ReadsAndWritesInEitherOrder)
{
    const uint8_t le[] = {0x34, 0x12};
    EXPECT_EQ(0x1234, CByteOrder(false).ReadUInt16(le));
    EXPECT_EQ(0x3412, CByteOrder(true).ReadUInt16(le));

    const uint8_t fffe[] = {0xFF, 0xFE};
    EXPECT_EQ(-2, CByteOrder(true).ReadInt16(fffe));
    EXPECT_EQ(65534, CByteOrder(true).ReadUInt16(fffe));

    const uint8_t high[] = {0x00, 0x00, 0x00, 0x80};
    EXPECT_EQ(2147483648.0, static_cast<double>(CByteOrder(false).ReadUInt32(high)));

    const uint8_t one[] = {0x3F, 0x80, 0x00, 0x00};
    EXPECT_EQ(1.0f, CByteOrder(true).ReadFloat(one));

    uint8_t out[2];
    CByteOrder(true).WriteUInt16(0x1234, out);
    EXPECT_EQ(0x12, out[0]);
    EXPECT_EQ(0x34, out[1]);
    CByteOrder(false).WriteUInt16(0x1234, out);
    EXPECT_EQ(0x34, out[0]);
    EXPECT_EQ(0x12, out[1]);

    const uint8_t be256[] = {0x00, 0x00, 0x01, 0x00};
    EXPECT_EQ(256u, ReadBigEndian32(be256));
    EXPECT_EQ(0x3F80u, ReadBigEndian16(one));
    WriteBigEndian16(0xABCD, out);
    EXPECT_EQ(0xAB, out[0]);
    EXPECT_EQ(0xCD, out[1]);

    uint8_t four[4];
    CByteOrder(true).WriteUInt32(0x01020304u, four);
    EXPECT_EQ(0x01020304u, ReadBigEndian32(four));
    EXPECT_EQ(0x01020304u, CByteOrder(true).ReadUInt32(four));
    EXPECT_EQ(1, CByteOrder(true).swap);
    EXPECT_EQ(0, CByteOrder(false).swap);
}

}  // namespace
