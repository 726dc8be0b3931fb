// The seabed-image beams and image: amplitude scale and modes, extents,
// geometry by index and by number, bathymetry merge, gap filling, appending.
#include <cmath>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "libraries/decode/beam_image.h"

namespace {

// Checks the seabed image on hand-made beams, with no decoder involved. Values go in through the
// image's setters or directly into its public fields, and the results are read back from the same
// fields. Two rules recur: ranges are held in samples, so sound speed and sample rate must be set
// before geometry is given in metres, and per-beam input is matched by index when the counts agree
// and by beam number otherwise. Several tests reuse one image on purpose, so the order of their
// steps matters.
TEST(BeamImage, AmplitudeScaleAndModes)
{
    CMBEImage image;
    // The scale is 6553.5 / 65535 = 0.1 and the offset is counted in raw steps, -3276.8 / 0.1 =
    // -32768. An amplitude is then (raw + offset) * scale, so raw 32768 gives 0.
    image.SetAmplitudeScale(-3276.8, 3276.7, 0, 65535);
    EXPECT_NEAR(0.1, image.amplitudeScale, 1e-12);
    EXPECT_NEAR(-32768.0, image.amplitudeOffset, 1e-6);
    EXPECT_NEAR(0.0, image.GetAmplitude(32768), 1e-9);
    EXPECT_NEAR(-3276.8, image.GetAmplitude(0), 1e-9);
    EXPECT_NEAR(3276.7, image.GetAmplitude(65535), 1e-9);

    // Equal raw bounds would divide by zero, so the scale falls back to 1 and the offset to 0 and
    // raw values pass through unchanged.
    image.SetAmplitudeScale(-10.0, 10.0, 7, 7);
    EXPECT_EQ(1.0, image.amplitudeScale);
    EXPECT_EQ(0.0, image.amplitudeOffset);
    EXPECT_EQ(7.0, image.GetAmplitude(7));

    image.amplitudeMode = 2;
    EXPECT_NEAR(0.0, image.GetAmplitude(65535), 1e-12);
    // In mode 2 full scale 65535 is 0 dB. Raw 0 is read as one step, which gives a finite floor of
    // about -96.33 dB instead of minus infinity.
    EXPECT_NEAR(20.0 * std::log10(1.0 / 65535.0), image.GetAmplitude(0), 1e-12);
    EXPECT_NEAR(-96.33, image.GetAmplitude(0), 0.005);
    image.amplitudeMode = 1;
    // Mode 1 is also logarithmic, but its full scale is 4095.
    EXPECT_NEAR(0.0, image.GetAmplitude(4095), 1e-12);
    image.amplitudeMode = 9;
    // An unlisted mode uses the linear scale, still 1 and 0 from the fallback above, so 12 stays
    // 12.
    EXPECT_EQ(12.0, image.GetAmplitude(12));
}

TEST(BeamImage, CountsAndSamples)
{
    CMBEImage image;
    EXPECT_TRUE(image.SetBeamCount(3));
    // A negative count is refused and the three beams stay.
    EXPECT_FALSE(image.SetBeamCount(-1));
    EXPECT_EQ(3, image.beams.GetSize());
    CBeamImage& beam = *image.beams[0];
    const uint16_t values[] = {1, 2, 3};
    EXPECT_FALSE(beam.SetSamples(-1, values));
    EXPECT_TRUE(beam.SetSamples(3, values));
    // A null source only resizes: the samples already held keep their values and the added ones
    // are 0.
    EXPECT_TRUE(beam.SetSamples(5, nullptr));
    ASSERT_EQ(5, beam.samples.GetSize());
    EXPECT_EQ(3, beam.samples[2]);
    EXPECT_EQ(0, beam.samples[4]);
    EXPECT_TRUE(beam.SetSamples(0, values));
    EXPECT_EQ(0, beam.samples.GetSize());
    EXPECT_TRUE(image.SetBeamCount(1));
    EXPECT_EQ(1, image.beams.GetSize());
    image.pingNumber = 5;
    image.Reset();
    EXPECT_EQ(0, image.beams.GetSize());
    EXPECT_EQ(0, image.pingNumber);
    EXPECT_EQ(1.0, image.amplitudeScale);
}

TEST(BeamImage, EmptyImageHasNoExtentsOrGeometry)
{
    CMBEImage image;
    // Starting from 1 shows that the zeros are written by the call and not just left over.
    double values[4] = {1, 1, 1, 1};
    image.GetExtents(&values[0], &values[1], &values[2], &values[3]);
    for (double v : values)
        EXPECT_EQ(0.0, v);
    EXPECT_FALSE(image.HasGeometry());
    EXPECT_FALSE(image.HasAngles());
}

TEST(BeamImage, BeamGeometryByIndexAndByNumber)
{
    CMBEImage image;
    image.SetBeamCount(3);
    const float angles[] = {-10.0f, 0.0f, 10.0f};
    const float ranges[] = {15.0f, 30.0f, 45.0f};
    // Metres cannot become samples without a sound speed, so the call fails before it touches the
    // sample rate.
    EXPECT_FALSE(image.SetBeamGeometry(angles, ranges, nullptr, 3));  // no sound speed
    EXPECT_EQ(0.0, image.sampleRate);
    image.soundSpeed = 1500.0;
    ASSERT_TRUE(image.SetBeamGeometry(angles, ranges, nullptr, 3));
    // With no rate set the call takes 1 Hz, so the stored range is the time in seconds: 30 / 1500
    // = 0.02.
    EXPECT_EQ(1.0, image.sampleRate);
    EXPECT_FLOAT_EQ(30.0f / 1500.0f, image.beams[1]->detectedRange);
    EXPECT_TRUE(image.HasGeometry());

    for (int i = 0; i < 3; ++i) {
        image.beams[i]->beamNumber = i + 1;
        // Geometry input carries no tilt, so this value must survive the next call, even in a beam
        // that finds no entry.
        image.beams[i]->txTiltAngle = 2.5f;
    }
    image.beams[2]->beamNumber = -1;  // compared unsigned: 0xFFFFFFFF
    const uint32_t numbers[] = {1, 0xFFFFFFFFu, 1};
    image.sampleRate = 3000.0;
    // At 3000 Hz, beam 0 (number 1) takes entry 0: 15 / 1500 * 3000 = 30 samples. Beam 2 takes
    // entry 1 and gets 60. Beam 1 has number 2, which is not listed, so its angle and range are
    // cleared.
    ASSERT_TRUE(image.SetBeamGeometry(angles, ranges, numbers, 2));  // 2 of 3 beams: by number
    EXPECT_FLOAT_EQ(-10.0f, image.beams[0]->beamAngle);
    EXPECT_FLOAT_EQ(30.0f, image.beams[0]->detectedRange);
    EXPECT_EQ(0.0f, image.beams[1]->beamAngle);
    EXPECT_EQ(0.0f, image.beams[1]->detectedRange);
    EXPECT_EQ(2.5f, image.beams[1]->txTiltAngle);
    EXPECT_FLOAT_EQ(0.0f, image.beams[2]->beamAngle);
    EXPECT_FLOAT_EQ(60.0f, image.beams[2]->detectedRange);

    // A later entry of the same number replaces an earlier one.
    CMBEImage two;
    two.soundSpeed = 1.0;
    two.sampleRate = 1.0;
    two.SetBeamCount(1);
    two.beams[0]->beamNumber = 1;
    ASSERT_TRUE(two.SetBeamGeometry(angles, ranges, numbers, 3));
    EXPECT_FLOAT_EQ(10.0f, two.beams[0]->beamAngle);  // count 3 != 1 beam: by number, entry 2 wins
}

struct sRecordBytes {
    sMultibeamRecord head;
    sEchoSounderBeamEntry entries[3];
};

sRecordBytes Record(int ping)
{
    sRecordBytes r;
    // Clears padding and the fields not set below, so each record starts from the same bytes.
    std::memset(&r, 0, sizeof r);
    r.head.PingNumber = ping;
    r.head.BeamCount = 3;
    r.head.SoundVelocity = 1480.0;
    r.head.SampleRate = 2000;
    for (int i = 0; i < 3; ++i) {
        // Beam i gets range 100 + i, tilt 0.5 * i and angle -20 + 20 * i, so each beam can be told
        // from its neighbours. Ranges count samples at the record's 2000 Hz.
        r.entries[i].Value1 = 100.0 + i;   // range
        r.entries[i].Value2 = 0.5 * i;     // tilt
        r.entries[i].Value3 = -20.0 + 20.0 * i;  // angle
        r.entries[i].BeamNumber = i + 1;
    }
    return r;
}

TEST(BeamImage, MergeBathymetryByIndexAndByNumberAgree)
{
    const sRecordBytes r = Record(42);
    CMBEImage byIndex, byNumber, other;
    for (CMBEImage* image : {&byIndex, &byNumber, &other}) {
        image->pingNumber = 42;
        // Twice the record's rate, so merged ranges must double.
        image->sampleRate = 4000.0;
    }
    byIndex.SetBeamCount(3);
    byNumber.SetBeamCount(2);  // other count: matched by number
    for (int i = 0; i < 3; ++i)
        byIndex.beams[i]->beamNumber = i + 1;
    // Numbers run backwards here, so matching by index would give wrong beams: beam 0 must get the
    // record's third entry and beam 1 its second.
    byNumber.beams[0]->beamNumber = 3;
    byNumber.beams[1]->beamNumber = 2;
    ASSERT_TRUE(byIndex.MergeBathymetry(&r.head, r.entries, 1.5));
    ASSERT_TRUE(byNumber.MergeBathymetry(&r.head, r.entries, 1.5));
    EXPECT_EQ(1480.0, byIndex.soundSpeed);
    // The last argument is subtracted from each angle: 20 - 1.5 = 18.5.
    EXPECT_FLOAT_EQ(20.0f - 1.5f, byIndex.beams[2]->beamAngle);
    // Range 102 at 2000 Hz becomes 102 * 4000 / 2000 = 204 samples at the image's rate.
    EXPECT_FLOAT_EQ(204.0f, byIndex.beams[2]->detectedRange);
    EXPECT_FLOAT_EQ(1.0f, byIndex.beams[2]->txTiltAngle);
    EXPECT_EQ(byIndex.beams[2]->beamAngle, byNumber.beams[0]->beamAngle);
    EXPECT_EQ(byIndex.beams[1]->beamAngle, byNumber.beams[1]->beamAngle);
    EXPECT_EQ(byIndex.beams[2]->detectedRange, byNumber.beams[0]->detectedRange);

    other.pingNumber = 41;
    other.SetBeamCount(3);
    // Ping 41 does not match the record's 42, so the merge is refused and neither the sound speed
    // nor the beams change.
    EXPECT_FALSE(other.MergeBathymetry(&r.head, r.entries, 0.0));
    EXPECT_EQ(0.0, other.soundSpeed);
    EXPECT_EQ(0.0f, other.beams[0]->beamAngle);

    CMBEImage fresh;  // a sample rate of 0 takes the record's
    fresh.pingNumber = 42;
    fresh.SetBeamCount(3);
    ASSERT_TRUE(fresh.MergeBathymetry(&r.head, r.entries, 0.0));
    EXPECT_EQ(2000.0, fresh.sampleRate);
    // Both rates are now 2000 Hz, so the range is taken over unscaled.
    EXPECT_FLOAT_EQ(100.0f, fresh.beams[0]->detectedRange);
}

TEST(BeamImage, FillRangeGaps)
{
    CMBEImage image;
    const float ranges[] = {0, 10, 0, 0, 40, 0};
    const float angles[] = {0, -30, 0, 0, 30, 0};
    image.SetBeamCount(6);
    for (int i = 0; i < 6; ++i) {
        image.beams[i]->detectedRange = ranges[i];
        image.beams[i]->beamAngle = angles[i];
    }
    // A range of 0 marks a gap. Beams 2 and 3 lie between ranges 10 and 40 and angles -30 and 30,
    // so they get even steps of 10 in range and 20 in angle. The first and last beams have a
    // neighbour on one side only and stay 0.
    image.FillRangeGaps();
    const float expectedRanges[] = {0, 10, 20, 30, 40, 0};
    const float expectedAngles[] = {0, -30, -10, 10, 30, 0};
    for (int i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(expectedRanges[i], image.beams[i]->detectedRange) << i;
        EXPECT_FLOAT_EQ(expectedAngles[i], image.beams[i]->beamAngle) << i;
    }
    CMBEImage empty;
    // With no beams there is nothing to interpolate; the call must simply return.
    empty.FillRangeGaps();
}

TEST(BeamImage, AppendAndCopy)
{
    CMBEImage image, half;
    image.sampleRate = 2000.0;
    image.pingNumber = 3;
    image.SetBeamCount(1);
    half.sampleRate = 1000.0;
    half.pingNumber = 9;
    half.SetBeamCount(2);
    half.beams[1]->detectedRange = 50.0f;
    const uint16_t s[] = {7, 8};
    half.beams[1]->SetSamples(2, s);
    image.Append(half);
    ASSERT_EQ(3, image.beams.GetSize());
    // Appended ranges are converted to the receiver's rate: 50 * 2000 / 1000 = 100. The source
    // keeps its 50, and the receiver keeps its own ping number.
    EXPECT_FLOAT_EQ(100.0f, image.beams[2]->detectedRange);
    EXPECT_EQ(8, image.beams[2]->samples[1]);
    EXPECT_EQ(3, image.pingNumber);
    EXPECT_FLOAT_EQ(50.0f, half.beams[1]->detectedRange);

    CMBEImage copy;
    // Seven beams beforehand show that a copy replaces the old beams and does not add to them.
    copy.SetBeamCount(7);
    copy.Copy(image);
    ASSERT_EQ(3, copy.beams.GetSize());
    EXPECT_EQ(2000.0, copy.sampleRate);
    // The copy owns separate beam objects and samples, so the write below must not reach the
    // source.
    EXPECT_NE(copy.beams[2], image.beams[2]);
    copy.beams[2]->samples[1] = 99;
    EXPECT_EQ(8, image.beams[2]->samples[1]);
}

// Beams removed by Reset or a smaller count come back as new beams, whatever
// they held, so a decoder reusing one image sees what a fresh image gives.
TEST(BeamImage, RemovedBeamsComeBackAsNewBeams)
{
    CMBEImage image;
    image.SetBeamCount(3);
    const uint16_t values[] = {4, 5, 6, 7};
    // Each field checked later gets a non-zero value first, so anything left over in a reused beam
    // would show.
    for (INT_PTR i = 0; i < 3; ++i) {
        CBeamImage& b = *image.beams[i];
        b.beamNumber = 8;
        b.reversed = 1;
        b.centerSample = 2;
        b.sampleCount = 4;
        b.detectedRange = 3.5f;
        b.txTiltAngle = 1.0f;
        b.beamAngle = -4.0f;
        b.SetSamples(4, values);
    }
    // Shrinking and growing again takes beams out and back through the count; Reset then does the
    // same for all of them.
    image.SetBeamCount(1);
    image.SetBeamCount(2);
    image.Reset();
    image.SetBeamCount(4);
    for (INT_PTR i = 0; i < 4; ++i) {
        const CBeamImage& b = *image.beams[i];
        EXPECT_EQ(0, b.beamNumber);
        EXPECT_EQ(0, b.reversed);
        EXPECT_EQ(0, b.centerSample);
        EXPECT_EQ(0, b.sampleCount);
        EXPECT_EQ(0.0f, b.detectedRange);
        EXPECT_EQ(0.0f, b.txTiltAngle);
        EXPECT_EQ(0.0f, b.beamAngle);
        EXPECT_EQ(0, b.samples.GetSize());
    }
    // A grown sample array starts at 0 though the storage held values.
    ASSERT_TRUE(image.beams[0]->SetSamples(3, nullptr));
    EXPECT_EQ(0, image.beams[0]->samples[2]);
    // Beams appended from another image take its values exactly.
    CMBEImage other;
    other.SetBeamCount(1);
    other.beams[0]->SetSamples(2, values);
    other.beams[0]->beamNumber = 12;
    image.Reset();
    // Appending after Reset reuses an image whose earlier beams held other values; the beam
    // number, sample count and samples must be the source's.
    image.Append(other);
    ASSERT_EQ(1, image.beams.GetSize());
    EXPECT_EQ(12, image.beams[0]->beamNumber);
    ASSERT_EQ(2, image.beams[0]->samples.GetSize());
    EXPECT_EQ(5, image.beams[0]->samples[1]);
}

// An image of tens of thousands of beams is sized in one step.
TEST(BeamImage, ManyBeams)
{
    CMBEImage image;
    ASSERT_TRUE(image.SetBeamCount(65535));
    EXPECT_EQ(65535, image.beams.GetSize());
    // The first and last beams must be separate objects even at this size.
    EXPECT_NE(image.beams[0], image.beams[65534]);
    ASSERT_TRUE(image.SetBeamCount(2));
    ASSERT_TRUE(image.SetBeamCount(65535));
    // Going down to 2 beams and back up must again give a default beam at the far end.
    EXPECT_EQ(0, image.beams[65534]->beamNumber);
}

}  // namespace
