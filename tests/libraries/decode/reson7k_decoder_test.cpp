// Reson 7k records built from the public layout: the frame checks, the
// settings record, both water-column records and both snippet records, with
// the short records each must refuse before writing.
#include <cmath>
#include <limits>
#include <random>
#include <tuple>

#include <gtest/gtest.h>

#include "libraries/decode/reson7k_decoder.h"
#include "tests/libraries/decode/support/reson7k_fixtures.h"

namespace {

using namespace Zav::decode::test;

int DecodeInto(CMBEImage& image, const std::vector<uint8_t>& r, int length = -1)
{
    return CReson7kDecoder(&image).Decode(r.data(), length >= 0 ? length : static_cast<int>(r.size()));
}

int DecodeInto(WaterColumnPing& ping, const std::vector<uint8_t>& r, int length = -1)
{
    return CReson7kDecoder(&ping).Decode(r.data(), length >= 0 ? length : static_cast<int>(r.size()));
}

TEST(Reson7k, FrameChecks)
{
    CMBEImage image;
    auto r = reson_7000(20000.0f, 1490.0f);
    EXPECT_EQ(0, DecodeInto(image, r, 63));
    auto big = reson_record(7000, 150);
    reson_u32(big, 8, 200);
    EXPECT_EQ(0, DecodeInto(image, big));
    // The size field compared unsigned: a "negative" size never passes.
    reson_u32(r, 8, 0xFFFFFFF0u);
    EXPECT_EQ(0, DecodeInto(image, r));
    WaterColumnPing ping;
    const auto old = reson_record(7008, 200);
    EXPECT_EQ(0, DecodeInto(image, old));
    EXPECT_EQ(0, DecodeInto(ping, old));
    EXPECT_EQ(0, DecodeInto(image, reson_record(7999, 300)));
}

TEST(Reson7k, SettingsNeedAnImageAndTheirBytes)
{
    const auto r = reson_7000(20000.0f, 1490.5f);
    WaterColumnPing ping;
    EXPECT_EQ(0, DecodeInto(ping, r));
    CMBEImage image;
    EXPECT_EQ(1, DecodeInto(image, r));
    EXPECT_EQ(20000.0, image.sampleRate);
    EXPECT_EQ(1490.5, image.soundSpeed);
    CMBEImage other;
    auto cut = reson_record(7000, 213);
    EXPECT_EQ(0, DecodeInto(other, cut));
    EXPECT_EQ(0.0, other.sampleRate);
}

TEST(Reson7k, WaterColumn7018IsSampleMajor)
{
    WaterColumnPing ping;
    ASSERT_EQ(2, DecodeInto(ping, reson_7018(3, 2)));
    ASSERT_EQ(3u, ping.beams.size());
    // Element k: beam k mod 3, sample k div 3, magnitude k + 1.
    EXPECT_EQ((std::vector<float>{1.0f, 4.0f}), ping.beams[0]->samples);
    EXPECT_EQ((std::vector<float>{3.0f, 6.0f}), ping.beams[2]->samples);
    EXPECT_EQ(0, ping.pingNumber);

    ping.Resize(2, 2);
    EXPECT_EQ(0, DecodeInto(ping, reson_7018(0, 5)));
    EXPECT_TRUE(ping.beams.empty());

    ping.Resize(2, 2);
    const auto r = reson_7018(3, 2);
    EXPECT_EQ(0, DecodeInto(ping, std::vector<uint8_t>(r.begin(), r.end() - 1)));
    EXPECT_EQ(2u, ping.beams.size());
}

TEST(Reson7k, CompressedWaterColumn7042)
{
    // n = 3, D = 2 (downsampling type set, factor 2), F = 1, S * D = 10 values.
    const uint32_t flags = 0x0100u | (2u << 4) | 0x4u | 0x2u;  // 8-bit magnitudes only
    WaterColumnPing ping;
    ASSERT_EQ(2, DecodeInto(ping, reson_7042(5, flags, 1, {{138, 148, 158}})));
    ASSERT_EQ(1u, ping.beams.size());
    EXPECT_EQ((std::vector<float>{-128, -128, 10, 10, 20, 20, 30, 30, -128, -128}), ping.beams[0]->samples);

    // 16-bit magnitudes with phase: u16 / 256 - 128; D 1 without a type.
    // Every beam has S * D values, also one without elements.
    ASSERT_EQ(2, DecodeInto(ping, reson_7042(3, 0x0030u, 0, {{256 * 200, 0}, {}})));
    ASSERT_EQ(2u, ping.beams.size());
    EXPECT_EQ((std::vector<float>{72.0f, -128.0f, -128.0f}), ping.beams[0]->samples);
    EXPECT_EQ((std::vector<float>{-128.0f, -128.0f, -128.0f}), ping.beams[1]->samples);

    // F + n beyond S: writing stops at the end of the beam.
    ASSERT_EQ(2, DecodeInto(ping, reson_7042(3, 0x6u, 2, {{200, 201}})));
    EXPECT_EQ((std::vector<float>{-128.0f, -128.0f, 72.0f}), ping.beams[0]->samples);

    // A beam holding more values than its array is left alone, and the next
    // beam still starts after its data.
    ping.Clear();
    ASSERT_EQ(2, DecodeInto(ping, reson_7042(2, 0x6u, 0, {{1, 2, 3}, {200, 201}})));
    EXPECT_EQ((std::vector<float>{0.0f, 0.0f}), ping.beams[0]->samples);
    EXPECT_EQ((std::vector<float>{72.0f, 73.0f}), ping.beams[1]->samples);

    ping.Resize(1, 1);
    EXPECT_EQ(0, DecodeInto(ping, reson_7042(3, 0, 0, {})));
    EXPECT_TRUE(ping.beams.empty());

    // N = 0 empties the ping also where S, F or F * D lie beyond a beam's
    // limit: the counts of beams that do not exist decide nothing.
    const uint32_t beyond = static_cast<uint32_t>(kReson7kMaxBeamValues) + 1;
    const uint32_t byFifteen = 0x0100u | (15u << 4);
    for (const auto& [S, flagsOfN0, F] : {std::tuple{beyond, 0u, 0u}, std::tuple{4u, 0u, beyond},
                                          std::tuple{4u, byFifteen, beyond / 8}, std::tuple{beyond, byFifteen, beyond}}) {
        SCOPED_TRACE(testing::Message() << "S " << S << ", flags " << flagsOfN0 << ", F " << F);
        ping.Resize(2, 3);
        EXPECT_EQ(0, DecodeInto(ping, reson_7042(S, flagsOfN0, F, {})));
        EXPECT_TRUE(ping.beams.empty());
    }

    ping.Resize(1, 1);
    const auto r = reson_7042(5, flags, 1, {{138, 148, 158}});
    EXPECT_EQ(0, DecodeInto(ping, std::vector<uint8_t>(r.begin(), r.end() - 1)));
    EXPECT_EQ(1u, ping.beams.size());
    EXPECT_EQ(1u, ping.beams[0]->samples.size());
}

// A beam that the record does not fill holds what it holds in a new ping,
// also in a ping kept from record to record as the display keeps one: beams
// of an unchanged size keep their values through Resize.
TEST(Reson7k, CompressedWaterColumn7042UnfilledBeamOfAKeptPing)
{
    WaterColumnPing ping;
    ASSERT_EQ(2, DecodeInto(ping, reson_7042(2, 0x6u, 0, {{200, 201}, {202, 203}})));
    EXPECT_EQ((std::vector<float>{72.0f, 73.0f}), ping.beams[0]->samples);
    // Beam 0 carries 3 elements for 2 values: not written, and the next beam
    // still starts after its data.
    ASSERT_EQ(2, DecodeInto(ping, reson_7042(2, 0x6u, 0, {{1, 2, 3}, {204, 205}})));
    ASSERT_EQ(2u, ping.beams.size());
    EXPECT_EQ((std::vector<float>{0.0f, 0.0f}), ping.beams[0]->samples);
    EXPECT_EQ((std::vector<float>{76.0f, 77.0f}), ping.beams[1]->samples);
}

void ExpectSamePing(const WaterColumnPing& expected, const WaterColumnPing& actual)
{
    EXPECT_EQ(expected.pingNumber, actual.pingNumber);
    EXPECT_EQ(expected.sampleRate, actual.sampleRate);
    EXPECT_EQ(expected.soundSpeed, actual.soundSpeed);
    EXPECT_EQ(expected.time, actual.time);
    ASSERT_EQ(expected.beams.size(), actual.beams.size());
    for (size_t b = 0; b < expected.beams.size(); ++b) {
        SCOPED_TRACE(testing::Message() << "beam " << b);
        const WaterColumnBeam& e = *expected.beams[b];
        const WaterColumnBeam& a = *actual.beams[b];
        EXPECT_EQ(e.startSample, a.startSample);
        EXPECT_EQ(e.beamNumber, a.beamNumber);
        EXPECT_EQ(e.flag, a.flag);
        EXPECT_EQ(e.detectedRange, a.detectedRange);
        EXPECT_EQ(e.txTiltAngle, a.txTiltAngle);
        EXPECT_EQ(e.beamAngle, a.beamAngle);
        EXPECT_EQ(e.rangeOffset, a.rangeOffset);
        EXPECT_EQ(e.samples, a.samples);
    }
}

// A random water-column record of small counts: mostly 7042 (any element
// width, downsampling, first sample, beams short, long or empty, now and then
// N = 0 with counts beyond a beam's limit, cut short or beyond the limit),
// sometimes 7018.
std::vector<uint8_t> RandomWaterColumnRecord(std::mt19937& random)
{
    auto pick = [&random](uint32_t from, uint32_t to) {
        return std::uniform_int_distribution<uint32_t>(from, to)(random);
    };
    if (pick(0, 9) == 0)
        return reson_7018(static_cast<uint16_t>(pick(0, 4)), pick(0, 5));
    const uint32_t beyond = static_cast<uint32_t>(kReson7kMaxBeamValues) + 1;
    const uint32_t factor = pick(0, 3);
    const uint32_t flags = (pick(0, 1) != 0 ? 0x0100u | (factor << 4) : factor << 4) | (pick(0, 3) << 1);
    uint32_t samples = pick(0, 6);
    uint32_t first = pick(0, 4);
    std::vector<std::vector<uint16_t>> beams(pick(0, 4));
    for (auto& beam : beams) {
        beam.resize(pick(0, 8));
        for (auto& v : beam)
            v = static_cast<uint16_t>(pick(0, 0xFFFF));
    }
    switch (pick(0, 9)) {
    case 0: samples = beyond; break;
    case 1: first = beyond; break;
    default: break;
    }
    auto r = reson_7042(samples, flags, first, beams);
    if (pick(0, 9) == 0 && r.size() > 108) {
        r.resize(r.size() - pick(1, static_cast<uint32_t>(r.size()) - 108));
        reson_u32(r, 8, static_cast<uint32_t>(r.size()));
    }
    return r;
}

TEST(Reson7k, KeptPingHoldsWhatAFreshPingHoldsAfterEveryRecord)
{
    // A record the decoder writes (2) or that empties the ping (N = 0) leaves
    // the kept ping as it leaves a new one; one it refuses leaves both as
    // they were.
    std::mt19937 random(7042);
    WaterColumnPing kept;
    for (int i = 0; i < 3000; ++i) {
        const auto r = RandomWaterColumnRecord(random);
        SCOPED_TRACE(testing::Message() << "record " << i << ", " << r.size() << " bytes");
        WaterColumnPing before;
        before.CopyFrom(kept);
        WaterColumnPing fresh;
        const int result = DecodeInto(fresh, r);
        ASSERT_EQ(result, DecodeInto(kept, r));
        const bool emptied = r[78] == 0 && r[79] == 0;
        if (result == 2 || emptied)
            ExpectSamePing(fresh, kept);
        else
            ExpectSamePing(before, kept);
        if (testing::Test::HasFailure())
            return;
    }
}

// A 7042 record of `beams` beams without elements, padded with zeros to
// `size` bytes as a record cut from a stream may be.
std::vector<uint8_t> Empty7042(uint32_t samples, uint32_t flags, uint32_t first, size_t beams, size_t size = 0)
{
    auto r = reson_7042(samples, flags, first, std::vector<std::vector<uint16_t>>(beams));
    if (r.size() < size) {
        r.resize(size, 0);
        reson_u32(r, 8, static_cast<uint32_t>(size));
    }
    return r;
}

TEST(Reson7k, CompressedWaterColumn7042BeamLimits)
{
    // Beams as long as the limit allows are decoded at their full length.
    const uint32_t byTwo = 0x0100u | (2u << 4) | 0x6u;
    const uint32_t limit = static_cast<uint32_t>(kReson7kMaxBeamValues);
    WaterColumnPing ping;
    ASSERT_EQ(2, DecodeInto(ping, reson_7042(limit, 0x6u, 0, {{200}})));
    ASSERT_EQ(static_cast<size_t>(limit), ping.beams[0]->samples.size());
    EXPECT_EQ(72.0f, ping.beams[0]->samples.front());
    EXPECT_EQ(-128.0f, ping.beams[0]->samples.back());
    ASSERT_EQ(2, DecodeInto(ping, reson_7042(limit / 2, byTwo, limit / 2, {{200}})));
    ASSERT_EQ(static_cast<size_t>(limit), ping.beams[0]->samples.size());
    EXPECT_EQ(-128.0f, ping.beams[0]->samples.back());

    // Declared beams beyond the limit are refused before the ping is touched,
    // however few bytes the record carries.
    const struct {
        const char* what;
        std::vector<uint8_t> record;
    } refused[] = {
        {"S one past the limit", reson_7042(limit + 1, 0x6u, 0, {{200}})},
        {"S * D past the limit", reson_7042(limit / 2 + 1, byTwo, 0, {{200}})},
        {"F past the limit", reson_7042(4, 0x6u, limit + 1, {{200}})},
        {"F * D past the limit", reson_7042(4, byTwo, limit / 2 + 1, {{200}})},
        {"four empty beams of 10,713,856 samples from 12,189,696",
         Empty7042(10713856u, 0, 12189696u, 4, 214)},
        {"four empty beams of 2^24 samples from 2^24", Empty7042(1u << 24, 0, 1u << 24, 4, 214)},
        {"two beams of 2^24 samples, D 15, from 2^24",
         reson_7042(1u << 24, 0x0100u | (15u << 4), 1u << 24, {{1}, {1}})},
        {"a ping of more values than one may hold",
         Empty7042(limit, 0x6u, 0, static_cast<size_t>(kReson7kMaxPingValues / limit) + 1)},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        WaterColumnPing kept;
        kept.Resize(2, 3);
        kept.beams[1]->FillSamples(5.0f);
        EXPECT_EQ(0, DecodeInto(kept, c.record));
        ASSERT_EQ(2u, kept.beams.size());
        EXPECT_EQ((std::vector<float>{5.0f, 5.0f, 5.0f}), kept.beams[1]->samples);
    }
}

TEST(Reson7k, Snippets7028)
{
    CMBEImage image;
    image.amplitudeScale = 3.0;  // not reset
    std::vector<uint16_t> samples(20);
    for (int i = 0; i < 20; ++i)
        samples[static_cast<size_t>(i)] = static_cast<uint16_t>(1000 + i);
    const auto r = reson_7028(31, {{0, 100, 110, 119}, {4, 0, 0, 0}}, samples);
    ASSERT_EQ(2, DecodeInto(image, r));
    EXPECT_EQ(31, image.pingNumber);
    EXPECT_EQ(2, image.amplitudeMode);
    EXPECT_EQ(10011, image.decoderType);
    EXPECT_EQ(3.0, image.amplitudeScale);
    ASSERT_EQ(2, image.beams.GetSize());
    const CBeamImage& b = *image.beams[0];
    EXPECT_EQ(1, b.beamNumber);
    EXPECT_EQ(10, b.centerSample);
    EXPECT_EQ(20, b.sampleCount);
    EXPECT_FLOAT_EQ(55.0f, b.detectedRange);
    EXPECT_EQ(1000, b.samples[0]);
    EXPECT_EQ(1019, b.samples[19]);
    EXPECT_EQ(5, image.beams[1]->beamNumber);
    EXPECT_EQ(0, image.beams[1]->sampleCount);
    EXPECT_EQ(0, image.beams[1]->samples.GetSize());

    CMBEImage kept;
    kept.SetBeamCount(4);
    EXPECT_EQ(0, DecodeInto(kept, std::vector<uint8_t>(r.begin(), r.end() - 1)));
    EXPECT_EQ(4, kept.beams.GetSize());
    EXPECT_EQ(0, kept.decoderType);
    // A last sample before the first claims some 4 billion samples.
    EXPECT_EQ(0, DecodeInto(kept, reson_7028(1, {{0, 10, 10, 5}}, {})));
    EXPECT_EQ(4, kept.beams.GetSize());

    EXPECT_EQ(0, DecodeInto(kept, reson_7028(1, {{0, 100, 110, 119}}, samples, 1)));
    EXPECT_EQ(0, kept.beams.GetSize());
}

TEST(Reson7k, CalibratedSnippets7058)
{
    CMBEImage image;
    // Descriptor 0 has first > last: skipped, descriptor 1 fills beam 0.
    const auto r = reson_7058(9, {{0, 20, 21, 10}, {1, 10, 11, 12}}, {-64.0f, -129.0f, -128.0f});
    ASSERT_EQ(2, DecodeInto(image, r));
    EXPECT_EQ(9, image.pingNumber);
    EXPECT_EQ(10015, image.decoderType);
    EXPECT_EQ(0, image.amplitudeMode);
    ASSERT_EQ(2, image.beams.GetSize());
    const CBeamImage& b = *image.beams[0];
    EXPECT_EQ(2, b.beamNumber);
    EXPECT_EQ(1, b.centerSample);
    EXPECT_EQ(3, b.sampleCount);
    EXPECT_FLOAT_EQ(5.5f, b.detectedRange);
    EXPECT_EQ(16384, b.samples[0]);
    EXPECT_EQ(65280, b.samples[1]);
    EXPECT_EQ(0, b.samples[2]);
    EXPECT_EQ(0, image.beams[1]->samples.GetSize());

    // Not numbers and values beyond 64 bits give 0.
    const auto odd = reson_7058(1, {{0, 0, 0, 2}}, {std::numeric_limits<float>::quiet_NaN(), 1e30f, 0.0f});
    ASSERT_EQ(2, DecodeInto(image, odd));
    EXPECT_EQ(0, image.beams[0]->samples[0]);
    EXPECT_EQ(0, image.beams[0]->samples[1]);
    EXPECT_EQ(32768, image.beams[0]->samples[2]);

    // Fewer values than the descriptors announce: emptied, 0.
    EXPECT_EQ(0, DecodeInto(image, reson_7058(1, {{0, 0, 0, 1}, {1, 0, 0, 5}}, {1.0f, 2.0f, 3.0f})));
    EXPECT_EQ(0, image.beams.GetSize());
    // A count of 2^32 (first 0, last 0xFFFFFFFF) as well, without allocating.
    image.SetBeamCount(2);
    EXPECT_EQ(0, DecodeInto(image, reson_7058(1, {{0, 0, 0, 0xFFFFFFFFu}}, {1.0f})));
    EXPECT_EQ(0, image.beams.GetSize());

    CMBEImage flagged;
    flagged.SetBeamCount(2);
    EXPECT_EQ(0, DecodeInto(flagged, reson_7058(1, {{0, 0, 0, 0}}, {1.0f}, 1)));
    EXPECT_EQ(2, flagged.beams.GetSize());
    auto shortDescriptors = reson_7058(1, {{0, 0, 0, 0}, {0, 0, 0, 0}}, {});
    shortDescriptors.resize(shortDescriptors.size() - 1);
    reson_u32(shortDescriptors, 8, static_cast<uint32_t>(shortDescriptors.size()));
    EXPECT_EQ(0, DecodeInto(flagged, shortDescriptors));
    EXPECT_EQ(2, flagged.beams.GetSize());

    CReson7kCalibratedSnippets view;
    ASSERT_TRUE(view.Init(r.data(), static_cast<int>(r.size())));
    EXPECT_EQ(3, view.GetSampleCount());
    EXPECT_THROW(view.GetSample(3), std::out_of_range);
    EXPECT_FALSE(view.Init(r.data(), 112));
}

}  // namespace
