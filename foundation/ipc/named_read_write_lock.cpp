// The shared and exclusive protocols of the named reader/writer lock, and the
// repairs a waiter makes when a holder died.
#include "foundation/ipc/named_read_write_lock.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "foundation/ipc/call_deadline.h"
#include "foundation/ipc/segment_reopen.h"
#include "foundation/ipc/shared_memory_segment.h"
#include "foundation/log/log.h"
#include "platform/win32/last_error.h"
#include "platform/win32/threads.h"
#include "platform/win32/waits.h"

namespace Zav {
namespace {

// A waiter for the writer semaphore looks for dead holders this often.
constexpr DWORD kRepairSliceMs = 50;

using Reopen = Zav::platform::ObjectReference::Reopen;
// Every operation on the other objects made while this thread holds the
// count mutex: a broken object is not opened again there (a reopen may wait
// for the peer that cut it short, and every other process's lock would wait
// with it); it fails, and is opened again after the count mutex is let go.
constexpr Reopen kHoldingCount = Reopen::kNever;

const auto kInitialRecord = ReaderCountRecord::InitialContents();

// The record on the segment's view; its marker is read within the view's span.
ReaderCountRecord RecordOf(const SharedMemorySegment& segment) {
  const Zav::SharedAccess access = segment.Access();
  return ReaderCountRecord(segment.Words());
}

// A wait's result as CSyncObject::Lock reads it: an abandoned mutex is taken.
bool Taken(DWORD result) { return result == WAIT_OBJECT_0 || result == WAIT_ABANDONED; }

using Clock = std::chrono::steady_clock;

// The remaining time of a wait of `timeout_ms` that began at its making.
class WaitBudget {
 public:
  explicit WaitBudget(DWORD timeout_ms) : timeout_ms_(timeout_ms) {}
  // Milliseconds for the next slice, at most `slice`.
  DWORD Next(DWORD slice) const {
    if (timeout_ms_ == INFINITE) return slice;
    const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start_).count();
    const long long left = static_cast<long long>(timeout_ms_) - spent;
    return left <= 0 ? 0 : static_cast<DWORD>(std::min<long long>(left, slice));
  }
  bool Spent() const { return timeout_ms_ != INFINITE && Next(1) == 0; }

 private:
  DWORD timeout_ms_;
  Clock::time_point start_ = Clock::now();
};

// A wait on `object` within what is left of `deadline`: tried at once
// first, so that only a step that has to wait starts the deadline's clock.
DWORD WaitLeftOf(const Zav::platform::ObjectReference& object, CallDeadline& deadline, Reopen reopen) {
  return object.Wait(deadline.Left(), reopen);
}

// Inline: every lock call begins with one.
inline DWORD WaitWithin(const Zav::platform::ObjectReference& object, CallDeadline& deadline,
                        Reopen reopen = Reopen::kAllowed) {
  const DWORD now = object.Wait(0, reopen);
  if ((now != WAIT_TIMEOUT && now != WAIT_FAILED) || deadline.TimeoutMs() == 0) return now;
  return WaitLeftOf(object, deadline, reopen);
}

// A record a peer overwrites may be broken for a moment only: a step that
// must not be skipped (giving a hold back) is tried again, a few
// milliseconds apart, for up to kBrokenRetryMs from its first failure (and
// never past the call's deadline). `attempt` returns a wait's result;
// WAIT_FAILED with ERROR_FILE_INVALID is a broken record. The last error
// is cleared before each attempt: one that an earlier call left must not be
// read as this attempt's.
constexpr DWORD kBrokenRetryMs = 200;
constexpr DWORD kBrokenRetryPauseMs = 2;

template <class Attempt>
DWORD RetriedWhileBroken(CallDeadline& deadline, Attempt attempt) {
  SetLastError(0);
  DWORD result = attempt();
  // The usual case asks no clock: the retries' budget starts at the first failure.
  if (result != WAIT_FAILED || GetLastError() != ERROR_FILE_INVALID) return result;
  const WaitBudget budget(kBrokenRetryMs);
  for (;;) {
    if (budget.Spent() || deadline.Spent()) return result;
    std::this_thread::sleep_for(std::chrono::milliseconds(kBrokenRetryPauseMs));
    SetLastError(0);
    result = attempt();
    if (result != WAIT_FAILED || GetLastError() != ERROR_FILE_INVALID) return result;
  }
}

// The exclusive holds this process has of each lock name, in its own memory:
// the turnstile is re-entrant, so a thread of this process may pass it while
// it holds the lock through another object, and the repairs must not take
// that hold for a dead writer's. (The writer word of the shared record tells
// nothing here: any peer can write it.) Each lock object finds the counter
// of its name once, when it is made; every object of a name shares it, and
// it lives while one of them does. The counter is changed and read only by
// a thread that holds the name's turnstile, which orders every access to it:
// no read-modify-write is needed, and a lock or unlock takes no mutex and
// makes no allocation.
class ExclusiveHoldsOfThisProcess {
 public:
  std::shared_ptr<std::atomic<int>> CounterOf(const std::string& name) {
    const std::lock_guard<std::mutex> guard(mutex_);
    for (auto it = counters_.begin(); it != counters_.end();) {
      it = it->second.expired() ? counters_.erase(it) : std::next(it);
    }
    std::weak_ptr<std::atomic<int>>& slot = counters_[name];
    std::shared_ptr<std::atomic<int>> counter = slot.lock();
    if (!counter) {
      counter = std::make_shared<std::atomic<int>>(0);
      slot = counter;
    }
    return counter;
  }

