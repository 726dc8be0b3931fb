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
#pragma once

#include <chrono>

#include "platform/win32/futex.h"
#include "platform/win32/object_record.h"

namespace Zav::platform {

// How long one operation waits for a state lock another thread or process
// holds. Holders keep it for a few atomic operations; only a holder that
// was stopped keeps it longer, and then the operation goes on without it
// (signals are never held back or lost; only the choice of a multi-object
// wait racing that signal may then see it late).
inline constexpr std::chrono::milliseconds kStateLockBound{100};

// Makes the state lock of a new record, before any other thread or process
// can see it.
void PrepareStateLock(ObjectRecord& record);

// Takes the state lock of `record`, waiting no later than `until`; false when
// it could not be had by then, or the record holds no usable lock (a record
// overwritten by a peer). Call within a RecordPageReach.
[[nodiscard]] bool LockRecordState(ObjectRecord& record, const Deadline& until);

// Gives back a state lock LockRecordState took. Call within a RecordPageReach.
void UnlockRecordState(ObjectRecord& record);

}  // namespace Zav::platform
