// Opening the record of a mutex, semaphore or event, named or not.
#include "platform/win32/recorded_object.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/win32/no_destructor.h"
#include "platform/win32/object_names.h"
#include "platform/win32/object_notices.h"
#include "platform/win32/record_state_lock.h"
#include "platform/win32/reopen_policy.h"

namespace Zav::platform {

OpenedRecord OpenRecord(ObjectFile::Request request) {
  OpenedRecord result;
  if (request.name != nullptr && request.name[0] == '\0') request.name = nullptr;
  if (request.name == nullptr) {
    if (!request.may_create) {
      result.error = ERROR_INVALID_PARAMETER;
      return result;
    }
    result.storage.local = std::make_unique<ObjectRecord>();
    ObjectRecord& record = *result.storage.local;
    record.magic = kRecordMagic;
    record.kind = static_cast<std::uint32_t>(request.kind);
    PrepareStateLock(record);
    if (request.prepare) request.prepare(record);
    result.storage.record = &record;
    return result;
  }
  ObjectFile::Opened opened = ObjectFile::Open(request);
  if (!opened.file) {
    result.error = opened.error;
    return result;
  }
  result.existed = opened.existed;
  result.storage.name = request.name;
  result.storage.record = &opened.file->Record();
  result.storage.file = std::move(opened.file);
  return result;
}

namespace {

// Unnamed records that must stay in memory until the process ends (see the
// callers); a named one stays mapped by its file (ObjectFile::KeepRecordMapped).
struct KeptRecords {
  std::mutex lock;
  std::vector<std::unique_ptr<ObjectRecord>> records;
};

// Keeps the record of `storage` and gives up its file: the hold on it, and
// the name when no other process has it open, as a close would. Nothing of
// the object is left in the object folder on its account.
void Keep(RecordStorage& storage, KeptRecords& kept) {
  if (storage.file) {
    storage.file->KeepRecordMapped();
    storage.file.reset();
  }
  if (storage.local) kept.records.push_back(std::move(storage.local));
}

}  // namespace

void RecordedObject::KeepRecordForever() {
  static NoDestructor<KeptRecords> kept;
  const std::lock_guard mine(reopen_lock_);
  std::lock_guard guard(kept.get().lock);
  Keep(storage_, kept.get());
  for (RecordStorage& retired : retired_) Keep(retired, kept.get());
  retired_.clear();
}

namespace {

const char* KindName(ObjectKind kind) {
  switch (kind) {
    case ObjectKind::kMutex: return "mutex";
    case ObjectKind::kSemaphore: return "semaphore";
    case ObjectKind::kEvent: return "event";
    default: return "object";
  }
}

// Why the file under `name` holds no whole record, by what a look at it
// finds; `error` is what the open answered.
std::string WhyNotWhole(const std::string& name, DWORD error) {
  if (error == ERROR_FILE_NOT_FOUND) return "its name was removed by another process";
  struct stat info {};
  if (::stat(ObjectPath(name).c_str(), &info) == 0 &&
      static_cast<std::uint64_t>(info.st_size) < static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE))) {
    return "its file is " + std::to_string(info.st_size) +
           " bytes, shorter than its record: shrunk by another process";
  }
  if (error == ERROR_INVALID_HANDLE) return "its record was overwritten by another process";
  return "it could not be opened again (error " + std::to_string(error) + ")";
}

}  // namespace

namespace {

struct ObserverSlot {
  std::mutex lock;
  RecordedObject::ReopenObserver observer;
};

ObserverSlot& Observer() {
  static NoDestructor<ObserverSlot> slot;
  return slot.get();
}

void Tell(const std::string& name, RecordedObject::ReopenStep step) {
  RecordedObject::ReopenObserver observer;
  {
    const std::lock_guard guard(Observer().lock);
    observer = Observer().observer;
  }
  if (observer) observer(name, step);
}

}  // namespace

RecordedObject::ReopenObserver RecordedObject::SetReopenObserver(ReopenObserver observer) {
  const std::lock_guard guard(Observer().lock);
  std::swap(Observer().observer, observer);
  return observer;
}

