// The EM water-column datagram on fixtures of the public layout: scaled
// header values, sectors, beam heads and samples, and the refusal of
// datagrams whose parts run into the end byte.
#include <gtest/gtest.h>

#include "libraries/decode/em_water_column.h"
#include "tests/libraries/decode/support/em_fixtures.h"

namespace {

using namespace Zav::decode::test;
using KongsbergEM::CWaterColumn;

// Checks the EM water-column decoder by building a datagram in memory, turning it into bytes with
// k_frame and decoding those bytes into a WaterColumnPing. One nine-beam datagram, made here, is
// the base that the tests alter field by field. Its beams differ in angle, start sample, range,
// sector and length, so a value read from the wrong beam shows. The decoder holds a pointer to the
// ping and fills it only on success, while header and sectors are read back from the decoder
// itself.
k_datagram Sample(bool bigEndian = false)
{
    k_datagram k;
    k.head.bigEndian = bigEndian;
    k.head.counter = 321;
    k.sectors = {{-150, 3000, 0}, {200, 2900, 1}};
    for (int i = 0; i < 9; ++i) {
        k_beam b;
        b.angle = static_cast<int16_t>(4500 - i * 1000);
        b.startSample = static_cast<uint16_t>(i);
        b.detectedRange = static_cast<uint16_t>(100 + i);
        b.sector = static_cast<uint8_t>(i % 2);
        b.number = 255;
        b.samples.assign(static_cast<size_t>(i + 1), static_cast<int8_t>(-i));
        k.beams.push_back(b);
    }
    k.beams[3].sector = 9;    // no such sector
    k.beams[5].number = 17;  // given number
    return k;
}

TEST(EmWaterColumn, DecodesTheFixtureInBothByteOrders)
{
    for (const bool big : {false, true}) {
        const auto frame = k_frame(Sample(big));
        WaterColumnPing ping;
        CWaterColumn decoder(&ping);
        // ASSERT leaves the test on failure, which matters because the lines below index into
        // sectors and beams that a refused frame would not have made.
        ASSERT_TRUE(decoder.Decode(frame.data(), static_cast<int>(frame.size()))) << big;
        const auto& h = decoder.GetHeader();
        EXPECT_EQ(1485.0, h.soundSpeed);
        EXPECT_DOUBLE_EQ(12345.67, h.sampleRate);
        EXPECT_DOUBLE_EQ(-0.25, h.txHeave);
        EXPECT_EQ(2, h.txSectorCount);
        EXPECT_EQ(9, h.beamCount);
        EXPECT_EQ(321, ping.pingNumber);
        EXPECT_EQ(1485.0, ping.soundSpeed);
        EXPECT_DOUBLE_EQ(12345.67, ping.sampleRate);
        // A double near 1.67e9 resolves about 2.4e-7, so 1e-6 is close to the tightest tolerance
        // that can still pass.
        EXPECT_NEAR(1667997415.593, ping.time, 1e-6);
        ASSERT_EQ(2u, decoder.GetSectors().size());
        // The raw frequency 3000 becomes 30000, a factor of ten, and the raw tilt -150 becomes
        // -1.5, a factor of a hundredth. Sectors are looked up by their number, not by their place
        // in the list.
        EXPECT_EQ(30000, decoder.GetSectors().at(0).frequency);
        EXPECT_DOUBLE_EQ(-1.5, decoder.GetSectors().at(0).tiltAngle);
        // Beam i holds i + 1 samples, so the longest is beam 8 with 9.
        EXPECT_EQ(9, decoder.GetMaxSampleCount());

        ASSERT_EQ(9u, ping.beams.size());
        const WaterColumnBeam& b0 = *ping.beams[0];
        // Beam 0 is built with 4500 hundredths of a degree; the decoder scales this and flips its
        // sign, giving -45.0.
        EXPECT_DOUBLE_EQ(-45.0, b0.beamAngle);
        EXPECT_DOUBLE_EQ(-1.5, b0.txTiltAngle);
        EXPECT_DOUBLE_EQ(2.0, ping.beams[1]->txTiltAngle);
        // Beam 3 names sector 9, which does not exist, so its tilt stays 0 instead of being taken
        // from a neighbour.
        EXPECT_EQ(0.0, ping.beams[3]->txTiltAngle);
        // A stored number of 255 is replaced by index + 1, so beam 0 gets 1 and beam 7 gets 8. A
        // given number is raised by one instead: 17 in beam 5 reads 18.
        EXPECT_EQ(1, b0.beamNumber);
        EXPECT_EQ(8, ping.beams[7]->beamNumber);
        EXPECT_EQ(18, ping.beams[5]->beamNumber);
        EXPECT_EQ(4, ping.beams[4]->startSample);
        EXPECT_EQ(104, ping.beams[4]->detectedRange);
        // Samples become floats without scaling: beam 4 was given five values of -4.
        EXPECT_EQ(std::vector<float>(5, -4.0f), ping.beams[4]->samples);
    }
}

TEST(EmWaterColumn, ARepeatedSectorNumberOverwrites)
{
    k_datagram k = Sample();
    // Both entries carry sector number 1. The later one wins, so beam 1 gets 300 / 100 = 3.0
    // degrees, while beam 0 asks for sector 0, now absent, and gets 0.
    k.sectors = {{100, 1000, 1}, {300, 1000, 1}};
    const auto frame = k_frame(k);
    WaterColumnPing ping;
    CWaterColumn decoder(&ping);
    ASSERT_TRUE(decoder.Decode(frame.data(), static_cast<int>(frame.size())));
    EXPECT_EQ(1u, decoder.GetSectors().size());
    EXPECT_DOUBLE_EQ(3.0, ping.beams[1]->txTiltAngle);
    EXPECT_EQ(0.0, ping.beams[0]->txTiltAngle);
}

TEST(EmWaterColumn, ResizeKeepsNothingStaleOfTheSamples)
{
    WaterColumnPing ping;
    // The ping starts larger than the datagram in both directions, 20 beams of 50 samples, so
    // beams or samples left from before would show in the sizes below.
    ping.Resize(20, 50);
    const auto frame = k_frame(Sample());
    CWaterColumn decoder(&ping);
    ASSERT_TRUE(decoder.Decode(frame.data(), static_cast<int>(frame.size())));
    ASSERT_EQ(9u, ping.beams.size());
    EXPECT_EQ(1u, ping.beams[0]->samples.size());
}

// A valid frame (right end byte and checksum) whose counts promise more than
// it holds is refused and the ping stays as it was.
TEST(EmWaterColumn, OverstatedCountsAreRefusedWithThePingUnchanged)
{
    struct sCase {
        const char* what;
        void (*change)(k_datagram&);
    };
    const sCase cases[] = {
        {"Nrx", [](k_datagram& k) { k.extraDeclaredBeams = 1; }},
        {"Ntx", [](k_datagram& k) { k.extraDeclaredSectors = 1; }},
        {"Ns of the last beam", [](k_datagram& k) { k.beams.back().extraDeclaredSamples = 1; }},
        {"Ns of beam 5", [](k_datagram& k) { k.beams[5].extraDeclaredSamples = 1; }},
        {"Ntx far beyond", [](k_datagram& k) { k.extraDeclaredSectors = 60000; }},
    };
    for (const sCase& c : cases) {
        k_datagram k = Sample();
        // Without spare bytes the last beam ends directly at the end byte, so a single extra
        // declared sample already reaches into it. Padding could absorb that sample and let the
        // frame pass.
        k.spareBytes = 0;
        c.change(k);
        const auto frame = k_frame(k);
        WaterColumnPing ping;
        // The ping gets a shape, a number and one sample value that the datagram would not
        // produce, so a partial write before the refusal is noticed.
        ping.Resize(2, 3);
        ping.pingNumber = 77;
        ping.beams[1]->samples[2] = 5.0f;
        CWaterColumn decoder(&ping);
        EXPECT_FALSE(decoder.Decode(frame.data(), static_cast<int>(frame.size()))) << c.what;
        EXPECT_EQ(77, ping.pingNumber) << c.what;
        ASSERT_EQ(2u, ping.beams.size()) << c.what;
        EXPECT_EQ(5.0f, ping.beams[1]->samples[2]) << c.what;
        // The decoder's own results are emptied on refusal, unlike the ping, so no header or
        // sector of the refused frame can be read afterwards.
        EXPECT_EQ(0, decoder.GetHeader().beamCount) << c.what;
        EXPECT_TRUE(decoder.GetSectors().empty()) << c.what;
    }
}

TEST(EmWaterColumn, FrameRefusals)
{
    const auto good = k_frame(Sample());
    WaterColumnPing ping;
    CWaterColumn decoder(&ping);
    // The null pointer comes with a plausible length, so the pointer itself has to be tested. The
    // next two calls give a length too small for a frame and one a single byte short of the real
    // one.
    EXPECT_FALSE(decoder.Decode(nullptr, 100));
    EXPECT_FALSE(decoder.Decode(good.data(), 3));
    EXPECT_FALSE(decoder.Decode(good.data(), static_cast<int>(good.size()) - 1));
    k_datagram other = Sample();
    other.head.type = 'Y';
    const auto y = k_frame(other);
    EXPECT_FALSE(decoder.Decode(y.data(), static_cast<int>(y.size())));
    EXPECT_TRUE(ping.beams.empty());
    // The smallest 'k': no sectors, no beams, the end byte right after the head.
    k_datagram empty;
    // Zero counts are valid, so this frame decodes although it yields no beams.
    empty.spareBytes = 0;
    const auto e = k_frame(empty);
    EXPECT_EQ(43u, e.size());
    EXPECT_TRUE(decoder.Decode(e.data(), static_cast<int>(e.size())));
    EXPECT_FALSE(decoder.Encode(nullptr));
}

// The header reader needs 38 bytes and returns a zeroed header for 37. It also reports the byte
// order through its last argument: after this big-endian frame swap must be 1.
TEST(EmWaterColumn, ReadWaterColumnHeaderNeedsTheHeadBytes)
{
    const auto frame = k_frame(Sample(true));
    CByteOrder order(false);
    const auto h = KongsbergEM::ReadWaterColumnHeader(frame.data(), 38, &order);
    EXPECT_EQ(1, order.swap);
    EXPECT_EQ(321, h.pingCounter);
    EXPECT_EQ(9, h.beamCount);
    EXPECT_EQ(1485.0, h.soundSpeed);
    const auto none = KongsbergEM::ReadWaterColumnHeader(frame.data(), 37, &order);
    EXPECT_EQ(0, none.pingCounter);
    EXPECT_EQ(0.0, none.soundSpeed);
}

}  // namespace
