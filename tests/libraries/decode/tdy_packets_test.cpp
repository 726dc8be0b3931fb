// MB1 TDY packets built from the public layout: kinds and names, the packed
// time stamp, and the snippet decoder with its bounds.
#include <cmath>
#include <cstring>
#include <limits>

#include <gtest/gtest.h>

#include "libraries/decode/tdy_packets.h"
#include "tests/libraries/decode/support/tdy_fixtures.h"

namespace {

using namespace Zav::decode::test;

// Feeds hand-built and fixture-built packets to the type probe, the time packing and the snippet
// decoder. PutU32 overwrites four bytes in the host's byte order, and the tests use it to fill in
// header fields or to spoil one field of a good packet. It checks no bounds, so the caller keeps
// at + 4 within the vector. The decoder holds a pointer to the image it fills, so the checks read
// the image once Decode has returned.
void PutU32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    std::memcpy(b.data() + at, &v, 4);
}

TEST(TdyPackets, KindsAndNames)
{
    // With the fields at 41, 53, 61 and 69 still zero, even a full 93 bytes under the right tag
    // give type 0.
    std::vector<uint8_t> b(93, 0);
    std::memcpy(b.data(), "TDYMB01", 7);
    EXPECT_EQ(0, GetTdyPacketType(b.data(), 92));
    EXPECT_EQ(0, GetTdyPacketType(b.data(), 7));
    EXPECT_EQ(0, GetTdyPacketType(b.data(), 93));
    PutU32(b, 41, 100);
    PutU32(b, 53, 100);
    PutU32(b, 61, 200);
    EXPECT_EQ(2, GetTdyPacketType(b.data(), 93));
    // The field at 41 outranks the one at 61: with both set the type was 2, and clearing 41 alone
    // turns the same buffer into type 3.
    PutU32(b, 41, 0);
    EXPECT_EQ(3, GetTdyPacketType(b.data(), 93));
    PutU32(b, 61, 0);
    PutU32(b, 69, 300);
    EXPECT_EQ(4, GetTdyPacketType(b.data(), 93));
    // Only the tag changes here. This kind is recognised from 8 bytes, far below the 93 used for
    // the other tag.
    std::memcpy(b.data(), "TDYRTA1", 7);
    EXPECT_EQ(1, GetTdyPacketType(b.data(), 8));
    std::memcpy(b.data(), "TDYXX01", 7);
    EXPECT_EQ(0, GetTdyPacketType(b.data(), 93));

    const char* names[] = {"Unknown", "RTA Serial", "Bathy", "Snippets", "Sidescan", ""};
    for (int k = 0; k <= 5; ++k)
        EXPECT_STREQ(names[k], GetTdyPacketTypeName(k).GetString()) << k;
    // Numbers outside the table on either side give an empty name, while 0 has the real name
    // "Unknown".
    EXPECT_STREQ("", GetTdyPacketTypeName(-1).GetString());
}

TEST(TdyPackets, PackAndUnpackTime)
{
    uint8_t record[23] = {};
    SYSTEMTIME t{};
    t.wYear = 2021;
    t.wMonth = 7;
    t.wDay = 15;
    t.wHour = 12;
    t.wMinute = 34;
    t.wSecond = 56;
    t.wMilliseconds = 500;
    PackTdyTime(record, &t);
    // The fraction fills bytes 15 to 22, the end of the 23-byte record. It counts 100000 to the
    // second, so 500 ms is stored as 500 * 100 = 50000.
    uint64_t fraction;
    std::memcpy(&fraction, record + 15, 8);
    EXPECT_EQ(50000u, fraction);
    SYSTEMTIME out{};
    UnpackTdyTime(&out, record);
    EXPECT_EQ(2021, out.wYear);
    EXPECT_EQ(7, out.wMonth);
    EXPECT_EQ(15, out.wDay);
    EXPECT_EQ(12, out.wHour);
    EXPECT_EQ(34, out.wMinute);
    EXPECT_EQ(56, out.wSecond);
    EXPECT_EQ(500, out.wMilliseconds);

    // A fraction of a whole second or a field outside the calendar: all zero.
    const uint64_t whole = 100000;
    // 100000 is one past the largest valid fraction, 99999. The output still holds the 2021 time,
    // so the zeros below show that it was cleared and not just skipped.
    std::memcpy(record + 15, &whole, 8);
    UnpackTdyTime(&out, record);
    EXPECT_EQ(0, out.wYear);
    EXPECT_EQ(0, out.wMilliseconds);
    // Packing again restores a valid fraction, which leaves the date as the only fault: day 31 in
    // byte 11 and month 2 in byte 10.
    PackTdyTime(record, &t);
    record[11] = 31;
    record[10] = 2;
    UnpackTdyTime(&out, record);
    EXPECT_EQ(0, out.wYear);
    EXPECT_EQ(0, out.wMonth);
}