 private:
  std::mutex mutex_;
  std::map<std::string, std::weak_ptr<std::atomic<int>>> counters_;
};

ExclusiveHoldsOfThisProcess& ExclusiveHolds() {
  static ExclusiveHoldsOfThisProcess* const holds = new ExclusiveHoldsOfThisProcess;  // lives to the end
  return *holds;
}

// One more or one fewer hold on a counter only the turnstile's holder touches.
void AddHold(std::atomic<int>& holds, int step) {
  holds.store(holds.load(std::memory_order_relaxed) + step, std::memory_order_relaxed);
}

}  // namespace

NamedReadWriteLock::NamedReadWriteLock(const std::string& name)
    : name_(name),
      count_mutex_(FALSE, (name + "_MUX1").c_str()),
      writer_semaphore_(1, 1, (name + "_SEM1").c_str()),
      turnstile_mutex_(FALSE, (name + "_MUX2").c_str()),
      // Created with room for the holder record; a segment a peer made with
      // the 4-byte count alone works too, without the repairs that need it.
      reader_count_segment_(
          std::make_unique<SharedMemorySegment>(name + "_MEM1", kInitialRecord.size(), kInitialRecord.data())),
      record_slot_(reader_count_segment_->Slot()),
      reader_count_(RecordOf(*reader_count_segment_)),
      record_reopen_(std::make_unique<SegmentReopen>(name + "_MEM1", "the reader-count record " + name + "_MEM1")),
      count_(count_mutex_.m_hObject),
      semaphore_(writer_semaphore_.m_hObject),
      turnstile_(turnstile_mutex_.m_hObject),
      exclusive_holds_here_(ExclusiveHolds().CounterOf(name)) {}

NamedReadWriteLock::~NamedReadWriteLock() = default;

bool NamedReadWriteLock::Intact() const { return reader_count_segment_->Intact(); }

bool NamedReadWriteLock::RecordFileWhole() const { return reader_count_segment_->FileWhole(); }

Zav::SharedAccess NamedReadWriteLock::RecordAccess() const {
  return reader_count_segment_->Access(Zav::SharedAccess::OwnView{});
}

bool NamedReadWriteLock::RecordReopenStillPossible() const { return record_reopen_->StillPossible(); }

bool NamedReadWriteLock::ReopenRecord(DWORD timeout_ms) {
  if (!RecordRepaired()) return true;
  if (state_ != kNothing) return false;
  std::unique_ptr<SharedMemorySegment> fresh = record_reopen_->Reopen(timeout_ms);
  if (!fresh) return false;
  reader_count_segment_ = std::move(fresh);
  record_slot_ = reader_count_segment_->Slot();
  reader_count_ = RecordOf(*reader_count_segment_);
  return true;
}

