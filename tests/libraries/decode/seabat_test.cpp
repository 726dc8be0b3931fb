// CSeabat and the free Seabat functions on packets built from the public
// layout: typing, sizes, the R-theta, nine-thousand and sample decoders, the
// checksum state and writers, and packets cut short of their counts.
#include <gtest/gtest.h>

#include "libraries/decode/seabat.h"
#include "tests/libraries/decode/support/seabat_fixtures.h"

namespace {

using namespace Zav::decode::test;

// Gives back Decode's own result: the tests below expect 1 for an accepted packet and 0 for a
// refused one.
int DecodeAll(CSeabat& s, const std::vector<uint8_t>& p) { return s.Decode(p.data(), static_cast<int>(p.size())); }

TEST(Seabat, PacketTypes)
{
    struct Case {
        std::vector<uint8_t> bytes;
        int type, subtype;
    } cases[] = {
        {{0xFF, 0xFF, 0x00, 0x00, 0x12, 0x07}, 18, 7},
        {{0x02, 0x11}, 17, -1},
        {{'S', 'N', 'P', '0'}, kSeabatSnp0, -1},
        {{'S', 'N', 'P', '1'}, kSeabatSnp1, -1},
        {{'B', 'T', 'H', '0'}, kSeabatBth0, -1},
        {{'X', 'N', 'P', '0'}, -1, -1},
        {{0xFF, 0xFF, 0x00, 0x00, 0x12}, -1, -1},  // too short for the subtype
        {{0x02}, -1, -1},
    };
    for (const auto& c : cases) {
        // Starts at a value that no case expects, so the -1 rows prove that the call writes the
        // subtype even when there is none or the type is unknown.
        int subtype = 99;
        EXPECT_EQ(GetSeabatPacketType(c.bytes.data(), static_cast<int>(c.bytes.size()), &subtype), c.type);
        EXPECT_EQ(subtype, c.subtype);
    }
    // For 101 beams, type 18 is 390 - 289 = 101 bytes longer than type 17, one intensity byte per
    // beam. A type without a known size gives 0.
    EXPECT_EQ(SeabatPacketSize(20, 101), 543);
    EXPECT_EQ(SeabatPacketSize(17, 101), 289);
    EXPECT_EQ(SeabatPacketSize(18, 101), 390);
    EXPECT_EQ(SeabatPacketSize(5, 101), 0);
}

TEST(Seabat, RThetaRangesQualityAndChecksum)
{
    CSeabat s;
    // Both beams carry the raw range 400. With quality 3 the first comes out as range 0 and
    // quality 0, while quality 5 lets the second through as 400 / 4 = 100.
    auto p = seabat_r_theta(17, {{0x0190, 3, 0}, {0x0190, 5, 0}});
    EXPECT_EQ(static_cast<int>(p.size()), SeabatPacketSize(17, 2));
    ASSERT_EQ(DecodeAll(s, p), 1);
    EXPECT_EQ(s.beamCount, 2);
    EXPECT_FLOAT_EQ(s.ranges[0], 0.0f);
    EXPECT_EQ(s.quality[0], 0);
    EXPECT_FLOAT_EQ(s.ranges[1], 100.0f);
    EXPECT_EQ(s.quality[1], 5);
    EXPECT_EQ(s.frequency, 240);
    EXPECT_DOUBLE_EQ(s.time, 1000.25);
    EXPECT_EQ(s.checksumValid, 1);
    p[40] ^= 0x01;  // a changed byte only clears the checksum state
    ASSERT_EQ(DecodeAll(s, p), 1);
    EXPECT_EQ(s.checksumValid, 0);

    // Zero beams is a valid packet, unlike the two refused ones that follow.
    auto empty = seabat_r_theta(17, {});
    ASSERT_EQ(DecodeAll(s, empty), 1);
    EXPECT_EQ(s.checksumValid, 1);
    EXPECT_EQ(DecodeAll(s, seabat_r_theta(17, {}, 481)), 0);
    // The two bytes form the big-endian word 0xFFFE. Taken as unsigned it would be 65534 beams, so
    // the sign matters.
    auto negative = seabat_r_theta(18, {});
    negative[32] = 0xFF, negative[33] = 0xFE;  // -2 beams never sizes the arrays
    EXPECT_EQ(DecodeAll(s, negative), 0);
}

TEST(Seabat, IntensityLayouts)
{
    CSeabat s;
    // Type 18: one intensity byte per beam right after the quality nibbles.
    auto p18 = seabat_r_theta(18, {{400, 5, 7}, {800, 4, 9}, {1200, 8, 11}});
    EXPECT_EQ(static_cast<int>(p18.size()), SeabatPacketSize(18, 3));
    ASSERT_EQ(DecodeAll(s, p18), 1);
    EXPECT_EQ(s.hasIntensities, 1);
    EXPECT_EQ(s.intensities[0], 7u);
    EXPECT_EQ(s.intensities[2], 11u);
    EXPECT_EQ(s.checksumValid, 1);
    // The same decoder goes on to type 20, whose results must replace those of type 18. Quality
    // 200 would not fit the four bits of a nibble, and intensity 65535 needs all 16 bits.
    auto p20 = seabat_r_theta(20, {{400, 200, 1000}, {800, 3, 65535}});
    EXPECT_EQ(static_cast<int>(p20.size()), SeabatPacketSize(20, 2));
    ASSERT_EQ(DecodeAll(s, p20), 1);
    EXPECT_EQ(s.quality[0], 200);
    EXPECT_EQ(s.intensities[1], 65535u);
    EXPECT_FLOAT_EQ(s.ranges[1], 200.0f);
    EXPECT_EQ(s.checksumValid, 1);
}

TEST(Seabat, NineThousandSeries)
{
    CSeabat s;
    ASSERT_EQ(DecodeAll(s, seabat_nine_thousand(1, 2, std::vector<int16_t>(20, 0))), 1);
    EXPECT_EQ(s.beamCount, 20);
    // The 20 beams are spread evenly about zero: 19 steps of 4.5 degrees make 85.5, half of which
    // is 42.75 to each side.
    EXPECT_FLOAT_EQ(s.BeamAngle(0), -42.75f);
    EXPECT_FLOAT_EQ(s.BeamAngle(19), 42.75f);
    EXPECT_EQ(s.checksumValid, 1);

    std::vector<int16_t> words(30, 0);
    // As a signed word this is -2. Its lowest two bits are binary 10, the quality 2 expected
    // below, and the range has to keep the sign.
    words[0] = static_cast<int16_t>(0xFFFE);
    ASSERT_EQ(DecodeAll(s, seabat_nine_thousand(0, 1, words)), 1);
    EXPECT_EQ(s.quality[0], 2);
    EXPECT_FLOAT_EQ(s.ranges[0], -1.0f);
    // The words that were just accepted are refused once the second argument is 2, and again with
    // 3 as the first.
    EXPECT_EQ(DecodeAll(s, seabat_nine_thousand(0, 2, words)), 0);
    EXPECT_EQ(DecodeAll(s, seabat_nine_thousand(3, 1, words)), 0);

    ASSERT_EQ(DecodeAll(s, seabat_nine_thousand(4, 0, std::vector<int16_t>(60, 8))), 1);
    EXPECT_EQ(s.hasIntensities, 1);
    EXPECT_EQ(s.intensities[5], 5u);
    EXPECT_EQ(s.checksumValid, 1);
}

TEST(Seabat, SamplePacket)
{
    CSeabat s;
    // Two samples are carried but four are counted: the array takes the counted size and
    // packetSamples the carried number. Each word loses its low four bits, 0x0010 giving 1, and
    // 0xFFF0 must shift as unsigned to give 0x0FFF.
    ASSERT_EQ(DecodeAll(s, seabat_samples({0x0010, 0xFFF0}, 4)), 1);
    EXPECT_EQ(s.packetSamples, 2);
    EXPECT_EQ(s.samples.GetSize(), 4);
    EXPECT_EQ(s.samples[0], 1);
    EXPECT_EQ(s.samples[1], 0x0FFF);
    EXPECT_EQ(s.checksumValid, 1);
    // More samples carried than counted would index past the array: refused.
    EXPECT_EQ(DecodeAll(s, seabat_samples({1, 2, 3}, 2)), 0);
}

TEST(Seabat, ChecksumWriters)
{
    std::vector<uint8_t> p(100, 0);
    p[0] = 0x02;
    p[1] = 17;
    // The filler leaves 14 and 15 at those offsets, so the zeros found there afterwards can only
    // come from the writer. The sum itself goes into the last two bytes, high byte first.
    for (size_t i = 2; i < p.size(); ++i) p[i] = static_cast<uint8_t>(i);
    WriteSeabatChecksum(p.data(), 100);
    EXPECT_EQ(p[14], 0);
    EXPECT_EQ(p[15], 0);
    const uint16_t sum = seabat_sum(p, 4, 98);
    EXPECT_EQ(p[98], sum >> 8);
    EXPECT_EQ(p[99], sum & 0xFF);

    std::vector<uint8_t> tiny = {0xFF, 0xFF, 0x00, 0x00, 23, 0, 9};  // field at 6 does not fit
    // Comparing the whole buffer with a copy shows that no byte at all was written.
    const auto before = tiny;
    WriteSeabatChecksum(tiny.data(), static_cast<unsigned>(tiny.size()));
    EXPECT_EQ(tiny, before);
    std::vector<uint8_t> snp = {'S', 'N', 'P', '0', 1, 2, 3, 4};
    EXPECT_EQ(ComputeSeabatChecksum(snp.data(), static_cast<unsigned>(snp.size())), 0);
    EXPECT_EQ(ComputeSeabatChecksum(nullptr, 10), 0);
}

TEST(Seabat, PacketsCutShortGiveZero)
{
    const std::vector<std::vector<uint8_t>> packets = {
        seabat_r_theta(17, {{400, 5, 0}, {800, 5, 0}, {1, 5, 0}}),
        seabat_r_theta(18, {{400, 5, 1}, {800, 5, 2}}),
        seabat_r_theta(19, {{400, 5, 0}, {800, 5, 0}, {1, 5, 0}}),
        seabat_r_theta(20, {{400, 5, 1}, {800, 5, 2}}),
        seabat_nine_thousand(0, 1, std::vector<int16_t>(30, 4)),
        seabat_nine_thousand(2, 1, std::vector<int16_t>(40, 4)),
        seabat_samples({1, 2}, 2),
    };
    for (const auto& p : packets) {
        CSeabat s;
        // The full packet must decode first, or the refusals below would prove nothing. The type
        // sits at byte 1 or byte 4 depending on the header, so the message prints both.
        ASSERT_EQ(DecodeAll(s, p), 1) << int(p[1]) << " " << int(p[4]);
        for (size_t length = 0; length < p.size(); ++length) {
            // The copy holds exactly the shortened bytes, so a memory checker can catch a read
            // past the cut. The decoder still holds the good packet's results, which must not turn
            // a cut one into a success.
            const std::vector<uint8_t> copy(p.begin(), p.begin() + static_cast<long>(length));
            EXPECT_EQ(s.Decode(copy.data(), static_cast<int>(length)), 0) << length;
        }
    }
}

}  // namespace
