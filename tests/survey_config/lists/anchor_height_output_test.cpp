// The anchor, height and output definitions: the old anchor block, links,
// list comparison, table 13, the height block round trip, and the output
// list's versioned file form with a count it cannot believe.
#include <gtest/gtest.h>

#include <cstring>

#include "survey_config/lists/anchor_def_list.h"
#include "survey_config/lists/output_def_list.h"
#include "tests/survey_config/lists/definition_fixtures.h"
#include "tests/survey_config/support/block_file_builder.h"
#include "tests/survey_config/support/short_buffer_name.h"
#include "tools/table_writer.h"

namespace {

using zav_test::BlockFileBuilder;
using zav_test::Bytes;
using zav_test::Ids;
using zav_test::Join;
using zav_test::Owned;
using zav_test::RecordBytes;

using AnchorList = Owned<CAnchorDefList>;
using HeightList = Owned<CHeightDefList>;

// Lays out the old 168-byte record by offset: the id at 76, eight int32 settings from 84 to 112
// and six doubles from 120 to 160. The 99 at 80 is there to show that the reader does not carry it
// over.
RecordBytes OldAnchor(int id, const std::string& name) {
  RecordBytes rec(168);
  rec.Text(0, name).Int32(76, id).Int32(80, 99).Int32(84, 1).Int32(112, 8).Int32(116, 77);
  rec.Double(120, 1.5).Double(160, 6.5);
  return rec;
}

// The record starts zeroed and the copy stops one byte short, so the name keeps its terminating
// NUL whatever its length.
sAnchorDef Anchor(int id, const char* name) {
  sAnchorDef anchor{};
  anchor.Id = id;
  std::strncpy(anchor.Name, name, sizeof anchor.Name - 1);
  return anchor;
}

// The 60-character name is cut to 49 characters plus the NUL. The first and last elements of the
// settings and values are checked, because a wrong starting offset or stride would show at one of
// the ends.
TEST(AnchorDefList, OldBlockCutsTheNameAndMovesTheValues) {
  auto file = BlockFileBuilder().Block(eBlockAnchorOld, Join({OldAnchor(3, std::string(60, 'a')), OldAnchor(4, "short")}))
                  .MemFile();
  // The block builder's file has four bytes ahead of the first block, and ReadBlock expects the
  // position to be at a block head.
  file->Seek(4, CFile::begin);
  AnchorList list;
  ASSERT_EQ(1, list.ReadBlock(*file));
  ASSERT_EQ(2, list.GetCount());
  const sAnchorDef* a = list.Find(3);
  EXPECT_EQ(std::string(49, 'a'), a->Name);
  EXPECT_EQ(0, a->Setting80);
  EXPECT_EQ(1, a->Settings[0]);
  EXPECT_EQ(8, a->Settings[7]);
  EXPECT_EQ(1.5, double{a->Values[0]});  // packed: read by value
  EXPECT_EQ(6.5, double{a->Values[5]});
  EXPECT_EQ(0, a->Links1[0]);
  EXPECT_STREQ("short", list.FindAnchor(4)->Name);
  EXPECT_EQ(0, list.Find(4)->Carried50[0]);
}

TEST(AnchorDefList, BlockRoundTripAndTable13) {
  AnchorList list;
  list.AppendCopy(Anchor(1, "one"));
  list.AppendCopy(Anchor(2, "two"));
  CMemFile file;
  list.WriteBlock(file);
  // This file was written without the four leading bytes, so the block head is at 0.
  file.Seek(0, CFile::begin);
  AnchorList back;
  ASSERT_EQ(1, back.ReadBlock(file));
  EXPECT_EQ(1, back.IsEqual(list));

  const std::string name = zav_test::ShortBufferName();
  Zav::tools::TableWriter writer(name);
  const int table = writer.AddTable(13, 4, 284);
  ASSERT_TRUE(writer.Lock());
  EXPECT_EQ(1, list.WriteToSharedMemory(writer.Buffer(), table));
  writer.Unlock();
  // Opens the same buffer by name through a second handle, so the records really travel through
  // shared memory. The writer has unlocked before the reader locks.
  CIpcBuffer reader(CString(name.c_str()), 0);
  ASSERT_TRUE(reader.Lock());
  AnchorList shared;
  EXPECT_EQ(1, shared.ReadFromSharedMemory(reader, table));
  reader.Unlock();
  EXPECT_EQ((std::vector<int>{1, 2}), Ids(shared));
  EXPECT_EQ(0, shared.IsDifferent(list));
}

// Each record gets a single nonzero int32, written by raw offset, so an answer can only come from
// that position: 164 and 240 count as links, 184 does not.
TEST(AnchorDefList, LinksAndOrder) {
  sAnchorDef only240 = Anchor(1, "a");
  std::int32_t one = 1;
  std::memcpy(reinterpret_cast<unsigned char*>(&only240) + 240, &one, 4);
  EXPECT_TRUE(CAnchorDefList::HasAnchorLinks(only240));
  sAnchorDef only184 = Anchor(1, "a");
  std::memcpy(reinterpret_cast<unsigned char*>(&only184) + 184, &one, 4);
  EXPECT_FALSE(CAnchorDefList::HasAnchorLinks(only184));
  sAnchorDef at164 = Anchor(1, "a");
  std::memcpy(reinterpret_cast<unsigned char*>(&at164) + 164, &one, 4);
  EXPECT_TRUE(CAnchorDefList::HasAnchorLinks(at164));

  AnchorList a;
  a.AppendCopy(Anchor(1, "x"));
  a.AppendCopy(Anchor(2, "y"));
  AnchorList b;
  b.AppendCopy(Anchor(2, "y"));
  b.AppendCopy(Anchor(1, "x"));
  // IsDifferent goes by position, so the same two records in swapped order are different for it.
  EXPECT_EQ(1, a.IsDifferent(b));
  EXPECT_EQ(0, a.Compare(b));  // the family's comparison goes by id
  EXPECT_EQ(1, a.IsEqual(a));
}

// Here a record is four int32 values: size, version, id and setting. The first one carries a wrong
// size of 99 and version 7, which reading keeps and writing replaces with 16 and 1.
TEST(HeightDefList, AnyBlockIdAndWriteSetsSizeAndVersion) {
  RecordBytes r1(16), r2(16), r3(16);
  r1.Int32(0, 99).Int32(4, 7).Int32(8, 1).Int32(12, 10);
  r2.Int32(8, 2).Int32(12, 20);
  r3.Int32(8, 3).Int32(12, 30);
  auto file = BlockFileBuilder().Block(eBlockHeight, Join({r1, r2, r3})).Block(77, r1).MemFile();
  file->Seek(4, CFile::begin);
  HeightList list;
  ASSERT_EQ(1, list.ReadBlock(*file));
  ASSERT_EQ(1, list.ReadBlock(*file));  // whatever the id
  // Three records from the first block and one from the second. The second read appends, and the
  // repeated id 1 is kept as a record of its own.
  ASSERT_EQ(4, list.GetCount());
  EXPECT_EQ(99, list.Find(1)->Size);  // read unchanged
  EXPECT_EQ(20, list.Find(2)->Setting);
  CMemFile out;
  list.WriteBlock(out);
  const Bytes bytes = zav_test::FileBytes(out);
  // An 8-byte block head and four records of 16 bytes, so the first record's size is at byte 8 and
  // its version at byte 12.
  ASSERT_EQ(8u + 64u, bytes.size());
  std::int32_t id = 0, size = 0, version = 0;
  std::memcpy(&id, bytes.data(), 4);
  std::memcpy(&size, bytes.data() + 8, 4);
  std::memcpy(&version, bytes.data() + 12, 4);
  EXPECT_EQ(31, id);
  EXPECT_EQ(16, size);
  EXPECT_EQ(1, version);
  sHeightDef fresh{};
  list.InitRecord(fresh);
  EXPECT_EQ(16, fresh.Size);
  EXPECT_EQ(1, fresh.Version);
}

void WriteInts(CFile& file, std::initializer_list<std::int32_t> values) {
  for (std::int32_t v : values) file.Write(&v, 4);
}

// The stream holds a list version byte, an int32 count and then the elements, each led by its own
// version byte. Version 0 has three values and leaves the fourth at 0, version 1 has four, and an
// unknown version leaves the element zero.
TEST(OutputDefList, VersionsOfElementsAndList) {
  CMemFile file;
  const std::uint8_t two = 2, zero = 0, one = 1, nine = 9;
  file.Write(&two, 1);
  WriteInts(file, {3});
  file.Write(&zero, 1);
  WriteInts(file, {5, 6, 7});
  file.Write(&one, 1);
  WriteInts(file, {8, 9, 10, 11});
  file.Write(&nine, 1);  // unknown element version: nothing read
  // Three elements need 3 * 12 = 36 bytes after the count, but these take only 13 + 17 + 1 = 31.
  // The 12 extra bytes make 43; without them the list would come back empty.
  WriteInts(file, {0, 0, 0});  // trailing bytes: the count is believed only with 12 per element
  file.Seek(0, CFile::begin);
  COutputDefList list;
  list.Read(file, 1);
  ASSERT_EQ(3, list.GetSize());
  EXPECT_EQ(0, list[0].m_values[3]);
  EXPECT_EQ(7, list[0].m_values[2]);
  EXPECT_EQ(11, list[1].m_values[3]);
  EXPECT_EQ(0, list[2].m_values[0]);
  // Find goes by an element's first value: 8 belongs to the second element.
  ASSERT_NE(nullptr, list.Find(8));
  EXPECT_EQ(nullptr, list.Find(99));

  CMemFile out;
  list.Write(out);
  out.Seek(0, CFile::begin);
  COutputDefList back;
  back.Read(out, 1);
  EXPECT_TRUE(back.IsEqual(list));
  COutputDefList copy(list);
  EXPECT_FALSE(copy.IsDifferent(list));
  // Changing the copy must not reach the source. If the two shared their elements, they would
  // still compare as equal.
  copy[1].m_values[0] = 1;
  EXPECT_TRUE(copy.IsDifferent(list));

  // Without a list version byte: elements of version 0.
  CMemFile plain;
  WriteInts(plain, {1, 4, 5, 6});
  plain.Seek(0, CFile::begin);
  // The second argument 0 says that no version bytes are present, neither for the list nor for its
  // elements. The three elements from the earlier read are replaced, not added to.
  list.Read(plain, 0);
  ASSERT_EQ(1, list.GetSize());
  EXPECT_EQ(6, list[0].m_values[2]);
}

TEST(OutputDefList, CountItCannotHoldLeavesTheListEmpty) {
  // Only 8 bytes follow the count, so even a count of 2, which needs 24, is refused along with the
  // huge and the negative one.
  for (std::int32_t count : {1000000000, -1, 2}) {
    CMemFile file;
    const std::uint8_t two = 2;
    file.Write(&two, 1);
    WriteInts(file, {count, 1, 2});
    file.Seek(0, CFile::begin);
    COutputDefList list;
    // Starts with four elements, so a size of 0 afterwards shows that Read emptied the list rather
    // than left it alone.
    list.SetSize(4);
    list.Read(file, 1);
    EXPECT_EQ(0, list.GetSize()) << count;
  }
}

TEST(OutputDef, ValueSemantics) {
  COutputDef a;
  a.m_values[0] = 4;
  COutputDef b;
  b = a;
  EXPECT_TRUE(b.IsEqual(a));
  // Self-assignment must keep the values.
  b = b;
  EXPECT_EQ(4, b.m_values[0]);
  b.Clear();
  EXPECT_FALSE(b.IsEqual(a));
  CMemFile file;
  a.Write(file);
  // One version byte and four int32 values: 1 + 4 * 4 = 17. Reading with version 1 consumes that
  // byte again.
  EXPECT_EQ(17u, file.GetLength());
  file.Seek(0, CFile::begin);
  b.Read(file, 1);
  EXPECT_TRUE(b.IsEqual(a));
}

}  // namespace
