// The framework's synchronisation classes over the platform's kernel
// objects: CMutex, CSemaphore and CEvent (named or not, shared between
// processes by name), CCriticalSection (this process only), and the scope
// locks CSingleLock and CMultiLock. Objects that cannot be created or opened
// throw the framework's resource exception (by pointer).
#pragma once

#include <mutex>
#include <vector>

#include "platform/mfc/object.h"
#include "platform/win32/synchronization.h"
#include "platform/win32/types.h"
#include "platform/win32/waits.h"

class CSyncObject : public CObject {
  DECLARE_DYNAMIC(CSyncObject)

 public:
  explicit CSyncObject(LPCSTR name);
  // Closes m_hObject when there is one.
  ~CSyncObject() override;
  CSyncObject(const CSyncObject&) = delete;
  CSyncObject& operator=(const CSyncObject&) = delete;

  operator HANDLE() const { return m_hObject; }

  // Waits for the object up to `timeout` milliseconds (INFINITE: no limit).
  // TRUE when it was acquired, also when a mutex was abandoned by its owner.
  virtual BOOL Lock(DWORD timeout = INFINITE);
  // Gives the object back; TRUE on success.
  virtual BOOL Unlock() = 0;
  // Gives back `count` units (semaphores); other objects do nothing: TRUE.
  virtual BOOL Unlock(LONG count, LPLONG previous_count = nullptr);

  // The kernel object; null for a critical section.
  HANDLE m_hObject = nullptr;
};

class CMutex : public CSyncObject {
  DECLARE_DYNAMIC(CMutex)

 public:
  // Creates the mutex `name` (null: unnamed), owned by the calling thread
  // when `initially_own` and the mutex is new, or opens the existing one.
  // Throws CResourceException* when the platform refuses (for instance the
  // name belongs to an event).
  explicit CMutex(BOOL initially_own = FALSE, LPCSTR name = nullptr, LPSECURITY_ATTRIBUTES attributes = nullptr);

  using CSyncObject::Unlock;
  // Releases one level of ownership; FALSE when the calling thread is not the owner.
  BOOL Unlock() override;
};

class CSemaphore : public CSyncObject {
  DECLARE_DYNAMIC(CSemaphore)

 public:
  // Creates the semaphore `name` (null: unnamed) with `initial_count` of at
  // most `maximum_count`, or opens the existing one (which keeps its count).
  // Throws CResourceException* when the platform refuses, also for counts
  // outside 0 <= initial_count <= maximum_count, maximum_count > 0.
  explicit CSemaphore(LONG initial_count = 1, LONG maximum_count = 1, LPCSTR name = nullptr,
                      LPSECURITY_ATTRIBUTES attributes = nullptr);

  // Gives back one unit.
  BOOL Unlock() override;
  // Gives back `count` units; FALSE when that would pass the maximum.
  BOOL Unlock(LONG count, LPLONG previous_count = nullptr) override;
};

class CEvent : public CSyncObject {
  DECLARE_DYNAMIC(CEvent)

 public:
  // Creates the event `name` (null: unnamed), set when `initially_own`,
  // manual-reset or auto-reset, or opens the existing one (which keeps its
  // state and type). Throws CResourceException* when the platform refuses.
  explicit CEvent(BOOL initially_own = FALSE, BOOL manual_reset = FALSE, LPCSTR name = nullptr,
                  LPSECURITY_ATTRIBUTES attributes = nullptr);

  BOOL SetEvent();
  BOOL ResetEvent();
  using CSyncObject::Unlock;
  // Nothing to give back: TRUE.
  BOOL Unlock() override;
};

// A re-entrant lock of this process only; no kernel object (m_hObject null).
class CCriticalSection : public CSyncObject {
  DECLARE_DYNAMIC(CCriticalSection)

 public:
  CCriticalSection();

  // Enters; TRUE. As in the framework a time-out is not supported: every
  // Lock waits without limit.
  BOOL Lock();
  BOOL Lock(DWORD timeout) override;
  using CSyncObject::Unlock;
  // Leaves once; TRUE. Only the thread inside may leave.
  BOOL Unlock() override;

 private:
  std::recursive_mutex section_;
};

// Holds one sync object for a scope: released by Unlock or the destructor.
class CSingleLock {
 public:
  // `object` must not be null (CInvalidArgException*); with `initial_lock`
  // the constructor performs Lock().
  explicit CSingleLock(CSyncObject* object, BOOL initial_lock = FALSE);
  ~CSingleLock();
  CSingleLock(const CSingleLock&) = delete;
  CSingleLock& operator=(const CSingleLock&) = delete;

  // Waits up to `timeout` ms; TRUE when the object is held.
  BOOL Lock(DWORD timeout = INFINITE);
  // Gives the object back when held; TRUE when nothing is held afterwards.
  BOOL Unlock();
  BOOL Unlock(LONG count, LPLONG previous_count = nullptr);
  BOOL IsLocked() const { return m_bAcquired; }

 protected:
  CSyncObject* m_pObject;
  HANDLE m_hObject;
  BOOL m_bAcquired = FALSE;
};

// Waits for one of several sync objects (or for all, when there is one) and
// remembers which it holds; Unlock and the destructor give them back.
class CMultiLock {
 public:
  // `objects`: `count` (1 to MAXIMUM_WAIT_OBJECTS) non-null objects with a
  // kernel handle, else CInvalidArgException*. With `initial_lock` the
  // constructor performs Lock().
  CMultiLock(CSyncObject* objects[], DWORD count, BOOL initial_lock = FALSE);
  ~CMultiLock();
  CMultiLock(const CMultiLock&) = delete;
  CMultiLock& operator=(const CMultiLock&) = delete;

  // WaitForMultipleObjects over the objects: WAIT_OBJECT_0 + i or
  // WAIT_ABANDONED_0 + i (object i, or with `wait_for_all` every object, is
  // now held), WAIT_TIMEOUT or WAIT_FAILED. Waiting for all is supported for
  // one object only (WAIT_FAILED otherwise). `wake_mask` is accepted and
  // ignored: no window messages are queued for these waits.
  DWORD Lock(DWORD timeout = INFINITE, BOOL wait_for_all = TRUE, DWORD wake_mask = 0);
  // Gives back every object held; TRUE.
  BOOL Unlock();
  // Gives back `count` units of every semaphore held; TRUE when there was one.
  BOOL Unlock(LONG count, LPLONG previous_count = nullptr);
  // Whether object `index` is held; CInvalidArgException* for an index out of range.
  BOOL IsLocked(DWORD index) const;

 protected:
  std::vector<CSyncObject*> m_ppObjectArray;
  std::vector<HANDLE> m_pHandleArray;
  std::vector<BOOL> m_bLockedArray;
  DWORD m_dwCount;
};
