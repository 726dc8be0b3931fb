// Waits: time-outs honoured, the lowest signalled index of a multi-object
// wait, wake-ups from other threads and processes, abandoned mutexes seen by
// multi-object waits, and the WAIT_FAILED cases.
#include "platform/win32/waits.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/win32/file_mapping.h"
#include "platform/win32/handles.h"
#include "platform/win32/kernel_object.h"
#include "platform/win32/last_error.h"
#include "platform/win32/synchronization.h"
#include "tests/platform/win32/kernel_shell.h"
#include "tests/platform/win32/stopwatch.h"
#include "tests/support/unique_name.h"

namespace {

using zav_test::KernelShell;
using zav_test::Stopwatch;
using zav_test::UniqueName;

// Auto-reset events, closed at the end of the test.
class Events {
 public:
  explicit Events(int count) {
    for (int i = 0; i < count; ++i) handles_.push_back(CreateEventA(nullptr, FALSE, FALSE, nullptr));
  }
  // The object owns its handles, so it must outlive each wait and each thread that signals them,
  // and it must not be copied, or they would be closed twice.
  ~Events() {
    for (HANDLE handle : handles_) CloseHandle(handle);
  }
  HANDLE operator[](size_t i) const { return handles_[i]; }
  const HANDLE* data() const { return handles_.data(); }
  DWORD size() const { return static_cast<DWORD>(handles_.size()); }

 private:
  std::vector<HANDLE> handles_;
};

TEST(Waits, TimeOutsAreHonoured) {
  Events events(3);
  {
    Stopwatch watch;
    EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForSingleObject(events[0], 100));
    // The lower bound sits a little under the 100 ms asked for, to allow for clock granularity;
    // the wide upper bound keeps a loaded machine from failing the test.
    EXPECT_GE(watch.ElapsedMs(), 90);
    EXPECT_LT(watch.ElapsedMs(), 5000);
  }
  {
    Stopwatch watch;
    EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForMultipleObjects(events.size(), events.data(), FALSE, 100));
    EXPECT_GE(watch.ElapsedMs(), 90);
    EXPECT_LT(watch.ElapsedMs(), 5000);
  }
  {
    HANDLE owned = CreateMutexA(nullptr, TRUE, nullptr);
    DWORD result = 0;
    Stopwatch watch;
    // A mutex can be taken again by the thread that owns it, so the wait has to run on another
    // thread to time out. Joining at once makes the plain result variable readable.
    std::thread([&] { result = WaitForSingleObject(owned, 100); }).join();
    EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), result);
    EXPECT_GE(watch.ElapsedMs(), 90);
    ReleaseMutex(owned);
    CloseHandle(owned);
  }
}

TEST(Waits, ZeroTimeOutOnlyTests) {
  Events events(2);
  Stopwatch watch;
  EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForSingleObject(events[0], 0));
  EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForMultipleObjects(2, events.data(), FALSE, 0));
  // Bounds both calls together: a time-out of zero looks once and does not sleep.
  EXPECT_LT(watch.ElapsedMs(), 50);
}

TEST(Waits, MultiObjectWaitTakesOnlyTheLowestSignalledIndex) {
  Events events(4);
  // Signalled out of order, so that the answers 1, 2, 3 follow the index and not the order of the
  // signals. Each wait resets just the auto-reset event it reports; had the first one reset them
  // all, the second would time out.
  SetEvent(events[2]);
  SetEvent(events[1]);
  SetEvent(events[3]);
  EXPECT_EQ(WAIT_OBJECT_0 + 1, WaitForMultipleObjects(events.size(), events.data(), FALSE, 0));
  EXPECT_EQ(WAIT_OBJECT_0 + 2, WaitForMultipleObjects(events.size(), events.data(), FALSE, 0));
  EXPECT_EQ(WAIT_OBJECT_0 + 3, WaitForMultipleObjects(events.size(), events.data(), FALSE, INFINITE));
  EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForMultipleObjects(events.size(), events.data(), FALSE, 0));
}