const char* NamedReadWriteLock::BrokenWaitObjectNow(const BrokenMarks& marks, bool& still_possible) const {
  const std::pair<const Zav::platform::ObjectReference*, const char*> objects[] = {
      {&count_, "_MUX1"}, {&semaphore_, "_SEM1"}, {&turnstile_, "_MUX2"}};
  for (const auto& [object, suffix] : objects) {
    if (object->WholeWithin(0)) continue;
    still_possible = object->ReopenStillPossible();
    return suffix;
  }
  still_possible = false;
  if (count_.BrokenMeetings() != marks.count) return "_MUX1";
  if (semaphore_.BrokenMeetings() != marks.semaphore) return "_SEM1";
  if (turnstile_.BrokenMeetings() != marks.turnstile) return "_MUX2";
  return nullptr;
}

std::vector<std::uint32_t> NamedReadWriteLock::RecordedHolders() const {
  const Zav::SharedAccess access = reader_count_segment_->Access();
  std::vector<std::uint32_t> holders = reader_count_.RecordedHolders();
  if (!access.Whole()) holders.clear();  // zeros in part: nothing to say
  return holders;
}

std::string NamedReadWriteLock::BrokenReason(const char* suffix) const {
  const std::string which(suffix != nullptr ? suffix : "");
  if (which == "_MEM1") {
    return record_reopen_->Why().empty() ? std::string("its file was shrunk by another process")
                                         : record_reopen_->Why();
  }
  const Zav::platform::ObjectReference* object = which == "_MUX1"   ? &count_
                                                 : which == "_SEM1" ? &semaphore_
                                                 : which == "_MUX2" ? &turnstile_
                                                                    : nullptr;
  const std::string reason = object != nullptr ? object->BrokenReason() : std::string();
  return reason.empty() ? std::string("shrunk by another process") : reason;
}

bool NamedReadWriteLock::LockShared(DWORD timeout_ms) {
  CallDeadline deadline(timeout_ms);
  return LockShared(deadline);
}

bool NamedReadWriteLock::LockShared(CallDeadline& deadline) {
  const Zav::platform::SharedAccessSpan call = CallSpan();
  // Pass the turnstile: blocked while a writer holds or waits for the lock.
  bool abandoned = false;
  if (!TakeTurnstile(deadline, abandoned)) return false;
  if (abandoned) RepairAfterDeadTurnstileOwner(deadline);
  turnstile_.ReleaseMutex();

  // The semaphore is used below only under the count mutex, where it is
  // never opened again (a reopen may wait for the peer, and every other
  // process's lock would wait with it): found broken there, it is opened
  // again after the mutex is let go, and the count taken once more.
  // A peer may cut the semaphore again after each reopen: the lock tries
  // again while the call's time-out lasts, and once at least, so that a
  // probe (time-out 0) tries the semaphore's name (the reopen limit bounds
  // the rest).
  bool retried = false;
  const auto may_retry = [&] { return !std::exchange(retried, true) || !deadline.Spent(); };
  const auto reopen_within = [&] { return deadline.Left(); };
  for (;;) {
    const DWORD counted = WaitWithin(count_, deadline);
    if (!Taken(counted)) return false;
    if (counted == WAIT_ABANDONED) reader_count_.RecountLiveHolds();
    std::int32_t count = reader_count_.Count();
    // A count below 0 was written outside the protocol: the live holders'
    // records make it again (0 without them).
    if (count < 0) {
      const std::int32_t found = count;
      reader_count_.RecountLiveHolds();
      count = std::max<std::int32_t>(reader_count_.Count(), 0);
      reader_count_.SetCount(count);
      SayRepairedCount(found, "below 0", "", reader_count_.RecordedReaders(), count);
    }
    // Readers hold the writer semaphore whenever the count is not 0: a count
    // that no hold of it backs was written by someone outside the protocol,
    // and joining it would let a writer in beside this reader.
    bool semaphore_taken = count != 0 && SetUnbackedCountRight(count);
    if (semaphore_taken) count = 0;
    // The first reader anywhere takes the writer semaphore for all readers
    // (unless the repair just took it); free, it is had without a wait.
    DWORD probed = WAIT_TIMEOUT;
    if (count == 0 && !semaphore_taken) {
      probed = semaphore_.Wait(0, kHoldingCount);
      semaphore_taken = Taken(probed);
    }
    if (count != 0 || semaphore_taken) {
      reader_count_.SetCount(count + 1);
      reader_count_.AddOwnHold();
      state_ = kShared;
      count_.ReleaseMutex();
      return true;
    }
    if (probed == WAIT_FAILED && may_retry()) {
      count_.ReleaseMutex();
      // Within the attempt's time-out, and never past the reopen bound.
      if (!semaphore_.WholeWithin(reopen_within())) return false;
      continue;
    }
    if (!WaitForWriterSemaphore(deadline, false)) {
      count_.ReleaseMutex();
      // Cut while this reader waited under the count mutex: opened again
      // now that the mutex is free, and the count taken once more.
      if (semaphore_.Broken() && may_retry() && semaphore_.WholeWithin(reopen_within())) continue;
      return false;
    }
    reader_count_.SetCount(1);
    reader_count_.AddOwnHold();
    state_ = kShared;
    count_.ReleaseMutex();
    return true;
  }
}

