// The navigation ring buffer over real shared-memory buffers written by the
// table writer: whole-table refills (oversize, odd record sizes, rings,
// mismatching tables, a table a peer rewrites while it is read) and
// single-record reads of values, positions and depths.
#include "survey_config/ringbuffers/nav_ring_buffer.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "foundation/time/windows_time.h"
#include "platform/win32/object_names.h"
#include "survey_config/records/live_records.h"
#include "tests/survey_config/support/peer_record_view.h"
#include "tests/support/helper_process.h"
#include "tests/survey_config/support/record_bytes.h"
#include "tests/survey_config/support/short_buffer_name.h"
#include "tools/table_writer.h"
#include "tools/time_scale.h"
#include "tests/survey_config/ringbuffers/buffer_test_time.h"

namespace {

using zav_test::RecordBytes;
using ringbuffer_test::At;

RecordBytes Generic(std::size_t size, double seconds, std::int32_t id, double value, float quality = 1.0f)
{
    RecordBytes r(size);
    r.Put(0, TimeToSystemTime(At(seconds)));
    if (size >= 20) {
        r.Int32(16, id);
    }
    if (size >= 32) {
        r.Double(24, value);
    }
    if (size >= 36) {
        r.Float(32, quality);
    }
    return r;
}

// Takes a shared hold of buffer args[0] and then, outside any protocol,
// writes the id at byte 16 of the first record of table args[1] (from 1)
// over and over, args[2] and args[3] in turn; says "toggling" once it has
// begun, stops at the next line it hears and leaves args[2] there.
ZAV_TEST_HELPER(record_id_toggler)
{
    CIpcBuffer buffer(CString(args.at(0).c_str()), 0);
    if (!buffer.Lock(Zav::tools::ScaledMs(10000))) {
        return 1;
    }
    const zav_test::PeerRecordView record(buffer, static_cast<int>(std::stoul(args.at(1))), 1);
    auto* id = reinterpret_cast<volatile std::int32_t*>(record.At(16));
    const std::int32_t ids[2] = {std::stoi(args.at(2)), std::stoi(args.at(3))};
    std::atomic<bool> stop{false};
    std::thread listener([&stop] {
        zav_test::HelperHear();
        stop = true;
    });
    zav_test::HelperSay("toggling");
    for (unsigned k = 0; !stop.load(std::memory_order_relaxed); ++k) {
        *id = ids[k & 1u];
    }
    *id = ids[0];
    listener.join();
    buffer.Unlock();
    return 0;
}

class NavSharedMemory : public ::testing::Test {
protected:
    NavSharedMemory() : name_(zav_test::ShortBufferName()), writer_(name_), reader_(CString(name_.c_str()), 0) {}

    // A table of `count` generic records of `size` bytes, one a second.
    int ValueTable(std::int32_t id, int count, std::uint32_t size, int slots = -1, bool ring = false,
                   double firstValue = 0)
    {
        const int t = writer_.AddTable(86, static_cast<std::uint32_t>(slots < 0 ? count : slots), size, ring);
        for (int k = 0; k < count; ++k) {
            const RecordBytes r = Generic(size, k, id, firstValue + k);
            EXPECT_NE(writer_.AppendRecord(t, r.data(), static_cast<std::uint32_t>(r.size())), 0u);
        }
        return t;
    }

    // The writer can take the lock exclusively: nobody kept it.
    bool WriterCanLock() { return writer_.Buffer().Lock(100) && writer_.Buffer().Unlock(); }

    std::vector<double> Values(const CNavRingBuffer& buffer)
    {
        std::vector<const sNavBufEntry*> all;
        buffer.GetAllEntries(all);
        std::vector<double> values;
        for (const sNavBufEntry* e : all) {
            values.push_back(e->Value);
        }
        return values;
    }

