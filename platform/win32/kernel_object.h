// The in-process side of every kernel object behind a HANDLE, and the wait
// interface that mutexes, semaphores, events and threads share. A new waitable
// kind (a process, say) joins by deriving from Waitable: it becomes
// signalled under its state lock and bumps its wait word after, or asks for
// polling when something outside its own code can signal it.
#pragma once

#include <atomic>
#include <chrono>
#include <compare>
#include <cstdint>
#include <utility>

#include "platform/win32/futex.h"
#include "platform/win32/types.h"

namespace Zav::platform {

enum class ObjectKind : std::uint32_t {
  kFileMapping = 1,
  kMutex = 2,
  kSemaphore = 3,
  kEvent = 4,
  kThread = 5,
  kProcess = 6,
  kPipe = 7,
  kJob = 8,
};

class Waitable;

class KernelObject {
 public:
  KernelObject() = default;
  KernelObject(const KernelObject&) = delete;
  KernelObject& operator=(const KernelObject&) = delete;
  virtual ~KernelObject() = default;
  virtual ObjectKind Kind() const = 0;
  // This object as a waitable one, or null for kinds nobody waits on.
  virtual Waitable* AsWaitable() { return nullptr; }
};

// The futex word waiters sleep on. It may live in memory shared between
// processes. Bit 0 tells that someone may be asleep on it; the other bits
// count wake-ups. A waiter sets the bit before its last look at the object
// and sleeps on the value it set; a signalling operation first changes the
// object's state, then calls WakeSleepers, which costs a system call only
// when the bit is set and clears it. A waiter killed in its sleep therefore
// costs the next signal one futile wake-up, not every signal after it.
struct WaitWord {
  std::atomic<std::uint32_t> sequence{0};
  std::uint32_t reserved = 0;
};
static_assert(std::atomic<std::uint32_t>::is_always_lock_free);
static_assert(sizeof(WaitWord) == 8);

// Marks a sleeper on `word`; returns the value to sleep on.
inline std::uint32_t AnnounceSleeper(WaitWord& word) {
  return word.sequence.fetch_or(1, std::memory_order_seq_cst) | 1u;
}

// Wakes all sleepers of `word` when one is marked: the slow part of
// WakeSleepers.
void WakeMarkedSleepers(WaitWord& word);

// Wakes all sleepers of `word` after a state change made visible before it.
// Inline, the usual case: no sleeper marked, one load.
inline void WakeSleepers(WaitWord& word) {
  if ((word.sequence.load(std::memory_order_seq_cst) & 1u) != 0) WakeMarkedSleepers(word);
}

// What one attempt to take a waitable object gave.
enum class Acquisition {
  kNotSignalled,
  kAcquired,
  kAbandoned,  // a mutex whose owner died; the caller now owns it
  kFailed,
  kBroken,     // the object's shared record is gone (its file was shrunk)
};

// How far an operation on a named object that another process broke (its
// record shrunk away, recorded_object.h) may go to open it again by its
// name: not at all (the caller holds what other processes wait for, such as
// a lock's count mutex, and must not wait on a reopen meanwhile); one
// attempt without a pause (a probe with time-out 0, a release); or attempts
// until a deadline, to give a peer that cut the file short the time to
// write it back (never past the reopen bound, reopen_policy.h). Kinds
// without a record ignore it.
class ReopenLimit {
 public:
  static constexpr ReopenLimit Never() { return ReopenLimit(Kind::kNone, Deadline::Never()); }
  static constexpr ReopenLimit Once() { return ReopenLimit(Kind::kOnce, Deadline::Never()); }
  static ReopenLimit Until(const Deadline& end) { return ReopenLimit(Kind::kUntil, end); }

  bool Allowed() const { return kind_ != Kind::kNone; }
  // Whether a failed attempt may be followed by another after a pause.
  bool MayPause() const { return kind_ == Kind::kUntil && !end_.HasPassed(); }

