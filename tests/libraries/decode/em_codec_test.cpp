// The EM frame: header parsing and its refusals, the byte-order rule, the
// date and time conversions, the head writer and the NMEA checksum.
#include <algorithm>
#include <cstring>

#include <gtest/gtest.h>

#include "libraries/decode/em_codec.h"
#include "tests/libraries/decode/support/em_fixtures.h"

namespace {

using namespace KongsbergEM;
using Zav::decode::test::em_frame;
using Zav::decode::test::em_head;

// The abstract codec with the three decoder operations stubbed out.
class CHeaderOnly : public CCodecBase {
public:
    bool Decode(const uint8_t*, int) override { return false; }
    bool Encode(void*) override { return false; }
    void Reset() override {}
};

// The byte order is taken from the frame itself and set before parsing, since ParseHeader reads
// with the codec's current order. The codec keeps its state and settings between calls.
bool Parse(CHeaderOnly& codec, const std::vector<uint8_t>& frame)
{
    codec.ByteOrder().swap = IsBigEndianDatagram(frame.data()) ? 1 : 0;
    return codec.ParseHeader(frame.data(), static_cast<int>(frame.size()));
}

TEST(EmCodec, ParseHeaderRefusesBadFrames)
{
    const std::vector<uint8_t> good = em_frame(em_head{}, std::vector<uint8_t>(4, 0x55));
    CHeaderOnly codec;
    ASSERT_TRUE(Parse(codec, good));
    EXPECT_EQ('k', codec.GetType());
    EXPECT_EQ(2040, codec.GetModel());

    std::vector<uint8_t> shortFrame(good.begin(), good.begin() + 11);
    // Puts the end marker where an 11-byte frame would have it, third from the end, so that the
    // refusal comes from the length and not from a missing marker.
    shortFrame[8] = 0x03;
    EXPECT_FALSE(Parse(codec, shortFrame));
    // A refused frame must also clear the type left by the good one.
    EXPECT_EQ(0, codec.GetType());

    auto wrongStart = good;
    wrongStart[0] = 0x03;
    EXPECT_FALSE(Parse(codec, wrongStart));
    auto wrongEnd = good;
    // The end marker sits just before the two checksum bytes. The markers are not part of the sum,
    // so these two frames still carry a matching checksum.
    wrongEnd[wrongEnd.size() - 3] = 0x04;
    EXPECT_FALSE(Parse(codec, wrongEnd));

    auto wrongSum = good;
    wrongSum[wrongSum.size() - 2] += 1;
    EXPECT_FALSE(Parse(codec, wrongSum));
    // The same frame now passes, so the checksum was the only thing wrong with it.
    codec.SetSkipChecksum(true);
    EXPECT_TRUE(Parse(codec, wrongSum));
}

TEST(EmCodec, ByteOrderFollowsTheModel)
{
    em_head little;
    little.model = 710;
    em_head big = little;
    big.bigEndian = true;
    const auto a = em_frame(little, {});
    const auto b = em_frame(big, {});
    // 710 is 0x02C6, stored low byte first at offsets 2 and 3. Read in the wrong order it would be
    // 0xC602, or 50690.
    EXPECT_EQ(0xC6, a[2]);
    EXPECT_EQ(0x02, a[3]);
    EXPECT_FALSE(IsBigEndianDatagram(a.data()));
    EXPECT_TRUE(IsBigEndianDatagram(b.data()));
    CHeaderOnly ca, cb;
    ASSERT_TRUE(Parse(ca, a));
    ASSERT_TRUE(Parse(cb, b));
    EXPECT_EQ(710, ca.GetModel());
    EXPECT_EQ(710, cb.GetModel());
    // SYSTEMTIME is eight 16-bit words without padding, so the bytes can be compared directly.
    EXPECT_EQ(0, std::memcmp(&ca.GetTime(), &cb.GetTime(), sizeof(SYSTEMTIME)));
    EXPECT_EQ(ca.GetTimeSince1970(), cb.GetTimeSince1970());
}

TEST(EmCodec, ChecksumEdges)
{
    const uint8_t tiny[] = {0x02, 0x03, 0x00};
    EXPECT_FALSE(VerifyChecksum(tiny, 1));
    EXPECT_FALSE(VerifyChecksum(tiny, 3));
    EXPECT_FALSE(VerifyChecksum(nullptr, 20));
    EXPECT_EQ(0, ComputeChecksum(nullptr, 10));
    EXPECT_EQ(0, ComputeChecksum(tiny, 3));
    std::vector<uint8_t> big(70000, 0xFF);
    // The sum leaves out four bytes and wraps at 16 bits: 69996 * 255 = 17848980, which leaves
    // 23188.
    EXPECT_EQ(static_cast<uint16_t>((70000u - 4u) * 255u), ComputeChecksum(big.data(), 70000));
}

TEST(EmCodec, DateAndTimeConversions)
{
    SYSTEMTIME st{};
    // 45296789 ms is 12 h (43200000), 34 min (2040000), 56 s and 789 ms.
    DateTimeToSystemTime(20210715, 45296789, &st);
    EXPECT_EQ(2021, st.wYear);
    EXPECT_EQ(7, st.wMonth);
    EXPECT_EQ(15, st.wDay);
    // The weekday is not worked out: 15 July 2021 was a Thursday, which would be 4.
    EXPECT_EQ(0, st.wDayOfWeek);
    EXPECT_EQ(12, st.wHour);
    EXPECT_EQ(34, st.wMinute);
    EXPECT_EQ(56, st.wSecond);
    EXPECT_EQ(789, st.wMilliseconds);

    // The same structure is used again, so the hour and minute of the first call must be
    // overwritten with zeros.
    DateTimeToSystemTime(20210715, 1029, &st);
    EXPECT_EQ(0, st.wHour);
    EXPECT_EQ(0, st.wMinute);
    EXPECT_EQ(1, st.wSecond);
    EXPECT_EQ(29, st.wMilliseconds);

    // Round trip over a whole day. 997 shares no factor with 1000, so the steps run through all
    // the millisecond values instead of repeating a few.
    for (uint32_t ms = 0; ms < 86400000u; ms += 997) {
        DateTimeToSystemTime(20210715, ms, &st);
        uint32_t date = 0, back = 0;
        SystemTimeToDateTime(&st, &date, &back);
        ASSERT_EQ(ms, back);
        ASSERT_EQ(20210715u, date);
    }
}

TEST(EmCodec, EncodeHeaderWritesTheHeadInTheObjectsOrder)
{
    CHeaderOnly codec;
    SYSTEMTIME st{};
    DateTimeToSystemTime(20210715, 45296789, &st);
    codec.SetHeader('k', 710, &st);
    uint8_t small[11];
    EXPECT_FALSE(codec.EncodeHeader(small, 11, &st));

    for (const bool swap : {false, true}) {
        codec.ByteOrder().swap = swap;
        std::vector<uint8_t> buffer(20, 0);
        // The buffer is larger than the 12 bytes offered; 12 is the smallest size that works, as
        // the refusal of 11 above shows.
        ASSERT_TRUE(codec.EncodeHeader(buffer.data(), 12, &st));
        em_head head;
        head.bigEndian = swap;
        head.model = 710;
        head.date = 20210715;
        head.milliseconds = 45296789;
        const auto expected = em_frame(head, {});
        // Only the head is compared, because em_frame also adds the end marker and checksum.
        EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + 12, expected.begin())) << swap;
    }
}

