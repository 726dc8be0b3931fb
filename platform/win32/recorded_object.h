// The common part of mutexes, semaphores and events: each keeps its state in
// an ObjectRecord, shared through the object's /dev/shm file when it has a
// name and in process memory when it has none, so both use the same code.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/win32/kernel_object.h"
#include "platform/win32/object_file.h"
#include "platform/win32/object_record.h"
#include "platform/win32/record_state_lock.h"
#include "platform/win32/reopen_policy.h"
#include "platform/win32/shared_mapping_registry.h"
#include "platform/win32/types.h"

namespace Zav::platform {

// Where one object's record lives.
struct RecordStorage {
  std::unique_ptr<ObjectFile> file;      // named objects
  std::unique_ptr<ObjectRecord> local;   // unnamed objects
  ObjectRecord* record = nullptr;
  std::string name;                      // named objects: the name they were opened by
};

struct OpenedRecord {
  RecordStorage storage;  // record null on failure
  bool existed = false;
  DWORD error = 0;
};

// Creates or opens the record that `request` names, with the errors of
// ObjectFile::Open; an empty name counts as no name.
OpenedRecord OpenRecord(ObjectFile::Request request);

class RecordedObject : public Waitable {
 public:
  explicit RecordedObject(RecordStorage storage)
      : named_(storage.file != nullptr),
        name_(storage.name),
        state_key_(KeyOf(named_, name_, this)),
        current_(storage.record),
        storage_(std::move(storage)) {}
  ~RecordedObject() override;
  WaitWord& Word() override { return record().word; }

  // The state lock in the record (record_state_lock.h); a broken record's
  // is never taken.
  StateLockKey StateKey() const override { return state_key_; }
  StateHold HoldState(const Deadline& until) override;
  bool MakeWhole(const ReopenLimit& reopen) override { return WholeWithin(reopen); }

  // The span every access to the record is made in (shared_mapping_registry.h):
  // it reaches every record page, since a mutex's C library code also links
  // the other mutexes the thread holds through their records. No pin: a
  // record stays mapped while its object lives (a reopen keeps the records
  // it replaced until then).
  static RecordPageReach RecordSpan() { return RecordPageReach(); }

  // Runs `op` on a whole record within its span, the record opened again
  // by its name first, within `reopen`, when it is broken; `broken` when it
  // stays so.
  // A record opened again that the peer cut once more before `op` reached
  // it is a break of its own: it is opened again in turn, within the same
  // `reopen` (each reopen counts toward the limit), so that the operation
  // gives up only on a reopen that found why, never on a record taken for
  // whole a moment before.
  template <class Op, class Result>
  Result OnWholeRecord(Result broken, const ReopenLimit& reopen, Op op) {
    {
      const RecordPageReach span = RecordSpan();
      if (!Broken()) [[likely]] return op();
    }
    return OnReopenedRecord(broken, reopen, std::move(op));
  }

 private:
  // OnWholeRecord's rounds after the record was found broken, out of the
  // line of every uncontended operation.
  template <class Op, class Result>
  [[gnu::noinline, gnu::cold]] Result OnReopenedRecord(Result broken, ReopenLimit reopen, Op op) {
    for (;;) {
      if (!reopen.Allowed() || !Reopen(reopen)) return MetBroken(broken);
      const RecordPageReach span = RecordSpan();
      if (!Broken()) return op();
    }
  }

 public:
  // How many operations found the object broken so far: a caller that
  // counts before an attempt tells a failure on a broken object from a
  // time-out even when the object is whole again by the time it looks.
  std::uint64_t BrokenMeetings() const { return broken_met_.load(std::memory_order_relaxed); }

  // A named object's record whose file a peer shrank has become a page of
  // zeros (shared_mapping_registry.h): it has lost its magic, and with it
  // every state it held. Waits on it fail and signalling it does nothing,
  // unless it is opened again whole (Whole). A record once found overwritten
  // in place (its magic gone, its file keeping its size) stays broken when
  // the magic is written back: its state was written outside the protocol.
  // Call within a RecordSpan.
  bool Broken() const {
    return overwritten_.load(std::memory_order_acquire) ||
           __atomic_load_n(&record().magic, __ATOMIC_ACQUIRE) != kRecordMagic;
  }

