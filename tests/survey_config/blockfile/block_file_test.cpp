// The template block file: finding blocks under the stored count, writing
// heads with their true size, the walks to the end that free and recount,
// copying and collecting blocks, event chains, and files whose counts and
// sizes lie (negative, past the end, huge) ending every walk without a hang.
#include "survey_config/blockfile/block_file.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/mfc/file.h"
#include "tests/survey_config/support/block_file_builder.h"

namespace {

using zav_test::BlockFileBuilder;
using zav_test::Bytes;
using zav_test::FileBytes;
using zav_test::RecordBytes;

// memcpy, because heads fall on unaligned offsets such as 13. Nothing checks bounds: four bytes
// must follow the offset.
std::int32_t Int32At(const Bytes& bytes, std::size_t offset) {
  std::int32_t value = 0;
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

// Three blocks 33 (4 bytes), 8 (6 bytes), 35 (2 bytes): heads at 4, 16, 30.
BlockFileBuilder ThreeBlocks() {
  // Each head lies at the previous head + 8 + its size: 4 + 8 + 4 = 16, 16 + 8 + 6 = 30, and the
  // file ends at 40. The tests below expect these offsets, so a size changed here breaks them.
  return BlockFileBuilder().Block(33, 4, 0x33).Block(8, 6, 0x08).Block(35, 2, 0x35);
}

TEST(FindBlock, FindsTheFirstBlockOfAnIdAndStandsAtItsHead) {
  auto file = ThreeBlocks().Block(33, 3, 0x44).MemFile();
  EXPECT_EQ(1, FindBlock(*file, 33));
  EXPECT_EQ(4u, file->GetPosition());
  EXPECT_EQ(1, FindBlock(*file, 35));
  EXPECT_EQ(30u, file->GetPosition());
  EXPECT_EQ(0, FindBlock(*file, 26));
  EXPECT_EQ(0u, file->GetPosition());
}

TEST(FindBlock, TrustsTheStoredCountAndRecountCoversEveryBlock) {
  auto file = ThreeBlocks().Count(2).MemFile();
  EXPECT_EQ(0, FindBlock(*file, 35));
  file->Seek(13, CFile::begin);
  // The recount follows the sizes to the end of the file, not the count, and corrects 2 to 3. It
  // returns the position the caller had, 13, and leaves the file there although it wrote at 0.
  EXPECT_EQ(13u, RecountBlocks(*file));
  EXPECT_EQ(13u, file->GetPosition());
  EXPECT_EQ(3, Int32At(FileBytes(*file), 0));
  EXPECT_EQ(1, FindBlock(*file, 35));
}

TEST(FindBlock, CountAboveTenThousandFindsNothingAndStandsAfterTheCount) {
  // 10000 is the last count accepted. Above it the search gives up right after reading the count,
  // so the file stands at 4, not at 0 as after a search under a good count that found nothing.
  auto file = ThreeBlocks().Count(10001).MemFile();
  EXPECT_EQ(0, FindBlock(*file, 33));
  EXPECT_EQ(4u, file->GetPosition());
  auto at_limit = ThreeBlocks().Count(10000).MemFile();
  EXPECT_EQ(1, FindBlock(*at_limit, 33));
}

TEST(FindBlock, NegativeCountAndShortFilesFindNothing) {
  // No count at all, two of its four bytes, and -3 before sound blocks. Writing left the last two
  // files at their end, so position 0 shows that FindBlock moved them back.
  for (const Bytes& content : {Bytes{}, Bytes{1, 0}, ThreeBlocks().Count(-3).bytes()}) {
    auto file = std::make_unique<CMemFile>();
    if (!content.empty()) file->Write(content.data(), static_cast<UINT>(content.size()));
    EXPECT_EQ(0, FindBlock(*file, 33));
    EXPECT_EQ(0u, file->GetPosition());
  }
}

// Heads that lie: each file must end every walk at the bad head.
struct BadHeadCase {
  const char* fault;
  Bytes content;
};
void PrintTo(const BadHeadCase& c, std::ostream* out) { *out << c.fault; }

class BadHeads : public ::testing::TestWithParam<BadHeadCase> {};

// The bad head is at 16, behind the sound block 33. The searches must run first, under the stored
// count of 3: RecountBlocks rewrites it to 1, and a later search would then stop because of the
// count and no longer test the bad head.
TEST_P(BadHeads, EndEveryWalkWithoutAHang) {
  const Bytes& content = GetParam().content;
  CMemFile file;
  file.Write(content.data(), static_cast<UINT>(content.size()));
  // The good first block is found; the block behind the bad head is not.
  EXPECT_EQ(1, FindBlock(file, 33));
  EXPECT_EQ(0, FindBlock(file, 35));
  EXPECT_EQ(0, SeekEndOfBlocks(file));
  EXPECT_EQ(0, SeekPastBlock(file, 35));
  // Walks to the end: one sound block.
  RecountBlocks(file);
  EXPECT_EQ(1, Int32At(FileBytes(file), 0));
  FreeBlocksOfId(file, 8);
  EXPECT_EQ(8, Int32At(FileBytes(file), 16));
  sBlockHead head{};
  int steps = 0;
  for (int more = FirstBlockHead(file, head); more != 0; more = NextBlockHead(file, head)) {
    // Leaves the test at the tenth step, so a walk that circles fails instead of hanging.
    ASSERT_LT(++steps, 10);
  }
  EXPECT_EQ(1, steps);
  file.Seek(16, CFile::begin);
  EXPECT_EQ(0, SkipBlock(file));
  EXPECT_EQ(16u, file.GetPosition());
  CByteArray after;
  EXPECT_EQ(0, CollectBlocksAfterEvents(file, after));
}

// With size -8 the next head would be at 16 + 8 - 8 = 16, the same head again without end. With
// 1000 it would be at 1024 in a file of 40 bytes. With 0x7fffffff the sum 24 + 2147483647 no
// longer fits a signed 32-bit integer, so a bounds check done in that type would overflow.
INSTANTIATE_TEST_SUITE_P(
    Walks, BadHeads,
    ::testing::Values(
        BadHeadCase{"negative size", BlockFileBuilder().Count(3).Block(33, 4).BlockWithSize(8, -8, Bytes(8, 0)).Block(35, 2).bytes()},
        BadHeadCase{"size past the end", BlockFileBuilder().Count(3).Block(33, 4).BlockWithSize(8, 1000, Bytes(6, 0)).Block(35, 2).bytes()},
        BadHeadCase{"size far past the end", BlockFileBuilder().Count(3).Block(33, 4).BlockWithSize(8, 0x7fffffff, Bytes(6, 0)).bytes()}),
    [](const auto& info) {
      std::string name = info.param.fault;
      for (char& c : name) if (c == ' ') c = '_';
      return name;
    });

TEST(SeekEndOfBlocks, StandsAtTheEndOfTheLastCountedBlock) {
  // A count of 2 ends behind block 8, at 30. A count above the real number is no failure: with 7
  // the walk stops at the end of the file and still returns 1, unlike a bad head, which gives 0.
  auto file = ThreeBlocks().Count(2).MemFile();
  EXPECT_EQ(1, SeekEndOfBlocks(*file));
  EXPECT_EQ(30u, file->GetPosition());
  auto more_counted = ThreeBlocks().Count(7).MemFile();
  EXPECT_EQ(1, SeekEndOfBlocks(*more_counted));
  EXPECT_EQ(more_counted->GetLength(), more_counted->GetPosition());
  auto negative = ThreeBlocks().Count(-1).MemFile();
  EXPECT_EQ(0, SeekEndOfBlocks(*negative));
}

TEST(BlockWalk, FirstAndNextHeadsVisitEveryBlockPastTheCount) {
  auto file = ThreeBlocks().Count(1).MemFile();
  sBlockHead head{};
  std::vector<int> ids;
  // The heads are followed by their sizes, so a count of 1 still yields three. A count of 0 does
  // matter: FirstBlockHead then returns 0 although heads are there.
  for (int more = FirstBlockHead(*file, head); more != 0; more = NextBlockHead(*file, head)) ids.push_back(head.Id);
  EXPECT_EQ((std::vector<int>{33, 8, 35}), ids);
  auto empty = ThreeBlocks().Count(0).MemFile();
  EXPECT_EQ(0, FirstBlockHead(*empty, head));
}

TEST(BlockWalk, SeekPastBlockStandsAtTheBlocksEnd) {
  auto file = ThreeBlocks().MemFile();
  EXPECT_EQ(1, SeekPastBlock(*file, 8));
  EXPECT_EQ(30u, file->GetPosition());
  EXPECT_EQ(0, SeekPastBlock(*file, 9));
  EXPECT_EQ(3, GetBlockCount(*file));
  EXPECT_EQ(4u, file->GetPosition());
}

TEST(BlockWrite, EndBlockWritesTheTrueSizeAndLeavesTheCount) {
  auto file = BlockFileBuilder().Count(5).MemFile();
  file->SeekToEnd();
  // BeginBlock leaves room for the 8-byte head and returns where the data starts, 4 + 8 = 12.
  // EndBlock needs that offset to fill in the head, then stands at the end of the data, 12 + 13 =
  // 25, ready for another block. Neither raises the count, so the writer must set it or recount.
  const ULONGLONG start = BeginBlock(*file);
  EXPECT_EQ(12u, start);
  const Bytes data(13, 0xAB);
  file->Write(data.data(), static_cast<UINT>(data.size()));
  EndBlock(*file, start, file->GetPosition() - start, 33);
  EXPECT_EQ(25u, file->GetPosition());
  const Bytes content = FileBytes(*file);
  EXPECT_EQ(33, Int32At(content, 4));
  EXPECT_EQ(13, Int32At(content, 8));
  EXPECT_EQ(5, Int32At(content, 0));
}

TEST(BlockRewrite, FreeBlocksOfIdKeepsSizesAndPosition) {
  auto file = ThreeBlocks().MemFile();
  file->Seek(9, CFile::begin);
  // Freeing sets only the id to 0. Size and data stay, so the blocks behind are still reached at
  // the same offsets.
  EXPECT_EQ(9u, FreeBlocksOfId(*file, 8));
  EXPECT_EQ(9u, file->GetPosition());
  const Bytes content = FileBytes(*file);
  EXPECT_EQ(33, Int32At(content, 4));
  EXPECT_EQ(4, Int32At(content, 8));
  EXPECT_EQ(0, Int32At(content, 16));
  EXPECT_EQ(6, Int32At(content, 20));
  EXPECT_EQ(35, Int32At(content, 30));
  EXPECT_EQ(0x08, content[24]);
  EXPECT_STREQ("Unused block type", GetBlockTypeName(Int32At(content, 16)).GetString());
}

TEST(BlockRewrite, FreeBlocksExceptEventsKeepsBlocks7And15) {
  auto file = BlockFileBuilder().Block(33, 1).Block(7, 1).Block(15, 1).Block(12, 1).MemFile();
  FreeBlocksExceptEvents(*file);
  const Bytes content = FileBytes(*file);
  EXPECT_EQ(0, Int32At(content, 4));
  EXPECT_EQ(7, Int32At(content, 13));
  EXPECT_EQ(15, Int32At(content, 22));
  EXPECT_EQ(0, Int32At(content, 31));
}

TEST(BlockRewrite, FilesTooShortOrEmptyAreLeftAlone) {
  auto tiny = BlockFileBuilder().Count(3).MemFile();
  FreeBlocksOfId(*tiny, 0);
  FreeBlocksExceptEvents(*tiny);
  EXPECT_EQ(3, Int32At(FileBytes(*tiny), 0));
  // A recount finds no block behind the count.
  RecountBlocks(*tiny);
  EXPECT_EQ(0, Int32At(FileBytes(*tiny), 0));
  // A stored 0 means an empty file even with heads behind it: the recount does not raise it,
  // though it raises a 2 to 3, and nothing is freed.
  auto none = ThreeBlocks().Count(0).MemFile();
  RecountBlocks(*none);
  FreeBlocksOfId(*none, 33);
  EXPECT_EQ(0, Int32At(FileBytes(*none), 0));
  EXPECT_EQ(33, Int32At(FileBytes(*none), 4));
}

TEST(CopyBlock, CopiesHeadAndDataToTheDestinationsPosition) {
  auto file = ThreeBlocks().MemFile();
  file->Seek(7, CFile::begin);
  EXPECT_EQ(0, CopyBlock(*file, nullptr, 8));
  CMemFile destination;
  destination.Write("XY", 2);
  EXPECT_EQ(0, CopyBlock(*file, &destination, 99));
  EXPECT_EQ(1, CopyBlock(*file, &destination, 8));
  // The source goes back to 7; the copy lands behind XY, with its id at 2, its size at 6 and its
  // data from 10.
  EXPECT_EQ(7u, file->GetPosition());
  const Bytes copied = FileBytes(destination);
  ASSERT_EQ(2u + 8u + 6u, copied.size());
  EXPECT_EQ(8, Int32At(copied, 2));
  EXPECT_EQ(6, Int32At(copied, 6));
  EXPECT_EQ(Bytes(6, 0x08), Bytes(copied.begin() + 10, copied.end()));
}

TEST(CollectBlocksAfterEvents, TakesEveryCountedBlockAfterTheFirstEventsBlock) {
  // Only the first block 7 marks the start; the second is collected like any other block, so 9 +
  // 10 = 19 bytes come back, heads included. The head of id 16 lies behind the four counted blocks
  // and must stay out.
  auto file = BlockFileBuilder().Block(33, 2, 1).Block(7, 3, 7).Block(12, 1, 0x12).Block(7, 2, 0x77).Raw(RecordBytes(8).Int32(0, 16).Int32(4, 0).bytes()).Count(4).MemFile();
  CByteArray blocks;
  // A byte from before shows that the array is replaced, not added to.
  blocks.Add(0xEE);
  EXPECT_EQ(1, CollectBlocksAfterEvents(*file, blocks));
  const Bytes expected = BlockFileBuilder().Block(12, 1, 0x12).Block(7, 2, 0x77).bytes();
  ASSERT_EQ(static_cast<INT_PTR>(expected.size() - 4), blocks.GetSize());
  EXPECT_EQ(0, std::memcmp(expected.data() + 4, blocks.GetData(), expected.size() - 4));
  EXPECT_EQ(0u, file->GetPosition());

  auto no_events = ThreeBlocks().MemFile();
  EXPECT_EQ(0, CollectBlocksAfterEvents(*no_events, blocks));
  EXPECT_EQ(0, blocks.GetSize());
}

TEST(AppendEventRecord, ChainsRecordsThroughTheirFirstInt32) {
  CMemFile file;
  file.Write(Bytes(4, 0).data(), 4);  // something before the events block
  const ULONGLONG data_offset = BeginBlock(file);
  int first = -1;
  int last = -1;
  const Bytes record = RecordBytes(12).Int32(0, -1).Int32(4, 0x1111).bytes();
  // first and last are offsets from data_offset, -1 while there is no record, and the caller keeps
  // them between calls. Each append writes the new offset into the record at last, so the links
  // become 12, 24 and -1. The file must then go back behind the newest record, 12 + 36 = 48, or
  // the next append would overwrite data.
  EXPECT_EQ(1, AppendEventRecord(file, record.data(), 12, first, last, static_cast<std::int32_t>(data_offset)));
  EXPECT_EQ(0, first);
  EXPECT_EQ(0, last);
  EXPECT_EQ(-1, Int32At(FileBytes(file), data_offset));
  AppendEventRecord(file, record.data(), 12, first, last, static_cast<std::int32_t>(data_offset));
  AppendEventRecord(file, record.data(), 12, first, last, static_cast<std::int32_t>(data_offset));
  EXPECT_EQ(0, first);
  EXPECT_EQ(24, last);
  EXPECT_EQ(data_offset + 36, file.GetPosition());
  const Bytes content = FileBytes(file);
  EXPECT_EQ(12, Int32At(content, data_offset + 0));
  EXPECT_EQ(24, Int32At(content, data_offset + 12));
  EXPECT_EQ(-1, Int32At(content, data_offset + 24));
  EXPECT_EQ(0x1111, Int32At(content, data_offset + 28));
}

TEST(ReadVersionBlock, ReadsBlock26OrZero) {
  auto with_version = ThreeBlocks().Block(26, RecordBytes(4).Int32(0, 7)).MemFile();
  EXPECT_EQ(7, ReadVersionBlock(*with_version));
  auto without = ThreeBlocks().MemFile();
  EXPECT_EQ(0, ReadVersionBlock(*without));
  // Two bytes cannot hold the version: a read that ignored the size would run on into the head of
  // block 33.
  auto too_small = BlockFileBuilder().Block(26, Bytes{9, 9}).Block(33, 4, 0xFF).MemFile();
  EXPECT_EQ(0, ReadVersionBlock(*too_small));
}

TEST(BlockFileOnDisk, WrittenBlocksAreFoundAfterReopening) {
  zav_test::TempFile path("blockfile");
  {
    CFile file(path.path().c_str(), CFile::modeCreate | CFile::modeReadWrite);
    // Written by hand, as EndBlock leaves the count alone. Block 26 then takes 4 to 16, which puts
    // the head of block 33 at 16.
    const std::int32_t count = 2;
    file.Write(&count, sizeof count);
    for (int id : {26, 33}) {
      const ULONGLONG start = BeginBlock(file);
      const std::int32_t value = id * 10;
      file.Write(&value, sizeof value);
      EndBlock(file, start, file.GetPosition() - start, id);
    }
  }
  CFile file(path.path().c_str(), CFile::modeRead);
  EXPECT_EQ(260, ReadVersionBlock(file));
  ASSERT_EQ(1, FindBlock(file, 33));
  EXPECT_EQ(16u, file.GetPosition());
  EXPECT_EQ(1, SeekEndOfBlocks(file));
  EXPECT_EQ(file.GetLength(), file.GetPosition());
}

}  // namespace
