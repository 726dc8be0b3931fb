// The water-column ping: resizing with negative counts, extents, deep copies
// and the sample conversions.
#include <gtest/gtest.h>

#include "libraries/decode/water_column_ping.h"

namespace {

// Checks that a ping and its beams keep, replace or reset their contents as each call promises.
// The ping holds its beams through pointers, so the tests compare both the sample values and the
// addresses. Negative counts run through the tests with two meanings: a negative beam count is
// refused, while a negative sample count in Resize leaves the sample arrays as they are. Several
// tests build on the state left by the step before, so their order matters.
TEST(WaterColumnPing, ResizeKeepsOrReplacesSampleArraysAsAsked)
{
    WaterColumnPing ping;
    // A sample count of -1 gives new beams no samples.
    ASSERT_TRUE(ping.Resize(3, -1));
    ASSERT_EQ(3u, ping.beams.size());
    for (const WaterColumnBeam* beam : ping.beams) {
        EXPECT_TRUE(beam->samples.empty());
        EXPECT_EQ(0, beam->beamNumber);
        EXPECT_EQ(0.0, beam->beamAngle);
        EXPECT_FALSE(beam->flag);
    }
    // A sample count of zero or more sets the length of the beam that stays as well, here to ten
    // zeros.
    ASSERT_TRUE(ping.Resize(1, 10));
    ASSERT_EQ(1u, ping.beams.size());
    EXPECT_EQ(std::vector<float>(10, 0.0f), ping.beams[0]->samples);

    // The marker shows later whether the array was kept or made anew.
    ping.beams[0]->samples[3] = 7.0f;
    // A refused call has to leave both the beam count and the samples alone.
    EXPECT_FALSE(ping.Resize(-2, 5));
    ASSERT_EQ(1u, ping.beams.size());
    EXPECT_EQ(10u, ping.beams[0]->samples.size());

    // -5 acts like -1: the first beam keeps its ten samples with the marker, and the added beam
    // starts empty.
    ASSERT_TRUE(ping.Resize(2, -5));
    EXPECT_EQ(10u, ping.beams[0]->samples.size());
    EXPECT_EQ(7.0f, ping.beams[0]->samples[3]);
    EXPECT_TRUE(ping.beams[1]->samples.empty());
}

TEST(WaterColumnPing, MaxSampleExtent)
{
    WaterColumnPing ping;
    EXPECT_EQ(0, ping.GetMaxSampleExtent());
    ping.Resize(2, -1);
    // A beam's extent is its start plus its sample count, so 10 + 5 = 15 beats 0 + 12 = 12.
    ping.beams[0]->startSample = 10;
    ping.beams[0]->ResizeSamples(5);
    ping.beams[1]->ResizeSamples(12);
    EXPECT_EQ(15, ping.GetMaxSampleExtent());
    // The extents are now -100 + 5 = -95 and 0 + 0 = 0, and the result does not go below zero.
    ping.beams[0]->startSample = -100;
    ping.beams[1]->ResizeSamples(0);
    EXPECT_EQ(0, ping.GetMaxSampleExtent());
}

TEST(WaterColumnPing, CopyFromIsDeep)
{
    WaterColumnPing source;
    source.Resize(4, 3);
    source.pingNumber = 42;
    source.sampleRate = 1000.0;
    source.soundSpeed = 1500.0;
    source.time = 12.5;
    for (int i = 0; i < 4; ++i) {
        source.beams[static_cast<size_t>(i)]->beamNumber = i + 1;
        source.beams[static_cast<size_t>(i)]->flag = true;
        source.beams[static_cast<size_t>(i)]->samples[1] = static_cast<float>(i);
    }
    WaterColumnPing copy;
    // The target starts with more beams and shorter arrays than the source, so the copy has to
    // shrink the one and lengthen the other.
    copy.Resize(7, 2);
    copy.CopyFrom(source);
    ASSERT_EQ(4u, copy.beams.size());
    EXPECT_EQ(42, copy.pingNumber);
    EXPECT_EQ(1000.0, copy.sampleRate);
    EXPECT_EQ(1500.0, copy.soundSpeed);
    EXPECT_EQ(12.5, copy.time);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NE(source.beams[i], copy.beams[i]);
        EXPECT_EQ(source.beams[i]->samples, copy.beams[i]->samples);
        EXPECT_TRUE(copy.beams[i]->flag);
    }
    // If the beams shared storage, this write would also change the source's 2.0.
    copy.beams[2]->samples[1] = 99.0f;
    EXPECT_EQ(2.0f, source.beams[2]->samples[1]);
}

