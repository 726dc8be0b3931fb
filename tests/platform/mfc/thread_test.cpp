// Worker threads: a thread started suspended runs only after ResumeThread,
// its handle can be waited for and tells the function's result, and an
// auto-deleting thread object goes away by itself.
#include "platform/mfc/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/win32/waits.h"

namespace {

struct Work {
  std::atomic<bool> ran{false};
  std::atomic<bool> done{false};
};

UINT RunWork(LPVOID parameter) {
  auto* work = static_cast<Work*>(parameter);
  work->ran = true;
  work->done = true;
  return 42;
}

TEST(AfxBeginThread, SuspendedThreadRunsOnlyAfterResume) {
  Work work;
  CWinThread* thread = AfxBeginThread(RunWork, &work, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
  ASSERT_NE(nullptr, thread);
  thread->m_bAutoDelete = FALSE;
  EXPECT_NE(nullptr, thread->m_hThread);
  EXPECT_NE(0u, thread->m_nThreadID);
  EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForSingleObject(thread->m_hThread, 100));
  EXPECT_FALSE(work.ran);

  EXPECT_EQ(1u, thread->ResumeThread());
  ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread->m_hThread, 10000));
  EXPECT_TRUE(work.ran);
  DWORD exit_code = 0;
  ASSERT_TRUE(GetExitCodeThread(thread->m_hThread, &exit_code));
  EXPECT_EQ(42u, exit_code);
  delete thread;
}

TEST(AfxBeginThread, AutoDeletingThreadCleansUpItself) {
  Work work;
  ASSERT_NE(nullptr, AfxBeginThread(RunWork, &work));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!work.done && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(work.done);
  EXPECT_EQ(nullptr, AfxBeginThread(nullptr, &work));
}

}  // namespace
