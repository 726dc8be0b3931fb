// The side-scan line: stored form (whole or refused), the two-sided record,
// layouts and the line-wide processing.
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "libraries/decode/side_scan_line.h"
#include "tests/libraries/decode/support/side_scan_fixtures.h"
#include "tests/libraries/decode/side_scan_channel_samples.h"

namespace {

using namespace Zav::decode::test;

// Sizes the buffer from GetStoredSize and checks that Write reports the same length, so every test
// that stores a line through here also checks that the two agree.
std::vector<uint8_t> Stored(C6041SideScanLine& line)
{
    std::vector<uint8_t> out(static_cast<std::size_t>(line.GetStoredSize()));
    EXPECT_EQ(line.Write(out.data()), static_cast<int>(out.size()));
    return out;
}

// A two-channel line: 16-bit samples with aux values, or float containers.
void MakeTwoChannelLine(C6041SideScanLine& line, bool containers)
{
    // SetChannelCount has to come first, since it creates the channels that the loop fetches with
    // GetChannel.
    line.SetChannelCount(2, 100);
    line.pingNumber = 77;
    line.soundSpeed = 1490;
    line.flags = containers ? 0u : 2u;
    for (int c = 0; c < 2; ++c) {
        C6041SideScanChannelData& ch = *line.GetChannel(c);
        ch.Setup(100, 5000.0, 0.001, 1490);
        for (int i = 0; i < 100; ++i) ch.SetSample(i, 10 * c + i);
        for (int i = 0; i < 100; ++i) ch.auxSamples[i] = static_cast<int16_t>(-i);
        if (containers) {
            std::vector<float> v(100);
            // Half steps plus the channel number: value 99 of channel 1 is 0.5 * 99 + 1 = 50.5,
            // which a float holds exactly.
            for (int i = 0; i < 100; ++i) v[static_cast<std::size_t>(i)] = 0.5f * i + c;
            ch.SetAmplitudes(v.data(), v.data() + v.size());
        }
    }
}

TEST(SideScanLine, NewLineStoredForm)
{
    C6041SideScanLine line;
    const auto out = Stored(line);
    ASSERT_EQ(out.size(), 32u);
    EXPECT_EQ(out[0], 4);
    EXPECT_EQ(C6041SideScanLine::GetStoredVersion(out.data()), 2);
    EXPECT_EQ(C6041SideScanLine::GetStoredVersion(nullptr), 0xFFFF);
    C6041SideScanLine back;
    // Starts with three channels, so the zero counts below show that reading an empty line drops
    // existing channels.
    back.SetChannelCount(3, 5);
    ASSERT_TRUE(back.Read(out.data(), out.size()));
    EXPECT_EQ(back.channelCount, 0);
    EXPECT_EQ(back.channels.GetSize(), 0);
}

TEST(SideScanLine, TwoChannelRoundTrip)
{
    C6041SideScanLine plain;
    plain.SetChannelCount(2, 100);
    // 32 bytes for the line, then for each channel 25 bytes and 100 samples of 2 bytes: 32 + 2 *
    // (25 + 200) = 482.
    EXPECT_EQ(plain.GetStoredSize(), 482);
    EXPECT_EQ(Stored(plain).size(), 482u);

    for (bool containers : {false, true}) {
        C6041SideScanLine line;
        MakeTwoChannelLine(line, containers);
        const auto out = Stored(line);
        // Both forms come to 882 bytes: 100 floats take 400 bytes, as much as 100 samples and 100
        // aux values of 2 bytes each. The size alone therefore doesn't tell the forms apart; the
        // checks after the read do.
        EXPECT_EQ(out.size(), containers ? 32u + 2 * (24 + 1 + 400) : 32u + 2 * (25 + 200 + 200));
        C6041SideScanLine back;
        ASSERT_TRUE(back.Read(out.data(), out.size()));
        EXPECT_EQ(back.pingNumber, 77u);
        EXPECT_EQ(back.flags, line.flags);
        ASSERT_EQ(back.channelCount, 2);
        EXPECT_EQ(back.GetChannel(1)->GetSample(99), line.GetChannel(1)->GetSample(99));
        EXPECT_EQ(back.GetChannel(1)->side, 1);
        // Aux values are compared only in the sample form, as the line with containers is stored
        // without the aux flag.
        if (!containers) {
            EXPECT_EQ(back.GetChannel(0)->auxSamples[99], -99);
        }
        EXPECT_EQ(Stored(back), out);
        // Read again into the same line: its channels are reused.
        C6041SideScanChannelData* before = back.GetChannel(0);
        ASSERT_TRUE(back.Read(out.data(), out.size()));
        EXPECT_EQ(back.GetChannel(0)->GetSample(5), line.GetChannel(0)->GetSample(5));
        (void)before;
    }
}

// A stored two-channel line of n samples a channel, aux samples when `aux`.
std::vector<uint8_t> StoredLine(int n, bool aux, uint32_t ping)
{
    C6041SideScanLine line;
    line.SetChannelCount(2, static_cast<uint16_t>(n));
    line.pingNumber = ping;
    line.flags = aux ? 2u : 0u;
    for (int c = 0; c < 2; ++c) {
        C6041SideScanChannelData& ch = *line.GetChannel(c);
        // The second argument varies with n, so a duration left over from an earlier line of
        // another size would show up in the comparison with a new line.
        ch.Setup(static_cast<uint16_t>(n), 4000.0 + n, 0.0, 1500);
        // The value mixes ping, channel and index, so stale samples of an earlier line are
        // noticed: ping 3, channel 1, index 119 gives 300 + 50 + 119 = 469.
        for (int i = 0; i < n; ++i) ch.SetSample(i, static_cast<int>(ping * 100 + c * 50 + i));
        // The subtraction is unsigned and wraps once i exceeds ping; the cast to 16 bits turns it
        // back into a small negative number, so ping 1 and index 39 give -38.
        for (int i = 0; i < n; ++i) ch.auxSamples[i] = static_cast<int16_t>(ping - i);
    }
    return Stored(line);
}

TEST(SideScanLine, ReusedLineReadsAsANewOne)
{
    // Lines of other sizes, with and without aux samples, then smaller again:
    // the reused line must hold exactly what a new line reading the same
    // bytes holds (its stored form is the same bytes).
    const std::vector<std::vector<uint8_t>> lines = {StoredLine(40, true, 1), StoredLine(7, false, 2),
                                                     StoredLine(120, true, 3), StoredLine(0, true, 4),
                                                     StoredLine(3, false, 5), StoredLine(60, false, 6)};
    C6041SideScanLine reused;
    // Two channels must exist before the first read, because the ids set here survive only when
    // the stored line has the same channel count.
    reused.SetChannelCount(2, 0);
    reused.GetChannel(0)->channelId = 11;
    reused.GetChannel(1)->channelId = 12;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        SCOPED_TRACE(k);
        const auto& bytes = lines[k];
        C6041SideScanLine fresh;
        fresh.SetChannelCount(2, 0);
        ASSERT_TRUE(reused.Read(bytes.data(), bytes.size()));
        ASSERT_TRUE(fresh.Read(bytes.data(), bytes.size()));
        // Comparing with the input bytes catches leftovers that a comparison with the new line
        // alone could miss if both went wrong in the same way.
        EXPECT_EQ(Stored(reused), bytes);
        EXPECT_EQ(Stored(reused), Stored(fresh));
        ASSERT_EQ(reused.channels.GetSize(), 2);
        for (int c = 0; c < 2; ++c) {
            const C6041SideScanChannelData& a = *reused.GetChannel(c);
            const C6041SideScanChannelData& b = *fresh.GetChannel(c);
            EXPECT_EQ(Samples(a), Samples(b));
            EXPECT_EQ(a.auxSamples.GetSize(), b.auxSamples.GetSize());
            EXPECT_EQ(a.hasAuxSamples, b.hasAuxSamples);
            EXPECT_EQ(a.sampleCount, b.sampleCount);
            EXPECT_EQ(a.duration, b.duration);
            EXPECT_FALSE(a.amplitudes);
            // The channels' ids carry over from line to line.
            EXPECT_EQ(a.channelId, 11 + c);
        }
    }
    // A line of another channel count still replaces the channels.
    C6041SideScanLine three;
    three.SetChannelCount(3, 4);
    const auto stored = Stored(three);
    ASSERT_TRUE(reused.Read(stored.data(), stored.size()));
    EXPECT_EQ(reused.channelCount, 3);
    // The channels are new ones after a change of count, so their ids are back at 0 instead of
    // carrying over.
    EXPECT_EQ(reused.GetChannel(2)->channelId, 0);
}

