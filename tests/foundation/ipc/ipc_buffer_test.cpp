// CIpcBuffer: 1-based tables and records over the shared-memory buffer, the
// reader's lock on an empty buffer, the newest record of plain and ring
// tables, growing slots, table data sizes, clipping of every copy to the block
// and to the caller's area when the peer's sizes do not fit, table times and
// Exists.
#include "foundation/ipc/ipc_buffer.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/time/windows_time.h"
#include "tests/support/unique_name.h"

namespace {

// Each fixture test gets its own named buffer, which writer_ opens in writer mode, and usually
// lays out tables through AddTables before it takes the lock again and tries single operations. A
// table's size divided by its record size gives its number of slots, and many expected values
// follow from that. Target areas are often filled with a marker byte first, so that a check just
// past the expected end shows how far a copy went. Where a reader is needed, a second CIpcBuffer
// opens the same name with mode 0, and writer_ is unlocked before that reader locks.
class IpcBufferTest : public ::testing::Test {
protected:
    IpcBufferTest() : name_(zav_test::UniqueName("tables").c_str()), writer_(name_, CIpcBuffer::kWriterMode) {}

    // Adds tables under the writer's lock; returns the table count.
    int AddTables(std::vector<int> ids, std::vector<UINT> sizes, std::vector<UINT> recordSizes)
    {
        // ASSERT_TRUE works only in functions returning void and cannot be used here, so a failed
        // lock is recorded as a test failure and the code goes on.
        EXPECT_TRUE(writer_.Lock());
        const int count = writer_.CreateTables(static_cast<int>(ids.size()), ids.data(), sizes.data(),
                                               recordSizes.data());
        writer_.Unlock();
        return count;
    }

