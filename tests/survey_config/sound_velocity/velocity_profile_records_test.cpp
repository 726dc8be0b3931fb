// The profile in header records 193/194: reading the first head and its
// items (short blocks zero-padded), and writing back with markers, the cut
// name and runs of equal items stored once.
#include "survey_config/sound_velocity/velocity_profile_records.h"

#include <gtest/gtest.h>

#include <string>

#include "survey_config/header/hdr_list.h"
#include "survey_config/header/hdr_sub_list.h"
#include "tests/survey_config/support/record_bytes.h"

namespace {

using Zav::Svp::CVelocityProfile;
using Zav::Svp::CVelocityProfileItem;
using zav_test::Bytes;
using zav_test::RecordBytes;

// Deletes its records on destruction, so a test that returns early through a failed ASSERT still
// releases them.
class OwnedHdrList : public CHdrList {
 public:
  ~OwnedHdrList() override { DeleteAll(); }
};

RecordBytes Head(std::int32_t id, const std::string& name) {
  RecordBytes head(136);
  head.Int32(0, id).Int32(4, 2021).Int32(8, 7).Int32(12, 2).Int32(16, 10).Int32(20, 0).Double(24, 30.0);
  // Positions are stored as whole degrees, minutes and a hemisphere letter: 52 and 30 N read back
  // as 52 + 30/60 = 52.5, and 4 and 15 W as -(4 + 15/60) = -4.25.
  head.Int32(32, 52).Int32(36, 30).Byte(44, 'N').Int32(48, 4).Int32(52, 15).Byte(60, 'W');
  head.Int32(64, 3).Int32(68, 4).Float(92, 1.5f).Float(96, 2.5f).Text(100, name);
  return head;
}

RecordBytes ItemRecord(std::int32_t id, float depth, float velocity) {
  RecordBytes item(32);
  // The 9 at byte 16 arrives in m_value8. It lies past byte 12, so a block cut to 12 bytes loses
  // it but keeps id, depth and velocity.
  item.Int32(0, id).Float(4, depth).Float(8, velocity).Float(16, 9.0f);
  return item;
}

void Append(CHdrSubList& list, const RecordBytes& record, std::size_t length) {
  // The view never reaches past the record's own bytes, while the block length is passed on
  // separately. A length below the record size gives a truncated block.
  list.AppendBlock(Zav::BoundedBytes(record.data(), std::min(length, record.size())), length);
}

TEST(VelocityProfileRecords, ReadsTheFirstHeadAndItsItems) {
  CHdrSubList heads;
  CHdrSubList items;
  Append(heads, Head(7, "cast"), 136);
  Append(heads, Head(9, "other"), 136);
  Append(items, ItemRecord(7, 20, 1480), 32);
  // Belongs to profile 9 and must be skipped, because items are matched to the head by id.
  Append(items, ItemRecord(9, 5, 1300), 32);
  Append(items, ItemRecord(7, 0, 1500), 32);
  Append(items, ItemRecord(7, 10, 1490), 12);  // a short block: zero-padded
  CVelocityProfile profile;
  ASSERT_TRUE(ReadVelocityProfileRecords(profile, heads, items, true));
  EXPECT_EQ(7, profile.m_id);
  EXPECT_EQ("cast", profile.m_name);
  EXPECT_DOUBLE_EQ(1625220030.0, profile.m_time);  // 2021-07-02 10:00:30
  EXPECT_DOUBLE_EQ(52.5, profile.m_latitude);
  EXPECT_DOUBLE_EQ(-4.25, profile.m_longitude);
  EXPECT_EQ(3, profile.m_indexA);
  EXPECT_EQ(2.5, profile.m_valueB);
  // The items of profile 7 were appended at depths 20, 0 and 10 and come back ordered as 0, 10 and
  // 20.
  ASSERT_EQ(3u, profile.m_items.size());
  EXPECT_EQ(0.0, profile.m_items[0].m_depth);
  EXPECT_EQ(10.0, profile.m_items[1].m_depth);
  EXPECT_EQ(0.0, profile.m_items[1].m_value8);  // beyond the short block
  EXPECT_EQ(9.0, profile.m_items[2].m_value8);
  EXPECT_EQ(3, profile.m_items[2].m_present);

  CHdrSubList noHeads;
  // A recognisable id: a read that finds no head must return false and leave the profile
  // untouched.
  profile.m_id = 55;
  EXPECT_FALSE(ReadVelocityProfileRecords(profile, noHeads, items, true));
  EXPECT_EQ(55, profile.m_id);
}

TEST(VelocityProfileRecords, ShortHeadBlockIsZeroPadded) {
  CHdrSubList heads;
  CHdrSubList items;
  // Only the four id bytes survive. The date fields then read as zero, which must give a time of
  // 0.0 rather than a computed date.
  Append(heads, Head(4, "x"), 4);
  CVelocityProfile profile;
  ASSERT_TRUE(ReadVelocityProfileRecords(profile, heads, items, false));
  EXPECT_EQ(4, profile.m_id);
  EXPECT_EQ(0.0, profile.m_time);
  EXPECT_TRUE(profile.m_name.empty());
}

// Copies the n-th record of an id, counted from 1, using the size in its entry. A missing record
// gives an empty result, so callers fail on a comparison instead of reading through null.
Bytes DataOf(const CHdrList& list, int id, int n) {
  const auto* data = static_cast<const std::uint8_t*>(list.FindRecord(id, n));
  const sHdrEntry* entry = list.FindEntry(id, n);
  return data == nullptr || entry == nullptr ? Bytes() : Bytes(data, data + entry->Size);
}

TEST(VelocityProfileRecords, WriteReplacesTheRecords) {
  OwnedHdrList headers;
  // Records left from before the write. The counts of one head and two items below show that they
  // are replaced, not added to.
  headers.AddRecord(kHdrSvpHead, 136, nullptr, -1);
  headers.AddRecord(kHdrSvpHead, 136, nullptr, -1);
  headers.AddRecord(kHdrSvpItem, 32, nullptr, -1);
  CVelocityProfile profile;
  profile.m_id = 12;
  profile.m_name = std::string(40, 'n');
  // The fraction is there to be lost: the time reads back as 1625220030.0.
  profile.SetTime(1625220030.75);
  profile.m_latitude = 52.5;
  profile.m_longitude = -4.25;
  CVelocityProfileItem a;
  a.m_present = 3;
  a.m_depth = 10;
  a.m_velocity = 1490;
  CVelocityProfileItem b = a;
  b.m_depth = 0;
  b.m_velocity = 1500;
  CVelocityProfileItem depthOnly = a;
  depthOnly.m_present = 1;
  depthOnly.m_depth = 5;
  // By depth this is b at 0, depthOnly at 5, then a twice at 10. The item without a velocity is
  // dropped and the two equal ones become one, leaving two records, 0/1500 and 10/1490.
  profile.m_items = {a, b, a, depthOnly};
  WriteVelocityProfileRecords(headers, profile);

  EXPECT_EQ(1, headers.CountRecords(kHdrSvpHead));
  ASSERT_EQ(2, headers.CountRecords(kHdrSvpItem));
  const Bytes head = DataOf(headers, kHdrSvpHead, 1);
  ASSERT_EQ(136u, head.size());
  RecordBytes expected = Head(12, std::string(27, 'n'));
  // The five markers at bytes 72 to 88 are -1 when no item carries a further field.
  for (std::size_t marker = 72; marker < 92; marker += 4) expected.Int32(marker, -1);
  expected.Int32(64, -1).Int32(68, -1).Float(92, 0.0f).Float(96, 0.0f);
  // Bytes 32 to 63 hold the position and are left out of the comparison, except for the degrees of
  // latitude checked on their own below.
  EXPECT_EQ(Bytes(expected.bytes().begin(), expected.bytes().begin() + 32), Bytes(head.begin(), head.begin() + 32));
  EXPECT_EQ(Bytes(expected.bytes().begin() + 64, expected.bytes().end()), Bytes(head.begin() + 64, head.end()));
  EXPECT_EQ(52, Zav::BoundedBytes(head.data(), head.size()).ReadOr<std::int32_t>(32, 0));

  RecordBytes first(32);
  first.Int32(0, 12).Float(4, 0.0f).Float(8, 1500.0f);
  RecordBytes second(32);
  second.Int32(0, 12).Float(4, 10.0f).Float(8, 1490.0f);
  EXPECT_EQ(first.bytes(), DataOf(headers, kHdrSvpItem, 1));
  EXPECT_EQ(second.bytes(), DataOf(headers, kHdrSvpItem, 2));

  CVelocityProfile back;
  ASSERT_TRUE(ReadVelocityProfileFromHeaders(back, headers, true));
  EXPECT_EQ(std::string(27, 'n'), back.m_name);
  EXPECT_EQ(1625220030.0, back.m_time);
  EXPECT_EQ(2u, back.m_items.size());
}

TEST(VelocityProfileRecords, PresentFurtherFieldsAreWritten) {
  OwnedHdrList headers;
  CVelocityProfile profile;
  profile.m_id = 3;
  CVelocityProfileItem item;
  item.m_present = 3;
  item.m_depth = 1;
  item.m_velocity = 1500;
  item.m_value32 = 6.0;
  profile.m_items = {item};
  WriteVelocityProfileRecords(headers, profile);
  const Bytes head = DataOf(headers, kHdrSvpHead, 1);
  const Zav::BoundedBytes h(head.data(), head.size());
  // The fallback 9 differs from both -1 and 0, so a head too short to hold the marker fails the
  // test. Setting m_value32 turns the marker at 84 to 0 and leaves the one at 72 at -1.
  EXPECT_EQ(-1, h.ReadOr<std::int32_t>(72, 9));
  EXPECT_EQ(0, h.ReadOr<std::int32_t>(84, 9));
  const Bytes data = DataOf(headers, kHdrSvpItem, 1);
  EXPECT_EQ(6.0f, Zav::BoundedBytes(data.data(), data.size()).ReadOr<float>(24, 0.0f));
}

}  // namespace
