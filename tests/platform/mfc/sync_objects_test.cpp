// The framework's sync classes: the scope locks hold and release what they
// took, CMultiLock reports and remembers which object it got, objects shared
// by name reach another process, and refusals become resource exceptions.
#include "platform/mfc/sync_objects.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "platform/mfc/exception.h"
#include "tests/support/helper_process.h"
#include "tests/support/unique_name.h"

namespace {

using zav_test::UniqueName;

// Whether the action throws an E (deleted here).
template <class E, class Action>
bool Throws(Action action) {
  // Only an E is caught; an exception of another type leaves this function, and an action that
  // throws nothing gives false.
  try {
    action();
  } catch (E* e) {
    e->Delete();
    return true;
  }
  return false;
}

// Whether another thread can take the object right now (and gives it back).
bool FreeForAnotherThread(CSyncObject& object) {
  BOOL taken = FALSE;
  // A second thread is needed because a mutex is re-entrant: its owner's own Lock(0) would
  // succeed. That thread also has to do the Unlock, as a mutex belongs to the thread that took it,
  // and the join makes taken ready to read.
  std::thread([&] {
    taken = object.Lock(0);
    if (taken) object.Unlock();
  }).join();
  return taken;
}

// Runs in the process that NamedMutexExcludesAnotherProcess starts. It takes the mutex named by
// its first argument, reports the outcome, holds on until it hears a line, and exits with 0 if the
// release worked.
ZAV_TEST_HELPER(mfc_mutex_holder) {
  CMutex mutex(FALSE, args.at(0).c_str());
  CSingleLock lock(&mutex, TRUE);
  zav_test::HelperSay(lock.IsLocked() ? "locked" : "not locked");
  zav_test::HelperHear();
  return lock.Unlock() ? 0 : 1;
}

TEST(SyncObjects, SingleLockHoldsAMutexForItsScope) {
  CMutex mutex(FALSE, UniqueName().c_str());
  EXPECT_TRUE(mutex.IsKindOf(RUNTIME_CLASS(CSyncObject)));
  EXPECT_NE(nullptr, static_cast<HANDLE>(mutex));
  {
    CSingleLock lock(&mutex, TRUE);
    EXPECT_TRUE(lock.IsLocked());
    EXPECT_FALSE(FreeForAnotherThread(mutex));
    EXPECT_TRUE(lock.Unlock());
    EXPECT_FALSE(lock.IsLocked());
    EXPECT_TRUE(FreeForAnotherThread(mutex));
    EXPECT_TRUE(lock.Lock(1000));
  }
  EXPECT_TRUE(FreeForAnotherThread(mutex));  // the destructor released it
}

TEST(SyncObjects, NamedMutexExcludesAnotherProcess) {
  const std::string name = UniqueName();
  CMutex mutex(FALSE, name.c_str());
  zav_test::HelperProcess holder("mfc_mutex_holder", {name});
  // Without this wait the test could take the mutex before the helper does, and the refusal
  // expected below would not come.
  ASSERT_TRUE(holder.WaitForLine("locked"));
  CSingleLock lock(&mutex);
  EXPECT_FALSE(lock.Lock(100));
  holder.Send("go");
  // The long timeout only leaves room for a slow helper; the lock returns as soon as the mutex is
  // free.
  EXPECT_TRUE(lock.Lock(10000));
  EXPECT_EQ(0, holder.Wait());
}

TEST(SyncObjects, SemaphoreCountsUnitsAndGivesBackSeveral) {
  // Two units are free out of at most three. The first two locks bring the count to 0, so the
  // third fails at once.
  CSemaphore semaphore(2, 3);
  CSingleLock first(&semaphore, TRUE);
  CSingleLock second(&semaphore, TRUE);
  CSingleLock third(&semaphore);
  EXPECT_TRUE(first.IsLocked());
  EXPECT_TRUE(second.IsLocked());
  EXPECT_FALSE(third.Lock(0));
  LONG previous = -1;
  EXPECT_TRUE(first.Unlock(2, &previous));  // 0 + 2
  EXPECT_EQ(0, previous);
  EXPECT_FALSE(second.Unlock(2, &previous));  // 2 + 2 > 3: refused, still held
  EXPECT_TRUE(second.IsLocked());
  // The refused call left the count at 2, so one more unit just reaches the maximum of 3.
  EXPECT_TRUE(second.Unlock());
}

TEST(SyncObjects, EventsSetResetAndKeepTheirStateByName) {
  const std::string name = UniqueName();
  // The first argument is the initial state, the second asks for manual reset: this event starts
  // unset and stays set once it is set.
  CEvent manual(FALSE, TRUE, name.c_str());
  EXPECT_FALSE(manual.Lock(0));
  EXPECT_TRUE(manual.SetEvent());
  CEvent same(FALSE, FALSE, name.c_str());  // opens the set, manual-reset event
  EXPECT_TRUE(same.Lock(0));
  // A wait does not reset a manual-reset event, so a second one succeeds too, although same asked
  // for automatic reset.
  EXPECT_TRUE(same.Lock(0));
  EXPECT_TRUE(manual.ResetEvent());
  EXPECT_FALSE(same.Lock(0));
  EXPECT_TRUE(same.Unlock());

  CEvent automatic(TRUE);
  // This wait uses up the initial signal of the automatic event, so the next one fails.
  EXPECT_TRUE(automatic.Lock(0));
  EXPECT_FALSE(automatic.Lock(0));
}

TEST(SyncObjects, CriticalSectionIsReentrantAndExcludesOtherThreads) {
  CCriticalSection section;
  // A critical section has no handle to wait on, which is why CMultiLock refuses one in
  // RefusalsBecomeFrameworkExceptions.
  EXPECT_EQ(nullptr, section.m_hObject);
  CSingleLock outer(&section, TRUE);
  CSingleLock inner(&section, TRUE);
  std::atomic<bool> entered{false};
  std::thread other([&] {
    CSingleLock lock(&section, TRUE);
    entered = true;
  });
  // Gives the other thread time to reach its lock. If it starts late, the check below still holds.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(entered.load());
  // Gives back one of two levels; the section stays owned until outer lets go as well.
  inner.Unlock();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(entered.load());
  outer.Unlock();
  other.join();
  EXPECT_TRUE(entered.load());
}

TEST(SyncObjects, MultiLockTakesTheLowestSignalledObjectAndGivesItBack) {
  CEvent idle;
  CMutex mutex;
  CSemaphore semaphore(1, 1);
  CSyncObject* objects[] = {&idle, &mutex, &semaphore};
  {
    CMultiLock lock(objects, 3);
    // idle is never set, so the lowest signalled index is 1, the mutex. The semaphore at index 2
    // keeps its unit, which the second half of this test relies on.
    EXPECT_EQ(WAIT_OBJECT_0 + 1, lock.Lock(1000, FALSE));
    EXPECT_FALSE(lock.IsLocked(0));
    EXPECT_TRUE(lock.IsLocked(1));
    EXPECT_FALSE(lock.IsLocked(2));
    EXPECT_FALSE(FreeForAnotherThread(mutex));
    EXPECT_EQ(WAIT_OBJECT_0 + 1, lock.Lock(1000, FALSE));  // re-entrant mutex again
    // The lock remembers whether an object is held, not how often, so one Unlock clears index 1
    // although the mutex was taken twice.
    EXPECT_TRUE(lock.Unlock());
    EXPECT_FALSE(lock.IsLocked(1));
    EXPECT_TRUE(mutex.Unlock());  // the second acquisition is the caller's to give back
    EXPECT_TRUE(FreeForAnotherThread(mutex));
  }
  CSyncObject* pair[] = {&idle, &semaphore};
  CMultiLock lock(pair, 2);
  EXPECT_EQ(WAIT_OBJECT_0 + 1, lock.Lock(1000, FALSE));
  // The single unit is already out and idle is unset, so nothing can be taken. The timeout does
  // not make the lock forget the semaphore it holds, as the Unlock below shows.
  EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), lock.Lock(50, FALSE));
  LONG previous = -1;
  EXPECT_TRUE(lock.Unlock(1, &previous));
  EXPECT_EQ(0, previous);
  EXPECT_FALSE(lock.IsLocked(1));
  EXPECT_EQ(WAIT_FAILED, lock.Lock(0, TRUE));  // waiting for all of several is not offered
}

