// The answer of a multi-object wait raced against a signaller (a thread, or
// another process for named objects): a lower object signalled before a
// higher auto-reset event is the answer, the higher one is the answer while
// it alone is signalled, and no signal but the answer's is consumed. The
// waiter probes without pause, so its look at the objects overlaps the
// signaller's steps in many rounds: each case counts the rounds whose steps
// before the answer all fell inside the answering call (the race it judges)
// and fails with its counts when too few did to judge anything.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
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
// The raced rounds a case needs to judge anything, and the rounds it runs
// beyond kRounds until it has them (the signaller in another process races
// in about one round of a hundred).
constexpr int kRacesNeeded = 50;
constexpr int kMostRounds = 4 * kRounds;
// The rounds a case runs at most, and for how long: on a quiet machine all
// of them in about a second. Each round is four hand-overs between two
// threads (or processes) and a waiter that probes without pause, so on
// cores other programs keep busy a round costs a scheduler's time slice or
// more: there the case runs fewer rounds instead of for many minutes, and
// says how many (a preempted call races more often, so the rounds that
// raced stay many).
constexpr std::chrono::seconds kRoundTime{10};

class RoundBudget {
 public:
  // Whether round `round` runs, after `raced` rounds raced.
  bool Left(int round, int raced) const {
    return (round <= kRounds || (raced < kRacesNeeded && round <= kMostRounds)) &&
           std::chrono::steady_clock::now() < end_;
  }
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

// The signaller's steps as the waiter sees them: before the first step of
// round r it stores Begun(r), once the last step before the answer has
// returned Finished(r).
int Begun(int round) { return 2 * round - 1; }
int Finished(int round) { return 2 * round; }

// The rounds that raced: their steps before the answer all fell inside the
// call that answered (it began before the first of them and returned after
// the last). A faulty wait can show its fault only in such a round.
class RaceCount {
 public:
  void Count(bool raced) { raced_ += raced ? 1 : 0; }
  int Raced() const { return raced_; }
  // Fails when too few rounds raced; skips, with the counts, where the
  // process has one processor only, on which the two sides never run at
  // once (a race then needs the scheduler to switch inside the call).
  void Expect(int rounds_run) const {
    testing::Test::RecordProperty("raced_rounds", raced_);
    std::cout << raced_ << " of " << rounds_run << " rounds raced\n";
    if (raced_ >= kRacesNeeded) return;
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) < 2) {
      GTEST_SKIP() << "one processor only: " << raced_ << " of " << rounds_run << " rounds raced, not "
                   << kRacesNeeded;
    }
    ADD_FAILURE() << raced_ << " of " << rounds_run << " rounds had their steps inside the answering call, not "
                  << kRacesNeeded << ": too few to judge the race";
  }

 private:
  int raced_ = 0;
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
// `raced`: the signaller's steps of `round` before the answer (`steps`)
// all fell inside the call that answered.
DWORD ProbeUntilAnswered(const HANDLE (&handles)[2], const std::atomic<int>& steps, int round, bool& raced) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::milliseconds(ScaledMs(10000));
  DWORD result = WAIT_TIMEOUT;
  raced = false;
  do {
    const int before = steps.load();
    result = WaitForMultipleObjects(2, handles, FALSE, 0);
    if (result != WAIT_TIMEOUT) raced = before < Begun(round) && steps.load() >= Finished(round);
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
  std::atomic<int> last{kMostRounds};
  std::atomic<int> steps{0};
  std::thread signaller([&] {
    for (int r = 1; r <= kMostRounds; ++r) {
      if (!start.WaitFor(r)) return;
      if (r > last.load()) return;
      bool ok = lower.Hold();
      ready.Post(r);
      const auto give_up = std::chrono::steady_clock::now() + std::chrono::milliseconds(ScaledMs(10000));
      while (probing.load() < r && std::chrono::steady_clock::now() < give_up) std::this_thread::yield();
      ok = probing.load() >= r && ok;
      steps.store(Begun(r));
      if (c.order == Order::kLowerThenHigher) {
        ok = lower.Signal() && ok;
        ok = SetEvent(higher) != FALSE && ok;
        steps.store(Finished(r));
      } else {
        ok = SetEvent(higher) != FALSE && ok;
        steps.store(Finished(r));
        ok = answered.WaitFor(r) && ok;
        ok = lower.Signal() && ok;
      }
      signaller_failures += ok ? 0 : 1;
      done.Post(r);
    }
  });

  Tally tally(ExpectedAnswer(c.order));
  RaceCount races;
  const RoundBudget budget;
  int unfinished = 0;
  int rounds_run = 0;
  for (int r = 1; r <= kMostRounds; ++r) {
    if (!budget.Left(r, races.Raced())) {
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
    bool raced = false;
    const DWORD result = ProbeUntilAnswered(handles, steps, r, raced);
    answered.Post(r);
    if (!done.WaitFor(r)) {
      ++unfinished;
      break;
    }
    tally.Judge(r, result, lower, higher);
    races.Count(raced);
    rounds_run = r;
  }
  budget.Tell(rounds_run);
  if (unfinished != 0) {
    probing.store(kMostRounds);  // lets the signaller run out
    start.Post(kMostRounds);
  }
  signaller.join();
  CloseHandle(higher);

  EXPECT_EQ(0, unfinished) << "a round's handshake timed out";
  EXPECT_EQ(0, signaller_failures) << "signalling calls that failed";
  tally.Expect();
  races.Expect(rounds_run);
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

// The signaller's steps (Begun, Finished) in a file of the test's own that
// both processes map.
class SharedSteps {
 public:
  // Makes the file when `make` (and removes it at the end), else opens it.
  SharedSteps(const std::string& path, bool make) : path_(make ? path : std::string()) {
    const int file = ::open(path.c_str(), make ? O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC : O_RDWR | O_CLOEXEC, 0600);
    if (file < 0) return;
    if (!make || ::ftruncate(file, sizeof(std::atomic<int>)) == 0) {
      void* view = ::mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE, MAP_SHARED, file, 0);
      if (view != MAP_FAILED) steps_ = static_cast<std::atomic<int>*>(view);
    }
    ::close(file);
  }
  ~SharedSteps() {
    if (steps_ != nullptr) ::munmap(steps_, sizeof(std::atomic<int>));
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  SharedSteps(const SharedSteps&) = delete;
  SharedSteps& operator=(const SharedSteps&) = delete;

  // Null when the file could not be made or mapped.
  std::atomic<int>* Steps() const { return steps_; }

 private:
  std::string path_;
  std::atomic<int>* steps_ = nullptr;
};

static_assert(std::atomic<int>::is_always_lock_free, "the steps are shared between processes");

// Opens the lower object of kind args[0] named args[1], the higher
// auto-reset event args[2] and the steps file args[3], and signals them as
// told, one line a step: "hold" (a mutex: take it) -> "held";
// "lower-then-higher", "higher" (each a round's steps before the answer,
// marked in the steps file), "lower" -> "done" (or "failed").
ZAV_TEST_HELPER(multi_wait_signaller) {
  LowerObject lower(static_cast<LowerKind>(std::stoi(args.at(0))), args.at(1));
  HANDLE higher = CreateEventA(nullptr, FALSE, FALSE, args.at(2).c_str());
  const SharedSteps shared(args.at(3), false);
  if (lower.Handle() == nullptr || higher == nullptr || shared.Steps() == nullptr) return 1;
  int round = 0;
  for (;;) {
    const std::string step = zav_test::HelperHear();
    if (step.empty()) break;
    bool ok = true;
    if (step == "hold") {
      zav_test::HelperSay(lower.Hold() ? "held" : "failed");
      continue;
    }
    const bool before_the_answer = step == "lower-then-higher" || step == "higher";
    if (before_the_answer) shared.Steps()->store(Begun(++round));
    if (step == "lower-then-higher" || step == "lower") ok = lower.Signal();
    if (before_the_answer) {
      ok = SetEvent(higher) != FALSE && ok;
      shared.Steps()->store(Finished(round));
    }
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
  const std::string steps_file = (std::filesystem::temp_directory_path() / UniqueName("steps")).string();
  const SharedSteps shared(steps_file, true);
  ASSERT_NE(nullptr, shared.Steps()) << steps_file;
  zav_test::HelperProcess signaller("multi_wait_signaller",
                                    {std::to_string(static_cast<int>(c.lower)), lower_name, higher_name, steps_file});

  Tally tally(ExpectedAnswer(c.order));
  RaceCount races;
  const RoundBudget budget;
  int unfinished = 0;
  int rounds_run = 0;
  for (int r = 1; budget.Left(r, races.Raced()) && unfinished == 0; ++r) {
    signaller.Send("hold");
    if (!signaller.WaitForLine("held")) {
      ++unfinished;
      break;
    }
    // The waiter probes from the moment the step is sent; the signaller's
    // steps fall among its looks.
    signaller.Send(c.order == Order::kLowerThenHigher ? "lower-then-higher" : "higher");
    bool raced = false;
    const DWORD result = ProbeUntilAnswered(handles, *shared.Steps(), r, raced);
    if (!signaller.WaitForLine("done")) ++unfinished;
    if (c.order == Order::kHigherAloneThenLower) {
      signaller.Send("lower");
      if (!signaller.WaitForLine("done")) ++unfinished;
    }
    tally.Judge(r, result, lower, higher);
    races.Count(raced);
    rounds_run = r;
  }
  budget.Tell(rounds_run);
  signaller.Send("");
  EXPECT_EQ(0, signaller.Wait());
  CloseHandle(higher);

  EXPECT_EQ(0, unfinished) << "a round's step was not answered";
  tally.Expect();
  races.Expect(rounds_run);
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
