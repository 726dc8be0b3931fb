// Deadlines in milliseconds and the futex calls every wait of the platform
// sleeps in. A futex word may lie in memory shared between processes: all
// calls here use the shared (not process-private) form.
#pragma once

#include <time.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <span>

#include "platform/win32/types.h"

namespace Zav::platform {

// The end of a wait on the monotonic clock, or never.
class Deadline {
 public:
  using Clock = std::chrono::steady_clock;

  // A wait of `milliseconds` from now; INFINITE (0xFFFFFFFF) never ends.
  static Deadline AfterMilliseconds(DWORD milliseconds);
  static constexpr Deadline Never() { return Deadline(); }

  bool IsNever() const { return never_; }
  bool HasPassed() const { return !never_ && Clock::now() >= at_; }
  // The earlier of this deadline and `slice` from now.
  Deadline NoLaterThan(std::chrono::milliseconds slice) const;
  // The deadline as an absolute CLOCK_MONOTONIC time (not for Never).
  timespec AsMonotonicTimespec() const;

 private:
  constexpr Deadline() = default;
  explicit Deadline(Clock::time_point at) : never_(false), at_(at) {}

  bool never_ = true;
  Clock::time_point at_{};
};

// Sleeps while `word` holds `expected`, until a wake on it or the deadline.
// Returns false only when the deadline passed; a changed value, a wake or a
// signal return true (callers re-check their condition in every case).
bool FutexWait(std::atomic<std::uint32_t>& word, std::uint32_t expected, const Deadline& deadline);

// Wakes every thread, in any process, sleeping on `word`.
void FutexWakeAll(std::atomic<std::uint32_t>& word);

// Sleeps until one of `words` no longer holds its `expected` value or is
// woken, or until the deadline. Uses one futex_waitv call; on kernels without
// it, sleeps on the first word in short slices so the others are still seen.
void FutexWaitAny(std::span<std::atomic<std::uint32_t>* const> words,
                  std::span<const std::uint32_t> expected, const Deadline& deadline);

}  // namespace Zav::platform
