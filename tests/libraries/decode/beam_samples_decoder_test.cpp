// The beam-samples decoder: raw-samples records built in the test into a
// one-beam ping, and the datagram dispatch by decoder type over fixtures of
// every decoder it reaches, with the record head's fill-ins.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/log/log.h"
#include "libraries/decode/decoder_factories/beam_samples_decoder.h"
#include "libraries/decode/kmall_datagrams.h"
#include "tests/libraries/decode/support/kmall_fixtures.h"
#include "tests/libraries/decode/support/r2sonic_fixtures.h"
#include "tests/libraries/decode/support/reson7k_fixtures.h"
#include "tests/libraries/decode/support/seabat_fixtures.h"
#include "tests/libraries/decode/support/tdy_fixtures.h"

namespace {

using namespace Zav::decode::test;

// ---- Raw-samples records ------------------------------------------------

struct RawRecord {
    // Holds the record header and, directly after it, the sample bytes. The two accessors view the
    // start of this buffer, so a pointer or reference from them is invalid once the vector
    // reallocates.
    std::vector<uint8_t> bytes;
    sRawSamplesRecord& head() { return *reinterpret_cast<sRawSamplesRecord*>(bytes.data()); }
    const sRawSamplesRecord* get() const { return reinterpret_cast<const sRawSamplesRecord*>(bytes.data()); }
};

// A record of `values` samples of type 1 (one byte each), time set to
// 2024-01-02 03:04:05, rate 1000 Hz, start sample 10.
RawRecord MakeRecord(const std::vector<uint8_t>& values, double scale = 0.0)
{
    RawRecord r;
    // Zero fill leaves the unset header fields, such as the decoder value and the time reference
    // mode, at 0 unless a test changes them.
    r.bytes.assign(sizeof(sRawSamplesRecord) + values.size(), 0);
    std::memcpy(r.bytes.data() + sizeof(sRawSamplesRecord), values.data(), values.size());
    sRawSamplesRecord& h = r.head();
    h.Time.wYear = 2024;
    h.Time.wMonth = 1;
    h.Time.wDay = 2;
    h.Time.wHour = 3;
    h.Time.wMinute = 4;
    h.Time.wSecond = 5;
    h.PingNumber = 321;
    h.SoundSpeed = 1480.0;
    h.Scale = scale;
    h.SampleRate = 1000.0;
    h.FirstSample = 10;
    h.SampleCount = static_cast<uint32_t>(values.size());
    h.SampleType = 1;
    return r;
}

// The record's time as UTC seconds since 1970: midnight of 2024-01-02 is 1704153600, and 03:04:05
// adds 11045.
constexpr double kRecordTime = 1704164645.0;

TEST(BeamSamplesRawSamples, OneBeamInDecibels)
{
    RawRecord r = MakeRecord({255, 51, 0});
    r.head().DecoderValue = 7;
    WaterColumnPing ping;
    // In these tests a result of 4 means the ping was filled, 5 that the image was, and 0 that the
    // input was rejected.
    ASSERT_EQ(4, BeamSamplesDecoder(&ping).DecodeRawSamples(r.get(), r.bytes.size()));
    EXPECT_EQ(321, ping.pingNumber);
    EXPECT_EQ(1000.0, ping.sampleRate);
    EXPECT_EQ(1480.0, ping.soundSpeed);
    EXPECT_DOUBLE_EQ(kRecordTime, ping.time);
    ASSERT_EQ(1u, ping.beams.size());
    const WaterColumnBeam& b = *ping.beams[0];
    EXPECT_EQ(10, b.startSample);
    // No bottom detection comes with raw samples, so the range is set to the start sample.
    EXPECT_EQ(10, b.detectedRange);
    EXPECT_EQ(1, b.beamNumber);
    EXPECT_FALSE(b.flag);
    EXPECT_EQ(0.0, b.beamAngle);
    EXPECT_EQ(0.0, b.txTiltAngle);
    // The header's decoder value ends up as the beam's range offset.
    EXPECT_EQ(7.0f, b.rangeOffset);
    ASSERT_EQ(3u, b.samples.size());
    EXPECT_FLOAT_EQ(0.0f, b.samples[0]);
    // With a scale of 0 samples become decibels relative to 255: 20 * log10(51 / 255) is about
    // -13.98. A raw 255 gives 0 dB and a raw 0 minus infinity, which is kept and not clamped.
    EXPECT_NEAR(-13.98, b.samples[1], 0.005);
    EXPECT_TRUE(std::isinf(b.samples[2]));
}

TEST(BeamSamplesRawSamples, RecordCases)
{
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*change)(RawRecord&);
        size_t samples;
        double time;
        float first;  // first sample value, when there is one
    };
    // Each case changes one thing in the same three-sample record. The header takes 280 bytes, so
    // byte 280 is the first sample, and a non-zero scale multiplies instead of taking decibels:
    // 200 * 0.25 = 50. Modes 1 and 2 move the time back by one and two record spans of 0.013 s,
    // where a span includes the 10 samples before the first. A zero count or type 3 still yields a
    // ping, with one beam and no samples.
    const Case cases[] = {
        {"scale 0.25", [](RawRecord& r) { r.head().Scale = 0.25; r.bytes[280] = 200; }, 3, kRecordTime, 50.0f},
        {"unset time", [](RawRecord& r) { std::memset(&r.head().Time, 0, sizeof(SYSTEMTIME)); }, 3, 0.0, 0.0f},
        // d = (3 + 10) / 1000 s
        {"mode 1", [](RawRecord& r) { r.head().TimeReferenceMode = 1; }, 3, kRecordTime - 0.013, 0.0f},
        {"mode 2", [](RawRecord& r) { r.head().TimeReferenceMode = 2; }, 3, kRecordTime - 0.026, 0.0f},
        {"count 0", [](RawRecord& r) { r.head().SampleCount = 0; }, 0, kRecordTime, 0.0f},
        {"type 3", [](RawRecord& r) { r.head().SampleType = 3; }, 0, kRecordTime, 0.0f},
    };
    for (const Case& c : cases) {
        RawRecord r = MakeRecord({255, 255, 255});
        c.change(r);
        WaterColumnPing ping;
        ping.Resize(3, 9);  // an earlier ping's beams are replaced
        ASSERT_EQ(4, BeamSamplesDecoder(&ping).DecodeRawSamples(r.get(), r.bytes.size())) << c.name;
        // The times are near 1.7e9 seconds, where a double cannot hold the millisecond shifts
        // exactly, hence the tolerance.
        EXPECT_NEAR(c.time, ping.time, 1e-6) << c.name;
        ASSERT_EQ(1u, ping.beams.size()) << c.name;
        ASSERT_EQ(c.samples, ping.beams[0]->samples.size()) << c.name;
        if (c.samples > 0) {
            EXPECT_FLOAT_EQ(c.first, ping.beams[0]->samples[0]) << c.name;
        }
    }
}

