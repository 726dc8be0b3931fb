// The bounded lock of CIpcBuffer against a peer process: a hold the peer
// keeps ends the wait at its time-out with the peer named as the holder; a
// process id the peer writes into the lock's holder record without taking
// the lock (so that a writer's release leaves the lock taken) costs a
// bounded wait too, naming that id; a long wait is logged when it has lasted
// and again when it ends, and a stop question ends it early; and a creation
// mutex a peer keeps refuses a lock within its bound as a time-out, naming
// the mutex.
#include "foundation/ipc/ipc_buffer.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iostream>
#include <memory>
#include <mutex>
#include <thread>
#include <string>
#include <vector>

#include "foundation/ipc/ipc_buffer_layout.h"
#include "foundation/ipc/reader_count_record.h"
#include "foundation/ipc/shared_memory_segment.h"
#include "foundation/log/log.h"
#include "platform/win32/handles.h"
#include "platform/win32/process_identity.h"
#include "platform/win32/synchronization.h"
#include "platform/win32/waits.h"
#include "tests/foundation/ipc/buffer_lock_holder.h"
#include "tests/support/helper_process.h"
#include "tests/support/log_lines.h"
#include "tests/support/unique_name.h"
#include "tools/time_scale.h"

namespace {

using Clock = std::chrono::steady_clock;

int Limit(DWORD ms)
{
    return static_cast<int>(Zav::tools::ScaledMs(ms));
}

// Writes its own process id and start stamp into the exclusive holder's
// place of the lock record of buffer args[0], taking no lock; says
// "written" and waits for "go" before it ends.
ZAV_TEST_HELPER(holder_id_writer)
{
    Zav::SharedMemorySegment record(args.at(0) + "_MEM1", Zav::ReaderCountRecord::kSize,
                                    Zav::ReaderCountRecord::InitialContents().data());
    const Zav::SharedWords words = record.Words();
    words.Store<std::uint64_t>(Zav::ReaderCountRecord::kWriterStampOffset, Zav::platform::CurrentProcessStartStamp());
    words.Store<std::uint64_t>(Zav::ReaderCountRecord::kWriterWordOffset, static_cast<std::uint64_t>(::getpid()));
    zav_test::HelperSay("written");
    zav_test::HelperHear();
    return 0;
}

using zav_test::LogLines;

// A writer of buffer `name` that gave it one table, so that readers are not
// refused for want of one; the table's data segment lives as long as it.
std::unique_ptr<CIpcBuffer> MakeTable(const std::string& name)
{
    auto writer = std::make_unique<CIpcBuffer>(CString(name.c_str()), CIpcBuffer::kWriterMode);
    if (!writer->Lock(Limit(10000))) {
        return nullptr;
    }
    const int id = 1;
    const UINT size = 40;
    writer->CreateTables(1, &id, &size, &size);
    writer->Unlock();
    return writer;
}

struct HoldCase {
    const char* peerHold;
    int mode;        // of the handle that waits
    bool obtained;   // a reader beside a shared hold gets in
};

TEST(BoundedLock, APeersHoldEndsTheWaitAtItsTimeOutNamingThePeer)
{
    const HoldCase cases[] = {
        {"exclusive", CIpcBuffer::kWriterMode, false},
        {"exclusive", 0, false},
        {"shared", CIpcBuffer::kWriterMode, false},
        {"shared", 0, true},
    };
    for (const HoldCase& c : cases) {
        const std::string what = std::string(c.peerHold) + (c.mode == CIpcBuffer::kWriterMode ? ", writer" : ", reader");
        const std::string name = zav_test::UniqueName("bounded");
        // Opened first: opening takes the lock too.
        CIpcBuffer waiter(CString(name.c_str()), c.mode);
        const auto owner = MakeTable(name);
        ASSERT_NE(nullptr, owner);
        zav_test::HelperProcess peer(ipcbuf_test::kLockHolder, {name, c.peerHold});
        ASSERT_TRUE(peer.WaitForLine("held")) << what;
        const auto start = Clock::now();
        EXPECT_EQ(c.obtained, waiter.Lock(300)) << what;
        const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
        if (c.obtained) {
            EXPECT_EQ(CIpcBuffer::LOCK_HELD, waiter.GetLockStatus()) << what;
            waiter.Unlock();
        } else {
            EXPECT_EQ(CIpcBuffer::LOCK_TIMED_OUT, waiter.GetLockStatus()) << what;
            EXPECT_GE(waited, 250) << what;
            EXPECT_FALSE(waiter.IsLocked()) << what;
            EXPECT_NE(-1, waiter.DescribeLockHolders().Find(std::to_string(peer.Pid()).c_str()))
                << what << ": " << waiter.DescribeLockHolders().GetString();
        }
        // At most the lock's two waits of the time-out, however loaded.
        EXPECT_LT(waited, Limit(10000)) << what;
        peer.Send("go");
        EXPECT_EQ(0, peer.Wait()) << what;
        // The hold given back, the lock is had at once.
        ASSERT_TRUE(waiter.Lock(Limit(10000))) << what << ", status " << waiter.GetLockStatus();
        waiter.Unlock();
    }
}

TEST(BoundedLock, AHolderIdWrittenWithoutTheLockNeitherKeepsTheLockNorFreesIt)
{
    const std::string name = zav_test::UniqueName("forged");
    CIpcBuffer writer(CString(name.c_str()), CIpcBuffer::kWriterMode);
    CIpcBuffer reader(CString(name.c_str()), 0);
    const auto owner = MakeTable(name);
    ASSERT_NE(nullptr, owner);
    ASSERT_TRUE(writer.Lock(Limit(10000)));
    // While this process holds the lock, the peer names itself the holder.
    // The word decides nothing: the holder's release gives the lock back.
    zav_test::HelperProcess peer("holder_id_writer", {name});
    ASSERT_TRUE(peer.WaitForLine("written"));
    EXPECT_FALSE(reader.Lock(300)) << "a reader got in beside the writer";
    EXPECT_EQ(CIpcBuffer::LOCK_TIMED_OUT, reader.GetLockStatus());
    writer.Unlock();

    ASSERT_TRUE(reader.Lock(300)) << "status " << reader.GetLockStatus();
    reader.Unlock();
    ASSERT_TRUE(writer.Lock(300)) << "status " << writer.GetLockStatus();
    writer.Unlock();
    peer.Send("go");
    EXPECT_EQ(0, peer.Wait());
}

TEST(BoundedLock, ALongWaitIsLoggedOnceAndAgainWhenItEnds)
{
    struct EndCase {
        const char* what;
        bool released;  // the peer gives the lock back while the wait goes on
    };
    for (const EndCase& c : {EndCase{"obtained", true}, EndCase{"given up", false}}) {
        const std::string name = zav_test::UniqueName("longwait");
        LogLines log;
        CIpcBuffer waiter(CString(name.c_str()), CIpcBuffer::kWriterMode);
        const auto owner = MakeTable(name);
        ASSERT_NE(nullptr, owner);
        zav_test::HelperProcess peer(ipcbuf_test::kLockHolder, {name, "exclusive"});
        ASSERT_TRUE(peer.WaitForLine("held")) << c.what;
        // Released: the peer goes once the wait has been logged; else the
        // time-out ends the wait soon after the long-wait line.
        std::thread release;
        if (c.released) {
            release = std::thread([&] {
                const auto end = Clock::now() + std::chrono::milliseconds(Limit(60000));
                while (log.With({"waiting for the lock of " + name}).empty() && Clock::now() < end) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                }
                peer.Send("go");
            });
        }
        const DWORD timeout = c.released ? static_cast<DWORD>(Limit(120000)) : CIpcBuffer::kLongLockWaitMs + 500;
        const bool locked = waiter.Lock(timeout);
        if (release.joinable()) {
            release.join();
        }
        EXPECT_EQ(c.released, locked) << c.what;
        const std::string pid = std::to_string(peer.Pid());
        EXPECT_EQ(1u, log.With({"waiting for the lock of " + name, "held by process " + pid}).size()) << c.what;
        if (c.released) {
            EXPECT_EQ(1u, log.With({"the lock of " + name + " obtained after"}).size()) << c.what;
            waiter.Unlock();
        } else {
            EXPECT_EQ(1u, log.With({"the lock of " + name + " not obtained within", "held by process " + pid}).size())
                << c.what;
            peer.Send("go");
        }
        EXPECT_EQ(0, peer.Wait()) << c.what;
    }
}

