// The header records in the template block file: block 33 written and read
// back for every record type, the old block 1, the event indexes with and
// without observation events (block 7), and damaged blocks, which fail with
// 42348 before anything is allocated, keep what was read and leave the file
// as it was.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "foundation/log/log.h"
#include "platform/mfc/file.h"
#include "platform/suite/unit_library.h"
#include "survey_config/header/hdr_list.h"
#include "tests/survey_config/header/hdr_upgrade_support.h"
#include "tests/survey_config/support/block_file_builder.h"

namespace zav_test {
namespace {

constexpr int kDataId = 145;  // a data record id: no fixed size

// One block-33 record: int32 N, byte Type, int32 id, N bytes, int32 event index.
Bytes Record33(std::int32_t id, const Bytes& data, std::int32_t eventIndex = -1, std::uint8_t type = 0,
               std::optional<std::int32_t> declaredSize = std::nullopt) {
  const std::int32_t size = declaredSize.value_or(static_cast<std::int32_t>(data.size()));
  Bytes out = RecordBytes(9).Int32(0, size).Byte(4, type).Int32(5, id).bytes();
  out.insert(out.end(), data.begin(), data.end());
  const Bytes tail = RecordBytes(4).Int32(0, eventIndex).bytes();
  out.insert(out.end(), tail.begin(), tail.end());
  return out;
}

// One block-1 record: int32 id, the id's fixed size of data, event index, second index.
Bytes Record1(std::int32_t id, const Bytes& data, std::int32_t eventIndex, std::int32_t secondIndex) {
  Bytes out = RecordBytes(4).Int32(0, id).bytes();
  out.insert(out.end(), data.begin(), data.end());
  const Bytes tail = RecordBytes(8).Int32(0, eventIndex).Int32(4, secondIndex).bytes();
  out.insert(out.end(), tail.begin(), tail.end());
  return out;
}

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// Data of `size` bytes that tell the record apart: the pattern shifted by id.
Bytes DataFor(int id, std::size_t size) {
  Bytes data(size);
  for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<std::uint8_t>((i + static_cast<std::size_t>(id) * 7) % 251 + 1);
  return data;
}

// A list with one record of every id of a fixed size and a data record of an
// odd size, each with a Type and an event index of its own.
void FillEveryType(CHdrList& list) {
  for (int id = 1; id < HDR_ID_COUNT; ++id) {
    const int size = GetHdrRecordSize(id);
    if (size <= 0) continue;
    const Bytes data = DataFor(id, static_cast<std::size_t>(size));
    list.AddRecord(id, size, data.data(), id * 3);
    list.FindEntry(id, 1)->Type = static_cast<std::uint8_t>(id);
  }
  const Bytes odd = DataFor(kDataId, 13);
  list.AddRecord(kDataId, 13, odd.data(), 4711);
  list.FindEntry(kDataId, 1)->Type = 9;
}

std::int32_t Int32At(const Bytes& bytes, std::size_t offset) {
  std::int32_t value = 0;
  std::memcpy(&value, bytes.data() + offset, 4);
  return value;
}

struct ReadResult {
  bool ok;
  Bytes before;
  Bytes after;
};

ReadResult ReadFrom(CHdrList& list, CFile& file, bool report = false, int upgrade = 0) {
  ReadResult result{false, FileBytes(file), {}};
  result.ok = list.ReadBlock(file, report, upgrade);
  result.after = FileBytes(file);
  return result;
}

void ExpectSameRecords(const CHdrList& read, const CHdrList& written, bool eventsKept) {
  ASSERT_EQ(read.GetCount(), written.GetCount());
  POSITION a = read.GetHeadPosition();
  POSITION b = written.GetHeadPosition();
  while (a != nullptr && b != nullptr) {
    const sHdrEntry* got = read.GetNextEntry(a);
    const sHdrEntry* want = written.GetNextEntry(b);
    SCOPED_TRACE(want->RecId);
    EXPECT_EQ(got->RecId, want->RecId);
    EXPECT_EQ(got->Size, want->Size);
    EXPECT_EQ(got->Type, want->Type);
    EXPECT_EQ(got->EventIndex, eventsKept ? want->EventIndex : -1);
    EXPECT_EQ(got->SecondIndex, -1);
    EXPECT_EQ(got->FilePos, want->FilePos);
    EXPECT_TRUE(SameBytes(Bytes(got->Data.begin(), got->Data.begin() + got->Size),
                          Bytes(want->Data.begin(), want->Data.begin() + want->Size)));
  }
}

// Writes `list` after the blocks of `builder` (the count covering block 33).
std::unique_ptr<CMemFile> WrittenFile(CHdrList& list, BlockFileBuilder builder, int mode = 0) {
  auto file = builder.MemFile();
  file->SeekToEnd();
  EXPECT_TRUE(list.WriteBlock(*file, mode));
  return file;
}

TEST(HdrBlockFile, EveryRecordTypeReadsBackWithEvents) {
  OwnedHdrList written;
  FillEveryType(written);
  auto file = WrittenFile(written, BlockFileBuilder().Count(2).Block(7, 12, 0xEE));
  const Bytes bytes = FileBytes(*file);
  for (POSITION position = written.GetHeadPosition(); position != nullptr;) {
    const sHdrEntry* entry = written.GetNextEntry(position);
    EXPECT_EQ(Int32At(bytes, static_cast<std::size_t>(entry->FilePos)), entry->EventIndex);
  }
  file->SeekToBegin();
  OwnedHdrList read;
  ASSERT_TRUE(read.ReadBlock(*file, false, 0));
  ExpectSameRecords(read, written, true);
}

TEST(HdrBlockFile, WithoutEventsEveryEventIndexReadsAsMinusOne) {
  OwnedHdrList written;
  FillEveryType(written);
  auto file = WrittenFile(written, BlockFileBuilder().Count(1));
  file->SeekToBegin();
  OwnedHdrList read;
  read.AddRecord(2, GetHdrRecordSize(2), nullptr, 17);  // in the list before the read
  ASSERT_TRUE(read.ReadBlock(*file, false, 0));
  EXPECT_EQ(read.FindEntry(2, 1)->EventIndex, -1);
  read.RemoveRecord(2, 1);
  ExpectSameRecords(read, written, false);
}

TEST(HdrBlockFile, RealTemporaryFileRoundTrip) {
  TempFile temp("hdrblk");
  temp.Write(BlockFileBuilder().Count(2).Block(7, 4, 0).bytes());
  OwnedHdrList written;
  FillEveryType(written);
  {
    CFile file(temp.path().c_str(), CFile::modeReadWrite);
    file.SeekToEnd();
    ASSERT_TRUE(written.WriteBlock(file, 0));
  }
  CFile file(temp.path().c_str(), CFile::modeRead);
  OwnedHdrList read;
  ASSERT_TRUE(read.ReadBlock(file, false, 0));
  ExpectSameRecords(read, written, true);
}

TEST(HdrBlockFile, ModeOneWritesAndKeepsMinusOne) {
  OwnedHdrList list;
  list.AddRecord(24, 28, nullptr, 5);
  list.AddRecord(kDataId, 3, nullptr, 6);
  auto file = WrittenFile(list, BlockFileBuilder().Count(2).Block(7, 4, 0), 1);
  const Bytes bytes = FileBytes(*file);
  for (POSITION position = list.GetHeadPosition(); position != nullptr;) {
    const sHdrEntry* entry = list.GetNextEntry(position);
    EXPECT_EQ(entry->EventIndex, -1);
    EXPECT_EQ(Int32At(bytes, static_cast<std::size_t>(entry->FilePos)), -1);
  }
  // The block: head {33, size}, then 9 + 28 + 4 and 9 + 3 + 4 bytes.
  EXPECT_EQ(Int32At(bytes, 4 + 8 + 4), 33);
  EXPECT_EQ(Int32At(bytes, 4 + 8 + 4 + 4), 57);
}

TEST(HdrBlockFile, OldBlockOneKeepsBothIndexesAndTypeZero) {
  const Bytes data = DataFor(24, 28);
  auto file = BlockFileBuilder().Block(7, 4, 0).Block(1, Join({Record1(24, data, 8, 9), Record1(139, Bytes(4, 1), 10, 11)})).MemFile();
  OwnedHdrList list;
  ASSERT_TRUE(list.ReadBlock(*file, false, 0));
  ASSERT_EQ(list.GetCount(), 2);
  const sHdrEntry* first = list.FindEntry(24, 1);
  EXPECT_EQ(first->EventIndex, 8);
  EXPECT_EQ(first->SecondIndex, 9);
  EXPECT_EQ(first->Type, 0);
  EXPECT_EQ(first->FilePos, 4 + 8 + 8 + 4 + 4 + 28);
  EXPECT_TRUE(SameBytes(RecordData(list, 24), data));
  EXPECT_EQ(list.FindEntry(139, 1)->SecondIndex, 11);
}

struct BlockCase {
  const char* name;
  Bytes file;
  bool ok;
  int records;  // read and kept
};

std::vector<BlockCase> BlockCases() {
  const Bytes first = Record33(24, Bytes(28, 3), 1);
  const Bytes fileEnd = Join({first, RecordBytes(9).Int32(0, 28).Int32(5, 24).bytes(), Bytes(10, 0)});
  return {
      {"SizeThreeHoldsNoRecord", BlockFileBuilder().BlockWithSize(33, 3, Bytes(3, 0)).bytes(), true, 0},
      {"SizeFourTriesOneRecord", BlockFileBuilder().BlockWithSize(33, 4, Bytes(4, 0)).bytes(), false, 0},
      // The block walk refuses a head with a negative size or data past the
      // file's end, so such a block 33 is not found at all.
      {"NegativeBlockSizeReadsNothing", BlockFileBuilder().BlockWithSize(33, -5, first).bytes(), false, 0},
      {"BlockPastFileEndNotFound", BlockFileBuilder().BlockWithSize(33, static_cast<std::int32_t>(fileEnd.size()) + 40, fileEnd).bytes(), false, 0},
      {"DataRecordAnySizeInBlock33", BlockFileBuilder().Block(33, Record33(kDataId, Bytes(5, 7))).bytes(), true, 1},
      {"DataRecordRefusedInBlock1", BlockFileBuilder().Block(1, Join({RecordBytes(4).Int32(0, kDataId).bytes(), Bytes(8, 0)})).bytes(), false, 0},
      {"FixedSizeMismatch", BlockFileBuilder().Block(33, Join({first, Record33(24, Bytes(20, 0))})).bytes(), false, 1},
      {"NegativeRecordSize", BlockFileBuilder().Block(33, Join({first, Record33(kDataId, Bytes(8, 0), -1, 0, -8)})).bytes(), false, 1},
      {"HugeRecordSize", BlockFileBuilder().Block(33, Join({first, Record33(kDataId, Bytes(8, 0), -1, 0, 0x7FFFFFF0)})).bytes(), false, 1},
      {"RecordCutByFileEnd", BlockFileBuilder().Block(33, fileEnd).bytes(), false, 1},
      {"EventIndexPastBlockEnd", BlockFileBuilder().BlockWithSize(33, static_cast<std::int32_t>(first.size()) + 9 + 28, Join({first, Record33(24, Bytes(28, 0))})).bytes(), false, 1},
      {"BlockOneRecordCutByFileEnd", BlockFileBuilder().Block(1, Join({Record1(139, Bytes(4, 1), 0, 0), RecordBytes(4).Int32(0, 24).bytes(), Bytes(12, 0)})).bytes(), false, 1},
      {"NeitherBlock", BlockFileBuilder().Block(5, 8, 0).bytes(), false, 0},
      {"Block33WinsOverBlock1", BlockFileBuilder().Block(1, Record1(139, Bytes(4, 1), 0, 0)).Block(33, first).bytes(), true, 1},
  };
}

class HdrBlockRead : public ::testing::TestWithParam<BlockCase> {};

TEST_P(HdrBlockRead, ReadsOrFailsAndLeavesTheFile) {
  const BlockCase& c = GetParam();
  Zav::suite::ScopedUnitState unit;  // a whole read runs the pass, which sets the unit
  auto file = std::make_unique<CMemFile>();
  file->Write(c.file.data(), static_cast<UINT>(c.file.size()));
  file->SeekToBegin();
  OwnedHdrList list;
  // Upgrade 2 on top: a failed read must not run the pass.
  list.AddRecord(1, 56, nullptr, -1);
  const ReadResult result = ReadFrom(list, *file, false, 2);
  EXPECT_EQ(result.ok, c.ok);
  EXPECT_EQ(list.CountRecords(24) + list.CountRecords(kDataId) + list.CountRecords(139), c.records);
  // The pass ran (the line name became a 176) only after a whole read.
  EXPECT_EQ(list.CountRecords(1), c.ok ? 0 : 1);
  EXPECT_EQ(result.after, result.before);
}

INSTANTIATE_TEST_SUITE_P(Blocks, HdrBlockRead, ::testing::ValuesIn(BlockCases()),
                         [](const ::testing::TestParamInfo<BlockCase>& info) { return std::string(info.param.name); });

TEST(HdrBlockFile, Block33WinsOverBlock1) {
  auto file = BlockFileBuilder().Block(1, Record1(139, Bytes(4, 1), 0, 0)).Block(33, Record33(24, Bytes(28, 3))).MemFile();
  OwnedHdrList list;
  ASSERT_TRUE(list.ReadBlock(*file, false, 0));
  EXPECT_EQ(list.CountRecords(24), 1);
  EXPECT_EQ(list.CountRecords(139), 0);
}

TEST(HdrBlockFile, ReportLogsTheMessageWithThePath) {
  TempFile temp("hdrbad");
  temp.Write(BlockFileBuilder().Block(33, Record33(24, Bytes(20, 0))).bytes());
  std::vector<std::pair<QLog::eSeverity, std::string>> lines;
  boost::signals2::scoped_connection connection = QLog::LogSignal.connect(
      [&lines](const CZAVTime&, QLog::eSeverity severity, const std::string& line) { lines.emplace_back(severity, line); });
  const int level = QLog::SetLevel(2);
  const int mode = QLog::SetMode(QLog::kModeSignal);
  CFile file(temp.path().c_str(), CFile::modeRead);
  OwnedHdrList list;
  EXPECT_FALSE(list.ReadBlock(file, false, 0));
  EXPECT_TRUE(lines.empty());
  file.SeekToBegin();
  EXPECT_FALSE(list.ReadBlock(file, true, 0));
  TempFile empty("hdrnone");
  empty.Write(BlockFileBuilder().Block(5, 4, 0).bytes());
  CFile none(empty.path().c_str(), CFile::modeRead);
  EXPECT_FALSE(list.ReadBlock(none, true, 0));
  QLog::SetMode(mode);
  QLog::SetLevel(level);
  ASSERT_EQ(lines.size(), 2U);
  EXPECT_EQ(lines[0].first, QLog::Warning);
  EXPECT_NE(lines[0].second.find("Unsupported header record in file "), std::string::npos);
  EXPECT_NE(lines[0].second.find("hdrbad"), std::string::npos);
  EXPECT_NE(lines[1].second.find("No header records found in file "), std::string::npos);
  EXPECT_NE(lines[1].second.find("hdrnone"), std::string::npos);
}

}  // namespace
}  // namespace zav_test
