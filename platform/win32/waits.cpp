// Waits on one or several kernel objects. A waiter marks itself as a sleeper
// on each object's wait word, tries the objects once more and then sleeps
// until a word moves (one futex for one object, futex_waitv for several).
// A wait on several objects looks at them under all their state locks
// (record_state_lock.h), so its answer is the lowest index signalled at one
// moment and only that object's signal is taken; it waits for a lock no
// later than its own deadline (a probe only tries).
// Signalling operations change state first and touch the word only when a
// sleeper is marked, so nothing is lost and the uncontended paths make no
// system call.
#include "platform/win32/waits.h"

#include <sched.h>
#include <unistd.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <vector>

#include "platform/win32/handle_table.h"
#include "platform/win32/kernel_object.h"
#include "platform/win32/last_error.h"
#include "platform/win32/object_reference.h"
#include "platform/win32/record_state_lock.h"
#include "platform/win32/recorded_object.h"
#include "platform/win32/reopen_policy.h"

namespace Zav::platform {

void WakeMarkedSleepers(WaitWord& word) {
  std::uint32_t value = word.sequence.load(std::memory_order_seq_cst);
  while (value & 1u) {
    // value + 1 clears the sleeper bit and counts the wake-up in one step.
    if (word.sequence.compare_exchange_weak(value, value + 1, std::memory_order_seq_cst)) {
      FutexWakeAll(word.sequence);
      return;
    }
  }
}

Acquisition Waitable::WaitUntil(const Deadline& deadline, bool reopen) {
  const auto poll = PollInterval();
  const ReopenLimit limit = ReopenWithin(deadline, reopen);
  for (;;) {
    Acquisition result = TryAcquire(limit);
    // Asked again each round: a reopen may have put a new record in place.
    WaitWord& word = Word();
    if (result != Acquisition::kNotSignalled || deadline.HasPassed()) return result;
    std::uint32_t seen = 0;
    {
      // The word may lie in a record page a peer shrinks.
      const RecordPageReach span;
      seen = AnnounceSleeper(word);
    }
    std::atomic_thread_fence(std::memory_order_seq_cst);
    result = TryAcquire(limit);
    if (result != Acquisition::kNotSignalled) return result;
    FutexWait(word.sequence, seen, poll.count() > 0 ? deadline.NoLaterThan(poll) : deadline);
  }
}

}  // namespace Zav::platform

namespace {

using Zav::platform::Acquisition;
using Zav::platform::Deadline;
using Zav::platform::ReopenLimit;
using Zav::platform::Waitable;

DWORD ResultOf(Acquisition acquisition, DWORD index) {
  switch (acquisition) {
    case Acquisition::kAcquired: return WAIT_OBJECT_0 + index;
    case Acquisition::kAbandoned: return WAIT_ABANDONED_0 + index;
    case Acquisition::kNotSignalled: return WAIT_TIMEOUT;
    case Acquisition::kBroken:
      // As Windows says of a file another party changed under an open one.
      SetLastError(ERROR_FILE_INVALID);
      return WAIT_FAILED;
    case Acquisition::kFailed: break;
  }
  SetLastError(ERROR_GEN_FAILURE);
  return WAIT_FAILED;
}

using Zav::platform::PinnedHandle;

Waitable* WaitableOf(const PinnedHandle& pin) { return pin ? pin.get()->AsWaitable() : nullptr; }

// The order in which a wait takes its objects' state locks: by key, each
// lock once (two handles of one object, or of one named object opened
// twice, share it).
std::vector<size_t> LockOrder(const std::vector<Waitable*>& objects) {
  std::vector<size_t> order(objects.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return objects[a]->StateKey() < objects[b]->StateKey(); });
  const auto same = [&](size_t a, size_t b) { return objects[a]->StateKey() == objects[b]->StateKey(); };
  order.erase(std::unique(order.begin(), order.end(), same), order.end());
  return order;
}

constexpr DWORD kNone = 0xFFFFFFFFu;

