// The framework's sync classes: thin owners of platform handles, and the
// bookkeeping of the single and multiple scope locks.
#include "platform/mfc/sync_objects.h"

#include "platform/mfc/exception.h"
#include "platform/win32/handles.h"

// Wraps waitable handles in lockable objects and tracks which of them a scope lock currently
// holds. The derived constructors create the handle, CSyncObject waits on it and closes it, and
// each class supplies its own way of unlocking. CCriticalSection instead locks its own section_
// member. CSingleLock and CMultiLock borrow these objects, record successful waits and release
// what is still held in their destructors, so the objects must outlive the locks.
IMPLEMENT_DYNAMIC(CSyncObject, CObject)
IMPLEMENT_DYNAMIC(CMutex, CSyncObject)
IMPLEMENT_DYNAMIC(CSemaphore, CSyncObject)
IMPLEMENT_DYNAMIC(CEvent, CSyncObject)
IMPLEMENT_DYNAMIC(CCriticalSection, CSyncObject)

namespace {

// Throws before the caller assigns m_hObject, so a failed creation never leaves a constructed
// object with a null handle.
HANDLE HandleOrThrow(HANDLE handle) {
  if (handle == nullptr) AfxThrowResourceException();
  return handle;
}

}  // namespace

// ---- CSyncObject ----------------------------------------------------------

CSyncObject::CSyncObject(LPCSTR) {}

CSyncObject::~CSyncObject() {
  if (m_hObject != nullptr) ::CloseHandle(m_hObject);
}

BOOL CSyncObject::Lock(DWORD timeout) {
  const DWORD result = ::WaitForSingleObject(m_hObject, timeout);
  // An abandoned mutex counts as acquired: its former owner ended without releasing it, and the
  // wait has made the caller the new owner, who must release it.
  return result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
}

BOOL CSyncObject::Unlock(LONG, LPLONG) { return TRUE; }

// ---- CMutex, CSemaphore, CEvent ------------------------------------------

CMutex::CMutex(BOOL initially_own, LPCSTR name, LPSECURITY_ATTRIBUTES attributes) : CSyncObject(name) {
  m_hObject = HandleOrThrow(::CreateMutexA(attributes, initially_own, name));
}

BOOL CMutex::Unlock() { return ::ReleaseMutex(m_hObject); }

CSemaphore::CSemaphore(LONG initial_count, LONG maximum_count, LPCSTR name, LPSECURITY_ATTRIBUTES attributes)
    : CSyncObject(name) {
  m_hObject = HandleOrThrow(::CreateSemaphoreA(attributes, initial_count, maximum_count, name));
}

BOOL CSemaphore::Unlock() { return Unlock(1, nullptr); }

BOOL CSemaphore::Unlock(LONG count, LPLONG previous_count) {
  // Windows refuses a release that would lift the count above its maximum and changes nothing; the
  // FALSE result then keeps a scope lock marked as acquired.
  return ::ReleaseSemaphore(m_hObject, count, previous_count);
}

CEvent::CEvent(BOOL initially_own, BOOL manual_reset, LPCSTR name, LPSECURITY_ATTRIBUTES attributes)
    : CSyncObject(name) {
  // The two flags change places, because CreateEventA takes manual_reset before the initial state.
  // Here initially_own means that the event starts out signalled.
  m_hObject = HandleOrThrow(::CreateEventA(attributes, manual_reset, initially_own, name));
}

BOOL CEvent::SetEvent() { return ::SetEvent(m_hObject); }
BOOL CEvent::ResetEvent() { return ::ResetEvent(m_hObject); }
// There is no ownership to give back, so the event's state is left alone and the scope lock simply
// clears its mark.
BOOL CEvent::Unlock() { return TRUE; }

// ---- CCriticalSection ----------------------------------------------------

CCriticalSection::CCriticalSection() : CSyncObject(nullptr) {}

BOOL CCriticalSection::Lock() {
  section_.lock();
  return TRUE;
}

// The timeout is ignored: this call blocks until the section is free.
BOOL CCriticalSection::Lock(DWORD) { return Lock(); }