    CString name_;
    CIpcBuffer writer_;
};

void ExpectInvalidTable(const std::function<void()>& call, const char* what)
{
    try {
        call();
        ADD_FAILURE() << what << ": no exception";
    } catch (const std::out_of_range& error) {
        EXPECT_STREQ("IPCBuffer: Invalid block index", error.what()) << what;
    }
}

TEST_F(IpcBufferTest, ReaderLockOnABufferWithoutTablesHoldsNothing)
{
    CIpcBuffer reader(name_, 0);
    EXPECT_FALSE(reader.IsWriter());
    EXPECT_TRUE(writer_.IsWriter());
    EXPECT_FALSE(reader.Lock());
    EXPECT_FALSE(reader.IsLocked());
    // Nothing is held: a writer gets in at once.
    ASSERT_TRUE(writer_.Lock(100));
    writer_.Unlock();
    EXPECT_FALSE(reader.HasTables());

    AddTables({1}, {40}, {40});
    EXPECT_TRUE(reader.HasTables());
    ASSERT_TRUE(reader.Lock());
    EXPECT_TRUE(reader.HasTables());  // answered under the lock already held
    reader.Unlock();
}

TEST_F(IpcBufferTest, TableNumbersOutsideTheBufferAreRefusedBeforeCopying)
{
    AddTables({1}, {40}, {40});
    ASSERT_TRUE(writer_.Lock());
    std::array<unsigned char, 40> area;
    area.fill(0xAB);
    // Table numbers start at 1 and one table exists, so 0 and -1 fall below the range and 2 lies
    // above it. The casts drop a result that never arrives, since these calls are expected to
    // throw.
    ExpectInvalidTable([&] { static_cast<void>(writer_.ReadRecord(0, 1, area.data(), 40)); }, "table 0");
    ExpectInvalidTable([&] { static_cast<void>(writer_.ReadRecord(2, 1, area.data(), 40)); }, "table 2 of 1");
    ExpectInvalidTable([&] { static_cast<void>(writer_.ReadRecord(-1, 1, area.data(), 40)); }, "table -1");
    ExpectInvalidTable([&] { static_cast<void>(writer_.WriteRecord(2, 1, area.data(), 40)); }, "write table 2");
    ExpectInvalidTable([&] { writer_.GetLatestRecordNumber(2); }, "latest of table 2");
    ExpectInvalidTable([&] { static_cast<void>(writer_.ReadTable(2, area.data(), 40)); }, "read table 2");
    ExpectInvalidTable([&] { writer_.GetTableTime(2); }, "time of table 2");
    ExpectInvalidTable([&] { writer_.RemoveTablesFrom(0); }, "remove from 0");
    for (unsigned char byte : area) {
        ASSERT_EQ(0xAB, byte);
    }
    writer_.Unlock();
}

TEST_F(IpcBufferTest, RecordsRoundTripAndRecordNumbersBeyondTheSlotsAreRefused)
{
    // Table 1 has 30 / 10 = 3 slots, so record 3 covers bytes 20 to 29 and a record 4 would begin
    // at byte 30, outside the table.
    AddTables({1, 2}, {30, 40}, {10, 40});
    CIpcBuffer reader(name_, 0);
    ASSERT_TRUE(writer_.Lock());
    const char record[10] = "record 3";
    EXPECT_EQ(1, writer_.WriteRecord(1, 3, record, sizeof record));
    EXPECT_EQ(0, writer_.WriteRecord(1, 4, record, sizeof record));  // 3 slots
    EXPECT_EQ(0, writer_.WriteRecord(1, 0, record, sizeof record));
    writer_.Unlock();

    ASSERT_TRUE(reader.Lock());
    char read[16];
    std::memset(read, 'x', sizeof read);
    // The copy takes the smaller of area and slot, here min(16, 10) = 10 bytes, which makes
    // read[10] the first byte left alone.
    EXPECT_EQ(CIpcBuffer::RecordCopy::Done, reader.ReadRecord(1, 3, read, sizeof read));
    EXPECT_STREQ("record 3", read);
    EXPECT_EQ('x', read[10]);  // only the record size was copied
    std::memset(read, 'x', sizeof read);
    EXPECT_EQ(CIpcBuffer::RecordCopy::NoSuchRecord, reader.ReadRecord(1, 4, read, sizeof read));
    EXPECT_EQ(CIpcBuffer::RecordCopy::NoSuchRecord, reader.ReadRecord(1, 0, read, sizeof read));
    EXPECT_EQ('x', read[0]);
    // A smaller area gets only what it holds.
    EXPECT_EQ(CIpcBuffer::RecordCopy::Done, reader.ReadRecord(1, 3, read, 4));
    // The copy was cut to min(4, 10) = 4 bytes and still answered Done, so the result does not
    // tell a caller that the record was longer.
    EXPECT_EQ(0, std::memcmp("reco", read, 4));
    EXPECT_EQ('x', read[4]);
    reader.Unlock();
}

TEST_F(IpcBufferTest, ShortSourceFillsOnlyThePartOfTheSlotItHas)
{
    AddTables({1}, {40}, {40});
    ASSERT_TRUE(writer_.Lock());
    const std::array<unsigned char, 40> ones = [] {
        std::array<unsigned char, 40> a;
        a.fill(1);
        return a;
    }();
    EXPECT_EQ(1, writer_.WriteRecord(1, 1, ones.data(), 40));
    const unsigned char two[4] = {2, 2, 2, 2};
    // Only bytes 0 to 3 are replaced; bytes 4 to 39 keep the ones of the first write, so a short
    // write neither clears nor pads the rest of the slot.
    EXPECT_EQ(1, writer_.WriteRecord(1, 1, two, 4));
    std::array<unsigned char, 40> read{};
    EXPECT_EQ(CIpcBuffer::RecordCopy::Done, writer_.ReadRecord(1, 1, read.data(), 40));
    EXPECT_EQ(2, read[3]);
    EXPECT_EQ(1, read[4]);
    writer_.Unlock();
}

TEST_F(IpcBufferTest, PeerRecordSizesThatDoNotFitTheBlockReadNothing)
{
    AddTables({1}, {100}, {100});
    ASSERT_TRUE(writer_.Lock());
    // A peer claims records larger than the block: no slot exists.
    writer_.SetRecordSize(1, 400);
    std::array<unsigned char, 400> area{};
    EXPECT_EQ(CIpcBuffer::RecordCopy::NoSuchRecord, writer_.ReadRecord(1, 1, area.data(), 400));
    EXPECT_EQ(0, writer_.WriteRecord(1, 1, area.data(), 400));
    writer_.Unlock();
}

TEST_F(IpcBufferTest, LatestRecordNumberOfRingPlainAndEmptyTables)
{
    AddTables({1, 2}, {100, 100}, {10, 20});
    ASSERT_TRUE(writer_.Lock());
    const int ring = writer_.AddRingTable(3, 80, 8);  // 10 slots
    ASSERT_EQ(3, ring);
    EXPECT_EQ(0, writer_.GetLatestRecordNumber(ring));
    // Ten adds fill the ring, the eleventh goes back to slot 1 and the twelfth to slot 2, so the
    // newest record is number 2 and not 12.
    for (int i = 0; i < 12; ++i) {
        writer_.AddRingRecord(ring, "12345678", 8);
    }
    EXPECT_EQ(2, writer_.GetLatestRecordNumber(3));
    // For a plain table the newest record is simply the record count: no record was written here,
    // yet a count of 5 gives 5, and table 1, whose count was not set, gives 0.
    writer_.SetRecordCount(2, 5);
    EXPECT_EQ(5, writer_.GetLatestRecordNumber(2));
    EXPECT_EQ(0, writer_.GetLatestRecordNumber(1));
    writer_.Unlock();
}

TEST_F(IpcBufferTest, WriteRecordResizeGrowsEverySlot)
{
    struct Case {
        const char* what;
        std::uint32_t recordCount;
        bool keepsOldBytes;
    } cases[] = {{"table with records keeps them", 1, true}, {"table without records is cleared", 0, false}};
    for (const Case& c : cases) {
        CIpcBuffer writer(zav_test::UniqueName("resize").c_str(), CIpcBuffer::kWriterMode);
        const int id = 1;
        const UINT size = 24, recordSize = 8;
        ASSERT_TRUE(writer.Lock());
        writer.CreateTables(1, &id, &size, &recordSize);
        EXPECT_EQ(1, writer.WriteRecord(1, 2, "old bytes", 8));
        // The record count, not what the slots hold, decides whether growing keeps the contents:
        // with 0, record 2 is cleared although it was just written, and with 1 it is kept although
        // its number is above the count.
        writer.SetRecordCount(1, c.recordCount);

        const char longer[13] = "twelve bytes";
        // The record needs 12 bytes and the slots have 8, so all three grow and the table goes
        // from 24 to 3 * 12 = 36 bytes. Record 2 then starts at byte 12 instead of 8, so keeping
        // it means moving its bytes.
        EXPECT_EQ(1, writer.WriteRecordResize(1, 3, longer, 12)) << c.what;
        EXPECT_EQ(12u, writer.GetRecordSize(1)) << c.what;
        EXPECT_EQ(36u, writer.GetTableSize(1)) << c.what;
        char read[12];
        EXPECT_EQ(CIpcBuffer::RecordCopy::Done, writer.ReadRecord(1, 3, read, sizeof read));
        EXPECT_EQ(0, std::memcmp(longer, read, 12)) << c.what;
        std::memset(read, 'x', sizeof read);
        EXPECT_EQ(CIpcBuffer::RecordCopy::Done, writer.ReadRecord(1, 2, read, sizeof read));
        if (c.keepsOldBytes) {
            EXPECT_EQ(0, std::memcmp("old byte", read, 8)) << c.what;
        } else {
            EXPECT_EQ(std::string(12, '\0'), std::string(read, 12)) << c.what;
        }
        // A shorter record fits the slot as it is.
        EXPECT_EQ(1, writer.WriteRecordResize(1, 1, "abc", 3)) << c.what;
        // Slots do not shrink for a shorter record. Growing changes the size of the slots and not
        // their number, so record 4 is still refused below.
        EXPECT_EQ(12u, writer.GetRecordSize(1)) << c.what;
        EXPECT_EQ(0, writer.WriteRecordResize(1, 4, "abc", 3)) << c.what;
        writer.Unlock();
    }
}

TEST_F(IpcBufferTest, TableDataSizeReadAndWriteOfWholeTables)
{
    AddTables({1, 85, 3}, {40, 16, 8}, {10, 4, 8});
    CIpcBuffer reader(name_, 0);
    std::array<unsigned char, 64> area;
    area.fill(0xCC);
    // Unlocked: nothing.
    EXPECT_EQ(0u, reader.GetTableDataSize(1));
    // Done does not prove that bytes arrived: without the lock the read gives the same answer and
    // leaves the area as it was.
    EXPECT_EQ(CIpcBuffer::RecordCopy::Done, reader.ReadTable(1, area.data(), 64));
    EXPECT_EQ(0xCC, area[0]);

    ASSERT_TRUE(writer_.Lock());
    writer_.SetRecordCount(1, 3);
    EXPECT_EQ(30u, writer_.GetTableDataSize(1));
    EXPECT_EQ(16u, writer_.GetTableDataSize(2));  // id 85: the whole block
    // More bytes than the block holds: only the block is written, the next
    // table keeps its bytes.
    std::vector<unsigned char> many(60, 0x5A);
    // The call answers 1 although 60 - 16 = 44 bytes were dropped, so a caller does not learn from
    // the result that its data was cut.
    EXPECT_EQ(1, writer_.WriteTable(2, many.data(), 60));
    EXPECT_EQ(0u, writer_.GetRecordCount(3));
    std::array<unsigned char, 8> third{};
    EXPECT_EQ(CIpcBuffer::RecordCopy::Done, writer_.ReadRecord(3, 1, third.data(), 8));
    EXPECT_EQ(0, third[0]);
    // 36 + 4 = 40 just reaches the end of the table. From 37 the end would be 41, and the write is
    // refused whole, not shortened as WriteTable does.
    EXPECT_EQ(1, writer_.WriteTableAt(1, 36, "abcd", 4));
    EXPECT_EQ(0, writer_.WriteTableAt(1, 37, "abcd", 4));  // would leave the table
    // A peer's record count beyond the block: the size stays inside it.
    writer_.SetRecordCount(1, 1000);
    EXPECT_EQ(40u, writer_.GetTableDataSize(1));
    writer_.Unlock();

    ASSERT_TRUE(reader.Lock());
    area.fill(0xCC);
    EXPECT_EQ(CIpcBuffer::RecordCopy::Done, reader.ReadTable(2, area.data(), 64));
    EXPECT_EQ(0x5A, area[15]);
    EXPECT_EQ(0xCC, area[16]);
    area.fill(0xCC);
    EXPECT_EQ(CIpcBuffer::RecordCopy::Done, reader.ReadTable(1, area.data(), 8));  // the caller's capacity
    EXPECT_EQ(0xCC, area[8]);
    reader.Unlock();
}

TEST_F(IpcBufferTest, ClearAndRemoveTables)
{
    AddTables({1, 2, 3}, {8, 8, 8}, {8, 8, 8});
    ASSERT_TRUE(writer_.Lock());
    EXPECT_EQ(1, writer_.WriteTable(2, "12345678", 8));
    EXPECT_EQ(3, writer_.ClearTables());
    std::array<unsigned char, 8> read;
    read.fill(1);
    EXPECT_EQ(CIpcBuffer::RecordCopy::Done, writer_.ReadRecord(2, 1, read.data(), 8));
    EXPECT_EQ((std::array<unsigned char, 8>{}), read);

    // 4 is one past the last table: nothing is removed and the call still answers 1, whereas 0
    // throws. Number 2 then takes away table 2 and the one behind it, leaving one table.
    EXPECT_EQ(1, writer_.RemoveTablesFrom(4));
    EXPECT_EQ(3u, writer_.GetTableCount());
    EXPECT_EQ(1, writer_.RemoveTablesFrom(2));
    EXPECT_EQ(1u, writer_.GetTableCount());
    EXPECT_EQ(1, writer_.RemoveTablesFrom(1));
    EXPECT_EQ(0u, writer_.GetTableCount());
    writer_.Unlock();
    EXPECT_FALSE(writer_.HasTables());
}

TEST_F(IpcBufferTest, TableTimesAndTheLatestTime)
{
    AddTables({1, 2}, {8, 8}, {8, 8});
    ASSERT_TRUE(writer_.Lock());
    SYSTEMTIME later{};
    later.wYear = 2021;
    later.wMonth = 7;
    later.wDay = 2;
    later.wHour = 10;
    later.wSecond = 1;
    later.wMilliseconds = 250;
    // Table 2 is set last but holds the earlier hour, so the latest time has to come from
    // comparing the tables and not from the order of the calls.
    SYSTEMTIME earlier = later;
    earlier.wHour = 9;
    EXPECT_EQ(1, writer_.SetTableTime(1, later));
    EXPECT_EQ(1, writer_.SetTableTime(2, earlier));
    SYSTEMTIME read{};
    EXPECT_EQ(1, writer_.GetTableTime(2, read));
    EXPECT_EQ(9, read.wHour);
    EXPECT_EQ(1, writer_.GetLatestTime(read));
    EXPECT_EQ(10, read.wHour);
    EXPECT_EQ(250, read.wMilliseconds);
    EXPECT_DOUBLE_EQ(0.0, writer_.GetTableTime(1) - writer_.GetLatestTime());

    EXPECT_EQ(1, writer_.SetTableTimeNow(2));
    EXPECT_NEAR(0.0, writer_.GetTableTime(2) - GetCurrentTimeUtc(), 5.0);
    EXPECT_DOUBLE_EQ(0.0, writer_.GetTableTime(2) - writer_.GetLatestTime());
    writer_.Unlock();
}

TEST_F(IpcBufferTest, CopyBytesIgnoresTheTable)
{
    char target[4] = {};
    // Table 99 does not exist and no lock is held, yet the copy is made. The length of 4 includes
    // the terminator that EXPECT_STREQ needs.
    EXPECT_EQ(1, writer_.CopyBytes(99, target, "abc", 4));
    EXPECT_STREQ("abc", target);
}

TEST(IpcBufferExists, OnlyABufferWithTablesExists)
{
    const CString name = zav_test::UniqueName("exists").c_str();
    EXPECT_FALSE(CIpcBuffer::Exists(name));
    CIpcBuffer writer(name, CIpcBuffer::kWriterMode);
    // An open writer is not enough; the buffer counts as existing once it has a table.
    EXPECT_FALSE(CIpcBuffer::Exists(name));
    const int id = 1;
    const UINT size = 8;
    ASSERT_TRUE(writer.Lock());
    writer.CreateTables(1, &id, &size, &size);
    writer.Unlock();
    EXPECT_TRUE(CIpcBuffer::Exists(name));
}

}  // namespace