// A stored two-channel line of n float amplitudes a channel.
std::vector<uint8_t> StoredAmplitudeLine(int n, uint32_t ping)
{
    C6041SideScanLine line;
    line.SetChannelCount(2, static_cast<uint16_t>(n));
    line.pingNumber = ping;
    std::vector<float> v(static_cast<std::size_t>(n));
    for (int c = 0; c < 2; ++c) {
        C6041SideScanChannelData& ch = *line.GetChannel(c);
        ch.Setup(static_cast<uint16_t>(n), 3000.0 + n, 0.0, 1500);
        // The ping moves each line into its own range of values: ping 3, channel 1, index 79 gives
        // 39.5 + 3000 + 1 = 3040.5. Neither a refill that stops early nor old values can pass for
        // the new ones.
        for (int i = 0; i < n; ++i) v[static_cast<std::size_t>(i)] = 0.5f * static_cast<float>(i) + 1000.0f * ping + c;
        ch.SetAmplitudes(v.data(), v.data() + v.size());
    }
    return Stored(line);
}

// What a caller can see of a line: its stored form and each channel's
// container, values, samples and counts.
struct LineView {
    std::vector<uint8_t> stored;
    std::vector<bool> hasContainer;
    std::vector<std::vector<double>> values;
    std::vector<std::vector<uint16_t>> samples;
    std::vector<int> counts;
    // Compares all members in turn, so a new field takes part in the checks as soon as View fills
    // it.
    bool operator==(const LineView&) const = default;
};

