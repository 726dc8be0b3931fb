// The multi-block shared-memory buffer seen from several processes: the named
// segments it makes, the bytes it leaves at their documented offsets, what a
// reader sees before and after its next lock, change detection by counters,
// and the refusal of a layout that a faulty peer left behind.
#include "foundation/ipc/multi_ipc_buffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>

#include "foundation/ipc/ipc_buffer_errors.h"
#include "platform/win32/waits.h"
#include "tests/foundation/ipc/ipc_buffer_test_support.h"
#include "tests/support/unique_name.h"

namespace {

using namespace ipcbuf_test;
using Zav::MultiIPCBuffer;

std::string Data(const std::string& name, unsigned generation) { return name + "_" + std::to_string(generation); }

// A new buffer: management segment of 8 bytes (24, generation 1) and data
// segment N_1 with an empty header whose latest time is day 0 / -1.0.
void ExpectNewBuffer(const std::string& name)
{
    RawSegment management(name + "_MNGT");
    ASSERT_TRUE(management.Exists());
    EXPECT_EQ(24u, management.U32(0));
    EXPECT_EQ(1u, management.U32(4));
    RawSegment data(Data(name, 1));
    ASSERT_TRUE(data.Exists());
    EXPECT_EQ(0u, data.U32(Off::kCount));
    EXPECT_EQ(0u, data.U32(Off::kCounter));
    EXPECT_EQ(0, data.I32(Off::kLatestDay));
    EXPECT_EQ(0u, data.U32(Off::kLatestDay + 4));
    EXPECT_EQ(-1.0, data.F64(Off::kLatestSeconds));
    EXPECT_FALSE(SegmentExists(Data(name, 0)));
    EXPECT_FALSE(SegmentExists(Data(name, 2)));
}

TEST(MultiIPCBufferNaming, WriterNamingFirstCreatesAnEmptyBuffer)
{
    const std::string name = zav_test::UniqueName("buf");
    MultiIPCBuffer buffer(name);
    EXPECT_FALSE(buffer.IsLocked());
    ExpectNewBuffer(name);
    EXPECT_EQ(1u, buffer.GetGeneration());
    EXPECT_EQ(24u, buffer.GetSize());
    EXPECT_EQ(0u, buffer.GetBlockCount());
    EXPECT_EQ(24u, buffer.GetHeaderSize());
}

TEST(MultiIPCBufferNaming, ReaderNamingFirstCreatesTheSameEmptyBuffer)
{
    const std::string name = zav_test::UniqueName("buf");
    Peer reader(name);
    ASSERT_EQ("ok", reader.Ask("lock shared 5000"));
    EXPECT_EQ("0", reader.Ask("count"));
    ASSERT_EQ("ok", reader.Ask("unlock"));
    ExpectNewBuffer(name);

    // A later opener finds it and does not make it again.
    MultiIPCBuffer writer(name);
    EXPECT_EQ(1u, writer.GetGeneration());
    ExpectNewBuffer(name);
}

TEST(MultiIPCBufferNaming, TheLockIsNamedByTheBufferName)
{
    const std::string name = zav_test::UniqueName("buf");
    MultiIPCBuffer buffer(name);
    Zav::NamedReadWriteLock lock(name);
    ASSERT_TRUE(lock.LockExclusive(INFINITE));
    EXPECT_FALSE(buffer.LockShared(100));
    EXPECT_FALSE(buffer.IsLocked());
    lock.UnlockExclusive();
    ASSERT_TRUE(buffer.LockShared(INFINITE));
    EXPECT_TRUE(buffer.Unlock());
    EXPECT_FALSE(buffer.Unlock());
}

TEST(MultiIPCBufferBlocks, AddBlockLaysOutDescriptorsAndData)
{
    const std::string name = zav_test::UniqueName("buf");
    MultiIPCBuffer buffer(name);
    ASSERT_TRUE(buffer.LockExclusive(INFINITE));
    ASSERT_EQ(0u, buffer.AddBlock('A', 100, 10));
    ASSERT_TRUE(buffer.FillBlock(0, 0x11));
    ASSERT_EQ(1u, buffer.AddBlock('B', 200));
    EXPECT_EQ(2u, buffer.GetChangeCounter());
    ASSERT_TRUE(buffer.Unlock());

    RawSegment management(name + "_MNGT");
    EXPECT_EQ(436u, management.U32(0)); // 24 + 2 x 56 + 100 + 200
    EXPECT_EQ(3u, management.U32(4));
    EXPECT_FALSE(SegmentExists(Data(name, 1)));
    EXPECT_FALSE(SegmentExists(Data(name, 2)));
    RawSegment data(Data(name, 3));
    ASSERT_TRUE(data.Exists());
    EXPECT_EQ(2u, data.U32(Off::kCount));
    EXPECT_EQ(3u, data.U32(Off::kCounter)); // two additions, then the dirty unlock

    struct Expected {
        std::int32_t id;
        std::uint32_t size, counter, recordSize, offset;
    };
    const Expected blocks[] = {{'A', 100, 1, 10, 0}, {'B', 200, 0, 200, 100}};
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const std::size_t d = DescriptorAt(i);
        EXPECT_EQ(blocks[i].id, data.I32(d + Off::kId));
        EXPECT_EQ(blocks[i].size, data.U32(d + Off::kSize));
        EXPECT_EQ(blocks[i].counter, data.U32(d + Off::kBlockCounter));
        EXPECT_EQ(0u, data.U32(d + Off::kReserved1));
        EXPECT_EQ(0, data.I32(d + Off::kTimeDay));
        EXPECT_EQ(-1.0, data.F64(d + Off::kTimeSeconds));
        EXPECT_EQ(0u, data.U32(d + Off::kRecordCount));
        EXPECT_EQ(0u, data.U32(d + Off::kWriteIndex));
        EXPECT_EQ(blocks[i].recordSize, data.U32(d + Off::kRecordSize));
        EXPECT_EQ(0u, data.U32(d + Off::kFlags));
        EXPECT_EQ(blocks[i].offset, data.U32(d + Off::kDataOffset));
        EXPECT_EQ(0u, data.U32(d + Off::kReserved2));
    }
    EXPECT_EQ(HexRun(0x11, 100), Hex(data.Bytes() + 136, 100));
    EXPECT_EQ(HexRun(0, 200), Hex(data.Bytes() + 236, 200));
}

