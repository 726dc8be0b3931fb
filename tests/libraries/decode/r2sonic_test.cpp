// R2Sonic packets built from the public layout: the section walk, the header,
// the water-column and snippet decoders and the bathymetry and TruePix
// section readers, with the short and oversized sections they must refuse.
#include <cmath>
#include <cstring>
#include <utility>

#include <gtest/gtest.h>

#include "libraries/decode/r2sonic_bathymetry.h"
#include "libraries/decode/r2sonic_snippets.h"
#include "libraries/decode/r2sonic_truepix.h"
#include "libraries/decode/r2sonic_water_column.h"
#include "tests/libraries/decode/support/r2sonic_fixtures.h"

namespace {

using namespace Zav::decode::test;

// Builds R2Sonic packets section by section, lets the decoders read them and checks both the
// values and the refusals. A packet is first split into sections of known type; a section reader
// or a whole-packet decoder then works on the pieces. H0 comes first in meaning: it sets the
// number of beams, and packets without it are refused. Values are big-endian, angles arrive in
// radians and are checked in degrees. The sections found by the walk point into the packet's
// bytes, so those must stay alive.
std::vector<uint8_t> H0(const r2_h0& h = {})
{
    return r2_section("H0", r2_h0_data(h));
}

// A packet's bytes, kept alive with its walk.
struct Walked {
    std::vector<uint8_t> bytes;
    // The packets are big-endian, and the same order object is later handed to the section reader.
    CByteOrder order{true};
    R2SonicPacket packet;
    explicit Walked(std::vector<uint8_t> b) : bytes(std::move(b))
    {
        // Parses the member, not the parameter b, which was moved from. The sections point into
        // this buffer.
        packet.Parse(bytes.data(), static_cast<int>(bytes.size()), &order);
    }
};

TEST(R2SonicPacket, WalkKeepsKnownSectionsOnly)
{
    r2_s1 s1;
    s1.magnitudes = {1, 2};
    const auto bytes = r2_packet("SNI0", {H0(), r2_section("XX", std::vector<uint8_t>(16)), r2_section("S1", r2_s1_data(s1))});
    // 112 bytes of data plus the 4-byte section head.
    ASSERT_EQ(116u, H0().size());
    Walked w(bytes);
    ASSERT_EQ(2u, w.packet.sections.size());
    EXPECT_EQ(kR2SonicH0, w.packet.sections[0].type);
    EXPECT_EQ(112, w.packet.sections[0].size);
    EXPECT_EQ(kR2SonicS1, w.packet.sections[1].type);
    // The data starts after the 12-byte packet head, the 116-byte H0, the unknown section of 16 +
    // 4 bytes and the 4-byte head of S1. The unknown section is left out of the list, but its size
    // still has to be stepped over.
    EXPECT_EQ(w.bytes.data() + 12 + 116 + 20 + 4, w.packet.sections[1].data);
    EXPECT_EQ(w.packet.sections.begin() + 1, w.packet.FindSection(kR2SonicS1));
    // A missing type gives the end iterator, so callers must compare before using the result.
    EXPECT_EQ(w.packet.sections.end(), w.packet.FindSection(kR2SonicM1));
}

TEST(R2SonicPacket, WalkEndsAtBadSizes)
{
    // A size-4 section is passed over, whatever its name.
    {
        // Size 4 is a section head without data. It is not listed, but the walk goes on and finds
        // H0 behind it.
        Walked w(r2_packet("WCD0", {r2_section("A1", {}), H0()}));
        ASSERT_EQ(1u, w.packet.sections.size());
        EXPECT_EQ(kR2SonicH0, w.packet.sections[0].type);
    }
    // Size 0 (and any size below 4) ends the walk; what came before stays.
    for (int size : {0, 3}) {
        // The size counts the 4-byte head, so a smaller one cannot be right, and a step of 0 would
        // never move on. The second H0 lies behind the bad section and must not be found.
        Walked w(r2_packet("WCD0", {H0(), r2_section("A1", std::vector<uint8_t>(8), size), H0()}));
        ASSERT_EQ(1u, w.packet.sections.size()) << size;
    }
    // A section running past the packet ends it too.
    {
        // The section declares 200 bytes and holds 12, so it may not be listed with a size that
        // reaches outside the buffer.
        auto bytes = r2_packet("WCD0", {H0(), r2_section("A1", std::vector<uint8_t>(8), 200)});
        Walked w(bytes);
        EXPECT_EQ(1u, w.packet.sections.size());
    }
    // A trailing 2-byte stub (no room for a section header) is ignored.
    {
        auto bytes = r2_packet("WCD0", {H0()});
        bytes.push_back('H');
        bytes.push_back('0');
        Walked w(bytes);
        EXPECT_EQ(1u, w.packet.sections.size());
    }
    // Only lends its packet and order object to the null call below.
    Walked empty(std::vector<uint8_t>(12, 0));
    EXPECT_FALSE(empty.packet.Parse(nullptr, 0, &empty.order));
}

TEST(R2SonicHeader, FieldsFromH0)
{
    r2_h0 h;
    h.steeringVertical = 0.5f;
    h.model = "2026";
    Walked w(r2_packet("BTH0", {H0(h)}));
    R2SonicSectionReader reader(&w.order);
    R2SonicHeader out;
    ASSERT_TRUE(reader.DecodeH0(w.packet.sections[0], &out));
    // The model is stored as text, "2026", and comes out as a number.
    EXPECT_EQ(2026, out.modelNumber);
    EXPECT_EQ(100123, out.serialNumber);
    EXPECT_DOUBLE_EQ(1600000000.5, out.time);
    EXPECT_EQ(77, out.pingNumber);
    EXPECT_DOUBLE_EQ(4.0, out.pingRate);
    EXPECT_DOUBLE_EQ(1500.0, out.soundSpeed);
    EXPECT_FLOAT_EQ(34482.8f, static_cast<float>(out.sampleRate));
    // 0.5 radians, about 28.65 degrees.
    EXPECT_DOUBLE_EQ(0.5 * 57.29577951308232, out.txSteeringVertical);
    EXPECT_EQ(4, out.points);

    // The rate is derived from the period, and a period of 0 must give a rate of 0 and not a
    // division by zero.
    h.period = 0.0f;
    Walked zero(r2_packet("BTH0", {H0(h)}));
    ASSERT_TRUE(reader.DecodeH0(zero.packet.sections[0], &out));
    EXPECT_EQ(0.0, out.pingRate);

    auto shortData = r2_h0_data(h);
    // 111 of the 112 bytes are refused, so the fields are not read in part.
    shortData.pop_back();
    Walked cut(r2_packet("BTH0", {r2_section("H0", shortData)}));
    EXPECT_FALSE(reader.DecodeH0(cut.packet.sections[0], &out));
}

// Magnitude of beam i, sample j of a decoded ping, before the display's
// scaling.
float Sample(const WaterColumnPing& ping, int beam, int sample)
{
    // No range check, so callers may ask only for samples that a section has reached.
    return ping.beams[static_cast<size_t>(beam)]->samples[static_cast<size_t>(sample)];
}

TEST(R2SonicWaterColumn, MagnitudeSectionsFillTheirBeamsAndSamples)
{
    r2_h0 h;
    h.points = 5;
    // M1 covers beams 2 and 3 and M2 beam 0, all with samples 100 to 102. Beams 1 and 4 are left
    // without data on purpose.
    r2_m m1;
    m1.samplesPerBeam = 110;
    m1.firstSample = 100;
    m1.sectionSamples = 3;
    m1.totalBeams = 5;
    m1.firstBeam = 2;
    m1.sectionBeams = 2;
    r2_m m2 = m1;
    m2.fourByte = true;
    m2.firstBeam = 0;
    m2.sectionBeams = 1;
    m2.values = {7, 8, 9};
    const auto bytes = r2_packet("WCD0", {H0(h), r2_section("A1", r2_a1_data({0.1f, 0.2f, 0.3f, 0.4f, 0.5f})),
                                          r2_section("M1", r2_m_data(m1)), r2_section("M2", r2_m_data(m2))});
    WaterColumnPing ping;
    ASSERT_TRUE(CR2SonicWaterColumnDecoder().Decode(ping, bytes.data(), static_cast<int>(bytes.size())));
    EXPECT_EQ(77, ping.pingNumber);
    EXPECT_DOUBLE_EQ(1600000000.5, ping.time);
    ASSERT_EQ(5u, ping.beams.size());
    // A beam grows as far as a section reaches (sample 102 of T = 110); beams
    // no section reaches hold no samples.
    const size_t reached[] = {103, 0, 103, 103, 0};
    for (int b = 0; b < 5; ++b) {
        EXPECT_EQ(b + 1, ping.beams[static_cast<size_t>(b)]->beamNumber);
        EXPECT_EQ(reached[b], ping.beams[static_cast<size_t>(b)]->samples.size());
    }
    // The 0.3 radians of A1 keep their sign here, unlike the angles of the Kongsberg formats.
    EXPECT_NEAR(0.3 * 57.29577951308232, ping.beams[2]->beamAngle, 1e-4);
    // Beams 3 and 4 (1-based), samples 100 ... 102.
    EXPECT_EQ(0.0f, Sample(ping, 2, 99));
    EXPECT_EQ(0.0f, Sample(ping, 2, 100));
    EXPECT_EQ(2.0f, Sample(ping, 2, 102));
    // The fixture writes 1000 times the section's beam plus the sample, so beam 3, the second of
    // the section, reads 1000 to 1002.
    EXPECT_EQ(1000.0f, Sample(ping, 3, 100));
    EXPECT_EQ(1002.0f, Sample(ping, 3, 102));
    // M2 takes the first 16-bit word of every 4-byte element.
    EXPECT_EQ(7.0f, Sample(ping, 0, 100));
    EXPECT_EQ(9.0f, Sample(ping, 0, 102));
}

TEST(R2SonicWaterColumn, ElementsOutsideThePingAreSkipped)
{
    r2_h0 h;
    h.points = 3;
    r2_m m;
    m.samplesPerBeam = 10;
    m.firstSample = 8;
    // Four samples are stored per beam but only 8 and 9 lie inside the ping.
    m.sectionSamples = 4;  // samples 8 ... 11 of 10
    m.totalBeams = 3;
    m.firstBeam = 1;
    m.sectionBeams = 3;  // beams 1 ... 3 of 3
    const auto bytes = r2_packet("WCD0", {H0(h), r2_section("M1", r2_m_data(m))});
    WaterColumnPing ping;
    ASSERT_TRUE(CR2SonicWaterColumnDecoder().Decode(ping, bytes.data(), static_cast<int>(bytes.size())));
    ASSERT_EQ(3u, ping.beams.size());
    EXPECT_EQ(0.0f, Sample(ping, 1, 8));  // section beam 0, sample 0
    EXPECT_EQ(1.0f, Sample(ping, 1, 9));
    // The second stored beam starts at element 4, since the step between beams is the section's
    // full 4 samples and not the 2 that are kept. A step of 2 would not give 1001 here.
    EXPECT_EQ(1001.0f, Sample(ping, 2, 9));
    // Beam 0 is not reached; beams 1 and 2 grow to T.
    EXPECT_TRUE(ping.beams[0]->samples.empty());
    EXPECT_EQ(10u, ping.beams[1]->samples.size());
    EXPECT_EQ(10u, ping.beams[2]->samples.size());
}

TEST(R2SonicWaterColumn, PacketsFillOnePingFurtherAndFurther)
{
    // A ping of 2 560 beams of 16 896 samples declared, two small sections in
    // two packets: only the samples they reach are held, and the second packet
    // grows the beam it reaches further, keeping the first packet's values.
    r2_h0 h;
    // Allocating all of it would take 2560 * 16896 = 43 253 760 samples, about 173 MB as floats,
    // for a packet that carries two.
    h.points = 2560;
    r2_m m;
    m.samplesPerBeam = 16896;
    m.sectionSamples = 2;
    m.totalBeams = 2560;
    m.firstBeam = 100;
    m.sectionBeams = 1;
    m.values = {5, 6};
    const auto first = r2_packet("WCD0", {H0(h), r2_section("M1", r2_m_data(m))});
    // Both packets carry the same ping number. The second one writes samples 40 and 41 of the beam
    // that already has samples 0 and 1.
    m.firstSample = 40;
    m.values = {7, 8};
    const auto second = r2_packet("WCD0", {H0(h), r2_section("M1", r2_m_data(m))});
    WaterColumnPing ping;
    ASSERT_TRUE(CR2SonicWaterColumnDecoder().Decode(ping, first.data(), static_cast<int>(first.size())));
    ASSERT_EQ(2560u, ping.beams.size());
    EXPECT_EQ(2u, ping.beams[100]->samples.size());
    EXPECT_TRUE(ping.beams[99]->samples.empty());
    // A new decoder is used for the second packet, so what is known of the ping so far has to come
    // from the ping itself.
    ASSERT_TRUE(CR2SonicWaterColumnDecoder().Decode(ping, second.data(), static_cast<int>(second.size())));
    // 40 + 2 samples; the gap from 2 to 39 reads 0.
    ASSERT_EQ(42u, ping.beams[100]->samples.size());
    EXPECT_EQ(5.0f, Sample(ping, 100, 0));
    EXPECT_EQ(6.0f, Sample(ping, 100, 1));
    EXPECT_EQ(0.0f, Sample(ping, 100, 2));
    EXPECT_EQ(8.0f, Sample(ping, 100, 41));
    EXPECT_EQ(42, ping.GetMaxSampleExtent());
}

TEST(R2SonicWaterColumn, RefusedPackets)
{
    WaterColumnPing ping;
    // Gives the ping beams to lose, since an empty one could not show that a refusal clears it.
    ping.Resize(2, 3);
    // No H0: the ping is cleared.
    r2_m m;
    m.samplesPerBeam = 4;
    m.sectionSamples = 1;
    m.totalBeams = 1;
    m.sectionBeams = 1;
    const auto noHeader = r2_packet("WCD0", {r2_section("M1", r2_m_data(m))});
    EXPECT_FALSE(CR2SonicWaterColumnDecoder().Decode(ping, noHeader.data(), static_cast<int>(noHeader.size())));
    EXPECT_TRUE(ping.beams.empty());
    // More sample values than a ping may hold: refused whole.
    r2_m huge;
    // 268 435 456 samples for a single beam. The declared product is tested before anything is
    // allocated.
    huge.samplesPerBeam = 0x10000000u;
    huge.totalBeams = 1;
    const auto big = r2_packet("WCD0", {H0(), r2_section("M1", r2_m_data(huge))});
    // The refusal above emptied the ping, so it is filled again for this check.
    ping.Resize(2, 3);
    EXPECT_FALSE(CR2SonicWaterColumnDecoder().Decode(ping, big.data(), static_cast<int>(big.size())));
    EXPECT_TRUE(ping.beams.empty());
    // An M section shorter than its elements is passed over.
    r2_m cut = m;
    auto data = r2_m_data(cut);
    // One byte less than the elements need. The section is passed over as a whole, yet the packet
    // is accepted and its four beams are made from H0.
    data.pop_back();
    const auto shortM = r2_packet("WCD0", {H0(), r2_section("M1", data)});
    ASSERT_TRUE(CR2SonicWaterColumnDecoder().Decode(ping, shortM.data(), static_cast<int>(shortM.size())));
    EXPECT_EQ(4u, ping.beams.size());
    EXPECT_TRUE(ping.beams[0]->samples.empty());
    EXPECT_FALSE(CR2SonicWaterColumnDecoder().Decode(ping, nullptr, 0));
}

// One snippet with the gains at its first and last sample, the raw magnitudes and what they must
// become.
struct S1Case {
    float g0, g1;
    std::vector<uint16_t> magnitudes;
    std::vector<uint16_t> expected;
};

TEST(R2SonicSnippets, GainRampAndRefusals)
{
    // The gain runs linearly from the first to the last sample: gains 1 and 3 over three samples
    // give 1, 2, 3, so 10, 10, 10 becomes 10, 20, 30. A gain of 0 at either end switches the ramp
    // off and leaves the magnitudes alone. A single sample gets the mean, 5 * 3 = 15, and products
    // below 0 become 0.
    const S1Case cases[] = {
        {1.0f, 3.0f, {10, 10, 10}, {10, 20, 30}},
        {1.0f, 0.0f, {10, 10, 10}, {10, 10, 10}},
        {0.0f, 3.0f, {10, 10, 10}, {10, 10, 10}},
        {2.0f, 4.0f, {5}, {15}},                       // one sample: the mean gain
        {1000.0f, 1000.0f, {60000, 1}, {65535, 1000}},  // products held to 16 bits
        {-1.0f, -1.0f, {5, 5}, {0, 0}},
    };
    for (const S1Case& c : cases) {
        r2_h0 h;
        h.points = 2;
        r2_s1 s;
        // With two beams declared, 1 is the last valid index, and beam 0 must stay empty.
        s.beam = 1;
        s.gain0 = c.g0;
        s.gain1 = c.g1;
        s.angle = 0.25f;
        s.magnitudes = c.magnitudes;
        const auto bytes = r2_packet("SNI0", {H0(h), r2_section("S1", r2_s1_data(s))});
        CMBEImage image;
        R2SonicHeader header;
        ASSERT_TRUE(DecodeR2SonicSnippets(&image, &header, bytes.data(), static_cast<int>(bytes.size())));
        EXPECT_EQ(10301, image.decoderType);
        EXPECT_EQ(0, image.amplitudeMode);
        EXPECT_EQ(77, image.pingNumber);
        ASSERT_EQ(2, image.beams.GetSize());
        const CBeamImage& b = *image.beams[1];
        // Snippet beams are numbered from 0, while the water-column decoder numbers from 1.
        EXPECT_EQ(1, b.beamNumber);  // the index itself
        EXPECT_EQ(static_cast<int>(c.expected.size()), b.sampleCount);
        EXPECT_FLOAT_EQ(100.0f, b.detectedRange);
        EXPECT_FLOAT_EQ(static_cast<float>(0.25f * 57.29577951308232), b.beamAngle);
        // The size is checked first, as the loop below reads as many samples as are expected.
        ASSERT_EQ(static_cast<INT_PTR>(c.expected.size()), b.samples.GetSize());
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(c.expected[i], b.samples[static_cast<INT_PTR>(i)]) << c.g0 << " " << c.g1 << " " << i;
        EXPECT_EQ(0, image.beams[0]->samples.GetSize());
    }
}

TEST(R2SonicSnippets, BeamsOutsideTheHeaderAndShortSections)
{
    r2_h0 h;
    h.points = 5;
    r2_s1 outside;
    // Indexes run from 0 to 4, so 5 is the first one outside. The section is skipped and the
    // packet is still accepted.
    outside.beam = 5;
    outside.magnitudes = {1, 2};
    r2_s1 shortOne;
    shortOne.beam = 2;
    shortOne.magnitudes = {1, 2};
    shortOne.declaredCount = 3;  // one sample more than the section holds
    const auto bytes = r2_packet("SNI0", {H0(h), r2_section("S1", r2_s1_data(outside)),
                                          r2_section("S1", r2_s1_data(shortOne))});
    CMBEImage image;
    R2SonicHeader header;
    ASSERT_TRUE(DecodeR2SonicSnippets(&image, &header, bytes.data(), static_cast<int>(bytes.size())));
    ASSERT_EQ(5, image.beams.GetSize());
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(0, image.beams[i]->samples.GetSize()) << i;
    // The short section's count and number are written, not its samples.
    EXPECT_EQ(2, image.beams[2]->beamNumber);
    // sampleCount is the declared number and can exceed the samples held, here 3 against 0, so
    // loops over the samples must use the array's own size.
    EXPECT_EQ(3, image.beams[2]->sampleCount);

    const auto noHeader = r2_packet("SNI0", {r2_section("S1", r2_s1_data(outside))});
    // Three beams are set so that the refusal can be seen to clear the image.
    image.SetBeamCount(3);
    EXPECT_FALSE(DecodeR2SonicSnippets(&image, &header, noHeader.data(), static_cast<int>(noHeader.size())));
    EXPECT_EQ(0, image.beams.GetSize());
    EXPECT_FALSE(DecodeR2SonicSnippets(&image, &header, nullptr, 0));
}

TEST(R2SonicPackets, HeadersDeclaringMoreBeamsThanAPingHoldsAreRefused)
{
    // The limit itself is accepted and one more is refused; 65535 is the largest number the 16-bit
    // field can declare.
    for (const int points : {kR2SonicMaxBeams, kR2SonicMaxBeams + 1, 65535}) {
        r2_h0 h;
        h.points = static_cast<uint16_t>(points);
        r2_s1 one;
        one.beam = 1;
        one.magnitudes = {1, 2};
        const auto sni0 = r2_packet("SNI0", {H0(h), r2_section("S1", r2_s1_data(one))});
        CMBEImage image;
        R2SonicHeader header;
        const bool held = points <= kR2SonicMaxBeams;
        EXPECT_EQ(held, DecodeR2SonicSnippets(&image, &header, sni0.data(), static_cast<int>(sni0.size()))) << points;
        // A refused image ends without beams, so nothing is allocated for the declared number.
        EXPECT_EQ(held ? points : 0, image.beams.GetSize()) << points;

        const auto wcd0 = r2_packet("WCD0", {H0(h)});
        WaterColumnPing ping;
        EXPECT_EQ(held, CR2SonicWaterColumnDecoder().Decode(ping, wcd0.data(), static_cast<int>(wcd0.size())))
            << points;
        EXPECT_EQ(held ? static_cast<size_t>(points) : 0u, ping.beams.size()) << points;
    }
}

TEST(R2SonicBathymetry, HeadRangesAnglesQualityAndIntensities)
{
    r2_h0 h;
    h.points = 3;
    h.steeringVertical = 0.1f;
    CByteOrder order(true);
    R2SonicSectionReader reader(&order);
    const auto h0 = H0(h);
    Walked head(r2_packet("BTH0", {h0}));
    R2SonicBathyRecord record;
    // The steering angle is returned beside the record, because the angle sections need it later
    // as an argument.
    double steering = 0.0;
    ASSERT_TRUE(reader.DecodeBathyHead(head.packet.sections[0], &record, &steering));
    EXPECT_EQ(3, record.head.BeamCount);
    EXPECT_EQ(77, record.head.PingNumber);
    EXPECT_EQ(1u, record.head.SampleRate);
    EXPECT_EQ(0, record.head.Word24);
    EXPECT_DOUBLE_EQ(1500.0, record.head.SoundVelocity);
    // The ping rate sits in a byte array of the record, and memcpy reads it as a float without
    // breaking alignment or aliasing rules.
    float rate;
    std::memcpy(&rate, record.head.Carried40, 4);
    EXPECT_FLOAT_EQ(4.0f, rate);
    // 1600000000.5 falls in September 2020, and the half second becomes 500 milliseconds.
    EXPECT_EQ(2020, record.head.Time.wYear);
    EXPECT_EQ(500, record.head.Time.wMilliseconds);
    EXPECT_NEAR(0.1 * 57.29577951308232, steering, 1e-5);
    ASSERT_EQ(3, record.beams.GetSize());

    be_bytes r0;
    // A scale followed by one 16-bit count per beam.
    r0.f32(0.001f).u16(100).u16(200).u16(300);
    be_bytes a0;
    // First and last angle in radians, padded to 32 bytes. Three beams are spread evenly over
    // them: -1, 0 and 1.
    a0.f32(-1.0f).f32(1.0f).zeros(24);
    be_bytes a2;
    // Here the angles add up: a start of -1, then each step times 0.5 is added to the beam before.
    // Steps 0, 1, 2 give -1, -0.5 and 0.5 radians.
    a2.f32(-1.0f).f32(0.5f).zeros(24).u16(0).u16(1).u16(2);
    be_bytes i1;
    i1.f32(0.5f).u16(10).u16(20).u16(30);
    Walked body(r2_packet("BTH0", {r2_section("R0", r0.bytes), r2_section("A0", a0.bytes),
                                   r2_section("Q0", std::vector<uint8_t>(4, 0xFF)), r2_section("I1", i1.bytes)}));
    const auto& s = body.packet.sections;
    for (INT_PTR i = 0; i < 3; ++i)
        record.beams[i].Quality[0] = 9;
    // The head was decoded into this record before, which gave it the three beams that these
    // sections fill. Each section writes its own fields and leaves the others.
    ASSERT_TRUE(reader.DecodeR0(s[0], &record));
    ASSERT_TRUE(reader.DecodeA0(s[1], &record, steering));
    ASSERT_TRUE(reader.DecodeQ0(s[2], &record));
    ASSERT_TRUE(reader.DecodeI1(s[3], &record));
    const double deg = 57.29577951308232;
    for (INT_PTR i = 0; i < 3; ++i) {
        const sEchoSounderBeamEntry& b = record.beams[i];
        EXPECT_EQ(i + 1, b.BeamNumber);
        // Count times half the scale: 100 * 0.0005 = 0.05 for the first beam. The constants are
        // multiplied in float, as a product in double could differ in the last digits.
        EXPECT_FLOAT_EQ(static_cast<float>(100 * (i + 1)) * (0.001f * 0.5f), static_cast<float>(b.Value1));
        EXPECT_NEAR(-deg + deg * static_cast<double>(i), b.Value3, 1e-4);
        EXPECT_DOUBLE_EQ(steering, b.Value2);
        EXPECT_EQ(0, b.Quality[0]);
        // Scale 0.5 times 10, 20 and 30 gives 5, 10 and 15.
        EXPECT_DOUBLE_EQ(5.0 * static_cast<double>(i + 1), b.Reflectivity);
    }
    Walked steps(r2_packet("BTH0", {r2_section("A2", a2.bytes)}));
    // Decoded into the same record, so the new angles replace those of A0.
    ASSERT_TRUE(reader.DecodeA2(steps.packet.sections[0], &record, 0.0));
    EXPECT_NEAR(-deg, record.beams[0].Value3, 1e-4);
    EXPECT_NEAR(-deg + 0.5 * deg, record.beams[1].Value3, 1e-4);
    EXPECT_NEAR(-deg + 1.5 * deg, record.beams[2].Value3, 1e-4);

    // R0 holding only 2n bytes (no scale word room) is refused.
    Walked cut(r2_packet("BTH0", {r2_section("R0", std::vector<uint8_t>(6, 1))}));
    EXPECT_FALSE(reader.DecodeR0(cut.packet.sections[0], &record));
    EXPECT_FALSE(reader.DecodeR0(s[1], &record));  // wrong type

    // One beam: A0 gives it the first angle.
    R2SonicBathyRecord single;
    // The spacing between beams divides by the beam count less one, which would be zero here.
    single.head.BeamCount = 1;
    ASSERT_TRUE(reader.DecodeA0(s[1], &single, 0.0));
    EXPECT_NEAR(-deg, single.beams[0].Value3, 1e-4);
}

TEST(R2SonicBathymetry, HeadDeclaringTooManyBeamsIsRefused)
{
    // The head makes every declared beam and a 32-byte A0 fills them all: a
    // head beyond the beam limit is refused with the record and steering as
    // they were.
    CByteOrder order(true);
    R2SonicSectionReader reader(&order);
    r2_h0 h;
    h.points = 2;
    // A small head is accepted first, so the refusals below come from the beam count and not from
    // the packet's form.
    Walked first(r2_packet("BTH0", {H0(h)}));
    R2SonicBathyRecord record;
    double steering = 0.0;
    ASSERT_TRUE(reader.DecodeBathyHead(first.packet.sections[0], &record, &steering));
    struct Case {
        int points;
        bool result;
    } cases[] = {{kR2SonicMaxBeams + 1, false}, {65535, false}, {kR2SonicMaxBeams, true}};
    for (const auto& c : cases) {
        h.points = static_cast<uint16_t>(c.points);
        // The new ping number differs from the 77 already in the record, so it shows whether the
        // head was written.
        h.ping = 78;
        Walked head(r2_packet("BTH0", {H0(h)}));
        R2SonicBathyRecord kept;
        kept.head.BeamCount = 2;
        kept.head.PingNumber = 77;
        kept.beams.SetSize(2);
        // A value the packet would not produce, to prove that a refusal leaves the output argument
        // alone.
        double keptSteering = 9.0;
        EXPECT_EQ(reader.DecodeBathyHead(head.packet.sections[0], &kept, &keptSteering), c.result) << c.points;
        EXPECT_EQ(kept.beams.GetSize(), c.result ? c.points : 2) << c.points;
        EXPECT_EQ(kept.head.BeamCount, c.result ? c.points : 2) << c.points;
        EXPECT_EQ(kept.head.PingNumber, c.result ? 78 : 77) << c.points;
        if (!c.result) {
            EXPECT_EQ(keptSteering, 9.0) << c.points;
        }
    }
}

// Prepares a line with one channel per side, as D0 and D1 need; a line with a single channel is
// refused at the end of the test below. The sound speed is set for the placement of samples by
// angle.
void TwoSides(C6041SideScanLine& line)
{
    line.SetChannelCount(2, 0);
    line.soundSpeed = 1500;
}

TEST(R2SonicTruePix, D0AndD1FillBothSides)
{
    CByteOrder order(true);
    R2SonicSectionReader reader(&order);
    R2SonicHeader header;
    header.sampleRate = 1000.0;
    be_bytes d0;
    // A total of 6 samples, first sample 4 and 3 pairs, so the section covers 4 to 6 while the
    // channel ends at 5. Each pair holds one value for each side.
    d0.u32(1).u32(6).u32(4).u16(3).u16(0).zeros(32);
    d0.u16(11).u16(21).u16(12).u16(22).u16(13).u16(23);
    be_bytes d1;
    d1.u32(1).u32(6).u32(4).u16(2).u16(0).zeros(32).f32(0.0f);
    // Here every magnitude is followed by an angle, 0 throughout, again with the two sides in
    // turn.
    d1.u16(31).u16(0).u16(41).u16(0).u16(32).u16(0).u16(42).u16(0);
    Walked w(r2_packet("TPX0", {r2_section("D0", d0.bytes), r2_section("D1", d1.bytes)}));
    ASSERT_EQ(2u, w.packet.sections.size());
    uint32_t o0, o1, o2, o3;
    ASSERT_TRUE(reader.PeekD(w.packet.sections[0], &o0, &o1, &o2, &o3));
    EXPECT_EQ(1u, o0);
    EXPECT_EQ(6u, o1);
    // PeekD returns the number of pairs and then the end, 4 + 3 = 7. It can exceed the total of 6,
    // so a caller cannot use it as a channel size.
    EXPECT_EQ(3u, o2);
    EXPECT_EQ(7u, o3);

    C6041SideScanLine line;
    TwoSides(line);
    ASSERT_TRUE(reader.DecodeD0(w.packet.sections[0], header, line));
    // The channels are sized from the declared total and not from what this section reaches.
    ASSERT_EQ(6, line.GetChannel(0)->samples.GetSize());
    // Element 4 and 5 written, the third pair (element 6) is past the channel.
    EXPECT_EQ(11, line.GetChannel(0)->samples[4]);
    EXPECT_EQ(12, line.GetChannel(0)->samples[5]);
    EXPECT_EQ(21, line.GetChannel(1)->samples[4]);
    EXPECT_EQ(22, line.GetChannel(1)->samples[5]);

    // With false the angles are ignored and the pairs go to samples 4 and 5, as in D0.
    ASSERT_TRUE(reader.DecodeD1(w.packet.sections[1], header, line, false));
    EXPECT_EQ(31, line.GetChannel(0)->samples[4]);
    EXPECT_EQ(41, line.GetChannel(1)->samples[4]);
    // With true the angle decides the position. This call runs last because it clears the samples
    // written before.
    ASSERT_TRUE(reader.DecodeD1(w.packet.sections[1], header, line, true));
    EXPECT_EQ(4u, line.flags);
    // Angle 0: every magnitude lands on sample 0; the rest are cleared.
    EXPECT_EQ(32, line.GetChannel(0)->samples[0]);
    EXPECT_EQ(0, line.GetChannel(0)->samples[4]);

    C6041SideScanLine one;
    one.SetChannelCount(1, 0);
    EXPECT_FALSE(reader.DecodeD0(w.packet.sections[0], header, one));

    // D0 shorter than its pairs is refused.
    auto cut = d0.bytes;
    // The last pair loses one byte. The section is refused even though that pair lies past the
    // channel and would not be written.
    cut.pop_back();
    Walked shortD0(r2_packet("TPX0", {r2_section("D0", cut)}));
    EXPECT_FALSE(reader.DecodeD0(shortD0.packet.sections[0], header, line));
}

}  // namespace
