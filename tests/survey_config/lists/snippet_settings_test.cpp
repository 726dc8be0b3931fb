// Snippet settings: record conversion with group D's defaults and the
// narrowed pair C, the change mask and flag set, table 16 of other record
// sizes, block 36 with partial and runaway blocks, and the archive forms
// with their caught failures.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "foundation/ipc/ipc_buffer.h"
#include "platform/mfc/archive.h"
#include "platform/mfc/mem_file.h"
#include "survey_config/lists/snippet_settings.h"
#include "tests/survey_config/support/block_file_builder.h"
#include "tests/survey_config/support/short_buffer_name.h"
#include "tools/table_writer.h"

namespace {

using zav_test::BlockFileBuilder;
using zav_test::Bytes;
using zav_test::RecordBytes;

// Lays a record out by byte offset, so the tests check the structure's layout rather than reuse
// it. The size field at 0 says 616 even when the buffer is made 600 or 700 bytes long. Bytes 588
// to 615 stay zero, which is how group D comes out as all zero.
RecordBytes SnippetRecord(int key, std::size_t size = 616) {
  RecordBytes r(size);
  r.Int32(0, 616).Int32(4, 3).Double(16, 1.25).Text(24, "group b").Text(284, "text one");
  r.Int32(552, key).Int32(568, 7).Put<std::uint32_t>(576, 0xF0).Int32(580, 8);
  r.Byte(584, 1).Put<std::uint16_t>(586, 0xFFFF);
  return r;
}

// The record is zeroed before the copy and the copy is capped at its own size, so a short buffer
// leaves a zero tail and a long one is cut off.
sSnippetSettings AsRecord(const RecordBytes& bytes) {
  sSnippetSettings record;
  std::memset(&record, 0, sizeof record);
  std::memcpy(&record, bytes.data(), std::min(bytes.size(), sizeof record));
  return record;
}

TEST(SnippetSettings, FromRecordGroupDAndPairC) {
  CSnippetSettings s;
  // Set beforehand, so that FALSE after the read shows the default was written and not just left
  // alone.
  s.m_groupD.bD1 = TRUE;
  s.FromRecord(AsRecord(SnippetRecord(5)));
  EXPECT_EQ(s.m_nKey, 5);
  EXPECT_EQ(s.m_nSetting3, 7);
  EXPECT_STREQ(s.m_groupB.strText, "group b");
  EXPECT_STREQ(s.m_strText1, "text one");
  // The 16-bit field holds 0xFFFF and must widen without a sign: 65535, not -1.
  EXPECT_EQ(s.m_nC2, 65535);
  EXPECT_EQ(s.m_bC1, 1);
  // An all-zero group D takes its defaults.
  EXPECT_EQ(s.m_groupD.bD1, FALSE);
  EXPECT_EQ(s.m_groupD.dD2, 1.0);
  EXPECT_EQ(s.m_groupD.dD3, 25.0);
  EXPECT_EQ(s.m_groupD.nD4, -1);
  EXPECT_EQ(s.m_groupD.dD5, 2000.0);
  // Only bD1 set: the rest is taken as it stands.
  s.FromRecord(AsRecord(SnippetRecord(5).Byte(588, 1)));
  // One nonzero byte at 588 is enough to switch the defaults off, so the zeros in the other group
  // D fields are real values here.
  EXPECT_EQ(s.m_groupD.bD1, TRUE);
  EXPECT_EQ(s.m_groupD.dD2, 0.0);
  EXPECT_EQ(s.m_groupD.dD3, 0.0);
  EXPECT_EQ(s.m_groupD.nD4, 0);
  EXPECT_EQ(s.m_groupD.dD5, 0.0);
}

TEST(SnippetSettings, ToRecordNarrowsAndCutsTexts) {
  CSnippetSettings s;
  // One more than 16 bits can hold: 70000 - 65536 = 4464 is what reaches the record.
  s.m_nC2 = 70000;
  // 300 characters do not fit the 260-byte field; 259 are kept so that a NUL still follows them.
  s.m_strText1 = CString('x', 300);
  sSnippetSettings record;
  s.ToRecord(&record);
  EXPECT_EQ(record.Size, 616);
  EXPECT_EQ(record.nC2, 4464);
  EXPECT_EQ(std::strlen(record.Text1), 259u);
  EXPECT_EQ(record.dD3, 25.0f);
  // A text without NUL reads to the end of its 260 bytes, no further.
  std::memset(record.GroupBText, 'y', sizeof record.GroupBText);
  CSnippetSettings back;
  back.FromRecord(record);
  EXPECT_EQ(back.m_groupB.strText.GetLength(), 260);
  // Text1 still has its NUL from ToRecord, so it comes back one character shorter than the
  // unterminated group B text.
  EXPECT_EQ(back.m_strText1.GetLength(), 259);
}

TEST(SnippetSettings, ChangeMaskAndFlags) {
  CSnippetSettings a;
  CSnippetSettings b;
  b.m_nKey = 1;
  b.m_nSetting3 = 9;
  // Key and m_nSetting3 both differ, and the result is the full sixteen bits instead of one bit
  // for each change.
  EXPECT_EQ(a.CompareChanges(b), 0xFFFFu);
  b = a;
  b.m_strText1 = "other";
  b.m_groupA.dA3 = 4.0;
  // Text 1 and dA3 have no bit in the mask, yet operator== sees them. A zero mask therefore does
  // not mean that two objects are equal.
  EXPECT_EQ(a.CompareChanges(b), 0u);
  EXPECT_FALSE(a == b);
  b.m_groupD.nD4 = 3;
  b.m_nC2 = 1;
  // The changes to nD4 and m_nC2 give two bits together, 0x20 and 0x80.
  EXPECT_EQ(a.CompareChanges(b), 0xA0u);

  CSnippetSettings f;
  f.m_nFlagMask = 0;
  // With 41 flags, index 40 is the last valid one. The mask has 32 bits, so the index wraps: 40 -
  // 32 = 8, and bit 8 is set.
  f.m_nFlagCount = 41;
  EXPECT_TRUE(f.SetFlag(40, TRUE));
  EXPECT_EQ(f.m_nFlagMask, 1u << 8);
  EXPECT_TRUE(f.IsFlagSet(40));
  // Index 40 now equals the count and is refused by both methods, although bit 8 is still set in
  // the mask.
  f.m_nFlagCount = 40;
  EXPECT_FALSE(f.SetFlag(40, TRUE));
  EXPECT_FALSE(f.IsFlagSet(40));
  f.m_nFlagCount = -1;  // compared unsigned: a huge count
  EXPECT_TRUE(f.SetFlag(3, TRUE));
  // SetFlag has just accepted an index under this count of -1, but CountFlags finds nothing to
  // count with it.
  EXPECT_EQ(f.CountFlags(), 0);
  CSnippetSettings counted;
  counted.m_nFlagCount = 20;
  EXPECT_EQ(counted.CountFlags(), 16);
}

class SnippetTableTest : public ::testing::Test {
 protected:
  SnippetTableTest() : name_(zav_test::ShortBufferName()), writer_(name_) {}
  // Table 16 after 15 empty tables, records of `size` bytes.
  int Table16(std::uint32_t slots, std::uint32_t size) {
    for (int t = 1; t <= 15; ++t) writer_.AddTable(t, 0, 0);
    return writer_.AddTable(16, slots, size);
  }
  // Opens the fixture's buffer by name and reads table 16 under the lock. The checks are EXPECT
  // because a fatal ASSERT cannot be used in a function that returns a value.
  CSnippetSettingsArray Read() {
    CIpcBuffer reader(CString(name_.c_str()), 0);
    EXPECT_TRUE(reader.Lock());
    CSnippetSettingsArray array;
    // An entry put in first shows whether the read replaces the contents or appends to them.
    array.Add(CSnippetSettings());
    EXPECT_EQ(TRUE, array.ReadFromSharedMemory(reader, 16));
    reader.Unlock();
    return array;
  }
  // Must stay declared before writer_: members are initialised in declaration order, and writer_
  // is built from this name.
  std::string name_;
  Zav::tools::TableWriter writer_;
};

TEST_F(SnippetTableTest, EmptyTableEmptiesTheArray) {
  // Two slots are reserved and none is written, so the number of slots must not be taken for the
  // number of records.
  Table16(2, 616);
  EXPECT_EQ(Read().GetCount(), 0);
}

TEST_F(SnippetTableTest, RecordSizes600And700) {
  const int table = Table16(2, 700);
  RecordBytes big = SnippetRecord(4, 700);
  // Offset 604 is nD4 and 612 is still inside the 616 bytes; 650 lies beyond them and belongs to
  // no field.
  big.Int32(604, 9).Int32(612, 77).Int32(650, 1);
  writer_.WriteRecord(table, 1, big.data(), 700);
  CSnippetSettingsArray array = Read();
  // One of the two slots was written, so one entry is read.
  ASSERT_EQ(array.GetCount(), 1);
  EXPECT_EQ(array.GetAt(0).m_groupD.nD4, 9);

  // A second buffer under its own name, since the fixture's buffer already has a table 16 with
  // 700-byte records.
  const std::string smallName = zav_test::ShortBufferName();
  Zav::tools::TableWriter small(smallName);
  for (int t = 1; t <= 15; ++t) small.AddTable(t, 0, 0);
  const int t16 = small.AddTable(16, 2, 600);
  RecordBytes first = SnippetRecord(1, 600);
  first.Int32(580, 8);
  small.WriteRecord(t16, 1, first.data(), 600);
  small.WriteRecord(t16, 2, SnippetRecord(2, 600).data(), 600);
  CIpcBuffer reader(CString(smallName.c_str()), 0);
  ASSERT_TRUE(reader.Lock());
  CSnippetSettingsArray shortRecords;
  EXPECT_EQ(TRUE, shortRecords.ReadFromSharedMemory(reader, 16));
  reader.Unlock();
  ASSERT_EQ(shortRecords.GetCount(), 2);
  // Bytes 600.. are zero in every record: group D's defaults, nB3 0.
  EXPECT_EQ(shortRecords.GetAt(1).m_groupD.dD5, 2000.0);
  EXPECT_EQ(shortRecords.GetAt(1).m_groupB.nB3, 0);
  // The finder returns the element inside the array, not a copy.
  EXPECT_EQ(shortRecords.FindByKey(2), &shortRecords.ElementAt(1));
  EXPECT_EQ(shortRecords.FindByKey(3), nullptr);
}

TEST_F(SnippetTableTest, WriteThenRead) {
  Table16(3, 616);
  CSnippetSettingsArray array;
  CSnippetSettings s;
  s.m_nKey = 6;
  s.m_strText1 = "kept";
  array.Add(s);
  s.m_nKey = 7;
  array.Add(s);
  {
    // The inner scope destroys this writer-mode buffer before Read opens the same name.
    CIpcBuffer writer(CString(name_.c_str()), CIpcBuffer::kWriterMode);
    ASSERT_TRUE(writer.Lock());
    EXPECT_EQ(TRUE, array.WriteToSharedMemory(writer, 16));
    writer.Unlock();
  }
  EXPECT_TRUE(Read() == array);
}

TEST(SnippetBlock, RoundTripPartialAndRunaway) {
  CSnippetSettingsArray array;
  CSnippetSettings s;
  s.m_nKey = 3;
  array.Add(s);
  CMemFile file;
  array.WriteToFile(file);
  file.Seek(0, CFile::begin);
  CSnippetSettingsArray back;
  back.ReadFromFile(file);
  EXPECT_TRUE(back == array);

  // 616 + 100 bytes: the last record is zero-padded.
  Bytes data = SnippetRecord(1);
  const Bytes second = SnippetRecord(2);
  data.insert(data.end(), second.begin(), second.begin() + 100);
  auto partial = BlockFileBuilder().Block(36, data).MemFile();
  // Skips the 4-byte block id. ReadFromFile starts at the size that follows it, which is also
  // where WriteToFile's output begins, hence the seek to 0 above.
  partial->Seek(4, CFile::begin);
  back.ReadFromFile(*partial);
  ASSERT_EQ(back.GetCount(), 2);
  // The key sits at byte 552, beyond the 100 bytes present, and becomes 0; dA3 at byte 16 lies
  // within them and keeps 1.25.
  EXPECT_EQ(back.GetAt(1).m_nKey, 0);
  EXPECT_EQ(back.GetAt(1).m_groupA.dA3, 1.25);

  // A block claiming far more than the file holds stops at the file's end.
  auto runaway = BlockFileBuilder().BlockWithSize(36, 0x7FFFFFFF, SnippetRecord(1)).MemFile();
  runaway->Seek(4, CFile::begin);
  back.ReadFromFile(*runaway);
  // The two entries of the previous read are replaced, not added to.
  EXPECT_EQ(back.GetCount(), 1);
}

// ---- Archive forms ----------------------------------------------------------

Bytes Store(CObject& object) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    object.Serialize(ar);
    // Closing flushes the archive's buffer into the file; without it the bytes taken below could
    // be incomplete.
    ar.Close();
  }
  return zav_test::FileBytes(file);
}