// One object signalled after another while the wait looks at them: the
// first is the answer, as if the objects were looked at in one step. An
// acknowledgement set just before the end that follows it must not be
// missed. Named objects between the two lengthen the look, so that the
// signals fall inside it in many of the rounds.
TEST(Waits, AnObjectSignalledBeforeAHigherOneIsTheAnswer) {
  struct Case {
    const char* what;
    BOOL first_manual_reset;
  };
  const Case cases[] = {{"a manual-reset event first", TRUE}, {"an auto-reset event first", FALSE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The longest array a wait accepts, with the two signalled events at its ends and the others,
    // never signalled, between them.
    std::vector<HANDLE> handles(MAXIMUM_WAIT_OBJECTS);
    for (size_t i = 0; i < handles.size(); ++i) {
      // Only the first event varies between the cases; the rest are manual-reset.
      const BOOL manual = i == 0 ? c.first_manual_reset : TRUE;
      handles[i] = CreateEventA(nullptr, manual, FALSE, UniqueName().c_str());
      ASSERT_NE(nullptr, handles[i]);
    }
    HANDLE first = handles.front();
    HANDLE last = handles.back();
    // The two counters keep the threads in step: the test publishes a round once both events are
    // reset, and the signaller reports it done after setting both.
    std::atomic<int> round{0};
    std::atomic<int> done{0};
    constexpr int kRounds = 500;
    std::thread signaller([&] {
      for (int r = 1; r <= kRounds; ++r) {
        // wait() blocks only while the value still equals the one last seen, so a round published
        // before the call is not lost; the loop then checks again.
        for (int seen = round.load(); seen < r; seen = round.load()) round.wait(seen);
        SetEvent(first);
        // Set second on purpose: whoever sees this event signalled must find the first one
        // signalled too.
        SetEvent(last);
        done.store(r);
        done.notify_one();
      }
    });
    int missed = 0;
    for (int r = 1; r <= kRounds; ++r) {
      // Both resets come before the round is published, so they cannot wipe out a signal of that
      // round.
      ResetEvent(first);
      ResetEvent(last);
      round.store(r);
      round.notify_one();
      const DWORD result = WaitForMultipleObjects(static_cast<DWORD>(handles.size()), handles.data(), FALSE, 10000);
      // Anything but index 0 counts as a miss, a time-out or failure as well as the last index.
      missed += result != WAIT_OBJECT_0 ? 1 : 0;
      // Without this, the signaller's late SetEvent on the last object could fall after the next
      // round's reset and be taken for a signal of that round.
      for (int seen = done.load(); seen < r; seen = done.load()) done.wait(seen);
    }
    signaller.join();
    EXPECT_EQ(0, missed) << "of " << kRounds << " rounds";
    for (HANDLE handle : handles) CloseHandle(handle);
  }
}

TEST(Waits, MultiObjectWaitWakesOnAnotherThreadsSignal) {
  Events events(3);
  std::thread signaller([&] {
    // Gives the waiter time to fall asleep, so that the signal has to wake it.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    SetEvent(events[2]);
  });
  EXPECT_EQ(WAIT_OBJECT_0 + 2, WaitForMultipleObjects(events.size(), events.data(), FALSE, 10000));
  signaller.join();
}

TEST(Waits, MultiObjectWaitWakesOnAnotherProcessesSignal) {
  const std::string name = UniqueName();
  HANDLE handles[2] = {CreateEventA(nullptr, TRUE, FALSE, nullptr), CreateEventA(nullptr, TRUE, FALSE, name.c_str())};
  KernelShell peer;
  // 183 is ERROR_ALREADY_EXISTS: the other process has opened the event made above and not a new
  // one.
  ASSERT_EQ("handle 1 183", peer.Ask("event 1 0 " + name));
  // Sent without waiting for the answer, so that the wait overlaps the signal; the reply is
  // collected afterwards to keep the exchange in step.
  peer.Send("release");
  EXPECT_EQ(WAIT_OBJECT_0 + 1, WaitForMultipleObjects(2, handles, FALSE, 10000));
  EXPECT_EQ("release 1 0", peer.Reply());
  CloseHandle(handles[0]);
  CloseHandle(handles[1]);
}

TEST(Waits, MultiObjectWaitSeesAMutexReleasedAndAMutexAbandoned) {
  const std::string name = UniqueName();
  Events events(1);
  HANDLE handles[2] = {events[0], CreateMutexA(nullptr, FALSE, name.c_str())};
  KernelShell peer;
  ASSERT_EQ("handle 1 183", peer.Ask("mutex 0 " + name));
  // The other process now owns the mutex, so the wait here must time out.
  ASSERT_EQ("wait 0", peer.Ask("wait 0"));
  EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForMultipleObjects(2, handles, FALSE, 50));

  peer.Send("release");
  EXPECT_EQ(WAIT_OBJECT_0 + 1, WaitForMultipleObjects(2, handles, FALSE, 10000));
  EXPECT_EQ("release 1 0", peer.Reply());
  // The successful wait made this thread the owner; it has to let go before the other process can
  // take the mutex again.
  ASSERT_TRUE(ReleaseMutex(handles[1]));

  ASSERT_EQ("wait 0", peer.Ask("wait 0"));
  std::thread killer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    peer.process().Kill();
  });
  // The owner died without releasing. The result names the index as abandoned, yet ownership has
  // passed to this thread, which is why the release below succeeds.
  EXPECT_EQ(WAIT_ABANDONED_0 + 1, WaitForMultipleObjects(2, handles, FALSE, 10000));
  killer.join();
  EXPECT_TRUE(ReleaseMutex(handles[1]));
  CloseHandle(handles[1]);
}