    std::string name_;
    Zav::tools::TableWriter writer_;
    CIpcBuffer reader_;
};

TEST_F(NavSharedMemory, RefillKeepsTheNewestWithinTheCapacity)
{
    for (std::uint32_t size : {56u, 40u, 80u}) {
        SCOPED_TRACE(size);
        writer_.Buffer().Lock(1000);
        writer_.Buffer().RemoveTablesFrom(1);
        writer_.Buffer().Unlock();
        ValueTable(9, 600, size);
        CNavRingBuffer buffer(500);
        ASSERT_EQ(buffer.UpdateFromSharedMemory(9, reader_, false), 1);
        ASSERT_EQ(buffer.GetCount(), 500);
        const std::vector<double> values = Values(buffer);
        EXPECT_EQ(values.front(), 100);
        EXPECT_EQ(values.back(), 599);
        sNavBufEntry newest{};
        ASSERT_TRUE(buffer.GetNewest(newest));
        EXPECT_EQ(newest.ObsId, 9);
        if (size == 80) {
            // What lies beyond the entry in a longer record is not copied; the
            // carried bytes are the record's.
            EXPECT_EQ(newest.Carried[0], 0);
        }
        EXPECT_TRUE(WriterCanLock());
    }
}

TEST_F(NavSharedMemory, RingTableKeepsThoseUpToItsLatestRecord)
{
    ValueTable(9, 13, 56, 10, true);  // slots hold 10, 11, 12, 3, ..., 9
    CNavRingBuffer small(4);
    ASSERT_EQ(small.UpdateFromSharedMemory(9, reader_, false), 1);
    EXPECT_EQ(Values(small), (std::vector<double>{9, 10, 11, 12}));
    CNavRingBuffer large(20);
    ASSERT_EQ(large.UpdateFromSharedMemory(9, reader_, false), 1);
    EXPECT_EQ(large.GetCount(), 10);
    EXPECT_EQ(Values(large).front(), 3);
    EXPECT_EQ(Values(large).back(), 12);
}

TEST_F(NavSharedMemory, MismatchingAndShortTablesFallThrough)
{
    ValueTable(4, 3, 56);             // another observation
    ValueTable(9, 2, 16);             // too short to carry the id
    writer_.AddTable(86, 5, 56);      // no records
    ValueTable(9, 3, 56, -1, false, 100);
    CNavRingBuffer buffer(8);
    ASSERT_EQ(buffer.UpdateFromSharedMemory(9, reader_, false), 1);
    EXPECT_EQ(Values(buffer), (std::vector<double>{100, 101, 102}));
    CNavRingBuffer none(8);
    EXPECT_EQ(none.UpdateFromSharedMemory(5, reader_, false), 0);
    EXPECT_TRUE(WriterCanLock());
}

// A peer rewrites the observation id of the table's first record while the
// table is read: the refill takes the table or passes it over by that id,
// and the record it keeps is the one it judged, never a later reading.
TEST_F(NavSharedMemory, ATableRewrittenWhileReadIsJudgedByTheRecordsItKeeps)
{
    // A full ring, its first record the oldest: long enough that reading it
    // takes a while, kept whole.
    constexpr int kRecords = 4096;
    const int t = ValueTable(9, kRecords, 56, kRecords, true);
    zav_test::HelperProcess peer("record_id_toggler", {name_, std::to_string(t), "9", "4"});
    ASSERT_TRUE(peer.WaitForLine("toggling"));
    CNavRingBuffer buffer(kRecords);
    int taken = 0;
    int passedOver = 0;
    int keptAnotherId = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(Zav::tools::ScaledMs(20000));
    while ((taken < 200 || passedOver < 200) && std::chrono::steady_clock::now() < end) {
        if (buffer.UpdateFromSharedMemory(9, reader_, false) != 1) {
            ++passedOver;
            continue;
        }
        ++taken;
        sNavBufEntry oldest{};
        if (!buffer.GetOldest(oldest) || oldest.ObsId != 9) {
            ++keptAnotherId;
        }
    }
    peer.Send("stop");
    EXPECT_EQ(0, peer.Wait());
    // The peer's writes fell on both sides of the judgement.
    EXPECT_GE(taken, 200);
    EXPECT_GE(passedOver, 200);
    EXPECT_EQ(0, keptAnotherId) << "of " << taken << " tables taken";
    EXPECT_TRUE(WriterCanLock());
}

TEST_F(NavSharedMemory, RefillWithValidOnlySkipsNegativeQuality)
{
    const int t = writer_.AddTable(86, 4, 56);
    for (int k = 0; k < 4; ++k) {
        const RecordBytes r = Generic(56, k, 9, k, k % 2 == 0 ? 1.0f : -1.0f);
        writer_.AppendRecord(t, r.data(), 56);
    }
    CNavRingBuffer buffer(8);
    ASSERT_EQ(buffer.UpdateFromSharedMemory(9, reader_, false), 1);
    EXPECT_EQ(Values(buffer), (std::vector<double>{0, 2}));
    buffer.SetOptions(0);
    ASSERT_EQ(buffer.UpdateFromSharedMemory(9, reader_, false), 1);
    EXPECT_EQ(Values(buffer), (std::vector<double>{0, 1, 2, 3}));
}

// A navigation buffer whose validity check is the test's hook: at its
// `at`-th call it cuts the reader's data segment to nothing, as a peer
// would, so that the refill's next copy meets the shrink.
class ShrinkingNavRingBuffer : public CNavRingBuffer {
public:
    ShrinkingNavRingBuffer(int capacity, std::string segment, int at)
        : CNavRingBuffer(capacity), segment_(std::move(segment)), at_(at)
    {
    }
    int calls = 0;

protected:
    bool IsValidEntry(const sNavBufEntry& entry) const override
    {
        if (++const_cast<ShrinkingNavRingBuffer*>(this)->calls == at_) {
            const std::string path = Zav::platform::ObjectPath(segment_);
            const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
            EXPECT_GE(fd, 0) << path;
            EXPECT_EQ(0, ::ftruncate(fd, 0)) << path;
            ::close(fd);
        }
        return CNavRingBuffer::IsValidEntry(entry);
    }

private:
    std::string segment_;
    int at_;
};

// A shrink met by one of the refill's copies: the refill stops at that copy,
// keeps nothing of what it read and says no table was taken.
TEST_F(NavSharedMemory, ARefillDuringWhichTheBufferWasShrunkKeepsNothing)
{
    ValueTable(9, 600, 56);
    ASSERT_TRUE(reader_.Lock());
    const std::string segment = name_ + "_" + std::to_string(reader_.GetGeneration());
    reader_.Unlock();
    ShrinkingNavRingBuffer buffer(500, segment, 10);
    EXPECT_EQ(0, buffer.UpdateFromSharedMemory(9, reader_, false));
    EXPECT_EQ(0, buffer.GetCount());
    EXPECT_EQ(10, buffer.calls) << "the refill went on after the copy that met the shrink";
}

TEST_F(NavSharedMemory, RecordCountBeyondTheSlotsIsBounded)
{
    const int t = ValueTable(9, 3, 56);
    writer_.SetRecordCount(t, 1000);
    CNavRingBuffer buffer(500);
    ASSERT_EQ(buffer.UpdateFromSharedMemory(9, reader_, false), 1);
    EXPECT_EQ(buffer.GetCount(), 3);
    // The caller's lock is released too.
    ASSERT_TRUE(reader_.Lock());
    ASSERT_EQ(buffer.UpdateFromSharedMemory(9, reader_, true), 1);
    EXPECT_TRUE(WriterCanLock());
    // A reader of an empty buffer cannot lock it.
    zav_test::ShortBufferName();
    const std::string empty = zav_test::ShortBufferName();
    Zav::tools::TableWriter emptyWriter(empty);
    CIpcBuffer emptyReader(CString(empty.c_str()), 0);
    EXPECT_EQ(buffer.UpdateFromSharedMemory(9, emptyReader, false), 0);
    sNavBufEntry out{};
    EXPECT_FALSE(CNavRingBuffer::ReadRecord(9, emptyReader, out));
}

TEST_F(NavSharedMemory, SingleRecordsOfValuesPositionsAndDepths)
{
    const int values = writer_.AddTable(11, 4, 56);
    for (int k = 0; k < 3; ++k) {
        const RecordBytes r = Generic(56, k, 20 + k, 5.0 * k, k == 2 ? -1.0f : 1.0f);
        writer_.AppendRecord(values, r.data(), 56);
    }
    const int positions = writer_.AddTable(35, 2, 256);
    RecordBytes other(256);
    other.Put(0, TimeToSystemTime(At(1))).Int32(32, 1).Int32(48, 2).Int32(64, 3).Double(72, 9.0);
    RecordBytes pos(256);
    pos.Put(0, TimeToSystemTime(At(3))).Int32(32, 40).Int32(48, 41).Int32(64, 42).Double(72, 12.5).Float(180, 0.3f);
    pos.Int32(16, 0x11223344);
    writer_.AppendRecord(positions, other.data(), 256);
    writer_.AppendRecord(positions, pos.data(), 256);
    const int depths = writer_.AddTable(48, 2, 80);
    RecordBytes depth(80);
    depth.Put(2, TimeToSystemTime(At(4))).Int32(20, 60).Double(40, 33.25).Double(48, 0.5);
    writer_.AppendRecord(depths, depth.data(), 80);
    (void)values;

    sNavBufEntry out{};
    ASSERT_TRUE(CNavRingBuffer::ReadRecord(21, reader_, out));
    EXPECT_EQ(out.Value, 5.0);
    ASSERT_TRUE(CNavRingBuffer::ReadRecord(40, reader_, out, 35));
    EXPECT_EQ(out.ObsId, 42);
    EXPECT_EQ(out.Value, 12.5);
    EXPECT_FLOAT_EQ(out.Quality, 0.3f);
    std::int32_t carried = 0;
    std::memcpy(&carried, reinterpret_cast<const unsigned char*>(&out) + 40, 4);
    EXPECT_EQ(carried, 0x11223344);
    EXPECT_EQ(RingEntryTime(&out), At(3));
    ASSERT_TRUE(CNavRingBuffer::ReadRecord(60, reader_, out, 48));
    EXPECT_EQ(out.ObsId, 60);
    EXPECT_EQ(out.Value, 33.25);
    EXPECT_FLOAT_EQ(out.Quality, 0.5f);
    EXPECT_EQ(RingEntryTime(&out), At(4));
    EXPECT_FALSE(CNavRingBuffer::ReadRecord(61, reader_, out, 48));
    EXPECT_FALSE(CNavRingBuffer::ReadRecord(21, reader_, out, 12));

    sPositionRecord position{};
    ASSERT_TRUE(CNavRingBuffer::ReadPositionRecord(41, reader_, position));
    EXPECT_EQ(position.Height, 12.5);
    EXPECT_FALSE(CNavRingBuffer::ReadPositionRecord(77, reader_, position));

    CNavRingBuffer buffer(4);
    EXPECT_EQ(buffer.AddFromSharedMemory(22, reader_, out), 0);  // negative quality
    EXPECT_EQ(buffer.GetCount(), 0);
    EXPECT_EQ(buffer.AddFromSharedMemory(21, reader_, out), 1);
    EXPECT_EQ(buffer.AddFromSharedMemory(99, reader_, out), 0);
    EXPECT_EQ(buffer.GetCount(), 1);
    EXPECT_TRUE(WriterCanLock());
}

TEST_F(NavSharedMemory, ShortAndLongRecordsAreReadWithinTheirBounds)
{
    // Depth records of 40 bytes read over the default record; position
    // records of 300 bytes give their first 256.
    const int depths = writer_.AddTable(48, 2, 40);
    RecordBytes depth(40);
    depth.Put(2, TimeToSystemTime(At(4))).Int32(20, 60);
    writer_.AppendRecord(depths, depth.data(), 40);
    const int positions = writer_.AddTable(35, 1, 300);
    RecordBytes pos(300);
    pos.Int32(64, 5).Double(72, 1.5).Int32(296, 77);
    writer_.AppendRecord(positions, pos.data(), 300);
    sNavBufEntry out{};
    ASSERT_TRUE(CNavRingBuffer::ReadRecord(60, reader_, out, 48));
    EXPECT_EQ(out.Value, 0.0);  // the default record's depth
    ASSERT_TRUE(CNavRingBuffer::ReadRecord(5, reader_, out, 35));
    EXPECT_EQ(out.Value, 1.5);
}

} // namespace
