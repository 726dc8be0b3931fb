// Data-record sizes with their tails (also faulty and oversized counts), the
// time stamps at their offsets with the SYSTEMTIME copies, and the tails
// that ClearDataRecordTail clears.
#include "survey_config/records/data_record_sizes.h"

#include <gtest/gtest.h>

#include <cstring>

#include "foundation/time/windows_time.h"
#include "foundation/time/zav_time_parts.h"
#include "tests/support/system_time_fields.h"
#include "tests/survey_config/support/record_bytes.h"

namespace {

using zav_test::RecordBytes;

TEST(DataRecordSize, FixedSizesAndTails) {
  struct Case {
    int id;
    int size;
    int variable;
  };
  // The last four ids are unknown and give 0 for both values. A variable flag of 1 means that the
  // size covers just the fixed part and a tail may follow.
  const Case cases[] = {
      {83, 64, 0}, {85, 24, 0},  {94, 40, 0},   {98, 104, 0},  {145, 40, 1}, {148, 136, 1},
      {158, 32, 1}, {235, 320, 1}, {239, 88, 1}, {242, 152, 0}, {263, 92, 1}, {178, 312, 0},
      {13, 0, 0},  {0, 0, 0},    {-5, 0, 0},    {999, 0, 0},
  };
  for (const Case& c : cases) {
    // Neither -1 is a valid result, so an output left unwritten, also for an unknown id, would
    // show.
    int size = -1;
    int variable = -1;
    GetDataRecordFixedSize(c.id, &size, &variable);
    EXPECT_EQ(c.size, size) << c.id;
    EXPECT_EQ(c.variable, variable) << c.id;
    EXPECT_EQ(c.size, GetDataRecordSize(c.id)) << c.id;
  }
  GetDataRecordFixedSize(145, nullptr, nullptr);  // null outs are allowed
}

TEST(DataRecordLength, TailsFromTheRecord) {
  struct Case {
    int id;
    RecordBytes record;
    int length;
  };
  // Worked lengths: 145 has 40 + 10 * 32 = 360, 158 has 32 + 7 = 39 and 239 has 88 + 100 = 188.
  // For 224 the tail starts at 32, so a count of 100 gives 132, while 8 gives 40 and is raised to
  // 112. For 235 the base is 40: 400 gives 440, but 4 gives 44 and is raised to 320.
  const Case cases[] = {
      {145, RecordBytes(40).Put<std::uint16_t>(20, 10), 360},
      {148, RecordBytes(136).Int32(80, 2).Int32(76, 3), 220},
      {158, RecordBytes(32).Int32(24, 7), 39},
      {172, RecordBytes(40).Put<std::uint16_t>(18, 2), 88},
      {224, RecordBytes(112).Int32(28, 100), 132},  // the tail counts from 32, not 112
      {224, RecordBytes(112).Int32(28, 8), 112},    // never below the fixed fields
      {235, RecordBytes(320).Int32(32, 4), 320},  // base 40: below the fixed 320
      {235, RecordBytes(320).Int32(32, 400), 440},
      {239, RecordBytes(88).Int32(80, 100), 188},
      {98, RecordBytes(104).Int32(80, 100), 104},  // no tail
      // Faulty counts give the fixed size.
      {158, RecordBytes(32).Int32(24, -5), 32},
      {148, RecordBytes(136).Int32(80, -1).Int32(76, 40), 136},
      {239, RecordBytes(88).Int32(80, INT32_MAX), 88},
      {148, RecordBytes(136).Int32(80, 0x10000000).Int32(76, 0), 136},
  };
  for (const Case& c : cases) EXPECT_EQ(c.length, GetDataRecordLength(c.id, c.record.data())) << c.id;
  // Without a record there is no count to read, so the fixed size is returned.
  EXPECT_EQ(40, GetDataRecordLength(145, nullptr));
}

TEST(DataRecordLength, BoundedByTheBytesAvailable) {
  const RecordBytes r148 = RecordBytes(136).Int32(80, 2).Int32(76, 3);
  // The limit may be met exactly; one byte less, as in the next check, gives 0.
  EXPECT_EQ(220, GetDataRecordLength(148, r148.data(), 220));
  EXPECT_EQ(0, GetDataRecordLength(148, r148.data(), 219));  // tail past the buffer
  EXPECT_EQ(0, GetDataRecordLength(148, r148.data(), 100));  // not even the fixed part
  const RecordBytes huge = RecordBytes(88).Int32(80, 1 << 30);
  // With a limit, a count that is too large gives 0 and not a shortened length.
  EXPECT_EQ(0, GetDataRecordLength(239, huge.data(), 4096));
  EXPECT_EQ(104, GetDataRecordLength(98, RecordBytes(104).data(), 104));
  // A null record gives the fixed size even with 0 bytes available, so a nonzero result does not
  // prove that the bytes are there.
  EXPECT_EQ(40, GetDataRecordLength(145, nullptr, 0));
}

TEST(DataRecordTime, ReadsTheTimeValueAtTheOffset) {
  const CZAVTime t(2024, 5, 6, 7, 8, 9.5);
  sTimeValue value{};
  t.GetTimeValue(value);
  struct Case {
    int id;
    std::size_t size;
    std::size_t offset;
  };
  // Each row gives id, record size and the offset of the time value, which differs from record to
  // record.
  const Case cases[] = {{83, 64, 8}, {94, 40, 24}, {152, 48, 32}, {250, 216, 40}, {87, 64, 48},
                        {102, 72, 56}, {98, 104, 72}, {116, 120, 104}, {165, 160, 128}, {146, 216, 200},
                        {115, 256, 240}, {178, 312, 296}, {242, 152, 48}};
  for (const Case& c : cases) {
    RecordBytes r(c.size);
    r.Put(c.offset, value);
    // For 242 the number at 4 selects the layout. Left at 0, the bytes at 48 would be read as a
    // SYSTEMTIME instead.
    if (c.id == 242) r.Int32(4, 1);
    CZAVTime out;
    EXPECT_TRUE(GetDataRecordTime(out, c.id, r.data()) == t) << c.id;
  }
  // Starts as a set time, so the check below shows that an id without a time clears the output.
  CZAVTime out(2020, 1, 1, 0, 0, 0.0);
  EXPECT_FALSE(Zav::TimeParts::IsSet(GetDataRecordTime(out, 13, RecordBytes(64).data())));
  EXPECT_FALSE(Zav::TimeParts::IsSet(GetDataRecordTime(out, 83, nullptr)));
}

TEST(DataRecordTime, Id242ReadsASystemTimeWhenItsLayoutIsZero) {
  RecordBytes r(152);
  CZAVTime out;
  EXPECT_FALSE(Zav::TimeParts::IsSet(GetDataRecordTime(out, 242, r.data())));  // all-zero SYSTEMTIME
  // The SYSTEMTIME lies at 48, the same place as the time value of the other layout.
  r.Put(48, zav_test::SystemTimeFields(2021, 7, 2, 10, 0, 1, 250));
  GetDataRecordTime(out, 242, r.data());
  sTimeValue value{};
  out.GetTimeValue(value);
  // The day is the Modified Julian Date of 2 July 2021, and the seconds count from midnight: 10 *
  // 3600 + 1 + 0.25 = 36001.25.
  EXPECT_EQ(59397, value.day);
  EXPECT_DOUBLE_EQ(36001.25, value.seconds);
}

TEST(DataRecordTime, SetWritesTheValueAndTheSystemTimeCopy) {
  const CZAVTime t(2021, 7, 2, 10, 0, 1.25);
  RecordBytes r211(152);
  SetDataRecordTime(211, const_cast<std::uint8_t*>(r211.data()), t);
  sTimeValue value{};
  std::memcpy(&value, r211.data() + 8, sizeof value);
  EXPECT_EQ(59397, value.day);
  EXPECT_DOUBLE_EQ(36001.25, value.seconds);
  SYSTEMTIME copy{};
  // The copy in 211 starts at 34, not directly behind the 16-byte value at 8. The quarter second
  // becomes 250 milliseconds.
  std::memcpy(&copy, r211.data() + 34, sizeof copy);
  EXPECT_EQ(2021, copy.wYear);
  EXPECT_EQ(250, copy.wMilliseconds);
  EXPECT_EQ(1, copy.wSecond);

  // Round trip through 242 with its layout 0 would read a SYSTEMTIME: it is
  // always written as a time value.
  RecordBytes r242(152);
  r242.Int32(4, 1);
  SetDataRecordTime(242, const_cast<std::uint8_t*>(r242.data()), t);
  CZAVTime back;
  EXPECT_TRUE(GetDataRecordTime(back, 242, r242.data()) == t);
}

TEST(DataRecordTime, UnsetTimeWritesZeros) {
  RecordBytes r148(136);
  // The fill pattern shows exactly which bytes are written: 16 for the value, 16 for the copy and
  // none around them.
  for (std::size_t i = 0; i < 136; ++i) r148.Byte(i, 0xAB);
  SetDataRecordTime(148, const_cast<std::uint8_t*>(r148.data()), CZAVTime());
  for (std::size_t i = 0; i < 136; ++i) {
    const bool cleared = (i >= 8 && i < 40);  // value at 8, copy at 24
    EXPECT_EQ(cleared ? 0 : 0xAB, r148.data()[i]) << i;
  }
  RecordBytes r13(64);
  r13.Byte(8, 7);
  // Id 13 has no time field, so even a set time must leave the record untouched.
  SetDataRecordTime(13, const_cast<std::uint8_t*>(r13.data()), CZAVTime(2020, 1, 1, 0, 0, 0.0));
  EXPECT_EQ(7, r13.data()[8]);
}

TEST(DataRecordTail, ClearsSixteenBytesOfTheKnownIds) {
  // Pairs of id and tail offset. For 98 and 148 these are the last 16 bytes of the fixed size: 88
  // + 16 = 104 and 120 + 16 = 136.
  const std::pair<int, std::size_t> cases[] = {{98, 88}, {148, 120}, {165, 144}, {227, 136}, {259, 48}, {261, 112}};
  for (const auto& [id, offset] : cases) {
    // Larger than the records themselves, so that a write past the tail would be seen.
    RecordBytes r(320);
    for (std::size_t i = 0; i < 320; ++i) r.Byte(i, 1);
    EXPECT_TRUE(ClearDataRecordTail(id, const_cast<std::uint8_t*>(r.data()))) << id;
    for (std::size_t i = 0; i < 320; ++i) EXPECT_EQ(i >= offset && i < offset + 16 ? 0 : 1, r.data()[i]) << id;
  }
  RecordBytes r83(64);
  r83.Byte(0, 9);
  // An id without such a tail returns false and changes nothing.
  EXPECT_FALSE(ClearDataRecordTail(83, const_cast<std::uint8_t*>(r83.data())));
  EXPECT_EQ(9, r83.data()[0]);
  EXPECT_FALSE(ClearDataRecordTail(98, nullptr));
}

}  // namespace