TEST(Waits, SemaphoreInAMultiObjectWaitIsTakenOnce) {
  Events events(1);
  HANDLE handles[2] = {events[0], CreateSemaphoreA(nullptr, 0, 5, nullptr)};
  std::thread releaser([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    // Two units at once: the first wait takes one, the second takes the other, and the third finds
    // none. A wait that took both would make the second one time out.
    ReleaseSemaphore(handles[1], 2, nullptr);
  });
  EXPECT_EQ(WAIT_OBJECT_0 + 1, WaitForMultipleObjects(2, handles, FALSE, 10000));
  releaser.join();
  EXPECT_EQ(WAIT_OBJECT_0 + 1, WaitForMultipleObjects(2, handles, FALSE, 0));
  EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForMultipleObjects(2, handles, FALSE, 0));
  CloseHandle(handles[1]);
}

TEST(Waits, WaitAllIsOfferedForOneObjectOnly) {
  Events events(2);
  SetEvent(events[0]);
  // With a single object, waiting for all and waiting for one are the same thing.
  EXPECT_EQ(WAIT_OBJECT_0, WaitForMultipleObjects(1, events.data(), TRUE, 0));
  SetLastError(0);
  EXPECT_EQ(WAIT_FAILED, WaitForMultipleObjects(2, events.data(), TRUE, 0));
  EXPECT_EQ(static_cast<DWORD>(ERROR_NOT_SUPPORTED), GetLastError());
}

TEST(Waits, FailsForBadHandlesAndCounts) {
  Events events(1);
  HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, nullptr);
  HANDLE closed = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  // No handle is opened after this one is closed, so its value is not given out again within the
  // test and stays invalid.
  CloseHandle(closed);
  HANDLE with_bad[2] = {events[0], closed};
  // One more than the 64 objects a wait accepts; the handle itself is valid, so only the count can
  // be refused.
  std::vector<HANDLE> too_many(65, events[0]);
  struct Outcome {
    DWORD result;
    DWORD error;
  };
  // The wait runs as the argument, before the body reads the error, and the initializer list is
  // evaluated in order, so each result is paired with its own error.
  auto run = [](DWORD result) { return Outcome{result, GetLastError()}; };
  const std::pair<const char*, Outcome> cases[] = {
      {"closed handle", run(WaitForSingleObject(closed, 0))},
      {"null handle", run(WaitForSingleObject(nullptr, 100))},
      {"file mapping", run(WaitForSingleObject(mapping, 0))},
      {"closed handle among others", run(WaitForMultipleObjects(2, with_bad, FALSE, 0))},
  };
  for (const auto& [what, c] : cases) {
    EXPECT_EQ(WAIT_FAILED, c.result) << what;
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), c.error) << what;
  }
  // An empty set, one that is too large and a missing array are refused for their arguments, which
  // gives a different error from a bad handle.
  EXPECT_EQ(WAIT_FAILED, WaitForMultipleObjects(0, events.data(), FALSE, 0));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
  EXPECT_EQ(WAIT_FAILED, WaitForMultipleObjects(65, too_many.data(), FALSE, 0));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
  EXPECT_EQ(WAIT_FAILED, WaitForMultipleObjects(1, nullptr, FALSE, 0));
  CloseHandle(mapping);
}

// A sleeper that never comes back (its process was killed) costs the next
// wake-up only: the mark is cleared, and later signals touch nothing.
TEST(Waits, AWakeUpClearsTheSleeperMarkSoLaterSignalsStayCheap) {
  Zav::platform::WaitWord word;
  Zav::platform::WakeSleepers(word);
  EXPECT_EQ(0u, word.sequence.load());  // nobody marked: untouched
  // The lowest bit is the mark, so announcing turns 0 into 1 and returns the value to sleep on.
  const std::uint32_t seen = Zav::platform::AnnounceSleeper(word);
  EXPECT_EQ(1u, seen);
  EXPECT_EQ(seen, Zav::platform::AnnounceSleeper(word));  // a second sleeper, same value
  // The wake-up must change the value and leave it even, as 2 would be. An unchanged value would
  // let a thread about to sleep on 1 miss the signal.
  Zav::platform::WakeSleepers(word);
  const std::uint32_t after = word.sequence.load();
  EXPECT_NE(seen, after);        // a sleeper on `seen` does not go back to sleep
  EXPECT_EQ(0u, after & 1u);     // the mark is gone
  Zav::platform::WakeSleepers(word);
  // With no mark set, the signal leaves the word as it was.
  EXPECT_EQ(after, word.sequence.load());
}

TEST(Waits, SleepSleepsAndSleepZeroReturns) {
  Stopwatch watch;
  Sleep(0);
  EXPECT_LT(watch.ElapsedMs(), 50);
  Sleep(100);
  // As in the time-out test, the bound is a little under the 100 ms asked for.
  EXPECT_GE(watch.ElapsedMs(), 90);
}

}  // namespace
