// A peer process that holds a named object's state lock, through its own
// mapping of the record: one that dies holding it hands it on to the next
// signal or multi-object wait, one that keeps holding it (stopped, say)
// delays them by a bounded time only, and no signal is lost either way.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/win32/handles.h"
#include "platform/win32/synchronization.h"
#include "platform/win32/waits.h"
#include "tests/platform/win32/stopwatch.h"
#include "tests/support/object_record_writer.h"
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
  // A dead holder's lock was taken over (made consistent) and given back.
  ObjectRecordWriter looker(name);
  EXPECT_EQ("state free", looker.Ask("try-state"));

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

}  // namespace
