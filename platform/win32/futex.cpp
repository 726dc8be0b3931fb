// Futex system calls behind the platform's waits.
#include "platform/win32/futex.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <vector>

#ifndef SYS_futex_waitv
// Build headers and running kernel may differ in age, so this only makes the call compile; whether
// the kernel has it is found out at run time through ENOSYS.
#define SYS_futex_waitv 449
#endif

namespace Zav::platform {
namespace {

// The kernel's struct futex_waitv, spelled out so older headers still build.
struct WaitvEntry {
  std::uint64_t value;
  std::uint64_t address;
  std::uint32_t flags;
  std::uint32_t reserved;
};
// Without the private flag beside it, the kernel also matches waiters in other processes.
constexpr std::uint32_t kFutex2SizeU32 = 0x02;
constexpr auto kFallbackSlice = std::chrono::milliseconds(5);

// Goes from false to true once. Relaxed order is enough: a thread that misses the store just gets
// ENOSYS itself.
std::atomic<bool> g_waitv_missing{false};

std::uint32_t* Address(std::atomic<std::uint32_t>& word) {
  static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t));
  return reinterpret_cast<std::uint32_t*>(&word);
}

}  // namespace

Deadline Deadline::AfterMilliseconds(DWORD milliseconds) {
  // Must precede the addition, which would turn INFINITE into a wait of about 49.7 days.
  if (milliseconds == 0xFFFFFFFFu) return Never();
  return Deadline(Clock::now() + std::chrono::milliseconds(milliseconds));
}

Deadline Deadline::NoLaterThan(std::chrono::milliseconds slice) const {
  const auto limit = Clock::now() + slice;
  // With a 5 ms slice, a deadline 20 ms away gives 5 ms from now, while one 3 ms away is kept.
  if (never_ || limit < at_) return Deadline(limit);
  return *this;
}

timespec Deadline::AsMonotonicTimespec() const {
  // libstdc++'s steady_clock is CLOCK_MONOTONIC.
  const auto since = at_.time_since_epoch();
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since);
  timespec ts{};
  ts.tv_sec = static_cast<time_t>(seconds.count());
  // Only the part below a second, as the kernel rejects tv_nsec of 1000000000 or more: 12.5 s
  // becomes 12 and 500000000.
  ts.tv_nsec = static_cast<long>(std::chrono::duration_cast<std::chrono::nanoseconds>(since - seconds).count());
  return ts;
}

bool FutexWait(std::atomic<std::uint32_t>& word, std::uint32_t expected, const Deadline& deadline) {
  timespec ts{};
  // Left null for Never, which makes the kernel wait without a time limit.
  timespec* timeout = nullptr;
  if (!deadline.IsNever()) {
    ts = deadline.AsMonotonicTimespec();
    timeout = &ts;
  }
  // FUTEX_WAIT_BITSET takes an absolute CLOCK_MONOTONIC time-out.
  const long rc = ::syscall(SYS_futex, Address(word), FUTEX_WAIT_BITSET, expected, timeout, nullptr,
                            FUTEX_BITSET_MATCH_ANY);
  // EAGAIN (the word already differed) and EINTR count as true, so true does not prove a wake.
  return !(rc != 0 && errno == ETIMEDOUT);
}

void FutexWakeAll(std::atomic<std::uint32_t>& word) {
  ::syscall(SYS_futex, Address(word), FUTEX_WAKE, INT_MAX, nullptr, nullptr, 0);
}

void FutexWaitAny(std::span<std::atomic<std::uint32_t>* const> words,
                  std::span<const std::uint32_t> expected, const Deadline& deadline) {
  if (words.empty()) return;
  if (!g_waitv_missing.load(std::memory_order_relaxed)) {
    std::vector<WaitvEntry> entries(words.size());
    for (size_t i = 0; i < words.size(); ++i) {
      // `expected` needs at least as many entries as `words`, paired by position.
      entries[i].value = expected[i];
      entries[i].address = reinterpret_cast<std::uintptr_t>(Address(*words[i]));
      entries[i].flags = kFutex2SizeU32;
      entries[i].reserved = 0;
    }
    timespec ts{};
    timespec* timeout = nullptr;
    if (!deadline.IsNever()) {
      ts = deadline.AsMonotonicTimespec();
      timeout = &ts;
    }
    const long rc = ::syscall(SYS_futex_waitv, entries.data(), static_cast<unsigned>(entries.size()), 0u,
                              timeout, CLOCK_MONOTONIC);
    if (rc >= 0 || errno != ENOSYS) return;
    g_waitv_missing.store(true, std::memory_order_relaxed);
  }
  // The result is dropped because a time-out here may be just the slice ending; callers check
  // their words and deadline again.
  FutexWait(*words[0], expected[0], deadline.NoLaterThan(kFallbackSlice));
}

}  // namespace Zav::platform
