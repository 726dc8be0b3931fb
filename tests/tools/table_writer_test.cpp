// The table writer: tables of slots, records written and appended (plain and
// ring), raw bytes under any record count and table times, each seen by a
// reader's handle on the same buffer.
#include "tools/table_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <stdexcept>
#include <vector>

#include "foundation/time/zav_time.h"
#include "platform/win32/object_names.h"
#include "tests/support/unique_name.h"

namespace {

using Bytes = std::vector<unsigned char>;

class TableWriterTest : public ::testing::Test {
 protected:
  TableWriterTest() : name_(zav_test::UniqueName("tables")), writer_(name_), reader_(CString(name_.c_str()), 0) {}

  // Table `table`'s data, record size, record count and ring flag as read.
  struct Seen {
    Bytes data;
    std::uint32_t record_size;
    std::uint32_t count;
    bool ring;
  };
  // Takes the size and the bytes under one lock, so no write can resize the table between the two.
  // It uses EXPECT because the ASSERT macros return without a value, which a function returning
  // Seen cannot do.
  Seen Look(int table) {
    EXPECT_TRUE(reader_.Lock());
    Bytes bytes(reader_.GetTableSize(table));
    EXPECT_EQ(CIpcBuffer::RecordCopy::Done,
              reader_.ReadTableBytes(table, 0, bytes.data(), static_cast<UINT>(bytes.size())));
    Seen seen{bytes, reader_.GetRecordSize(table), reader_.GetRecordCount(table), reader_.IsRingTable(table)};
    reader_.Unlock();
    return seen;
  }

