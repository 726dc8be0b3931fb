// Header records of sensor systems, their data record ids, the model blocks
// and the sound velocity of sonar systems.
#include <gtest/gtest.h>

#include <vector>

#include "tests/survey_config/header/hdr_lookup_support.h"

namespace zav_test {
namespace {

// Checks which header record a lookup settles on for a system or object, which data record id it
// reports and which bytes it copies out. The tests fill a LookupList with records whose key ints
// sit at offsets that differ by record id, describe the system with SystemOf, and compare the
// result with the pointer kept from adding the record, so a wrong record with equal content still
// fails. Outputs often start with marker values, to tell a reset from an untouched variable.
// kDefault differs from all stored velocities, so getting it back means the caller's default was
// used.
constexpr double kDefault = 1485.0;

// Sound-velocity records: 220 (id at 4, flag 76, float 80), 221 (id 4, flag
// 68, double 72), 173 (id 0, flag 8, float 12).
void Add220(LookupList& list, int system, int flag, float velocity) {
  list.Add(220, RecordBytes(360).Int32(4, system).Int32(76, flag).Float(80, velocity));
}
void Add221(LookupList& list, int system, int flag, double velocity) {
  list.Add(221, RecordBytes(336).Int32(4, system).Int32(68, flag).Double(72, velocity));
}
void Add173(LookupList& list, int system, int flag, float velocity) {
  list.Add(173, RecordBytes(40).Int32(0, system).Int32(8, flag).Float(12, velocity));
}

// The record id ranks above the position in the list: a 220 or 221 naming the system is taken
// before a 173. The record found settles the result even when its flag is clear, and the default
// is then returned.
TEST(HdrSoundVelocity, FirstRecordNamingTheSystemDecides) {
  {
    LookupList list;  // a flagged 173 before an unflagged 220: the 220 decides
    Add173(list, 4, 1, 1600.0F);
    Add220(list, 4, 0, 1500.0F);
    EXPECT_EQ(list.GetSystemSoundVelocity(4, kDefault), kDefault);
  }
  {
    LookupList list;
    Add221(list, 4, 1, 1500.3);
    Add173(list, 4, 1, 1600.0F);
    EXPECT_EQ(list.GetSystemSoundVelocity(4, kDefault), 1500.3);
  }
  {
    LookupList list;
    Add220(list, 9, 1, 1400.0F);
    // The 220 of system 9 is passed over, and the first of the two for system 4 counts, so 1700 is
    // never returned.
    Add220(list, 4, 1, 1500.3F);
    Add220(list, 4, 1, 1700.0F);
    // Record 220 holds a float, which is widened on return. 1500.3F is not exactly 1500.3, hence
    // the cast here and the inequality below.
    EXPECT_EQ(list.GetSystemSoundVelocity(4, kDefault), static_cast<double>(1500.3F));
    EXPECT_NE(list.GetSystemSoundVelocity(4, kDefault), 1500.3);
  }
  {
    LookupList list;  // the 173 alone, flag set; then another system
    Add173(list, 4, 1, 1490.5F);
    // 1490.5 is exact as a float, so this comparison needs no cast.
    EXPECT_EQ(list.GetSystemSoundVelocity(4, kDefault), 1490.5);
    EXPECT_EQ(list.GetSystemSoundVelocity(5, 1234.0), 1234.0);
  }
  {
    LookupList list;  // a 221 without its flag ends the search before a 173
    Add173(list, 4, 1, 1600.0F);
    Add221(list, 4, 0, 1500.0);
    EXPECT_EQ(list.GetSystemSoundVelocity(4, kDefault), kDefault);
  }
}

TEST(HdrSystemLookups, SinglebeamByTypeAndLayoutFlag) {
  struct Case { int type; std::int32_t flag; bool found; int dataId; };
  // Flag 1 selects data id 222, while 0 and -1 both give 85. Type 20 finds nothing, and its
  // expected id of -5 is the start value, so a miss leaves the outputs alone.
  for (const Case& c : {Case{1, 0, true, 85}, Case{1, 1, true, 222}, Case{1, -1, true, 85},
                        Case{35, 1, true, 222}, Case{20, 1, false, -5}}) {
    LookupList list;
    // The keys 3 and 4 at bytes 4 and 8 match the last two arguments of SystemOf below; 17 is the
    // event index the lookup must report.
    const auto* record = list.AddInts(219, {{0, c.flag}, {4, 3}, {8, 4}}, 17);
    const sSysDef system = SystemOf(c.type, 1, 3, 4);
    int eventIndex = -5;
    int dataId = -5;
    EXPECT_EQ(list.FindSinglebeamHeader(&system, &eventIndex, &dataId), c.found ? record : nullptr) << c.type;
    EXPECT_EQ(dataId, c.dataId) << c.type << " flag " << c.flag;
    EXPECT_EQ(eventIndex, c.found ? 17 : -5);
    // Both outputs are optional, and passing null for them does not change which record is found.
    EXPECT_EQ(list.FindSinglebeamHeader(&system, nullptr, nullptr), c.found ? record : nullptr);
  }
  LookupList list;
  EXPECT_EQ(list.FindSinglebeamHeader(nullptr, nullptr, nullptr), nullptr);
}

TEST(HdrSystemLookups, GnssPositionRecordSetsTheSystemId) {
  struct Case { std::int32_t flag; int dataId; };
  for (const Case& c : {Case{-1, 98}, Case{0, 165}, Case{2, 259}}) {
    LookupList list;
    const auto* record = list.AddInts(258, {{0, c.flag}, {8, 1}, {12, 2}, {16, 3}});
    const sSysDef system = SystemOf(12, 44, 1, 2, 3);
    int dataId = 0;
    EXPECT_EQ(list.FindGnssPositionRecord(&system, nullptr, &dataId), record);
    EXPECT_EQ(dataId, c.dataId);
    // The lookup writes to the record it finds: byte 4 was not set when the record was added and
    // now holds the system's id, 44.
    EXPECT_EQ(IntAt(record, 4), 44);
  }
}

TEST(HdrSystemLookups, GnssPositionHeaderTakesTheFirstOfEither) {
  LookupList list;
  const auto* r205 = list.AddInts(205, {{0, 1}, {4, 2}, {8, 3}});
  list.AddInts(258, {{8, 1}, {12, 2}, {16, 3}});
  const sSysDef system = SystemOf(12, 44, 1, 2, 3);
  // Any non-null address serves as a marker here: the output for the record id not chosen must be
  // set to null.
  void* out258 = &list;
  void* out205 = nullptr;
  int dataId = 0;
  // Both records match the keys 1, 2, 3, so the 205 wins by standing first in the list. The return
  // value is the id of the record chosen.
  EXPECT_EQ(list.FindGnssPositionHeader(&system, &out258, &out205, nullptr, &dataId), 205);
  EXPECT_EQ(out205, r205);
  EXPECT_EQ(out258, nullptr);
  EXPECT_EQ(dataId, 165);
}

TEST(HdrSystemLookups, SonarAndAttitudeHeaders) {
  LookupList list;
  const auto* mb = list.AddInts(220, {{0, 1}, {4, 7}});
  const auto* mt = list.AddInts(221, {{0, 0}, {4, 7}});
  // Record 173 has the system id at byte 0, whereas 220 and 221 have it at byte 4. The 226 is
  // matched by the keys 1 and 2 instead.
  const auto* ss = list.AddInts(173, {{0, 7}});
  const auto* prh = list.AddInts(226, {{0, 1}, {4, 1}, {8, 2}});
  int dataId = 0;
  const sSysDef multibeam = SystemOf(20, 7);
  EXPECT_EQ(list.FindMultibeamHeader(&multibeam, nullptr, &dataId), mb);
  EXPECT_EQ(dataId, 223);
  const sSysDef transducer = SystemOf(26, 7);
  EXPECT_EQ(list.FindMultiTransducerHeader(&transducer, nullptr, &dataId), mt);
  EXPECT_EQ(dataId, 172);
  const sSysDef sidescan = SystemOf(27, 7);
  EXPECT_EQ(list.FindSideScanHeader(&sidescan, nullptr, &dataId), ss);
  EXPECT_EQ(dataId, 175);
  const sSysDef attitude = SystemOf(3, 7, 1, 2);
  EXPECT_EQ(list.FindAttitudeHeader(&attitude, nullptr, &dataId), prh);
  EXPECT_EQ(dataId, 227);
  EXPECT_EQ(list.FindAttitudeHeader(&multibeam, nullptr, nullptr), nullptr);
}

TEST(HdrSystemLookups, UsblRecords) {
  const sSysDef usbl = SystemOf(2, 1, 5, 6);
  {
    LookupList list;  // only a 202
    const auto* r202 = list.AddInts(202, {{0, 5}, {4, 6}});
    void* out202 = nullptr;
    void* out195 = &list;
    // A result of 0 does not mean that nothing was found: the 202 is still handed out, and out195
    // is cleared.
    EXPECT_EQ(list.FindUsblSystemHeaders(&usbl, &out202, &out195, nullptr, nullptr), 0);
    EXPECT_EQ(out202, r202);
    EXPECT_EQ(out195, nullptr);
    int dataId = 0;
    EXPECT_EQ(list.FindUsblSystemRecord(&usbl, nullptr, &dataId), r202);
    EXPECT_EQ(dataId, 86);
  }
  {
    LookupList list;  // both, and a flagged 260 going with the 202
    list.AddInts(202, {{0, 5}, {4, 6}});
    list.AddInts(195, {{0, 5}, {4, 6}}, 33);
    list.AddInts(260, {{0, 1}, {4, 5}, {8, 6}, {12, 99}});
    void* out202 = nullptr;
    void* out195 = nullptr;
    int eventIndex = 0;
    int dataId = 0;
    // The answers come from different records: the return value and data id 261 belong to the 260,
    // while event index 33 is that of the 195.
    EXPECT_EQ(list.FindUsblSystemHeaders(&usbl, &out202, &out195, &eventIndex, &dataId), 260);
    EXPECT_EQ(eventIndex, 33);
    EXPECT_EQ(dataId, 261);
    void* out260 = nullptr;
    void* out128 = nullptr;
    EXPECT_EQ(list.FindUsblHeader(&usbl, &out260, &out128, nullptr, &dataId), 260);
    EXPECT_EQ(dataId, 261);
  }
  {
    LookupList list;
    list.AddInts(128, {{0, 5}, {4, 6}, {8, 7}});
    // Bytes 0, 4 and 8 carry the keys that select the stored 128; the 77 at byte 32 is the new
    // content to look for afterwards.
    const RecordBytes update = RecordBytes(36).Int32(0, 5).Int32(4, 6).Int32(8, 7).Int32(32, 77);
    EXPECT_TRUE(list.UpdateUsblRecord(update.data()));
    EXPECT_EQ(IntAt(list.FindRecord(128, 1), 32), 77);
    // Key 1 matches no stored record, so the update reports false.
    EXPECT_FALSE(list.UpdateUsblRecord(RecordBytes(36).Int32(0, 1).data()));
    EXPECT_FALSE(list.UpdateUsblHeader(RecordBytes(72).Int32(4, 5).data()));
  }
}

TEST(HdrModelBlocks, GnssBlocksOf258BeforeAny205) {
  // The 0xAB filling shows that a failed lookup by ids zeroes all 576 bytes of the caller's block.
  std::vector<std::uint8_t> out(576, 0xAB);
  {
    LookupList list;  // a non-matching 258 hides a matching 205
    list.AddInts(258, {{12, 1}, {16, 1}});
    list.Add(205, RecordBytes(664).Int32(4, 5).Int32(8, 2).Byte(16, 9));
    EXPECT_FALSE(list.GetGnssModelBlock(out.data(), 5, 2));
    EXPECT_EQ(out, std::vector<std::uint8_t>(576, 0));
  }
  {
    LookupList list;
    // In a 258 the block starts at byte 32 and ends at 32 + 575 = 607. Marking both ends catches a
    // wrong offset or length.
    list.Add(258, RecordBytes(712).Int32(12, 5).Int32(16, 3).Byte(32, 9).Byte(32 + 575, 8));
    // The key 10005 finds the record holding 5, and -1 accepts the 3 at byte 16, whereas 4 in the
    // last call of this block does not.
    EXPECT_TRUE(list.GetGnssModelBlock(out.data(), 10005, -1));
    EXPECT_EQ(out[0], 9);
    EXPECT_EQ(out[575], 8);
    EXPECT_FALSE(list.GetGnssModelBlock(out.data(), 5, 4));
  }
  {
    LookupList list;
    // In a 205 the block starts at byte 16, not 32.
    list.Add(205, RecordBytes(664).Int32(0, 1).Int32(4, 5).Int32(8, 2).Byte(16, 7));
    EXPECT_TRUE(list.GetGnssModelBlock(out.data(), 5, 2));
    EXPECT_EQ(out[0], 7);
    const sSysDef system = SystemOf(12, 1, 1, 5, 2);
    out.assign(576, 0);
    EXPECT_TRUE(list.GetGnssModelBlockForSystem(out.data(), &system));
    EXPECT_EQ(out[0], 7);
    const sSysDef other = SystemOf(20, 1, 1, 5, 2);
    // A system of the wrong type is refused before the block is written, unlike a failed search by
    // ids, which zeroes it.
    EXPECT_FALSE(list.GetGnssModelBlockForSystem(out.data(), &other));
    EXPECT_EQ(out[0], 7);  // untouched
  }
  {
    LookupList list;
    EXPECT_FALSE(list.GetChartDatumModelBlock(out.data(), false));
    // A 228 holds two blocks one after the other, the second at 16 + 576 = 592. The argument true
    // selects that one.
    list.Add(228, RecordBytes(1192).Byte(16, 1).Byte(592, 2));
    EXPECT_TRUE(list.GetChartDatumModelBlock(out.data(), true));
    EXPECT_EQ(out[0], 2);
  }
}

TEST(HdrSystemLookups, ObjectsAndPps) {
  LookupList list;
  const auto* reference = list.AddInts(197, {{0, 3}});
  const auto* squat = list.AddInts(213, {{0, 3}});
  sObjDef object{};
  object.Id = 3;
  EXPECT_EQ(list.FindReferencePoint(&object), reference);
  EXPECT_EQ(list.FindReferencePoint(nullptr), nullptr);
  EXPECT_EQ(list.FindSquatModel(&object), squat);

  list.Add(241, RecordBytes(72).Int32(4, 2).Int32(68, 1));
  list.Add(241, RecordBytes(72).Int32(4, 2).Int32(68, 2));
  list.Add(251, RecordBytes(80).Int32(8, 2));
  std::uint8_t out241[72];
  std::uint8_t out249[80];
  std::uint8_t out251[80];
  // No 249 is in the list, so its buffer must come back zeroed with its flag false; the filling
  // makes that visible.
  std::memset(out249, 0xAB, sizeof out249);
  bool f241 = false, f249 = false, f251 = false;
  list.GetPpsSettings(2, out241, out249, out251, &f241, &f249, &f251);
  EXPECT_TRUE(f241);
  EXPECT_FALSE(f249);
  EXPECT_TRUE(f251);
  EXPECT_EQ(IntAt(out241, 68), 2);  // the last match
  EXPECT_EQ(out249[0], 0);
}

}  // namespace
}  // namespace zav_test
