// Semaphores: counts kept by existing ones, the maximum enforced without
// changing the count, release from another process, and argument checks.
#include <gtest/gtest.h>

#include "platform/win32/handles.h"
#include "platform/win32/last_error.h"
#include "platform/win32/synchronization.h"
#include "platform/win32/waits.h"
#include "tests/platform/win32/kernel_shell.h"
#include "tests/support/unique_name.h"

namespace {

using zav_test::KernelShell;
using zav_test::UniqueName;

// How many units can be taken right now (takes them).
int Drain(HANDLE semaphore) {
  // The zero timeout makes each wait return at once, so a count of 2 gives two successes, then a
  // timeout, and the semaphore is left at 0.
  int taken = 0;
  while (WaitForSingleObject(semaphore, 0) == WAIT_OBJECT_0) ++taken;
  return taken;
}

TEST(Semaphore, ReleaseBeyondTheMaximumFailsAndKeepsTheCount) {
  HANDLE semaphore = CreateSemaphoreA(nullptr, 1, 2, UniqueName().c_str());
  ASSERT_NE(nullptr, semaphore);
  // A start value no count can have shows that the 1 checked below was written by the call.
  LONG previous = -1;
  EXPECT_TRUE(ReleaseSemaphore(semaphore, 1, &previous));
  EXPECT_EQ(1, previous);
  SetLastError(0);
  // The count is already 2 of 2, so one more is refused; the drain below still finds exactly 2.
  EXPECT_FALSE(ReleaseSemaphore(semaphore, 1, &previous));
  EXPECT_EQ(static_cast<DWORD>(ERROR_TOO_MANY_POSTS), GetLastError());
  EXPECT_EQ(2, Drain(semaphore));
  EXPECT_FALSE(ReleaseSemaphore(semaphore, 3, nullptr));  // 0 + 3 > 2
  // Filling an empty semaphore exactly to its maximum is allowed: 0 + 2 = 2.
  EXPECT_TRUE(ReleaseSemaphore(semaphore, 2, &previous));
  EXPECT_EQ(0, previous);
  CloseHandle(semaphore);
}

TEST(Semaphore, ExistingOneKeepsItsCountAndMaximum) {
  const std::string name = UniqueName();
  HANDLE first = CreateSemaphoreA(nullptr, 0, 5, name.c_str());
  ASSERT_TRUE(ReleaseSemaphore(first, 3, nullptr));
  // The name exists, so the 1 and 1 passed here are ignored and the count stays 3 of 5.
  HANDLE second = CreateSemaphoreA(nullptr, 1, 1, name.c_str());
  ASSERT_NE(nullptr, second);
  EXPECT_EQ(static_cast<DWORD>(ERROR_ALREADY_EXISTS), GetLastError());
  EXPECT_TRUE(ReleaseSemaphore(second, 2, nullptr));  // maximum 5, not 1
  // 3 + 2 = 5 units, released through two handles but taken through one, so both share a single
  // count.
  EXPECT_EQ(5, Drain(second));
  CloseHandle(first);
  CloseHandle(second);
}

TEST(Semaphore, AnotherProcessReleasesAWaiter) {
  const std::string name = UniqueName();
  HANDLE semaphore = CreateSemaphoreA(nullptr, 0, 1, name.c_str());
  KernelShell peer;
  // The semaphore must be created here first: 183 is ERROR_ALREADY_EXISTS, which shows that the
  // peer reached the same object.
  ASSERT_EQ("handle 1 183", peer.Ask("semaphore 0 1 " + name));
  // Nothing has been released yet, so this wait must time out; otherwise the success below would
  // prove nothing.
  EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForSingleObject(semaphore, 20));
  // The reply is read only after the wait, so this process can already be waiting when the release
  // happens.
  peer.Send("release");
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(semaphore, 5000));
  EXPECT_EQ("release 1 0", peer.Reply());
  CloseHandle(semaphore);
}

TEST(Semaphore, RefusesBadCounts) {
  struct Case {
    LONG initial;
    LONG maximum;
  };
  // In turn: a negative initial count, an initial count above the maximum, a zero maximum and a
  // negative one.
  for (const Case c : {Case{-1, 1}, Case{2, 1}, Case{0, 0}, Case{0, -3}}) {
    SetLastError(0);
    EXPECT_EQ(nullptr, CreateSemaphoreA(nullptr, c.initial, c.maximum, UniqueName().c_str()))
        << c.initial << "/" << c.maximum;
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
  }
  HANDLE semaphore = CreateSemaphoreA(nullptr, 0, 1, nullptr);
  // Releasing 0 units would fit under the maximum, yet it is refused as a bad argument.
  EXPECT_FALSE(ReleaseSemaphore(semaphore, 0, nullptr));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
  CloseHandle(semaphore);
}

}  // namespace