StateLockKey RecordedObject::KeyOf(bool named, const std::string& name, const RecordedObject* self) {
  if (!named) return {1, reinterpret_cast<std::uintptr_t>(self)};
  // FNV-1a: the same in every process built from this code.
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (const char c : name) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ull;
  }
  return {0, hash};
}

StateHold RecordedObject::HoldState(const Deadline& until) {
  const RecordPageReach span = RecordSpan();
  if (Broken()) return {};
  ObjectRecord& held = record();
  // Seated before the lock and every look that follows: a signal that
  // found no seat taken was made before this wait looks at any object, so
  // the wait sees it wherever it looks (both sides are full barriers).
  const int seat = TakeLookerSeat(held);
  if (seat == kNoSeat) return {};
  if (!TakeStateLock(held, until)) {
    LeaveSeat(held, seat);
    return {};
  }
  // The record it was taken in stays mapped while the object lives, also
  // when a reopen replaces it meanwhile.
  return MakeHold(this, &held, seat);
}

void RecordedObject::ReleaseState(void* token, int seat) {
  const RecordPageReach span = RecordSpan();
  ObjectRecord& held = *static_cast<ObjectRecord*>(token);
  UnlockState(held);
  LeaveSeat(held, seat);
}

bool RecordedObject::TakeStateLock(ObjectRecord& held, const Deadline& until) {
  if (TryLockRecordState(held)) [[likely]] {
    if (state_lock_kept_.load(std::memory_order_relaxed)) state_lock_kept_.store(false, std::memory_order_relaxed);
    return true;
  }
  if (state_lock_kept_.load(std::memory_order_relaxed) || until.HasPassed()) return false;
  const auto start = Deadline::Clock::now();
  if (LockRecordState(held, until.NoLaterThan(kStateLockBound))) {
    state_lock_kept_.store(false, std::memory_order_relaxed);
    return true;
  }
  // Kept through the whole bound, not cut short by the caller's deadline.
  if (Deadline::Clock::now() - start >= kStateLockBound) state_lock_kept_.store(true, std::memory_order_relaxed);
  return false;
}

void RecordedObject::NoteStranded(const ObjectRecord& held) {
  // Looked at after the unlock: a record that was whole then was unlocked
  // as the robust lock it is, and taken off the thread's list.
  if (__atomic_load_n(&held.magic, __ATOMIC_ACQUIRE) != kRecordMagic) {
    stranded_lock_.store(true, std::memory_order_relaxed);
  }
}

void RecordedObject::UnlockState(ObjectRecord& held) {
  UnlockRecordState(held);
  NoteStranded(held);
}

void RecordedObject::LeaveSeat(ObjectRecord& held, int seat) {
  LeaveLookerSeat(held, seat);
  NoteStranded(held);
}

RecordedObject::SignalLock RecordedObject::SignalHoldLooked(ObjectRecord& held) {
  if (Broken()) return SignalLock(this, nullptr);
  // Seats that no live look holds are cleared first: with none left the
  // change needs no lock, and the signals after it take the path without.
  if (!ClearVacatedSeats(held)) return SignalLock(this, nullptr);
  if (!TakeStateLock(held, Deadline::Never())) return SignalLock(this, nullptr);
  return SignalLock(this, &held);
}

void RecordedObject::EndSignal(ObjectRecord& held) { UnlockState(held); }

RecordedObject::~RecordedObject() {
  if (stranded_lock_.load(std::memory_order_relaxed)) KeepRecordForever();
}

bool RecordedObject::Whole() { return WholeWithin(ReopenLimit::Until(Deadline::Never())); }

bool RecordedObject::WholeWithin(const ReopenLimit& reopen) {
  {
    const RecordPageReach span = RecordSpan();
    if (!Broken()) return true;
  }
  return reopen.Allowed() && Reopen(reopen);
}

bool RecordedObject::SayBroken(const std::string& reason) {
  const std::string what = std::string("the ") + KindName(Kind()) + " " + name_;
  broken_reason_ = reason;
  SayObjectNoticeOnce(name_ + " broken: " + reason, "IPC: " + what + " is broken: " + reason);
  return false;
}