bool NamedReadWriteLock::SetUnbackedCountRight(std::int32_t count) {
  // Free: no reader holds the lock, since every hold counted under this
  // mutex keeps the semaphore taken. This reader now holds it for all
  // readers. (Taken, it is the readers' own as far as anyone can tell: a
  // writer on record proves nothing, since its word can be written too.)
  if (!Taken(semaphore_.Wait(0, kHoldingCount))) return false;
  const std::vector<std::uint32_t> named = reader_count_.RecordedReaders();
  reader_count_.ClearReaders();
  SayRepairedCount(count, "with no reader holding the lock", "the writer semaphore was free; ", named, 0);
  return true;
}

void NamedReadWriteLock::SayRepairedCount(std::int32_t count, const char* finding, const char* detail,
                                          const std::vector<std::uint32_t>& named, std::int32_t set_to) {
  // A peer that keeps writing the count would fill the log: one line, then
  // one every interval at most, with the number left out since.
  const auto now = std::chrono::steady_clock::now();
  if (repairs_said_ > 0 && now - last_repair_said_ < kRepairLogInterval) {
    ++repairs_unsaid_;
    return;
  }
  std::string holders;
  for (const std::uint32_t pid : named) holders += (holders.empty() ? "" : ", ") + std::to_string(pid);
  if (holders.empty()) holders = "none";
  std::string unsaid;
  if (repairs_unsaid_ > 0) unsaid = " (" + std::to_string(repairs_unsaid_) + " more since the last line)";
  QLog::LogPrintf(QLog::Error,
                  "IPC buffer: the reader count of %s said %d %s (%sreaders on record: %s): set to %d by process %lu%s",
                  name_.c_str(), static_cast<int>(count), finding, detail, holders.c_str(), static_cast<int>(set_to),
                  static_cast<unsigned long>(GetCurrentProcessId()), unsaid.c_str());
  ++repairs_said_;
  repairs_unsaid_ = 0;
  last_repair_said_ = now;
}