// Takes a snapshot by value, so it can be compared after the line has been read into again. The
// line can't be const because Stored takes it by plain reference.
LineView View(C6041SideScanLine& line)
{
    LineView v;
    v.stored = Stored(line);
    for (INT_PTR c = 0; c < line.channels.GetSize(); ++c) {
        const C6041SideScanChannelData& ch = *line.GetChannel(static_cast<int>(c));
        v.hasContainer.push_back(ch.amplitudes != nullptr);
        std::vector<double> values;
        for (int i = 0; i < ch.GetSampleCount(); ++i) values.push_back(ch.GetSample(i));
        v.values.push_back(std::move(values));
        v.samples.push_back(Samples(ch));
        // Each channel adds four counts in this order: sample count, aux array size, aux flag,
        // channel id. The id of channel 0 is therefore counts[3], which the reuse test relies on.
        v.counts.push_back(ch.sampleCount);
        v.counts.push_back(static_cast<int>(ch.auxSamples.GetSize()));
        v.counts.push_back(ch.hasAuxSamples);
        v.counts.push_back(ch.channelId);
    }
    return v;
}

TEST(SideScanLine, ReusedAmplitudeContainersReadAsNewOnes)
{
    // Containers refilled in place must leave a line exactly as one whose
    // channels get new containers: each read is checked against a new line
    // copied from the reused one just before it, and a line with containers
    // against a line that never read anything before.
    C6041SideScanLine floats;
    MakeTwoChannelLine(floats, true);
    auto unsignedValues = Stored(floats);
    // Offset 56 is the type byte of the first channel: 32 bytes of line data, then 24 bytes of the
    // channel before it.
    unsignedValues[32 + 24] = 1;  // unsigned container: refused with nothing changed
    struct Step {
        std::vector<uint8_t> bytes;
        bool containers;
    };
    // The order matters: containers grow from 50 to 80, shrink to 20, are refilled at the same
    // size, go down to none and grow again. Lines of plain samples in between check that a
    // container kept from before doesn't disturb the next read.
    const std::vector<Step> steps = {
        {StoredAmplitudeLine(50, 1), true},   {StoredLine(30, true, 2), false},
        {StoredAmplitudeLine(80, 3), true},   {StoredAmplitudeLine(20, 4), true},
        {StoredAmplitudeLine(20, 5), true},   {StoredLine(90, false, 6), false},
        {StoredAmplitudeLine(0, 7), true},    {StoredAmplitudeLine(50, 8), true},
    };
    C6041SideScanLine reused;
    reused.SetChannelCount(2, 0);
    reused.GetChannel(0)->channelId = 21;
    reused.GetChannel(1)->channelId = 22;
    for (std::size_t k = 0; k < steps.size(); ++k) {
        SCOPED_TRACE(k);
        const auto& bytes = steps[k].bytes;
        C6041SideScanLine copied;
        copied.Copy(reused);
        // Copy doesn't take the channel ids along, so they are set by hand; otherwise the ids in
        // the two views would differ.
        for (int c = 0; c < 2; ++c) copied.GetChannel(c)->channelId = reused.GetChannel(c)->channelId;
        ASSERT_TRUE(reused.Read(bytes.data(), bytes.size()));
        ASSERT_TRUE(copied.Read(bytes.data(), bytes.size()));
        const LineView view = View(reused);
        EXPECT_EQ(view, View(copied));
        EXPECT_EQ(view.counts[3], 21);
        // A line without containers leaves the ones the channels hold.
        EXPECT_EQ(view.hasContainer, std::vector<bool>({true, true}));
        // A line of plain samples is left out here because the channels still hold older
        // containers, so its stored form need not match the bytes read.
        if (steps[k].containers) {
            EXPECT_EQ(view.stored, bytes);
            C6041SideScanLine fresh;
            ASSERT_TRUE(fresh.Read(bytes.data(), bytes.size()));
            // Only the values are compared with the new line, since its channels have id 0 and the
            // reused ones 21 and 22.
            EXPECT_EQ(view.values, View(fresh).values);
        }
        // Failed reads in between leave the line as it is.
        EXPECT_THROW(reused.Read(unsignedValues.data(), unsignedValues.size()), std::logic_error);
        // One byte short is enough for a refusal, reported by false, while the unsigned container
        // above is reported by an exception.
        EXPECT_FALSE(reused.Read(bytes.data(), bytes.size() - 1));
        EXPECT_EQ(View(reused), view);
    }
}

