// A structural change of a multi-block buffer becomes visible only once its
// new generation is complete: a writer that dies between making the next
// generation and filling it leaves the buffer as it was, and the segment it
// left (or one a live process still holds) does not stop the next change.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "foundation/ipc/multi_ipc_buffer.h"
#include "foundation/ipc/shared_memory_segment.h"
#include "tests/foundation/ipc/ipc_buffer_test_support.h"
#include "tests/support/unique_name.h"

namespace {

using ipcbuf_test::Peer;
using Zav::MultiIPCBuffer;

// One block of 64 bytes, every byte 0x3C.
void AddFilledBlock(MultiIPCBuffer& writer)
{
    ASSERT_TRUE(writer.LockExclusive(5000));
    ASSERT_EQ(0u, writer.AddBlock(7, 64));
    ASSERT_TRUE(writer.FillBlock(0, 0x3C));
    ASSERT_TRUE(writer.Unlock());
}

TEST(UnpublishedGeneration, AWriterKilledDuringItsChangeLeavesTheBufferAsItWas)
{
    const std::string name = zav_test::UniqueName("buf");
    MultiIPCBuffer reader(name);
    AddFilledBlock(reader);
    const std::uint32_t generation = reader.GetGeneration();
    const std::string block(64, '\x3C');

    Peer writer(name);
    ASSERT_EQ("ok", writer.Ask("lock exclusive 5000"));
    ASSERT_EQ("ok", writer.Ask("begin-change 4096"));
    writer.Process().Kill();

    ASSERT_TRUE(reader.LockShared(5000));
    EXPECT_FALSE(reader.ContentsLost());
    EXPECT_EQ(generation, reader.GetGeneration());
    ASSERT_EQ(1u, reader.GetBlockCount());
    EXPECT_EQ(block, ipcbuf_test::BlockText(reader, 0));
    ASSERT_TRUE(reader.Unlock());

    // The next change goes ahead over what the killed writer left.
    ASSERT_TRUE(reader.LockExclusive(5000));
    ASSERT_EQ(1u, reader.AddBlock(8, 32));
    ASSERT_TRUE(reader.Unlock());
    MultiIPCBuffer late(name);
    ASSERT_TRUE(late.LockShared(5000));
    ASSERT_EQ(2u, late.GetBlockCount());
    EXPECT_EQ(7, late.GetBlockId(0));
    EXPECT_EQ(8, late.GetBlockId(1));
    EXPECT_EQ(block, ipcbuf_test::BlockText(late, 0));
    ASSERT_TRUE(late.Unlock());
}

TEST(UnpublishedGeneration, ASmallerSegmentOfTheNextNumberIsPassedOver)
{
    const std::string name = zav_test::UniqueName("buf");
    MultiIPCBuffer first(name);
    AddFilledBlock(first);
    const std::uint32_t generation = first.GetGeneration();

    // A process that made the next generation small and stopped short of
    // publishing it, still holding it (as a killed one does for a moment):
    // its segment, made under the lock as a structural change makes it.
    ASSERT_TRUE(first.LockExclusive(5000));
    const Zav::SharedMemorySegment leftover(first.DataSegmentName(generation + 1), 16, nullptr);
    ASSERT_TRUE(first.Unlock());
    EXPECT_EQ(generation, first.GetGeneration());

    MultiIPCBuffer second(name);
    ASSERT_TRUE(second.LockExclusive(5000));
    ASSERT_EQ(1u, second.AddBlock(8, 65536));
    EXPECT_EQ(generation + 2, second.GetGeneration());
    ASSERT_TRUE(second.Unlock());

    // The first process maps the published generation at its next lock.
    ASSERT_TRUE(first.LockShared(5000));
    ASSERT_EQ(2u, first.GetBlockCount());
    EXPECT_EQ(8, first.GetBlockId(1));
    EXPECT_EQ(65536u, first.GetBlockSize(1));
    EXPECT_EQ(std::string(64, '\x3C'), ipcbuf_test::BlockText(first, 0));
    ASSERT_TRUE(first.Unlock());
}

}  // namespace
