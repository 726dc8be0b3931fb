// Record sizes (also faulty counts), times, owner ids, ping numbers, the
// observation-type mapping and the sensor group of the live record types.
#include "survey_config/records/record_types.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>

#include "foundation/time/windows_time.h"
#include "tests/survey_config/support/record_bytes.h"

namespace {

using zav_test::RecordBytes;

// Checks the functions that take a record type and a pointer to raw bytes and answer with a size,
// time, owner id, ping number or sensor group. Types are plain integers, written as character
// literals where the code is printable, so '7' is type 55 and 'd' is type 100. The tests write
// counts, stamps and ids at fixed byte offsets in zeroed buffers, which makes the offsets part of
// what is checked. A type or count that cannot be used gives 0 or an unset time.
TEST(RecordSize, CountedSizes) {
  struct Case {
    int type;
    RecordBytes record;
    int size;
  };
  // The size is the head plus count times element size. Type '7' with 3 elements gives 80 + 3 * 48
  // = 224 and '{' with 2 gives 60 + 2 * 120 = 300. For 'd' the sign of the sample type is dropped,
  // so -2 with 1000 samples gives 280 + 2000. Types such as 'I' add a plain byte length.
  const Case cases[] = {
      {'7', RecordBytes(80).Int32(76, 3), 224},
      {'S', RecordBytes(80).Int32(76, 0), 80},
      {'d', RecordBytes(280).Int32(104, -2).Int32(100, 1000), 2280},
      {'d', RecordBytes(280).Int32(104, 4).Int32(100, 2), 288},
      {';', RecordBytes(112).Int32(56, 2).Int32(52, 5), 204},
      {'I', RecordBytes(104).Int32(56, 30), 134},
      {'n', RecordBytes(104).Int32(56, 7), 111},
      {'T', RecordBytes(32).Int32(28, 10), 42},
      {'W', RecordBytes(40).Int32(32, 5), 45},
      {'Y', RecordBytes(28).Int32(24, 3), 31},
      {'{', RecordBytes(60).Int32(52, 2), 300},
      {'0', RecordBytes(80), 80},
      {'#', RecordBytes(256), 256},
      {6, RecordBytes(240), 240},
      {117, RecordBytes(24), 24},
  };
  for (const Case& c : cases) EXPECT_EQ(c.size, GetRecordSize(c.type, c.record.data())) << c.type;
}

// A size that would be negative or exceed an int is reported as 0, so a caller has to treat 0 as
// having no usable size.
TEST(RecordSize, FaultyCountsGiveZero) {
  struct Case {
    int type;
    RecordBytes record;
  };
  // INT32_MAX overflows even where it is merely added to a 104-byte head. INT32_MIN as the sample
  // type of 'd' has no positive counterpart in 32 bits, and 0xFFFFFFFF samples of 4 bytes are far
  // beyond an int.
  const Case cases[] = {
      {'7', RecordBytes(80).Int32(76, -1)},
      {'7', RecordBytes(80).Int32(76, INT32_MAX)},
      {'S', RecordBytes(80).Int32(76, INT32_MIN)},
      {';', RecordBytes(112).Int32(56, -1).Int32(52, 5)},
      {';', RecordBytes(112).Int32(56, INT32_MAX).Int32(52, INT32_MAX)},
      {'I', RecordBytes(104).Int32(56, -5)},
      {'I', RecordBytes(104).Int32(56, INT32_MAX)},
      {'d', RecordBytes(280).Int32(104, INT32_MIN).Int32(100, 2)},
      {'d', RecordBytes(280).Int32(104, -4).Put<std::uint32_t>(100, 0xFFFFFFFFu)},
      {'{', RecordBytes(60).Int32(52, INT32_MAX)},
  };
  for (const Case& c : cases) EXPECT_EQ(0, GetRecordSize(c.type, c.record.data())) << c.type;
  EXPECT_EQ(0, GetRecordSize('7', nullptr));
}

TEST(RecordTypes, UnknownTypesHaveNothing) {
  const RecordBytes record(256);
  for (int type : {12, 120, 0, -1, 1000}) {
    EXPECT_EQ(0, GetRecordSize(type, record.data())) << type;
    CZAVTime time;
    GetRecordTime(time, type, record.data());
    EXPECT_EQ(CZAVTime(), time);
    EXPECT_EQ(0, GetRecordOwnerId(type, record.data(), 3));
    EXPECT_EQ(0, GetRecordPingNumber(type, record.data()));
    std::set<int> ids;
    CollectRecordOwnerIds(ids, type, record.data(), 3);
    // The set is not empty for an unknown type: it receives the 0 that GetRecordOwnerId returns.
    EXPECT_EQ(std::set<int>{0}, ids);
  }
}

SYSTEMTIME Time(int year, int month, int day, int hour, int minute, int second, int ms) {
  SYSTEMTIME t{};
  t.wYear = static_cast<WORD>(year);
  t.wMonth = static_cast<WORD>(month);
  t.wDay = static_cast<WORD>(day);
  t.wHour = static_cast<WORD>(hour);
  t.wMinute = static_cast<WORD>(minute);
  t.wSecond = static_cast<WORD>(second);
  t.wMilliseconds = static_cast<WORD>(ms);
  return t;
}

TEST(RecordTime, TakenFromTheTypesOffset) {
  const SYSTEMTIME stamp = Time(2021, 7, 2, 10, 0, 1, 250);
  const CZAVTime expected(SystemTimeToTimeValue(stamp));
  // The rest of the buffer is zero, so reading the stamp at another offset would give a different
  // time.
  for (auto [type, offset] : {std::pair{'0', 2}, {'7', 2}, {'d', 2}, {'#', 0}, {'I', 0}, {')', 32}, {'s', 40},
                              {'t', 24}, {'{', 2}}) {
    RecordBytes record(256);
    record.Put(static_cast<std::size_t>(offset), stamp);
    CZAVTime time;
    EXPECT_EQ(expected, GetRecordTime(time, type, record.data())) << type;
  }
}

TEST(RecordTime, AllZeroIsUnsetAndType87UsesItsTimeValue) {
  const RecordBytes zero(80);
  // Starting from a real date shows that the output is overwritten with the unset time, not just
  // left alone, for zero bytes and for a null record alike.
  CZAVTime time(2000, 1, 1, 0, 0, 0.0);
  EXPECT_EQ(CZAVTime(), GetRecordTime(time, '0', zero.data()));
  EXPECT_EQ(CZAVTime(), GetRecordTime(time, '0', nullptr));
  EXPECT_EQ(CZAVTime(), GetRecordTime(time, 'u', zero.data()));
  RecordBytes generic(64);
  // Type 'W' is 87; its time is an sTimeValue at byte 16, not a SYSTEMTIME.
  generic.Put(16, sTimeValue{59397, 0, 36001.25});
  EXPECT_EQ(CZAVTime(sTimeValue{59397, 0, 36001.25}), GetRecordTime(time, 'W', generic.data()));
}

TEST(RecordOwners, FieldsAndSpecialIds) {
  RecordBytes record(256);
  // Most fields hold their own offset as their value, so the id returned names the field that was
  // read; bytes 4 and 8 hold 44 and 88.
  record.Int32(4, 44).Int32(8, 88).Int32(16, 16).Int32(20, 20).Int32(32, 32).Int32(36, 36).Int32(48, 48);
  record.Int32(52, 52).Int32(64, 64);
  // Type 6 does not use the record: its owner is -1000000 minus the last argument, here 12. Types
  // 7, 23 and 41 have fixed negative ids.
  EXPECT_EQ(-1000012, GetRecordOwnerId(6, record.data(), 12));
  EXPECT_EQ(-10003, GetRecordOwnerId(7, record.data(), 0));
  EXPECT_EQ(-10001, GetRecordOwnerId(23, record.data(), 0));
  EXPECT_EQ(-10006, GetRecordOwnerId(41, record.data(), 0));
  EXPECT_EQ(16, GetRecordOwnerId(26, record.data(), 0));
  EXPECT_EQ(0, GetRecordOwnerId(64, record.data(), 0));
  EXPECT_EQ(20, GetRecordOwnerId('0', record.data(), 0));
  EXPECT_EQ(32, GetRecordOwnerId('#', record.data(), 0));
  EXPECT_EQ(88, GetRecordOwnerId('W', record.data(), 0));
  EXPECT_EQ(44, GetRecordOwnerId('s', record.data(), 0));
  EXPECT_EQ(16, GetRecordOwnerId('I', record.data(), 0));

  // Without a record, type 26 negates the second argument, while type 6 ignores its 9 and uses the
  // 3. Types with no special owner give 0.
  EXPECT_EQ(-5, GetSpecialOwnerId(26, 5, 0));
  EXPECT_EQ(-10007, GetSpecialOwnerId(64, 0, 0));
  EXPECT_EQ(-1000003, GetSpecialOwnerId(6, 9, 3));
  EXPECT_EQ(-10002, GetSpecialOwnerId('D', 0, 0));
  EXPECT_EQ(0, GetSpecialOwnerId('0', 1, 1));

  std::set<int> ids;
  CollectRecordOwnerIds(ids, '#', record.data(), 0);
  EXPECT_EQ((std::set<int>{32, 48, 64}), ids);
  // Clearing in between keeps the ids of one type out of the next comparison.
  ids.clear();
  CollectRecordOwnerIds(ids, '(', record.data(), 0);
  EXPECT_EQ((std::set<int>{16, 36, 52}), ids);
  ids.clear();
  CollectRecordOwnerIds(ids, '\'', record.data(), 0);
  EXPECT_EQ((std::set<int>{16, 32, 48}), ids);
  ids.clear();
  CollectRecordOwnerIds(ids, 6, record.data(), 2);
  EXPECT_EQ((std::set<int>{-1000002}), ids);
}

TEST(RecordTypes, ObservationTypeMapping) {
  struct Case {
    int observation, record;
  };
  // Many types are shifted by 10, as 63 to 73, but not all: 54 and 64 both give 55, and 50 and 80
  // both give 48. The rows 113 and 114 mark the upper end, and 14 and 89 are gaps inside the range
  // that give 0.
  const Case cases[] = {{81, 11}, {54, 55}, {64, 55}, {0, 0}, {114, 0}, {-3, 0}, {50, 48}, {80, 48}, {73, 83},
                        {90, 100}, {96, 110}, {63, 73}, {14, 0}, {89, 0}, {1, 11}, {113, 123}, {34, 23}, {30, 35}};
  for (const Case& c : cases) EXPECT_EQ(c.record, RecordTypeOfObservationType(c.observation)) << c.observation;
}

TEST(RecordTypes, PingNumbersAndSensorGroup) {
  RecordBytes record(256);
  // The values again equal their offsets, so 72 means that the ping number came from byte 72.
  record.Int32(28, 28).Int32(36, 36).Int32(56, 56).Int32(72, 72);
  EXPECT_EQ(72, GetRecordPingNumber('0', record.data()));
  EXPECT_EQ(72, GetRecordPingNumber('S', record.data()));
  EXPECT_EQ(36, GetRecordPingNumber('I', record.data()));
  EXPECT_EQ(36, GetRecordPingNumber('n', record.data()));
  EXPECT_EQ(28, GetRecordPingNumber('d', record.data()));
  EXPECT_EQ(56, GetRecordPingNumber('{', record.data()));
  EXPECT_EQ(0, GetRecordPingNumber('#', record.data()));

  EXPECT_TRUE(IsSensorRecord('#', record.data()));
  EXPECT_TRUE(IsSensorRecord('V', record.data()));
  EXPECT_FALSE(IsSensorRecord('0', record.data()));
  EXPECT_FALSE(IsSensorRecord('I', record.data()));
  EXPECT_FALSE(IsSensorRawDataRecord('I', record.data()));
  // Bit 0x20 at byte 20 turns an 'I' record into a sensor record. The same bit does not make 'n'
  // sensor raw data.
  record.Put<std::uint16_t>(20, 0x20);
  EXPECT_TRUE(IsSensorRecord('I', record.data()));
  EXPECT_TRUE(IsSensorRawDataRecord('I', record.data()));
  EXPECT_FALSE(IsSensorRawDataRecord('n', record.data()));
}

}  // namespace