TEST(SideScanLine, EveryPrefixIsRefusedAndLeavesTheLine)
{
    for (bool containers : {false, true}) {
        C6041SideScanLine line;
        MakeTwoChannelLine(line, containers);
        const auto out = Stored(line);
        C6041SideScanLine target;
        // Three channels of four samples differ from the stored two of 100, so even a partly
        // applied read would change the counts checked after the loop.
        target.SetChannelCount(3, 4);
        target.pingNumber = 5;
        for (std::size_t len = 0; len < out.size(); ++len) {
            // Runs from length 0 to one byte short of the whole line, and stops at the first
            // prefix that is accepted, naming its length.
            ASSERT_FALSE(target.Read(out.data(), len)) << len;
        }
        EXPECT_EQ(target.channelCount, 3);
        EXPECT_EQ(target.pingNumber, 5u);
        EXPECT_EQ(target.GetChannel(2)->sampleCount, 4);
    }
    C6041SideScanLine line;
    MakeTwoChannelLine(line, false);
    auto bad = Stored(line);
    // An unknown type 7 makes Read return false, whereas type 1 in the same byte throws.
    bad[32 + 24] = 7;  // first channel's sample type
    C6041SideScanLine target;
    EXPECT_FALSE(target.Read(bad.data(), bad.size()));
    EXPECT_EQ(target.version, 2);
    C6041SideScanLine floats;
    MakeTwoChannelLine(floats, true);
    auto unsignedValues = Stored(floats);
    unsignedValues[32 + 24] = 1;  // unsigned container: the error passes through, nothing changed
    EXPECT_THROW(target.Read(unsignedValues.data(), unsignedValues.size()), std::logic_error);
    EXPECT_EQ(target.channelCount, 0);
}

TEST(SideScanLine, OtherVersionsAndVersionOneWrite)
{
    C6041SideScanLine line;
    MakeTwoChannelLine(line, false);
    auto out = Stored(line);
    const uint16_t three = 3;
    // The version is the 16-bit value at offset 2. Only it changes, so the rest of the bytes still
    // form a full two-channel line.
    std::memcpy(out.data() + 2, &three, 2);
    // Another version is not a failed read: it returns true, takes over the version number and
    // leaves the line without channels.
    ASSERT_TRUE(line.Read(out.data(), out.size()));
    EXPECT_EQ(line.channelCount, 0);
    EXPECT_EQ(line.version, 3);
    EXPECT_EQ(line.GetStoredSize(), 0);
    // Write returns 0 for this version, in agreement with the stored size of 0, so a caller can't
    // count on getting even the 32 bytes of an empty line.
    uint8_t none[4] = {};
    EXPECT_EQ(line.Write(none), 0);

    // A version-1 line is written whole in version 2.
    C6041SideScanLine v1;
    MakeTwoChannelLine(v1, false);
    v1.version = 1;
    const auto written = Stored(v1);
    EXPECT_EQ(C6041SideScanLine::GetStoredVersion(written.data()), 2);
    C6041SideScanLine back;
    ASSERT_TRUE(back.Read(written.data(), written.size()));
    EXPECT_EQ(back.channelCount, 2);
    // Sample i of channel 0 was set to 10 * 0 + i, hence 3.
    EXPECT_EQ(back.GetChannel(0)->GetSample(3), 3.0);
}

