// A peer that shrinks one of a buffer's named objects (ftruncate): the next
// lock is refused as broken, naming the object, once the reopen bound has
// passed without the file whole again; a shrink while the lock is held is
// seen at the next lock; a shrink the peer undoes within the bound costs no
// refusal, whichever object it was (the data segment too); a
// handle's long wait is never retried on a broken object. And a peer's data segment whose
// header claims a descriptor table of millions of blocks is refused before
// anything is allocated for it.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <chrono>
#include <iostream>
#include <iterator>

#include "foundation/ipc/ipc_buffer.h"
#include "foundation/ipc/ipc_buffer_layout.h"
#include "foundation/ipc/multi_ipc_buffer.h"
#include "foundation/ipc/shared_memory_segment.h"
#include "platform/win32/object_names.h"
#include "platform/win32/object_record.h"
#include "platform/win32/waits.h"
#include "tests/foundation/ipc/buffer_lock_holder.h"
#include "tests/support/helper_process.h"
#include "tests/support/unique_name.h"
#include "tools/time_scale.h"

namespace {

using Zav::MultiIPCBuffer;

std::uint64_t Page() { return static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE)); }

void Shrink(const std::string& object, std::uint64_t length)
{
    const std::string path = Zav::platform::ObjectPath(object);
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(0, ::ftruncate(fd, static_cast<off_t>(length))) << path;
    ::close(fd);
}

// Whether this process still maps the object's file: a view that a fault
// turned to zeros maps anonymous memory instead.
bool StillMapsFileOf(const std::string& object)
{
    std::ifstream maps("/proc/self/maps");
    const std::string path = Zav::platform::ObjectPath(object);
    for (std::string line; std::getline(maps, line);) {
        if (line.find(path) != std::string::npos)
            return true;
    }
    return false;
}

// A buffer with one table of four 16-byte records, written and unlocked.
void Fill(MultiIPCBuffer& buffer)
{
    ASSERT_TRUE(buffer.LockExclusive(INFINITE));
    buffer.AddBlock(1, 64, 16);
    buffer.SetRecordCount(0, 4);
    ASSERT_TRUE(buffer.FillBlock(0, 0x5A));
    buffer.Unlock();
}

// What the writer's exclusive lock does after the shrink.
enum class Exclusive { kRefused, kRebuilds, kTakenWithTheContents };

struct ShrinkCase {
    const char* what;
    const char* suffix;     // of the object after the buffer's name; "_<generation>" for the data segment
    bool lockObject;        // the management segment or one of the lock's: the lock is refused as broken
    Exclusive exclusive;
};

void PrintTo(const ShrinkCase& shrink, std::ostream* out) { *out << shrink.what; }

std::string ObjectName(const std::string& buffer, const ShrinkCase& shrink, std::uint32_t generation)
{
    return buffer + (std::string(shrink.suffix) == "_<generation>" ? "_" + std::to_string(generation)
                                                                    : std::string(shrink.suffix));
}

// A buffer filled by its writer, then opened by a reader that holds its
// shared lock; the object of the case in the generation the reader found.
class ShrunkObject : public ::testing::TestWithParam<ShrinkCase> {
protected:
    void SetUp() override
    {
        writer_.emplace(name_);
        Fill(*writer_);
        reader_.emplace(name_);
        ASSERT_TRUE(reader_->LockShared(INFINITE));
        object_ = ObjectName(name_, GetParam(), reader_->GetGeneration());
    }

    const std::string name_ = zav_test::UniqueName();
    std::optional<MultiIPCBuffer> writer_;
    std::optional<MultiIPCBuffer> reader_;
    std::string object_;
};

