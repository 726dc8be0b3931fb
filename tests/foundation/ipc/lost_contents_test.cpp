// A buffer whose current generation went with the only process that held it:
// a writer adds a block and ends (killed, or closing normally) before any
// other process maps the new generation. Readers are told the contents were
// lost and refused until a writer has added blocks again; they never get an
// empty buffer that looks valid.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "foundation/ipc/multi_ipc_buffer.h"
#include "tests/foundation/ipc/ipc_buffer_test_support.h"
#include "tests/support/unique_name.h"

namespace {

using ipcbuf_test::Peer;
using Zav::MultiIPCBuffer;

enum class WriterEnd { kKilled, kExits };

class LostContents : public ::testing::TestWithParam<WriterEnd> {
protected:
    // A peer writer adds one block of 64 bytes (generation 2) and ends before
    // anyone else maps it; `reader` keeps generation 1 mapped.
    void WriterAddsABlockAndEnds(const std::string& name)
    {
        Peer writer(name);
        ASSERT_EQ("ok", writer.Ask("lock exclusive 5000"));
        ASSERT_EQ("0", writer.Ask("add 7 64 0"));
        ASSERT_EQ("ok", writer.Ask("unlock"));
        if (GetParam() == WriterEnd::kKilled) {
            writer.Process().Kill();
        } else {
            writer.Process().Send("exit");
            ASSERT_EQ(0, writer.Process().Wait());
        }
    }
};

TEST_P(LostContents, ReadersAreRefusedUntilAWriterAddsBlocksAgain)
{
    const std::string name = zav_test::UniqueName("buf");
    MultiIPCBuffer reader(name);
    ASSERT_TRUE(reader.LockShared(5000));
    const std::uint32_t counterBefore = reader.GetChangeCounter();
    ASSERT_TRUE(reader.Unlock());
    WriterAddsABlockAndEnds(name);

    EXPECT_FALSE(reader.LockShared(5000));
    EXPECT_TRUE(reader.ContentsLost());
    EXPECT_EQ(MultiIPCBuffer::LayoutFault::kRemadeEmpty, reader.GetLayoutFault());
    EXPECT_FALSE(reader.IsLocked());
    EXPECT_EQ(0u, reader.GetBlockCount());
    // A process that opens the buffer now learns it as well.
    MultiIPCBuffer late(name);
    EXPECT_TRUE(late.ContentsLost());
    EXPECT_EQ(MultiIPCBuffer::LayoutFault::kRemadeEmpty, late.GetLayoutFault());
    EXPECT_FALSE(late.LockShared(5000));

    MultiIPCBuffer writer(name);
    ASSERT_TRUE(writer.LockExclusive(5000));
    EXPECT_TRUE(writer.ContentsLost());
    EXPECT_EQ(0u, writer.GetBlockCount());
    ASSERT_TRUE(writer.Unlock());
    // A writer that added nothing leaves the readers refused.
    EXPECT_FALSE(reader.LockShared(5000));
    EXPECT_TRUE(reader.ContentsLost());

    ASSERT_TRUE(writer.LockExclusive(5000));
    ASSERT_EQ(0u, writer.AddBlock(9, 100, 10));
    // The new generation is laid out from an empty header: the size is that
    // of the block, not the lost one's plus it.
    EXPECT_EQ(24u + 56u + 100u, writer.GetSize());
    ASSERT_TRUE(writer.Unlock());

    ASSERT_TRUE(reader.LockShared(5000));
    EXPECT_FALSE(reader.ContentsLost());
    EXPECT_EQ(MultiIPCBuffer::LayoutFault::kNone, reader.GetLayoutFault());
    ASSERT_EQ(1u, reader.GetBlockCount());
    EXPECT_EQ(9, reader.GetBlockId(0));
    EXPECT_EQ(0u, ipcbuf_test::Read<std::uint32_t>(reader.GetDescriptor(0), ipcbuf_test::Off::kDataOffset));
    EXPECT_NE(counterBefore, reader.GetChangeCounter());
    EXPECT_NE(0u, reader.GetChangeCounter());
    ASSERT_TRUE(reader.Unlock());
}

TEST(LostContentsMapped, AGenerationSomeoneStillMapsIsNotLost)
{
    const std::string name = zav_test::UniqueName("buf");
    MultiIPCBuffer reader(name);
    MultiIPCBuffer keeper(name);
    Peer writer(name);
    ASSERT_EQ("ok", writer.Ask("lock exclusive 5000"));
    ASSERT_EQ("0", writer.Ask("add 7 64 0"));
    ASSERT_EQ("ok", writer.Ask("unlock"));
    ASSERT_TRUE(keeper.LockShared(5000));  // maps generation 2
    ASSERT_TRUE(keeper.Unlock());
    writer.Process().Kill();

    ASSERT_TRUE(reader.LockShared(5000));
    EXPECT_FALSE(reader.ContentsLost());
    EXPECT_EQ(1u, reader.GetBlockCount());
    ASSERT_TRUE(reader.Unlock());
}

// A writer that goes on with the tables the ended one added (the driver's
// next write) is refused with what was found, in the error itself: not only
// that the table is not there.
TEST_P(LostContents, AWriterReachingALostTableIsToldWhatWasFound)
{
    const std::string name = zav_test::UniqueName("buf");
    MultiIPCBuffer keeper(name);
    WriterAddsABlockAndEnds(name);

    MultiIPCBuffer writer(name);
    ASSERT_TRUE(writer.LockExclusive(5000));
    ASSERT_TRUE(writer.ContentsLost());
    try {
        writer.SetRecordCount(0, 1);
        ADD_FAILURE() << "a lost table was written";
    } catch (const std::out_of_range& error) {
        EXPECT_STREQ("IPCBuffer: Invalid block index: its contents are lost: the data segment was made again, "
                     "empty: generation 2's maker ended before it was mapped",
                     error.what());
    }
    ASSERT_TRUE(writer.Unlock());
}

INSTANTIATE_TEST_SUITE_P(Table, LostContents, ::testing::Values(WriterEnd::kKilled, WriterEnd::kExits));

TEST(LostContentsEmptyBuffer, AnEmptyBufferIsNotLost)
{
    const std::string name = zav_test::UniqueName("buf");
    MultiIPCBuffer reader(name);
    EXPECT_FALSE(reader.ContentsLost());
    ASSERT_TRUE(reader.LockShared(5000));
    EXPECT_FALSE(reader.ContentsLost());
    EXPECT_EQ(0u, reader.GetBlockCount());
    ASSERT_TRUE(reader.Unlock());
}

}  // namespace