TEST(SideScanLine, SideScanRecord)
{
    side_scan_record rec;
    rec.ping = 123456;
    // Ascending values on both sides make the order visible: side 0 comes out reversed as 3, 2, 1
    // in channel 0, side 1 unchanged in channel 1.
    rec.side0 = {1, 2, 3};
    rec.side1 = {4, 5, 6};
    const auto bytes = side_scan_record_bytes(rec);
    C6041SideScanLine line;
    // The record always needs two channels here, so the three set up in advance have to be
    // replaced.
    line.SetChannelCount(3, 10);
    ASSERT_TRUE(line.ReadSideScanRecord(bytes.data(), bytes.size()));
    EXPECT_EQ(line.channelCount, 2);
    EXPECT_EQ(line.pingNumber, 123456u);
    EXPECT_EQ(line.soundSpeed, 1500);
    EXPECT_EQ(line.sourceIndex, 1);
    EXPECT_EQ(Samples(*line.GetChannel(0)), (std::vector<uint16_t>{3, 2, 1}));
    EXPECT_EQ(Samples(*line.GetChannel(1)), (std::vector<uint16_t>{4, 5, 6}));

    C6041SideScanLine target;
    target.SetChannelCount(3, 2);
    // The target is kept across all prefixes and the altered record, so the final checks cover
    // every refusal at once.
    for (std::size_t len = 0; len < bytes.size(); ++len) ASSERT_FALSE(target.ReadSideScanRecord(bytes.data(), len));
    auto wrong = bytes;
    wrong[1] = 73;
    EXPECT_FALSE(target.ReadSideScanRecord(wrong.data(), wrong.size()));
    EXPECT_EQ(target.channelCount, 3);
    EXPECT_EQ(target.pingNumber, 0u);
}

TEST(SideScanLine, LayoutsAndCopy)
{
    sSideScanChannelLayout layout;
    layout.identifier = 99;
    // Chosen to show rounding: the line holds 1500, where cutting off the fraction would give
    // 1499.
    layout.soundSpeed = 1499.6f;
    // Each entry gives a side and then a channel id: the lookups below find channel 1 by side 8
    // and by id 80.
    layout.entries = {{7, 70}, {8, 80}};
    C6041SideScanLine line;
    line.SetChannelsFromLayout(&layout, 4);
    EXPECT_EQ(line.FindChannelById(80), line.GetChannel(1));
    EXPECT_TRUE(line.ApplyLayout(&layout, 3));
    EXPECT_EQ(line.soundSpeed, 1500);
    EXPECT_EQ(line.FindChannelBySide(8), line.GetChannel(1));
    // Leaves one entry against the line's two channels, so ApplyLayout returns false. The source
    // fields are still taken over, which means a false result doesn't imply an unchanged line.
    layout.entries.pop_back();
    layout.identifier = 5;
    EXPECT_FALSE(line.ApplyLayout(&layout, 6));
    EXPECT_EQ(line.sourceId, 5u);  // set before the count check
    EXPECT_EQ(line.sourceIndex, 6);
    EXPECT_FALSE(line.ApplyLayout(nullptr, 1));

    C6041SideScanLine copy;
    copy.Copy(line);
    EXPECT_EQ(copy.channelCount, 2);
    EXPECT_EQ(copy.GetChannel(1)->side, 8);
    EXPECT_EQ(copy.GetChannel(1)->channelId, 0);  // ids are not copied
}