// One look at the objects, lowest index first, under all their state locks:
// none can turn signalled while they are held (only lose a signal to
// another taker), so the first found signalled is the lowest signalled at
// the moment it is taken, and only its signal is consumed. Each lock is
// waited for no later than the caller's `deadline` (a passed one only
// tries) and no longer than its bound (record_state_lock.h); a lock not had
// is gone without, so the look always ends. Returns the index of a broken
// object met, or kNone with `result` set (WAIT_TIMEOUT when none is
// signalled).
DWORD LookOnce(const std::vector<Waitable*>& objects, const std::vector<size_t>& lock_order, bool stop_at_broken,
               const Deadline& deadline, DWORD& result) {
  // The held locks lie in record pages, and so do those a mutex's C
  // library code links to the ones the thread holds.
  const Zav::platform::RecordPageReach span;
  std::vector<Zav::platform::StateHold> holds;
  holds.reserve(lock_order.size());
  for (const size_t k : lock_order) holds.push_back(objects[k]->HoldState(deadline));
  for (DWORD i = 0; i < objects.size(); ++i) {
    // Never opened again here: a reopen may wait for a peer, and the
    // locks held stop every signal of these objects meanwhile.
    const Acquisition acquisition = objects[i]->TryAcquire(ReopenLimit::Never());
    if (acquisition == Acquisition::kNotSignalled) continue;
    if (acquisition == Acquisition::kBroken && stop_at_broken) return i;
    result = ResultOf(acquisition, i);
    return kNone;
  }
  result = WAIT_TIMEOUT;
  return kNone;
}

// The lowest signalled object, taken; `found` false when there is none. A
// broken record is opened again within `reopen`, outside the locks, and
// the objects are looked at afresh; each such round is a reopen, so the
// rounds end within the reopen policy's count.
DWORD TryEach(const std::vector<Waitable*>& objects, const std::vector<size_t>& lock_order,
              const ReopenLimit& reopen, const Deadline& deadline, bool& found) {
  found = true;
  for (int round = 0;; ++round) {
    const bool may_reopen = reopen.Allowed() && round <= Zav::platform::ReopenPolicy::kMaxReopens;
    DWORD result = WAIT_TIMEOUT;
    const DWORD broken = LookOnce(objects, lock_order, may_reopen, deadline, result);
    if (broken == kNone) {
      found = result != WAIT_TIMEOUT;
      return result;
    }
    if (!objects[broken]->MakeWhole(reopen)) return ResultOf(Acquisition::kBroken, broken);
  }
}

DWORD WaitForAny(const std::vector<Waitable*>& objects, const Deadline& deadline) {
  std::chrono::milliseconds poll(0);
  for (Waitable* object : objects) {
    const auto interval = object->PollInterval();
    if (interval.count() > 0 && (poll.count() == 0 || interval < poll)) poll = interval;
  }
  std::vector<std::atomic<std::uint32_t>*> words(objects.size());
  std::vector<std::uint32_t> seen(objects.size());
  const Zav::platform::ReopenLimit reopen = Zav::platform::ReopenLimit::Until(deadline);
  const std::vector<size_t> lock_order = LockOrder(objects);
  for (;;) {
    bool found = false;
    DWORD result = TryEach(objects, lock_order, reopen, deadline, found);
    if (found) return result;
    if (deadline.HasPassed()) return WAIT_TIMEOUT;

    {
      // The words may lie in record pages a peer shrinks.
      const Zav::platform::RecordPageReach span;
      for (size_t i = 0; i < objects.size(); ++i) {
        words[i] = &objects[i]->Word().sequence;
        seen[i] = AnnounceSleeper(objects[i]->Word());
      }
    }
    std::atomic_thread_fence(std::memory_order_seq_cst);
    result = TryEach(objects, lock_order, reopen, deadline, found);
    if (!found) {
      Zav::platform::FutexWaitAny(words, seen, poll.count() > 0 ? deadline.NoLaterThan(poll) : deadline);
    }
    if (found) return result;
  }
}

// The first attempt's limits, made once: a probe builds none of its own.
constexpr ReopenLimit kReopenOnce = ReopenLimit::Once();
constexpr ReopenLimit kReopenNever = ReopenLimit::Never();

