// Events: an auto-reset event releases exactly one waiter per signal, a
// manual-reset one releases all and stays set; existing events keep their
// state and type; events are shared with other processes by name.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/win32/handles.h"
#include "platform/win32/last_error.h"
#include "platform/win32/synchronization.h"
#include "platform/win32/waits.h"
#include "tests/platform/win32/kernel_shell.h"
#include "tests/support/unique_name.h"

namespace {

using zav_test::KernelShell;
using zav_test::UniqueName;

// Threads that each wait once for an event and count their wake-ups.
class Waiters {
 public:
  Waiters(HANDLE event, int count) {
    for (int i = 0; i < count; ++i) {
      threads_.emplace_back([this, event] {
        started_.fetch_add(1);
        if (WaitForSingleObject(event, 10000) == WAIT_OBJECT_0) woken_.fetch_add(1);
      });
    }
    while (started_.load() < count) std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // let them go to sleep
  }
  ~Waiters() { Join(); }
  void Join() {
    for (auto& thread : threads_) {
      if (thread.joinable()) thread.join();
    }
  }
  // Wake-ups once `expected` have come (or 10 s passed) and any further
  // waiter that wrongly woke has had time to count itself.
  int WokenAfterSettling(int expected) {
    for (int i = 0; i < 1000 && woken_.load() < expected; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return woken_.load();
  }

 private:
  std::vector<std::thread> threads_;
  std::atomic<int> started_{0};
  std::atomic<int> woken_{0};
};

TEST(Event, AutoResetWakesExactlyOneWaiterPerSignal) {
  HANDLE event = CreateEventA(nullptr, FALSE, FALSE, UniqueName().c_str());
  Waiters waiters(event, 4);
  for (int signal = 1; signal <= 4; ++signal) {
    ASSERT_TRUE(SetEvent(event));
    EXPECT_EQ(signal, waiters.WokenAfterSettling(signal));
  }
  waiters.Join();
  EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForSingleObject(event, 0));  // every signal consumed
  CloseHandle(event);
}

TEST(Event, ManualResetWakesAllWaitersAndStaysSet) {
  HANDLE event = CreateEventA(nullptr, TRUE, FALSE, UniqueName().c_str());
  Waiters waiters(event, 4);
  ASSERT_TRUE(SetEvent(event));
  EXPECT_EQ(4, waiters.WokenAfterSettling(4));
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(event, 0));
  ASSERT_TRUE(ResetEvent(event));
  EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForSingleObject(event, 0));
  CloseHandle(event);
}

TEST(Event, ExistingEventKeepsItsStateAndResetType) {
  const std::string name = UniqueName();
  HANDLE first = CreateEventA(nullptr, TRUE, TRUE, name.c_str());
  HANDLE second = CreateEventA(nullptr, FALSE, FALSE, name.c_str());
  ASSERT_NE(nullptr, second);
  EXPECT_EQ(static_cast<DWORD>(ERROR_ALREADY_EXISTS), GetLastError());
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(second, 0));
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(second, 0));  // still manual reset
  CloseHandle(first);
  CloseHandle(second);
}

TEST(Event, OpenFindsOnlyExistingEvents) {
  const std::string name = UniqueName();
  SetLastError(0);
  EXPECT_EQ(nullptr, OpenEventA(EVENT_ALL_ACCESS, FALSE, name.c_str()));
  EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), GetLastError());
  HANDLE event = CreateEventA(nullptr, TRUE, FALSE, name.c_str());
  HANDLE opened = OpenEventA(EVENT_ALL_ACCESS, FALSE, name.c_str());
  ASSERT_NE(nullptr, opened);
  SetEvent(opened);
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(event, 0));
  CloseHandle(opened);
  CloseHandle(event);
}

TEST(Event, AnotherProcessSignalsAndResets) {
  const std::string name = UniqueName();
  HANDLE event = CreateEventA(nullptr, TRUE, FALSE, name.c_str());
  KernelShell peer;
  ASSERT_EQ("handle 1 0", peer.Ask("open_event " + name));  // open leaves the last error alone
  peer.Send("release");
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(event, 5000));
  EXPECT_EQ("release 1 0", peer.Reply());
  EXPECT_EQ("reset 1", peer.Ask("reset"));
  EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForSingleObject(event, 0));
  peer.Send("wait 10000");
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  SetEvent(event);
  EXPECT_EQ("wait 0", peer.Reply());
  CloseHandle(event);
}

TEST(Event, SetAndResetOfSomethingElseAreInvalidHandles) {
  HANDLE semaphore = CreateSemaphoreA(nullptr, 0, 1, nullptr);
  for (BOOL (*call)(HANDLE) : {&SetEvent, &ResetEvent}) {
    SetLastError(0);
    EXPECT_FALSE(call(semaphore));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), GetLastError());
    EXPECT_FALSE(call(nullptr));
  }
  CloseHandle(semaphore);
}

}  // namespace