ReopenAttempt RecordedObject::ReopenOnce() {
  {
    const RecordPageReach span = RecordSpan();
    if (!Broken()) return ReopenAttempt::kWhole;  // another thread opened it again meanwhile
  }
  const std::string& name = name_;
  if (overwritten_.load(std::memory_order_relaxed) || !storage_.file->RecordViewRepaired()) {
    // The view still shows the file: the record in it lost its magic in
    // place. Its state was written by someone outside the protocol, and
    // nothing opened again by the name would be another record. The object
    // stays broken when the magic comes back: a wait that met the break and
    // went on would otherwise take the mutex, or the count, of that state.
    overwritten_.store(true, std::memory_order_release);
    broken_reason_ = "its record was overwritten by another process, its file keeping its size";
    return ReopenAttempt::kNever;
  }
  if (reopens_ >= ReopenPolicy::kMaxReopens) {
    broken_reason_ = "its file was shrunk again after " + std::to_string(ReopenPolicy::kMaxReopens) +
                     " reopens, the most one object is followed";
    return ReopenAttempt::kNever;
  }
  ObjectFile::Request request;
  request.name = name.c_str();
  request.kind = Kind();
  request.may_create = false;
  ObjectFile::Opened opened = ObjectFile::Open(request);
  if (!opened.file) {
    // A removed name never comes back as the object the others use.
    broken_reason_ = WhyNotWhole(name, opened.error);
    return opened.error == ERROR_FILE_NOT_FOUND ? ReopenAttempt::kNever : ReopenAttempt::kNotYet;
  }
  RecordStorage fresh;
  fresh.name = name;
  fresh.record = &opened.file->Record();
  fresh.file = std::move(opened.file);
  retired_.push_back(std::move(storage_));
  storage_ = std::move(fresh);
  current_.store(storage_.record, std::memory_order_release);
  ++reopens_;
  broken_since_.reset();
  broken_reason_.clear();
  SayObjectNoticeOnce(name + " reopened", std::string("IPC: the ") + KindName(Kind()) + " " + name +
                                              " was found broken (its file was shrunk by another process and this "
                                              "process's view of it turned to zeros) and opened again by its name: "
                                              "it is whole and in use again");
  return ReopenAttempt::kWhole;
}

bool RecordedObject::Reopen(const ReopenLimit& limit) {
  if (!named_) return false;
  // The lock is held for one attempt at a time, never across a pause: a
  // probe of another thread waits for an open, not for the peer.
  for (;;) {
    Tell(name_, ReopenStep::kAttempt);
    bool may_pause = false;
    bool whole = false;
    {
      const std::lock_guard guard(reopen_lock_);
      const ReopenAttempt answer = ReopenOnce();
      reopen_pending_.store(false, std::memory_order_release);
      whole = answer == ReopenAttempt::kWhole;
      if (answer == ReopenAttempt::kNever) return SayBroken(broken_reason_);
      if (!whole) {
        // A shrink the peer undoes within the bound is used again.
        const auto now = std::chrono::steady_clock::now();
        if (!broken_since_) broken_since_ = now;
        const bool bound_left = now - *broken_since_ < ReopenPolicy::kBound;
        may_pause = bound_left && limit.MayPause();
        if (!bound_left) return SayBroken(broken_reason_);
        // Within the bound a failed attempt is not yet a break to tell; its
        // reason is kept for BrokenReason.
        if (!may_pause) {
          reopen_pending_.store(true, std::memory_order_release);
          return false;
        }
      }
    }
    if (whole) {
      // Told outside the lock: the record may still be cut again before the
      // operation that met the break uses it (OnWholeRecord opens it again).
      Tell(name_, ReopenStep::kOpened);
      return true;
    }
    Tell(name_, ReopenStep::kPause);
    std::this_thread::sleep_for(ReopenPolicy::kPause);
  }
}

std::string RecordedObject::BrokenReason() const {
  const std::lock_guard guard(reopen_lock_);
  return broken_reason_;
}

bool RecordedObject::Reopened() const {
  const std::lock_guard guard(reopen_lock_);
  return reopens_ > 0;
}

}  // namespace Zav::platform