TEST(BeamSamplesRawSamples, RecordLengthBoundsTheSamples)
{
    WaterColumnPing ping;
    RawRecord r = MakeRecord(std::vector<uint8_t>(600, 255));
    // A missing target gives 2, although the record itself is good.
    EXPECT_EQ(2, BeamSamplesDecoder(static_cast<WaterColumnPing*>(nullptr)).DecodeRawSamples(r.get(), r.bytes.size()));

    ping.Resize(2, 2);
    ping.pingNumber = 5;
    // One byte less than the 280-byte header: the record is rejected before the ping is touched,
    // so the earlier beams and number remain.
    EXPECT_EQ(0, BeamSamplesDecoder(&ping).DecodeRawSamples(r.get(), 279));
    EXPECT_EQ(2u, ping.beams.size());
    EXPECT_EQ(5, ping.pingNumber);
    EXPECT_EQ(0, BeamSamplesDecoder(&ping).DecodeRawSamples(nullptr));

    // A count running past the record gives the whole samples inside it.
    r.head().SampleCount = 1000;
    ASSERT_EQ(4, BeamSamplesDecoder(&ping).DecodeRawSamples(r.get(), r.bytes.size()));
    EXPECT_EQ(600u, ping.beams[0]->samples.size());

    // The form without a length trusts the count.
    r.head().SampleCount = 4;
    ASSERT_EQ(4, BeamSamplesDecoder(&ping).DecodeRawSamples(r.get()));
    EXPECT_EQ(4u, ping.beams[0]->samples.size());
}