void NamedReadWriteLock::UnlockShared(DWORD timeout_ms) {
  const Zav::platform::SharedAccessSpan call = CallSpan();
  state_ = kNothing;
  CallDeadline deadline(timeout_ms);
  const DWORD counted = RetriedWhileBroken(deadline, [&] { return WaitWithin(count_, deadline); });
  if (!Taken(counted)) {
    // A count mutex another process keeps, or one whose record stays broken:
    // the hold cannot be given back, and waiting longer would only wedge
    // this thread. It stays counted, so a writer waits for it and says so.
    const std::string cause = counted == WAIT_TIMEOUT
                                  ? "not obtained within " + std::to_string(timeout_ms) + " ms"
                                  : std::string("broken (its record was overwritten or cut short)");
    QLog::LogPrintf(QLog::Error, "IPC buffer: the shared hold of %s not given back: its count mutex %s",
                    name_.c_str(), cause.c_str());
    return;
  }
  std::int32_t before = 0;
  {
    if (counted == WAIT_ABANDONED) reader_count_.RecountLiveHolds();
    reader_count_.RemoveOwnHold();
    // A count that does not include this hold was written outside the
    // protocol: it goes no lower than 0, and the semaphore stays taken
    // (other readers may still hold the lock; a writer's repair gives it
    // back when the records show none).
    before = reader_count_.Count();
    if (before <= 0) {
      reader_count_.SetCount(0);
      SayRepairedCount(before, "at a reader's release", "its hold was not counted; ",
                       reader_count_.RecordedReaders(), 0);
    } else {
      reader_count_.SetCount(before - 1);
    }
  }
  // The last reader anywhere gives the semaphore back, at once: it is not
  // tried again here, under the count mutex every other process waits for.
  const bool broken = before == 1 && !semaphore_.ReleaseSemaphore(1, nullptr, kHoldingCount) &&
                      GetLastError() == ERROR_FILE_INVALID;
  count_.ReleaseMutex();
  if (broken) {
    // Left taken with no reader counted: the next waiter's repair gives it
    // back once its record is whole again. A release never waits for a
    // reopen: its name is tried once, now that the count mutex is free.
    QLog::LogPrintf(QLog::Error,
                    "IPC buffer: the writer semaphore of %s not given back by its last reader: the semaphore "
                    "is broken (its record was overwritten or cut short)",
                    name_.c_str());
    semaphore_.WholeWithin(0);
  }
}

bool NamedReadWriteLock::LockExclusive(DWORD timeout_ms) {
  CallDeadline deadline(timeout_ms);
  return LockExclusive(deadline);
}

bool NamedReadWriteLock::LockExclusive(CallDeadline& deadline) {
  // One span over the whole call: the waits and the record's writer word
  // ride on it instead of declaring an access each.
  const Zav::platform::SharedAccessSpan call = CallSpan();
  // Held while waiting too, so that new readers queue behind this writer.
  bool abandoned = false;
  if (!TakeTurnstile(deadline, abandoned)) return false;
  if (abandoned) RepairAfterDeadTurnstileOwner(deadline);
  if (WaitForWriterSemaphore(deadline, true)) {
    reader_count_.RecordOwnWriter();
    AddHold(*exclusive_holds_here_, 1);
    state_ = kExclusive;
    return true;
  }
  turnstile_.ReleaseMutex();
  return false;
}

void NamedReadWriteLock::UnlockExclusive() {
  // No repair gives back the semaphore of a writer that holds the turnstile
  // alive, so it is this writer's to give back, whatever the writer word (a
  // word any peer can write) says now.
  const Zav::platform::SharedAccessSpan call = CallSpan();
  reader_count_.ClearOwnWriter();
  AddHold(*exclusive_holds_here_, -1);
  semaphore_.ReleaseSemaphore(1, nullptr);
  turnstile_.ReleaseMutex();
  state_ = kNothing;
}

bool NamedReadWriteLock::TakeTurnstile(CallDeadline& deadline, bool& abandoned) {
  const DWORD result = WaitWithin(turnstile_, deadline);
  abandoned = result == WAIT_ABANDONED;
  return result == WAIT_OBJECT_0 || abandoned;
}

inline bool NamedReadWriteLock::WaitForWriterSemaphore(CallDeadline& deadline, bool as_writer) {
  // A reader holds the count mutex: nothing is opened again meanwhile.
  const Reopen reopen = as_writer ? Reopen::kAllowed : kHoldingCount;
  if (Taken(semaphore_.Wait(0, reopen))) return true;  // uncontended: no clock, no slices
  return WaitForWriterSemaphoreInSlices(deadline, as_writer);
}