TEST_P(ShrunkObject, BeforeTheLockRefusesItWithoutAFault)
{
    const ShrinkCase& shrink = GetParam();
    MultiIPCBuffer& writer = *writer_;
    MultiIPCBuffer& reader = *reader_;
    const std::string& object = object_;
    reader.Unlock();
    ASSERT_TRUE(StillMapsFileOf(object));

    Shrink(object, 0);
    EXPECT_FALSE(reader.LockShared(0));
    EXPECT_FALSE(reader.IsLocked());
    if (shrink.lockObject) {
        // A probe only tries the name once: the peer may still make it whole.
        EXPECT_EQ(MultiIPCBuffer::LockRefusal::kReopening, reader.GetLockRefusal());
        EXPECT_NE(std::string::npos, reader.GetBrokenObject().find(object)) << reader.GetBrokenObject();
    } else {
        EXPECT_TRUE(reader.ContentsLost());
    }
    switch (shrink.exclusive) {
    case Exclusive::kRebuilds:
        ASSERT_TRUE(writer.LockExclusive(0));
        EXPECT_TRUE(writer.ContentsLost());
        EXPECT_EQ(0u, writer.GetBlockCount());
        EXPECT_EQ(0u, writer.AddBlock(1, 32, 16));  // into a generation of its own
        writer.Unlock();
        ASSERT_TRUE(reader.LockShared(0));
        EXPECT_EQ(1u, reader.GetBlockCount());
        reader.Unlock();
        break;
    case Exclusive::kRefused:
        EXPECT_FALSE(writer.LockExclusive(0));
        EXPECT_FALSE(writer.IsLocked());
        break;
    case Exclusive::kTakenWithTheContents:
        // A writer waits on the turnstile and the semaphore, not the count mutex.
        ASSERT_TRUE(writer.LockExclusive(0));
        EXPECT_FALSE(writer.ContentsLost());
        EXPECT_EQ(1u, writer.GetBlockCount());
        writer.Unlock();
        break;
    }
}

