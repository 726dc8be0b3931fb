// Threads: start routine and exit code, the handle signalled at the end,
// suspended start, and the thread and process ids.
#include "platform/win32/threads.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>

#include "platform/win32/handles.h"
#include "platform/win32/last_error.h"
#include "platform/win32/synchronization.h"
#include "platform/win32/waits.h"

namespace {

// Lives on the test's stack, so the thread must have ended before the test returns. The event is
// set before the thread is created and only read afterwards; the other two fields are atomic
// because the thread writes them while the test may read.
struct Shared {
  HANDLE go = nullptr;
  std::atomic<bool> ran{false};
  std::atomic<DWORD> id{0};
};

// Reports its id and that it ran before it blocks, so a test can tell a started thread from a
// finished one. With the event already set it runs straight through.
DWORD WINAPI WaitForGoThenReturn42(LPVOID parameter) {
  auto* shared = static_cast<Shared*>(parameter);
  shared->id = GetCurrentThreadId();
  shared->ran = true;
  WaitForSingleObject(shared->go, INFINITE);
  return 42;
}

TEST(Threads, HandleIsSignalledWhenTheThreadEndsAndKeepsTheExitCode) {
  Shared shared;
  // Left unsignalled to hold the thread alive while the time-out and STILL_ACTIVE are checked.
  shared.go = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  DWORD id = 0;
  HANDLE thread = CreateThread(nullptr, 0, WaitForGoThenReturn42, &shared, 0, &id);
  ASSERT_NE(nullptr, thread);
  DWORD code = 0;
  EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForSingleObject(thread, 50));
  ASSERT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(static_cast<DWORD>(STILL_ACTIVE), code);

  SetEvent(shared.go);
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread, 10000));
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread, 0));  // stays signalled
  ASSERT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(42u, code);
  // The id handed out by CreateThread is the one the thread sees for itself.
  EXPECT_EQ(id, shared.id.load());
  EXPECT_NE(GetCurrentThreadId(), id);
  CloseHandle(thread);
  CloseHandle(shared.go);
}

TEST(Threads, SuspendedThreadRunsOnlyAfterResume) {
  Shared shared;
  // Signalled from the start, so suspension alone can keep the thread from running.
  shared.go = CreateEventA(nullptr, TRUE, TRUE, nullptr);
  HANDLE thread = CreateThread(nullptr, 64 * 1024, WaitForGoThenReturn42, &shared, CREATE_SUSPENDED, nullptr);
  ASSERT_NE(nullptr, thread);
  Sleep(50);
  EXPECT_FALSE(shared.ran.load());
  // The result is the suspend count before the call: 1 here, and 0 below, when nothing is left to
  // resume.
  EXPECT_EQ(1u, ResumeThread(thread));
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread, 10000));
  EXPECT_TRUE(shared.ran.load());
  EXPECT_EQ(0u, ResumeThread(thread));
  CloseHandle(thread);
  CloseHandle(shared.go);
}

TEST(Threads, ThreadHandleTakesPartInMultiObjectWaits) {
  Shared shared;
  shared.go = CreateEventA(nullptr, TRUE, TRUE, nullptr);
  // Never signalled, so index 1 can only come from the end of the thread.
  HANDLE idle = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE thread = CreateThread(nullptr, 0, WaitForGoThenReturn42, &shared, 0, nullptr);
  HANDLE handles[2] = {idle, thread};
  EXPECT_EQ(WAIT_OBJECT_0 + 1, WaitForMultipleObjects(2, handles, FALSE, 10000));
  CloseHandle(thread);
  CloseHandle(idle);
  CloseHandle(shared.go);
}

TEST(Threads, IdsAndBadHandles) {
  EXPECT_EQ(static_cast<DWORD>(::getpid()), GetCurrentProcessId());
  EXPECT_EQ(GetCurrentThreadId(), GetCurrentThreadId());
  EXPECT_EQ(nullptr, CreateThread(nullptr, 0, nullptr, nullptr, 0, nullptr));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
  // A valid handle of the wrong kind: the thread calls must check the type, not just that the
  // handle is open.
  HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  DWORD code = 0;
  EXPECT_EQ(static_cast<DWORD>(-1), ResumeThread(event));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), GetLastError());
  EXPECT_FALSE(GetExitCodeThread(event, &code));
  CloseHandle(event);
}

}  // namespace