bool NamedReadWriteLock::WaitForWriterSemaphoreInSlices(CallDeadline& deadline, bool as_writer) {
  const Reopen reopen = as_writer ? Reopen::kAllowed : kHoldingCount;
  for (;;) {
    const DWORD waited = semaphore_.Wait(deadline.Left(kRepairSliceMs), reopen);
    if (Taken(waited)) return true;
    if (deadline.Spent()) return false;
    // A semaphore that fails (its record was shrunk away) is waited for
    // while the peer may still write it back within the reopen bound (a
    // writer holds no count mutex: each slice tries its name again); broken
    // for good, or cut while a reader holds the count mutex, it fails the
    // wait.
    if (waited == WAIT_FAILED && !(as_writer && semaphore_.ReopenStillPossible())) return false;
    if (waited == WAIT_FAILED) continue;
    // An exclusive holder that died keeps the semaphore; it is given back
    // only where the lock's own objects show that no live process holds it
    // (RepairHoldingBoth), never on the writer word a peer can write.
    if (as_writer) {
      // Never block here: a reader may hold the count mutex while it waits
      // for the semaphore itself.
      const DWORD counted = count_.Wait(0);
      if (Taken(counted)) {
        RepairHoldingBoth(counted == WAIT_ABANDONED, false);
        count_.ReleaseMutex();
      }
    } else {
      // A reader holds the count mutex; the turnstile, taken without waiting
      // (a writer holds it while it waits for the count mutex with a
      // time-out), tells that no writer holds or waits for the semaphore.
      const DWORD passed = turnstile_.Wait(0, kHoldingCount);
      if (Taken(passed)) {
        RepairHoldingBoth(false, passed == WAIT_ABANDONED);
        turnstile_.ReleaseMutex();
      }
    }
  }
}

void NamedReadWriteLock::RepairHoldingBoth(bool count_abandoned, bool dead_turnstile_owner) {
  {
    const Zav::SharedAccess access = RecordAccess();
    if (count_abandoned) reader_count_.RecountLiveHolds();
    reader_count_.RemoveDeadReaders();
    // The count is anyone's to write, and so is a dead slot's claim: a
    // live reader on record holds the lock whatever they say. A count below
    // the live holds is made up to them (their releases then bring it back
    // to 0 and free the semaphore), and the semaphore stays taken.
    const std::int32_t live = reader_count_.LiveHolds();
    const std::int32_t count = reader_count_.Count();
    if (count < live) {
      reader_count_.SetCount(live);
      SayRepairedCount(count, "below the holds of the live readers on record", "", reader_count_.RecordedReaders(),
                       live);
    }
    if (count != 0 || live != 0) return;
    if (!access.Whole()) return;  // read through zeros in part: nothing to decide on
  }
  // The turnstile is re-entrant: this thread may hold it as the writer,
  // through another lock object of this process.
  if (!dead_turnstile_owner && exclusive_holds_here_->load(std::memory_order_relaxed) > 0) return;
  // Holding the turnstile and the count mutex with no reader counted,
  // nobody alive can hold the semaphore: a writer holds it only while it
  // holds the turnstile, and readers take and give it back only under the
  // count mutex, counted. If it is taken all the same, a process that died
  // took it (a writer, or a reader killed before it counted itself, or
  // after it uncounted itself): give it back. Taken when free and given
  // back either way: a free semaphore stays free.
  {
    const Zav::SharedAccess access = RecordAccess();
    reader_count_.ClearWriter();
  }
  semaphore_.Wait(0, kHoldingCount);
  semaphore_.ReleaseSemaphore(1, nullptr, kHoldingCount);
}


void NamedReadWriteLock::RepairAfterDeadTurnstileOwner(CallDeadline& deadline) {
  const DWORD counted = WaitWithin(count_, deadline);
  if (!Taken(counted)) return;
  RepairHoldingBoth(counted == WAIT_ABANDONED, true);
  count_.ReleaseMutex();
}

}  // namespace Zav