TEST(BoundedLock, AStopQuestionEndsALongWaitAndLeavesItsFirstPartWhole)
{
    struct StopCase {
        const char* what;
        int mode;          // of the handle that waits
        bool fromTheStart; // the question says stop before the wait begins
    };
    const StopCase cases[] = {
        {"writer stopped while it waits", CIpcBuffer::kWriterMode, false},
        {"reader stopped while it waits", 0, false},
        {"writer stopped from the start", CIpcBuffer::kWriterMode, true},
    };
    for (const StopCase& c : cases) {
        const std::string name = zav_test::UniqueName("stopped");
        LogLines log;
        CIpcBuffer waiter(CString(name.c_str()), c.mode);
        const auto owner = MakeTable(name);
        ASSERT_NE(nullptr, owner) << c.what;
        std::atomic<bool> stop{c.fromTheStart};
        std::atomic<int> asked{0};
        waiter.SetLockWaitStop([&] {
            ++asked;
            return stop.load();
        });
        zav_test::HelperProcess peer(ipcbuf_test::kLockHolder, {name, "exclusive"});
        ASSERT_TRUE(peer.WaitForLine("held")) << c.what;
        // Far beyond the test's own limits: only the stop ends the wait.
        const DWORD timeout = static_cast<DWORD>(Limit(600000));
        bool locked = true;
        const auto start = Clock::now();
        auto stoppedAt = start;
        auto endedAt = start;
        std::thread wait([&] {
            locked = waiter.Lock(timeout);
            endedAt = Clock::now();
        });
        // The stop comes once the wait has said it waits.
        const auto limit = Clock::now() + std::chrono::milliseconds(Limit(60000));
        while (log.With({"waiting for the lock of " + name}).empty() && Clock::now() < limit) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        const bool logged = !log.With({"waiting for the lock of " + name}).empty();
        if (!c.fromTheStart) {
            stoppedAt = Clock::now();
            stop = true;
        }
        wait.join();
        EXPECT_TRUE(logged) << c.what;
        EXPECT_FALSE(locked) << c.what;
        EXPECT_EQ(CIpcBuffer::LOCK_STOPPED, waiter.GetLockStatus()) << c.what;
        EXPECT_FALSE(waiter.IsLocked()) << c.what;
        EXPECT_GE(asked.load(), 1) << c.what;
        const auto ms = [](Clock::duration d) {
            return std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
        };
        // Ended by the stop, within its slices, long before the time-out.
        EXPECT_LT(ms(endedAt - stoppedAt), Limit(10000)) << c.what;
        if (c.fromTheStart) {
            // The first part of the wait is left whole.
            EXPECT_GE(ms(endedAt - start), static_cast<long long>(CIpcBuffer::kLongLockWaitMs)) << c.what;
        }
        const std::string pid = std::to_string(peer.Pid());
        EXPECT_EQ(1u,
                  log.With({"the wait for the lock of " + name + " stopped after", "held by process " + pid}).size())
            << c.what;
        EXPECT_EQ(std::vector<std::string>{}, log.With({"the lock of " + name + " not obtained within"})) << c.what;
        peer.Send("go");
        EXPECT_EQ(0, peer.Wait()) << c.what;
        // The hold given back, the lock is had at once, stop or not.
        ASSERT_TRUE(waiter.Lock(Limit(10000))) << c.what << ", status " << waiter.GetLockStatus();
        EXPECT_EQ(CIpcBuffer::LOCK_HELD, waiter.GetLockStatus()) << c.what;
        waiter.Unlock();
    }
}

