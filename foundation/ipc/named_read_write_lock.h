// Zav::NamedReadWriteLock: a reader/writer lock made of named kernel objects,
// so that any number of readers in any processes hold it together while a
// writer holds it alone; a waiting writer holds a turnstile mutex, so new
// readers queue behind it and a stream of readers cannot starve it.
//
// Objects, all named from the base name B: the count mutex B + "_MUX1" guards
// the reader count; the writer semaphore B + "_SEM1" (initial and maximum
// count 1) is held by the writer or on behalf of all readers together; the
// turnstile mutex B + "_MUX2" is held by a writer for as long as it waits for
// or holds the lock; the segment B + "_MEM1" holds the reader count.
//
// A process that dies holding the lock does not wedge the others. A writer
// that dies leaves the turnstile abandoned: whoever takes it next checks,
// holding the turnstile and the count mutex, whether the semaphore is taken
// with no reader counted and gives it back if so; a reader already waiting
// for the semaphore makes the same check when it gets the turnstile. The
// record behind the count (reader_count_record.h) holds each reader
// process's holds, so that a waiting writer takes the holds of dead readers
// out of the count. The semaphore is given back for a dead holder only on
// what the objects themselves show (the turnstile and the count mutex held,
// abandoned or not, with no reader counted and no exclusive hold of this
// process's own) and when no live reader is on record: never on the writer
// word of the record, which any peer can write and which serves messages
// alone, nor on a count or a dead slot's claim a peer wrote (a slot counts
// for no more than one process can hold). A process that dies holding the
// count mutex (in the middle of
// changing the count and its record, or after taking the semaphore for the
// readers and before counting itself) leaves it abandoned: its next taker
// makes the count again from the records of the live holders, and a waiter
// that holds both the turnstile and the count mutex with no reader counted
// gives back a semaphore that only a dead process can hold. So no wait, the
// constructors' included, stays behind a dead process for longer than a
// repair slice (a reader process beyond the record's 62 slots is not
// recorded: a recount would not see its holds). Processes are told apart
// by id and start time, so the processes sharing a lock must see each
// other's ids (one PID namespace).
//
// Readers take the writer semaphore with the first of them and give it back
// with the last, so while the count is not 0 the semaphore is taken. A count
// that another process wrote outside the protocol (with no hold of the
// semaphore behind it, which would let a writer in beside the readers that
// join it) is found by the next reader, set to 0 and logged with the lock's
// name; a count below 0 is made again from the live holders' records, and a
// release never takes it below 0.
//
// Time-outs: a call keeps one deadline, `timeout_ms` from its start, across
// all its steps (the turnstile, the repair after a writer that died, each
// round's count mutex, the writer semaphore and the reopen of an object a
// peer cut), each waiting only what is left (call_deadline.h). An object
// another process broke is opened again by its name
// (ObjectReference::Whole) only while this thread does not hold the count
// mutex, which every other process's lock waits for; under it a broken
// object fails at once.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ipc/call_deadline.h"
#include "foundation/ipc/reader_count_record.h"
#include "foundation/ipc/shared_access.h"
#include "platform/mfc/sync_objects.h"
#include "platform/win32/object_reference.h"
#include "platform/win32/shared_mapping_registry.h"
#include "platform/win32/types.h"

namespace Zav {

// Internal to foundation/ipc (shared_memory_segment.h, segment_reopen.h).
class SharedMemorySegment;
class SegmentReopen;

class NamedReadWriteLock {
 public:
  // Creates or opens the four named objects of base name `name`; takes
  // nothing. Throws CResourceException* when a mutex or the semaphore cannot
  // be created or opened, std::runtime_error when the segment cannot.
  explicit NamedReadWriteLock(const std::string& name);
  // Releases the objects without unlocking anything still held.
  ~NamedReadWriteLock();
  NamedReadWriteLock(const NamedReadWriteLock&) = delete;
  NamedReadWriteLock& operator=(const NamedReadWriteLock&) = delete;

  // Takes a shared hold, waiting `timeout_ms` milliseconds at most for all
  // its steps together (turnstile, count mutex, writer semaphore; INFINITE:
  // no limit). False, with nothing held and the count unchanged, on time-out.
  // Every shared hold needs its own UnlockShared; it may come from any thread.
  bool LockShared(DWORD timeout_ms);
  // The same within `deadline`, which a caller shares with steps of its own
  // (a buffer's lock taken once more after a reopen).
  bool LockShared(CallDeadline& deadline);
  // Gives back one shared hold. The count mutex is awaited at most
  // `timeout_ms` (INFINITE: no limit), since another process may keep it;
  // one whose record is broken is tried again for a moment (a peer may have
  // overwritten it briefly), within the same `timeout_ms`. A hold that cannot be given back is logged with
  // the lock's name and left in the record, where a writer finds it and
  // waits out its own time-out. Nothing is held after the call either way.
  static constexpr DWORD kUnlockTimeoutMs = 10000;
  void UnlockShared(DWORD timeout_ms = kUnlockTimeoutMs);
  // Takes the lock alone, waiting `timeout_ms` at most for all its steps
  // together (turnstile, writer semaphore, and the repair after a writer
  // that died). False with nothing held on time-out. Not
  // re-entrant: a second attempt by the holder fails after its time-out.
  bool LockExclusive(DWORD timeout_ms);
  bool LockExclusive(CallDeadline& deadline);
  // Gives the exclusive hold back; must run on the thread that took it.
  void UnlockExclusive();

