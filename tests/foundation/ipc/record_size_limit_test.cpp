// A reader that names the longest record it decodes: a block whose
// descriptor claims longer records (no slot of the block can hold one, or
// none the reader could take) refuses the layout when the lock reads it,
// naming the block and its size, instead of leaving a block that is passed
// over in silence. A reader that names no limit takes every size.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "foundation/ipc/multi_ipc_buffer.h"
#include "tests/support/unique_name.h"

namespace {

using Zav::MultiIPCBuffer;

constexpr std::uint32_t kLimit = 4096;

TEST(RecordSizeLimit, ADescriptorClaimingRecordsAboveTheReadersLimitIsRefusedWithItsBlock)
{
    struct Case {
        std::uint32_t recordSize;
        bool refused;
    };
    const Case cases[] = {
        {0, false},
        {1, false},
        {kLimit - 1, false},
        {kLimit, false},
        {kLimit + 1, true},
        {0x80000000u, true},
        {0xFFFFFFFFu, true},  // 4 GiB less one byte: the most the 32-bit field says
    };
    for (const Case& c : cases) {
        const std::string what = "record size " + std::to_string(c.recordSize);
        const std::string name = zav_test::UniqueName("recsize");
        MultiIPCBuffer writer(name);
        ASSERT_TRUE(writer.LockExclusive(5000)) << what;
        writer.AddBlock(7, 64, 16);
        writer.AddBlock(9, 64, 16);
        // What a peer can write into the second block's descriptor.
        writer.SetRecordSize(1, c.recordSize);
        ASSERT_TRUE(writer.Unlock()) << what;

        MultiIPCBuffer limited(name);
        limited.SetLargestRecordSize(kLimit);
        EXPECT_EQ(!c.refused, limited.LockShared(5000)) << what;
        EXPECT_EQ(c.refused, limited.ContentsLost()) << what;
        if (c.refused) {
            EXPECT_FALSE(limited.IsLocked()) << what;
            EXPECT_EQ(MultiIPCBuffer::LayoutFault::kRecordPastLargest, limited.GetLayoutFault()) << what;
            EXPECT_EQ(1u, limited.GetRefusedBlock().index) << what;
            EXPECT_EQ(9, limited.GetRefusedBlock().id) << what;
            EXPECT_EQ(c.recordSize, limited.GetRefusedBlock().recordSize) << what;
            EXPECT_EQ(0u, limited.GetBlockCount()) << what;
        } else {
            EXPECT_EQ(MultiIPCBuffer::LayoutFault::kNone, limited.GetLayoutFault()) << what;
            EXPECT_EQ(2u, limited.GetBlockCount()) << what;
            EXPECT_EQ(c.recordSize, limited.GetRecordSize(1)) << what;
            EXPECT_TRUE(limited.Unlock()) << what;
        }

        // No limit named: every size is the reader's to judge.
        MultiIPCBuffer unlimited(name);
        ASSERT_TRUE(unlimited.LockShared(5000)) << what;
        EXPECT_EQ(c.recordSize, unlimited.GetRecordSize(1)) << what;
        EXPECT_TRUE(unlimited.Unlock()) << what;

        // A writer sets the size right: the limited reader reads again.
        ASSERT_TRUE(writer.LockExclusive(5000)) << what;
        writer.SetRecordSize(1, 16);
        ASSERT_TRUE(writer.Unlock()) << what;
        ASSERT_TRUE(limited.LockShared(5000)) << what;
        EXPECT_EQ(2u, limited.GetBlockCount()) << what;
        EXPECT_TRUE(limited.Unlock()) << what;
    }
}

} // namespace
