// The system definitions list: table 4 of a settings buffer, blocks 43, 27
// and 2 of the template block file with their upgrades and the retired-code
// pass, the finders, the header-record lookup, and the change bits.
#include "survey_config/lists/sys_def_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "survey_config/header/hdr_entry.h"
#include "tests/survey_config/support/block_file_builder.h"
#include "tests/survey_config/support/short_buffer_name.h"
#include "tools/table_writer.h"
#include "tests/survey_config/lists/definition_fixtures.h"

namespace {

using zav_test::BlockFileBuilder;
using zav_test::Bytes;
using zav_test::RecordBytes;

// The list frees its records when the test ends (the family leaves that to
// the owner).
class OwnedSysDefList : public CSysDefList {
 public:
  ~OwnedSysDefList() override { DeleteAll(); }
};

// Starts from an all-zero record and marks it as current, size 776 and version 2. Tests that need
// an old or unset record change these fields afterwards.
sSysDef Sys(int id, int type = 1, int code = 10001, const char* name = "") {
  sSysDef rec{};
  rec.Size = 776;
  rec.Version = 2;
  rec.Id = id;
  rec.Type = type;
  rec.Code = code;
  // Copies one byte less than the field holds; the zeroed last byte then ends even a name that is
  // too long.
  std::strncpy(rec.Name, name, sizeof rec.Name - 1);
  return rec;
}

std::vector<int> Codes(const CSysDefList& list) {
  std::vector<int> codes;
  // GetNextRecord moves the position on, which is why the loop has no step of its own. The codes
  // come out in list order, so comparing them also checks the order.
  for (POSITION p = list.GetHeadPosition(); p != nullptr;) codes.push_back(list.GetNextRecord(p)->Code);
  return codes;
}

// A current record laid out by offset, independently of sSysDef.
RecordBytes CurrentSysRecord(int id, int type, int code, int version, const std::string& name) {
  RecordBytes rec(776);
  // The version is a 16-bit field at 4, unlike the 32-bit numbers around it.
  rec.Int32(0, 776).Put<std::int16_t>(4, static_cast<std::int16_t>(version));
  rec.Int32(28, type).Int32(32, code).Int32(64, id).Text(80, name).Text(156, "text156").Byte(696, 9);
  return rec;
}

// An old 148-byte (block 2) or 512-byte (block 27) record: bytes 0..71 are
// bytes 8..79 of the current one.
RecordBytes Old(std::size_t size, int id, int type, int code, const std::string& name) {
  RecordBytes rec(size);
  // Each offset is 8 lower than in the current record, for example type at 20 instead of 28 and
  // name at 72 instead of 80.
  rec.Int32(20, type).Int32(24, code).Int32(56, id).Text(72, name);
  // The text at 148 is still 8 bytes below its current place at 156. The later settings move by
  // 264 instead: 416 goes to 680, 428 to 692 and 432 to 696. The 148-byte form ends before these
  // fields.
  if (size == 512) rec.Text(148, "old text").Int32(416, 11).Int32(428, 44).Byte(432, 5);
  return rec;
}

using zav_test::Join;

TEST(SysDefList, ReadsBlock43AndUpgradesOnlyOldVersions) {
  const Bytes data = Join({CurrentSysRecord(1, 1, 1010, 0, "old"), CurrentSysRecord(2, 1, 1010, 2, "current"),
                           CurrentSysRecord(3, 12, 30181, 2, "retired")});
  // Block 26 in front has to be skipped, and the old block 2 behind has to be ignored once block
  // 43 is found; reading it as well would give a fourth record.
  auto file = BlockFileBuilder().Block(26, 4).Block(eBlockSystem, data).Block(eBlockSystemOld2, 148).MemFile();
  file->Seek(0, CFile::end);  // any position
  OwnedSysDefList list;
  EXPECT_EQ(1, list.ReadBlock(*file));
  ASSERT_EQ(3, list.GetCount());
  // The version decides about the first two records: 1010 becomes 310001 at version 0 and stays at
  // version 2. The retired-code pass does not depend on it and turns 30181 into 30169 in a version
  // 2 record.
  EXPECT_EQ((std::vector<int>{310001, 1010, 30169}), Codes(list));
  // The upgrade changes the type together with the code, from 1 to 31, while the text and
  // Setting696 below come through unchanged.
  EXPECT_EQ(31, list.Find(1)->Type);
  EXPECT_EQ(1, list.Find(2)->Type);
  EXPECT_STREQ("text156", list.Find(1)->Text156);
  EXPECT_EQ(9, list.Find(1)->Setting696);
}

TEST(SysDefList, ReadsBlock27WhenThereIsNo43) {
  const Bytes data = Join({Old(512, 4, 24, 2405, "five twelve"), Old(512, 5, 3, 120245, "retired")});
  // Block 2 comes first in the file, yet block 27 is used: the choice goes by block id, not by
  // position. Id 9 would be in the list if both were read.
  auto file = BlockFileBuilder().Block(eBlockSystemOld2, Old(148, 9, 1, 1, "ignored")).Block(eBlockSystemOld27, data).MemFile();
  OwnedSysDefList list;
  EXPECT_EQ(1, list.ReadBlock(*file));
  ASSERT_EQ(2, list.GetCount());
  const sSysDef* first = list.Find(4);
  ASSERT_NE(nullptr, first);
  EXPECT_EQ(776, first->Size);
  EXPECT_EQ(2, first->Version);
  // The converter makes a version 2 record, which the upgrade leaves as it is.
  EXPECT_EQ(2405, first->Code);
  EXPECT_STREQ("five twelve", first->Name);
  EXPECT_STREQ("old text", first->Text156);
  EXPECT_EQ(11, first->Setting680);
  EXPECT_EQ(44, first->Setting692);
  EXPECT_EQ(5, first->Setting696);
  // The retired-code pass also runs on converted records, here from 120245 to 120231.
  EXPECT_EQ(120231, list.Find(5)->Code);
}

TEST(SysDefList, ReadsBlock2AsTheLastResort) {
  const Bytes data = Join({Old(148, 7, 1, 1234, "one four eight"), Old(148, 8, 12, 99, "b")});
  auto file = BlockFileBuilder().Block(eBlockSystemOld2, data).MemFile();
  OwnedSysDefList list;
  EXPECT_EQ(1, list.ReadBlock(*file));
  // Neither code is changed by the conversion or the later pass, and the two 148-byte records keep
  // their order.
  EXPECT_EQ((std::vector<int>{1234, 99}), Codes(list));
  EXPECT_STREQ("one four eight", list.Find(7)->Name);
}

TEST(SysDefList, WithoutASystemBlockOnlyTheRetiredPassRuns) {
  auto file = BlockFileBuilder().Block(26, 4).MemFile();
  OwnedSysDefList list;
  // Put in beforehand, because a file without a system block must leave the list's contents in
  // place.
  list.AppendCopy(Sys(1, 2, 50203));
  // The result is 1 although no system block was found, so callers cannot use it to tell whether
  // records were read.
  EXPECT_EQ(1, list.ReadBlock(*file));
  EXPECT_EQ((std::vector<int>{50185}), Codes(list));
}

TEST(SysDefList, DamagedBlocksFollowTheFamilyRules) {
  // A block whose declared size runs past the file is never entered.
  auto past = BlockFileBuilder().BlockWithSize(eBlockSystem, 5000, CurrentSysRecord(1, 1, 10001, 2, "a")).MemFile();
  OwnedSysDefList none;
  // The block states 5000 bytes but holds 776. Even the one complete record is not taken, and the
  // call still returns 1.
  EXPECT_EQ(1, none.ReadBlock(*past));
  EXPECT_EQ(0, none.GetCount());
  // A last partial record inside the block is zero-padded.
  Bytes partial = CurrentSysRecord(1, 1, 10001, 2, "a");
  // The cut at 100 keeps the id at 64 and the short name at 80, but loses the text at 156.
  partial.resize(100);
  auto file = BlockFileBuilder().Block(eBlockSystem, Join({CurrentSysRecord(2, 12, 30181, 2, "b"), partial})).MemFile();
  OwnedSysDefList list;
  EXPECT_EQ(1, list.ReadBlock(*file));
  ASSERT_EQ(2, list.GetCount());
  // The complete record in front of the partial one still goes through the retired-code pass.
  EXPECT_EQ(30169, list.Find(2)->Code);
  EXPECT_EQ(1, list.Find(1)->Id);
  EXPECT_STREQ("a", list.Find(1)->Name);
  EXPECT_STREQ("", list.Find(1)->Text156) << "zero beyond the block's end";
}

TEST(SysDefList, WriteBlockSetsSizeAndVersion) {
  OwnedSysDefList list;
  sSysDef rec = Sys(3, 1, 10001, "writer");
  // Size and version are cleared so that the values found later can only come from WriteBlock.
  rec.Size = 0;
  rec.Version = 0;
  list.AppendCopy(rec);
  CMemFile file;
  list.WriteBlock(file);
  // WriteBlock changes the records in the list itself, not just the bytes it writes.
  EXPECT_EQ(776, list.Find(3)->Size);
  EXPECT_EQ(2, list.Find(3)->Version);
  const Bytes bytes = zav_test::FileBytes(file);
  // The 8 bytes in front are the block id and the block size, 4 bytes each.
  ASSERT_EQ(8u + 776u, bytes.size());
  std::int32_t id = 0, size = 0;
  std::memcpy(&id, bytes.data(), 4);
  std::memcpy(&size, bytes.data() + 4, 4);
  EXPECT_EQ(43, id);
  // The stored size counts the record bytes alone: 776, not 784.
  EXPECT_EQ(776, size);
}

TEST(SysDefList, ReadsTable4) {
  const std::string name = zav_test::ShortBufferName();
  Zav::tools::TableWriter writer(name);
  // Three slots for two records, so the unused one must not appear in the list. The value returned
  // here, not the number 4, is passed on to both the writes and the read.
  const int table = writer.AddTable(4, 3, 776);
  // Record numbers in a table start at 1.
  for (int i = 1; i <= 2; ++i) {
    const RecordBytes rec = CurrentSysRecord(i, 11, 110000 + i, 2, "gnss");
    ASSERT_TRUE(writer.WriteRecord(table, i, rec.data(), 776));
  }
  CIpcBuffer reader(CString(name.c_str()), 0);
  ASSERT_TRUE(reader.Lock());
  OwnedSysDefList list;
  EXPECT_EQ(1, list.ReadFromSharedMemory(reader, table));
  reader.Unlock();
  EXPECT_EQ((std::vector<int>{110001, 110002}), Codes(list));
  // Both records have type 11, which is what this query looks for.
  EXPECT_EQ(1, list.HasSatelliteNavigation());
}

TEST(SysDefList, Finders) {
  OwnedSysDefList list;
  EXPECT_EQ(0, list.HasSatelliteNavigation());
  // Ids start at 1 in an empty list.
  EXPECT_EQ(1, list.GetFreeId());
  list.AppendCopy(Sys(1, 16, 160001, "Offset"));
  list.AppendCopy(Sys(2, 12, 120001, "Position"));
  // Id 3 is skipped on purpose: GetFreeId below must return this gap and not 5, the number after
  // the highest id.
  list.AppendCopy(Sys(4, 41, 410001, "Attitude"));
  list.Find(1)->HdrKey1 = 5;
  list.Find(2)->HdrKey1 = 5;
  list.Find(4)->HdrKey1 = 6;
  EXPECT_EQ(3, list.GetFreeId());
  EXPECT_EQ(12, list.GetSystemType(2));
  // Type 0 stands for an id that is not in the list, for 0 as well as for 9.
  EXPECT_EQ(0, list.GetSystemType(0));
  EXPECT_EQ(0, list.GetSystemType(9));
  EXPECT_EQ(list.Find(2), list.FindFirstOfType(12));
  EXPECT_EQ(nullptr, list.FindFirstOfType(0));
  EXPECT_EQ(4, list.FindIdOfType(41));
  EXPECT_EQ(-1, list.FindIdOfType(46));
  EXPECT_EQ(2, list.FindIdByName("Position"));
  // Names are compared with their case.
  EXPECT_EQ(-1, list.FindIdByName("position"));
  EXPECT_EQ(-1, list.FindIdByName(nullptr));
  // Systems 1 and 2 share key 5, so the type has to decide: the offset system is the one of type
  // 16.
  EXPECT_EQ(list.Find(1), list.FindOffsetSystem(5));
  EXPECT_EQ(nullptr, list.FindOffsetSystem(0));
  EXPECT_EQ(list.Find(4), list.FindComputedAttitudeSystem(6));
  // System 4 has key 6 but is of type 41, which does not count as a height system.
  EXPECT_EQ(nullptr, list.FindComputedHeightSystem(6));
  list.RenumberPositionKey(5, 8);
  EXPECT_EQ(8, list.Find(2)->HdrKey1);
  EXPECT_EQ(5, list.Find(1)->HdrKey1) << "only position systems are renumbered";
  EXPECT_EQ(1, list.HasSystemType(16));
  EXPECT_EQ(0, list.HasSystemType(11));
}

sHdrEntry Entry(int id, const RecordBytes& data) {
  sHdrEntry entry;
  entry.RecId = id;
  // The lookup depends on this byte count to reject data that ends before the field it needs.
  entry.Size = static_cast<std::int32_t>(data.size());
  entry.Data = data.bytes();
  return entry;
}

TEST(SysDefList, SystemIdOfHeaderRecord) {
  OwnedSysDefList list;
  // A position system is found by three header keys; the two systems after it need just two.
  sSysDef position = Sys(21, 12);
  position.HdrKey1 = 1;
  position.HdrKey2 = 2;
  position.HdrKey3 = 3;
  list.AppendCopy(position);
  sSysDef usbl = Sys(22, 2);
  usbl.HdrKey1 = 4;
  usbl.HdrKey2 = 5;
  list.AppendCopy(usbl);
  sSysDef magnetometer = Sys(23, 35);
  magnetometer.HdrKey1 = 6;
  magnetometer.HdrKey2 = 7;
  list.AppendCopy(magnetometer);
  // Has no header keys: record 262 names this system by its id.
  list.AppendCopy(Sys(24, 45));

  struct Case {
    int recId;
    RecordBytes data;
    int id;
  };
  // The first five rows return the id stored in the data, even 777, which is not in the list. Rows
  // 73, 205 and 258 need all three position keys, so 1, 2, 4 finds nothing. Rows 128 and 260 find
  // the type 2 system by keys 4 and 5, and 219 the type 35 system by 6 and 7. Rows 234 and 226
  // carry the same keys but match neither. Row 262 accepts id 24 of type 45 and refuses id 21 of
  // type 12.
  const Case cases[] = {
      {65, RecordBytes(64).Int32(44, 777), 777},
      {69, RecordBytes(8).Int32(0, 5), 5},
      {174, RecordBytes(8).Int32(4, 6), 6},
      {70, RecordBytes(12).Int32(8, 7), 7},
      {78, RecordBytes(16).Int32(12, 8), 8},
      {73, RecordBytes(12).Int32(0, 1).Int32(4, 2).Int32(8, 3), 21},
      {205, RecordBytes(12).Int32(0, 1).Int32(4, 2).Int32(8, 4), -1},
      {258, RecordBytes(20).Int32(8, 1).Int32(12, 2).Int32(16, 3), 21},
      {128, RecordBytes(8).Int32(0, 4).Int32(4, 5), 22},
      {260, RecordBytes(12).Int32(4, 4).Int32(8, 5), 22},
      {219, RecordBytes(12).Int32(4, 6).Int32(8, 7), 23},
      {234, RecordBytes(12).Int32(4, 6).Int32(8, 7), -1},
      {226, RecordBytes(12).Int32(4, 4).Int32(8, 5), -1},
      {262, RecordBytes(8).Int32(4, 24), 24},
      {262, RecordBytes(8).Int32(4, 21), -1},
      {129, RecordBytes(8).Int32(0, 21), -1},
      {134, RecordBytes(8).Int32(0, 21), -1},
      {65, RecordBytes(8), -1},  // data too short for the field
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.recId);
    const sHdrEntry entry = Entry(c.recId, c.data);
    EXPECT_EQ(c.id, list.GetSystemIdOfHeaderRecord(&entry));
  }
  EXPECT_EQ(-1, list.GetSystemIdOfHeaderRecord(nullptr));
}

