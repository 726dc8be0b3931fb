// The answer of a multi-object wait raced against a signaller (a thread, or
// another process for named objects): a lower object signalled before a
// higher auto-reset event is the answer, the higher one is the answer while
// it alone is signalled, and no signal but the answer's is consumed. The
// waiter probes without pause, so its look at the objects overlaps the
// signaller's two steps in many rounds.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <iostream>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>

#include "platform/win32/handles.h"
#include "platform/win32/synchronization.h"
#include "platform/win32/waits.h"
#include "tests/support/helper_process.h"
#include "tests/support/unique_name.h"
#include "tools/time_scale.h"

namespace {

using Zav::tools::ScaledMs;
using zav_test::UniqueName;

constexpr int kRounds = 5000;
// The rounds a case runs at most, and for how long: on a quiet machine all
// of them in about a second. Each round is four hand-overs between two
// threads (or processes) and a waiter that probes without pause, so on
// cores other programs keep busy a round costs a scheduler's time slice or
// more: there the case runs fewer rounds instead of for many minutes, and
// says how many.
constexpr std::chrono::seconds kRoundTime{10};

class RoundBudget {
 public:
  bool Left(int round) const { return round <= kRounds && std::chrono::steady_clock::now() < end_; }
  void Tell(int rounds_run) const {
    testing::Test::RecordProperty("rounds", rounds_run);
    if (rounds_run < kRounds) {
      std::cout << rounds_run << " of " << kRounds << " rounds within " << kRoundTime.count()
                << " s on a busy machine\n";
    }
  }

 private:
  std::chrono::steady_clock::time_point end_ = std::chrono::steady_clock::now() + kRoundTime;
};

// A round number one thread posts and the other waits for, bounded.
class RoundFlag {
 public:
  void Post(int round) {
    {
      const std::lock_guard guard(lock_);
      round_ = round;
    }
    changed_.notify_all();
  }
  [[nodiscard]] bool WaitFor(int round) {
    std::unique_lock guard(lock_);
    return changed_.wait_for(guard, std::chrono::milliseconds(ScaledMs(10000)), [&] { return round_ >= round; });
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  int round_ = 0;
};

enum class LowerKind { kManualResetEvent, kAutoResetEvent, kSemaphore, kMutex };

// The object at index 0, of each kind a multi-object wait can answer with.
class LowerObject {
 public:
  LowerObject(LowerKind kind, const std::string& name) : kind_(kind) {
    const char* text = name.empty() ? nullptr : name.c_str();
    switch (kind) {
      case LowerKind::kManualResetEvent: handle_ = CreateEventA(nullptr, TRUE, FALSE, text); break;
      case LowerKind::kAutoResetEvent: handle_ = CreateEventA(nullptr, FALSE, FALSE, text); break;
      case LowerKind::kSemaphore: handle_ = CreateSemaphoreA(nullptr, 0, 1, text); break;
      case LowerKind::kMutex: handle_ = CreateMutexA(nullptr, FALSE, text); break;
    }
  }
  ~LowerObject() { CloseHandle(handle_); }
  LowerObject(const LowerObject&) = delete;
  LowerObject& operator=(const LowerObject&) = delete;

  HANDLE Handle() const { return handle_; }

  // On the signaller, before a round: a mutex is unsignalled while it owns it.
  [[nodiscard]] bool Hold() {
    return kind_ != LowerKind::kMutex || WaitForSingleObject(handle_, ScaledMs(10000)) == WAIT_OBJECT_0;
  }

  [[nodiscard]] bool Signal() {
    switch (kind_) {
      case LowerKind::kManualResetEvent:
      case LowerKind::kAutoResetEvent: return SetEvent(handle_) != FALSE;
      case LowerKind::kSemaphore: return ReleaseSemaphore(handle_, 1, nullptr) != FALSE;
      case LowerKind::kMutex: return ReleaseMutex(handle_) != FALSE;
    }
    return false;
  }

  // On the waiter, once it took the object (as an answer or by a probe):
  // back to unsignalled for the next round. False when a mutex it should
  // own is not its own.
  [[nodiscard]] bool Untake() {
    if (kind_ == LowerKind::kManualResetEvent) return ResetEvent(handle_) != FALSE;
    if (kind_ == LowerKind::kMutex) return ReleaseMutex(handle_) != FALSE;
    return true;
  }