  // What this object last took (not the lock's state in other objects or
  // processes): state 1 exclusive, 2 shared, 0 nothing.
  bool IsLocked() const { return state_ == kExclusive || state_ == kShared; }
  bool IsLockedExclusive() const { return state_ == kExclusive; }
  bool IsLockedShared() const { return state_ == kShared; }

  // Whether the reader-count segment still has its size and contents: false
  // once another process shrank it (its view then reads zeros, see
  // platform/win32/shared_mapping_registry.h). A lock taken on a broken
  // record counts nothing and is given back by its taker. (A shrunk mutex
  // or semaphore fails the waits on it instead.)
  bool Intact() const;
  // The suffix of the first of the lock's objects that another process
  // shrank away and this process has met ("_MEM1" the reader-count record,
  // "_MUX1" the count mutex, "_SEM1" the writer semaphore, "_MUX2" the
  // turnstile), or null when it has met none. A broken mutex or semaphore is
  // first opened again by its name (ObjectReference::Whole) and counts only
  // when it stays broken. Asked after a failed attempt; after a successful
  // one only the record can be broken (a broken mutex or semaphore fails its
  // wait), which RecordRepaired tells in an atomic load.
  const char* BrokenObject() const { return RecordRepaired() ? "_MEM1" : BrokenWaitObject(); }
  // The suffix of the first of the two mutexes and the semaphore that stays
  // broken after it was opened again by its name; null when all are whole.
  const char* BrokenWaitObject() const {
    if (!count_.Whole()) return "_MUX1";
    if (!semaphore_.Whole()) return "_SEM1";
    if (!turnstile_.Whole()) return "_MUX2";
    return nullptr;
  }
  // The count of failures on a broken object of each of the two mutexes and
  // the semaphore, taken before an attempt for BrokenWaitObjectSince.
  struct BrokenMarks {
    std::uint64_t count = 0, semaphore = 0, turnstile = 0;
  };
  BrokenMarks MarkBroken() const {
    return {count_.BrokenMeetings(), semaphore_.BrokenMeetings(), turnstile_.BrokenMeetings()};
  }
  // BrokenWaitObject, or else the first of them that a wait or release met
  // broken since `marks` was taken, though whole again by now (another
  // process overwrote its record for a moment): a failure on a broken object
  // is never told as a time-out.
  const char* BrokenWaitObjectSince(const BrokenMarks& marks) const {
    if (const char* suffix = BrokenWaitObject()) return suffix;
    if (count_.BrokenMeetings() != marks.count) return "_MUX1";
    if (semaphore_.BrokenMeetings() != marks.semaphore) return "_SEM1";
    if (turnstile_.BrokenMeetings() != marks.turnstile) return "_MUX2";
    return nullptr;
  }
  // Whether the reader-count record's file still reaches its view's end
  // (SharedMemorySegment::FileWhole): a repaired view of a whole file is
  // opened again at the next lock.
  bool RecordFileWhole() const;
  // Why the object of `suffix` (as BrokenObject names it) is broken, as the
  // end of a sentence; empty when that is not known.
  std::string BrokenReason(const char* suffix) const;
  bool RecordRepaired() const { return Zav::platform::SharedMappingBroken(record_slot_); }
  // One span for a whole lock or release call: over the records of the
  // mutexes and the semaphore, so that each operation on them declares
  // nothing more than a thread-local look (RecordPageReach,
  // shared_mapping_registry.h), and over this object's
  // own reader-count record, which it does not pin (the record is replaced
  // only while this object holds nothing, ReopenRecord), so it may last
  // across the call's waits and keeps no view of another thread mapped.
  Zav::platform::SharedAccessSpan CallSpan() const {
    return Zav::platform::SharedAccessSpan(record_slot_,
                                           Zav::platform::SharedAccessSpan::Reach::kAnyRecordPage,
                                           Zav::platform::SharedAccessSpan::Pin::kOwnerKeepsItMapped);
  }
  // The access every touch of the reader-count record is made in: around
  // the touches alone, never across a blocking wait. The record is this
  // object's own and is replaced (ReopenRecord) only while it holds nothing,
  // so the access does not pin it.
  Zav::SharedAccess RecordAccess() const;
  // Opens the reader-count record again by its name after a shrink turned
  // this process's view of it to zeros, for a caller that holds nothing,
  // within `timeout_ms` (SegmentReopen::Reopen): true, said once in the log,
  // when the segment under the name is whole again (it takes the old view's
  // place); false, with why in BrokenReason("_MEM1"), when it is not (or
  // not yet: RecordReopenStillPossible). True at once while it is whole.
  bool ReopenRecord(DWORD timeout_ms);
  // Whether the last ReopenRecord gave up only because its time-out ended
  // while the peer could still make the record whole.
  bool RecordReopenStillPossible() const;
  // The suffix of the first of the two mutexes and the semaphore that is
  // broken after one more attempt to open it again by its name, without a
  // pause (ObjectReference::WholeWithin(0)), or a wait or release met broken
  // since `marks` was taken; null when none. `still_possible` tells, for the
  // one named, that it is not broken for good yet: the peer may still make
  // it whole within the reopen bound (its reopen was cut short by a
  // caller's time-out). For a lock call's end, within its deadline.
  const char* BrokenWaitObjectNow(const BrokenMarks& marks, bool& still_possible) const;
  // The process ids the lock's shared record names as its holders
  // (ReaderCountRecord::RecordedHolders): for messages about a long wait.
  std::vector<std::uint32_t> RecordedHolders() const;

