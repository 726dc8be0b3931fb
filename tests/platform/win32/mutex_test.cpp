// Mutexes: ownership by thread, re-entrance, release by the owner only,
// initial ownership, exclusion across processes, "abandoned" when the
// owner's thread ends or its process is killed, a mutex taken while a
// peer clears its record's magic that is given back all the same, and one
// whose record was found overwritten that stays broken when the magic is back.
#include <gtest/gtest.h>

#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/handles.h"
#include "platform/win32/last_error.h"
#include "platform/win32/object_notices.h"
#include "platform/win32/synchronization.h"
#include "platform/win32/waits.h"
#include "tests/platform/win32/kernel_shell.h"
#include "tests/support/joined_thread.h"
#include "tests/support/object_record_writer.h"
#include "tests/support/unique_name.h"
#include "tests/support/scoped_notice_sink.h"
#include "tools/time_scale.h"

namespace {

using zav_test::KernelShell;
using zav_test::UniqueName;

// The wait result another thread gets with the given time-out.
DWORD WaitFromOtherThread(HANDLE handle, DWORD milliseconds) {
  DWORD result = 0;
  std::thread([&] {
    result = WaitForSingleObject(handle, milliseconds);
    if (result == WAIT_OBJECT_0 || result == WAIT_ABANDONED) ReleaseMutex(handle);
  }).join();
  return result;
}

TEST(Mutex, IsReentrantForItsOwnerAndNeedsOneReleasePerAcquisition) {
  HANDLE mutex = CreateMutexA(nullptr, FALSE, UniqueName().c_str());
  ASSERT_NE(nullptr, mutex);
  ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(mutex, 0));
  ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(mutex, 0));
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitFromOtherThread(mutex, 0));  // still held once
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_EQ(WAIT_OBJECT_0, WaitFromOtherThread(mutex, 0));
  SetLastError(0);
  EXPECT_FALSE(ReleaseMutex(mutex));
  EXPECT_EQ(static_cast<DWORD>(ERROR_NOT_OWNER), GetLastError());
  CloseHandle(mutex);
}

TEST(Mutex, OnlyTheOwningThreadCanRelease) {
  HANDLE mutex = CreateMutexA(nullptr, FALSE, nullptr);
  ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(mutex, INFINITE));
  BOOL released = TRUE;
  DWORD error = 0;
  std::thread([&] {
    released = ReleaseMutex(mutex);
    error = GetLastError();
  }).join();
  EXPECT_FALSE(released);
  EXPECT_EQ(static_cast<DWORD>(ERROR_NOT_OWNER), error);
  EXPECT_TRUE(ReleaseMutex(mutex));
  CloseHandle(mutex);
}

TEST(Mutex, InitialOwnershipOnlyForTheCreator) {
  const std::string name = UniqueName();
  HANDLE mine = CreateMutexA(nullptr, TRUE, name.c_str());
  ASSERT_NE(nullptr, mine);
  EXPECT_EQ(0u, GetLastError());
  EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitFromOtherThread(mine, 0));

  // A second "creator" with initial ownership opens the existing mutex and owns nothing.
  DWORD error = 0;
  BOOL released = TRUE;
  std::thread([&] {
    HANDLE theirs = CreateMutexA(nullptr, TRUE, name.c_str());
    error = GetLastError();
    released = ReleaseMutex(theirs);
    CloseHandle(theirs);
  }).join();
  EXPECT_EQ(static_cast<DWORD>(ERROR_ALREADY_EXISTS), error);
  EXPECT_FALSE(released);
  EXPECT_TRUE(ReleaseMutex(mine));
  CloseHandle(mine);
}

TEST(Mutex, ExcludesAnotherProcessUntilReleased) {
  const std::string name = UniqueName();
  HANDLE mutex = CreateMutexA(nullptr, FALSE, name.c_str());
  KernelShell peer;
  ASSERT_EQ("handle 1 183", peer.Ask("mutex 0 " + name));
  ASSERT_EQ("wait 0", peer.Ask("wait 0"));
  EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForSingleObject(mutex, 100));
  peer.Send("wait 10000");  // re-entrant: the peer owns it twice now
  EXPECT_EQ("wait 0", peer.Reply());
  EXPECT_EQ("release 1 0", peer.Ask("release"));
  EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForSingleObject(mutex, 50));
  EXPECT_EQ("release 1 0", peer.Ask("release"));
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(mutex, 5000));
  EXPECT_TRUE(ReleaseMutex(mutex));
  CloseHandle(mutex);
}