  // Whether the object is signalled, leaving it unsignalled.
  [[nodiscard]] bool TakeIfSignalled() {
    if (WaitForSingleObject(handle_, 0) != WAIT_OBJECT_0) return false;
    return Untake();
  }

 private:
  LowerKind kind_;
  HANDLE handle_ = nullptr;
};

enum class Order {
  // The lower object signalled, then the higher auto-reset event: the
  // lower one is the answer and the higher one keeps its signal.
  kLowerThenHigher,
  // The higher event alone until the wait answers, then the lower object:
  // the higher one is the answer and the lower one gets its signal whole.
  kHigherAloneThenLower,
};

struct Case {
  const char* what;
  LowerKind lower;
  Order order;
  bool named;
};

std::string CaseName(const testing::TestParamInfo<Case>& info) { return info.param.what; }

void PrintTo(const Case& c, std::ostream* out) { *out << c.what; }

// Probes without pause until the wait answers (or a scaled time is up).
DWORD ProbeUntilAnswered(const HANDLE (&handles)[2]) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::milliseconds(ScaledMs(10000));
  DWORD result = WAIT_TIMEOUT;
  do {
    result = WaitForMultipleObjects(2, handles, FALSE, 0);
  } while (result == WAIT_TIMEOUT && std::chrono::steady_clock::now() < give_up);
  return result;
}

// The rounds' answers, judged once the signaller has done its steps; each
// round leaves both objects unsignalled for the next.
class Tally {
 public:
  explicit Tally(DWORD expected) : expected_(expected) {}

  void Judge(int round, DWORD result, LowerObject& lower, HANDLE higher) {
    if (result != expected_ && wrong_answers_++ == 0) {
      first_wrong_ = round;
      first_wrong_answer_ = result;
    }
    // The answer's own signal is taken; the other object's must be there.
    const bool answer_was_lower = result == WAIT_OBJECT_0;
    const bool answer_was_higher = result == WAIT_OBJECT_0 + 1;
    if (answer_was_lower && !lower.Untake()) ++lost_signals_;
    const bool lower_left = lower.TakeIfSignalled();
    const bool higher_left = WaitForSingleObject(higher, 0) == WAIT_OBJECT_0;
    if (answer_was_lower && !higher_left) ++lost_signals_;
    if (answer_was_higher && !lower_left) ++lost_signals_;
  }

  void Expect() const {
    EXPECT_EQ(0, wrong_answers_) << "in the rounds run; the first in round " << first_wrong_ << ": "
                                 << first_wrong_answer_;
    EXPECT_EQ(0, lost_signals_) << "signals consumed that were not the answer's, in the rounds run";
  }