 private:
  static constexpr int kNothing = 0;
  static constexpr int kExclusive = 1;
  static constexpr int kShared = 2;

  // Waits for the turnstile within `deadline`; `abandoned` tells that its
  // last owner died holding it (as a writer, or a reader passing through).
  bool TakeTurnstile(CallDeadline& deadline, bool& abandoned);
  // Waits for the writer semaphore within `deadline`, giving back the holds
  // of dead processes between slices of the wait. `as_writer`: the caller
  // holds the turnstile (and not the count mutex).
  bool WaitForWriterSemaphore(CallDeadline& deadline, bool as_writer);
  // Its slices, once the probe found the semaphore taken.
  bool WaitForWriterSemaphoreInSlices(CallDeadline& deadline, bool as_writer);
  // Run holding the turnstile and the count mutex: takes the holds of dead
  // readers out of the count (after `count_abandoned`, the count is made
  // again from the live holders' records), makes a count below the holds
  // the live readers' slots record up to them and, only when neither the
  // count nor a live reader on record is left, gives back the semaphore
  // should a dead process still hold it. A count or a dead slot's claim
  // that a peer wrote never frees the lock beside a live reader.
  // `dead_turnstile_owner`: the turnstile was taken abandoned.
  void RepairHoldingBoth(bool count_abandoned, bool dead_turnstile_owner);
  // Run by the taker of an abandoned turnstile: RepairHoldingBoth once the
  // count mutex is had within `deadline`.
  void RepairAfterDeadTurnstileOwner(CallDeadline& deadline);

  // Run by a reader holding the count mutex that found `count` readers
  // counted. When the writer semaphore is free no reader can hold the lock:
  // the semaphore is taken for this reader, the count and the readers'
  // slots are set to 0 and that is said in the log; true. False, with
  // nothing changed, while the semaphore is taken (by the readers counted,
  // as it should be). A writer that passes the turnstile after this reader
  // and takes the free semaphore before the reader looks is not told from
  // the readers: a forged count is found only when the semaphore is free.
  bool SetUnbackedCountRight(std::int32_t count);
  // Says in the log (rate-limited) that the count, found `count` and
  // `finding` (`detail`: more of what was found, ending in "; "), was set to
  // `set_to`; `named` are the readers on record.
  void SayRepairedCount(std::int32_t count, const char* finding, const char* detail,
                        const std::vector<std::uint32_t>& named, std::int32_t set_to);

  std::string name_;
  int state_ = kNothing;
  // The log of repaired counts: the first repair is said, later ones once
  // per interval with the number left out since.
  static constexpr std::chrono::seconds kRepairLogInterval{10};
  int repairs_said_ = 0;
  int repairs_unsaid_ = 0;
  std::chrono::steady_clock::time_point last_repair_said_{};
  CMutex count_mutex_;
  CSemaphore writer_semaphore_;
  CMutex turnstile_mutex_;
  std::unique_ptr<SharedMemorySegment> reader_count_segment_;
  // Its place in the shared-mapping registry, for the inline looks above.
  Zav::platform::SharedMappingSlot record_slot_;
  ReaderCountRecord reader_count_;
  // How the record is opened again after a shrink, and why it stays broken.
  std::unique_ptr<SegmentReopen> record_reopen_;
  // The three objects held directly, so that each wait and release on the
  // lock's paths skips the handle lookup; the members above keep the
  // handles open for as long as these are used.
  Zav::platform::ObjectReference count_;
  Zav::platform::ObjectReference semaphore_;
  Zav::platform::ObjectReference turnstile_;
  // The exclusive holds of this lock's name in this process, through any
  // of its objects (shared by them; read and changed under the turnstile).
  std::shared_ptr<std::atomic<int>> exclusive_holds_here_;
};

}  // namespace Zav