TEST_P(ShrunkObject, UnderTheLockIsSeenAtTheNextLock)
{
    const ShrinkCase& shrink = GetParam();
    MultiIPCBuffer& reader = *reader_;
    Shrink(object_, 0);
    // Read on after the shrink: the copy meets zeros where the records
    // were, is refused and hands none of them over.
    unsigned char record[16];
    std::memset(record, 0xEE, sizeof record);
    {
        const bool whole = reader.ReadRecord(0, 3, record, sizeof record);
        if (std::string(shrink.suffix) == "_<generation>") {
            EXPECT_EQ(0xEE, record[15]);
            EXPECT_FALSE(whole);
            EXPECT_NE(std::string::npos, reader.GetLostCopy().find(object_)) << reader.GetLostCopy();
        } else {
            EXPECT_TRUE(whole);
            EXPECT_EQ(0x5A, record[15]);
        }
    }
    reader.Unlock();
    EXPECT_FALSE(reader.LockShared(0));
    EXPECT_FALSE(reader.IsLocked());
    if (shrink.lockObject) {
        // Not whole yet while the peer may still make it so, unless the
        // release before spent the reopen bound (a reader's release waits
        // for a broken count mutex within a bound of its own).
        const auto refusal = reader.GetLockRefusal();
        EXPECT_TRUE(refusal == MultiIPCBuffer::LockRefusal::kReopening ||
                    refusal == MultiIPCBuffer::LockRefusal::kBroken)
            << static_cast<int>(refusal);
        // Once the reopen bound has passed, the object is broken.
        EXPECT_FALSE(reader.LockShared(Zav::tools::ScaledMs(10000)));
        EXPECT_EQ(MultiIPCBuffer::LockRefusal::kBroken, reader.GetLockRefusal());
        EXPECT_NE(std::string::npos, reader.GetBrokenObject().find(object_)) << reader.GetBrokenObject();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Objects, ShrunkObject,
    ::testing::Values(ShrinkCase{"DataSegment", "_<generation>", true, Exclusive::kRefused},
                      ShrinkCase{"ManagementSegment", "_MNGT", true, Exclusive::kRefused},
                      ShrinkCase{"ReaderCountRecord", "_MEM1", true, Exclusive::kRefused},
                      ShrinkCase{"CountMutex", "_MUX1", true, Exclusive::kTakenWithTheContents}),
    [](const auto& info) { return std::string(info.param.what); });

// ---- A handle's long wait on a broken object ------------------------------------

struct BrokenWaitCase {
    const char* what;
    const char* suffix; // of the shrunk object after the buffer's name
    int mode;           // of the handle that waits
};

// A broken object is no hold to wait out: the handle's lock says so at once,
// with the object's name, and never tries it again in a loop (its stop
// question, asked before each retry of a long wait, is never asked).
TEST(BrokenObject, EndsAHandlesWaitAtOnceNamingTheObject)
{
    const BrokenWaitCase cases[] = {
        {"management segment, reader", "_MNGT", 0},
        {"management segment, writer", "_MNGT", CIpcBuffer::kWriterMode},
        {"reader-count record, reader", "_MEM1", 0},
        {"reader-count record, writer", "_MEM1", CIpcBuffer::kWriterMode},
        {"count mutex, reader", "_MUX1", 0},
        {"writer semaphore, writer", "_SEM1", CIpcBuffer::kWriterMode},
        {"turnstile mutex, writer", "_MUX2", CIpcBuffer::kWriterMode},
    };
    for (const BrokenWaitCase& c : cases) {
        const std::string name = zav_test::UniqueName("brokenwait");
        MultiIPCBuffer owner(name);
        Fill(owner);
        CIpcBuffer waiter(CString(name.c_str()), c.mode);
        int asked = 0;
        waiter.SetLockWaitStop([&asked] {
            ++asked;
            return true;
        });
        ASSERT_NO_FATAL_FAILURE(Shrink(name + c.suffix, 0)) << c.what;
        // Far beyond any test's limits: only the broken object may end it.
        EXPECT_FALSE(waiter.Lock(3600000)) << c.what;
        EXPECT_EQ(CIpcBuffer::LOCK_BROKEN, waiter.GetLockStatus()) << c.what;
        EXPECT_FALSE(waiter.IsLocked()) << c.what;
        EXPECT_EQ(0, asked) << c.what << ": the lock was tried again";
        const std::string said(waiter.DescribeBrokenObject().GetString());
        EXPECT_NE(std::string::npos, said.find(name + c.suffix + " was found broken")) << c.what << ": " << said;
        // Asked again, the same at once.
        EXPECT_FALSE(waiter.Lock(3600000)) << c.what;
        EXPECT_EQ(CIpcBuffer::LOCK_BROKEN, waiter.GetLockStatus()) << c.what;
    }
}

// ---- A lock's one deadline on a broken object -------------------------------------

struct DeadlineCase {
    const char* what;
    const char* suffix;     // of the shrunk object after the buffer's name
    bool creationMutexKept; // a peer keeps its creation mutex, which each reopen attempt waits for
};

// A lock that meets an object another process shrank (and keeps short)
// opens it again by its name within its own time-out, never within a bound
// of its own: the call ends in its time, refused as a reopen the peer may
// still complete (kReopening, naming the object); the next lock carries the
// reopen on, and one that outlasts the reopen bound is refused as broken.
// The faults: a reopen that waits out its bound, or a wait for the
// segment's creation mutex of its own, whatever the caller's time-out.
TEST(BrokenObjectDeadline, ALockEndsWithinItsTimeOut)
{
    const DeadlineCase cases[] = {
        {"management segment", "_MNGT", false},
        {"reader-count record", "_MEM1", false},
        {"management segment, its creation mutex kept", "_MNGT", true},
        {"reader-count record, its creation mutex kept", "_MEM1", true},
    };
    using Clock = std::chrono::steady_clock;
    const auto msSince = [](Clock::time_point start) {
        return static_cast<long long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
    };
    for (const DeadlineCase& c : cases) {
        const std::string name = zav_test::UniqueName("deadline");
        MultiIPCBuffer owner(name);
        Fill(owner);
        MultiIPCBuffer user(name);
        ASSERT_TRUE(user.LockShared(INFINITE)) << c.what;
        user.Unlock();
        std::optional<zav_test::HelperProcess> keeper;
        if (c.creationMutexKept) {
            keeper.emplace(ipcbuf_test::kCreationMutexKeeper,
                           zav_test::HelperArgs{name + c.suffix + Zav::SharedMemorySegment::kCreationMutexSuffix});
            ASSERT_TRUE(keeper->WaitForLine("held")) << c.what;
        }
        ASSERT_NO_FATAL_FAILURE(Shrink(name + c.suffix, 0)) << c.what;
        bool first = true;
        for (const DWORD timeout : {DWORD{0}, DWORD{200}}) {
            for (const bool exclusive : {false, true}) {
                const std::string what = std::string(c.what) + (exclusive ? ", exclusive " : ", shared ") +
                                         std::to_string(timeout) + " ms";
                const auto start = Clock::now();
                const bool locked = exclusive ? user.LockExclusive(timeout) : user.LockShared(timeout);
                const long long waited = msSince(start);
                std::cout << what << ": " << waited << " ms\n";
                EXPECT_FALSE(locked) << what;
                EXPECT_FALSE(user.IsLocked()) << what;
                // The faults take a second or two: a reopen's bound, or a
                // creation mutex's wait of its own.
                EXPECT_LT(waited, static_cast<long long>(timeout + Zav::tools::ScaledMs(200))) << what;
                // Within the reopen bound of the first meeting, unless a busy
                // machine made the calls outlast it.
                const auto refusal = user.GetLockRefusal();
                if (first) {
                    EXPECT_EQ(MultiIPCBuffer::LockRefusal::kReopening, refusal) << what;
                } else {
                    EXPECT_TRUE(refusal == MultiIPCBuffer::LockRefusal::kReopening ||
                                refusal == MultiIPCBuffer::LockRefusal::kBroken)
                        << what << ": " << static_cast<int>(refusal);
                }
                EXPECT_NE(std::string::npos, user.GetBrokenObject().find(name + c.suffix))
                    << what << ": " << user.GetBrokenObject();
                first = false;
            }
        }
        const auto start = Clock::now();
        EXPECT_FALSE(user.LockShared(Zav::tools::ScaledMs(10000))) << c.what;
        EXPECT_EQ(MultiIPCBuffer::LockRefusal::kBroken, user.GetLockRefusal()) << c.what;
        EXPECT_LT(msSince(start), static_cast<long long>(Zav::tools::ScaledMs(5000))) << c.what;
        if (keeper) {
            keeper->Send("go");
            EXPECT_EQ(0, keeper->Wait()) << c.what;
        }
    }
}

// ---- A shrink the peer undoes ----------------------------------------------------

// The peer writes the object's bytes back 50 ms after it cut the file to
// nothing, while the lock that met it broken is opening it again: the lock
// waits for it within the reopen bound and is had, whichever object it was.
TEST(UndoneShrink, WithinTheReopenBoundIsUsedAgain)
{
    const BrokenWaitCase cases[] = {
        {"data segment, reader", "_<generation>", 0},
        {"data segment, writer", "_<generation>", CIpcBuffer::kWriterMode},
        {"management segment", "_MNGT", 0},
        {"reader-count record", "_MEM1", 0},
        {"count mutex", "_MUX1", 0},
        {"writer semaphore", "_SEM1", CIpcBuffer::kWriterMode},
        {"turnstile mutex", "_MUX2", CIpcBuffer::kWriterMode},
    };
    for (const BrokenWaitCase& c : cases) {
        const std::string name = zav_test::UniqueName("undone");
        MultiIPCBuffer owner(name);
        Fill(owner);
        MultiIPCBuffer user(name);
        const bool writer = c.mode == CIpcBuffer::kWriterMode;
        const auto lock = [&] { return writer ? user.LockExclusive(1000) : user.LockShared(1000); };
        ASSERT_TRUE(lock()) << c.what;
        user.Unlock();
        const std::string object = std::string(c.suffix) == "_<generation>"
                                       ? name + "_" + std::to_string(user.GetGeneration())
                                       : name + c.suffix;
        const std::string path = Zav::platform::ObjectPath(object);
        std::string saved;
        {
            std::ifstream file(path, std::ios::binary);
            saved.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        }
        ASSERT_FALSE(saved.empty()) << c.what;
        ASSERT_NO_FATAL_FAILURE(Shrink(object, 0)) << c.what;
        std::thread peer([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
            if (fd >= 0) {
                EXPECT_EQ(static_cast<ssize_t>(saved.size()), ::pwrite(fd, saved.data(), saved.size(), 0));
                ::close(fd);
            }
        });
        const bool locked = lock();
        peer.join();
        EXPECT_TRUE(locked) << c.what << ": " << user.GetBrokenObject();
        if (locked) {
            EXPECT_EQ(1u, user.GetBlockCount()) << c.what;
            user.Unlock();
        }
    }
}

// A lock object whose record another process overwrote in place (its
// magic cleared, its file keeping its size): the look at the buffer's
// objects names it and says what was found, not a shrink.
TEST(OverwrittenLockObject, IsNamedWithWhatWasFoundOfIt)
{
    const std::string name = zav_test::UniqueName("overwritten");
    MultiIPCBuffer owner(name);
    Fill(owner);
    const std::string path = Zav::platform::ObjectPath(name + "_MUX1");
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0) << path;
    const std::uint32_t zero = 0;
    ASSERT_EQ(static_cast<ssize_t>(sizeof zero), ::pwrite(fd, &zero, sizeof zero, 0)) << path;
    ::close(fd);
    std::string why;
    EXPECT_NE(std::string::npos, owner.FindBrokenObject(&why).find(name + "_MUX1"));
    EXPECT_NE(std::string::npos, why.find("its record was overwritten by another process")) << why;
    EXPECT_EQ(std::string::npos, why.find("shrunk")) << why;
}