TEST(BeamSamplesRawSamples, IntoFillsAsTheDecoderDoes)
{
    RawRecord r = MakeRecord({255, 51, 128}, 0.5);
    r.head().DecoderValue = -3;
    WaterColumnPing a, b;
    ASSERT_EQ(4, BeamSamplesDecoder(&a).DecodeRawSamples(r.get(), r.bytes.size()));
    // The free function takes the record wrapped with its length and must give the same ping as
    // the decoder class. Samples are compared exactly, not within a tolerance.
    ASSERT_TRUE(DecodeRawSamplesInto(b, CESRawSamples(r.get(), r.bytes.size())));
    EXPECT_EQ(a.pingNumber, b.pingNumber);
    EXPECT_EQ(a.time, b.time);
    EXPECT_EQ(a.sampleRate, b.sampleRate);
    EXPECT_EQ(a.soundSpeed, b.soundSpeed);
    ASSERT_EQ(1u, b.beams.size());
    EXPECT_EQ(a.beams[0]->samples, b.beams[0]->samples);
    EXPECT_EQ(-3.0f, b.beams[0]->rangeOffset);
    EXPECT_EQ(a.beams[0]->startSample, b.beams[0]->startSample);
    // 100 bytes cannot hold the header, so the call fails and the beam from the good record stays.
    EXPECT_FALSE(DecodeRawSamplesInto(b, CESRawSamples(r.get(), 100)));
    EXPECT_EQ(1u, b.beams.size());
}

// ---- Datagram dispatch ------------------------------------------------------

int Dispatch(BeamSamplesDecoder& d, int type, const std::vector<uint8_t>& bytes)
{
    // The decoder type, not the datagram's content, selects the parser, so tests can pass a
    // datagram that does not fit its type.
    return d.Decode(type, bytes.data(), static_cast<int>(bytes.size()));
}

TEST(BeamSamplesDispatch, ClassesAndMissingTargets)
{
    const auto r7018 = reson_7018(2, 2);
    WaterColumnPing ping;
    CMBEImage image;
    BeamSamplesDecoder both(&image, &ping);
    // Marker values: the types tried below must return 1 and leave both targets as they are.
    ping.pingNumber = 9;
    image.pingNumber = 9;
    EXPECT_EQ(1, Dispatch(both, 10002, r7018));  // bathymetry class
    EXPECT_EQ(1, Dispatch(both, 0, r7018));
    for (int type : {10012, 10014, 10501})
        EXPECT_EQ(1, Dispatch(both, type, r7018)) << type;
    for (int type : {10001, 10004})
        EXPECT_EQ(1, Dispatch(both, type, r7018)) << type;
    EXPECT_EQ(9, ping.pingNumber);
    EXPECT_TRUE(ping.beams.empty());
    EXPECT_EQ(9, image.pingNumber);

    BeamSamplesDecoder pingOnly(&ping);
    // These two types fill the image, and a decoder that has only a ping answers 1 for them.
    EXPECT_EQ(1, Dispatch(pingOnly, 10005, reson_7000(1.0f, 2.0f)));
    EXPECT_EQ(1, Dispatch(pingOnly, 10011, r7018));
    BeamSamplesDecoder imageOnly(&image);
    // The reverse case answers differently: ping types sent to a decoder with only an image give
    // 2.
    EXPECT_EQ(2, Dispatch(imageOnly, 10211, r7018));
    EXPECT_EQ(2, Dispatch(imageOnly, 10009, r7018));
    // A null datagram or a negative length fails once a target is there.
    EXPECT_EQ(0, pingOnly.Decode(10009, nullptr, 10));
    EXPECT_EQ(0, pingOnly.Decode(10215, r7018.data(), -1));
}