TEST(SyncObjects, MultiLockWaitsForAnotherThreadsSignal) {
  CEvent first, second;
  CSyncObject* objects[] = {&first, &second};
  CMultiLock lock(objects, 2);
  std::thread signaller([&] {
    // The delay lets the wait begin first in the usual case. An earlier signal would not be lost,
    // since the event stays set until a wait takes it.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    second.SetEvent();
  });
  EXPECT_EQ(WAIT_OBJECT_0 + 1, lock.Lock(INFINITE, FALSE));
  signaller.join();
}

TEST(SyncObjects, RefusalsBecomeFrameworkExceptions) {
  const std::string name = UniqueName();
  CEvent event(FALSE, FALSE, name.c_str());
  // The name belongs to the live event above, and named objects of different kinds share one set
  // of names, so no mutex can be made under it.
  EXPECT_TRUE(Throws<CResourceException>([&] { CMutex mutex(FALSE, name.c_str()); }));
  // An initial count of 2 exceeds the maximum of 1.
  EXPECT_TRUE(Throws<CResourceException>([&] { CSemaphore semaphore(2, 1); }));
  EXPECT_TRUE(Throws<CInvalidArgException>([] { CSingleLock lock(nullptr); }));
  CCriticalSection section;
  CSyncObject* without_handle[] = {&section};
  EXPECT_TRUE(Throws<CInvalidArgException>([&] { CMultiLock lock(without_handle, 1); }));
  CSyncObject* one[] = {&event};
  EXPECT_TRUE(Throws<CInvalidArgException>([&] { CMultiLock lock(one, 0); }));
  CMultiLock lock(one, 1);
  // With one object the only valid index is 0.
  EXPECT_TRUE(Throws<CInvalidArgException>([&] { lock.IsLocked(1); }));
}

}  // namespace