// A peer that removes the reader-count record's name after it broke it: a
// record made anew under the name would not be the one the others use, so
// none is made; the lock is refused, saying so.
TEST(RemovedRecordName, IsNotMadeAnewAndRefusesTheLock)
{
    const std::string name = zav_test::UniqueName("removed");
    MultiIPCBuffer owner(name);
    Fill(owner);
    MultiIPCBuffer reader(name);
    ASSERT_TRUE(reader.LockShared(1000));
    const std::string record = name + "_MEM1";
    ASSERT_NO_FATAL_FAILURE(Shrink(record, 0));
    // The touch that turns the reader's view to zeros.
    reader.Unlock();
    ASSERT_EQ(0, ::unlink(Zav::platform::ObjectPath(record).c_str()));
    EXPECT_FALSE(reader.LockShared(1000));
    EXPECT_EQ(MultiIPCBuffer::LockRefusal::kBroken, reader.GetLockRefusal());
    EXPECT_NE(std::string::npos, reader.GetBrokenObject().find(record)) << reader.GetBrokenObject();
    EXPECT_NE(std::string::npos, reader.GetBrokenReason().find("its name was removed")) << reader.GetBrokenReason();
    EXPECT_NE(0, ::access(Zav::platform::ObjectPath(record).c_str(), F_OK)) << "made anew: " << record;
}

