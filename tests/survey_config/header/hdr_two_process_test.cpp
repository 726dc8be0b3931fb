// Header records and sub-lists published by another process: a child
// publishes tables 3, 19 and 20 of a settings buffer with the table writer;
// this process reads the header list and both sub-lists under one shared
// lock and finds every byte as published.
#include <gtest/gtest.h>

#include "survey_config/header/hdr_list.h"
#include "survey_config/header/hdr_sub_list.h"
#include "survey_config/lists/template_table.h"
#include "tests/support/helper_process.h"
#include "tests/survey_config/header/hdr_test_support.h"

namespace {

using zav_test::Bytes;
using zav_test::HdrData;
using zav_test::HdrStreamBuilder;
using zav_test::RecordBytes;

// What the controller publishes: the header stream of table 3 and the
// records 193 and 194 of tables 19 and 20.
HdrStreamBuilder PublishedHeader() {
  // The sizes run from 3 to 352 bytes, so one wrong length in the stream would shift all the
  // records after it.
  return HdrStreamBuilder()
      .Record(139, zav_test::UtcToGpsData(18.0F), 1, 2)
      .Record(153, zav_test::SurveyUnitData(0.3048))
      .Record(13, RecordBytes(72).Int32(0, 1).Text(4, "WGS 84").Double(64, 298.257223563))
      .Record(74, Bytes{1, 2, 3})
      .Record(219, RecordBytes(352).Int32(0, 1).Int32(4, 42));
}
std::vector<Bytes> PublishedProfile(int id, int count) {
  std::vector<Bytes> records;
  const auto size = static_cast<std::size_t>(GetHdrRecordSize(id));
  // Record i holds i at byte 0 and 1480 + i at byte 8, so the second holds 2 and 1482.0. The test
  // builds its expected blocks with this same function.
  for (int i = 1; i <= count; ++i) records.push_back(RecordBytes(size).Int32(0, i).Double(8, 1480.0 + i).bytes());
  return records;
}

ZAV_TEST_HELPER(publish_header_tables) {
  Zav::tools::TableWriter writer(args.at(0));
  writer.Lock();
  // Table 3 must exist before its raw data is written, and the next two calls of AddTable are
  // expected to return 19 and 20, hence the run from 1 to 18.
  for (int table = 1; table <= 18; ++table) writer.AddTable(table, 1, 16);
  const HdrStreamBuilder header = PublishedHeader();
  writer.WriteRaw(eTableHeader, header.bytes().data(), static_cast<std::uint32_t>(header.bytes().size()), header.count());
  // Each entry is table, record id and record count. The tables get four slots for three and two
  // records, so unused slots must not reach the reader.
  for (const auto& [table, id, count] : {std::tuple{19, 193, 3}, std::tuple{20, 194, 2}}) {
    const auto size = static_cast<std::uint32_t>(GetHdrRecordSize(id));
    EXPECT_EQ(table, writer.AddTable(table, 4, size));
    for (const Bytes& record : PublishedProfile(id, count)) writer.AppendRecord(table, record.data(), size);
  }
  writer.Unlock();
  zav_test::HelperSay("published");
  // The child waits here for the parent's line, which keeps the writer alive while the parent
  // opens the buffer and reads it.
  zav_test::HelperHear();
  return 0;
}

std::vector<Bytes> BlocksOf(const CHdrSubList& sub) {
  std::vector<Bytes> blocks;
  // Each block is copied, and GetNextBlock moves the position on until it is null.
  for (POSITION position = sub.GetHeadPosition(); position != nullptr;) blocks.push_back(*sub.GetNextBlock(position));
  return blocks;
}

TEST(HdrTwoProcesses, HeaderRecordsAndSubListsReadBackExactly) {
  const std::string name = zav_test::ShortBufferName();
  zav_test::HelperProcess child("publish_header_tables", {name});
  // The buffer must not be opened before the child has reported its tables complete, so a timeout
  // ends the test here.
  ASSERT_TRUE(child.WaitForLine("published", 20000));

  CIpcBuffer settings(CString(name.c_str()), 0);
  CHdrList header;
  CHdrSubList profile193;
  CHdrSubList profile194;
  ASSERT_TRUE(settings.Lock());
  EXPECT_TRUE(header.ReadFromSharedMemory(settings, eTableHeader));
  EXPECT_EQ(1, profile193.ReadFromSharedMemory(settings, eTableSoundVelocity193));
  EXPECT_EQ(1, profile194.ReadFromSharedMemory(settings, eTableSoundVelocity194));
  settings.Unlock();
  // Everything needed has been read by now and the lock is released, so the child may finish; the
  // comparisons below use the lists' own data.
  child.Send("done");
  EXPECT_EQ(0, child.Wait());

  // The list written back gives the very stream the child published.
  const std::string copy_name = zav_test::ShortBufferName();
  Zav::tools::TableWriter copy(copy_name);
  const int table = copy.AddTable(3, 0, 1);
  ASSERT_TRUE(copy.Lock());
  ASSERT_TRUE(header.WriteToSharedMemory(copy.Buffer(), table));
  const CIpcBuffer& written = copy.Buffer();
  // The size comes from the written table, so a stream that is too long or too short also fails
  // the comparison below.
  Bytes stream(written.GetTableSize(table));
  EXPECT_EQ(CIpcBuffer::RecordCopy::Done,
            written.ReadTableBytes(table, 0, stream.data(), static_cast<UINT>(stream.size())));
  copy.Unlock();
  EXPECT_EQ(PublishedHeader().bytes(), stream);
  EXPECT_EQ(5, header.GetCount());
  EXPECT_DOUBLE_EQ(0.3048, header.SurveyUnitFactor);
  // The 2 given with the 139 when it was published must come back as the entry's type.
  EXPECT_EQ(2, header.FindEntry(139, 1)->Type);

  EXPECT_EQ(PublishedProfile(193, 3), BlocksOf(profile193));
  EXPECT_EQ(PublishedProfile(194, 2), BlocksOf(profile194));
  // This is a plain CHdrList, so the test releases the records itself, after the last use of an
  // entry.
  header.DeleteAll();
}

}  // namespace
