// The definition list family on a 16-byte test record: finding by id, copies,
// comparison, settings tables of other record sizes and counts (read under
// the address sanitizer), the table write, and block reads of good, unknown,
// partial and truncated blocks.
#include "survey_config/lists/definition_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <stdexcept>

#include "survey_config/lists/template_table.h"
#include "tests/survey_config/support/block_file_builder.h"
#include "tests/survey_config/support/short_buffer_name.h"
#include "tools/table_writer.h"

namespace {

using zav_test::BlockFileBuilder;
using zav_test::Bytes;
using zav_test::RecordBytes;

#pragma pack(push, 1)
// Packed, because tables and blocks carry these bytes as they are: the id at 0, the value at 4 and
// eight tail bytes from 8.
struct sTestRec {
  std::int32_t Id;
  std::int32_t Value;
  std::uint8_t Tail[8];
};
#pragma pack(pop)
// The slot sizes and file positions expected below are worked out from 16 bytes per record.
static_assert(sizeof(sTestRec) == 16);

constexpr int kTestBlock = eBlockNode;

// The third template argument is the byte offset of the id: 0 here, and 4 in the marking list,
// where Value therefore serves as the id. The destructor frees the records, which the base class
// does not do.
class CTestDefList : public CDefinitionList<CTestDefList, sTestRec, 0, kTestBlock> {
 public:
  CTestDefList() = default;
  explicit CTestDefList(const CTestDefList* other) : CDefinitionList(other) {}
  ~CTestDefList() override { DeleteAll(); }
};

// A list whose hooks mark what they touched: byte 15 is the table mark, 14 the
// block mark, and its records start as 0x5A bytes rather than zeros.
class CMarkingDefList : public CDefinitionList<CMarkingDefList, sTestRec, 4, kTestBlock> {
 public:
  ~CMarkingDefList() override { DeleteAll(); }
  void InitRecord(sTestRec& record) const { std::memset(&record, 0x5A, sizeof record); }
  void PrepareForTable(sTestRec& record) { record.Tail[7] = 0x77; }
  // Takes the record by reference, so writing a block also marks the record that stays in the
  // list.
  void PrepareForBlock(sTestRec& record) { record.Tail[6] = 0x66; }
};

sTestRec Rec(std::int32_t id, std::int32_t value = 0, std::uint8_t tail = 0) {
  sTestRec record{};
  record.Id = id;
  record.Value = value;
  std::memset(record.Tail, tail, sizeof record.Tail);
  return record;
}

template <class List>
std::vector<std::int32_t> ListIds(const List& list) {
  std::vector<std::int32_t> ids;
  for (POSITION position = list.GetHeadPosition(); position != nullptr;) ids.push_back(list.GetNextRecord(position)->Id);
  return ids;
}

// A settings buffer with one table made by the table writer, read through a
// reader's handle under its shared lock.
class TableFixture : public ::testing::Test {
 protected:
  // The reader opens the buffer by the writer's name, so both handles see the same memory.
  TableFixture() : name_(zav_test::ShortBufferName()), writer_(name_), reader_(CString(name_.c_str()), 0) {}
  ~TableFixture() override {
    // A failed ASSERT can leave a test between Lock and Unlock, so the lock is given back here.
    if (reader_.IsLocked()) reader_.Unlock();
  }

  // A table of `slots` records of `record_size`, records i = 1..count holding
  // id i, value 100 + i and bytes 0xA0 + i beyond, cut to the record size.
  int Table(std::uint32_t slots, std::uint32_t record_size, std::uint32_t count) {
    const int table = writer_.AddTable(7, slots, record_size);
    for (std::uint32_t i = 1; i <= count; ++i) {
      // At least 8 bytes are built, so that the id and the value always have room; WriteRecord
      // then takes only record_size of them. Record numbers start at 1.
      RecordBytes bytes(record_size < 8 ? 8 : record_size);
      bytes.Int32(0, static_cast<std::int32_t>(i)).Int32(4, 100 + static_cast<std::int32_t>(i));
      for (std::size_t k = 8; k < bytes.size(); ++k) bytes.Byte(k, static_cast<std::uint8_t>(0xA0 + i));
      EXPECT_TRUE(writer_.WriteRecord(table, static_cast<int>(i), bytes.data(), record_size));
    }
    return table;
  }