void Load(CObject& object, const Bytes& bytes) {
  CMemFile file;
  file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
  // Writing leaves the position at the end, so it must go back before the archive can load.
  file.Seek(0, CFile::begin);
  CArchive ar(&file, CArchive::load);
  object.Serialize(ar);
}

TEST(SnippetArchive, ObjectAndArrayRoundTrips) {
  CSnippetSettings s;
  s.m_nKey = 8;
  s.m_strText1 = "one";
  s.m_groupB.strText = "two";
  s.m_groupA.dA3 = 2.5;
  s.m_nC2 = 77;
  const Bytes stored = Store(s);
  // 69 bytes in total. Each three-letter text takes 4 of them, a length byte and its characters,
  // so other texts change the sum.
  EXPECT_EQ(stored.size(), 1 + 28 + 4 + 8 + 16 + 4 + 8u);
  EXPECT_EQ(stored[0], 1);
  CSnippetSettings back;
  Load(back, stored);
  EXPECT_TRUE(back == s);

  CSnippetSettingsArray array;
  array.Add(s);
  s.m_nKey = 9;
  array.Add(s);
  const Bytes arrayBytes = Store(array);
  ASSERT_GE(arrayBytes.size(), 7u);
  EXPECT_EQ(arrayBytes[0], 1);
  EXPECT_EQ(arrayBytes[1], 2);  // int32 count
  EXPECT_EQ(arrayBytes[5], 2);  // the array's own WORD count
  CSnippetSettingsArray arrayBack;
  Load(arrayBack, arrayBytes);
  EXPECT_TRUE(arrayBack == array);
}