TEST(BeamSamplesDispatch, ResonRecords)
{
    CMBEImage image;
    WaterColumnPing ping;
    // One decoder serves the whole sequence, so its targets carry state from one record to the
    // next, and the steps cannot be reordered freely.
    BeamSamplesDecoder d(&image, &ping);
    // A settings record through the ping-header type stores and gives 0.
    EXPECT_EQ(0, Dispatch(d, 10005, reson_7000(25000.0f, 1500.0f)));
    EXPECT_EQ(25000.0, image.sampleRate);
    EXPECT_EQ(1500.0, image.soundSpeed);
    EXPECT_EQ(3, Dispatch(d, 10005, reson_7028(3, {{0, 1, 1, 1}}, {5})));

    ping.Resize(2, 2);
    // A record with no beams gives 0 but still empties the ping, unlike a raw-samples record that
    // is too short, which leaves it alone.
    EXPECT_EQ(0, Dispatch(d, 10009, reson_7018(0, 4)));
    EXPECT_TRUE(ping.beams.empty());
    ASSERT_EQ(4, Dispatch(d, 10009, reson_7018(1, 2, {255, 0})));
    // Byte 255 maps to 72 and byte 0 to -128, so the full byte range spans 200 units.
    EXPECT_FLOAT_EQ(72.0f, ping.beams[0]->samples[0]);
    EXPECT_FLOAT_EQ(-128.0f, ping.beams[0]->samples[1]);

    // Here a byte is simply shifted by -128: 200 becomes 72.
    ASSERT_EQ(4, Dispatch(d, 10013, reson_7042(1, 0x6u, 0, {{200}})));
    EXPECT_FLOAT_EQ(72.0f, ping.beams[0]->samples[0]);
    const uint32_t downsampled = 0x0100u | (2u << 4) | 0x6u;
    ASSERT_EQ(4, Dispatch(d, 10013, reson_7042(5, downsampled, 1, {{138, 148, 158}})));
    // The bytes 138, 148 and 158 become 10, 20 and 30, and each is written twice to undo the
    // downsampling by 2. The run begins one stored position in, so two output samples before it
    // and two after it hold the floor of -128.
    EXPECT_EQ((std::vector<float>{-128, -128, 10, 10, 20, 20, 30, 30, -128, -128}), ping.beams[0]->samples);

    EXPECT_EQ(5, Dispatch(d, 10011, reson_7028(3, {{0, 1, 1, 1}}, {5})));
    EXPECT_EQ(5, Dispatch(d, 10015, reson_7058(3, {{0, 1, 1, 1}}, {0.0f})));
    EXPECT_EQ(0, Dispatch(d, 10008, reson_record(7008, 100)));
    // A settings record sent under a water-column type is refused.
    EXPECT_EQ(0, Dispatch(d, 10009, reson_7000(1.0f, 1.0f)));
}

TEST(BeamSamplesDispatch, R2SonicAndTdy)
{
    CMBEImage image;
    WaterColumnPing ping;
    BeamSamplesDecoder d(&image, &ping);
    r2_h0 h;
    h.points = 1;
    r2_m m;
    m.samplesPerBeam = 2;
    m.sectionSamples = 2;
    m.totalBeams = 1;
    m.sectionBeams = 1;
    m.values = {255, 0};
    const auto wcd = r2_packet("WCD0", {r2_section("H0", r2_h0_data(h)), r2_section("M1", r2_m_data(m))});
    ASSERT_EQ(4, Dispatch(d, 10303, wcd));
    // The byte range is spread over 89 units from -128, so 255 gives 89 - 128 = -39.
    EXPECT_FLOAT_EQ(255.0f * 89.0f / 255.0f - 128.0f, ping.beams[0]->samples[0]);
    EXPECT_FLOAT_EQ(-128.0f, ping.beams[0]->samples[1]);
    EXPECT_EQ(0, Dispatch(d, 10303, std::vector<uint8_t>(20, 0)));
    // The failed packet also clears the beam left by the good one before it.
    EXPECT_TRUE(ping.beams.empty());

    EXPECT_EQ(5, Dispatch(d, 10301, r2_sni0(3, 4)));
    // The snippet header alone already sizes the image to its 3 beams.
    EXPECT_EQ(3, image.beams.GetSize());
    EXPECT_EQ(10301, image.decoderType);

    tdy_packet t;
    t.beams.resize(2);
    t.beams[1].samples = {5.0f};
    EXPECT_EQ(5, Dispatch(d, 10401, tdy_build(t)));
    EXPECT_EQ(2, image.beams.GetSize());
    // A block of zeros is no valid packet, so the result is 0.
    EXPECT_EQ(0, Dispatch(d, 10401, std::vector<uint8_t>(92, 0)));
}