// What follows a first attempt that did not take the object at once.
[[gnu::noinline]] DWORD AfterFirstAttempt(Waitable* object, Acquisition first, DWORD milliseconds, bool reopen) {
  const bool may_wait = first == Acquisition::kNotSignalled || (first == Acquisition::kBroken && reopen);
  if (!may_wait || milliseconds == 0) return ResultOf(first, 0);
  return ResultOf(object->WaitUntil(Deadline::AfterMilliseconds(milliseconds), reopen), 0);
}

// The wait of one object, for a handle and for a reference alike. A probe
// (time-out 0) tries a broken record's name once and never pauses for it; a
// longer wait gives the peer up to its time-out to make it whole. Without
// `reopen` a broken object fails at once.
DWORD WaitForWaitable(Waitable* object, DWORD milliseconds, bool reopen) {
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
  }
  // The uncontended case needs neither the clock nor a system call, and
  // goes no further than this.
  const Acquisition first = object->TryAcquire(reopen ? kReopenOnce : kReopenNever);
  if (first == Acquisition::kAcquired) return WAIT_OBJECT_0;
  return AfterFirstAttempt(object, first, milliseconds, reopen);
}

}  // namespace

namespace Zav::platform {

ObjectReference::ObjectReference(HANDLE handle)
    : object_(ReferenceHandle(handle)),
      recorded_(dynamic_cast<RecordedObject*>(object_.get())),
      waitable_(object_ ? object_->AsWaitable() : nullptr),
      kind_(object_ ? object_->Kind() : ObjectKind{}) {}

DWORD ObjectReference::Wait(DWORD milliseconds, Reopen reopen) const {
  return WaitForWaitable(waitable_, milliseconds, reopen == Reopen::kAllowed);
}

bool ObjectReference::WholeWithin(DWORD milliseconds) const {
  if (recorded_ == nullptr) return true;
  return recorded_->WholeWithin(milliseconds == 0 ? ReopenLimit::Once()
                                                  : ReopenLimit::Until(Deadline::AfterMilliseconds(milliseconds)));
}

bool ObjectReference::Broken() const {
  const RecordedObject* recorded = recorded_;
  if (recorded == nullptr) return false;
  const RecordPageReach span = recorded->RecordSpan();
  return recorded->Broken();
}

bool ObjectReference::Whole() const {
  return recorded_ == nullptr || recorded_->Whole();
}

bool ObjectReference::ReopenStillPossible() const {
  return recorded_ != nullptr && recorded_->ReopenStillPossible();
}

std::uint64_t ObjectReference::BrokenMeetings() const {
  return recorded_ != nullptr ? recorded_->BrokenMeetings() : 0;
}

std::string ObjectReference::BrokenReason() const {
  return recorded_ != nullptr ? recorded_->BrokenReason() : std::string();
}

}  // namespace Zav::platform

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
  const PinnedHandle pin(handle);  // keeps the object alive if the handle is closed meanwhile
  return WaitForWaitable(WaitableOf(pin), milliseconds, true);
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL wait_all, DWORD milliseconds) {
  if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || handles == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  std::vector<PinnedHandle> pins;
  std::vector<Waitable*> objects;
  pins.reserve(count);
  objects.reserve(count);
  for (DWORD i = 0; i < count; ++i) {
    pins.emplace_back(handles[i]);
    objects.push_back(WaitableOf(pins.back()));
    if (!objects.back()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return WAIT_FAILED;
    }
  }
  const Deadline deadline = Deadline::AfterMilliseconds(milliseconds);
  if (count == 1) return WaitForWaitable(objects[0], milliseconds, true);
  if (wait_all) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return WAIT_FAILED;
  }
  return WaitForAny(objects, deadline);
}

void Sleep(DWORD milliseconds) {
  if (milliseconds == 0) {
    ::sched_yield();
    return;
  }
  if (milliseconds == INFINITE) {
    for (;;) ::pause();
  }
  const Deadline deadline = Deadline::AfterMilliseconds(milliseconds);
  const timespec until = deadline.AsMonotonicTimespec();
  while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
  }
}