TEST(SnippetArchive, FailuresAreCaught) {
  CSnippetSettings s;
  s.m_nKey = 4;
  s.m_groupD.nD4 = 12;
  Bytes bad = Store(s);
  // The leading byte is 1 in a valid form. With 2 the load fails inside Serialize, which resets
  // the key but leaves group D as it was.
  bad[0] = 2;
  EXPECT_NO_THROW(Load(s, bad));
  EXPECT_EQ(s.m_nKey, 0);
  EXPECT_EQ(s.m_groupD.nD4, 12);  // group D untouched

  Bytes truncated = Store(s);
  truncated.resize(10);
  // A nonzero key before the load makes the reset to 0 visible; ten bytes end in the middle of the
  // fields.
  s.m_nKey = 5;
  EXPECT_NO_THROW(Load(s, truncated));
  EXPECT_EQ(s.m_nKey, 0);

  CSnippetSettingsArray array;
  array.Add(s);
  array.Add(s);
  Bytes huge = Store(array);
  const std::int32_t million = 1000000;
  // Overwrites the int32 count behind the leading byte, while the array's own WORD count at 5
  // still says 2.
  std::memcpy(huge.data() + 1, &million, 4);
  CSnippetSettingsArray back;
  back.Add(s);
  EXPECT_NO_THROW(Load(back, huge));
  // A failed load leaves the array empty, without the entry it held before.
  EXPECT_EQ(back.GetCount(), 0);

  Bytes cut = Store(array);
  // Only the last element is damaged, yet the first one is not kept either.
  cut.resize(cut.size() - 3);
  back.Add(s);
  EXPECT_NO_THROW(Load(back, cut));
  EXPECT_EQ(back.GetCount(), 0);
  EXPECT_TRUE(CSnippetSettings().IsSerializable());
}

}  // namespace
