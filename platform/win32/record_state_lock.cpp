// The robust, process-shared state lock of a kernel object's record.
#include "platform/win32/record_state_lock.h"

#include <pthread.h>

#include <cerrno>

namespace Zav::platform {

void PrepareStateLock(ObjectRecord& record) {
  pthread_mutexattr_t attributes;
  pthread_mutexattr_init(&attributes);
  pthread_mutexattr_setpshared(&attributes, PTHREAD_PROCESS_SHARED);
  pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST);
  pthread_mutex_init(&record.state_lock, &attributes);
  record.lookers.store(0, std::memory_order_relaxed);
  pthread_mutexattr_destroy(&attributes);
}

bool LockRecordState(ObjectRecord& record, const Deadline& until) {
  int rc = 0;
  if (until.IsNever()) {
    rc = pthread_mutex_lock(&record.state_lock);
  } else {
    const timespec at = until.AsMonotonicTimespec();
    rc = pthread_mutex_clocklock(&record.state_lock, CLOCK_MONOTONIC, &at);
  }
  if (rc == 0) return true;
  if (rc == EOWNERDEAD) {
    // Its holder died between two atomic steps: the state is whole.
    pthread_mutex_consistent(&record.state_lock);
    return true;
  }
  return false;  // ETIMEDOUT; or a lock a peer wrote over (EINVAL, ENOTRECOVERABLE, EDEADLK)
}

void UnlockRecordState(ObjectRecord& record) { pthread_mutex_unlock(&record.state_lock); }

}  // namespace Zav::platform