// ---- A table longer than any buffer holds ---------------------------------------

// A data segment of a peer's making: a sparse file of `dataSize` bytes whose
// header claims `blocks` blocks, made the way the platform makes a named
// mapping's file and held open as its users hold it.
class ForgedSegment {
public:
    ForgedSegment(const std::string& name, std::uint32_t dataSize, std::uint32_t blocks)
        : path_(Zav::platform::ObjectPath(name))
    {
        fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd_ < 0)
            return;
        Zav::platform::ObjectRecord record{};
        record.magic = Zav::platform::kRecordMagic;
        record.kind = static_cast<std::uint32_t>(Zav::platform::ObjectKind::kFileMapping);
        record.data_size = dataSize;
        made_ = ::pwrite(fd_, &record, sizeof record, 0) == static_cast<ssize_t>(sizeof record) &&
                ::ftruncate(fd_, static_cast<off_t>(Page() + dataSize)) == 0 &&
                ::pwrite(fd_, &blocks, sizeof blocks, static_cast<off_t>(Page())) == sizeof blocks &&
                ::flock(fd_, LOCK_SH) == 0;
    }
    ~ForgedSegment()
    {
        if (fd_ >= 0) {
            ::unlink(path_.c_str());
            ::close(fd_);
        }
    }
    ForgedSegment(const ForgedSegment&) = delete;
    ForgedSegment& operator=(const ForgedSegment&) = delete;
    bool Made() const { return made_; }

