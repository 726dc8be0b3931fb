// Scope guards over a Zav::NamedReadWriteLock: the constructor tries to take
// the lock (shared or exclusive) with a time-out and records whether it got
// it; the destructor gives back only what was taken. A caller tests
// `acquired` before touching the protected data.
#pragma once

#include "foundation/ipc/named_read_write_lock.h"
#include "platform/win32/types.h"

namespace Zav {

class SharedLockGuard {
 public:
  // NamedReadWriteLock::LockShared(timeout_ms); the lock must outlive the guard.
  SharedLockGuard(NamedReadWriteLock& lock, DWORD timeout_ms)
      : acquired(lock.LockShared(timeout_ms)), lock_(lock) {}
  virtual ~SharedLockGuard() {
    if (acquired) lock_.UnlockShared();
  }
  SharedLockGuard(const SharedLockGuard&) = delete;
  SharedLockGuard& operator=(const SharedLockGuard&) = delete;

  // Whether the shared lock is held by this guard.
  const bool acquired;

 private:
  NamedReadWriteLock& lock_;
};

class ExclusiveLockGuard {
 public:
  // NamedReadWriteLock::LockExclusive(timeout_ms); the lock must outlive the
  // guard, which must end on the thread that made it.
  ExclusiveLockGuard(NamedReadWriteLock& lock, DWORD timeout_ms)
      : acquired(lock.LockExclusive(timeout_ms)), lock_(lock) {}
  virtual ~ExclusiveLockGuard() {
    if (acquired) lock_.UnlockExclusive();
  }
  ExclusiveLockGuard(const ExclusiveLockGuard&) = delete;
  ExclusiveLockGuard& operator=(const ExclusiveLockGuard&) = delete;

  // Whether the exclusive lock is held by this guard.
  const bool acquired;

 private:
  NamedReadWriteLock& lock_;
};

}  // namespace Zav