TEST(BoundedLock, AShortWaitIsNotLogged)
{
    const std::string name = zav_test::UniqueName("shortwait");
    LogLines log;
    CIpcBuffer waiter(CString(name.c_str()), 0);
    const auto owner = MakeTable(name);
    ASSERT_NE(nullptr, owner);
    zav_test::HelperProcess peer(ipcbuf_test::kLockHolder, {name, "exclusive"});
    ASSERT_TRUE(peer.WaitForLine("held"));
    EXPECT_FALSE(waiter.Lock(200));
    EXPECT_EQ(std::vector<std::string>{}, log.With({name}));
    peer.Send("go");
    EXPECT_EQ(0, peer.Wait());
}

// A peer process that keeps the creation mutex of a buffer's next data
// segment never wedges a lock and never throws out of it: every bounded lock
// entry gives up within its own bound as its time-out does, holding nothing,
// the mutex named where the holders would be; once the peer lets go the
// next lock maps the new segment and sees the table added.
TEST(BoundedLock, ACreationMutexAPeerKeepsRefusesTheLockAsATimeOutNamingIt)
{
    const std::string name = zav_test::UniqueName("ctormutex");
    const auto owner = MakeTable(name);
    ASSERT_NE(nullptr, owner);
    // Each entry maps the first generation before the change.
    CIpcBuffer reader(CString(name.c_str()), 0);
    CIpcBuffer writer(CString(name.c_str()), CIpcBuffer::kWriterMode);
    Zav::MultiIPCBuffer sharedBuffer(name);
    Zav::MultiIPCBuffer exclusiveBuffer(name);
    ASSERT_TRUE(reader.Lock(Limit(10000)));
    reader.Unlock();
    ASSERT_TRUE(writer.Lock(Limit(10000)));
    writer.Unlock();
    ASSERT_TRUE(owner->Lock(Limit(10000)));
    const std::uint32_t first = owner->GetGeneration();
    const int id = 2;
    const UINT size = 40;
    owner->CreateTables(1, &id, &size, &size);
    const std::uint32_t next = owner->GetGeneration();
    owner->Unlock();
    ASSERT_NE(first, next);
    const std::string mutexName = name + "_" + std::to_string(next) + Zav::SharedMemorySegment::kCreationMutexSuffix;
    zav_test::HelperProcess peer(ipcbuf_test::kCreationMutexKeeper, {mutexName});
    ASSERT_TRUE(peer.WaitForLine("held"));

    // What a refused lock leaves, as the buffer or the handle tells it.
    struct Left {
        bool locked;
        bool timedOut;
        std::string timedOutMutex;
        bool contentsLost;
        std::uint32_t blocks;
    };
    const auto leftBy = [](Zav::MultiIPCBuffer& b) {
        return Left{b.IsLocked(), b.GetLockRefusal() == Zav::ResizableIPCBuffer::LockRefusal::kTimedOut,
                    b.GetTimedOutMutex(), b.ContentsLost(), b.GetBlockCount()};
    };
    const auto leftByHandle = [](CIpcBuffer& h) {
        return Left{h.IsLocked(), h.GetLockStatus() == CIpcBuffer::LOCK_TIMED_OUT, h.GetTimedOutMutex(),
                    h.GetLockStatus() == CIpcBuffer::LOCK_CONTENTS_LOST, h.GetTableCount()};
    };
    struct Entry {
        const char* what;
        std::function<bool()> lock;
        std::function<Left()> left;
    };
    const Entry entries[] = {
        {"CIpcBuffer reader", [&] { return reader.Lock(200); }, [&] { return leftByHandle(reader); }},
        {"CIpcBuffer writer", [&] { return writer.Lock(200); }, [&] { return leftByHandle(writer); }},
        {"MultiIPCBuffer::LockShared", [&] { return sharedBuffer.LockShared(200); },
         [&] { return leftBy(sharedBuffer); }},
        {"MultiIPCBuffer::LockExclusive", [&] { return exclusiveBuffer.LockExclusive(200); },
         [&] { return leftBy(exclusiveBuffer); }},
    };
    for (const Entry& e : entries) {
        bool locked = true;
        std::string error;
        const auto start = Clock::now();
        try {
            locked = e.lock();
        } catch (const std::exception& thrown) {
            error = thrown.what();
        }
        const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
        EXPECT_EQ("", error) << e.what;
        EXPECT_FALSE(locked) << e.what;
        const Left left = e.left();
        EXPECT_FALSE(left.locked) << e.what;
        EXPECT_TRUE(left.timedOut) << e.what;
        EXPECT_EQ(mutexName, left.timedOutMutex) << e.what;
        EXPECT_FALSE(left.contentsLost) << e.what;
        // Nothing of the old view is handed out meanwhile.
        EXPECT_EQ(0u, left.blocks) << e.what;
        EXPECT_GE(waited, 150) << e.what;
        EXPECT_LT(waited, Limit(10000)) << e.what;
    }
    EXPECT_EQ(CIpcBuffer::LOCK_TIMED_OUT, reader.GetLockStatus());
    EXPECT_EQ("the process that keeps its data segment's creation mutex " + mutexName,
              std::string(reader.DescribeLockHolders().GetString()));

    peer.Send("go");
    EXPECT_EQ(0, peer.Wait());
    ASSERT_TRUE(reader.Lock(Limit(10000))) << "status " << reader.GetLockStatus();
    EXPECT_EQ(2u, reader.GetTableCount());
    EXPECT_EQ("", reader.GetTimedOutMutex());
    reader.Unlock();
    ASSERT_TRUE(writer.Lock(Limit(10000))) << "status " << writer.GetLockStatus();
    EXPECT_EQ(2u, writer.GetTableCount());
    writer.Unlock();
    for (Zav::MultiIPCBuffer* buffer : {&sharedBuffer, &exclusiveBuffer}) {
        const bool locked =
            buffer == &sharedBuffer ? buffer->LockShared(Limit(10000)) : buffer->LockExclusive(Limit(10000));
        ASSERT_TRUE(locked);
        EXPECT_EQ(2u, buffer->GetBlockCount());
        buffer->Unlock();
    }
}

