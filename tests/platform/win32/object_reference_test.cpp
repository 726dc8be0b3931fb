// Waits and releases through a kernel-object reference give what the handle
// calls give: results, abandoned mutexes, owner checks, semaphore limits and
// the last errors of an empty reference or an object of another kind.
#include "platform/win32/object_reference.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/win32/handles.h"
#include "platform/win32/last_error.h"
#include "platform/win32/synchronization.h"
#include "platform/win32/waits.h"
#include "tests/support/unique_name.h"

namespace {

using Zav::platform::ObjectReference;
using zav_test::UniqueName;

TEST(ObjectReference, MutexWaitsAndReleasesAsItsHandle) {
  HANDLE mutex = CreateMutexA(nullptr, FALSE, UniqueName("mutex").c_str());
  ASSERT_NE(nullptr, mutex);
  const ObjectReference reference(mutex);
  ASSERT_TRUE(reference);
  EXPECT_EQ(WAIT_OBJECT_0, reference.Wait(0));
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(mutex, 0));  // re-entrant, across the two paths
  EXPECT_TRUE(ReleaseMutex(mutex));
  std::thread([&] {
    EXPECT_EQ(WAIT_TIMEOUT, reference.Wait(10));  // owned by the other thread
    SetLastError(0);
    EXPECT_FALSE(reference.ReleaseMutex());
    EXPECT_EQ(static_cast<DWORD>(ERROR_NOT_OWNER), GetLastError());
  }).join();
  EXPECT_TRUE(reference.ReleaseMutex());
  // An owner that ends without releasing leaves the mutex abandoned.
  std::thread([&] { EXPECT_EQ(WAIT_OBJECT_0, reference.Wait(INFINITE)); }).join();
  EXPECT_EQ(WAIT_ABANDONED, reference.Wait(1000));
  EXPECT_TRUE(reference.ReleaseMutex());
  CloseHandle(mutex);
}

TEST(ObjectReference, SemaphoreCountsAsItsHandle) {
  HANDLE semaphore = CreateSemaphoreA(nullptr, 1, 2, UniqueName("semaphore").c_str());
  ASSERT_NE(nullptr, semaphore);
  const ObjectReference reference(semaphore);
  EXPECT_EQ(WAIT_OBJECT_0, reference.Wait(0));
  EXPECT_EQ(WAIT_TIMEOUT, reference.Wait(0));
  LONG previous = -1;
  EXPECT_TRUE(reference.ReleaseSemaphore(2, &previous));
  EXPECT_EQ(0, previous);
  SetLastError(0);
  EXPECT_FALSE(reference.ReleaseSemaphore(1, nullptr));
  EXPECT_EQ(static_cast<DWORD>(ERROR_TOO_MANY_POSTS), GetLastError());
  EXPECT_FALSE(reference.ReleaseSemaphore(0, nullptr));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(semaphore, 0));  // the handle sees the same count
  CloseHandle(semaphore);
}

TEST(ObjectReference, EmptyReferencesAndOtherKindsFailAsBadHandles) {
  const ObjectReference empty;
  EXPECT_FALSE(empty);
  EXPECT_FALSE(ObjectReference(reinterpret_cast<HANDLE>(0x1234)));
  SetLastError(0);
  EXPECT_EQ(WAIT_FAILED, empty.Wait(0));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), GetLastError());

  HANDLE event = CreateEventA(nullptr, TRUE, TRUE, nullptr);
  const ObjectReference reference(event);
  EXPECT_EQ(WAIT_OBJECT_0, reference.Wait(0));
  SetLastError(0);
  EXPECT_FALSE(reference.ReleaseMutex());
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), GetLastError());
  SetLastError(0);
  EXPECT_FALSE(reference.ReleaseSemaphore(1, nullptr));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), GetLastError());
  CloseHandle(event);
}

}  // namespace
