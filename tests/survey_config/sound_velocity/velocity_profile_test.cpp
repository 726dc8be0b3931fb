// The sound-velocity profile: interpolation, statistics, the time range and
// the serialised form (versions, faulty versions and counts).
#include "survey_config/sound_velocity/velocity_profile.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/archive/archive_exception.h"
#include "foundation/archive/byte_vector_archive.h"
#include "foundation/archive/compact_encoding.h"

namespace {

using Zav::Svp::CVelocityProfile;
using Zav::Svp::CVelocityProfileItem;

CVelocityProfileItem Item(double depth, double velocity) {
  CVelocityProfileItem item;
  // 3 marks both depth and velocity as present.
  item.m_present = 3;
  item.m_depth = depth;
  item.m_velocity = velocity;
  return item;
}

CVelocityProfile ThreeItems() {
  CVelocityProfile profile;
  // Velocity falls by 1 for each unit of depth, so between 0 and 20 the expected value is simply
  // 1500 minus the depth.
  profile.m_items = {Item(0, 1500), Item(10, 1490), Item(20, 1480)};
  return profile;
}

TEST(VelocityProfile, VelocityAtDepth) {
  const CVelocityProfile profile = ThreeItems();
  struct Case {
    double depth, velocity;
    int index;
  };
  // Depth 5 gives 1500 - 10 * 5/10 = 1495 in the interval starting at item 0. Depth 10, on a
  // boundary, counts to the interval above it and so also reports 0. Outside the profile the end
  // value holds without extrapolation: -1 gives the first item and 25 the last, index 2.
  for (const Case& c : {Case{5, 1495, 0}, Case{10, 1490, 0}, Case{-1, 1500, 0}, Case{25, 1480, 2},
                        Case{15, 1485, 1}, Case{0, 1500, 0}}) {
    int index = -7;
    EXPECT_DOUBLE_EQ(c.velocity, profile.GetVelocityAtDepth(c.depth, &index)) << c.depth;
    EXPECT_EQ(c.index, index) << c.depth;
  }
  CVelocityProfile one;
  one.m_items = {Item(4, 1470)};
  // A single item answers for every depth, and the index argument may be omitted.
  for (double depth : {-10.0, 4.0, 100.0}) EXPECT_EQ(1470.0, one.GetVelocityAtDepth(depth));
  CVelocityProfile none;
  int index = -7;
  EXPECT_EQ(0.0, none.GetVelocityAtDepth(3.0, &index));
  // An empty profile returns 0 and doesn't write the index, so a caller must not rely on it being
  // set.
  EXPECT_EQ(-7, index);
}

TEST(VelocityProfile, FieldStatistics) {
  CVelocityProfile profile = ThreeItems();
  // Field 2 is the velocity. Statistic 3 is the mean, (1500 + 1490 + 1480) / 3 = 1490, while 1 is
  // the minimum and 2 the maximum. The unknown statistic 9 gives the same 1480 as the minimum.
  EXPECT_DOUBLE_EQ(1490.0, profile.GetFieldStatistic(2, 3));
  EXPECT_DOUBLE_EQ(1480.0, profile.GetFieldStatistic(2, 1));
  EXPECT_DOUBLE_EQ(1500.0, profile.GetFieldStatistic(2, 2));
  EXPECT_DOUBLE_EQ(1480.0, profile.GetFieldStatistic(2, 9));
  EXPECT_DOUBLE_EQ(0.0, profile.GetFieldStatistic(3, 2));
  EXPECT_DOUBLE_EQ(0.0, CVelocityProfile().GetFieldStatistic(2, 3));
  // Ascending by velocity puts 1480, the item at depth 20, in front. The unknown field 99 then
  // falls back to ordering by depth.
  profile.Sort(2);
  EXPECT_EQ(20.0, profile.m_items.front().m_depth);
  profile.Sort(99);
  EXPECT_EQ(0.0, profile.m_items.front().m_depth);
}

TEST(VelocityProfile, ClearAndTimeRange) {
  CVelocityProfile profile = ThreeItems();
  profile.m_name = "x";
  profile.m_windowA = 1.0;
  profile.Clear();
  EXPECT_TRUE(profile.m_items.empty());
  EXPECT_EQ(-1, profile.m_id);
  EXPECT_EQ(-1, profile.m_indexA);
  EXPECT_EQ(-1, profile.m_indexB);
  EXPECT_EQ(43200.0, profile.m_windowA);
  EXPECT_EQ(43200.0, profile.m_windowB);
  EXPECT_TRUE(profile.m_name.empty());
  struct Case {
    double in, stored;
  };
  // Times are seconds since 1970, and the upper bound 2145916800 is the start of 2038. That value
  // is already out of range, and anything outside becomes 0 instead of being clamped to the
  // nearest limit.
  for (const Case& c : {Case{-5, 0}, Case{2145916799.0, 2145916799.0}, Case{2145916800.0, 0}, Case{1e9, 1e9}}) {
    profile.SetTime(c.in);
    EXPECT_EQ(c.stored, profile.m_time) << c.in;
  }
}

std::vector<char> Serialised(const CVelocityProfile& profile) {
  std::vector<char> bytes;
  Zav::ByteVectorArchive archive(bytes);
  profile.serialize_to(archive, 0);
  return bytes;
}

// Runs serialize_from and returns the error code and text, 0 when none.
std::pair<int, std::string> ReadInto(CVelocityProfile& profile, const std::vector<char>& bytes) {
  const Zav::ByteVectorArchive archive(bytes);
  try {
    profile.serialize_from(const_cast<Zav::ByteVectorArchive&>(archive));
  } catch (const Zav::IArchiveException& e) {
    return {e.code(), e.what()};
  }
  return {0, ""};
}

TEST(VelocityProfileArchive, VersionFiveRoundTrip) {
  CVelocityProfile profile = ThreeItems();
  // Gives one item a field beyond depth and velocity, so that the round trip covers those too.
  profile.m_items[1].m_value16 = 3.5;
  profile.m_id = 7;
  profile.m_time = 1.6e9;
  profile.m_latitude = 52.5;
  profile.m_longitude = -4.25;
  profile.m_extra1 = 1.0;
  profile.m_extra2 = 2.0;
  profile.m_valueA = 3.0;
  profile.m_valueB = 4.0;
  profile.m_indexA = 5;
  profile.m_indexB = 6;
  profile.m_name = "cast 12";
  profile.m_note = "harbour";
  profile.m_windowA = 60.0;
  profile.m_windowB = 120.0;
  const std::vector<char> bytes = Serialised(profile);
  EXPECT_EQ(5, bytes[0]);
  CVelocityProfile back;
  // Four items against three in the stream: reading must shrink the list, not just overwrite its
  // front.
  back.m_items = {Item(1, 1), Item(2, 2), Item(3, 3), Item(4, 4)};  // more than stored
  ASSERT_EQ(0, ReadInto(back, bytes).first);
  // Comparing the serialised bytes checks each stored field without needing an equality operator
  // on the profile.
  EXPECT_EQ(Serialised(profile), Serialised(back));
  EXPECT_EQ(3u, back.m_items.size());
  EXPECT_EQ("harbour", back.m_note);
}

// A version-2 stream written field by field.
std::vector<char> VersionTwo(std::int32_t count) {
  std::vector<char> bytes;
  Zav::ByteVectorArchive archive(bytes);
  archive.write_uchar(2);
  archive.write_int(9);
  archive.write_double(1000.0);
  archive.write_double(1.0);
  archive.write_double(2.0);
  archive.write_double(3.0);
  archive.write_double(4.0);
  archive.write_int(5);
  archive.write_int(6);
  archive.write_int(count);
  // Writes at most two items whatever count claims, so a large count gives a stream that ends too
  // early and a negative one a stream without items.
  for (int i = 0; i < std::min(count, 2); ++i) Item(i, 1500 + i).serialize_to(archive, 0);
  return bytes;
}

TEST(VelocityProfileArchive, OlderVersionClearsFirst) {
  CVelocityProfile profile;
  // The version-2 stream carries neither a name nor the windows, so these old values must give way
  // to the defaults.
  profile.m_name = "old";
  profile.m_windowA = 5.0;
  ASSERT_EQ(0, ReadInto(profile, VersionTwo(2)).first);
  EXPECT_EQ(9, profile.m_id);
  EXPECT_EQ(3.0, profile.m_valueA);
  EXPECT_EQ(6, profile.m_indexB);
  EXPECT_TRUE(profile.m_name.empty());
  EXPECT_EQ(43200.0, profile.m_windowA);
  ASSERT_EQ(2u, profile.m_items.size());
  EXPECT_EQ(1501.0, profile.m_items[1].m_velocity);
}

TEST(VelocityProfileArchive, FaultyStreams) {
  CVelocityProfile profile = ThreeItems();
  profile.m_name = "kept?";
  std::vector<char> bytes = Serialised(profile);
  // One above the current version 5. The read is refused, and the profile is left cleared rather
  // than with its former items and name.
  bytes[0] = 6;
  auto [code, text] = ReadInto(profile, bytes);
  EXPECT_EQ(7, code);
  EXPECT_NE(std::string::npos, text.find("CVelocityProfile"));
  EXPECT_TRUE(profile.m_items.empty());
  EXPECT_TRUE(profile.m_name.empty());

  std::vector<char> item = Serialised(ThreeItems());
  // The first item's version byte follows the head of a version-5 stream:
  // version, id, five doubles, two indexes, the empty name, four doubles, count.
  const std::size_t firstItem = 1 + 4 + 8 * 5 + 8 + 1 + 8 * 4 + 4;
  ASSERT_EQ(1, item[firstItem]);
  item[firstItem] = 2;
  std::tie(code, text) = ReadInto(profile, item);
  EXPECT_EQ(7, code);
  EXPECT_NE(std::string::npos, text.find("CVelocityProfileItem"));

  // A count far beyond the data fails at the end of the data; a negative one at once.
  CVelocityProfile fresh;
  std::tie(code, text) = ReadInto(fresh, VersionTwo(1000000));
  EXPECT_EQ(7, code);
  // The two items read before the data ran out stay in the profile; a failed read doesn't roll
  // back.
  EXPECT_EQ(2u, fresh.m_items.size());
  // Up to 4 leaves room for the vector's ordinary growth while still ruling out a reservation for
  // a million items.
  EXPECT_LE(fresh.m_items.capacity(), 4u);  // nothing was reserved for the count
  std::tie(code, text) = ReadInto(profile, VersionTwo(-1));
  EXPECT_EQ(7, code);
  EXPECT_NE(std::string::npos, text.find("CVelocityProfile"));
}

}  // namespace