TEST(TdySnippets, SamplesAndBeamGeometry)
{
    tdy_packet p;
    tdy_beam a;
    a.angle = 0.5f;
    a.detection = 100;
    // The first five samples cover the conversion to 16 bits, which divides by 5: 1000 gives 200,
    // -5 is held at 0, 400000 would give 80000 and is held at 65535, NaN becomes 0, and 12 / 5 =
    // 2.4 becomes 2.
    a.samples = {1000.0f, -5.0f, 400000.0f, std::numeric_limits<float>::quiet_NaN(), 12.0f,
                 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f};
    tdy_beam b;
    b.detection = 7;
    b.samples = {50.0f};
    p.beams = {a, b};
    const auto bytes = tdy_build(p);
    CMBEImage image;
    // Stale values that a successful decode has to reset to zero.
    image.decoderType = 99;
    image.soundSpeed = 1500.0;
    ASSERT_TRUE(CTdySnippetDecoder(&image).Decode(bytes.data(), static_cast<int>(bytes.size())));
    EXPECT_EQ(4242, image.pingNumber);
    EXPECT_EQ(2, image.amplitudeMode);
    EXPECT_EQ(0, image.decoderType);
    EXPECT_EQ(0.0, image.soundSpeed);
    EXPECT_FLOAT_EQ(12500.0f, static_cast<float>(image.sampleRate));
    ASSERT_EQ(2, image.beams.GetSize());
    const CBeamImage& first = *image.beams[0];
    EXPECT_EQ(1, first.beamNumber);
    EXPECT_EQ(11, first.sampleCount);
    // The centre is the whole-number half of the count, 11 / 2 = 5.
    EXPECT_EQ(5, first.centerSample);
    EXPECT_FLOAT_EQ(52.5f, first.detectedRange);
    // The packet holds radians and the image degrees.
    EXPECT_FLOAT_EQ(static_cast<float>(0.5f * 57.29577951308232), first.beamAngle);
    const uint16_t expected[] = {200, 0, 65535, 0, 2};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(expected[i], first.samples[i]) << i;
    EXPECT_EQ(10, image.beams[1]->samples[0]);
    EXPECT_EQ(2, image.beams[1]->beamNumber);
}

TEST(TdySnippets, RefusedPacketsLeaveTheImage)
{
    tdy_packet p;
    tdy_beam b;
    b.samples = {1.0f, 2.0f, 3.0f};
    p.beams = {b, b};
    const auto good = tdy_build(p);

    auto bigger = p;
    bigger.sizeDelta = 1;  // packet size beyond the bytes
    tdy_packet noSnippets;
    noSnippets.snippets = false;
    noSnippets.sideScan = true;
    auto cutSamples = good;
    cutSamples.pop_back();
    // The size field is brought into line with the shortened bytes, so the refusal has to come
    // from the missing sample data and not from the size check.
    PutU32(cutSamples, 7, static_cast<uint32_t>(cutSamples.size()));
    auto countPast = good;
    // The second beam's count claims more samples than the packet holds.
    const size_t s = [&] { uint32_t v; std::memcpy(&v, good.data() + 61, 4); return v; }();
    // At four bytes a sample, 0x40000000 samples take 2^32 bytes, which is 0 in 32-bit arithmetic.
    // A bounds check that multiplies in 32 bits would let this count through.
    PutU32(countPast, s + 11 + 8 * 2 + 4, 0x40000000u);
    auto sectionPast = good;
    // The offset itself lies inside the packet, but only 5 bytes remain behind it.
    PutU32(sectionPast, 61, static_cast<uint32_t>(good.size()) - 5);
    auto bathyPast = good;
    PutU32(bathyPast, 41, static_cast<uint32_t>(good.size()) - 4);
    std::vector<uint8_t> short92(good.begin(), good.begin() + 92);

    const std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
        {"size beyond length", tdy_build(bigger)}, {"side scan only", tdy_build(noSnippets)},
        {"samples cut", cutSamples},              {"count past end", countPast},
        {"section past end", sectionPast},        {"bathymetry past end", bathyPast},
        {"92 bytes", short92},
    };
    for (const auto& [name, bytes] : cases) {
        CMBEImage image;
        // The image starts with recognisable content, so a decoder that resizes or writes before
        // it has checked the whole packet is caught.
        image.SetBeamCount(3);
        image.pingNumber = 5;
        EXPECT_FALSE(CTdySnippetDecoder(&image).Decode(bytes.data(), static_cast<int>(bytes.size()))) << name;
        EXPECT_EQ(3, image.beams.GetSize()) << name;
        EXPECT_EQ(5, image.pingNumber) << name;
    }
}

}  // namespace