TEST(Mutex, OwnerThreadEndingLeavesItAbandonedToTheNextWaiter) {
  HANDLE mutex = CreateMutexA(nullptr, FALSE, UniqueName().c_str());
  std::thread([&] { ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(mutex, INFINITE)); }).join();
  EXPECT_EQ(WAIT_ABANDONED, WaitForSingleObject(mutex, 5000));
  // Abandonment is reported once; the waiter owns the mutex like any other.
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(mutex, 0));
  EXPECT_TRUE(ReleaseMutex(mutex));
  CloseHandle(mutex);
}

TEST(Mutex, KilledOwnerProcessLeavesItAbandonedNotWedged) {
  const std::string name = UniqueName();
  HANDLE mutex = CreateMutexA(nullptr, FALSE, name.c_str());
  {
    KernelShell peer;
    ASSERT_EQ("handle 1 183", peer.Ask("mutex 1 " + name));  // exists: not owned by the peer yet
    ASSERT_EQ("wait 0", peer.Ask("wait 0"));
    EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForSingleObject(mutex, 0));
    peer.process().Kill();
  }
  EXPECT_EQ(WAIT_ABANDONED, WaitForSingleObject(mutex, 5000));
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(mutex, 0));
  EXPECT_TRUE(ReleaseMutex(mutex));
  CloseHandle(mutex);
}

TEST(Mutex, WaiterBlockedWhenTheOwnerIsKilledWakesAbandoned) {
  const std::string name = UniqueName();
  HANDLE mutex = CreateMutexA(nullptr, FALSE, name.c_str());
  KernelShell peer;
  ASSERT_EQ("handle 1 183", peer.Ask("mutex 0 " + name));
  ASSERT_EQ("wait 0", peer.Ask("wait 0"));
  DWORD result = 0;
  std::thread waiter([&] { result = WaitForSingleObject(mutex, 10000); });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  peer.process().Kill();
  waiter.join();
  EXPECT_EQ(WAIT_ABANDONED, result);
  CloseHandle(mutex);  // the waiter thread ended owning it: fine, nobody else uses it
}

TEST(Mutex, ClosingTheLastHandleOfAnOwnedMutexIsHarmless) {
  std::thread([] {
    HANDLE mutex = CreateMutexA(nullptr, TRUE, nullptr);
    ASSERT_NE(nullptr, mutex);
    EXPECT_TRUE(CloseHandle(mutex));
  }).join();  // the thread ends owning a mutex nobody can reach any more
  HANDLE named = CreateMutexA(nullptr, TRUE, UniqueName().c_str());
  EXPECT_TRUE(CloseHandle(named));
}

TEST(Mutex, ReleaseOfSomethingElseIsAnInvalidHandle) {
  HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  SetLastError(0);
  EXPECT_FALSE(ReleaseMutex(event));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), GetLastError());
  CloseHandle(event);
}

// ---- A record whose magic a peer clears ---------------------------------------

using MutexRecordWriter = zav_test::ObjectRecordWriter;

TEST(MutexWithAClearedMagic, ItsHolderGivesItBack) {
  const std::string name = UniqueName();
  HANDLE mutex = CreateMutexA(nullptr, FALSE, name.c_str());
  ASSERT_NE(nullptr, mutex);
  MutexRecordWriter peer(name);
  ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(mutex, 0));
  ASSERT_EQ("cleared", peer.Ask("clear"));
  EXPECT_TRUE(ReleaseMutex(mutex)) << "error " << GetLastError();
  ASSERT_EQ("restored", peer.Ask("restore"));
  EXPECT_EQ("free", peer.Ask("try"));
  // A thread that never took it still cannot give it back.
  ASSERT_EQ("cleared", peer.Ask("clear"));
  SetLastError(0);
  EXPECT_FALSE(ReleaseMutex(mutex));
  EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_INVALID), GetLastError());
  ASSERT_EQ("restored", peer.Ask("restore"));
  EXPECT_EQ("free", peer.Ask("try"));
  CloseHandle(mutex);
}