// An SNP0 and `beams` SNP1 runs of `samples` + b samples; the last beam's
// run left out when `incomplete`.
std::vector<uint8_t> SeabatChain(uint32_t number, uint16_t beams, uint16_t samples, bool incomplete = false)
{
    // The leading header announces the full beam count even when the last run is left out, which
    // is what makes the chain incomplete.
    std::vector<uint8_t> out = seabat_snp0(number, beams);
    for (uint16_t b = 0; b < beams; ++b) {
        if (incomplete && b + 1 == beams)
            break;
        // Run lengths grow with the beam: 30 samples and 8 beams give runs of 30 to 37.
        std::vector<uint16_t> values(samples + b);
        for (std::size_t i = 0; i < values.size(); ++i)
            values[i] = static_cast<uint16_t>(number * 100 + b * 7 + i);
        const auto p = seabat_snp1(number, b, static_cast<uint16_t>(values.size()), 300, values);
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

void ExpectSameImage(const CMBEImage& a, const CMBEImage& b, const char* what)
{
    SCOPED_TRACE(what);
    EXPECT_EQ(a.pingNumber, b.pingNumber);
    EXPECT_EQ(a.sampleRate, b.sampleRate);
    EXPECT_EQ(a.soundSpeed, b.soundSpeed);
    // The loops below index both images by the first one's sizes, so a mismatch must stop here
    // before it reads past the end of the second.
    ASSERT_EQ(a.beams.GetSize(), b.beams.GetSize());
    for (INT_PTR i = 0; i < a.beams.GetSize(); ++i) {
        EXPECT_EQ(a.beams[i]->beamNumber, b.beams[i]->beamNumber) << i;
        EXPECT_EQ(a.beams[i]->sampleCount, b.beams[i]->sampleCount) << i;
        EXPECT_EQ(a.beams[i]->beamAngle, b.beams[i]->beamAngle) << i;
        ASSERT_EQ(a.beams[i]->samples.GetSize(), b.beams[i]->samples.GetSize()) << i;
        for (INT_PTR k = 0; k < a.beams[i]->samples.GetSize(); ++k)
            EXPECT_EQ(a.beams[i]->samples[k], b.beams[i]->samples[k]) << i << "/" << k;
    }
}

TEST(BeamSamplesDispatch, ReusedDecoderDecodesSeabatChainsAsANewOne)
{
    // Each datagram is a whole ping: the kept snippet chain starts afresh
    // every time, whatever the previous datagram left in it.
    struct Case {
        const char* name;
        std::vector<uint8_t> chain;
    } cases[] = {
        {"8 beams", SeabatChain(1, 8, 30)},
        {"3 beams", SeabatChain(2, 3, 4)},
        {"incomplete", SeabatChain(3, 6, 10, true)},
        {"the last run alone", seabat_snp1(3, 5, 15, 300, {1, 2, 3})},
        {"12 beams", SeabatChain(4, 12, 50)},
        {"2 beams", SeabatChain(5, 2, 1)},
    };
    CMBEImage image;
    BeamSamplesDecoder reused(&image);
    for (const auto& c : cases) {
        CMBEImage freshImage;
        // The new decoder starts from the same image contents, so a datagram that leaves the image
        // unchanged compares equal and any difference comes from state inside the reused decoder.
        freshImage.Copy(image);
        BeamSamplesDecoder fresh(&freshImage);
        EXPECT_EQ(Dispatch(reused, 10000, c.chain), Dispatch(fresh, 10000, c.chain)) << c.name;
        ExpectSameImage(image, freshImage, c.name);
    }
    EXPECT_EQ(image.beams.GetSize(), 2);
    // The last chain has base length 1, so its second beam holds 1 + 1 = 2 samples.
    EXPECT_EQ(image.beams[1]->samples.GetSize(), 2);
}

TEST(BeamSamplesDispatch, RecordHeadFillsMissingValues)
{
    struct Case {
        // Bit 0x40 says the head's sample rate may be used and bit 0x10 its sound velocity;
        // without its bit a value is ignored.
        uint16_t flags;
        double pingRate;  // the ping's rate before
        double rate;
        double velocity;
    };
    // The 7018 datagram supplies neither value, so what the ping holds afterwards comes from the
    // head or from before the call. Flags 0x50 set both bits, and flags 0 leave both values at 0.
    const Case cases[] = {
        {0x40, 0.0, 20000.0, 0.0},
        {0x10, 0.0, 0.0, 1490.0},
        {0x50, 0.0, 20000.0, 1490.0},
        {0x00, 0.0, 0.0, 0.0},
        {0x40, 7.0, 7.0, 0.0},  // a rate already there is kept
    };
    const auto r = reson_7018(1, 2);
    for (const Case& c : cases) {
        sRawDataRecord head{};
        head.Flags = c.flags;
        head.DecoderType = 10009;
        head.SampleRate = 20000.0;
        head.SoundVelocity = 1490.0;
        head.DatagramLength = static_cast<int32_t>(r.size());
        WaterColumnPing ping;
        ping.sampleRate = c.pingRate;
        ASSERT_EQ(4, BeamSamplesDecoder(&ping).DecodeRawDataRecord(&head, r.data(), r.size())) << c.flags;
        EXPECT_EQ(c.rate, ping.sampleRate) << c.flags;
        EXPECT_EQ(c.velocity, ping.soundSpeed) << c.flags;
    }

    // The image of a snippet record the same way; a 7028 leaves both 0.
    const auto snip = reson_7028(3, {{0, 1, 1, 1}}, {5});
    sRawDataRecordFull wide{};
    wide.Flags = 0x50;
    wide.DecoderType = 10011;
    wide.SampleRate = 30000.0;
    wide.SoundVelocity = 1500.0;
    wide.DatagramLength = static_cast<int32_t>(snip.size());
    CMBEImage image;
    // The wider record head follows the same rules, and here the values go to the image.
    ASSERT_EQ(5, BeamSamplesDecoder(&image).DecodeTimedRawDataRecord(&wide, snip.data(), snip.size()));
    EXPECT_EQ(30000.0, image.sampleRate);
    EXPECT_EQ(1500.0, image.soundSpeed);

    // A datagram length past the bytes held, or negative: 0, no decoder runs.
    sRawDataRecord head{};
    head.DecoderType = 10009;
    // One byte more than the buffer holds. The claimed length is checked against the real size
    // before any parsing, so ping number 4 stays.
    head.DatagramLength = static_cast<int32_t>(r.size()) + 1;
    WaterColumnPing ping;
    ping.pingNumber = 4;
    EXPECT_EQ(0, BeamSamplesDecoder(&ping).DecodeRawDataRecord(&head, r.data(), r.size()));
    head.DatagramLength = -1;
    EXPECT_EQ(0, BeamSamplesDecoder(&ping).DecodeRawDataRecord(&head, r.data(), r.size()));
    EXPECT_EQ(0, BeamSamplesDecoder(&ping).DecodeRawDataRecord(nullptr, r.data(), r.size()));
    EXPECT_EQ(4, ping.pingNumber);
    EXPECT_TRUE(ping.beams.empty());
}

// Catches the log output of a test in memory. The logger runs in signal mode with no file, and
// each line arrives through the signal with its severity, so tests can count entries and read
// their text. It is closed again after each test, which keeps one test's entries out of the next.
class KmallDispatch : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The slot captures this fixture, so it must be disconnected before the fixture goes away.
        // Connecting ahead of Init means no line is missed.
        m_connection = QLog::LogSignal.connect(
            [this](const CZAVTime&, QLog::eSeverity severity, const std::string& line) {
                m_entries.push_back({severity, line});
            });
        QLog::Init(1, QLog::kModeSignal, QLog::kFlagNoFile | QLog::kFlagNoDebugger, static_cast<const char*>(nullptr),
                   false, 0, false, false);
    }
    void TearDown() override
    {
        // Closing comes first, so anything logged while closing still finds the slot and m_entries
        // alive.
        QLog::Close();
        m_connection.disconnect();
    }

    std::vector<std::pair<QLog::eSeverity, std::string>> m_entries;
    boost::signals2::connection m_connection;
};