private:
    std::string path_;
    int fd_ = -1;
    bool made_ = false;
};

// Opens the buffer `args[0]` and tries a shared lock: "refused" or "locked".
ZAV_TEST_HELPER(lock_forged_buffer)
{
    MultiIPCBuffer buffer(args.at(0));
    std::printf("%s\n", buffer.LockShared(0) ? "locked" : "refused");
    return 0;
}

TEST(ForgedTable, OfMillionsOfBlocksIsRefusedWithoutAnAllocation)
{
    // The largest size the 32-bit size field holds, in whole pages, and as
    // many zero descriptors as fit it: each of them "fits" its data area.
    constexpr std::uint32_t kDataSize = 0xFFFFF000u;
    constexpr std::uint32_t kBlocks = (kDataSize - Zav::IpcLayout::kHeaderSize) / Zav::IpcLayout::kDescriptorSize;
    static_assert(kBlocks > 76'000'000u);
    const std::string name = zav_test::UniqueName();
    MultiIPCBuffer writer(name);
    Fill(writer);
    ASSERT_TRUE(writer.LockExclusive(INFINITE));
    const std::uint32_t forged = writer.GetGeneration() + 1;
    ForgedSegment segment(name + "_" + std::to_string(forged), kDataSize, kBlocks);
    ASSERT_TRUE(segment.Made());
    {
        Zav::SharedMemorySegment management(name + "_MNGT", Zav::IpcLayout::kManagementSize, nullptr);
        IpcManagementRecord record{};
        Zav::IpcLayout::Management::kGeneration.Write(record, forged);
        Zav::IpcLayout::Management::kSize.Write(record, kDataSize);
        ASSERT_TRUE(management.Access().CopyIn(0, &record, sizeof record));
    }
    writer.Unlock();

    // In a process of its own whose allocator ends it at any allocation of
    // more than 256 MB (under the address sanitizer; elsewhere only the
    // answer is judged): copying the claimed table would take 4.3 GB.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string saved = asan ? asan : "";
    ::setenv("ASAN_OPTIONS", (saved + ":max_allocation_size_mb=256:allocator_may_return_null=0").c_str(), 1);
    std::optional<std::string> answer;
    int exitCode = -1;
    {
        zav_test::HelperProcess reader("lock_forged_buffer", {name});
        answer = reader.ReadLine(30000);
        exitCode = reader.Wait(30000);
    }
    if (asan) {
        ::setenv("ASAN_OPTIONS", saved.c_str(), 1);
    } else {
        ::unsetenv("ASAN_OPTIONS");
    }
    EXPECT_EQ("refused", answer.value_or("<no answer>"));
    EXPECT_EQ(0, exitCode);
}

}  // namespace
