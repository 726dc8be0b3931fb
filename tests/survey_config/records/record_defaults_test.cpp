// Reference-point times and the byte images of the default records.
#include "survey_config/records/record_defaults.h"

#include <gtest/gtest.h>

#include <cstring>

#include "survey_config/records/reference_times.h"
#include "tests/survey_config/support/record_bytes.h"

namespace {

using zav_test::Bytes;
using zav_test::RecordBytes;

// Compares freshly initialised records byte for byte with an expected image, and checks the times
// worked out for the first, middle and last reference points. A record is usually filled with
// garbage by Garbage, initialised, and turned into bytes by Image; the expected side starts as
// zeros and receives just the nonzero defaults. Padding and unnamed bytes are therefore checked as
// well.
template <class Record>
Bytes Image(const Record& record) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(&record);
  return Bytes(p, p + sizeof record);
}

// The 0xA5 fill makes a byte that an initialiser skips differ from the zero in the expected image.
template <class Record>
Record Garbage() {
  Record record;
  std::memset(static_cast<void*>(&record), 0xA5, sizeof record);
  return record;
}

TEST(ReferenceTimes, PointsAroundTheStamp) {
  // The second argument tells which point the stamp marks: 0 first, 1 middle, 2 last. Points lie
  // one step apart and the fourth argument is added, so the middle from a last-point stamp is t -
  // 1.0 + 0.25 = t - 0.75. An unknown 3 returns nonzero and hands back the stamp.
  const CZAVTime t(2021, 7, 2, 10, 0, 0.0);
  CZAVTime out;
  EXPECT_EQ(0, TimeAtFirstReference(out, 1, t, 0.0, 0.5));
  EXPECT_EQ(t - 0.5, out);
  EXPECT_EQ(0, TimeAtLastReference(out, 0, t, 0.0, 0.5));
  EXPECT_EQ(t + 1.0, out);
  EXPECT_EQ(0, TimeAtMiddleReference(out, 2, t, 0.25, 1.0));
  EXPECT_EQ(t - 0.75, out);
  EXPECT_NE(0, TimeAtFirstReference(out, 3, t, 0.0, 0.5));
  EXPECT_EQ(t, out);
  // Crossing midnight normalises the day.
  const CZAVTime midnight(2021, 7, 2, 0, 0, 0.25);
  EXPECT_EQ(0, TimeAtFirstReference(out, 2, midnight, 0.0, 0.5));
  EXPECT_EQ(CZAVTime(2021, 7, 1, 23, 59, 59.25), out);
}

TEST(RecordDefaults, SinglebeamImage) {
  auto record = Garbage<sSinglebeamRecord>();
  ASSERT_TRUE(InitSinglebeamRecord(&record));
  RecordBytes expected(80);
  expected.Byte(0, 1).Int32(20, -1).Put<std::uint16_t>(24, 2).Put<std::uint16_t>(26, 10);
  expected.Double(32, 1485.0).Int32(76, 1);
  EXPECT_EQ(expected.bytes(), Image(record));
  EXPECT_FALSE(InitSinglebeamRecord(nullptr));
}

TEST(RecordDefaults, BeamHeadImages) {
  auto head = Garbage<sBeamRecordHead>();
  ASSERT_TRUE(InitBeamRecordHead(&head));
  RecordBytes expected(80);
  expected.Int32(20, -1).Put<std::uint16_t>(24, 2).Put<std::uint16_t>(26, 21).Double(32, 1485.0);
  expected.Put<std::uint32_t>(68, 1);
  EXPECT_EQ(expected.bytes(), Image(head));

  // Kind 99 is not accepted and becomes 0 at byte 24, while the 3 is stored at byte 26. In the
  // next call -1 is replaced by 0.
  ASSERT_TRUE(InitBeamRecordHeadOfKind(&head, 99, 3));
  expected.Put<std::uint16_t>(24, 0).Put<std::uint16_t>(26, 3);
  EXPECT_EQ(expected.bytes(), Image(head));
  ASSERT_TRUE(InitBeamRecordHeadOfKind(&head, 0, -1));
  expected.Put<std::uint16_t>(26, 0);
  EXPECT_EQ(expected.bytes(), Image(head));
  EXPECT_FALSE(InitBeamRecordHead(nullptr));

  sMultiTransducerRecord transducers;
  ASSERT_TRUE(InitBeamRecordHead(&transducers));
  EXPECT_EQ(21, transducers.ValueKind);
}

TEST(RecordDefaults, GenericAndSizedResultImages) {
  auto value = Garbage<sGenericValueRecord>();
  InitGenericValueRecord(&value, 7, 9);
  RecordBytes expected(56);
  expected.Int32(16, 7).Int32(20, 9).Float(32, -1.0f);
  EXPECT_EQ(expected.bytes(), Image(value));
  value.Value = 3.0;
  // A reset restores the defaults but keeps the ids 7 and 9, so the same image must match again.
  ResetGenericValueRecord(&value);
  EXPECT_EQ(expected.bytes(), Image(value));

  auto result = Garbage<sSizedResultRecord>();
  InitSizedResultRecord(&result, 11, 12, 13);
  RecordBytes image(232);
  // The record begins with its own size, 232, and the third argument goes into the single byte at
  // 6. The reset below keeps 11, 12 and 13 and returns Value48 to -1.
  image.Int32(0, 232).Put<std::uint16_t>(4, 2).Byte(6, 13).Int32(24, 11).Int32(28, 12).Int32(32, 2);
  image.Double(48, -1.0).Int32(192, -1).Int32(196, -1).Int32(200, -1);
  EXPECT_EQ(image.bytes(), Image(result));
  result.Value48 = 5.0;
  ResetSizedResultRecord(&result);
  EXPECT_EQ(image.bytes(), Image(result));
}

}  // namespace