// The waiter sleeps in the mutex; the peer clears the magic and then lets
// it go: the waiter is woken holding the lock of a record that is no longer
// whole. It reports the wait failed, and must hold nothing after it.
TEST(MutexWithAClearedMagic, AWaiterWokenOnItHoldsNothing) {
  const std::string name = UniqueName();
  HANDLE mutex = CreateMutexA(nullptr, FALSE, name.c_str());
  ASSERT_NE(nullptr, mutex);
  MutexRecordWriter peer(name);
  ASSERT_EQ("locked", peer.Ask("lock"));
  std::promise<DWORD> result;
  std::promise<void> done;
  // Joined also when an ASSERT below fails: its wait on the mutex is
  // bounded, and the promise it then waits for is kept.
  zav_test::JoinedThread waiter(
      [&] {
        result.set_value(WaitForSingleObject(mutex, Zav::tools::ScaledMs(30000)));
        // Alive until the peer has looked: the end of a thread would give back
        // what it holds as abandoned.
        done.get_future().wait();
      },
      [&] { done.set_value(); });
  EXPECT_TRUE(peer.AwaitSleeper()) << "the waiter never slept in the mutex";
  ASSERT_EQ("cleared", peer.Ask("clear"));
  ASSERT_EQ("unlocked", peer.Ask("unlock"));
  auto waited = result.get_future();
  EXPECT_EQ(static_cast<DWORD>(WAIT_FAILED), waited.get());
  ASSERT_EQ("restored", peer.Ask("restore"));
  EXPECT_EQ("free", peer.Ask("try")) << "the woken waiter kept the mutex";
  done.set_value();
  waiter.Join();
  CloseHandle(mutex);
}

// The peer writes the magic back the moment this process's wait has found
// the record overwritten (the notice of it is the handshake), so the wait,
// which goes on for its time-out, next finds the record looking whole. The
// state in it was written outside the protocol all the same: the wait fails
// rather than take the mutex, and so does every later one, while the
// notice is said once. (A wait that took it would go on as if nothing had
// happened, the break said in the log but never answered.)
TEST(MutexWithAClearedMagic, ItStaysBrokenOnceFoundOverwrittenWhenTheMagicIsWrittenBack) {
  const std::string name = UniqueName();
  HANDLE mutex = CreateMutexA(nullptr, FALSE, name.c_str());
  ASSERT_NE(nullptr, mutex);
  MutexRecordWriter peer(name);
  const std::string overwritten = name + " is broken: its record was overwritten";
  std::vector<std::string> notices;
  const zav_test::ScopedNoticeSink sink([&](const std::string& line) {
    notices.push_back(line);
    if (line.find(overwritten) != std::string::npos) {
      EXPECT_EQ("restored", peer.Ask("restore"));
    }
  });
  ASSERT_EQ("cleared", peer.Ask("clear"));

  SetLastError(0);
  const DWORD waited = WaitForSingleObject(mutex, Zav::tools::ScaledMs(10000));
  EXPECT_EQ(static_cast<DWORD>(WAIT_FAILED), waited) << "a wait that found the record overwritten took the mutex";
  EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_INVALID), GetLastError());
  if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) ReleaseMutex(mutex);
  ASSERT_EQ(1u, notices.size()) << "the break was never found";
  EXPECT_NE(std::string::npos, notices[0].find(overwritten)) << notices[0];

  for (const DWORD milliseconds : {DWORD{0}, static_cast<DWORD>(Zav::tools::ScaledMs(100))}) {
    SetLastError(0);
    const DWORD later = WaitForSingleObject(mutex, milliseconds);
    EXPECT_EQ(static_cast<DWORD>(WAIT_FAILED), later) << "a later wait of " << milliseconds << " ms took the mutex";
    EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_INVALID), GetLastError());
    if (later == WAIT_OBJECT_0 || later == WAIT_ABANDONED) ReleaseMutex(mutex);
  }
  EXPECT_EQ(1u, notices.size()) << "the break is said once";
  EXPECT_EQ("free", peer.Ask("try")) << "a failed wait kept the mutex";
  CloseHandle(mutex);
}

}  // namespace