  // Whether the record is whole; a broken one of a named object whose file
  // was shrunk is first opened again by its name (reopen_policy.h: the peer
  // may make the file whole again within a bound, and this process's view
  // of it stays zeros): when the object under the name is whole it takes
  // the broken record's place, which is said once in the log
  // (object_notices.h). A record that stays broken (its file still short,
  // its name removed, its record overwritten in place, the reopen limit
  // reached) keeps the object broken, and why is said once for each reason
  // (BrokenReason). While whole it costs a span (thread-local stores) and
  // one atomic load; safe from any thread.
  bool Whole();
  // Whole, but the reopen waits for the peer no longer than `reopen` allows.
  bool WholeWithin(const ReopenLimit& reopen);
  // Whether the last reopen gave up only because its caller's time ran out
  // while the peer still had the reopen bound to write the file back: the
  // object is not known to be broken for good yet, and a wait that met it
  // so has only timed out.
  bool ReopenStillPossible() const { return reopen_pending_.load(std::memory_order_acquire); }
  // Why the object is broken, as the end of a sentence ("its file is shorter
  // than its record (shrunk by another process)"); empty while it is whole
  // or no reopen was tried.
  std::string BrokenReason() const;

  // A broken record's sleepers may never be woken (the signaller's writes go
  // to its own zero page): named objects look again at this interval.
  std::chrono::milliseconds PollInterval() const override {
    return Named() ? kBrokenRecordPoll : std::chrono::milliseconds(0);
  }

  // What a reopen does, as told to the observer (SetReopenObserver): an
  // attempt to open the name, a pause before the next attempt (a wait for
  // the peer to write the file back), or the record found whole (opened
  // again, or by another thread meanwhile), told before the operation that
  // met the break uses it.
  enum class ReopenStep { kAttempt, kPause, kOpened };
  using ReopenObserver = std::function<void(const std::string& name, ReopenStep step)>;
  // Installs `observer`, called on the reopening thread before each step of
  // every reopen in this process, and returns the one it replaces (empty:
  // none). For tests that judge when reopens run and whether one waited.
  static ReopenObserver SetReopenObserver(ReopenObserver observer);

 protected:
  static constexpr std::chrono::milliseconds kBrokenRecordPoll{250};
  // Whether the record is a named object's page of its file.
  bool Named() const { return named_; }
  // Whether a reopen has replaced the record this object was made with.
  bool Reopened() const;
  // The state lock held for one change that makes the object signalled,
  // while a multi-object wait looks at the object (record_state_lock.h).
  class [[nodiscard]] SignalLock {
   public:
    SignalLock(const SignalLock&) = delete;
    SignalLock& operator=(const SignalLock&) = delete;
    ~SignalLock() {
      if (held_ != nullptr) owner_->EndSignal(*held_);
    }

   private:
    friend class RecordedObject;
    SignalLock(RecordedObject* owner, ObjectRecord* held) : owner_(owner), held_(held) {}
    RecordedObject* owner_;
    ObjectRecord* held_;  // none: nobody looks, or the lock was not had
  };
  // The state lock for one change that makes the object signalled: taken
  // only while a multi-object wait may look at the object, then waited for
  // no longer than kStateLockBound, and not at all for a holder that kept
  // it through a whole bound before and keeps it still (TakeStateLock). A
  // lock not had costs the signal nothing more: it is made all the same
  // (never lost), and only a look racing it may see it late. Call on a
  // whole record, within its span, after the object's last change of state
  // (a full barrier: the look at the waits below is ordered after every
  // earlier signal of this thread).
  SignalLock SignalHold() { return SignalHold(record()); }
  // The same for the change about to be made in `held`, the record the
  // caller found whole.
  SignalLock SignalHold(ObjectRecord& held) {
    // No wait looks: the change needs no lock (a seat left by a look that
    // died, or a bit a peer wrote, is cleared by the first signal that
    // meets it; a record shrunk away reads 0). Inline, as every release of
    // an uncontended object comes here.
    if (!LookersSeated(held)) return SignalLock(this, nullptr);
    return SignalHoldLooked(held);
  }

  ObjectRecord& record() const { return *current_.load(std::memory_order_acquire); }
  // Leaves the record, and every record a reopen replaced, mapped until the
  // process ends; their files are given up as a close would (their names go
  // when no other process has them open).
  void KeepRecordForever();

