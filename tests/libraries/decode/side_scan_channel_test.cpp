// The side-scan channel: timing, windows, resampling, the record and the
// stored form, with 16-bit samples and with a float container.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "libraries/decode/side_scan_channel.h"
#include "platform/mfc/exception.h"
#include "tests/libraries/decode/support/side_scan_fixtures.h"
#include "tests/libraries/decode/side_scan_channel_samples.h"

namespace {

using namespace Zav::decode::test;

// With 1000 samples at 10 kHz the channel lasts 0.1 s, or 100000 microseconds, and sound at 1500
// m/s covers 75 m out and back. Sample i lies at (i + 1) / 1000 of that, so index 0 is at 0.075 m
// and index 999 at the full range; an index past the end gives 0.
TEST(SideScanChannel, SetupTimingAndGeometry)
{
    C6041SideScanChannelData c;
    c.Setup(1000, 10000.0, 0.0, 1500);
    EXPECT_EQ(c.duration, 100000u);
    EXPECT_FLOAT_EQ(c.range, 75.0f);
    EXPECT_NEAR(c.GetSlantRange(0), 0.075, 1e-9);
    EXPECT_NEAR(c.GetSlantRange(999), 75.0, 1e-9);
    EXPECT_EQ(c.GetSlantRange(1000), 0.0);
    // Ranges outside the channel are held to the first or last index.
    EXPECT_EQ(c.GetSampleIndex(500.0), 999);
    EXPECT_EQ(c.GetSampleIndex(-5.0), 0);
    EXPECT_EQ(c.GetSampleIndex(-1e300), 0);  // far out of range: held, never overflowed
    // The slant range 75 over a height of 45 leaves sqrt(75² - 45²) = 60 on the ground. Where the
    // slant range is shorter than the height, the result is 0.
    EXPECT_NEAR(c.GetGroundRange(999, 45.0), 60.0, 1e-9);
    EXPECT_EQ(c.GetGroundRange(0, 45.0), 0.0);

    // The delay is in microseconds: 10000 over 100 per sample is 100 samples. They count in front
    // of the first sample and in the total, so index 0 becomes place 101 of 1100.
    c.delay = 10000;
    EXPECT_EQ(c.GetDelaySamples(), 100);
    EXPECT_NEAR(c.GetSlantRange(0), 101.0 / 1100.0 * 75.0, 1e-9);

    C6041SideScanChannelData zero;  // zero duration and range give 0, never a fault
    SetSamples(zero, {1, 2, 3});
    zero.delay = 5000;
    EXPECT_EQ(zero.GetSampleRate(), 0.0);
    EXPECT_EQ(zero.GetDelaySamples(), 0);
    EXPECT_EQ(zero.GetSampleIndex(10.0), 0);
    C6041SideScanChannelData rate0;
    rate0.Setup(10, 0.0, 1e30, 1500);  // saturates instead of overflowing
    EXPECT_EQ(rate0.duration, 0u);
    EXPECT_EQ(rate0.delay, 4294967295u);
}

TEST(SideScanChannel, WindowsAndFirstReturn)
{
    C6041SideScanChannelData c;
    c.Setup(5, 10000.0, 0.0, 1500);
    SetSamples(c, {0, 10, 50, 100, 20});
    // The first return is index 2, the sample of 50, and not the peak of 100 that follows it.
    EXPECT_DOUBLE_EQ(c.FindFirstReturnRange(0, 0), c.GetSlantRange(2));
    EXPECT_EQ(c.GetMax(0, 0), 100.0);  // end included, 0 is the last sample
    EXPECT_EQ(c.GetMax(0, 2), 50.0);
    // The index starts at a value no sample has, so the 3 found below must have been written by
    // the call.
    int index = -1;
    EXPECT_EQ(c.GetMaxWithIndex(&index, 0, 4), 100.0);
    EXPECT_EQ(index, 3);
    EXPECT_EQ(c.GetMin(1, 4), 10.0);
    EXPECT_EQ(c.GetMean(0, 4), 36.0);  // 180 / 5
    // A window of one sample finds no return and gives 0, even though it holds the peak.
    EXPECT_EQ(c.FindFirstReturnRange(3, 3), 0.0);
}

TEST(SideScanChannel, SampleArithmeticSaturates)
{
    C6041SideScanChannelData c;
    SetSamples(c, {100, 40000, 3});
    // 40000 doubled is 80000, held to 65535. The offset that follows would take 6 to -4, held to
    // 0.
    c.Multiply(2.0);
    EXPECT_EQ(Samples(c), (std::vector<uint16_t>{200, 65535, 6}));
    c.AddOffset(-10);
    EXPECT_EQ(Samples(c), (std::vector<uint16_t>{190, 65525, 0}));
    // 65537.9 is cut to 65537, and its low 16 bits are 1. SetSample wraps in this way, where
    // Multiply and AddOffset hold the value at the limit.
    c.SetSample(0, 65537.9);  // truncated, low 16 bits
    EXPECT_EQ(c.GetSample(0), 1.0);
    c.SetSample(1, 1e300);  // out of range saturates before the low bits are kept
    EXPECT_EQ(c.GetSample(1), 65535.0);
    // A factor that is not a number gives 0 for each sample.
    c.Multiply(std::nan(""));
    EXPECT_EQ(Samples(c), (std::vector<uint16_t>{0, 0, 0}));
    // The exception is thrown as a pointer, in the MFC manner, so it is caught as one and released
    // with Delete. Index 3 is the first past the three samples.
    bool thrown = false;
    try {
        (void)c.GetSample(3);
    } catch (CInvalidArgException* e) {
        thrown = true;
        e->Delete();
    }
    EXPECT_TRUE(thrown);
}

TEST(SideScanChannel, Resample)
{
    struct sCase {
        std::vector<uint16_t> in;
        unsigned n;
        std::vector<uint16_t> out;
    };
    // Output i is read at position i × old count / new count. In the third row the step is 5/9:
    // output 1 falls at 0.556, between 0 and 100, and 55.6 comes out as 56. Expected values
    // between two samples are cut to whole numbers and raised by 1, so 10 and 20 give 16 halfway.
    // Positions past the last sample repeat it.
    const sCase cases[] = {
        {{10, 20, 30, 40}, 2, {10, 30}},
        {{10, 20}, 4, {10, 16, 20, 20}},
        {{0, 100, 200, 300, 400}, 9, {0, 56, 112, 167, 223, 278, 334, 389, 400}},
        {{5, 6}, 2, {5, 6}},
    };
    for (const auto& k : cases) {
        C6041SideScanChannelData c;
        SetSamples(c, k.in);
        ASSERT_TRUE(c.Resample(k.n));
        EXPECT_EQ(Samples(c), k.out) << k.n;
        EXPECT_EQ(c.sampleCount, k.n);
    }
    C6041SideScanChannelData c;
    SetSamples(c, {1, 2, 3});
    // Zero and counts beyond the 16-bit sampleCount are refused, and the samples stay as they
    // were.
    EXPECT_FALSE(c.Resample(0));
    EXPECT_FALSE(c.Resample(70000));
    EXPECT_EQ(Samples(c), (std::vector<uint16_t>{1, 2, 3}));

    // The float container is averaged, not picked from: 6 values into 3 makes output 1 the mean of
    // 30 and 40, which is 35.
    const float f[6] = {10, 20, 30, 40, 50, 60};
    c.SetAmplitudes(f, f + 6);
    EXPECT_FALSE(c.Resample(70000));
    ASSERT_TRUE(c.Resample(3));
    EXPECT_EQ(c.sampleCount, 3);
    EXPECT_EQ(c.GetSample(1), 35.0);
}

TEST(SideScanChannel, KeepSpacingAndReverse)
{
    C6041SideScanChannelData c;
    c.Setup(100, 10000.0, 0.0, 1500);
    // The marker at the old end would move towards index 199 if the samples were stretched.
    // Growing appends zeros instead, and duration and range double with the count. Asking for the
    // count it already has returns false.
    c.samples.SetAt(99, 7);
    ASSERT_TRUE(c.SetSampleCountKeepSpacing(200));
    EXPECT_EQ(c.sampleCount, 200);
    EXPECT_EQ(c.duration, 20000u);
    EXPECT_FLOAT_EQ(c.range, 15.0f);
    EXPECT_EQ(c.GetSample(199), 0.0);
    EXPECT_FALSE(c.SetSampleCountKeepSpacing(200));

    C6041SideScanChannelData r;
    SetSamples(r, {1, 2, 3});
    // The auxiliary samples turn round along with the ordinary ones, so -1 moves from index 0 to
    // index 2.
    r.hasAuxSamples = 1;
    r.auxSamples.SetSize(3);
    r.auxSamples[0] = -1;
    EXPECT_TRUE(r.Reverse());
    EXPECT_EQ(Samples(r), (std::vector<uint16_t>{3, 2, 1}));
    EXPECT_EQ(r.auxSamples[2], -1);
    EXPECT_EQ(r.reversed, 1);
}

TEST(SideScanChannel, SideScanRecord)
{
    side_scan_record rec;
    rec.side0.assign(1024, 0);
    rec.side1.assign(1024, 0);
    rec.side0[0] = 11;  // far end
    rec.side1[0] = 22;  // near end
    const auto bytes = side_scan_record_bytes(rec);
    C6041SideScanChannelData s0, s1;
    // The result is the offset just past the side that was read, so side 1 ends 2 × 1024 bytes
    // after side 0. Side 0 is stored far end first and is turned round on reading, which puts 11
    // at index 1023; side 1 keeps its order.
    EXPECT_EQ(s0.ReadSideScanRecord(0, bytes.data(), bytes.size(), 2), 46 + 2 * 1024);
    EXPECT_EQ(s1.ReadSideScanRecord(1, bytes.data(), bytes.size(), 2), 46 + 4 * 1024);
    EXPECT_EQ(s0.duration, 106667u);
    EXPECT_EQ(C6041SideScanChannelData::GetRecordDuration(bytes.data(), bytes.size()), 106667u);
    EXPECT_EQ(s0.sampleCount, 1024);
    EXPECT_EQ(s0.GetSample(1023), 11.0);
    EXPECT_EQ(s1.GetSample(0), 22.0);
    EXPECT_EQ(s1.side, 1);
    EXPECT_FLOAT_EQ(s0.range, 80.0f);
    EXPECT_FLOAT_EQ(s0.auxValue, 2.5f);
    EXPECT_EQ(s0.auxCode, 5.0f);

    side_scan_record odd;  // sample rate 0: duration 0; sound speed 0 skips the 1024 rule
    odd.sampleRate = 0;
    odd.soundSpeed = 0;
    odd.side0.assign(1024, 1);
    odd.side1.assign(1024, 1);
    const auto oddBytes = side_scan_record_bytes(odd);
    EXPECT_EQ(C6041SideScanChannelData::GetRecordDuration(oddBytes.data(), oddBytes.size()), 0u);

    side_scan_record empty;
    const auto emptyBytes = side_scan_record_bytes(empty);
    C6041SideScanChannelData e;
    // A record without samples still returns 4, which keeps it apart from the 0 of a refusal.
    EXPECT_EQ(e.ReadSideScanRecord(1, emptyBytes.data(), emptyBytes.size(), 2), 4);

    // The three refusals are a side other than 0 or 1, a last argument of 3, and a buffer one byte
    // short. The marker 9 shows that they change nothing.
    C6041SideScanChannelData refused;
    refused.side = 9;
    EXPECT_EQ(refused.ReadSideScanRecord(2, bytes.data(), bytes.size(), 2), 0);
    EXPECT_EQ(refused.ReadSideScanRecord(0, bytes.data(), bytes.size(), 3), 0);
    EXPECT_EQ(refused.ReadSideScanRecord(0, bytes.data(), bytes.size() - 1, 2), 0);
    EXPECT_EQ(refused.side, 9);
}

TEST(SideScanChannel, StoredForm)
{
    C6041SideScanChannelData c;
    c.Setup(10, 1000.0, 0.002, 1500);
    for (int i = 0; i < 10; ++i) c.SetSample(i, 100 + i);
    c.side = 1;
    c.auxCode = 3.0f;
    // 24 bytes of header, 1 for the sample type and 2 × 10 for the samples.
    EXPECT_EQ(c.GetStoredSize(2), 45);
    EXPECT_EQ(c.Write(nullptr, 2), 0);
    std::vector<uint8_t> out(45);
    EXPECT_EQ(c.Write(out.data(), 1), 0);
    ASSERT_EQ(c.Write(out.data(), 2), 45);
    C6041SideScanChannelData back;
    ASSERT_EQ(back.Read(out.data(), out.size(), 2), 45);
    EXPECT_EQ(back.side, 1);
    EXPECT_EQ(back.delay, c.delay);
    EXPECT_EQ(back.duration, c.duration);
    EXPECT_EQ(back.range, c.range);
    EXPECT_EQ(back.auxCode, 3.0f);
    EXPECT_EQ(Samples(back), Samples(c));

    // A container: the stored size is what Write writes (24 + 1 + 4 × 3).
    C6041SideScanChannelData f;
    const float v[3] = {1.5f, 2.5f, 3.5f};
    f.SetAmplitudes(v, v + 3);
    f.sampleCount = 3;
    EXPECT_EQ(f.GetStoredSize(2), 37);
    std::vector<uint8_t> fout(37);
    ASSERT_EQ(f.Write(fout.data(), 2), 37);
    C6041SideScanChannelData fback;
    ASSERT_EQ(fback.Read(fout.data(), fout.size(), 2), 37);
    ASSERT_NE(fback.amplitudes, nullptr);
    EXPECT_EQ(fback.GetSample(2), 3.5);

    // Unknown sample type and short input: refused, nothing changed.
    fout[24] = 7;
    C6041SideScanChannelData untouched;
    untouched.side = 4;
    EXPECT_EQ(untouched.Read(fout.data(), fout.size(), 2), 0);
    // Tries each length below the full 45 bytes, so a cut in the header and a cut in the samples
    // are both refused.
    for (std::size_t len = 0; len < out.size(); ++len) EXPECT_EQ(untouched.Read(out.data(), len, 2), 0) << len;
    EXPECT_EQ(untouched.side, 4);
    // Type 1 is not refused with 0 like type 7 but throws, and the channel must be unchanged after
    // that as well.
    fout[24] = 1;
    EXPECT_THROW(untouched.Read(fout.data(), fout.size(), 2), std::logic_error);
    EXPECT_EQ(untouched.side, 4);
}

TEST(SideScanChannel, CopyLeavesChannelId)
{
    C6041SideScanChannelData a;
    a.Setup(4, 1000.0, 0.0, 1500);
    a.channelId = 5;
    a.side = 1;
    const float v[2] = {1.0f, 2.0f};
    a.SetAmplitudes(v, v + 2);
    C6041SideScanChannelData b;
    b.channelId = 9;
    b.Copy(a);
    EXPECT_EQ(b.channelId, 9);
    EXPECT_EQ(b.side, 1);
    ASSERT_NE(b.amplitudes, nullptr);
    // Copy makes its own amplitude container; a shared one would let a change to one channel show
    // in the other.
    EXPECT_NE(b.amplitudes.get(), a.amplitudes.get());
    EXPECT_EQ(b.GetSample(1), 2.0);
}

}  // namespace