TEST(WaterColumnBeam, SampleConversions)
{
    WaterColumnBeam beam;
    const int8_t minusOne[] = {-1};
    // Bytes are read as signed, so the bit pattern 0xFF is -1 and not 255.
    ASSERT_TRUE(beam.SetSamplesFromBytes(1, minusOne, 1.0));
    EXPECT_EQ(-1.0f, beam.samples[0]);
    const int8_t lowest[] = {static_cast<int8_t>(0x80)};
    // The last argument is a factor: -128 * 0.5 = -64.
    ASSERT_TRUE(beam.SetSamplesFromBytes(1, lowest, 0.5));
    EXPECT_EQ(-64.0f, beam.samples[0]);
    // A negative count is refused and keeps the old samples. Zero, used further down, is a valid
    // count and empties them.
    EXPECT_FALSE(beam.SetSamplesFromBytes(-1, lowest, 1.0));
    EXPECT_EQ(std::vector<float>{-64.0f}, beam.samples);

    const float values[] = {1.0f, 2.0f};
    EXPECT_FALSE(beam.SetSamples(-1, values));
    EXPECT_EQ(1u, beam.samples.size());
    EXPECT_TRUE(beam.SetSamples(0, values));
    EXPECT_TRUE(beam.samples.empty());

    beam.ResizeSamples(3);
    // A negative length is ignored, so the three samples remain for the fill.
    beam.ResizeSamples(-4);
    EXPECT_EQ(3u, beam.samples.size());
    beam.FillSamples(2.5f);
    EXPECT_EQ(std::vector<float>(3, 2.5f), beam.samples);
}

TEST(WaterColumnPing, ScaleSamples)
{
    WaterColumnPing ping;
    ping.Resize(1, 1);
    ping.beams[0]->samples[0] = 1.5f;
    ping.ScaleSamples(200);
    EXPECT_EQ(300.0f, ping.beams[0]->samples[0]);
}

}  // namespace

namespace {

// Every field of a beam set to something other than a new beam's value.
void Soil(WaterColumnBeam& b)
{
    // Each value differs from the one ExpectNew looks for. A field added to the beam belongs in
    // both functions, or a leftover in it goes unnoticed.
    b.startSample = 4;
    b.beamNumber = 9;
    b.flag = true;
    b.detectedRange = 33;
    b.txTiltAngle = 1.5;
    b.beamAngle = -20.0;
    b.rangeOffset = 0.25f;
    b.samples.assign(50, 3.0f);
}

void ExpectNew(const WaterColumnBeam& b)
{
    EXPECT_EQ(0, b.startSample);
    EXPECT_EQ(0, b.beamNumber);
    EXPECT_FALSE(b.flag);
    EXPECT_EQ(0, b.detectedRange);
    EXPECT_EQ(0.0, b.txTiltAngle);
    EXPECT_EQ(0.0, b.beamAngle);
    EXPECT_EQ(0.0f, b.rangeOffset);
    EXPECT_TRUE(b.samples.empty());
}

}  // namespace

// Beams removed by Clear or a smaller Resize come back as new beams, whatever
// they held; a copy into a ping that held more beams is exact.
TEST(WaterColumnPing, RemovedBeamsComeBackAsNewBeams)
{
    WaterColumnPing ping;
    ping.Resize(3, 10);
    for (WaterColumnBeam* b : ping.beams)
        Soil(*b);
    // The last two beams go and come back, while the first stays in place and so keeps its number
    // 9.
    ping.Resize(1, -1);
    ping.Resize(3, -1);
    ExpectNew(*ping.beams[1]);
    ExpectNew(*ping.beams[2]);
    EXPECT_EQ(9, ping.beams[0]->beamNumber);

    ping.Clear();
    EXPECT_TRUE(ping.beams.empty());
    ping.Resize(4, -1);
    for (const WaterColumnBeam* b : ping.beams)
        ExpectNew(*b);

    WaterColumnPing source;
    source.Resize(2, 5);
    source.beams[1]->samples[4] = 8.0f;
    source.beams[1]->beamNumber = 2;
    // All four beams are soiled before a copy of only two, so a field that CopyFrom fails to carry
    // over would show up as the old value, such as a flag that is still true.
    for (WaterColumnBeam* b : ping.beams)
        Soil(*b);
    ping.CopyFrom(source);
    ASSERT_EQ(2u, ping.beams.size());
    EXPECT_EQ(source.beams[1]->samples, ping.beams[1]->samples);
    EXPECT_EQ(2, ping.beams[1]->beamNumber);
    EXPECT_FALSE(ping.beams[0]->flag);
    EXPECT_NE(source.beams[0], ping.beams[0]);
}
