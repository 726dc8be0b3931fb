// A table writer with a lock time-out against a peer process that keeps the
// buffer's lock: each operation ends at the time-out (or when its stop
// question ends the wait) with a LockFault that names the buffer and the
// holder, holds nothing afterwards, and works again once the peer has let go.
#include "tools/lock_fault.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/ipc/multi_ipc_buffer.h"
#include "tests/foundation/ipc/buffer_lock_holder.h"
#include "tests/support/helper_process.h"
#include "tests/support/unique_name.h"
#include "tools/table_writer.h"
#include "tools/time_scale.h"

namespace {

TEST(LockFault, AWriteBlockedPastItsTimeOutNamesTheBufferAndTheHolder)
{
    for (const char* hold : {"exclusive", "shared"}) {
        const std::string name = zav_test::UniqueName("writer");
        Zav::tools::TableWriter writer(name, 300);
        const int table = writer.AddTable(1, 2, 8);
        zav_test::HelperProcess peer(ipcbuf_test::kLockHolder, {name, hold});
        ASSERT_TRUE(peer.WaitForLine("held")) << hold;
        const unsigned char bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        try {
            writer.WriteRecord(table, 1, bytes, sizeof bytes);
            ADD_FAILURE() << hold << ": the write passed a held lock";
        } catch (const Zav::tools::LockFault& fault) {
            const std::string what = fault.what();
            EXPECT_NE(std::string::npos, what.find("the lock of " + name + " was not obtained within 300 ms"))
                << what;
            EXPECT_NE(std::string::npos, what.find("held by process " + std::to_string(peer.Pid()))) << what;
        }
        EXPECT_FALSE(writer.Buffer().IsLocked()) << hold;
        EXPECT_FALSE(writer.Lock()) << hold;
        EXPECT_THROW(writer.LockOrThrow(), Zav::tools::LockFault) << hold;
        peer.Send("go");
        EXPECT_EQ(0, peer.Wait()) << hold;
        EXPECT_TRUE(writer.WriteRecord(table, 1, bytes, sizeof bytes)) << hold;
        EXPECT_EQ(1u, writer.TableCount()) << hold;
    }
}

TEST(LockFault, AWriteWhoseWaitWasStoppedSaysSoAndNamesTheHolder)
{
    const std::string name = zav_test::UniqueName("stopped");
    // Stopped from the start: the wait lasts its first part, then ends long
    // before the time-out.
    Zav::tools::TableWriter writer(name, 600000, [] { return true; });
    const int table = writer.AddTable(1, 2, 8);
    zav_test::HelperProcess peer(ipcbuf_test::kLockHolder, {name, "exclusive"});
    ASSERT_TRUE(peer.WaitForLine("held"));
    const unsigned char bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    try {
        writer.WriteRecord(table, 1, bytes, sizeof bytes);
        ADD_FAILURE() << "the write passed a held lock";
    } catch (const Zav::tools::LockFault& fault) {
        const std::string what = fault.what();
        EXPECT_NE(std::string::npos,
                  what.find("the lock of " + name + " was not obtained: its wait (up to 600000 ms) was stopped"))
            << what;
        EXPECT_NE(std::string::npos, what.find("held by process " + std::to_string(peer.Pid()))) << what;
    }
    EXPECT_EQ(CIpcBuffer::LOCK_STOPPED, writer.Buffer().GetLockStatus());
    EXPECT_FALSE(writer.Buffer().IsLocked());
    peer.Send("go");
    EXPECT_EQ(0, peer.Wait());
    // A free lock is had before any question is asked.
    EXPECT_TRUE(writer.WriteRecord(table, 1, bytes, sizeof bytes));
}

} // namespace
