// Every 'k' datagram of the sample .wcd files decodes, and the totals and the
// first datagram's values match the files' independent census.
#include <algorithm>
#include <cmath>
#include <set>

#include <gtest/gtest.h>

#include "libraries/decode/em_water_column.h"
#include "tests/libraries/decode/support/sonar_files.h"

namespace {

using namespace Zav::decode::test;
using KongsbergEM::CWaterColumn;

// One transmit sector as expected in the first datagram; number is the key under which the decoder
// stores it.
struct sSector {
    double tilt;
    int frequency;
    int number;
};

// The first group of values covers the whole file, the second only its first 'k' datagram.
struct sWcdCensus {
    const char* file;
    int datagrams;
    // Counts distinct ping numbers, which can be fewer than the datagrams when a ping is split: 19
    // datagrams but 5 pings in the first file.
    int pings;
    int64_t beams;
    int64_t samples;
    int64_t sum;
    int maxSamples;
    // first datagram
    int counter;
    double soundSpeed;
    double sampleRate;
    double heave;
    int nrx;
    double time;
    std::vector<sSector> sectors;
    double beam1Angle;
    int beam1Samples;
    int beam1DetectedRange;
};

// The totals can be checked against each other: in the second file 11 datagrams of 256 beams give
// the 2816 beams.
const sWcdCensus kFiles[] = {
    {"em2040_0077_20221109_123655_Belgica.wcd", 19, 5, 2538, 681080, -27891395, 478, 59681, 1498.0, 15318.6, 0.17,
     230, 1667997414.649, {{1.25, 300000, 0}}, -60.83, 458, 413},
    {"em2040_simon_7287506659992808476.wcd", 11, 11, 2816, 520560, -39037649, 386, 5371, 1488.0, 3829.66, -0.13,
     256, 1460572834.126, {{0.36, 270000, 0}, {0.68, 285000, 1}, {0.36, 277500, 2}}, -70.05, 380, 0},
};

// A missing sample file ends the whole test as skipped, so the files after it in the table are not
// checked either.
TEST(EmWaterColumnFiles, EveryDatagramMatchesTheCensus)
{
    for (const sWcdCensus& census : kFiles) {
        SCOPED_TRACE(census.file);
        const auto path = sonar_file(census.file);
        if (!path)
            GTEST_SKIP() << "sample sonar file " << census.file
                         << " not found (../shared/data/sonar/ beside the project or $ZAV_SHARED_DATA)";
        const std::vector<uint8_t> bytes = read_file(*path);
        bool complete = false;
        const auto datagrams = em_datagrams(bytes, &complete);
        EXPECT_TRUE(complete);

        // One ping object serves all the datagrams, while each gets a new decoder. Beams left over
        // from an earlier datagram would show up in the beam count check below.
        WaterColumnPing ping;
        int kCount = 0;
        int maxSamples = 0;
        int64_t beams = 0, samples = 0;
        // A double holds these whole-number sums exactly, since they stay far below 2^53; a float
        // would start to lose units above 2^24, about 16.8 million.
        double sum = 0.0;
        std::set<int> pings;
        for (const datagram_span& d : datagrams) {
            // The length is tested first, so the type byte is never read from a span too short to
            // have one.
            if (d.length < 2 || d.data[1] != 'k')
                continue;
            CWaterColumn decoder(&ping);
            ASSERT_TRUE(decoder.Decode(d.data, d.length)) << "datagram " << kCount;
            // Compares the beams delivered with the count in the datagram's own head, and stops
            // the test if they differ.
            ASSERT_EQ(static_cast<size_t>(decoder.GetHeader().beamCount), ping.beams.size());
            pings.insert(ping.pingNumber);
            maxSamples = std::max(maxSamples, decoder.GetMaxSampleCount());
            for (size_t i = 0; i < ping.beams.size(); ++i) {
                const WaterColumnBeam& b = *ping.beams[i];
                // Beam numbers start at 1 and follow the order in the ping without gaps.
                EXPECT_EQ(static_cast<int>(i) + 1, b.beamNumber);
                beams += 1;
                samples += static_cast<int64_t>(b.samples.size());
                for (float s : b.samples)
                    sum += s;
            }
            if (kCount == 0) {
                const auto& h = decoder.GetHeader();
                EXPECT_EQ(census.counter, ping.pingNumber);
                EXPECT_NEAR(census.soundSpeed, ping.soundSpeed, 1e-9);
                // The census rate has few decimals, such as 3829.66, so the tolerance is wider
                // than for the other values.
                EXPECT_NEAR(census.sampleRate, ping.sampleRate, 0.05);  // census rounded
                EXPECT_NEAR(census.heave, h.txHeave, 1e-9);
                EXPECT_EQ(census.nrx, h.beamCount);
                EXPECT_NEAR(census.time, ping.time, 1e-4);
                ASSERT_EQ(census.sectors.size(), decoder.GetSectors().size());
                for (const sSector& s : census.sectors) {
                    // Looked up by sector number, not by position; at() throws if the number is
                    // absent.
                    const auto& got = decoder.GetSectors().at(s.number);
                    EXPECT_NEAR(s.tilt, got.tiltAngle, 1e-9);
                    EXPECT_EQ(s.frequency, got.frequency);
                }
                const WaterColumnBeam& b1 = *ping.beams[0];
                EXPECT_NEAR(census.beam1Angle, b1.beamAngle, 1e-9);
                EXPECT_EQ(0, b1.startSample);
                EXPECT_EQ(census.beam1Samples, static_cast<int>(b1.samples.size()));
                EXPECT_EQ(census.beam1DetectedRange, b1.detectedRange);
                // Beam 1 must carry the tilt of the first sector listed, 1.25 in the first file
                // and 0.36 in the second.
                EXPECT_NEAR(census.sectors.front().tilt, b1.txTiltAngle, 1e-9);
            }
            ++kCount;
        }
        EXPECT_EQ(census.datagrams, kCount);
        EXPECT_EQ(census.pings, static_cast<int>(pings.size()));
        EXPECT_EQ(census.beams, beams);
        EXPECT_EQ(census.samples, samples);
        EXPECT_EQ(census.sum, static_cast<int64_t>(std::llround(sum)));
        EXPECT_EQ(census.maxSamples, maxSamples);
    }
}

}  // namespace