  // Members are initialized in the order declared here, and both handles are opened with this
  // name, so it has to stay first.
  std::string name_;
  Zav::tools::TableWriter writer_;
  CIpcBuffer reader_;
};

TEST_F(TableWriterTest, TablesAreNumberedFromOneWithTheirSlots) {
  EXPECT_EQ(1, writer_.AddTable(7, 3, 8));
  EXPECT_EQ(2, writer_.AddTable(9, 4, 12, true));
  EXPECT_EQ(3, writer_.AddTable(3, 0, 16));
  EXPECT_EQ(3u, writer_.TableCount());
  const Seen plain = Look(1);
  // All 3 slots of 8 bytes exist from the start, before any record is written.
  EXPECT_EQ(24u, plain.data.size());
  EXPECT_EQ(8u, plain.record_size);
  EXPECT_FALSE(plain.ring);
  EXPECT_TRUE(Look(2).ring);
  EXPECT_EQ(16u, Look(3).record_size);
}

TEST_F(TableWriterTest, WriteRecordFillsItsSlotAndRaisesTheCount) {
  const int table = writer_.AddTable(7, 3, 8);
  ASSERT_TRUE(writer_.WriteRecord(table, 1, Bytes(8, 0xFF).data(), 8));
  EXPECT_TRUE(writer_.WriteRecord(table, 2, Bytes{1, 2}.data(), 2));
  // A short record clears the rest of its slot: the seven 0xFF bytes after the 3 become 0. Writing
  // slot 1 again leaves the count at 2, the highest slot written.
  EXPECT_TRUE(writer_.WriteRecord(table, 1, Bytes{3}.data(), 1));
  // Slots run from 1 to 3, so 4 and 0 are refused, as are 9 bytes for a slot of 8. The count
  // checked below shows that none of these raised it.
  EXPECT_FALSE(writer_.WriteRecord(table, 4, Bytes(8).data(), 8));
  EXPECT_FALSE(writer_.WriteRecord(table, 0, Bytes(8).data(), 8));
  EXPECT_FALSE(writer_.WriteRecord(table, 3, Bytes(9).data(), 9));
  const Seen seen = Look(table);
  EXPECT_EQ(2u, seen.count);
  EXPECT_EQ((Bytes{3, 0, 0, 0, 0, 0, 0, 0, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), seen.data);
}

TEST_F(TableWriterTest, AppendFillsAPlainTableAndWrapsARing) {
  const int plain = writer_.AddTable(7, 2, 4);
  const int ring = writer_.AddTable(8, 2, 4, true);
  EXPECT_EQ(1u, writer_.AppendRecord(plain, Bytes{1}.data(), 1));
  EXPECT_EQ(2u, writer_.AppendRecord(plain, Bytes{2}.data(), 1));
  // Both slots are taken, and a plain table answers 0 instead of overwriting.
  EXPECT_EQ(0u, writer_.AppendRecord(plain, Bytes{3}.data(), 1));
  // The third record goes round to slot 1, over the first, so the data reads 3 then 2 while the
  // count stays at 2.
  for (unsigned char v : {1, 2, 3}) writer_.AppendRecord(ring, Bytes(4, v).data(), 4);
  const Seen seen = Look(ring);
  EXPECT_EQ(2u, seen.count);
  EXPECT_EQ((Bytes{3, 3, 3, 3, 2, 2, 2, 2}), seen.data);
  EXPECT_EQ(0u, writer_.AppendRecord(ring, Bytes(5).data(), 5));
}

TEST_F(TableWriterTest, RawBytesTakeAnyRecordCount) {
  const int table = writer_.AddTable(3, 1, 16);
  const Bytes stream{9, 8, 7, 6, 5};
  // The table takes the size of the raw bytes, 5 instead of its 16, and the count of 40 is stored
  // without being measured against them.
  writer_.WriteRaw(table, stream.data(), 5, 40);
  Seen seen = Look(table);
  EXPECT_EQ(stream, seen.data);
  EXPECT_EQ(40u, seen.count);
  writer_.SetRecordCount(table, 2);
  EXPECT_EQ(2u, Look(table).count);
  // A null pointer goes with a length of 0 and leaves the table empty.
  writer_.WriteRaw(table, nullptr, 0, 0);
  EXPECT_TRUE(Look(table).data.empty());
}

TEST_F(TableWriterTest, TableTimesReachTheReader) {
  const int table = writer_.AddTable(3, 1, 4);
  CZAVTime time;
  time.SetDateTime(2024, 5, 6, 7, 8, 9.5);
  writer_.SetTableTime(table, time);
  ASSERT_TRUE(reader_.Lock());
  EXPECT_TRUE(reader_.GetTableTime(table) == time);
  // This is the buffer's only table, so its time is also the latest.
  EXPECT_TRUE(reader_.GetLatestTime() == time);
  reader_.Unlock();
}

TEST_F(TableWriterTest, BatchUnderOneLockAndBadTablesThrow) {
  // The writer's calls up to Unlock run while it already holds the lock, so they must work inside
  // a lock taken by the caller.
  ASSERT_TRUE(writer_.Lock());
  const int table = writer_.AddTable(3, 1, 4);
  writer_.SetRecordCount(table, 1);
  // Only table 1 exists, so 2 and 0 are both out of range. The throws leave the count of 1 set
  // before them in place, as the last check shows.
  EXPECT_THROW(writer_.SetRecordCount(table + 1, 1), std::out_of_range);
  EXPECT_THROW(writer_.WriteRaw(0, nullptr, 0, 0), std::out_of_range);
  writer_.Unlock();
  EXPECT_EQ(1u, Look(table).count);
}

// A peer cuts the buffer's data segment to 0 while the writer holds the lock:
// every write is lost, and each ends the run as a fault (an exception naming
// the buffer and the segment), never reported as done.
TEST(TableWriterLostWrite, EndsTheRunNamingTheBufferAndTheSegment) {
  struct Case {
    const char* what;
    std::function<void(Zav::tools::TableWriter&, int table)> write;
  };
  const Bytes record(8, 0x42);
  const Case cases[] = {
      {"WriteRecord", [&](Zav::tools::TableWriter& w, int t) { w.WriteRecord(t, 1, record.data(), 8); }},
      {"AppendRecord to a ring", [&](Zav::tools::TableWriter& w, int t) { w.AppendRecord(t + 1, record.data(), 8); }},
      {"WriteRaw", [&](Zav::tools::TableWriter& w, int t) { w.WriteRaw(t, record.data(), 8, 1); }},
      {"SetRecordCount", [](Zav::tools::TableWriter& w, int t) { w.SetRecordCount(t, 2); }},
      {"SetTableTime", [](Zav::tools::TableWriter& w, int t) { w.SetTableTime(t, CZAVTime(2024, 1, 2, 3, 4, 5.0)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new name for each case, since the cut leaves the previous buffer unusable.
    const std::string name = zav_test::UniqueName("lostwrite");
    Zav::tools::TableWriter writer(name);
    const int table = writer.AddTable(7, 3, 8);
    writer.AddTable(8, 3, 8, true);
    ASSERT_TRUE(writer.Lock());
    const std::string segment = writer.Buffer().MappedSegmentName();
    const int fd = ::open(Zav::platform::ObjectPath(segment).c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0) << segment;
    // Cutting the object leaves the writer's mapping in place with no memory behind it, so the
    // loss shows only when the writer touches the buffer.
    ASSERT_EQ(0, ::ftruncate(fd, 0)) << segment;
    ::close(fd);
    try {
      c.write(writer, table);
      ADD_FAILURE() << "a lost write was reported as done";
    } catch (const std::exception& fault) {
      const std::string said = fault.what();
      EXPECT_NE(std::string::npos, said.find(segment)) << said;
    }
    // Reached after a fault too, since the catch above ends the exception, so the lock is given
    // back before the writer goes.
    writer.Unlock();
  }
}

}  // namespace