 private:
  enum class Kind { kNone, kOnce, kUntil };
  constexpr ReopenLimit(Kind kind, const Deadline& end) : kind_(kind), end_(end) {}
  Kind kind_;
  Deadline end_;
};

// The order in which a multi-object wait takes its objects' state locks, the
// same in every process: a named object's by a hash of its name (rank 0),
// one of this process by its address (rank 1). Two waits thus never hold
// each other's locks; equal keys are taken once (two handles of one object).
struct StateLockKey {
  std::uint32_t rank = 0;
  std::uint64_t value = 0;
  friend auto operator<=>(const StateLockKey&, const StateLockKey&) = default;
};

class Waitable;

// One object's state lock, held until the end of the hold (see
// Waitable::HoldState); an empty hold holds nothing.
class [[nodiscard]] StateHold {
 public:
  StateHold() = default;
  StateHold(StateHold&& other) noexcept
      : owner_(std::exchange(other.owner_, nullptr)),
        token_(std::exchange(other.token_, nullptr)),
        seat_(std::exchange(other.seat_, 0)) {}
  StateHold& operator=(StateHold&& other) noexcept {
    if (this != &other) {
      Release();
      owner_ = std::exchange(other.owner_, nullptr);
      token_ = std::exchange(other.token_, nullptr);
      seat_ = std::exchange(other.seat_, 0);
    }
    return *this;
  }
  StateHold(const StateHold&) = delete;
  StateHold& operator=(const StateHold&) = delete;
  ~StateHold() { Release(); }

  bool Held() const { return owner_ != nullptr; }

 private:
  friend class Waitable;
  StateHold(Waitable* owner, void* token, int seat) : owner_(owner), token_(token), seat_(seat) {}
  inline void Release();

  Waitable* owner_ = nullptr;
  // What the owner needs to give back what it took: the place of the lock,
  // and the look's seat beside it (record_state_lock.h).
  void* token_ = nullptr;
  int seat_ = 0;
};

class Waitable : public KernelObject {
 public:
  Waitable* AsWaitable() override { return this; }
  // The key that orders this object's state lock among others.
  virtual StateLockKey StateKey() const = 0;
  // Holds the lock every change of this object to signalled is made under
  // (an event's set, a semaphore's or mutex's release, a thread's or our
  // child's end) until the hold ends, waiting for it no later than `until`
  // (a passed deadline only tries; a lock another process keeps is waited
  // for no longer than its bound, record_state_lock.h). An empty hold when
  // it could not be had by then or the object's record is broken. Taking
  // the object needs no hold: while one is held the object can lose its
  // signal but not gain one.
  virtual StateHold HoldState(const Deadline& until) = 0;
  // Opens a broken record again within `reopen` (recorded_object.h); true
  // when the object is whole. Kinds without a record are always whole.
  virtual bool MakeWhole(const ReopenLimit& /*reopen*/) { return true; }
  // Takes the object if it is signalled now (a semaphore unit, an
  // auto-reset event's signal, a mutex); never blocks on the object, makes
  // no system call on the uncontended path. A broken record is opened again
  // within `reopen`.
  virtual Acquisition TryAcquire(const ReopenLimit& reopen) = 0;
  // The word this object's signalling operations bump.
  virtual WaitWord& Word() = 0;
  // Non-zero when the object can become signalled without a bump (a mutex
  // whose owner dies): multi-object waits re-check it at this interval.
  virtual std::chrono::milliseconds PollInterval() const { return std::chrono::milliseconds(0); }
  // Waits for this object alone until the deadline; kNotSignalled on
  // time-out. A broken record is opened again within the wait when
  // `reopen` allows it (up to the deadline), else the wait fails at once.
  // The default sleeps on Word(); kinds with a better single-object wait
  // override it.
  virtual Acquisition WaitUntil(const Deadline& deadline, bool reopen);
  // The reopen limit of a wait until `deadline`.
  static ReopenLimit ReopenWithin(const Deadline& deadline, bool reopen) {
    return reopen ? ReopenLimit::Until(deadline) : ReopenLimit::Never();
  }

 protected:
  static StateHold MakeHold(Waitable* owner, void* token, int seat = 0) { return StateHold(owner, token, seat); }

 private:
  friend class StateHold;
  // Gives back the lock a hold made by HoldState took; `token` and `seat` as
  // given to MakeHold.
  virtual void ReleaseState(void* token, int seat) = 0;
};

void StateHold::Release() {
  if (owner_ != nullptr) std::exchange(owner_, nullptr)->ReleaseState(token_, seat_);
}

}  // namespace Zav::platform