TEST(EmCodec, TimeSince1970)
{
    CHeaderOnly codec;
    // Without a header the time is 0, not an error.
    EXPECT_EQ(0.0, codec.GetTimeSince1970());
    SYSTEMTIME st{};
    DateTimeToSystemTime(19700102, 1500, &st);
    codec.SetHeader('k', 2040, &st);
    // One day is 86400 s, plus 1500 ms.
    EXPECT_DOUBLE_EQ(86401.5, codec.GetTimeSince1970());
}

TEST(EmCodec, NmeaChecksum)
{
    struct sCase {
        const char* sentence;
        std::string expected;
    };
    // The checksum is the XOR of the characters after the $, as two hex digits: 'A' 0x41 ^ 'B'
    // 0x42 = 0x03. An empty sentence gives 00.
    const sCase cases[] = {
        {"$AB", "$AB*03\r\n"},
        {"", "*00\r\n"},
        {"$GPGGA,1", "$GPGGA,1*4B\r\n"},
    };
    for (const sCase& c : cases) {
        CByteArray out;
        out.Add(0x77);  // replaced, not appended to
        AppendNmeaChecksum(CString(c.sentence), out);
        const std::string text(reinterpret_cast<const char*>(out.GetData()), static_cast<size_t>(out.GetSize()));
        EXPECT_EQ(c.expected, text) << c.sentence;
    }
}

}  // namespace