BOOL CCriticalSection::Unlock() {
  section_.unlock();
  return TRUE;
}

// ---- CSingleLock ---------------------------------------------------------

CSingleLock::CSingleLock(CSyncObject* object, BOOL initial_lock)
    : m_pObject(object), m_hObject(object != nullptr ? object->m_hObject : nullptr) {
  if (object == nullptr) AfxThrowInvalidArgException();
  if (initial_lock) Lock();
}

CSingleLock::~CSingleLock() { Unlock(); }

BOOL CSingleLock::Lock(DWORD timeout) {
  m_bAcquired = m_pObject->Lock(timeout);
  return m_bAcquired;
}

BOOL CSingleLock::Unlock() {
  // The mark is cleared only when the release succeeds. With nothing held the call does nothing
  // and returns TRUE, so an explicit Unlock before the destructor is fine.
  if (m_bAcquired) m_bAcquired = !m_pObject->Unlock();
  return !m_bAcquired;
}

BOOL CSingleLock::Unlock(LONG count, LPLONG previous_count) {
  if (m_bAcquired) m_bAcquired = !m_pObject->Unlock(count, previous_count);
  return !m_bAcquired;
}

// ---- CMultiLock ----------------------------------------------------------

CMultiLock::CMultiLock(CSyncObject* objects[], DWORD count, BOOL initial_lock) : m_dwCount(count) {
  if (objects == nullptr || count == 0 || count > MAXIMUM_WAIT_OBJECTS) AfxThrowInvalidArgException();
  for (DWORD i = 0; i < count; ++i) {
    // The wait works on handles alone, so an object without one is refused here.
    if (objects[i] == nullptr || objects[i]->m_hObject == nullptr) AfxThrowInvalidArgException();
    m_ppObjectArray.push_back(objects[i]);
    m_pHandleArray.push_back(objects[i]->m_hObject);
  }
  m_bLockedArray.assign(count, FALSE);
  if (initial_lock) Lock();
}

CMultiLock::~CMultiLock() { Unlock(); }

DWORD CMultiLock::Lock(DWORD timeout, BOOL wait_for_all, DWORD) {
  const DWORD result = ::WaitForMultipleObjects(m_dwCount, m_pHandleArray.data(), wait_for_all, timeout);
  DWORD index = m_dwCount;
  // With three objects, result 1 gives index 1. The abandoned result 0x81 fails this test, and the
  // next line turns it into index 1. WAIT_TIMEOUT (0x102) fails both, so index stays at 3 and
  // nothing is marked.
  if (result - WAIT_OBJECT_0 < m_dwCount) index = result - WAIT_OBJECT_0;
  if (result >= WAIT_ABANDONED_0 && result - WAIT_ABANDONED_0 < m_dwCount) index = result - WAIT_ABANDONED_0;
  if (index < m_dwCount) {
    // Waiting for all acquires every object at once, whereas waiting for any acquires only the one
    // the result names.
    if (wait_for_all) {
      m_bLockedArray.assign(m_dwCount, TRUE);
    } else {
      m_bLockedArray[index] = TRUE;
    }
  }
  return result;
}

BOOL CMultiLock::Unlock() {
  for (DWORD i = 0; i < m_dwCount; ++i) {
    if (m_bLockedArray[i]) m_bLockedArray[i] = !m_ppObjectArray[i]->Unlock();
  }
  return TRUE;
}

BOOL CMultiLock::Unlock(LONG count, LPLONG previous_count) {
  BOOL found = FALSE;
  for (DWORD i = 0; i < m_dwCount; ++i) {
    // Only semaphores can be released by a count, so other held objects keep their marks and wait
    // for the plain Unlock.
    if (!m_bLockedArray[i] || !m_ppObjectArray[i]->IsKindOf(RUNTIME_CLASS(CSemaphore))) continue;
    found = TRUE;
    m_bLockedArray[i] = !m_ppObjectArray[i]->Unlock(count, previous_count);
  }
  return found;
}

BOOL CMultiLock::IsLocked(DWORD index) const {
  if (index >= m_dwCount) AfxThrowInvalidArgException();
  return m_bLockedArray[index];
}
