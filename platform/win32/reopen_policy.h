// How a named object that another process broke (shrank its file, removed
// its name) is opened again by its name: one policy for the records of the
// mutexes, semaphores and events (recorded_object.h) and for the segments of
// the shared-memory buffers (foundation/ipc/segment_reopen.h).
//
// A peer that cuts a file short and writes its bytes back a moment later has
// not broken the object for good: the reopen is tried again, a few
// milliseconds apart, for up to kWithin before the object is called broken
// (a wait the caller is in is no reason to give up sooner: the object cannot
// be used meanwhile anyway). A break that lasts longer is a fault of the run.
// A peer that breaks an object again and again is followed up to
// kMaxReopens times: every reopen keeps a page and a descriptor until the
// object closes.
#pragma once

#include <chrono>
#include <thread>

namespace Zav::platform {

struct ReopenPolicy {
  static constexpr int kMaxReopens = 16;
  // The lock's long-wait mark: a wait past it is a wait worth telling.
  static constexpr std::chrono::milliseconds kWithin{2000};
  static constexpr std::chrono::milliseconds kPause{5};
};

// One attempt's answer: opened whole; not yet (the file is still short, or
// half written back); never (the name is gone, or the limit was reached).
enum class ReopenAttempt { kWhole, kNotYet, kNever };

// Runs `attempt` until it answers kWhole or kNever, or until
// ReopenPolicy::kWithin has passed, and returns its last answer. With
// `wait` false (the object's last break already had its time) it is run once.
template <class Attempt>
ReopenAttempt ReopenWithinBound(bool wait, Attempt attempt) {
  const auto end = std::chrono::steady_clock::now() + ReopenPolicy::kWithin;
  for (;;) {
    const ReopenAttempt answer = attempt();
    if (answer != ReopenAttempt::kNotYet || !wait || std::chrono::steady_clock::now() >= end) return answer;
    std::this_thread::sleep_for(ReopenPolicy::kPause);
  }
}

}  // namespace Zav::platform
