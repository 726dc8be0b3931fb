// Every #MWC and #MRZ of the sample KMALL files parses, and the ping, the
// soundings and the seabed-image samples match the files' census.
#include <algorithm>

#include <gtest/gtest.h>

#include "libraries/decode/kmall_raw_water_column.h"
#include "tests/libraries/decode/support/sonar_files.h"

namespace {

using namespace Zav::decode::test;
using namespace Zav::Decode::Kongsberg::KMALL;

// Runs the KMALL parsers over recorded files and compares totals with known figures, which catches
// errors that small built datagrams cannot show. Each test reads a file, splits it into datagrams,
// picks one type and adds up counts and sample values. The first matching datagram is also checked
// field by field, so a wrong total can be narrowed down.
TEST(KmallFiles, EveryMwcFillsAPingMatchingTheCensus)
{
    ZAV_REQUIRE_SONAR_FILE(path, "em2042_os01_m1927233285749584930.kmwcd");
    const auto bytes = read_file(path);
    bool complete = false;
    const auto datagrams = kmall_datagrams(bytes, &complete);
    // The splitter reports through this flag, and without it a walk that stopped early would show
    // up only as odd totals.
    EXPECT_TRUE(complete);
    int count = 0;
    int64_t beams = 0, samples = 0, sum = 0;
    size_t maxSamples = 0;
    // One ping is reused for all datagrams, so beams or samples kept from an earlier one would
    // raise the totals.
    WaterColumnPing ping;
    for (const datagram_span& span : datagrams) {
        if (kmall_type(span) != "#MWC")
            continue;
        const MwcDatagram d(span.data, static_cast<unsigned>(span.length));
        Translation::RawWaterColumn raw(&d, CZAVTime(), false);
        ASSERT_TRUE(raw.FillPing(&ping));
        // Phase flag 0 means one byte per sample, and the entries have exactly the 16 bytes of
        // their fields, so this file does not exercise phase data or wider entries.
        EXPECT_EQ(0, d.rxInfo.PhaseFlag());
        EXPECT_EQ(16, d.rxInfo.BytesPerBeamEntry());
        for (const WaterColumnBeam* b : ping.beams) {
            ++beams;
            samples += static_cast<int64_t>(b->samples.size());
            maxSamples = std::max(maxSamples, b->samples.size());
            EXPECT_EQ(0, b->startSample);
            // The samples are whole numbers held in floats, so the cast loses nothing and the sum
            // can be compared exactly.
            for (float s : b->samples)
                sum += static_cast<int64_t>(s);
        }
        if (count == 0) {
            EXPECT_EQ(4668, ping.pingNumber);
            EXPECT_STREQ("1", raw.GetSystemText(0).GetString());
            ASSERT_EQ(3u, d.sectors.size());
            const double tilts[] = {-0.522, -0.795, -0.521};
            for (size_t s = 0; s < 3; ++s)
                EXPECT_NEAR(tilts[s], d.sectors[s].TiltAngleReTx(), 5e-4);
            EXPECT_EQ(256u, ping.beams.size());
            EXPECT_NEAR(35014.0, ping.sampleRate, 0.5);
            EXPECT_NEAR(1469.61, ping.soundSpeed, 5e-3);
            const WaterColumnBeam& b1 = *ping.beams[0];
            // Negative because the ping stores the angle with its sign flipped against the
            // datagram.
            EXPECT_NEAR(-59.955, b1.beamAngle, 5e-4);
            EXPECT_EQ(277, b1.detectedRange);
            EXPECT_EQ(416u, b1.samples.size());
            EXPECT_NEAR(tilts[0], b1.txTiltAngle, 5e-4);
            // -128 is the lowest value of a signed byte, which an unsigned read would turn into
            // 128.
            EXPECT_EQ((std::vector<float>{-128.0f, -128.0f, -128.0f}),
                      std::vector<float>(b1.samples.begin(), b1.samples.begin() + 3));
            EXPECT_EQ(2042, raw.GetModel(0));
        }
        ++count;
    }
    EXPECT_EQ(5, count);
    // 5 pings of 256 beams.
    EXPECT_EQ(1280, beams);
    EXPECT_EQ(348802, samples);
    EXPECT_EQ(598u, maxSamples);
    // The sum depends on the values as well as their number, so a shifted or wrongly signed read
    // is noticed even when the counts agree. The mean is about -70 per sample.
    EXPECT_EQ(-24446979, sum);
}

TEST(KmallFiles, EveryMrzParsesWithTheCensusSoundings)
{
    ZAV_REQUIRE_SONAR_FILE(path, "em2042_os01_m1927233285749584930.kmall");
    const auto bytes = read_file(path);
    bool complete = false;
    const auto datagrams = kmall_datagrams(bytes, &complete);
    EXPECT_TRUE(complete);
    int count = 0;
    int64_t soundings = 0, extra = 0, samples = 0, sum = 0;
    for (const datagram_span& span : datagrams) {
        if (kmall_type(span) != "#MRZ")
            continue;
        const MrzDatagram d(span.data, static_cast<unsigned>(span.length));
        soundings += static_cast<int64_t>(d.soundings.size());
        extra += d.rxInfo.NumberOfExtraDetections();
        // Held in 64 bits to match the index type used in the loop and the running totals.
        const int64_t n = d.SeabedImageSampleCount();
        samples += n;
        for (int64_t k = 0; k < n; ++k)
            sum += d.SeabedImageSample(k);
        if (count == 0) {
            EXPECT_EQ(4669, d.body.PingCounter());
            EXPECT_EQ(512u, d.soundings.size());
            EXPECT_EQ(1995, n);
            EXPECT_NEAR(40849.7, d.rxInfo.SeabedImageSampleRate(), 0.05);
            EXPECT_NEAR(1469.61, d.pingInfo.SoundSpeedAtTxDepth(), 5e-3);
            // The lengths differ between soundings, so the start of a sounding's samples depends
            // on the counts before it.
            EXPECT_EQ(4, d.soundings[0].SeabedImageSampleCount());
            EXPECT_EQ(3, d.soundings[1].SeabedImageSampleCount());
            EXPECT_EQ(3, d.soundings[2].SeabedImageSampleCount());
            EXPECT_NEAR(29.604, d.soundings[0].BeamAngleReRx(), 5e-4);
            EXPECT_EQ(294, d.soundings[0].SeabedImageStartRange());
            EXPECT_EQ(1, d.soundings[0].SeabedImageCentreSample());
        }
        ++count;
    }
    EXPECT_EQ(6, count);
    // Six pings of 512 soundings would be 3072, so the later ones do not all have as many as the
    // first.
    EXPECT_EQ(2960, soundings);
    EXPECT_EQ(0, extra);
    EXPECT_EQ(9983, samples);
    // The mean is about -4365, far outside a signed byte, so these samples must be read as wider
    // values than those of the water column.
    EXPECT_EQ(-43579659, sum);
}

}  // namespace