TEST(MultiIPCBufferBlocks, AddRingBlockSetsTheRingFlagThroughAWriteAccess)
{
    const std::string name = zav_test::UniqueName("buf");
    MultiIPCBuffer buffer(name);
    ASSERT_TRUE(buffer.LockExclusive(INFINITE));
    ASSERT_EQ(0u, buffer.AddRingBlock(7, 80, 8));
    ASSERT_TRUE(buffer.Unlock());
    RawSegment data(Data(name, 2));
    EXPECT_EQ(1u, data.U32(DescriptorAt(0) + Off::kFlags));
    EXPECT_EQ(1u, data.U32(DescriptorAt(0) + Off::kBlockCounter));
    EXPECT_EQ(8u, data.U32(DescriptorAt(0) + Off::kRecordSize));
    EXPECT_EQ(10u, buffer.GetSlotCount(0));
}

TEST(MultiIPCBufferBlocks, AddRingBlockWithoutARecordSlotIsRefused)
{
    struct Case {
        const char* what;
        std::uint32_t size, recordSize;
    };
    const Case cases[] = {{"size below the record size", 5, 10}, {"record size 0", 80, 0}, {"size 0", 0, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = zav_test::UniqueName("buf");
        MultiIPCBuffer buffer(name);
        ASSERT_TRUE(buffer.LockExclusive(INFINITE));
        EXPECT_THROW(buffer.AddRingBlock(1, c.size, c.recordSize), Zav::IpcBuffer::AddError);
        EXPECT_EQ(0u, buffer.GetBlockCount());
        EXPECT_EQ(1u, buffer.GetGeneration());
        ASSERT_TRUE(buffer.Unlock());
    }
}

TEST(MultiIPCBufferReaders, AReaderSeesANewBlockOnlyAfterItsNextLock)
{
    const std::string name = zav_test::UniqueName("buf");
    MultiIPCBuffer writer(name);
    Peer reader(name);
    ASSERT_EQ("ok", reader.Ask("lock shared 5000"));
    ASSERT_EQ("0", reader.Ask("count"));
    ASSERT_EQ("ok", reader.Ask("unlock"));

    ASSERT_TRUE(writer.LockExclusive(INFINITE));
    writer.AddBlock(5, 64);
    ASSERT_TRUE(writer.Unlock());

    // The reader still has generation 1 mapped: it alone keeps it alive.
    EXPECT_EQ("0", reader.Ask("count"));
    EXPECT_TRUE(SegmentExists(Data(name, 1)));

    ASSERT_EQ("ok", reader.Ask("lock shared 5000"));
    EXPECT_EQ("1", reader.Ask("count"));
    EXPECT_EQ(HexRun(0, 64), reader.Ask("data 0"));
    EXPECT_EQ("2", reader.Ask("counter"));
    ASSERT_EQ("ok", reader.Ask("unlock"));
    EXPECT_FALSE(SegmentExists(Data(name, 1)));
}

TEST(MultiIPCBufferReaders, AReaderDetectsNewRingRecordsByTheCounters)
{
    const std::string name = zav_test::UniqueName("buf");
    Peer writer(name);
    ASSERT_EQ("ok", writer.Ask("lock exclusive 5000"));
    ASSERT_EQ("0", writer.Ask("ring 48 80 8"));
    ASSERT_EQ("ok", writer.Ask("unlock"));

    MultiIPCBuffer reader(name);
    ASSERT_TRUE(reader.LockShared(INFINITE));
    const std::uint32_t headerSeen = reader.GetChangeCounter();
    const std::uint32_t blockSeen = reader.GetBlockChangeCounter(0);
    EXPECT_EQ(10u, reader.GetLatestRecordIndex(0)); // none yet
    ASSERT_TRUE(reader.Unlock());

    ASSERT_EQ("ok", writer.Ask("lock exclusive 5000"));
    ASSERT_EQ("1", writer.Ask("push 0 hello"));
    ASSERT_EQ("ok", writer.Ask("unlock"));

    ASSERT_TRUE(reader.LockShared(INFINITE));
    EXPECT_EQ(headerSeen + 1, reader.GetChangeCounter());
    EXPECT_EQ(blockSeen + 1, reader.GetBlockChangeCounter(0));
    ASSERT_EQ(0u, reader.GetLatestRecordIndex(0));
    EXPECT_EQ(std::string("hello\0\0\0", 8), ipcbuf_test::RecordText(reader, 0, 0, 8));
    ASSERT_TRUE(reader.Unlock());
}

TEST(MultiIPCBufferReaders, ALockTimeOutLeavesTheMappingAsItWas)
{
    const std::string name = zav_test::UniqueName("buf");
    MultiIPCBuffer reader(name);
    Peer writer(name);
    ASSERT_EQ("ok", writer.Ask("lock exclusive 5000"));
    ASSERT_EQ("0", writer.Ask("add 1 32 0"));

    EXPECT_FALSE(reader.LockShared(100));
    EXPECT_FALSE(reader.LockExclusive(100));
    EXPECT_FALSE(reader.IsLocked());
    EXPECT_EQ(0u, reader.GetBlockCount()); // still the old view, still readable
    EXPECT_EQ(24u, reader.GetHeaderSize());

    ASSERT_EQ("ok", writer.Ask("unlock"));
    ASSERT_TRUE(reader.LockShared(INFINITE));
    EXPECT_EQ(1u, reader.GetBlockCount());
    ASSERT_TRUE(reader.Unlock());
}

TEST(MultiIPCBufferRemove, RemovingTheFirstOfThreeKeepsTheOthersAndLowersTheirOffsets)
{
    const std::string name = zav_test::UniqueName("buf");
    MultiIPCBuffer buffer(name);
    ASSERT_TRUE(buffer.LockExclusive(INFINITE));
    const unsigned char fills[] = {0xA1, 0xB2, 0xC3};
    const std::uint32_t sizes[] = {30, 40, 50};
    for (int i = 0; i < 3; ++i) {
        buffer.AddBlock(10 + i, sizes[i]);
        ASSERT_TRUE(buffer.FillBlock(i, fills[i]));
    }
    ASSERT_TRUE(buffer.Unlock());
    ASSERT_TRUE(buffer.LockExclusive(INFINITE));
    buffer.RemoveBlock(0);
    ASSERT_TRUE(buffer.Unlock());

    RawSegment management(name + "_MNGT");
    EXPECT_EQ(24u + 2 * 56 + 90, management.U32(0));
    RawSegment data(Data(name, management.U32(4)));
    ASSERT_TRUE(data.Exists());
    EXPECT_EQ(2u, data.U32(Off::kCount));
    EXPECT_EQ(11, data.I32(DescriptorAt(0) + Off::kId));
    EXPECT_EQ(0u, data.U32(DescriptorAt(0) + Off::kDataOffset));
    EXPECT_EQ(2u, data.U32(DescriptorAt(0) + Off::kBlockCounter)); // the fill, then the move
    EXPECT_EQ(12, data.I32(DescriptorAt(1) + Off::kId));
    EXPECT_EQ(40u, data.U32(DescriptorAt(1) + Off::kDataOffset));
    EXPECT_EQ(2u, data.U32(DescriptorAt(1) + Off::kBlockCounter));
    EXPECT_EQ(HexRun(0xB2, 40) + HexRun(0xC3, 50), Hex(data.Bytes() + DescriptorAt(2), 90));

    Peer reader(name);
    ASSERT_EQ("ok", reader.Ask("lock shared 5000"));
    EXPECT_EQ(HexRun(0xB2, 40), reader.Ask("data 0"));
    EXPECT_EQ(HexRun(0xC3, 50), reader.Ask("data 1"));
    ASSERT_EQ("ok", reader.Ask("unlock"));
}

// Readers that compare the header change counter must see every removal,
// also that of the last block, which moves no descriptor.
TEST(MultiIPCBufferRemove, EveryRemovalMovesTheHeaderCounter)
{
    struct Case {
        const char* what;
        std::uint32_t blocks, removed;
    };
    const Case cases[] = {{"the only block", 1, 0}, {"the last of two", 2, 1}, {"the middle of three", 3, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = zav_test::UniqueName("buf");
        MultiIPCBuffer writer(name);
        ASSERT_TRUE(writer.LockExclusive(INFINITE));
        for (std::uint32_t i = 0; i < c.blocks; ++i)
            writer.AddBlock(static_cast<std::int32_t>(i), 16);
        ASSERT_TRUE(writer.Unlock());

        Peer reader(name);
        ASSERT_EQ("ok", reader.Ask("lock shared 5000"));
        const std::uint32_t seen = std::stoul(reader.Ask("counter"));
        ASSERT_EQ("ok", reader.Ask("unlock"));

        ASSERT_TRUE(writer.LockExclusive(INFINITE));
        writer.RemoveBlock(c.removed);
        ASSERT_TRUE(writer.Unlock());

        ASSERT_EQ("ok", reader.Ask("lock shared 5000"));
        EXPECT_EQ(std::to_string(seen + 1), reader.Ask("counter"));
        EXPECT_EQ(std::to_string(c.blocks - 1), reader.Ask("count"));
        ASSERT_EQ("ok", reader.Ask("unlock"));
    }
}

// A layout that does not fit the mapping (left by a faulty or hostile peer,
// written raw under the lock, or by a writer killed in the middle of a
// structural change) is refused to readers at the next lock instead of being
// followed, and told as lost contents; a writer takes it over with no block
// to reach, to rebuild it. A harmless change is accepted.
TEST(MultiIPCBufferValidation, ALayoutThatDoesNotFitTheMappingIsRefused)
{
    using Fault = MultiIPCBuffer::LayoutFault;
    struct Case {
        const char* what;
        const char* segment;
        std::size_t offset;
        std::uint32_t value;
        Fault fault; // kNone: accepted
    };
    // Block 0: plain, 100 bytes; block 1: ring, 10 slots of 8. Data segment:
    // 24 + 112 + 180 = 316 bytes.
    const Case cases[] = {
        {"a changed block id", "data", DescriptorAt(0) + Off::kId, 99, Fault::kNone},
        {"a ring record count at the slot count", "data", DescriptorAt(1) + Off::kRecordCount, 10, Fault::kNone},
        {"a block count beyond the segment", "data", Off::kCount, 1000, Fault::kTablePastSegment},
        {"a block count that wraps the table size", "data", Off::kCount, 0x80000000u, Fault::kTooManyBlocks},
        {"a data offset beyond the data area", "data", DescriptorAt(0) + Off::kDataOffset, 150, Fault::kBlockPastData},
        {"a data offset that wraps 32 bits", "data", DescriptorAt(0) + Off::kDataOffset, 0xFFFFFFF0u,
         Fault::kBlockPastData},
        {"a block size beyond the data area", "data", DescriptorAt(1) + Off::kSize, 200, Fault::kBlockPastData},
        {"a ring write index past the slots", "data", DescriptorAt(1) + Off::kWriteIndex, 10,
         Fault::kWriteIndexPastSlots},
        {"a ring record count above the slots", "data", DescriptorAt(1) + Off::kRecordCount, 11,
         Fault::kRingCountPastSlots},
        {"a plain block's write index past its slots", "data", DescriptorAt(0) + Off::kWriteIndex, 10,
         Fault::kWriteIndexPastSlots},
        {"a plain block's write index at its last slot", "data", DescriptorAt(0) + Off::kWriteIndex, 9,
         Fault::kNone},
        {"a ring write index far past the slots", "data", DescriptorAt(1) + Off::kWriteIndex, 0xFFFFFFFFu,
         Fault::kWriteIndexPastSlots},
        {"a recorded size beyond the mapping", "mngt", 0, 1u << 24, Fault::kSizeUnfit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = zav_test::UniqueName("buf");
        MultiIPCBuffer buffer(name);
        ASSERT_TRUE(buffer.LockExclusive(INFINITE));
        buffer.AddBlock(1, 100, 10);
        buffer.AddRingBlock(2, 80, 8);
        ASSERT_TRUE(buffer.Unlock());

        Peer faulty(name);
        ASSERT_EQ("ok", faulty.Ask("lock exclusive 5000"));
        ASSERT_EQ("ok", faulty.Ask(std::string("poke ") + c.segment + " " + std::to_string(c.offset) + " " +
                                   std::to_string(c.value)));
        ASSERT_EQ("ok", faulty.Ask("unlock"));

        const bool accepted = c.fault == Fault::kNone;
        EXPECT_EQ(accepted, buffer.LockShared(INFINITE));
        EXPECT_EQ(accepted, buffer.IsLocked());
        // Which check refused it: each its own reason, for the log.
        EXPECT_EQ(c.fault, buffer.GetLayoutFault());
        if (accepted) {
            EXPECT_EQ(2u, buffer.GetBlockCount());
            ASSERT_TRUE(buffer.Unlock());
            continue;
        }
        EXPECT_EQ(0u, buffer.GetBlockCount());
        EXPECT_EQ(nullptr, buffer.GetLatestTime());
        unsigned char byte = 0;
        EXPECT_THROW(static_cast<void>(std::as_const(buffer).ReadBlock(0, 0, &byte, 1)), std::out_of_range);
        EXPECT_THROW(buffer.AddRingRecord(1, "x", 1), std::out_of_range);
        EXPECT_TRUE(buffer.ContentsLost());
        // A writer takes it over with no block to reach, to rebuild it.
        ASSERT_TRUE(buffer.LockExclusive(INFINITE));
        EXPECT_TRUE(buffer.ContentsLost());
        EXPECT_EQ(c.fault, buffer.GetLayoutFault());
        EXPECT_EQ(0u, buffer.GetBlockCount());
        EXPECT_THROW(static_cast<void>(buffer.WriteBlock(0, 0, &byte, 1)), std::out_of_range);
        ASSERT_TRUE(buffer.Unlock());
        EXPECT_EQ("fail", faulty.Ask("lock shared 1000")); // the peer refuses it too
        // Every refusing side released the lock again.
        Zav::NamedReadWriteLock lock(name);
        ASSERT_TRUE(lock.LockExclusive(0));
        lock.UnlockExclusive();
    }
}

// Removing or resizing a block moves the data after it and lowers or raises
// the data offsets of the blocks after it in the table, which is right only
// while the blocks' data lie in table order. A peer's layout in another order
// still fits the mapping and is read; a writer's removal or resize of it is
// refused with an error and every block keeps its place and data (before,
// the offsets wrapped and a record write reached outside the mapping).
TEST(MultiIPCBufferValidation, BlocksOutOfTableOrderAreReadButNotRemovedOrResized)
{
    const std::string name = zav_test::UniqueName("buf");
    MultiIPCBuffer buffer(name);
    ASSERT_TRUE(buffer.LockExclusive(INFINITE));
    buffer.AddBlock(1, 80, 8);
    buffer.AddBlock(2, 80, 8);
    ASSERT_TRUE(buffer.FillBlock(0, 0xA1));
    ASSERT_TRUE(buffer.FillBlock(1, 0xB2));
    // As a peer leaves it: block 0's data after block 1's.
    const auto setOffset = [&](std::uint32_t i, std::uint32_t offset) {
        ASSERT_TRUE(ipcbuf_test::StoreDescriptorU32(buffer, i, Off::kDataOffset, offset));
    };
    setOffset(0, 80);
    setOffset(1, 0);
    ASSERT_TRUE(buffer.Unlock());

    ASSERT_TRUE(buffer.LockExclusive(INFINITE));
    EXPECT_FALSE(buffer.ContentsLost());
    const std::uint32_t generation = buffer.GetGeneration();
    EXPECT_THROW(buffer.RemoveBlock(0), std::runtime_error);
    EXPECT_THROW(buffer.RemoveBlock(1), std::runtime_error);
    EXPECT_THROW(buffer.ResizeBlock(0, 40, true), std::runtime_error);
    EXPECT_THROW(buffer.ResizeBlock(1, 160, false), std::runtime_error);
    EXPECT_EQ(generation, buffer.GetGeneration());
    ASSERT_EQ(2u, buffer.GetBlockCount());
    for (std::uint32_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(80u, buffer.GetBlockSize(i));
        EXPECT_EQ(8u, buffer.GetRecordSize(i));
        EXPECT_EQ(10u, buffer.GetSlotCount(i));
    }
    EXPECT_EQ(HexRun(0xB2, 80), ipcbuf_test::BlockHex(buffer, 0));
    EXPECT_EQ(HexRun(0xA1, 80), ipcbuf_test::BlockHex(buffer, 1));
    ASSERT_TRUE(buffer.Unlock());
}

}  // namespace
