// The raw-samples accessor (decibels, scaling, byte order, sample window,
// start time, records shorter than they claim) and the raw-data head
// converters.
#include "survey_config/records/raw_samples.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "foundation/time/windows_time.h"
#include "tests/survey_config/support/record_bytes.h"

namespace {

using zav_test::Bytes;
using zav_test::RecordBytes;

// Checks that the raw-samples accessor turns a byte record into floats, a sample count, a window
// end and a start time, and that the raw-data head converters carry fields both ways. The Samples
// helper lays out a 280-byte head followed by sample bytes, with a claimed count that may differ
// from what is really held, and Read runs the accessor over the result. The accessor takes its
// answers from the head as it stood at construction, so a test must write its head fields before
// making one. Stamp gives the fixed time that the start times are measured against.
SYSTEMTIME Stamp() {
  SYSTEMTIME t{};
  t.wYear = 2021;
  t.wMonth = 7;
  t.wDay = 2;
  t.wHour = 10;
  return t;
}

// A raw-samples record: head with type, scale, count, then the sample bytes.
RecordBytes Samples(std::int32_t type, double scale, const Bytes& samples, std::uint32_t count) {
  // The count is passed apart from the sample bytes, so a test can claim more samples than the
  // record holds.
  RecordBytes record(280 + samples.size());
  record.Put(2, Stamp()).Double(80, scale).Int32(104, type).Put<std::uint32_t>(100, count);
  for (std::size_t i = 0; i < samples.size(); ++i) record.Byte(280 + i, samples[i]);
  return record;
}

std::vector<float> Read(const RecordBytes& record) {
  const CESRawSamples samples(reinterpret_cast<const sRawSamplesRecord*>(record.data()), record.size());
  // The 42 is a marker: it survives if GetSamples leaves the vector alone and disappears if the
  // vector is cleared or filled.
  std::vector<float> out{42.0f};
  samples.GetSamples(out);
  return out;
}

TEST(RawSamples, ValuesByTypeAndScale) {
  // Despite its name this is negative infinity, the decibel value of a zero amplitude.
  const float inf = -std::numeric_limits<float>::infinity();
  struct Case {
    std::int32_t type;
    double scale;
    Bytes bytes;
    std::uint8_t flags;
    float result;
  };
  // The size of the type is the sample width in bytes and a negative sign means signed samples.
  // Scale 0 asks for decibels relative to full scale, and another scale is a plain factor, so 200
  // at 0.5 gives 100. Signed values are first shifted to start at zero: for type -2, -32768
  // becomes 0 and gives minus infinity, while 32767 becomes 65535 and gives 0 dB. Flag 1 swaps the
  // bytes, turning 01 00 from 1 into 256.
  const Case cases[] = {
      {1, 0.0, {255}, 0, 0.0f},
      {1, 0.0, {0}, 0, inf},
      {1, 0.0, {200}, 0, static_cast<float>(20.0 * std::log10(200.0 / 255.0))},
      {-2, 0.0, {0x00, 0x80}, 0, inf},
      {-2, 0.0, {0xFF, 0x7F}, 0, 0.0f},
      {2, 1.0, {0x01, 0x00}, 1, 256.0f},
      {2, 1.0, {0x01, 0x00}, 0, 1.0f},
      {1, 0.5, {200}, 0, 100.0f},
      {1, 1.0, {0x80}, 1, 128.0f},  // 8-bit samples are never swapped
      {-1, 1.0, {0xFF}, 0, -1.0f},
      {-4, 0.0, {0x00, 0x00, 0x00, 0x80}, 0, inf},
      {4, 2.0, {0x00, 0x00, 0x00, 0x01}, 1, 2.0f},
  };
  for (const Case& c : cases) {
    RecordBytes record = Samples(c.type, c.scale, c.bytes, 1);
    record.Byte(116, c.flags);
    const std::vector<float> out = Read(record);
    ASSERT_EQ(1u, out.size()) << c.type;
    EXPECT_EQ(c.result, out[0]) << c.type << " " << c.scale;
  }
}

// Types 3 and 0 have no conversion, so the marker stays. This differs from a missing record, for
// which GetSamples empties the vector.
TEST(RawSamples, UnknownTypeLeavesTheOutput) {
  EXPECT_EQ(std::vector<float>{42.0f}, Read(Samples(3, 0.0, {1, 2, 3}, 1)));
  EXPECT_EQ(std::vector<float>{42.0f}, Read(Samples(0, 0.0, {}, 5)));
}

TEST(RawSamples, OnlyWholeSamplesInsideTheHeldBytes) {
  // Five bytes hold two whole 16-bit samples; the odd last byte is dropped although the head
  // claims 1000.
  const RecordBytes record = Samples(2, 1.0, {1, 0, 2, 0, 3}, 1000);
  const CESRawSamples samples(reinterpret_cast<const sRawSamplesRecord*>(record.data()), record.size());
  EXPECT_EQ(2u, samples.GetSampleCount());
  EXPECT_EQ((std::vector<float>{1.0f, 2.0f}), Read(record));
  // One byte less than the 280-byte head is enough for the accessor to treat the record as absent.
  const CESRawSamples shortHead(reinterpret_cast<const sRawSamplesRecord*>(record.data()), 279);
  EXPECT_EQ(nullptr, shortHead.GetRecord());
  EXPECT_EQ(0u, shortHead.GetSampleCount());
}

TEST(RawSamples, TheCountIsWhatTheTypeFitsInTheHeldBytes) {
  struct Case {
    std::int32_t type;
    std::uint32_t count;
    std::size_t sampleBytes;
    std::uint32_t expected;
  };
  // The result is the smaller of the claimed count and the held bytes divided by the width: 66 / 4
  // gives 16 whole samples, while a claim of 5 stays 5.
  const Case cases[] = {
      {4, 16u << 20, 64, 16},   // a count far above the bytes: the bytes bound it
      {-4, 5, 64, 5},
      {2, 16u << 20, 64, 32},
      {4, 16u << 20, 66, 16},   // only whole samples
      {0, 16u << 20, 64, 0},    // no width: no samples, whatever the count says
      {3, 16u << 20, 64, 0},
      {-3, 16, 64, 0},
  };
  for (const Case& c : cases) {
    const RecordBytes record = Samples(c.type, 1.0, Bytes(c.sampleBytes, 1), c.count);
    const CESRawSamples samples(reinterpret_cast<const sRawSamplesRecord*>(record.data()), record.size());
    EXPECT_EQ(c.expected, samples.GetSampleCount()) << c.type << " " << c.count << " " << c.sampleBytes;
  }
}

// The accessor reads the head once, when made: bytes rewritten after that
// (as a peer rewrites a shared record) change none of its answers, so the
// width that chose the conversion is the width that bounded the count.
TEST(RawSamples, AnswersFromTheHeadAsItWasWhenMade) {
  RecordBytes record = Samples(4, 1.0, Bytes(64, 0), 16u << 20);
  record.Put<std::uint32_t>(280, 7).Double(88, 1000.0);
  const CESRawSamples samples(reinterpret_cast<const sRawSamplesRecord*>(record.data()), record.size());
  const CZAVTime start = samples.GetStartTime();
  const double end = samples.GetSampleWindowEnd();
  struct Rewrite {
    const char* what;
    std::size_t offset;
    std::int32_t value;
  };
  // Read afresh, type 1 would give 64 samples, type 0 none and count 2 just two, so an answer of
  // 16 shows that the first reading is still in use. Mode 2 and second 9 would move the start time
  // in the same way.
  for (const Rewrite& r : {Rewrite{"type 1", 104, 1}, Rewrite{"type 0", 104, 0}, Rewrite{"count 2", 100, 2},
                           Rewrite{"mode 2", 24, 2}, Rewrite{"second 9", 14, 9}}) {
    // A fresh copy for every rewrite keeps the changes from adding up.
    RecordBytes changed = record;
    const CESRawSamples before(reinterpret_cast<const sRawSamplesRecord*>(changed.data()), changed.size());
    // The mode and the second are 16-bit fields; a 32-bit write at byte 14 would also overwrite
    // the milliseconds at byte 16.
    if (r.offset == 24 || r.offset == 14) {
      changed.Put<std::uint16_t>(r.offset, static_cast<std::uint16_t>(r.value));
    } else {
      changed.Int32(r.offset, r.value);
    }
    EXPECT_EQ(16u, before.GetSampleCount()) << r.what;
    EXPECT_EQ(start, before.GetStartTime()) << r.what;
    EXPECT_EQ(end, before.GetSampleWindowEnd()) << r.what;
    std::vector<float> out;
    before.GetSamples(out);
    ASSERT_EQ(16u, out.size()) << r.what;
    EXPECT_EQ(7.0f, out[0]) << r.what;
  }
  // A copy answers from the same reading.
  const CESRawSamples copy = samples;
  EXPECT_EQ(16u, copy.GetSampleCount());
  EXPECT_EQ(copy.GetRecord()->SampleType, 4);
}

TEST(RawSamples, NoRecord) {
  // The length of 4096 must not count for anything when the pointer is null.
  const CESRawSamples samples(nullptr, 4096);
  EXPECT_EQ(0u, samples.GetSampleCount());
  std::vector<float> out{1.0f, 2.0f};
  samples.GetSamples(out);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(CZAVTime(), samples.GetStartTime());
  EXPECT_EQ(0.0, samples.GetSampleWindowEnd());
}

TEST(RawSamples, WindowAndStartTime) {
  // No sample bytes are held, yet the window below ends at (100 + 900) / 10000 = 0.1 s: it uses
  // the claimed count, not the bounded one from GetSampleCount.
  RecordBytes record = Samples(1, 1.0, {}, 900);
  record.Put<std::uint32_t>(96, 100).Double(88, 10000.0);
  const CZAVTime stamp(SystemTimeToTimeValue(Stamp()));
  struct Case {
    std::uint16_t mode;
    double shift;
  };
  // Mode 1 moves the start back by one window end and mode 2 by two; an unknown mode such as 7
  // leaves the stamp as it is.
  for (const Case& c : {Case{0, 0.0}, Case{1, -0.1}, Case{2, -0.2}, Case{7, 0.0}}) {
    record.Put<std::uint16_t>(24, c.mode);
    const CESRawSamples samples(reinterpret_cast<const sRawSamplesRecord*>(record.data()), record.size());
    EXPECT_DOUBLE_EQ(0.1, samples.GetSampleWindowEnd());
    EXPECT_NEAR(c.shift, samples.GetStartTime() - stamp, 1e-9) << c.mode;
  }
  // A rate of 0 must not be divided by: the window end becomes 0, and so mode 1 has nothing to
  // shift by.
  record.Double(88, 0.0).Put<std::uint16_t>(24, 1);
  const CESRawSamples noRate(reinterpret_cast<const sRawSamplesRecord*>(record.data()), record.size());
  EXPECT_EQ(0.0, noRate.GetSampleWindowEnd());
  EXPECT_EQ(stamp, noRate.GetStartTime());
  // The sum wraps as a 32-bit count.
  record.Double(88, 1.0).Put<std::uint32_t>(96, 0xFFFFFFFFu).Put<std::uint32_t>(100, 2);
  const CESRawSamples wrapped(reinterpret_cast<const sRawSamplesRecord*>(record.data()), record.size());
  EXPECT_EQ(1.0, wrapped.GetSampleWindowEnd());
}

TEST(RawDataHeads, RoundTrip) {
  RecordBytes compact(104);
  compact.Put(0, Stamp()).Int32(16, 77).Put<std::uint16_t>(20, 0x50).Byte(22, 0xEE).Int32(24, 24).Int32(28, 28);
  compact.Int32(32, 10208).Int32(36, 4321).Double(40, 1500.0).Double(48, 2000.0).Int32(56, 512);
  sRawDataRecordFull wide;
  // The fill makes a field that the converter fails to write show up as 0xA5 instead of a
  // plausible zero.
  std::memset(&wide, 0xA5, sizeof wide);
  RawDataRecordFromCompact(&wide, reinterpret_cast<const sRawDataRecord*>(compact.data()));
  // The compact head's 77 at byte 16 is not carried over, and the way back leaves those four bytes
  // alone too.
  EXPECT_EQ(-1, wide.Id);
  EXPECT_EQ(0x50, wide.Flags);
  EXPECT_EQ(10208, wide.DecoderType);
  EXPECT_EQ(4321, wide.PingNumber);
  EXPECT_EQ(512, wide.DatagramLength);
  EXPECT_EQ(Bytes(16, 0), Bytes(reinterpret_cast<std::uint8_t*>(&wide) + 64, reinterpret_cast<std::uint8_t*>(&wide) + 80));

  Bytes back(104, 0x11);
  ConvertToRawDataRecord(reinterpret_cast<sRawDataRecord*>(back.data()), &wide);
  Bytes expected = compact.bytes();
  for (std::size_t i : {16u, 17u, 18u, 19u, 22u, 23u, 60u, 61u, 62u, 63u}) expected[i] = 0x11;  // not written
  // Stamp leaves the weekday at 0, but the conversion back works it out from the date (2 July 2021
  // is a Friday, so 5), hence the byte is taken from the result.
  expected[4] = back[4];  // the day of the week is filled in
  EXPECT_EQ(expected, back);
}

TEST(RawDataHeads, UnsetTimeIsSixteenZeroBytes) {
  sRawDataRecordFull wide;
  std::memset(&wide, 0, sizeof wide);
  // The 0x22 fill proves that the zeros checked below were really written, both for the time and
  // for the 40 bytes from 64 to the end.
  Bytes compact(104, 0x22);
  ConvertToRawDataRecord(reinterpret_cast<sRawDataRecord*>(compact.data()), &wide);
  EXPECT_EQ(Bytes(16, 0), Bytes(compact.begin(), compact.begin() + 16));
  EXPECT_EQ(Bytes(40, 0), Bytes(compact.begin() + 64, compact.end()));
}

}  // namespace
