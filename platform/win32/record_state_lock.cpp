// The robust, process-shared state lock of a kernel object's record, and the
// seats of the multi-object waits that look at it.
#include "platform/win32/record_state_lock.h"

#include <pthread.h>

#include <cerrno>
#include <cstdint>

namespace Zav::platform {
namespace {

// Whether a lock call's answer means the caller holds the mutex: a holder
// that died between two atomic steps left what it guards whole.
bool Had(pthread_mutex_t& mutex, int rc) {
  if (rc == 0) return true;
  if (rc != EOWNERDEAD) return false;  // EBUSY, ETIMEDOUT; or a mutex a peer wrote over
  pthread_mutex_consistent(&mutex);
  return true;
}

constexpr std::uint64_t Bit(int seat) { return std::uint64_t{1} << seat; }

}  // namespace

void PrepareStateLock(ObjectRecord& record) {
  pthread_mutexattr_t attributes;
  pthread_mutexattr_init(&attributes);
  pthread_mutexattr_setpshared(&attributes, PTHREAD_PROCESS_SHARED);
  pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST);
  pthread_mutex_init(&record.state_lock, &attributes);
  for (pthread_mutex_t& seat : record.looker_seats) pthread_mutex_init(&seat, &attributes);
  pthread_mutexattr_destroy(&attributes);
  record.lookers.store(0, std::memory_order_relaxed);
}

bool TryLockRecordState(ObjectRecord& record) {
  return Had(record.state_lock, pthread_mutex_trylock(&record.state_lock));
}

bool LockRecordState(ObjectRecord& record, const Deadline& until) {
  if (until.IsNever()) return Had(record.state_lock, pthread_mutex_lock(&record.state_lock));
  // A passed deadline only tries: no call into the kernel for an answer
  // known before it.
  if (until.HasPassed()) return TryLockRecordState(record);
  const timespec at = until.AsMonotonicTimespec();
  return Had(record.state_lock, pthread_mutex_clocklock(&record.state_lock, CLOCK_MONOTONIC, &at));
}

void UnlockRecordState(ObjectRecord& record) { pthread_mutex_unlock(&record.state_lock); }

int TakeLookerSeat(ObjectRecord& record) {
  for (int seat = 0; seat < kLookerSeats; ++seat) {
    pthread_mutex_t& mutex = record.looker_seats[seat];
    if (!Had(mutex, pthread_mutex_trylock(&mutex))) continue;
    // Marked after the seat is held, and before the look takes any lock or
    // looks at the object (a full barrier): a signal that finds no bit set
    // was made before this look sees the object.
    record.lookers.fetch_or(Bit(seat), std::memory_order_seq_cst);
    return seat;
  }
  return kNoSeat;
}

void LeaveLookerSeat(ObjectRecord& record, int seat) {
  if (seat < 0 || seat >= kLookerSeats) return;
  // Unmarked while the seat is still held: a set bit always has its seat's
  // holder behind it, alive or dead.
  record.lookers.fetch_and(~Bit(seat), std::memory_order_seq_cst);
  pthread_mutex_unlock(&record.looker_seats[seat]);
}

bool ClearVacatedSeats(ObjectRecord& record) {
  // Read once: a peer may write the mask meanwhile; each bit is judged by
  // its seat alone.
  const std::uint64_t seen = record.lookers.load(std::memory_order_seq_cst);
  for (int seat = 0; seat < kLookerSeats; ++seat) {
    if ((seen & Bit(seat)) == 0) continue;
    pthread_mutex_t& mutex = record.looker_seats[seat];
    // Busy: a live look holds the seat (running or stopped), and its bit
    // stays. Had: nobody alive holds it, so nobody looks from it; while it
    // is held here no look can take it and set the bit anew.
    if (!Had(mutex, pthread_mutex_trylock(&mutex))) continue;
    record.lookers.fetch_and(~Bit(seat), std::memory_order_seq_cst);
    pthread_mutex_unlock(&mutex);
  }
  return LookersSeated(record);
}

}  // namespace Zav::platform
