// Handles: a closed handle stays invalid (also once its slot is reused), a
// handle closed during a wait keeps its object alive until the wait ends,
// and many threads creating, using and closing handles at once stay sound.
#include "platform/win32/handles.h"

#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/last_error.h"
#include "platform/win32/synchronization.h"
#include "platform/win32/waits.h"
#include "tests/support/joined_thread.h"
#include "tests/support/unique_name.h"
#include "tools/time_scale.h"

namespace {

TEST(Handles, ClosedHandleStaysInvalidAfterItsSlotIsReused) {
  HANDLE first = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  ASSERT_NE(nullptr, first);
  ASSERT_TRUE(CloseHandle(first));
  SetLastError(0);
  EXPECT_FALSE(CloseHandle(first));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), GetLastError());

  HANDLE second = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  EXPECT_NE(first, second);
  EXPECT_FALSE(SetEvent(first));
  EXPECT_TRUE(SetEvent(second));
  EXPECT_EQ(0u, reinterpret_cast<std::uintptr_t>(second) % 4);
  for (HANDLE bogus : {HANDLE{nullptr}, INVALID_HANDLE_VALUE, reinterpret_cast<HANDLE>(6),
                       reinterpret_cast<HANDLE>(~std::uintptr_t{0} << 2)}) {
    EXPECT_FALSE(CloseHandle(bogus));
  }
  CloseHandle(second);
}

// Whether thread `id` of this process is asleep ("S" in its stat) within
// `limit_ms`.
bool ThreadSleeps(pid_t id, DWORD limit_ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
  for (;;) {
    std::ifstream stat("/proc/self/task/" + std::to_string(id) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The state follows the command name, which is in parentheses.
    const size_t close = text.rfind(')');
    if (close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'S') return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    Sleep(1);
  }
}

TEST(Handles, HandleClosedDuringAWaitKeepsItsObjectUntilTheWaitEnds) {
  const std::string name = zav_test::UniqueName();
  HANDLE waited = CreateEventA(nullptr, TRUE, FALSE, name.c_str());
  HANDLE other = CreateEventA(nullptr, TRUE, FALSE, name.c_str());
  DWORD result = 0;
  std::atomic<pid_t> waiter_id{0};
  // Joined also when an ASSERT below fails: its wait ends within 10 s, or
  // at once when the other handle of the event is set.
  zav_test::JoinedThread waiter(
      [&] {
        waiter_id = static_cast<pid_t>(::syscall(SYS_gettid));
        result = WaitForSingleObject(waited, 10000);
      },
      [&] { SetEvent(other); });
  // Starting a thread can take long on a loaded machine: close only once the
  // waiter is about to wait, and then once the kernel has put it to sleep,
  // which after that point only the wait does.
  while (waiter_id == 0) Sleep(1);
  ASSERT_TRUE(ThreadSleeps(waiter_id, Zav::tools::ScaledMs(10000)));
  ASSERT_TRUE(CloseHandle(waited));
  SetEvent(other);
  waiter.Join();
  EXPECT_EQ(WAIT_OBJECT_0, result);
  CloseHandle(other);
}

TEST(Handles, ManyThreadsCreateUseAndCloseHandlesAtOnce) {
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 2000; ++i) {
        HANDLE event = CreateEventA(nullptr, FALSE, TRUE, nullptr);
        if (WaitForSingleObject(event, 0) != WAIT_OBJECT_0) ++failures;
        if (!SetEvent(event) || !CloseHandle(event)) ++failures;
        if (SetEvent(event)) ++failures;  // closed
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(0, failures.load());
}

}  // namespace