TEST_F(KmallDispatch, ShortWaterColumnIsLoggedOnce)
{
    mwc_datagram m;
    m.tilts = {0.5f};
    m.beams = {{10.0f, 0, 5, 0, 4}};
    const auto bytes = mwc_build(m).bytes;
    WaterColumnPing ping;
    ping.pingNumber = 12;
    BeamSamplesDecoder d(&ping);
    // Only the first 22 bytes are offered. The parse error is caught inside the decoder and turned
    // into one log entry and a result of 0, with the ping unchanged.
    EXPECT_EQ(0, d.Decode(10215, bytes.data(), 22));
    EXPECT_EQ(12, ping.pingNumber);
    ASSERT_EQ(1u, m_entries.size());
    EXPECT_EQ(QLog::Error, m_entries[0].first);
    const std::string tail = "An error occurred while parsing this packet: Insufficient data to parse Partition object";
    // Guards the subtraction below: with a line shorter than the tail the unsigned difference
    // would wrap and substr would throw.
    ASSERT_GE(m_entries[0].second.size(), tail.size());
    EXPECT_EQ(tail, m_entries[0].second.substr(m_entries[0].second.size() - tail.size()));
    // The text ahead of the message names the source file that logged it; the line number is left
    // open so that edits there do not break the test.
    EXPECT_NE(std::string::npos, m_entries[0].second.find("beam_samples_dispatch.cpp:"));

    // The same decoder must work again after the failure, and the complete datagram must add no
    // log entry.
    ASSERT_EQ(4, Dispatch(d, 10215, bytes));
    ASSERT_EQ(1u, ping.beams.size());
    EXPECT_DOUBLE_EQ(1700000000.5, ping.time);  // the header's time, not the unset one given
    EXPECT_EQ(1u, m_entries.size());
}