 private:
  // One attempt to open the record again by its name, under reopen_lock_.
  ReopenAttempt ReopenOnce();
  bool Reopen(const ReopenLimit& limit);
  // Says why the object stays broken (once for each reason); false.
  bool SayBroken(const std::string& reason);
  template <class Result>
  Result MetBroken(Result broken) {
    broken_met_.fetch_add(1, std::memory_order_relaxed);
    return broken;
  }

  void ReleaseState(void* token, int seat) override;
  // SignalHold once a look's seat is marked on `held`.
  SignalLock SignalHoldLooked(ObjectRecord& held);
  void EndSignal(ObjectRecord& held);
  // Takes the state lock of `held`, waiting no later than `until` and for
  // at most kStateLockBound. A holder that kept it through a whole bound is
  // taken for one that will not give it back soon (stopped, or outside the
  // protocol): while the lock stays held after that, later calls only try
  // it, until one has it again. Within the record's span.
  bool TakeStateLock(ObjectRecord& held, const Deadline& until);
  // Gives back the state lock of `held` and notes a record that turned to
  // zeros under it. Within the record's span.
  void UnlockState(ObjectRecord& held);
  // Leaves a look's seat on `held` and notes a record that turned to zeros
  // under it. Within the record's span.
  void LeaveSeat(ObjectRecord& held, int seat);
  // Notes a robust mutex given back in `held` after it turned to zeros.
  void NoteStranded(const ObjectRecord& held);
  static StateLockKey KeyOf(bool named, const std::string& name, const RecordedObject* self);

  const bool named_;
  const std::string name_;  // the name it was opened by; empty without one
  const StateLockKey state_key_;
  // Set when a state lock or a looker seat was given back in a record that
  // had turned to zeros (its file shrunk meanwhile): the C library no longer
  // knew it for robust and left it on the thread's robust list, so its page
  // must stay mapped while the process lives.
  std::atomic<bool> stranded_lock_{false};
  // Set when a wait for the state lock ran its whole bound without having
  // it; cleared when the lock is had. While set, waits for it only try.
  std::atomic<bool> state_lock_kept_{false};
  // The record every operation uses: the storage's, swapped by a reopen.
  std::atomic<ObjectRecord*> current_;
  mutable std::mutex reopen_lock_;
  RecordStorage storage_;
  // Records a reopen replaced: another thread may still be using one, so
  // they stay mapped until the object goes.
  std::vector<RecordStorage> retired_;
  int reopens_ = 0;
  std::atomic<std::uint64_t> broken_met_{0};
  // Set for good by the first reopen that finds the record overwritten in
  // place: a peer that writes the magic back leaves the state it wrote.
  std::atomic<bool> overwritten_{false};
  // When a reopen first met the present break: it has the reopen bound from
  // then to be undone (ReopenPolicy::kBound), and later uses try the name
  // once. Unset while the record is whole.
  std::optional<std::chrono::steady_clock::time_point> broken_since_;
  std::string broken_reason_;
  // ReopenStillPossible: set by a reopen that stopped within the bound,
  // cleared by one that found the object whole or broken for good.
  std::atomic<bool> reopen_pending_{false};
};

// Creates or opens a record as OpenRecord does and returns a new handle to a
// T built on it as T(storage, created, args...); null with the last error set on failure. When the request may
// create, a success sets the last error to ERROR_ALREADY_EXISTS when the named
// object existed and to 0 when it is new; an open-only success leaves it.
template <class T, class... Args>
HANDLE CreateRecordedHandle(const ObjectFile::Request& request, Args&&... args);

}  // namespace Zav::platform

#include "platform/win32/handle_table.h"
#include "platform/win32/last_error.h"

namespace Zav::platform {

template <class T, class... Args>
HANDLE CreateRecordedHandle(const ObjectFile::Request& request, Args&&... args) {
  OpenedRecord opened = OpenRecord(request);
  if (!opened.storage.record) {
    SetLastError(opened.error);
    return nullptr;
  }
  HANDLE handle = InsertHandle(std::make_shared<T>(std::move(opened.storage), !opened.existed, std::forward<Args>(args)...));
  if (request.may_create) SetLastError(opened.existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

}  // namespace Zav::platform