  // Reads through the reader's own handle. A failed ASSERT in here returns from this helper only,
  // and the calling test goes on.
  template <class List>
  void Read(List& list, int table) {
    ASSERT_TRUE(reader_.Lock());
    EXPECT_EQ(1, list.ReadFromSharedMemory(reader_, table));
    reader_.Unlock();
  }

  // The order of these members matters: they are constructed as declared, writer_ needs name_, and
  // reader_ opens the buffer that writer_ has set up.
  std::string name_;
  Zav::tools::TableWriter writer_;
  CIpcBuffer reader_;
};

// Records with ids 0 and -5 can be stored but not found. Of the two records with id 7, the one
// appended first answers.
TEST(DefinitionList, FindAnswersNothingForIdsBelowOneAndTheFirstOfDuplicates) {
  CTestDefList list;
  list.AppendCopy(Rec(0, 1));
  list.AppendCopy(Rec(-5, 2));
  list.AppendCopy(Rec(7, 3));
  list.AppendCopy(Rec(7, 4));
  EXPECT_EQ(nullptr, list.Find(0));
  EXPECT_EQ(nullptr, list.Find(-5));
  ASSERT_NE(nullptr, list.Find(7));
  EXPECT_EQ(3, list.Find(7)->Value);
  EXPECT_EQ(nullptr, list.Find(8));
}

TEST(DefinitionList, CopyFromNullKeepsTheListAndFromEmptyEmptiesIt) {
  CTestDefList list;
  list.AppendCopy(Rec(1));
  list.AppendCopy(Rec(2));
  list.CopyFrom(nullptr);
  EXPECT_EQ((std::vector<std::int32_t>{1, 2}), ListIds(list));
  // Copying a list onto itself must not delete its records before they are copied.
  list.CopyFrom(&list);
  EXPECT_EQ(2, list.GetCount());
  CTestDefList source;
  source.AppendCopy(Rec(9, 1, 0x11));
  source.AppendCopy(Rec(8, 2, 0x22));
  list.CopyFrom(&source);
  EXPECT_EQ((std::vector<std::int32_t>{9, 8}), ListIds(list));
  // Different addresses show that the records were duplicated; with shared pointers both
  // destructors would delete the same record.
  EXPECT_NE(source.Find(9), list.Find(9));
  EXPECT_EQ(0, list.Compare(source));
  const CTestDefList copy(&source);
  EXPECT_EQ(0, copy.Compare(source));
  const CTestDefList empty;
  list.CopyFrom(&empty);
  EXPECT_EQ(0, list.GetCount());
}

TEST(DefinitionList, DestructorLeavesTheRecordsToTheOwner) {
  auto* record = new sTestRec(Rec(3));
  {
    // Uses the base class directly, because the destructor of CTestDefList would delete the
    // record.
    CDefinitionList<CTestDefList, sTestRec, 0, kTestBlock> list;
    list.AddTail(record);
  }
  EXPECT_EQ(3, record->Id);  // still the owner's: the address sanitizer would catch a use after free
  delete record;
}

// A difference in counts is returned as it is: 3 - 5 = -2. An id that Find cannot answer in the
// other list gives 999, and that includes id 0 even when both lists hold it. Otherwise the sign of
// the first differing byte counts, taken as unsigned: 0x10 is below 0x90, though as signed chars
// 16 would be above -112.
TEST(DefinitionList, CompareByCountsIdsAndFirstDifferingByte) {
  const auto list_of = [](std::initializer_list<sTestRec> records) {
    auto list = std::make_unique<CTestDefList>();
    for (const sTestRec& record : records) list->AppendCopy(record);
    return list;
  };
  const struct {
    const char* fault;
    std::unique_ptr<CTestDefList> mine;
    std::unique_ptr<CTestDefList> theirs;
    int expected;
  } cases[] = {
      {"both empty", list_of({}), list_of({}), 0},
      {"counts 3 and 5", list_of({Rec(1), Rec(2), Rec(3)}), list_of({Rec(1), Rec(2), Rec(3), Rec(4), Rec(5)}), -2},
      {"id 0 in this list", list_of({Rec(0)}), list_of({Rec(0)}), 999},
      {"id missing in the other", list_of({Rec(1), Rec(2)}), list_of({Rec(1), Rec(3)}), 999},
      {"same records in another order", list_of({Rec(1, 5), Rec(2, 6)}), list_of({Rec(2, 6), Rec(1, 5)}), 0},
      {"byte 0x10 against 0x90", list_of({Rec(1, 0, 0x10)}), list_of({Rec(1, 0, 0x90)}), -1},
      {"byte 0x90 against 0x10", list_of({Rec(1, 0, 0x90)}), list_of({Rec(1, 0, 0x10)}), 1},
  };
  for (const auto& c : cases) EXPECT_EQ(c.expected, c.mine->Compare(*c.theirs)) << c.fault;
}

TEST(DefinitionList, CompareReadsTheIdAtTheListsOffset) {
  CMarkingDefList mine;
  CMarkingDefList theirs;
  mine.AppendCopy(Rec(0, 4));  // id 0 at byte 0, but this list's id is at byte 4
  theirs.AppendCopy(Rec(0, 4));
  EXPECT_EQ(0, mine.Compare(theirs));
  EXPECT_NE(nullptr, mine.Find(4));
}

// Reading appends and does not look for ids already present, so a caller that wants a fresh list
// has to empty it first.
TEST_F(TableFixture, ReadingATableTwiceDoublesAndAnEmptyTableChangesNothing) {
  const int table = Table(5, 16, 3);
  const int empty = Table(5, 16, 0);
  CTestDefList list;
  list.AppendCopy(Rec(42));
  Read(list, table);
  Read(list, empty);
  EXPECT_EQ((std::vector<std::int32_t>{42, 1, 2, 3}), ListIds(list));
  Read(list, table);
  EXPECT_EQ((std::vector<std::int32_t>{42, 1, 2, 3, 1, 2, 3}), ListIds(list));
  // Tail bytes of record i hold 0xA0 + i, so record 2 shows 0xA2.
  EXPECT_EQ(0xA2, list.Find(2)->Tail[7]);
}

// A table record of 8 bytes fills only the id and the value. The eight tail bytes keep what
// InitRecord put there: zeros in the plain list and 0x5A in the marking list.
TEST_F(TableFixture, SmallerTableRecordsLeaveTheRestAsTheListPreparesIt) {
  const int table = Table(4, 8, 2);
  CTestDefList zeroed;
  CMarkingDefList marked;
  Read(zeroed, table);
  Read(marked, table);
  ASSERT_EQ(2, zeroed.GetCount());
  EXPECT_EQ(102, zeroed.Find(2)->Value);
  EXPECT_EQ(Bytes(8, 0), Bytes(zeroed.Find(2)->Tail, zeroed.Find(2)->Tail + 8));
  // The marking list takes its id from byte 4, so the second record is found under its value, 100
  // + 2.
  EXPECT_EQ(Bytes(8, 0x5A), Bytes(marked.Find(102)->Tail, marked.Find(102)->Tail + 8));
}

// Each 24-byte table record gives its first 16 bytes. Checking the third one also proves the step
// from record to record: going on by 16 instead of 24 would land inside a neighbouring record.
TEST_F(TableFixture, LargerTableRecordsAreCutToTheRecord) {
  const int table = Table(3, 24, 3);
  CTestDefList list;
  Read(list, table);
  ASSERT_EQ(3, list.GetCount());
  EXPECT_EQ(Bytes(8, 0xA3), Bytes(list.Find(3)->Tail, list.Find(3)->Tail + 8));
}

TEST_F(TableFixture, RecordCountAboveTheSlotsReadsTheSlotsOnly) {
  const int table = Table(3, 16, 3);
  // The stored count of 1000 is cut to the three slots; following it would read past the table.
  writer_.SetRecordCount(table, 1000);
  CTestDefList list;
  Read(list, table);
  EXPECT_EQ((std::vector<std::int32_t>{1, 2, 3}), ListIds(list));
}

// The fixture holds a single table, whose index is 1, so 0 lies before the first and 2 and 50 lie
// after the last. The error is caught inside the loop so that control comes back to Unlock.
TEST_F(TableFixture, TableBeyondTheCountThrowsTheBuffersError) {
  Table(3, 16, 1);
  CTestDefList list;
  ASSERT_TRUE(reader_.Lock());
  for (int table : {0, 2, 50}) {
    try {
      static_cast<void>(list.ReadFromSharedMemory(reader_, table));
      ADD_FAILURE() << "table " << table << " was read";
    } catch (const std::out_of_range& error) {
      EXPECT_STREQ("IPCBuffer: Invalid block index", error.what());
    }
  }
  reader_.Unlock();
  EXPECT_EQ(0, list.GetCount());
}

TEST_F(TableFixture, WriteStopsAtTheSlotsAndStoresTheNumberWritten) {
  const int table = Table(2, 20, 0);
  CMarkingDefList list;
  // The id of this list is at byte 4, so 11, 12 and 13 go in as values.
  for (int id : {11, 12, 13}) list.AppendCopy(Rec(0, id, 0x01));
  CIpcBuffer& buffer = writer_.Buffer();
  ASSERT_TRUE(buffer.Lock());
  // Three records meet two slots: 13 is left out, yet the write succeeds, and the stored count
  // becomes 2.
  EXPECT_EQ(1, list.WriteToSharedMemory(buffer, table));
  buffer.Unlock();
  CMarkingDefList back;
  Read(back, table);
  ASSERT_EQ(2, back.GetCount());
  EXPECT_EQ(12, back.GetRecordAt(back.GetTailPosition())->Value);
  // The table mark arrives in the shared record, so the hook ran before the bytes were copied.
  EXPECT_EQ(0x77, back.Find(11)->Tail[7]);
  // The slot's 4 bytes beyond the record are zero.
  unsigned char slot[20];
  ASSERT_TRUE(reader_.Lock());
  EXPECT_EQ(CIpcBuffer::RecordCopy::Done, reader_.ReadRecord(table, 1, slot, sizeof slot));
  EXPECT_EQ(2u, reader_.GetRecordCount(table));
  reader_.Unlock();
  EXPECT_EQ(Bytes(4, 0), Bytes(slot + 16, slot + 20));
}

TEST(DefinitionListBlock, WrittenBlockReadsBackWithItsHooks) {
  CMarkingDefList list;
  list.AppendCopy(Rec(0, 1));
  list.AppendCopy(Rec(0, 2));
  CMemFile file;
  // Puts four bytes ahead of the block, like the files of the block builder, to show that
  // WriteBlock starts at the current position.
  file.Write(Bytes(4, 0).data(), 4);
  EXPECT_EQ(1, list.WriteBlock(file));
  // Four leading bytes, the 8-byte head and two records of 16 bytes make 44.
  EXPECT_EQ(4u + 8u + 32u, file.GetPosition());
  file.Seek(4, CFile::begin);
  CMarkingDefList back;
  EXPECT_EQ(1, back.ReadBlock(file));
  // Equality also covers the block mark: had only the written copy been marked, the two lists
  // would differ at Tail[6].
  EXPECT_EQ(0, back.Compare(list));
  EXPECT_EQ(0x66, back.Find(2)->Tail[6]);
}

TEST(DefinitionListBlock, ZeroSizeBlockReadsNothingAndSucceeds) {
  auto file = BlockFileBuilder().Block(kTestBlock, Bytes{}).MemFile();
  file->Seek(4, CFile::begin);
  CTestDefList list;
  EXPECT_EQ(1, list.ReadBlock(*file));
  EXPECT_EQ(0, list.GetCount());
}

TEST(DefinitionListBlock, UnknownLayoutReadsNothingAndKeepsEarlierRecords) {
  const Bytes record = RecordBytes(16).Int32(0, 5).bytes();
  auto file = BlockFileBuilder().Block(kTestBlock, record).Block(99, record).MemFile();
  file->Seek(4, CFile::begin);
  CTestDefList list;
  EXPECT_EQ(1, list.ReadBlock(*file));
  // An id this list has no layout for answers 0, unlike an empty block, which answers 1. Records
  // read by an earlier call stay.
  EXPECT_EQ(0, list.ReadBlock(*file));
  EXPECT_EQ((std::vector<std::int32_t>{5}), ListIds(list));
}

// The block holds 16 + 6 = 22 bytes. The value of the first record would show up in the second if
// a buffer were reused without clearing, and the 0xFF bytes of the next block would show up if
// reading went past the block's end.
TEST(DefinitionListBlock, LastPartialRecordIsZeroPaddedAtTheBlocksEnd) {
  Bytes data = RecordBytes(16).Int32(0, 1).Int32(4, 0x0A0B0C0D).bytes();
  const Bytes partial = RecordBytes(6).Int32(0, 2).bytes();
  data.insert(data.end(), partial.begin(), partial.end());
  auto file = BlockFileBuilder().Block(kTestBlock, data).Block(33, 16, 0xFF).MemFile();
  file->Seek(4, CFile::begin);
  CTestDefList list;
  EXPECT_EQ(1, list.ReadBlock(*file));
  // The position must be exactly at the end of the block, 4 + 8 + 22 = 34, because the next block
  // head is read from there.
  EXPECT_EQ(4u + 8u + 22u, file->GetPosition());
  ASSERT_EQ((std::vector<std::int32_t>{1, 2}), ListIds(list));
  EXPECT_EQ(0, list.Find(2)->Value);
  EXPECT_EQ(Bytes(8, 0), Bytes(list.Find(2)->Tail, list.Find(2)->Tail + 8));
}

// The head promises 32 bytes but the file has 21, so the second record gets 5 of its 16 bytes.
// Unlike a record cut by the block's own size, this one is dropped and the read answers 0, while
// the complete record before it is kept.
TEST(DefinitionListBlock, FileEndingInsideARecordFailsAndDropsIt) {
  const Bytes record = RecordBytes(16).Int32(0, 1).bytes();
  Bytes data(record.size() + 5);
  std::copy(record.begin(), record.end(), data.begin());
  std::copy_n(record.begin(), 5, data.begin() + static_cast<std::ptrdiff_t>(record.size()));
  auto file = BlockFileBuilder().BlockWithSize(kTestBlock, 32, data).MemFile();
  file->Seek(4, CFile::begin);
  CTestDefList list;
  EXPECT_EQ(0, list.ReadBlock(*file));
  EXPECT_EQ((std::vector<std::int32_t>{1}), ListIds(list));
  // A head that is cut short reads nothing.
  auto torn = BlockFileBuilder().Raw(Bytes{38, 0, 0}).MemFile();
  torn->Seek(4, CFile::begin);
  EXPECT_EQ(0, list.ReadBlock(*torn));
  EXPECT_EQ(1, list.GetCount());
}

// A negative size counts as an empty block, even though 16 bytes follow the head: nothing is read
// and the answer is 1.
TEST(DefinitionListBlock, NegativeSizeReadsNothing) {
  auto file = BlockFileBuilder().BlockWithSize(kTestBlock, -16, Bytes(16, 1)).MemFile();
  file->Seek(4, CFile::begin);
  CTestDefList list;
  EXPECT_EQ(1, list.ReadBlock(*file));
  EXPECT_EQ(0, list.GetCount());
}

// Two tables make a pair and the first 20 do not count: 24 gives (24 - 20) / 2 = 2, and 23 rounds
// down to 1. The case of 0 tables matters because the count is unsigned, and 0 - 20 would wrap to
// a huge number.
TEST(TemplateTable, ComputationPairsFollowTable20) {
  const struct {
    std::uint32_t tables;
    int pairs;
  } cases[] = {{0, 0}, {20, 0}, {21, 0}, {22, 1}, {23, 1}, {24, 2}};
  for (const auto& c : cases) EXPECT_EQ(c.pairs, GetComputationPairCount(c.tables)) << c.tables;
}

}  // namespace