// A lock call keeps one deadline across its steps: a lock that a peer lets
// go of half-way through the time-out, followed by a data segment whose
// creation mutex another peer keeps, ends the call at its time-out, the
// mutex named; the fault is a wait for the creation mutex that starts its
// own time-out after the lock was had.
TEST(BoundedLock, TheLockAndTheNewSegmentsCreationMutexShareOneTimeOut)
{
    const std::string name = zav_test::UniqueName("onedeadline");
    const auto owner = MakeTable(name);
    ASSERT_NE(nullptr, owner);
    Zav::MultiIPCBuffer waiter(name);
    ASSERT_TRUE(waiter.LockShared(Limit(10000)));
    waiter.Unlock();
    ASSERT_TRUE(owner->Lock(Limit(10000)));
    const int id = 2;
    const UINT size = 40;
    owner->CreateTables(1, &id, &size, &size);
    const std::uint32_t next = owner->GetGeneration();
    owner->Unlock();
    zav_test::HelperProcess holder(ipcbuf_test::kLockHolder, {name, "exclusive"});
    ASSERT_TRUE(holder.WaitForLine("held"));
    const std::string mutexName = name + "_" + std::to_string(next) + Zav::SharedMemorySegment::kCreationMutexSuffix;
    zav_test::HelperProcess keeper(ipcbuf_test::kCreationMutexKeeper, {mutexName});
    ASSERT_TRUE(keeper.WaitForLine("held"));

    // Let go of half-way: the fault takes half a time-out longer.
    constexpr DWORD kTimeoutMs = 2000;
    const auto start = Clock::now();
    std::thread letGo([&] {
        std::this_thread::sleep_until(start + std::chrono::milliseconds(kTimeoutMs / 2));
        holder.Send("go");
    });
    const bool locked = waiter.LockShared(kTimeoutMs);
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    letGo.join();
    std::cout << "lock let go after " << kTimeoutMs / 2 << " ms, creation mutex kept: " << waited << " ms\n";
    EXPECT_FALSE(locked);
    EXPECT_FALSE(waiter.IsLocked());
    EXPECT_EQ(Zav::ResizableIPCBuffer::LockRefusal::kTimedOut, waiter.GetLockRefusal());
    EXPECT_EQ(mutexName, waiter.GetTimedOutMutex());
    EXPECT_GE(waited, static_cast<long long>(kTimeoutMs) - 50);
    EXPECT_LT(waited, static_cast<long long>(kTimeoutMs) + Limit(250));

    EXPECT_EQ(0, holder.Wait());
    keeper.Send("go");
    EXPECT_EQ(0, keeper.Wait());
    ASSERT_TRUE(waiter.LockShared(Limit(10000)));
    EXPECT_EQ(2u, waiter.GetBlockCount());
    waiter.Unlock();
}

} // namespace
