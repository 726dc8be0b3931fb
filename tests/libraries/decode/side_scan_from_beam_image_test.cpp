// Side-scan pings built from beam images: where each mode puts a beam's
// samples and which side takes it, the averaging, the timing, the line's
// header, beams whose values would read or write out of bounds, and whole
// pings of the KMALL sample file.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <cstdint>
#include <limits>
#include <numeric>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "libraries/decode/beam_image.h"
#include "libraries/decode/decoder_factories/beam_samples_decoder.h"
#include "libraries/decode/side_scan_line.h"
#include "libraries/decode/sidescan_amplitude.h"
#include "tests/libraries/decode/support/kmall_fixtures.h"
#include "tests/libraries/decode/support/simrad_em_fixtures.h"
#include "tests/libraries/decode/support/sonar_files.h"
#include "tests/libraries/decode/side_scan_channel_samples.h"

namespace {

using namespace Zav::decode::test;

// One beam as the tests write it. The tables use positional initialisers, so changing the order of
// the fields would silently change what they mean.
struct BeamSpec {
    float range = 0.0f;
    float angle = 0.0f;
    // Index of the sample that lies at the detected range; the others are placed before and after
    // it.
    int centre = 0;
    std::vector<uint16_t> samples;
    int reversed = 0;
    // The marker is -2 because -1 is itself a value under test, in the negativeCount cases.
    int sampleCount = -2;  // -2: the number of samples
};

// Turns the specs into an image with beams numbered from 1. The default rate of 10000 and speed of
// 1500 put samples 0.1 ms apart, or 0.075 m of range.
void Fill(CMBEImage& image, const std::vector<BeamSpec>& beams, double rate = 10000.0, double speed = 1500.0)
{
    image.Reset();
    image.sampleRate = rate;
    image.soundSpeed = speed;
    // A failed ASSERT returns from Fill alone; the calling test carries on.
    ASSERT_TRUE(image.SetBeamCount(static_cast<int>(beams.size())));
    for (std::size_t i = 0; i < beams.size(); ++i) {
        CBeamImage& b = *image.beams[static_cast<INT_PTR>(i)];
        const BeamSpec& s = beams[i];
        b.beamNumber = static_cast<int32_t>(i + 1);
        b.detectedRange = s.range;
        b.beamAngle = s.angle;
        b.centerSample = s.centre;
        b.reversed = s.reversed;
        b.SetSamples(static_cast<int>(s.samples.size()), s.samples.data());
        // Assigned after SetSamples, so that the declared count can disagree with the samples
        // actually stored.
        b.sampleCount = s.sampleCount == -2 ? static_cast<int>(s.samples.size()) : s.sampleCount;
    }
}

// The channel's non-zero samples by position.
std::vector<std::pair<int, uint16_t>> NonZero(const C6041SideScanChannelData& c)
{
    // Gives position and value of each sample that is not 0, so an expectation names only the
    // places that were filled. A real sample of 0 cannot be told from a gap here.
    std::vector<std::pair<int, uint16_t>> out;
    for (INT_PTR i = 0; i < c.samples.GetSize(); ++i)
        if (c.samples[i] != 0) out.emplace_back(static_cast<int>(i), c.samples[i]);
    return out;
}

using Builder = int (C6041SideScanChannelData::*)(int, const CMBEImage*);

// ---- mode 0: detection range ----

TEST(SideScanFromBeamImage, DetectionRangePlacesOneBeamWithoutAnglesOnBothSides)
{
    CMBEImage image;
    // There are two positions per unit of range, so range 100 lands on 200. The centre sample,
    // index 2, goes there and the five samples fill 198 to 202, which makes a channel of 203. A
    // single beam is also the centre beam and so feeds both sides.
    Fill(image, {{100.0f, 0.0f, 2, {1, 2, 3, 4, 5}}});
    for (int side : {0, 1}) {
        C6041SideScanChannelData channel;
        ASSERT_EQ(0, channel.BuildByDetectionRange(side, &image));
        const auto s = Samples(channel);
        ASSERT_EQ(203u, s.size()) << "side " << side;
        EXPECT_EQ(203, channel.sampleCount);
        EXPECT_EQ(203, channel.auxSamples.GetSize());
        EXPECT_EQ(std::vector<uint16_t>(198, 0), std::vector<uint16_t>(s.begin(), s.begin() + 198));
        EXPECT_EQ((std::vector<uint16_t>{1, 2, 3, 4, 5}), std::vector<uint16_t>(s.begin() + 198, s.end()));
        EXPECT_EQ(side, channel.side);
    }
}

TEST(SideScanFromBeamImage, DetectionRangeOfAReversedBeamRunsBackwards)
{
    CMBEImage image;
    // The centre index is in the middle of the five samples, so reversing changes their order but
    // not the places they take.
    Fill(image, {{100.0f, 0.0f, 2, {1, 2, 3, 4, 5}, 1}});
    C6041SideScanChannelData channel;
    ASSERT_EQ(0, channel.BuildByDetectionRange(0, &image));
    const auto s = Samples(channel);
    ASSERT_EQ(203u, s.size());
    EXPECT_EQ((std::vector<uint16_t>{5, 4, 3, 2, 1}), std::vector<uint16_t>(s.begin() + 198, s.end()));
}

TEST(SideScanFromBeamImage, DetectionRangeAveragesSamplesOnOnePositionTruncated)
{
    CMBEImage image;
    // Both beams' only sample lands on position 20; 10 and 21 give 15.
    Fill(image, {{10.0f, 0.0f, 0, {10}}, {10.0f, 0.0f, 0, {21}}, {10.0f, 0.0f, 0, {}}});
    // Of three beams without angles, side 0 takes 0 and 1, the two that hold a sample. Their mean
    // is 31 / 2 = 15.5, cut to 15. The channel ends at the last place used, 20, so it has 21
    // samples.
    C6041SideScanChannelData channel;
    ASSERT_EQ(0, channel.BuildByDetectionRange(0, &image));
    EXPECT_EQ((std::vector<std::pair<int, uint16_t>>{{20, 15}}), NonZero(channel));
    EXPECT_EQ(21, channel.sampleCount);
}

TEST(SideScanFromBeamImage, DetectionRangeSidesFollowTheFiveDegreeBand)
{
    // Each beam has its own range, so its sample shows which sides took it.
    CMBEImage image;
    // The beam at 3 degrees lies inside the band of 5 to either side and feeds both channels. The
    // one at 6 goes to side 1 alone and the one at -6 to side 0 alone.
    Fill(image, {{10.0f, 3.0f, 0, {3}}, {20.0f, 6.0f, 0, {6}}, {30.0f, -6.0f, 0, {9}}});
    C6041SideScanChannelData port, starboard;
    ASSERT_EQ(0, port.BuildByDetectionRange(0, &image));
    ASSERT_EQ(0, starboard.BuildByDetectionRange(1, &image));
    EXPECT_EQ((std::vector<std::pair<int, uint16_t>>{{20, 3}, {60, 9}}), NonZero(port));
    EXPECT_EQ((std::vector<std::pair<int, uint16_t>>{{20, 3}, {40, 6}}), NonZero(starboard));
}

TEST(SideScanFromBeamImage, WithoutAnglesTheBeamOrderSplitsTheSidesAndTheMiddleBeamFeedsBoth)
{
    CMBEImage image;
    // The centre beam is index 4 / 2 = 2. Side 0 takes beams 0 to 2 and side 1 beams 2 and 3, so
    // the sample 3 at position 60 appears in both.
    Fill(image, {{10.0f, 0.0f, 0, {1}}, {20.0f, 0.0f, 0, {2}}, {30.0f, 0.0f, 0, {3}}, {40.0f, 0.0f, 0, {4}}});
    C6041SideScanChannelData port, starboard;
    ASSERT_EQ(0, port.BuildByDetectionRange(0, &image));
    ASSERT_EQ(0, starboard.BuildByDetectionRange(1, &image));
    EXPECT_EQ((std::vector<std::pair<int, uint16_t>>{{20, 1}, {40, 2}, {60, 3}}), NonZero(port));
    EXPECT_EQ((std::vector<std::pair<int, uint16_t>>{{60, 3}, {80, 4}}), NonZero(starboard));
}

// ---- mode 1: ground range ----

TEST(SideScanFromBeamImage, GroundRangeAtNinetyDegreesPutsSampleKAtKPlusTwiceTheRange)
{
    CMBEImage image;
    // At 90 degrees the whole range lies along the ground, so sample 0 is at 2 × 50 = 100. The
    // positive angle sends the beam to side 1, and side 0 is left with a single zero sample.
    Fill(image, {{50.0f, 90.0f, 0, {7, 8, 9}}});
    C6041SideScanChannelData port, starboard;
    ASSERT_EQ(0, port.BuildByGroundRange(0, &image));
    ASSERT_EQ(0, starboard.BuildByGroundRange(1, &image));
    EXPECT_EQ((std::vector<std::pair<int, uint16_t>>{{100, 7}, {101, 8}, {102, 9}}), NonZero(starboard));
    EXPECT_EQ(103, starboard.sampleCount);
    EXPECT_EQ(1, port.sampleCount);
    EXPECT_TRUE(NonZero(port).empty());
}

TEST(SideScanFromBeamImage, GroundRangeAtZeroDegreesAveragesTheNonZeroSamplesAtPositionZero)
{
    CMBEImage image;
    // Straight down, all four samples fall on position 0. The mean is (4 + 8) / 2 = 6, where
    // counting the zeros would give 3. Unlike the detection range mode, a beam at 0 degrees goes
    // to side 0 alone.
    Fill(image, {{50.0f, 0.0f, 1, {4, 0, 8, 0}}});
    C6041SideScanChannelData port, starboard;
    ASSERT_EQ(0, port.BuildByGroundRange(0, &image));
    ASSERT_EQ(0, starboard.BuildByGroundRange(1, &image));
    EXPECT_EQ((std::vector<uint16_t>{6}), Samples(port));  // zeros are not counted
    EXPECT_EQ((std::vector<uint16_t>{0}), Samples(starboard));
}

// ---- empty results and mode 2 ----

TEST(SideScanFromBeamImage, NothingToPlaceGivesOneZeroSampleOrAnEmptyChannel)
{
    CMBEImage zeroRanges, noBeams;
    Fill(zeroRanges, {{0.0f, 0.0f, 0, {5, 6}}, {0.0f, 0.0f, 0, {7}}});
    Fill(noBeams, {});
    // Holding the builder as a member pointer lets one loop run all three modes. Modes 0 and 1
    // leave one zero sample when nothing can be placed, while mode 2 leaves an empty channel.
    struct Case {
        const char* name;
        Builder build;
        const CMBEImage* image;
        std::vector<uint16_t> expected;
    };
    const Case cases[] = {
        {"mode 0, zero ranges", &C6041SideScanChannelData::BuildByDetectionRange, &zeroRanges, {0}},
        {"mode 1, zero ranges", &C6041SideScanChannelData::BuildByGroundRange, &zeroRanges, {0}},
        {"mode 0, no beams", &C6041SideScanChannelData::BuildByDetectionRange, &noBeams, {0}},
        {"mode 1, no beams", &C6041SideScanChannelData::BuildByGroundRange, &noBeams, {0}},
        {"mode 2, no beams", &C6041SideScanChannelData::BuildByConcatenation, &noBeams, {}},
    };
    for (const Case& c : cases) {
        for (int side : {0, 1}) {
            C6041SideScanChannelData channel;
            channel.samples.SetSize(9);  // replaced, not kept
            ASSERT_EQ(0, (channel.*c.build)(side, c.image)) << c.name;
            EXPECT_EQ(c.expected, Samples(channel)) << c.name << ", side " << side;
            EXPECT_EQ(c.expected.size(), channel.sampleCount) << c.name;
        }
    }
}

TEST(SideScanFromBeamImage, ConcatenationRunsFromTheCentreBeamOutwardInStoredOrder)
{
    CMBEImage image;
    // Three properties must not matter to this mode: the centre beam is marked reversed yet keeps
    // its stored order, the last beam has range 0 yet is taken, and the angles leave no gaps. Beam
    // 1 comes first on both sides, followed by beam 0 on side 0 and beam 2 on side 1.
    Fill(image, {{1.0f, -10.0f, 0, {1, 2, 3}}, {1.0f, 0.0f, 0, {4, 5, 6, 7}, 1}, {0.0f, 10.0f, 0, {8, 9, 10, 11, 12}}});
    C6041SideScanChannelData port, starboard;
    ASSERT_EQ(0, port.BuildByConcatenation(0, &image));
    ASSERT_EQ(0, starboard.BuildByConcatenation(1, &image));
    EXPECT_EQ((std::vector<uint16_t>{4, 5, 6, 7, 1, 2, 3}), Samples(port));
    EXPECT_EQ((std::vector<uint16_t>{4, 5, 6, 7, 8, 9, 10, 11, 12}), Samples(starboard));
    EXPECT_EQ(7, port.sampleCount);
    EXPECT_EQ(9, starboard.sampleCount);
}

TEST(SideScanFromBeamImage, TimingComesFromTheImagesRateAndSoundSpeed)
{
    CMBEImage image;
    // 300 samples at 10000 per second last 30000 microseconds, and 0.03 s × 1500 / 2 is a range of
    // 22.5.
    Fill(image, {{1.0f, 0.0f, 0, std::vector<uint16_t>(300, 1)}}, 10000.0, 1500.0);
    C6041SideScanChannelData channel;
    // Values left over from earlier use; the build has to clear them, or they would shift and
    // mislabel the new samples.
    channel.delay = 5;
    channel.auxValue = 2.5f;
    channel.auxCode = 3.0f;
    ASSERT_EQ(0, channel.BuildByConcatenation(1, &image));
    EXPECT_EQ(300, channel.sampleCount);
    EXPECT_EQ(30000u, channel.duration);
    EXPECT_FLOAT_EQ(22.5f, channel.range);
    EXPECT_EQ(0u, channel.delay);
    EXPECT_EQ(0.0f, channel.auxValue);
    EXPECT_EQ(0.0f, channel.auxCode);
    EXPECT_EQ(1, channel.side);
}

// ---- the line ----

TEST(SideScanFromBeamImage, LineHeaderFlagsAndModes)
{
    CMBEImage image;
    Fill(image, {{100.0f, 0.0f, 2, {1, 2, 3, 4, 5}}}, 10000.0, 1480.6);
    image.pingNumber = 4242;
    struct Case {
        unsigned mode;
        uint32_t flags;
        int port, starboard;  // sample counts; -1: the channels' old 7
    };
    // One beam at angle 0 gives 203 samples per side in mode 0. In mode 1 it gives one: position 0
    // on side 0, and the empty result on side 1. In mode 2 it gives its five. Mode 5 is none of
    // these: the header is still filled and the call succeeds, but the channels keep their 7
    // samples. Only mode 0 leaves the flags at 0.
    const Case cases[] = {{0, 0, 203, 203}, {1, 4, 1, 1}, {2, 4, 5, 5}, {5, 4, -1, -1}};
    for (const Case& c : cases) {
        C6041SideScanLine line;
        // With exactly two channels the line keeps the ones it has, which is why mode 5 can show
        // the old 7 samples.
        line.SetChannelCount(2, 7);
        // Header fields start with junk, so the expectations below prove that each is written and
        // not merely left at its default. The speed 1480.6 is rounded to 1481.
        line.flags = 0xFF;
        line.headerWordA = line.sourceId = 9;
        line.spare = 3;
        line.channels[0]->hasAuxSamples = 1;
        ASSERT_TRUE(line.BuildFromBeamImage(&image, c.mode)) << c.mode;
        EXPECT_EQ(c.flags, line.flags) << c.mode;
        EXPECT_EQ(4242u, line.pingNumber);
        EXPECT_EQ(1481, line.soundSpeed);
        EXPECT_EQ(1, line.sourceIndex);
        EXPECT_EQ(0u, line.headerWordA);
        EXPECT_EQ(0u, line.sourceId);
        EXPECT_EQ(0, line.spare);
        EXPECT_EQ(0, line.channels[0]->hasAuxSamples);
        EXPECT_EQ(c.port == -1 ? 7 : c.port, line.channels[0]->sampleCount) << c.mode;
        EXPECT_EQ(c.starboard == -1 ? 7 : c.starboard, line.channels[1]->sampleCount) << c.mode;
    }
}

TEST(SideScanFromBeamImage, LineMakesTwoFreshChannelsUnlessItHasExactlyTwo)
{
    CMBEImage image;
    Fill(image, {{1.0f, 0.0f, 0, {1, 2}}});
    // With 0, 1 or 3 channels the line replaces them by two, side 0 first. A null image is refused
    // before that, so the line further down keeps its zero channels.
    for (uint16_t count : {0, 1, 3}) {
        C6041SideScanLine line;
        line.SetChannelCount(count, 4);
        ASSERT_TRUE(line.BuildFromBeamImage(&image, 2));
        ASSERT_EQ(2, line.channelCount);
        ASSERT_EQ(2, line.channels.GetSize());
        EXPECT_EQ(0, line.channels[0]->side);
        EXPECT_EQ(1, line.channels[1]->side);
    }
    C6041SideScanLine line;
    EXPECT_FALSE(line.BuildFromBeamImage(nullptr, 0));
    EXPECT_EQ(0, line.channelCount);
}

TEST(SideScanFromBeamImage, BuildersRefuseANullImageAndASideOtherThanZeroOrOne)
{
    CMBEImage image;
    Fill(image, {{1.0f, 0.0f, 0, {1, 2}}});
    for (Builder build : {&C6041SideScanChannelData::BuildByDetectionRange,
                          &C6041SideScanChannelData::BuildByGroundRange,
                          &C6041SideScanChannelData::BuildByConcatenation}) {
        C6041SideScanChannelData channel;
        channel.samples.SetSize(3);
        channel.sampleCount = 3;
        // A refusal gives -1 and must come before anything is changed, since the three old samples
        // have to remain.
        EXPECT_EQ(-1, (channel.*build)(0, nullptr));
        EXPECT_EQ(-1, (channel.*build)(2, &image));
        EXPECT_EQ(-1, (channel.*build)(-1, &image));
        EXPECT_EQ(3, channel.samples.GetSize());
        EXPECT_EQ(3, channel.sampleCount);
    }
}

// ---- beams whose values come from a damaged or hostile datagram ----

struct BadCase {
    const char* name;
    std::vector<BeamSpec> beams;
    unsigned mode;
    double rate;
    // Doubles as the expected sampleCount, through its size.
    std::vector<uint16_t> port;  // expected samples of side 0
};

class SideScanBadBeams : public ::testing::TestWithParam<BadCase> {};

TEST_P(SideScanBadBeams, BuildersStayInsideTheBeamsAndTheChannel)
{
    const BadCase& c = GetParam();
    CMBEImage image;
    Fill(image, c.beams, c.rate);
    C6041SideScanLine line;
    // Damaged beams are skipped or cut, but the line as a whole is still built, so the result is
    // true in each case.
    ASSERT_TRUE(line.BuildFromBeamImage(&image, c.mode));
    EXPECT_EQ(c.port, Samples(*line.channels[0]));
    EXPECT_EQ(c.port.size(), line.channels[0]->sampleCount);
}

// A run of n zeros followed by the given values, for a channel whose only samples are at its far
// end.
std::vector<uint16_t> Zeros(std::size_t n, std::vector<uint16_t> tail)
{
    std::vector<uint16_t> v(n, 0);
    v.insert(v.end(), tail.begin(), tail.end());
    return v;
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();

std::vector<BeamSpec> ManyLongBeams()
{
    // 7 beams of 20000 samples: side 0 takes beams 3, 2, 1 and 0, 80000
    // samples, of which the first 65535 are kept.
    std::vector<BeamSpec> beams;
    // Each beam is filled with its number, so the order in which the beams were joined can be read
    // from the samples.
    for (int i = 0; i < 7; ++i) beams.push_back({1.0f, 0.0f, 0, std::vector<uint16_t>(20000, static_cast<uint16_t>(i + 1))});
    return beams;
}

// Beam 3 is the centre of the seven and comes first, with the value 4. The join is cut at 65535,
// the most a 16-bit sampleCount can hold, so the last 14465 samples of beam 0 are lost.
std::vector<uint16_t> ConcatenatedPort()
{
    std::vector<uint16_t> v;
    for (uint16_t beam : {4, 3, 2, 1}) v.insert(v.end(), 20000, beam);
    v.resize(65535);
    return v;
}

// Where a damaged beam comes first, a good one follows with its 9 at position 2 × range, which
// shows that skipping one beam does not stop the rest. A count of 1000 over five samples places
// just the five, from position 2 to 6. In positionsPastTheEnd the range 32767 puts sample 0 at
// 65534, the last index a channel may have, and the other two are dropped. Extreme centres must
// not overflow the position; nothing is placed and one zero remains. Rates of zero or NaN affect
// the timing, not the places.
INSTANTIATE_TEST_SUITE_P(
    Table, SideScanBadBeams,
    ::testing::Values(
        BadCase{"countAboveStored", {{1.0f, 0.0f, 0, {1, 2, 3, 4, 5}, 0, 1000}}, 0, 1e4, {0, 0, 1, 2, 3, 4, 5}},
        BadCase{"countAboveStoredMode2", {{1.0f, 0.0f, 0, {1, 2, 3, 4, 5}, 0, 1000}}, 2, 1e4, {1, 2, 3, 4, 5}},
        BadCase{"countBelowStored", {{1.0f, 0.0f, 0, {1, 2, 3, 4, 5}, 0, 2}}, 2, 1e4, {1, 2}},
        BadCase{"negativeCount", {{1.0f, 0.0f, 0, {1, 2, 3}, 0, -1}}, 0, 1e4, {0}},
        BadCase{"negativeCountMode2", {{1.0f, 0.0f, 0, {1, 2, 3}, 0, -1}}, 2, 1e4, {}},
        BadCase{"rangeNaN", {{kNaN, 0.0f, 0, {1, 2, 3}}, {2.0f, 0.0f, 0, {9}}}, 0, 1e4, {0, 0, 0, 0, 9}},
        BadCase{"angleNaN", {{2.0f, kNaN, 0, {1, 2, 3}}, {2.0f, -90.0f, 0, {9}}}, 1, 1e4, {0, 0, 0, 0, 9}},
        BadCase{"rangeHuge", {{1e30f, 0.0f, 0, {1, 2, 3}}, {2.0f, 0.0f, 0, {9}}}, 0, 1e4, {0, 0, 0, 0, 9}},
        BadCase{"rangeHugeMode1", {{1e30f, -90.0f, 0, {1, 2, 3}}, {2.0f, -90.0f, 0, {9}}}, 1, 1e4, {0, 0, 0, 0, 9}},
        BadCase{"rangeInfinite",
                {{std::numeric_limits<float>::infinity(), 0.0f, 0, {1}}, {1.0f, 0.0f, 0, {9}}}, 0, 1e4, {0, 0, 9}},
        BadCase{"centreMaximal", {{1.0f, 0.0f, 2147483647, {1, 2, 3}}}, 0, 1e4, {0}},
        BadCase{"centreMaximalReversed", {{1.0f, 0.0f, 2147483647, {1, 2, 3}, 1}}, 0, 1e4, {0}},
        BadCase{"centreMinimal", {{1.0f, 0.0f, -2147483647 - 1, {1, 2, 3}}}, 0, 1e4, {0}},
        BadCase{"positionsPastTheEnd", {{32767.0f, 0.0f, 0, {1, 2, 3}}}, 0, 1e4, Zeros(65534, {1})},
        BadCase{"overMaxSamplesMode2", ManyLongBeams(), 2, 1e4, ConcatenatedPort()},
        BadCase{"rateZero", {{1.0f, 0.0f, 0, {1}}}, 0, 0.0, {0, 0, 1}},
        BadCase{"rateNaN", {{1.0f, 0.0f, 0, {1}}}, 0, std::nan(""), {0, 0, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SideScanFromBeamImage, UnusableRatesAndSpeedsGiveZeroOrHeldTiming)
{
    struct Case {
        double rate, speed;
        uint32_t duration;
        float range;
        uint16_t lineSpeed;
    };
    // A rate that is not positive and finite gives zero duration and range. At 1e-12 the ten
    // samples last 1e13 s: the duration is held at its limit, but the range still comes from the
    // full time, 1e13 × 1500 / 2 = 7.5e15. With speed -3 the channel keeps the negative range,
    // while the line's unsigned speed is held at 0.
    const Case cases[] = {
        {0.0, 1500.0, 0, 0.0f, 1500},
        {-5.0, 1500.0, 0, 0.0f, 1500},
        {std::nan(""), 1500.0, 0, 0.0f, 1500},
        {std::numeric_limits<double>::infinity(), 1500.0, 0, 0.0f, 1500},
        {1e-12, 1500.0, 0xFFFFFFFFu, 7.5e15f, 1500},  // duration held to 32 bits
        {10000.0, 1e9, 1000, 500000.0f, 65535},                                  // sound speed held to 16 bits
        {10000.0, -3.0, 1000, -0.0015f, 0},
    };
    for (const Case& c : cases) {
        CMBEImage image;
        Fill(image, {{1.0f, 0.0f, 0, std::vector<uint16_t>(10, 1)}}, c.rate, c.speed);
        C6041SideScanLine line;
        ASSERT_TRUE(line.BuildFromBeamImage(&image, 2));
        const C6041SideScanChannelData& ch = *line.channels[0];
        EXPECT_EQ(c.duration, ch.duration) << c.rate << " " << c.speed;
        EXPECT_FLOAT_EQ(c.range, ch.range) << c.rate << " " << c.speed;
        EXPECT_EQ(c.lineSpeed, line.soundSpeed) << c.speed;
    }
}

TEST(SideScanFromBeamImage, AChannelWithAnAmplitudeContainerIsRefusedAndKept)
{
    CMBEImage image;
    Fill(image, {{1.0f, 0.0f, 0, {1, 2, 3}}});
    for (unsigned mode : {0u, 1u, 2u}) {
        C6041SideScanLine line;
        // Two channels are made here so that the line keeps them; with another count it would
        // replace the one holding the container.
        line.SetChannelCount(2, 4);
        const float values[] = {1.5f, 2.5f};
        line.channels[1]->SetAmplitudes(values, values + 2);
        line.channels[1]->hasAuxSamples = 1;
        // The delay and the auxiliary flag are reset by a successful build, so finding 77 and 1
        // afterwards shows that the refusal came first.
        line.channels[1]->delay = 77;
        EXPECT_FALSE(line.BuildFromBeamImage(&image, mode)) << mode;
        const C6041SideScanChannelData& kept = *line.channels[1];
        ASSERT_NE(nullptr, kept.amplitudes);
        EXPECT_EQ(2, kept.amplitudes->GetSize());
        EXPECT_EQ(77u, kept.delay);
        EXPECT_EQ(1, kept.hasAuxSamples);
        EXPECT_EQ(4, kept.sampleCount);
        EXPECT_EQ(-1, line.channels[1]->BuildByDetectionRange(1, &image));
        // The other side is still built.
        EXPECT_EQ(0, line.channels[0]->side);
        // Range 1 starts at position 2, so three samples give a length of 5 in mode 0. Mode 1 puts
        // them all on position 0, and mode 2 simply joins the three.
        EXPECT_EQ(mode == 2 ? 3 : (mode == 0 ? 5 : 1), line.channels[0]->sampleCount) << mode;
    }
}

// ---- real pings: every #MRZ of the KMALL sample file ----

TEST(SideScanFromBeamImage, KmallPingsBuildBothSidesWithinTheirBeams)
{
    ZAV_REQUIRE_SONAR_FILE(path, "em2042_os01_m1927233285749584930.kmall");
    const auto bytes = read_file(path);
    int pings = 0;
    for (const datagram_span& d : kmall_datagrams(bytes)) {
        if (kmall_type(d) != "#MRZ") continue;
        CMBEImage image;
        WaterColumnPing ping;
        BeamSamplesDecoder decoder(&image, &ping);
        ASSERT_EQ(5, decoder.Decode(10214, d.data, d.length));
        // The side checks below go by angle. Without angles the builders would split the beams by
        // their order instead, and the expected far end would not hold.
        ASSERT_TRUE(image.HasAngles());
        ++pings;
        const INT_PTR beams = image.beams.GetSize();
        const INT_PTR centre = beams / 2;

        // Mode 2: the side counts are the sums of the beams' counts from the centre outward.
        C6041SideScanLine line;
        ASSERT_TRUE(line.BuildFromBeamImage(&image, 2));
        int64_t port = 0, starboard = 0;
        for (INT_PTR i = 0; i < beams; ++i) {
            const int n = static_cast<int>(image.beams[i]->samples.GetSize());
            // The centre beam is counted on both sides, as the builder feeds it to both.
            if (i <= centre) port += n;
            if (i >= centre) starboard += n;
        }
        EXPECT_EQ(port, line.channels[0]->sampleCount);
        EXPECT_EQ(starboard, line.channels[1]->sampleCount);
        EXPECT_EQ(static_cast<uint32_t>(std::lround(image.soundSpeed)), line.soundSpeed);
        EXPECT_EQ(static_cast<uint32_t>(image.pingNumber), line.pingNumber);

        // Modes 0 and 1: the far end is the last place a fed beam reaches, and
        // every sample lies within the values its beams hold.
        uint16_t lowest = 0xFFFF, highest = 0;
        // Takes the lowest and highest sample over all beams. A mean of samples, even when cut to
        // a whole number, cannot leave these bounds, so a value outside them would have come from
        // somewhere other than the beams.
        for (INT_PTR i = 0; i < beams; ++i)
            for (INT_PTR k = 0; k < image.beams[i]->samples.GetSize(); ++k) {
                lowest = std::min(lowest, image.beams[i]->samples[k]);
                highest = std::max(highest, image.beams[i]->samples[k]);
            }
        ASSERT_TRUE(line.BuildFromBeamImage(&image, 0));
        for (int side : {0, 1}) {
            // Works out the channel length independently of the builder. Starting at 0 gives a
            // length of 1 when no beam feeds the side, the same as the builder's empty result.
            int64_t far = 0;
            for (INT_PTR i = 0; i < beams; ++i) {
                const CBeamImage& b = *image.beams[i];
                // Written as a negated comparison so that a NaN range is skipped too, along with
                // zero and negative ones.
                if (!(b.detectedRange > 0.0f)) continue;
                // Side 0 leaves out beams above 5 degrees and side 1 those below -5; the beams
                // between feed both.
                if (side == 0 ? b.beamAngle > 5.0f : b.beamAngle < -5.0f) continue;
                const int64_t base = static_cast<int64_t>(2.0 * b.detectedRange + 0.5);
                // The place of the beam's last sample. Range 100 with 5 samples and centre 2 gives
                // 200 + (5 - 1 - 2) = 202, hence a length of 203.
                far = std::max<int64_t>(far, base + (b.sampleCount - 1 - b.centerSample));
            }
            const C6041SideScanChannelData& ch = *line.channels[side];
            EXPECT_EQ(far + 1, ch.sampleCount) << "ping " << pings << " side " << side;
            int nonZero = 0;
            for (INT_PTR k = 0; k < ch.samples.GetSize(); ++k) {
                // Zeros are gaps between beams and would fail the lower bound, so they are passed
                // over.
                if (ch.samples[k] == 0) continue;
                ++nonZero;
                EXPECT_GE(ch.samples[k], lowest);
                EXPECT_LE(ch.samples[k], highest);
            }
            EXPECT_GT(nonZero, 0);
            const double range = ch.sampleCount / image.sampleRate * image.soundSpeed / 2;
            // The channel stores its range as a float, so the tolerance is relative to the value.
            EXPECT_NEAR(range, ch.range, range * 1e-6);
        }
        ASSERT_TRUE(line.BuildFromBeamImage(&image, 1));
        EXPECT_EQ(4u, line.flags);
        // A side with nothing placed still has one sample, so a sum above 2 means that at least
        // one side reached past position 0.
        EXPECT_GT(line.channels[0]->sampleCount + line.channels[1]->sampleCount, 2);
    }
    // Without this count, a file in which no #MRZ was found would pass with nothing checked.
    EXPECT_EQ(6, pings);
}

// ---- fuzz seeds: raw beam lists (first byte 0x80) and decoded datagrams ----

template <class T>
void Put(std::vector<uint8_t>& out, T value)
{
    // Copies the value as it lies in memory, so the width follows from T and the byte order from
    // the machine. Callers cast to fixed-width types to keep the layout the same everywhere.
    const auto* p = reinterpret_cast<const uint8_t*>(&value);
    out.insert(out.end(), p, p + sizeof value);
}

// The layout is the byte 0x80, rate and speed as doubles, then the beams one after another until
// the end, with no beam count. Each beam has 22 bytes in front of its samples: three 32-bit
// integers, two floats and the 16-bit number of samples that follow.
std::vector<uint8_t> RawBeamSeed(const std::vector<BeamSpec>& beams, double rate, double speed)
{
    std::vector<uint8_t> out = {0x80};
    Put(out, rate);
    Put(out, speed);
    for (const BeamSpec& b : beams) {
        Put(out, static_cast<int32_t>(b.reversed));
        Put(out, static_cast<int32_t>(b.centre));
        // The declared count is written apart from the number of samples stored, so a seed can
        // make the two disagree, as the 1000 over five samples in raw_bad.bin does.
        Put(out, static_cast<int32_t>(b.sampleCount == -2 ? static_cast<int>(b.samples.size()) : b.sampleCount));
        Put(out, b.range);
        Put(out, b.angle);
        Put(out, static_cast<uint16_t>(b.samples.size()));
        for (uint16_t v : b.samples) Put(out, v);
    }
    return out;
}

// The first byte of each seed selects how the rest is read. The two raw lists have to stay in
// front, because the test below treats everything from index 2 on as a datagram.
std::vector<std::pair<std::string, std::vector<uint8_t>>> Seeds()
{
    std::vector<std::pair<std::string, std::vector<uint8_t>>> seeds = {
        {"raw_sides.bin", RawBeamSeed({{10.0f, -30.0f, 1, {4, 5, 6}}, {12.0f, 3.0f, 0, {7, 8}, 1},
                                       {20.0f, 40.0f, 2, {1, 0, 9, 2}}}, 10000.0, 1500.0)},
        {"raw_bad.bin", RawBeamSeed({{1.0f, 0.0f, 0, {1, 2, 3, 4, 5}, 0, 1000}, {1.0f, 0.0f, 2147483647, {1, 2}},
                                     {1e30f, -90.0f, 0, {3}}, {kNaN, 1.0f, 0, {4}}, {32767.0f, 0.0f, 0, {5, 6}}},
                                    0.0, -1.0)},
    };
    mrz_datagram mrz;
    mrz.sampleCounts = {3, 2, 4};
    std::vector<uint8_t> mrzSeed = {6};  // 10214, KMALL #MRZ
    const auto mrzBytes = mrz_build(mrz).bytes;
    mrzSeed.insert(mrzSeed.end(), mrzBytes.begin(), mrzBytes.end());
    seeds.push_back({"kmall_mrz.bin", mrzSeed});
    std::vector<uint8_t> ySeed = {5};  // 10210, EM 'Y'
    const auto yBytes = em_seabed_y(em_head_of('Y'), 20000.0f, {{0, 1, {1, -2, 3}}, {0, 0, {4, 5}}});
    ySeed.insert(ySeed.end(), yBytes.begin(), yBytes.end());
    seeds.push_back({"em_y.bin", ySeed});
    return seeds;
}

// The seeds hold images the builders fill: what the raw list says, and the
// decoders' images.
TEST(SideScanFromBeamImageSeeds, SeedsMakeImagesThatBuildLines)
{
    const auto seeds = Seeds();
    CMBEImage image;
    // Repeats the beams of raw_sides.bin by hand, as the raw bytes are not parsed here; a change
    // to one list has to be made in the other.
    Fill(image, {{10.0f, -30.0f, 1, {4, 5, 6}}, {12.0f, 3.0f, 0, {7, 8}, 1}, {20.0f, 40.0f, 2, {1, 0, 9, 2}}});
    C6041SideScanLine line;
    ASSERT_TRUE(line.BuildFromBeamImage(&image, 2));
    EXPECT_EQ(5, line.channels[0]->sampleCount);  // beams 1 and 0
    // Skips the two raw lists, which the datagram decoder cannot read.
    for (std::size_t i = 2; i < seeds.size(); ++i) {
        const auto& bytes = seeds[i].second;
        CMBEImage decoded;
        WaterColumnPing ping;
        BeamSamplesDecoder decoder(&decoded, &ping);
        // Chosen by file name, and any other name counts as 10210, so renaming the KMALL seed or
        // adding another type needs a change here.
        const int type = seeds[i].first == "kmall_mrz.bin" ? 10214 : 10210;
        // Leaves out the selector byte, which is not part of the datagram.
        ASSERT_EQ(5, decoder.Decode(type, bytes.data() + 1, static_cast<int>(bytes.size() - 1))) << seeds[i].first;
        EXPECT_GT(decoded.beams.GetSize(), 0) << seeds[i].first;
        EXPECT_TRUE(line.BuildFromBeamImage(&decoded, 2));
        EXPECT_GT(line.channels[0]->sampleCount + line.channels[1]->sampleCount, 0) << seeds[i].first;
    }
}

// Skipped by GoogleTest unless disabled tests are asked for. The folder is checked before use,
// since a path cannot be made from a null pointer, and existing seeds of the same name are
// replaced.
TEST(SideScanFromBeamImageSeeds, DISABLED_Write)
{
    const char* folder = std::getenv("ZAV_FUZZ_SEEDS");
    ASSERT_NE(nullptr, folder) << "set ZAV_FUZZ_SEEDS to the corpus folder";
    const boost::filesystem::path dir = boost::filesystem::path(folder) / "side_scan_from_beam_image";
    boost::filesystem::create_directories(dir);
    for (const auto& [name, bytes] : Seeds())
        std::ofstream((dir / name).string(), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace
