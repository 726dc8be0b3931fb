// KMALL #MWC and #MRZ on fixtures of the public layout: the parsed values,
// the ping filled from a #MWC, the raw-data decoder answers, and the exact
// ParseError of every object that does not fit.
#include <gtest/gtest.h>

#include "libraries/decode/kmall_raw_water_column.h"
#include "tests/libraries/decode/support/kmall_fixtures.h"

namespace {

using namespace Zav::decode::test;
using namespace Zav::Decode::Kongsberg::KMALL;
using Translation::RawWaterColumn;

// Builds #MWC and #MRZ datagrams in memory, parses them and compares the results, then damages
// single fields or cuts the length and compares the error text. The builders return the bytes
// together with the offsets of the parts, such as commonAt, firstAt, secondAt and entriesAt, and
// the tests use these to find the field to patch. Parsing comes first and throws ParseError when
// an object does not fit; RawWaterColumn then takes a pointer to the parsed datagram to fill a
// ping or answer queries. This three-beam datagram is the usual starting point.
mwc_datagram ThreeBeams()
{
    mwc_datagram m;
    m.tilts = {-1.5f, 2.0f};
    // In order: angle, start sample, detected range, sector index and number of samples. The last
    // beam has no samples, and beams 1 and 2 share sector 1.
    m.beams = {{30.0f, 37, 277, 0, 4}, {-12.5f, 0, 100, 1, 3}, {0.0f, 5, 0, 1, 0}};
    return m;
}

// Turns the outcome of a parse into a string, so one comparison covers both success and the exact
// error. A size of 0 stands for the whole buffer; another value hands the parser a shorter length
// over the same bytes, which imitates a cut datagram. Exceptions other than ParseError are not
// caught and fail the test.
std::string ParseMessage(const std::vector<uint8_t>& bytes, bool mrz, unsigned size = 0)
{
    try {
        if (mrz)
            MrzDatagram(bytes.data(), size ? size : static_cast<unsigned>(bytes.size()));
        else
            MwcDatagram(bytes.data(), size ? size : static_cast<unsigned>(bytes.size()));
    } catch (const ParseError& e) {
        return e.what();
    }
    return "parsed";
}

TEST(KmallMwc, FillsThePing)
{
    const built_datagram b = mwc_build(ThreeBeams());
    const MwcDatagram d(b.bytes.data(), static_cast<unsigned>(b.bytes.size()));
    ASSERT_EQ(2u, d.sectors.size());
    ASSERT_EQ(3u, d.beams.size());
    RawWaterColumn raw(&d, CZAVTime(), false);
    WaterColumnPing ping;
    // A null ping is answered with false, not dereferenced.
    EXPECT_FALSE(raw.FillPing(nullptr));
    // Starts with 5 beams of 9 samples, so the three beams and their lengths below also prove that
    // the old shape is gone.
    ping.Resize(5, 9);
    ASSERT_TRUE(raw.FillPing(&ping));
    EXPECT_EQ(4668, ping.pingNumber);
    EXPECT_NEAR(1700000000.5, ping.time, 1e-5);
    EXPECT_FLOAT_EQ(35014.0f, static_cast<float>(ping.sampleRate));
    EXPECT_FLOAT_EQ(1469.61f, static_cast<float>(ping.soundSpeed));
    ASSERT_EQ(3u, ping.beams.size());
    // The beams name sectors 0, 1 and 1, hence -1.5 once and 2.0 twice.
    const double tilts[] = {-1.5, 2.0, 2.0};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(static_cast<int>(i) + 1, ping.beams[i]->beamNumber);
        EXPECT_DOUBLE_EQ(tilts[i], ping.beams[i]->txTiltAngle);
        EXPECT_EQ(0.0f, ping.beams[i]->rangeOffset);
    }
    // The sign is flipped on the way into the ping: 30.0 in the datagram becomes -30.0.
    EXPECT_DOUBLE_EQ(-30.0, ping.beams[0]->beamAngle);
    EXPECT_EQ(37, ping.beams[0]->startSample);
    EXPECT_EQ(277, ping.beams[0]->detectedRange);
    // Beam 0 has the values 0 to 3 and beam 1 starts again at 7, so samples read from the wrong
    // beam or offset would not match.
    EXPECT_EQ((std::vector<float>{0.0f, 1.0f, 2.0f, 3.0f}), ping.beams[0]->samples);
    EXPECT_EQ((std::vector<float>{7.0f, 8.0f, 9.0f}), ping.beams[1]->samples);
    EXPECT_TRUE(ping.beams[2]->samples.empty());
}

TEST(KmallMwc, RawDataDecoderAnswers)
{
    mwc_datagram m = ThreeBeams();
    // The system text is the receiver index plus one: index 0 gives "1" here, and index 1 gives
    // "2" at the end of the test.
    m.rxTransducerIndex = 0;
    const built_datagram b = mwc_build(m);
    const MwcDatagram d(b.bytes.data(), static_cast<unsigned>(b.bytes.size()));
    // The last argument chooses the clock. With false, GetTime answers from the datagram and
    // ignores the 2020 time passed in; with true, the passed time is returned.
    RawWaterColumn raw(&d, CZAVTime(2020, 1, 2, 3, 4, 5.0), false);
    EXPECT_STREQ("1", raw.GetSystemText(0).GetString());
    EXPECT_EQ(1, raw.GetSystemCount());
    EXPECT_TRUE(raw.HasSystem(3));
    EXPECT_EQ(3, raw.GetDecoderTypeClass(0));
    EXPECT_EQ(2, raw.GetManufacturer(0));
    EXPECT_EQ(2042, raw.GetModel(0));
    EXPECT_EQ(10215, raw.GetDecoderType(0));
    EXPECT_EQ(4668, raw.GetPingNumber(0));
    EXPECT_FLOAT_EQ(1469.61f, static_cast<float>(raw.GetSoundSpeed(0)));
    EXPECT_FLOAT_EQ(35014.0f, static_cast<float>(raw.GetSampleRate(0)));
    EXPECT_EQ(static_cast<int>(b.bytes.size()), raw.GetDataSize(0));
    // GetData returns the address of the original buffer and not a copy, so the bytes must outlive
    // whoever uses that pointer.
    EXPECT_EQ(b.bytes.data(), raw.GetData(0));
    EXPECT_TRUE(raw.HasPingNumber() && raw.HasSoundSpeed() && raw.HasSampleRate());
    EXPECT_FALSE(raw.HasBeamImage());
    // The datagram time 1700000000.5 is 14 November 2023, 22:13:20.5 UTC, so the hour also shows
    // that no local time zone is applied.
    const SYSTEMTIME header = raw.GetTime(0);
    EXPECT_EQ(2023, header.wYear);
    EXPECT_EQ(11, header.wMonth);
    EXPECT_EQ(14, header.wDay);
    EXPECT_EQ(22, header.wHour);
    EXPECT_EQ(500, header.wMilliseconds);
    RawWaterColumn given(&d, CZAVTime(2020, 1, 2, 3, 4, 5.0), true);
    const SYSTEMTIME st = given.GetTime(0);
    EXPECT_EQ(2020, st.wYear);
    EXPECT_EQ(4, st.wMinute);

    m.rxTransducerIndex = 1;
    const built_datagram b2 = mwc_build(m);
    const MwcDatagram d2(b2.bytes.data(), static_cast<unsigned>(b2.bytes.size()));
    // The temporary decoder and its text live until the end of the full statement, long enough for
    // the comparison.
    EXPECT_STREQ("2", RawWaterColumn(&d2, CZAVTime(), false).GetSystemText(0).GetString());
}

TEST(KmallMwc, NoBeamsGivesTheHeaderOnly)
{
    mwc_datagram m = ThreeBeams();
    m.beams.clear();
    const built_datagram b = mwc_build(m);
    const MwcDatagram d(b.bytes.data(), static_cast<unsigned>(b.bytes.size()));
    WaterColumnPing ping;
    // The old four beams must vanish although the datagram has none to replace them with. FillPing
    // still succeeds and sets the ping number.
    ping.Resize(4, 4);
    ASSERT_TRUE(RawWaterColumn(&d, CZAVTime(), false).FillPing(&ping));
    EXPECT_TRUE(ping.beams.empty());
    EXPECT_EQ(4668, ping.pingNumber);
}

TEST(KmallMwc, SectorOutsideTheListGetsNoTilt)
{
    mwc_datagram m = ThreeBeams();
    // There are two tilts, so index 5 lies outside the list. The beam is kept with tilt 0, and
    // beam 2 after it still gets its own 2.0.
    m.beams[1].sector = 5;
    const built_datagram b = mwc_build(m);
    const MwcDatagram d(b.bytes.data(), static_cast<unsigned>(b.bytes.size()));
    WaterColumnPing ping;
    ASSERT_TRUE(RawWaterColumn(&d, CZAVTime(), false).FillPing(&ping));
    EXPECT_EQ(0.0, ping.beams[1]->txTiltAngle);
    EXPECT_DOUBLE_EQ(2.0, ping.beams[2]->txTiltAngle);
}

TEST(KmallMwc, PhaseFlagsSetTheBytesPerSample)
{
    EXPECT_EQ(1, BytesPerSample(0));
    EXPECT_EQ(2, BytesPerSample(1));
    EXPECT_EQ(3, BytesPerSample(2));
    // A flag beyond the known three falls back to one byte per sample.
    EXPECT_EQ(1, BytesPerSample(3));

    mwc_datagram m;
    m.tilts = {0.0f};
    m.phaseFlag = 2;
    // One beam with 100 samples of three bytes needs 300 bytes after its 16-byte entry.
    m.beams = {{1.0f, 0, 0, 0, 100}};
    const built_datagram whole = mwc_build(m);
    EXPECT_EQ("parsed", ParseMessage(whole.bytes, false));
    // One byte fewer than 300 + 16 left for the beam (the trailing size copy
    // counts as remaining bytes).
    m.sampleBytesShort = 5;
    const built_datagram cut = mwc_build(m);
    const size_t remaining = cut.bytes.size() - cut.entriesAt;
    // 316 bytes are needed, 5 are left out and the 4 bytes of the trailing size copy are counted
    // in: 316 - 5 + 4 = 315. Leaving out only 4 would still fit.
    EXPECT_EQ(315u, remaining);
    EXPECT_EQ("Insufficient data to parse all (100) samples in WaterColumnRxBeamData object. "
              "Size of data is 315 bytes",
              ParseMessage(cut.bytes, false));
}

TEST(KmallMwc, EverySizeThatDoesNotFitGetsItsObjectsMessage)
{
    const built_datagram b = mwc_build(ThreeBeams());
    const size_t size = b.bytes.size();
    struct sCase {
        const char* what;
        size_t at;               // field to change
        size_t remainingFrom;    // the object whose remaining count it must fit
        int extra;               // added to that remaining count
        const char* message;
    };
    // Each row overwrites one size field with what remains from that object to the end, plus
    // extra. One byte too many must already be refused, and the row with -1000 tests a size
    // smaller than the object's own fields.
    const sCase cases[] = {
        {"common size", b.commonAt, b.commonAt, 1, "Insufficient data to parse MultibeamBody object"},
        {"common size short", b.commonAt, b.commonAt, -1000, "Insufficient data to parse MultibeamBody object"},
        {"tx info size", b.firstAt, b.firstAt, 1, "Insufficient data to parse WaterColumnTxInfo object"},
        {"rx info size", b.secondAt, b.secondAt, 1, "Insufficient data to parse WaterColumnRxInfo object"},
    };
    for (const sCase& c : cases) {
        auto bytes = b.bytes;
        const int value = static_cast<int>(size - c.remainingFrom) + c.extra;
        // A negative result cannot be stored in an unsigned field without wrapping to a large
        // number, which would test the wrong limit, so 2 is written instead.
        put_u16(bytes, c.at, static_cast<uint16_t>(value < 0 ? 2 : value));
        EXPECT_EQ(c.message, ParseMessage(bytes, false)) << c.what;
    }
    {
        auto bytes = b.bytes;  // bytes per sector beyond what remains
        // Two sectors share what follows the 12-byte info. Half of that plus one, taken twice, is
        // always too much: for 100 bytes it gives 2 * 51 = 102, for 101 also 102.
        put_u16(bytes, b.firstAt + 4, static_cast<uint16_t>((size - b.firstAt - 12) / 2 + 1));
        EXPECT_EQ("Insufficient data to parse WaterColumnTxSectorData object", ParseMessage(bytes, false));
    }
    {
        auto bytes = b.bytes;  // a sector count whose table cannot fit
        // The count alone is raised, so the parser has to compare the whole table with the
        // remaining bytes before reading sectors.
        put_u16(bytes, b.firstAt + 2, 60000);
        EXPECT_EQ("Insufficient data to parse WaterColumnTxSectorData object", ParseMessage(bytes, false));
    }
    {
        auto bytes = b.bytes;  // a beam count whose entries cannot fit
        put_u16(bytes, b.secondAt + 2, 60000);
        EXPECT_EQ("Insufficient data to parse WaterColumnRxBeamData object", ParseMessage(bytes, false));
    }
    {
        auto bytes = b.bytes;  // beam entries too small for their fields
        // An entry needs 16 bytes, so 8 is refused. The message names the info object that holds
        // the entry size, not the beam data.
        bytes[b.secondAt + 4] = 8;
        EXPECT_EQ("Insufficient data to parse WaterColumnRxInfo object", ParseMessage(bytes, false));
    }
    // Cut short at each object.
    EXPECT_EQ("Insufficient data to parse Partition object", ParseMessage(b.bytes, false, 23));
    EXPECT_EQ("Insufficient data to parse MultibeamBody object",
              ParseMessage(b.bytes, false, static_cast<unsigned>(b.commonAt + 11)));
    // The info takes 12 bytes and 11 are left.
    EXPECT_EQ("Insufficient data to parse WaterColumnTxInfo object",
              ParseMessage(b.bytes, false, static_cast<unsigned>(b.firstAt + 11)));
    EXPECT_EQ("Insufficient data to parse WaterColumnRxInfo object",
              ParseMessage(b.bytes, false, static_cast<unsigned>(b.secondAt + 15)));
    // Only 15 bytes follow the start of the entries, fewer than a single 16-byte entry.
    EXPECT_EQ("Insufficient data to parse WaterColumnRxBeamData object",
              ParseMessage(b.bytes, false, static_cast<unsigned>(b.entriesAt + 15)));
}

TEST(KmallMrz, SoundingsAndSeabedImageSamples)
{
    mrz_datagram m;
    // One sounding per number, with that many seabed-image samples: 4 + 3 + 3 makes the 10 counted
    // below.
    m.sampleCounts = {4, 3, 3};
    const built_datagram b = mrz_build(m);
    const MrzDatagram d(b.bytes.data(), static_cast<unsigned>(b.bytes.size()));
    EXPECT_EQ(4669, d.body.PingCounter());
    EXPECT_EQ(3u, d.sectors.size());
    EXPECT_EQ(1u, d.extraDetectionClasses.size());
    ASSERT_EQ(3u, d.soundings.size());
    EXPECT_FLOAT_EQ(29.604f, d.soundings[0].BeamAngleReRx());
    EXPECT_EQ(294, d.soundings[0].SeabedImageStartRange());
    EXPECT_EQ(1, d.soundings[0].SeabedImageCentreSample());
    EXPECT_EQ(10, d.SeabedImageSampleCount());
    // The samples of the soundings form one run with a single index, and the fixture's sample k is
    // -k. Reading -9 at index 9 shows that the values are signed and that the run reaches the last
    // sounding.
    EXPECT_EQ(0, d.SeabedImageSample(0));
    EXPECT_EQ(-9, d.SeabedImageSample(9));
    EXPECT_FLOAT_EQ(40849.7f, d.rxInfo.SeabedImageSampleRate());
    EXPECT_FLOAT_EQ(1469.61f, d.pingInfo.SoundSpeedAtTxDepth());
}

TEST(KmallMrz, WhatDoesNotFitIsRefused)
{
    mrz_datagram m;
    m.sampleCounts = {4, 3, 3};
    {
        mrz_datagram cut = m;
        // The parser counts the 4 bytes of the size copy as available, so 4 missing sample bytes
        // still parse and the fifth is the first to be refused.
        cut.sampleBytesShort = 5;  // the trailing size copy counts
        EXPECT_EQ("Insufficient data to parse seabed image samples", ParseMessage(mrz_build(cut).bytes, true));
        cut.sampleBytesShort = 4;
        EXPECT_EQ("parsed", ParseMessage(mrz_build(cut).bytes, true));
    }
    // Each block below patches its own copy of these intact bytes, so one damaged field never
    // affects the next case.
    const built_datagram b = mrz_build(m);
    {
        auto bytes = b.bytes;
        put_u16(bytes, b.secondAt + 2, 60000);  // main soundings
        EXPECT_EQ("Insufficient data to parse SoundingDefinition object", ParseMessage(bytes, true));
    }
    {
        auto bytes = b.bytes;
        // The count still fits here; it is the declared size of one sounding that is too small,
        // and the same message covers both.
        put_u16(bytes, b.secondAt + 6, 100);  // soundings too small for their fields
        EXPECT_EQ("Insufficient data to parse SoundingDefinition object", ParseMessage(bytes, true));
    }
    {
        auto bytes = b.bytes;
        put_u16(bytes, b.firstAt + 92, 60000);  // sectors
        EXPECT_EQ("Insufficient data to parse SectorInfo object", ParseMessage(bytes, true));
    }
    {
        auto bytes = b.bytes;
        // One byte more than remains from this object to the end, the smallest overstatement.
        put_u16(bytes, b.firstAt, static_cast<uint16_t>(bytes.size() - b.firstAt + 1));
        EXPECT_EQ("Insufficient data to parse PingInfo object", ParseMessage(bytes, true));
    }
    {
        auto bytes = b.bytes;
        put_u16(bytes, b.secondAt, static_cast<uint16_t>(bytes.size() - b.secondAt + 1));
        EXPECT_EQ("Insufficient data to parse RxInfo object", ParseMessage(bytes, true));
    }
    {
        auto bytes = b.bytes;
        put_u16(bytes, b.secondAt + 28, 60000);  // extra-detection classes
        EXPECT_EQ("Insufficient data to parse ExtraDetClassInfo object", ParseMessage(bytes, true));
    }
    // With 20 bytes the parser already fails on the first object it reads after the header.
    EXPECT_EQ("Insufficient data to parse Partition object", ParseMessage(b.bytes, true, 20));
}

}  // namespace
