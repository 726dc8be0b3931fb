// CHdrSubList: filling from a header list by one or two ids, the table read
// and write, and blocks that keep their length with short records
// zero-filled.
#include "survey_config/header/hdr_sub_list.h"

#include <gtest/gtest.h>

#include "tests/survey_config/header/hdr_test_support.h"

namespace {

using zav_test::Bytes;
using zav_test::HdrData;
using zav_test::HdrTableFixture;
using zav_test::RecordBytes;

// Fills sub-lists from header lists and shared tables and compares the blocks by the int32 at byte
// 0 of each record, which FirstInts collects in order. The table tests use the fixture's writer_
// and reader_ and hold the lock of the buffer in use around each transfer. The others build a
// COwningHdrList, whose destructor calls DeleteAll, so the added records are released even when an
// assertion leaves the test early.
class COwningHdrList : public CHdrList {
 public:
  ~COwningHdrList() override { DeleteAll(); }
};

std::vector<std::int32_t> FirstInts(const CHdrSubList& sub) {
  std::vector<std::int32_t> values;
  // The loop has no step of its own: GetNextBlock moves the position on and sets it to null after
  // the last block.
  for (POSITION position = sub.GetHeadPosition(); position != nullptr;) {
    const CHdrSubList::Block* block = sub.GetNextBlock(position);
    // A block too short for an int32 gives -999, a value no test stores, instead of a read past
    // its end.
    values.push_back(Zav::BoundedBytes(block->data(), block->size()).ReadOr<std::int32_t>(0, -999));
  }
  return values;
}

TEST_F(HdrTableFixture, SubListReadAppendsOneBlockPerRecord) {
  // The table has four slots but three records, and the unused slot must not turn into a block.
  const int table = writer_.AddTable(19, 4, 136);
  for (int i = 1; i <= 3; ++i) ASSERT_TRUE(writer_.WriteRecord(table, i, HdrData(193, i).data(), 136));
  CHdrSubList sub;
  ASSERT_TRUE(reader_.Lock());
  EXPECT_EQ(1, sub.ReadFromSharedMemory(reader_, table));
  // Reading again does not clear the sub-list first, so 1, 2, 3 appears twice.
  EXPECT_EQ(1, sub.ReadFromSharedMemory(reader_, table));
  reader_.Unlock();
  EXPECT_EQ((std::vector<std::int32_t>{1, 2, 3, 1, 2, 3}), FirstInts(sub));
  EXPECT_EQ(136u, sub.GetBlockAt(sub.GetHeadPosition())->size());
}

TEST_F(HdrTableFixture, SubListWriteSetsTheCountToTheBlocksWritten) {
  const int table = writer_.AddTable(20, 5, 32);
  // All five slots are filled with 0xEE first, so bytes or records that the later write fails to
  // replace would show.
  for (int i = 1; i <= 5; ++i) ASSERT_TRUE(writer_.WriteRecord(table, i, Bytes(32, 0xEE).data(), 32));
  CHdrSubList sub;
  sub.AppendBlock(Zav::BoundedBytes(HdrData(194, 7).data(), 32), 32);
  sub.AppendBlock(Zav::BoundedBytes(HdrData(194, 8).data(), 8), 8);  // shorter than the slot
  ASSERT_TRUE(writer_.Lock());
  // The result 1 stands for success, not for a number of blocks: two are written here.
  EXPECT_EQ(1, sub.WriteToSharedMemory(writer_.Buffer(), table));
  writer_.Unlock();
  CHdrSubList back;
  ASSERT_TRUE(reader_.Lock());
  EXPECT_EQ(2u, reader_.GetRecordCount(table));
  EXPECT_EQ(1, back.ReadFromSharedMemory(reader_, table));
  reader_.Unlock();
  EXPECT_EQ((std::vector<std::int32_t>{7, 8}), FirstInts(back));
  const CHdrSubList::Block* second = back.GetBlockAt(back.GetTailPosition());
  // The second block had 8 bytes for a 32-byte slot. The other 24 must be zero, not the earlier
  // 0xEE.
  EXPECT_EQ(Bytes(24, 0), Bytes(second->begin() + 8, second->end()));
}

TEST_F(HdrTableFixture, SubListWriteStopsAtTheSlots) {
  const int table = writer_.AddTable(20, 1, 32);
  CHdrSubList sub;
  for (int i = 0; i < 3; ++i) sub.AppendBlock(Zav::BoundedBytes(HdrData(194, i).data(), 32), 32);
  ASSERT_TRUE(writer_.Lock());
  // Three blocks meet one slot: the surplus is dropped and the call still reports 1.
  EXPECT_EQ(1, sub.WriteToSharedMemory(writer_.Buffer(), table));
  EXPECT_EQ(1u, writer_.Buffer().GetRecordCount(table));
  writer_.Unlock();
}

TEST(HdrSubList, FillTakesRecordsOfOneOrTwoIdsInListOrder) {
  COwningHdrList list;
  list.AddRecord(193, 136, HdrData(193, 1).data(), -1);
  list.AddRecord(13, 72, HdrData(13, 2).data(), -1);
  list.AddRecord(194, 32, HdrData(194, 3).data(), -1);
  list.AddRecord(193, 136, HdrData(193, 4).data(), -1);
  CHdrSubList sub(193, 194, list, 32);
  // The blocks keep the order of the list and are not grouped by id, so the 194 with value 3 stays
  // between the two 193 records.
  EXPECT_EQ((std::vector<std::int32_t>{1, 3, 4}), FirstInts(sub));
  // Fill replaces what the sub-list held, and an id without records therefore leaves it empty.
  sub.Fill(193, list, 136);
  EXPECT_EQ((std::vector<std::int32_t>{1, 4}), FirstInts(sub));
  sub.Fill(999, list, 136);
  EXPECT_EQ(0, sub.GetCount());
  const CHdrSubList one(13, list, 72);
  EXPECT_EQ((std::vector<std::int32_t>{2}), FirstInts(one));
}

TEST(HdrSubList, ShortRecordsAreZeroFilledToTheBlockSize) {
  COwningHdrList list;
  list.AddRecord(139, 4, RecordBytes(4).Int32(0, -1).data(), -1);
  const CHdrSubList sub(139, list, 16);
  ASSERT_EQ(1, sub.GetCount());
  const CHdrSubList::Block* block = sub.GetBlockAt(sub.GetHeadPosition());
  EXPECT_EQ(Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), *block);
  // Copying with a smaller block size cuts the blocks: of 16 bytes the first 6 remain.
  const CHdrSubList copy(sub, 6);
  EXPECT_EQ(Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0, 0}), *copy.GetBlockAt(copy.GetHeadPosition()));
}

}  // namespace