TEST_F(KmallDispatch, SeabedImageSamplesInSoundingOrder)
{
    mrz_datagram m;
    m.mainSoundings = 2;
    m.extraDetections = 0;
    m.extraClasses = 0;
    // Two soundings with 3 and 2 samples. The unequal counts show whether the shared sample block
    // is split at the right place.
    m.sampleCounts = {3, 2};
    const auto bytes = mrz_build(m).bytes;
    CMBEImage image;
    BeamSamplesDecoder d(&image);
    ASSERT_EQ(5, Dispatch(d, 10214, bytes));
    EXPECT_EQ(10214, image.decoderType);
    EXPECT_EQ(0, image.amplitudeMode);
    EXPECT_EQ(4669, image.pingNumber);
    EXPECT_FLOAT_EQ(40849.7f, static_cast<float>(image.sampleRate));
    EXPECT_FLOAT_EQ(1469.61f, static_cast<float>(image.soundSpeed));
    EXPECT_NEAR(0.1, image.amplitudeScale, 1e-9);
    ASSERT_EQ(2, image.beams.GetSize());
    const CBeamImage& a = *image.beams[0];
    const CBeamImage& b = *image.beams[1];
    EXPECT_EQ(1, a.beamNumber);
    EXPECT_EQ(2, b.beamNumber);
    EXPECT_FLOAT_EQ(29.604f, a.beamAngle);
    EXPECT_FLOAT_EQ(294.0f, a.detectedRange);
    // The middle of a run of 3 samples is index 1.
    EXPECT_EQ(1, a.centerSample);
    ASSERT_EQ(3, a.samples.GetSize());
    ASSERT_EQ(2, b.samples.GetSize());
    EXPECT_EQ(32768, a.samples[0]);
    EXPECT_EQ(32766, a.samples[2]);
    // The values count down through one block: the first beam ends at 32766 and the second goes on
    // at 32765, so each beam starts where the previous one stopped.
    EXPECT_EQ(32765, b.samples[0]);
    EXPECT_EQ(32764, b.samples[1]);
    // Its parse errors are the caller's.
    EXPECT_THROW(d.Decode(10214, bytes.data(), 22), Zav::Decode::Kongsberg::KMALL::ParseError);
    EXPECT_TRUE(m_entries.empty());
}

}  // namespace
