// The shared and exclusive protocols of the named reader/writer lock, and the
// repairs a waiter makes when a holder died.
#include "foundation/ipc/named_read_write_lock.h"

#include <algorithm>
#include <chrono>

#include "platform/win32/waits.h"

namespace Zav {
namespace {

// A waiter for the writer semaphore looks for dead holders this often.
constexpr DWORD kRepairSliceMs = 50;

const auto kInitialRecord = ReaderCountRecord::InitialContents();

// A wait's result as CSyncObject::Lock reads it: an abandoned mutex is taken.
bool Taken(DWORD result) { return result == WAIT_OBJECT_0 || result == WAIT_ABANDONED; }

// The remaining time of a wait of `timeout_ms` that began at `start`.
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
  using Clock = std::chrono::steady_clock;
  DWORD timeout_ms_;
  Clock::time_point start_ = Clock::now();
};

}  // namespace

NamedReadWriteLock::NamedReadWriteLock(const std::string& name)
    : name_(name),
      count_mutex_(FALSE, (name + "_MUX1").c_str()),
      writer_semaphore_(1, 1, (name + "_SEM1").c_str()),
      turnstile_mutex_(FALSE, (name + "_MUX2").c_str()),
      // Created with room for the holder record; a segment a peer made with
      // the 4-byte count alone works too, without the repairs that need it.
      reader_count_segment_(name + "_MEM1", kInitialRecord.size(), kInitialRecord.data()),
      reader_count_(reader_count_segment_.GetData(), reader_count_segment_.GetSize()),
      count_(count_mutex_.m_hObject),
      semaphore_(writer_semaphore_.m_hObject),
      turnstile_(turnstile_mutex_.m_hObject) {}

bool NamedReadWriteLock::LockShared(DWORD timeout_ms) {
  // Pass the turnstile: blocked while a writer holds or waits for the lock.
  bool abandoned = false;
  if (!TakeTurnstile(timeout_ms, abandoned)) return false;
  if (abandoned) RepairAfterDeadTurnstileOwner(timeout_ms);
  turnstile_.ReleaseMutex();

  if (!Taken(count_.Wait(timeout_ms))) return false;
  const std::int32_t count = reader_count_.Count();
  // The first reader anywhere takes the writer semaphore for all readers.
  if (count == 0 && !WaitForWriterSemaphore(timeout_ms, false)) {
    count_.ReleaseMutex();
    return false;
  }
  reader_count_.SetCount(count + 1);
  reader_count_.AddOwnHold();
  state_ = kShared;
  count_.ReleaseMutex();
  return true;
}

void NamedReadWriteLock::UnlockShared() {
  if (!Taken(count_.Wait(INFINITE))) return;
  reader_count_.RemoveOwnHold();
  const std::int32_t count = reader_count_.Count() - 1;
  reader_count_.SetCount(count);
  // The last reader anywhere gives the semaphore back.
  if (count == 0) semaphore_.ReleaseSemaphore(1, nullptr);
  state_ = kNothing;
  count_.ReleaseMutex();
}

bool NamedReadWriteLock::LockExclusive(DWORD timeout_ms) {
  // Held while waiting too, so that new readers queue behind this writer.
  bool abandoned = false;
  if (!TakeTurnstile(timeout_ms, abandoned)) return false;
  if (abandoned) RepairAfterDeadTurnstileOwner(timeout_ms);
  if (WaitForWriterSemaphore(timeout_ms, true)) {
    reader_count_.RecordOwnWriter();
    state_ = kExclusive;
    return true;
  }
  turnstile_.ReleaseMutex();
  return false;
}

void NamedReadWriteLock::UnlockExclusive() {
  // A repair that thought this process dead has given the semaphore back
  // already; giving it back twice would let two holders in.
  if (reader_count_.ClearOwnWriter()) semaphore_.ReleaseSemaphore(1, nullptr);
  turnstile_.ReleaseMutex();
  state_ = kNothing;
}

bool NamedReadWriteLock::TakeTurnstile(DWORD timeout_ms, bool& abandoned) {
  const DWORD result = turnstile_.Wait(timeout_ms);
  abandoned = result == WAIT_ABANDONED;
  return result == WAIT_OBJECT_0 || abandoned;
}

bool NamedReadWriteLock::WaitForWriterSemaphore(DWORD timeout_ms, bool as_writer) {
  if (Taken(semaphore_.Wait(0))) return true;  // uncontended: no clock, no slices
  const WaitBudget budget(timeout_ms);
  for (;;) {
    if (Taken(semaphore_.Wait(budget.Next(kRepairSliceMs)))) return true;
    if (budget.Spent()) return false;
    // An exclusive holder that died keeps the semaphore: give it back for it.
    if (reader_count_.ClaimDeadWriter()) semaphore_.ReleaseSemaphore(1, nullptr);
    if (as_writer) ReleaseDeadReaders();
  }
}

void NamedReadWriteLock::ReleaseDeadReaders() {
  if (!reader_count_.TracksHolders()) return;
  // Never block here: a reader may hold the count mutex while it waits for
  // the semaphore itself.
  if (!Taken(count_.Wait(0))) return;
  const std::int32_t before = reader_count_.RemoveDeadReaders();
  // No reader left: the semaphore they held together goes back.
  if (before > 0 && reader_count_.Count() == 0) semaphore_.ReleaseSemaphore(1, nullptr);
  count_.ReleaseMutex();
}

void NamedReadWriteLock::RepairAfterDeadTurnstileOwner(DWORD timeout_ms) {
  if (!Taken(count_.Wait(timeout_ms))) return;
  const std::int32_t before = reader_count_.RemoveDeadReaders();
  if (before > 0 && reader_count_.Count() == 0) semaphore_.ReleaseSemaphore(1, nullptr);
  if (reader_count_.Count() == 0) {
    // Holding the turnstile and the count mutex with no reader counted,
    // nobody alive can hold the semaphore: the turnstile's last owner was a
    // thread now dead, and readers take it only under the count mutex. If it
    // is taken all the same, the dead owner took it: give it back.
    reader_count_.ClearWriter();
    // Take it when it is free and give it back either way: a free semaphore
    // stays free and the dead owner's unit returns.
    semaphore_.Wait(0);
    semaphore_.ReleaseSemaphore(1, nullptr);
  }
  count_.ReleaseMutex();
}

}  // namespace Zav