 private:
  const DWORD expected_;
  int wrong_answers_ = 0;
  int first_wrong_ = 0;
  DWORD first_wrong_answer_ = 0;
  int lost_signals_ = 0;
};

DWORD ExpectedAnswer(Order order) { return order == Order::kLowerThenHigher ? WAIT_OBJECT_0 : WAIT_OBJECT_0 + 1; }

class MultiWaitLowestIndex : public testing::TestWithParam<Case> {};

// The fault each case catches: a wait that took the higher auto-reset event
// after the lower object was signalled, without looking at the lower one
// again, answers with the higher one; one that took a signal and answered
// another loses it.
TEST_P(MultiWaitLowestIndex, AnswersTheLowestSignalledAndConsumesOnlyItsSignal) {
  const Case& c = GetParam();
  LowerObject lower(c.lower, c.named ? UniqueName("lower") : std::string());
  const std::string higher_name = c.named ? UniqueName("higher") : std::string();
  HANDLE higher = CreateEventA(nullptr, FALSE, FALSE, c.named ? higher_name.c_str() : nullptr);
  ASSERT_NE(nullptr, lower.Handle());
  ASSERT_NE(nullptr, higher);
  const HANDLE handles[] = {lower.Handle(), higher};

  RoundFlag start, ready, answered, done;
  // The round whose probes have begun: the signaller waits for it without
  // sleeping, so that its steps fall among the waiter's looks.
  std::atomic<int> probing{0};
  int signaller_failures = 0;
  // The last round the waiter runs, told before it posts the round after.
  std::atomic<int> last{kRounds};
  std::thread signaller([&] {
    for (int r = 1; r <= kRounds; ++r) {
      if (!start.WaitFor(r)) return;
      if (r > last.load()) return;
      bool ok = lower.Hold();
      ready.Post(r);
      const auto give_up = std::chrono::steady_clock::now() + std::chrono::milliseconds(ScaledMs(10000));
      while (probing.load() < r && std::chrono::steady_clock::now() < give_up) std::this_thread::yield();
      ok = probing.load() >= r && ok;
      if (c.order == Order::kLowerThenHigher) {
        ok = lower.Signal() && ok;
        ok = SetEvent(higher) != FALSE && ok;
      } else {
        ok = SetEvent(higher) != FALSE && ok;
        ok = answered.WaitFor(r) && ok;
        ok = lower.Signal() && ok;
      }
      signaller_failures += ok ? 0 : 1;
      done.Post(r);
    }
  });

  Tally tally(ExpectedAnswer(c.order));
  const RoundBudget budget;
  int unfinished = 0;
  int rounds_run = 0;
  for (int r = 1; r <= kRounds; ++r) {
    if (!budget.Left(r)) {
      last.store(r - 1);
      start.Post(r);
      break;
    }
    start.Post(r);
    if (!ready.WaitFor(r)) {
      ++unfinished;
      break;
    }
    probing.store(r);
    const DWORD result = ProbeUntilAnswered(handles);
    answered.Post(r);
    if (!done.WaitFor(r)) {
      ++unfinished;
      break;
    }
    tally.Judge(r, result, lower, higher);
    rounds_run = r;
  }
  budget.Tell(rounds_run);
  if (unfinished != 0) {
    probing.store(kRounds);  // lets the signaller run out
    start.Post(kRounds);
  }
  signaller.join();
  CloseHandle(higher);

  EXPECT_EQ(0, unfinished) << "a round's handshake timed out";
  EXPECT_EQ(0, signaller_failures) << "signalling calls that failed";
  tally.Expect();
}

const Case kCases[] = {
    {"ManualResetEventThenAutoResetEvent", LowerKind::kManualResetEvent, Order::kLowerThenHigher, false},
    {"AutoResetEventThenAutoResetEvent", LowerKind::kAutoResetEvent, Order::kLowerThenHigher, false},
    {"SemaphoreThenAutoResetEvent", LowerKind::kSemaphore, Order::kLowerThenHigher, false},
    {"MutexThenAutoResetEvent", LowerKind::kMutex, Order::kLowerThenHigher, false},
    {"AutoResetEventAloneThenManualResetEvent", LowerKind::kManualResetEvent, Order::kHigherAloneThenLower, false},
    {"AutoResetEventAloneThenAutoResetEvent", LowerKind::kAutoResetEvent, Order::kHigherAloneThenLower, false},
    {"AutoResetEventAloneThenSemaphore", LowerKind::kSemaphore, Order::kHigherAloneThenLower, false},
    {"AutoResetEventAloneThenMutex", LowerKind::kMutex, Order::kHigherAloneThenLower, false},
    {"NamedManualResetEventThenAutoResetEvent", LowerKind::kManualResetEvent, Order::kLowerThenHigher, true},
    {"NamedAutoResetEventThenAutoResetEvent", LowerKind::kAutoResetEvent, Order::kLowerThenHigher, true},
    {"NamedSemaphoreThenAutoResetEvent", LowerKind::kSemaphore, Order::kLowerThenHigher, true},
    {"NamedMutexThenAutoResetEvent", LowerKind::kMutex, Order::kLowerThenHigher, true},
    {"NamedAutoResetEventAloneThenManualResetEvent", LowerKind::kManualResetEvent, Order::kHigherAloneThenLower,
     true},
    {"NamedAutoResetEventAloneThenAutoResetEvent", LowerKind::kAutoResetEvent, Order::kHigherAloneThenLower, true},
    {"NamedAutoResetEventAloneThenSemaphore", LowerKind::kSemaphore, Order::kHigherAloneThenLower, true},
    {"NamedAutoResetEventAloneThenMutex", LowerKind::kMutex, Order::kHigherAloneThenLower, true},
};

INSTANTIATE_TEST_SUITE_P(Kinds, MultiWaitLowestIndex, testing::ValuesIn(kCases), CaseName);

// ---- The signaller in another process -----------------------------------------

// Opens the lower object of kind args[0] named args[1] and the higher
// auto-reset event args[2], and signals them as told, one line a step:
// "hold" (a mutex: take it) -> "held"; "lower-then-higher", "higher",
// "lower" -> "done" (or "failed").
ZAV_TEST_HELPER(multi_wait_signaller) {
  LowerObject lower(static_cast<LowerKind>(std::stoi(args.at(0))), args.at(1));
  HANDLE higher = CreateEventA(nullptr, FALSE, FALSE, args.at(2).c_str());
  if (lower.Handle() == nullptr || higher == nullptr) return 1;
  for (;;) {
    const std::string step = zav_test::HelperHear();
    if (step.empty()) break;
    bool ok = true;
    if (step == "hold") {
      zav_test::HelperSay(lower.Hold() ? "held" : "failed");
      continue;
    }
    if (step == "lower-then-higher" || step == "lower") ok = lower.Signal();
    if (step == "lower-then-higher" || step == "higher") ok = SetEvent(higher) != FALSE && ok;
    zav_test::HelperSay(ok ? "done" : "failed");
  }
  CloseHandle(higher);
  return 0;
}

class MultiWaitLowestIndexAcrossProcesses : public testing::TestWithParam<Case> {};

// As above, with named objects signalled by another process: its steps
// reach the waiter's looks through the records both map, and its signals go
// through the same state locks.
TEST_P(MultiWaitLowestIndexAcrossProcesses, AnswersTheLowestSignalledAndConsumesOnlyItsSignal) {
  const Case& c = GetParam();
  const std::string lower_name = UniqueName("lower");
  const std::string higher_name = UniqueName("higher");
  LowerObject lower(c.lower, lower_name);
  HANDLE higher = CreateEventA(nullptr, FALSE, FALSE, higher_name.c_str());
  ASSERT_NE(nullptr, lower.Handle());
  ASSERT_NE(nullptr, higher);
  const HANDLE handles[] = {lower.Handle(), higher};
  zav_test::HelperProcess signaller("multi_wait_signaller",
                                    {std::to_string(static_cast<int>(c.lower)), lower_name, higher_name});

  Tally tally(ExpectedAnswer(c.order));
  const RoundBudget budget;
  int unfinished = 0;
  int rounds_run = 0;
  for (int r = 1; budget.Left(r) && unfinished == 0; ++r) {
    signaller.Send("hold");
    if (!signaller.WaitForLine("held")) {
      ++unfinished;
      break;
    }
    // The waiter probes from the moment the step is sent; the signaller's
    // steps fall among its looks.
    signaller.Send(c.order == Order::kLowerThenHigher ? "lower-then-higher" : "higher");
    const DWORD result = ProbeUntilAnswered(handles);
    if (!signaller.WaitForLine("done")) ++unfinished;
    if (c.order == Order::kHigherAloneThenLower) {
      signaller.Send("lower");
      if (!signaller.WaitForLine("done")) ++unfinished;
    }
    tally.Judge(r, result, lower, higher);
    rounds_run = r;
  }
  budget.Tell(rounds_run);
  signaller.Send("");
  EXPECT_EQ(0, signaller.Wait());
  CloseHandle(higher);

  EXPECT_EQ(0, unfinished) << "a round's step was not answered";
  tally.Expect();
}

const Case kNamedCases[] = {
    {"ManualResetEventThenAutoResetEvent", LowerKind::kManualResetEvent, Order::kLowerThenHigher, true},
    {"AutoResetEventThenAutoResetEvent", LowerKind::kAutoResetEvent, Order::kLowerThenHigher, true},
    {"SemaphoreThenAutoResetEvent", LowerKind::kSemaphore, Order::kLowerThenHigher, true},
    {"MutexThenAutoResetEvent", LowerKind::kMutex, Order::kLowerThenHigher, true},
    {"AutoResetEventAloneThenManualResetEvent", LowerKind::kManualResetEvent, Order::kHigherAloneThenLower, true},
    {"AutoResetEventAloneThenAutoResetEvent", LowerKind::kAutoResetEvent, Order::kHigherAloneThenLower, true},
    {"AutoResetEventAloneThenSemaphore", LowerKind::kSemaphore, Order::kHigherAloneThenLower, true},
    {"AutoResetEventAloneThenMutex", LowerKind::kMutex, Order::kHigherAloneThenLower, true},
};

INSTANTIATE_TEST_SUITE_P(Kinds, MultiWaitLowestIndexAcrossProcesses, testing::ValuesIn(kNamedCases), CaseName);

}  // namespace