TEST(SideScanLine, Processing)
{
    C6041SideScanLine line;
    line.SetChannelCount(2, 0);
    // The channels differ only in sample count, 100 and 150, so equalizing has to raise channel 0
    // by a factor of 1.5.
    line.GetChannel(0)->Setup(100, 1000.0, 0.0, 1500);
    line.GetChannel(1)->Setup(150, 1000.0, 0.0, 1500);
    const uint32_t duration = line.GetChannel(0)->duration;
    const float range = line.GetChannel(0)->range;
    ASSERT_TRUE(line.EqualizeSampleCounts());
    EXPECT_EQ(line.GetChannel(0)->sampleCount, 150);
    // The duration is a whole number, so the scaled value is rounded to the nearest by adding 0.5
    // before the cast; the range is a float and scales directly.
    EXPECT_EQ(line.GetChannel(0)->duration, static_cast<uint32_t>(duration * 1.5 + 0.5));
    EXPECT_FLOAT_EQ(line.GetChannel(0)->range, range * 1.5f);
    EXPECT_EQ(line.GetTotalSampleCount(), 300);
    EXPECT_FALSE(line.SetAllSampleCounts(0));

    C6041SideScanLine gaps;
    gaps.SetChannelCount(2, 0);
    // The two zeros between 50 and 80 are filled on a straight line in three steps of 10, giving
    // 60 and 70.
    SetSamples(*gaps.GetChannel(0), {50, 0, 0, 80});
    // Three cases in one channel: the two leading zeros take the first value, 80, the run of five
    // zeros is too long for a limit of 5 and stays, and so does the zero at the end.
    SetSamples(*gaps.GetChannel(1), {0, 0, 80, 0, 0, 0, 0, 0, 90, 0});
    // A first argument of 0 is refused, and the samples must still be untouched for the next call
    // to give the expected result.
    EXPECT_FALSE(gaps.FillGaps(0, 10));
    ASSERT_TRUE(gaps.FillGaps(5, 10));
    EXPECT_EQ(Samples(*gaps.GetChannel(0)), (std::vector<uint16_t>{50, 60, 70, 80}));
    EXPECT_EQ(Samples(*gaps.GetChannel(1)), (std::vector<uint16_t>{80, 80, 80, 0, 0, 0, 0, 0, 90, 0}));

    C6041SideScanLine delays;
    delays.SetChannelCount(1, 0);
    C6041SideScanChannelData& c = *delays.GetChannel(0);
    // A delay of 0.01 at a rate of 10000 makes 100 samples. RemoveDelays puts that many zeros in
    // front, so the count goes from 1000 to 1100 and the 9 moves from index 0 to index 100.
    c.Setup(1000, 10000.0, 0.01, 1500);
    c.SetSample(0, 9);
    delays.RemoveDelays();
    EXPECT_EQ(c.sampleCount, 1100);
    EXPECT_EQ(c.samples.GetSize(), 1100);
    EXPECT_EQ(c.GetSample(99), 0.0);
    EXPECT_EQ(c.GetSample(100), 9.0);
    // The delay is now part of the samples, so it has to be 0; otherwise it would count twice.
    EXPECT_EQ(c.delay, 0u);

    C6041SideScanLine ret;
    ret.SetChannelCount(2, 0);
    for (int i = 0; i < 2; ++i) {
        ret.GetChannel(i)->Setup(5, 10000.0, 0.0, 1500);
        // The expected return is index 2 with value 50, on the rising edge and before the peak of
        // 100 at index 3. Both channels hold the same samples, so both modes give the same range.
        SetSamples(*ret.GetChannel(i), {0, 10, 50, 100, 20});
    }
    EXPECT_DOUBLE_EQ(ret.GetFirstReturnRange(FALSE, 0.0), ret.GetChannel(0)->GetSlantRange(2));
    EXPECT_DOUBLE_EQ(ret.GetFirstReturnRange(TRUE, 0.0), ret.GetChannel(0)->GetSlantRange(2));
    ret.GetChannel(0)->range = 0.0f;  // no division by a zero range
    ret.GetChannel(1)->range = 0.0f;
    EXPECT_EQ(ret.GetFirstReturnRange(TRUE, 0.1), 0.0);

    ret.ScaleSoundSpeed(2.0);
    // Scaling keeps a zero range at zero.
    EXPECT_EQ(ret.GetChannel(0)->range, 0.0f);
    ASSERT_TRUE(ret.ResampleAll(10));
    // ResampleAll brings both channels from 5 samples to 10, while a count of 0 is refused.
    EXPECT_EQ(ret.GetMaxSampleCount(), 10);
    EXPECT_FALSE(ret.ResampleAll(0));
}

}  // namespace