TEST(SysDefList, AssignValuesFromShorterAndLongerLists) {
  OwnedSysDefList mine;
  for (int id : {1, 2, 3}) mine.AppendCopy(Sys(id));
  // Kept to show which record object survives the shrinking.
  const sSysDef* tail = mine.Find(3);
  OwnedSysDefList shorter;
  shorter.AppendCopy(Sys(9, 5));
  EXPECT_EQ(1, mine.AssignValues(shorter));
  ASSERT_EQ(1, mine.GetCount());
  EXPECT_EQ(tail, mine.GetRecordAt(mine.GetHeadPosition())) << "surplus records go from the head";
  // The surviving record is overwritten in place, so a pointer held to it stays valid but now
  // describes another system.
  EXPECT_EQ(9, tail->Id);
  OwnedSysDefList longer;
  for (int id : {4, 5}) longer.AppendCopy(Sys(id));
  mine.AssignValues(longer);
  // Growing from one record to two: the missing one is added.
  EXPECT_EQ(2, mine.GetCount());
  EXPECT_EQ(0, mine.Compare(longer));
}

TEST(SystemDefinitionChanges, CompareBits) {
  const sSysDef base = Sys(1, 1, 10001, "name");
  EXPECT_EQ(0u, CompareSystemDefinitions(base, base));
  struct Case {
    const char* what;
    // Lambdas without a capture convert to a plain function pointer, so each row can carry its own
    // change.
    void (*change)(sSysDef&);
    unsigned bits;
  };
  // Several fields share a bit, such as type and key 3 under 0x1, and Setting24 alone sets two,
  // 0x4 and 0x8. A change to -1 in Setting20 is not reported, and Setting680 has no bit.
  const Case cases[] = {
      {"setting 20 of -1", [](sSysDef& r) { r.Setting20 = -1; }, 0u},
      {"setting 20", [](sSysDef& r) { r.Setting20 = 6; }, 0x8u},
      {"setting 24", [](sSysDef& r) { r.Setting24 = 1; }, 0xCu},
      {"setting 12", [](sSysDef& r) { r.Setting12 = 1; }, 0x8u},
      {"type", [](sSysDef& r) { r.Type = 2; }, 0x1u},
      {"key 3", [](sSysDef& r) { r.HdrKey3 = 2; }, 0x1u},
      {"code", [](sSysDef& r) { r.Code = 2; }, 0x2u},
      {"688", [](sSysDef& r) { r.Setting688 = 2; }, 0x10u},
      {"680 is carried only", [](sSysDef& r) { r.Setting680 = 2; }, 0u},
      {"44", [](sSysDef& r) { r.Value44 = 2; }, 0x20u},
      {"NaN at 40", [](sSysDef& r) { r.Value40 = std::numeric_limits<float>::quiet_NaN(); }, 0x40u},
      {"name", [](sSysDef& r) { r.Name[0] = 'N'; }, 0x80u},
      {"692", [](sSysDef& r) { r.Setting692 = 2; }, 0x100u},
      {"696", [](sSysDef& r) { r.Setting696 = 2; }, 0x200u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sSysDef a = base;
    // Both sides start with 5, so the first two rows compare 5 with -1 and 5 with 6.
    a.Setting20 = 5;
    sSysDef b = a;
    c.change(b);
    EXPECT_EQ(c.bits, CompareSystemDefinitions(a, b));
  }
  sSysDef nan = base;
  nan.Value40 = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(0x40u, CompareSystemDefinitions(nan, nan)) << "an unordered comparison counts as different";
}

TEST(SystemDefinitionChanges, ApplyCopiesTheNamedGroups) {
  sSysDef source = Sys(7, 12, 120007);
  source.Setting8 = 8;
  source.Setting20 = 20;
  source.Value40 = 4.0f;
  source.Setting692 = 3;
  std::memset(source.Name, 'x', sizeof source.Name);  // no terminator
  sSysDef destination = Sys(1, 1, 10001, "old");
  // Asks for the settings group 0x8 and the name 0x80; the identity and Value40 must keep the
  // destination's values.
  ApplySystemDefinitionChanges(destination, source, 0x8 | 0x80);
  EXPECT_EQ(8, destination.Setting8);
  EXPECT_EQ(20, destination.Setting20);
  EXPECT_EQ(1, destination.Id) << "identity not asked for";
  EXPECT_EQ(0.0f, destination.Value40);
  // The source fills all 76 bytes of the name without a NUL. The copy keeps 75 and ends the text
  // itself.
  EXPECT_EQ(75u, std::strlen(destination.Name));
  // The remaining groups: 0x1 brings id and type, 0x2 the code, 0x40 Value40 and 0x100 Setting692.
  ApplySystemDefinitionChanges(destination, source, 0x1 | 0x2 | 0x40 | 0x100);
  EXPECT_EQ(7, destination.Id);
  EXPECT_EQ(12, destination.Type);
  EXPECT_EQ(120007, destination.Code);
  EXPECT_EQ(4.0f, destination.Value40);
  EXPECT_EQ(3, destination.Setting692);
}

}  // namespace
