// The state lock of a kernel object's record: every change that makes the
// object signalled (an event's set, a semaphore's release, a mutex's
// release) is made under it, and a multi-object wait holds the locks of all
// its objects while it chooses its answer, so that no object turns
// signalled between its look at one and its taking of another. Taking an
// object (a wait's compare and swap) needs no lock: under the locks an
// object can only lose its signal, never gain one.
//
// The lock is a robust, process-shared pthread mutex in the record, held
// for a few atomic operations only: its uncontended lock and unlock stay in
// user space, a holder that dies hands it on (EOWNERDEAD; what it guards is
// atomics, whole at every step), and every wait for it is bounded.
//
// A signal takes the lock only while a look may be under way: each look
// takes a seat in the record first (a robust mutex of its own and a bit in
// the record's looker mask) and leaves it after. A look that died in its
// seat, or a bit a peer wrote with no seat behind it, is cleared by the next
// signal that meets it, by what the seat's mutex shows (ClearVacatedSeats),
// so that signals go back to their path without the lock.
#pragma once

#include <chrono>

#include "platform/win32/futex.h"
#include "platform/win32/object_record.h"

namespace Zav::platform {

// How long one operation waits for a state lock another thread or process
// holds, at most. Holders keep it for a few atomic operations, or a little
// longer when the scheduler takes the processor from them; only a holder
// that was stopped (or a peer outside the protocol) keeps it longer, and
// then the operation goes on without it: signals are never held back or
// lost, and only the choice of a multi-object wait racing that signal may
// see it late. A wait also ends at its caller's deadline, and a holder that
// kept the lock through a whole bound is not waited for again while it keeps
// it (RecordedObject).
inline constexpr std::chrono::milliseconds kStateLockBound{100};

// No seat: every seat is held by a live look.
inline constexpr int kNoSeat = -1;

// Makes the state lock and the looker seats of a new record, before any
// other thread or process can see it.
void PrepareStateLock(ObjectRecord& record);

// Takes the state lock of `record` if it is free now; never waits (a
// holder that died hands it on). False while another thread holds it, or
// when the record holds no usable lock (a record overwritten by a peer).
// Call within a RecordPageReach.
[[nodiscard]] bool TryLockRecordState(ObjectRecord& record);

// Takes the state lock of `record`, waiting no later than `until`; false when
// it could not be had by then, or the record holds no usable lock. A deadline
// that has passed only tries. Call within a RecordPageReach.
[[nodiscard]] bool LockRecordState(ObjectRecord& record, const Deadline& until);

// Gives back a state lock LockRecordState took. Call within a RecordPageReach.
void UnlockRecordState(ObjectRecord& record);

// Takes a seat among the lookers of `record` for one look of the calling
// thread (before it takes the state lock): from then on every signal of the
// object takes the state lock. A seat whose look died is taken over. Its
// index, or kNoSeat when every seat is held by a live look (the look then
// goes on without this object's state lock). No system call. Call within a
// RecordPageReach.
[[nodiscard]] int TakeLookerSeat(ObjectRecord& record);

// Leaves the seat TakeLookerSeat gave, after the look (and after the state
// lock was given back). Call within a RecordPageReach.
void LeaveLookerSeat(ObjectRecord& record, int seat);

// Whether a look may be under way: one load, for every signal.
inline bool LookersSeated(const ObjectRecord& record) {
  return record.lookers.load(std::memory_order_seq_cst) != 0;
}

// Clears every looker bit whose seat no live look holds (its look died, or a
// peer wrote the bit), by taking the seat's mutex without waiting; a seat
// held by a live look, running or stopped, keeps its bit. Whether a bit is
// still set afterwards. No system call. Call within a RecordPageReach.
[[nodiscard]] bool ClearVacatedSeats(ObjectRecord& record);

}  // namespace Zav::platform
