// The one deadline of a call made of several waits: every step waits only
// what is left of the caller's time-out. The clock starts at the first ask
// of what is left, which a caller makes at the first step that has to wait
// (each step first tries without waiting): the steps before it waited
// nothing, so the deadline stands where the call began, and a call that
// never has to wait reads no clock.
#pragma once

#include <algorithm>
#include <chrono>

#include "platform/win32/types.h"
#include "platform/win32/waits.h"

namespace Zav {

class CallDeadline {
 public:
  // `timeout_ms` for the whole call; INFINITE: no limit.
  explicit CallDeadline(DWORD timeout_ms) : timeout_ms_(timeout_ms) {}

  // What is left of the time-out, at most `slice` (INFINITE for no limit);
  // starts the clock at the first ask.
  DWORD Left(DWORD slice = INFINITE) {
    if (timeout_ms_ == INFINITE) return slice;
    const Clock::time_point now = Clock::now();
    if (!started_) {
      start_ = now;
      started_ = true;
    }
    const long long spent = std::chrono::duration_cast<std::chrono::milliseconds>(now - start_).count();
    const long long left = static_cast<long long>(timeout_ms_) - spent;
    return left <= 0 ? 0 : static_cast<DWORD>(std::min<long long>(left, slice));
  }
  // Whether nothing is left (never for INFINITE).
  bool Spent() { return timeout_ms_ != INFINITE && Left(1) == 0; }
  DWORD TimeoutMs() const { return timeout_ms_; }

 private:
  using Clock = std::chrono::steady_clock;
  DWORD timeout_ms_;
  bool started_ = false;
  Clock::time_point start_{};
};

}  // namespace Zav
