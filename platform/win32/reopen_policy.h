// How a named object that another process broke (shrank its file, removed
// its name) is opened again by its name: one policy for the records of the
// mutexes, semaphores and events (recorded_object.h) and for the segments of
// the shared-memory buffers (foundation/ipc/segment_reopen.h).
//
// A peer that cuts a file short and writes its bytes back a moment later has
// not broken the object for good: the reopen is tried again, a few
// milliseconds apart, for up to kBound from the break's first meeting before
// the object is called broken. A break that lasts longer is a fault of the
// run. No operation waits for a reopen longer than its own time-out: a
// probe (time-out 0) and a release try the name once and never pause, and
// a holder of a lock's count mutex does not reopen at all (ReopenLimit,
// kernel_object.h).
// A peer that breaks an object again and again is followed up to
// kMaxReopens times: every reopen keeps a page and a descriptor until the
// object closes.
#pragma once

#include <algorithm>
#include <chrono>
#include <thread>

namespace Zav::platform {

struct ReopenPolicy {
  static constexpr int kMaxReopens = 16;
  // The reopen bound: how long after its first meeting a break may still be
  // undone by the peer. (Not the buffers' long-wait mark, which tells when a
  // lock wait is logged, CIpcBuffer::kLongLockWaitMs: the two are unrelated
  // and may differ.)
  static constexpr std::chrono::milliseconds kBound{2000};
  static constexpr std::chrono::milliseconds kPause{5};
};

// One attempt's answer: opened whole; not yet (the file is still short, or
// half written back); never (the name is gone, or the limit was reached).
enum class ReopenAttempt { kWhole, kNotYet, kNever };

// Runs `attempt` until it answers kWhole or kNever, or until `end` has
// passed (at least once), pausing ReopenPolicy::kPause between attempts, and
// never past `end`; returns its last answer.
template <class Attempt>
ReopenAttempt ReopenUntil(std::chrono::steady_clock::time_point end, Attempt attempt) {
  for (;;) {
    const ReopenAttempt answer = attempt();
    const auto now = std::chrono::steady_clock::now();
    if (answer != ReopenAttempt::kNotYet || now >= end) return answer;
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(ReopenPolicy::kPause, end - now));
  }
}

// Runs `attempt` until it answers kWhole or kNever, or until
// ReopenPolicy::kBound has passed, and returns its last answer. With
// `wait` false (the object's last break already had its time) it is run once.
template <class Attempt>
ReopenAttempt ReopenWithinBound(bool wait, Attempt attempt) {
  const auto now = std::chrono::steady_clock::now();
  return ReopenUntil(wait ? now + ReopenPolicy::kBound : now, attempt);
}

}  // namespace Zav::platform
