// A peer process that holds a named object's state lock, or a looker's seat,
// through its own mapping of the record and the calls a multi-object wait
// makes: one that dies holding it hands it on to the next signal or
// multi-object wait, and its seat is cleared so that later signals take no
// lock; one that keeps holding it (stopped, say) delays a wait no longer
// than the wait's own time-out, and a signal only once; no signal is lost
// either way.
#include <gtest/gtest.h>

#include <iostream>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/handles.h"
#include "platform/win32/synchronization.h"
#include "platform/win32/waits.h"
#include "tests/platform/win32/stopwatch.h"
#include "tests/support/object_record_writer.h"
#include "tests/support/process_state.h"
#include "tests/support/unique_name.h"
#include "tools/time_scale.h"

namespace {

using Zav::tools::ScaledMs;
using zav_test::ObjectRecordWriter;
using zav_test::Stopwatch;
using zav_test::UniqueName;

enum class Kind { kEvent, kSemaphore, kMutex };

// What meets the held lock: the object's own signal, or a multi-object wait
// on it (signalled before the peer took the lock).
enum class Operation { kSignal, kMultiObjectWait };

struct Case {
  const char* what;
  Kind kind;
  Operation operation;
  bool peer_dies;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.what; }
std::string CaseName(const testing::TestParamInfo<Case>& info) { return info.param.what; }

HANDLE Create(Kind kind, const std::string& name) {
  switch (kind) {
    case Kind::kEvent: return CreateEventA(nullptr, FALSE, FALSE, name.c_str());
    case Kind::kSemaphore: return CreateSemaphoreA(nullptr, 0, 1, name.c_str());
    case Kind::kMutex: return CreateMutexA(nullptr, TRUE, name.c_str());  // unsignalled: ours
  }
  return nullptr;
}

BOOL Signal(Kind kind, HANDLE object) {
  switch (kind) {
    case Kind::kEvent: return SetEvent(object);
    case Kind::kSemaphore: return ReleaseSemaphore(object, 1, nullptr);
    case Kind::kMutex: return ReleaseMutex(object);
  }
  return FALSE;
}

class StateLockHolder : public testing::TestWithParam<Case> {};

// The faults: a dead holder's lock never taken over (every later signal
// pays the wait, and the lock stays marked as its holder's), a wait for a
// live holder without a bound (the test hangs, or exceeds its time), a
// signal dropped when the lock could not be had.
TEST_P(StateLockHolder, NeitherWedgesNorLosesTheSignal) {
  const Case& c = GetParam();
  const std::string name = UniqueName();
  HANDLE object = Create(c.kind, name);
  ASSERT_NE(nullptr, object);
  HANDLE other = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  ASSERT_NE(nullptr, other);
  const HANDLE handles[] = {object, other};

  if (c.operation == Operation::kMultiObjectWait) {
    ASSERT_TRUE(Signal(c.kind, object));
  }
  ObjectRecordWriter peer(name);
  ASSERT_EQ("state locked", peer.Ask("lock-state"));
  if (c.peer_dies) peer.Kill();

  Stopwatch watch;
  DWORD answer = WAIT_FAILED;
  if (c.operation == Operation::kSignal) {
    EXPECT_TRUE(Signal(c.kind, object)) << "error " << GetLastError();
  } else {
    answer = WaitForMultipleObjects(2, handles, FALSE, ScaledMs(10000));
  }
  EXPECT_LT(watch.ElapsedMs(), static_cast<long long>(ScaledMs(5000)));

  if (!c.peer_dies) {
    ASSERT_EQ("state unlocked", peer.Ask("unlock-state"));
  }
  // A dead holder's seat was cleared, so that later signals take no lock;
  // its lock is taken over (made consistent) by the next that does.
  ObjectRecordWriter looker(name);
  EXPECT_EQ("lookers 0", looker.Ask("lookers"));
  const std::string state = looker.Ask("try-state");
  EXPECT_TRUE(state == "state free" || (c.peer_dies && state == "state owner died")) << state;

  if (c.operation == Operation::kSignal) {
    answer = WaitForMultipleObjects(2, handles, FALSE, ScaledMs(10000));
  }
  EXPECT_EQ(WAIT_OBJECT_0, answer) << "the signal was lost";
  if (c.kind == Kind::kMutex) {
    EXPECT_TRUE(ReleaseMutex(object));
  } else {
    EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForSingleObject(object, 0)) << "taken once, signalled twice";
  }
  CloseHandle(other);
  CloseHandle(object);
}

const Case kCases[] = {
    {"EventSetAfterTheHolderDied", Kind::kEvent, Operation::kSignal, true},
    {"EventSetWhileThePeerHoldsIt", Kind::kEvent, Operation::kSignal, false},
    {"EventWaitedForAfterTheHolderDied", Kind::kEvent, Operation::kMultiObjectWait, true},
    {"EventWaitedForWhileThePeerHoldsIt", Kind::kEvent, Operation::kMultiObjectWait, false},
    {"SemaphoreReleasedAfterTheHolderDied", Kind::kSemaphore, Operation::kSignal, true},
    {"SemaphoreReleasedWhileThePeerHoldsIt", Kind::kSemaphore, Operation::kSignal, false},
    {"SemaphoreWaitedForAfterTheHolderDied", Kind::kSemaphore, Operation::kMultiObjectWait, true},
    {"SemaphoreWaitedForWhileThePeerHoldsIt", Kind::kSemaphore, Operation::kMultiObjectWait, false},
    {"MutexReleasedAfterTheHolderDied", Kind::kMutex, Operation::kSignal, true},
    {"MutexReleasedWhileThePeerHoldsIt", Kind::kMutex, Operation::kSignal, false},
    {"MutexWaitedForAfterTheHolderDied", Kind::kMutex, Operation::kMultiObjectWait, true},
    {"MutexWaitedForWhileThePeerHoldsIt", Kind::kMutex, Operation::kMultiObjectWait, false},
};

INSTANTIATE_TEST_SUITE_P(Kinds, StateLockHolder, testing::ValuesIn(kCases), CaseName);

// ---- A looker stopped in its look ---------------------------------------------

// The kinds again, each with what a signal adds and how it is taken back.
struct StoppedCase {
  const char* what;
  Kind kind;
};

void PrintTo(const StoppedCase& c, std::ostream* out) { *out << c.what; }
std::string StoppedCaseName(const testing::TestParamInfo<StoppedCase>& info) { return info.param.what; }

HANDLE CreateToCount(Kind kind, const std::string& name, int signals) {
  // A semaphore counts each signal; a mutex is owned by this thread.
  if (kind == Kind::kSemaphore) return CreateSemaphoreA(nullptr, 0, signals, name.c_str());
  return Create(kind, name);
}

// One signal of the case's kind: a mutex this thread owns is taken once
// more (a single-object wait takes no state lock), then released.
bool SignalOnce(Kind kind, HANDLE object) {
  if (kind == Kind::kMutex && WaitForSingleObject(object, 0) != WAIT_OBJECT_0) return false;
  return Signal(kind, object) != FALSE;
}

// `wait` on a thread of its own, where a mutex this thread owns is not
// signalled.
template <class Wait>
void OnOtherThread(Wait wait) {
  std::thread other(wait);
  other.join();
}

class StoppedLooker : public testing::TestWithParam<StoppedCase> {};

// The peer holds the state lock from its seat, as a multi-object wait does
// while it looks, and is stopped there (SIGSTOP). The faults: a probe
// (time-out 0) that waits for the lock; a wait that outlasts its own
// time-out waiting for it; every signal paying the lock's bound while the
// peer stays stopped; a signal lost because the lock was not had.
TEST_P(StoppedLooker, DelaysNoWaitPastItsTimeOutAndEachSignalAtMostOnce) {
  const StoppedCase& c = GetParam();
  constexpr int kSignals = 20;
  const std::string name = UniqueName();
  HANDLE object = CreateToCount(c.kind, name, kSignals);
  ASSERT_NE(nullptr, object);
  HANDLE other = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  ASSERT_NE(nullptr, other);
  const HANDLE handles[] = {object, other};
  ObjectRecordWriter peer(name);
  ASSERT_EQ("state locked", peer.Ask("lock-state"));
  zav_test::StoppedProcess stopped(peer.Pid());
  ASSERT_TRUE(stopped.Stopped());
  ObjectRecordWriter looker(name);
  ASSERT_EQ("state busy", looker.Ask("try-state"));

  long long probe_ms = 0;
  long long short_ms = 0;
  long long wait_ms = 0;
  OnOtherThread([&] {
    Stopwatch probe_watch;
    EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForMultipleObjects(2, handles, FALSE, 0));
    probe_ms = probe_watch.ElapsedMs();
    Stopwatch short_watch;
    EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForMultipleObjects(2, handles, FALSE, 1));
    short_ms = short_watch.ElapsedMs();
    Stopwatch wait_watch;
    EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForMultipleObjects(2, handles, FALSE, 50));
    wait_ms = wait_watch.ElapsedMs();
  });

  std::vector<long long> signal_ms;
  int delivered = 0;
  for (int i = 0; i < kSignals; ++i) {
    Stopwatch watch;
    delivered += SignalOnce(c.kind, object) ? 1 : 0;
    signal_ms.push_back(watch.ElapsedMs());
  }
  long long later_max = 0;
  long long later_total = 0;
  for (size_t i = 1; i < signal_ms.size(); ++i) {
    later_total += signal_ms[i];
    if (signal_ms[i] > later_max) later_max = signal_ms[i];
  }
  std::cout << c.what << ": probe " << probe_ms << " ms, 1 ms wait " << short_ms << " ms, 50 ms wait " << wait_ms
            << " ms, first signal " << signal_ms[0] << " ms, later signals at most " << later_max << " ms, "
            << kSignals << " signals " << signal_ms[0] + later_total << " ms\n";

  // A probe only tries; a wait keeps its time-out (the lock's own bound is
  // 100 ms); the first signal waits the bound at most, the later ones not
  // at all. The faults wait the bound each time: the probe and the 1 ms
  // wait tell them, the 50 ms wait is held to its time-out and a busy
  // machine's share.
  EXPECT_LT(probe_ms, static_cast<long long>(ScaledMs(25)));
  EXPECT_LT(short_ms, 1 + static_cast<long long>(ScaledMs(25)));
  EXPECT_GE(wait_ms, 50);
  EXPECT_LT(wait_ms, 50 + static_cast<long long>(ScaledMs(50)));
  EXPECT_LT(signal_ms[0], 100 + static_cast<long long>(ScaledMs(50)));
  EXPECT_LT(later_total, static_cast<long long>(ScaledMs(150)));
  EXPECT_EQ(kSignals, delivered) << "error " << GetLastError();

  stopped.Resume();
  ASSERT_EQ("state unlocked", peer.Ask("unlock-state"));
  // Every signal is there: the event set, the semaphore at its count, the
  // mutex free once its owner's first hold goes too.
  if (c.kind == Kind::kMutex) {
    EXPECT_TRUE(ReleaseMutex(object));
  }
  const int expected = c.kind == Kind::kSemaphore ? kSignals : 1;
  OnOtherThread([&] {
    for (int i = 0; i < expected; ++i) {
      EXPECT_EQ(WAIT_OBJECT_0, WaitForMultipleObjects(2, handles, FALSE, ScaledMs(10000))) << "signal " << i;
    }
    if (c.kind == Kind::kMutex) {
      EXPECT_TRUE(ReleaseMutex(object));
    } else {
      EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForSingleObject(object, 0)) << "more signals than made";
    }
  });
  EXPECT_EQ("lookers 0", looker.Ask("lookers"));
  CloseHandle(other);
  CloseHandle(object);
}

const StoppedCase kStoppedCases[] = {
    {"Event", Kind::kEvent},
    {"Semaphore", Kind::kSemaphore},
    {"Mutex", Kind::kMutex},
};

INSTANTIATE_TEST_SUITE_P(Kinds, StoppedLooker, testing::ValuesIn(kStoppedCases), StoppedCaseName);

// ---- A looker's seat left behind -----------------------------------------------

// How the seat's holder is left: killed (SIGKILL) in its seat, before or
// while it holds the state lock; stopped in it (alive); or no holder at all
// (bits a peer wrote into the record).
enum class Left { kKilled, kStopped, kForged };

struct SeatCase {
  const char* what;
  const char* command;  // what the peer does before it is left so
  Left left;
};

void PrintTo(const SeatCase& c, std::ostream* out) { *out << c.what; }
std::string SeatCaseName(const testing::TestParamInfo<SeatCase>& info) { return info.param.what; }

class LeftSeat : public testing::TestWithParam<SeatCase> {};

// The faults: a seat whose look died (or a bit with no seat behind it)
// kept for good, so that every later signal takes the locked path; a seat
// taken from a look that is alive though stopped (its look would then race
// signals made without the lock).
TEST_P(LeftSeat, IsClearedByTheNextSignalOnlyWhenNoLiveLookHoldsIt) {
  const SeatCase& c = GetParam();
  const std::string name = UniqueName();
  HANDLE event = CreateEventA(nullptr, FALSE, FALSE, name.c_str());
  ASSERT_NE(nullptr, event);
  ObjectRecordWriter peer(name);
  ObjectRecordWriter looker(name);
  std::optional<zav_test::StoppedProcess> stopped;
  if (c.left == Left::kForged) {
    ASSERT_EQ("forged", peer.Ask(c.command));
  } else {
    ASSERT_EQ(std::string(c.command) == "take-seat" ? "seated" : "state locked", peer.Ask(c.command));
  }
  const std::string seated = looker.Ask("lookers");
  ASSERT_NE("lookers 0", seated);
  if (c.left == Left::kKilled) peer.Kill();
  if (c.left == Left::kStopped) {
    stopped.emplace(peer.Pid());
    ASSERT_TRUE(stopped->Stopped());
  }

  EXPECT_TRUE(SetEvent(event)) << "error " << GetLastError();
  EXPECT_EQ(c.left == Left::kStopped ? seated : std::string("lookers 0"), looker.Ask("lookers"));
  // The signal was made, and the next one too.
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(event, 0));
  EXPECT_TRUE(SetEvent(event));
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(event, 0));

  if (stopped) {
    stopped->Resume();
    ASSERT_EQ("state unlocked", peer.Ask("unlock-state"));
    EXPECT_EQ("lookers 0", looker.Ask("lookers"));
  }
  CloseHandle(event);
}

const SeatCase kSeatCases[] = {
    {"KilledInItsSeat", "take-seat", Left::kKilled},
    {"KilledHoldingTheStateLock", "lock-state", Left::kKilled},
    {"StoppedInItsSeat", "take-seat", Left::kStopped},
    {"BitsWrittenWithoutASeat", "forge-lookers 9223372036854775809", Left::kForged},
};

INSTANTIATE_TEST_SUITE_P(Holders, LeftSeat, testing::ValuesIn(kSeatCases), SeatCaseName);

}  // namespace
