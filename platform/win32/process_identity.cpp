// Process start stamps from /proc/<pid>/stat: the start time in clock ticks
// since boot (field 22), which tells a reused id from the process it named.
#include "platform/win32/process_identity.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

namespace Zav::platform {
namespace {

std::atomic<ULONGLONG> g_own_stamp{0};

void ForgetStampInChild() { g_own_stamp.store(0, std::memory_order_relaxed); }
[[maybe_unused]] const int g_stamp_fork_handler = pthread_atfork(nullptr, nullptr, ForgetStampInChild);

}  // namespace

namespace {

// What a look at /proc/<pid>/stat found.
enum class Look { kStamp, kGone, kUnknown };

// The start stamp of `process_id` into `stamp` (kStamp); kGone when no such
// process runs (no entry, or it has ended and waits to be reaped); kUnknown
// when the entry could not be read for another reason (no descriptor left,
// say), which says nothing of the process.
Look LookAt(DWORD process_id, ULONGLONG& stamp) {
  stamp = 0;
  if (process_id == 0) return Look::kGone;
  char path[40];
  std::snprintf(path, sizeof path, "/proc/%u/stat", static_cast<unsigned>(process_id));
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT || errno == ESRCH ? Look::kGone : Look::kUnknown;
  char buffer[1024];
  ssize_t length = -1;
  do {
    length = ::read(fd, buffer, sizeof buffer - 1);
  } while (length < 0 && errno == EINTR);
  const int read_error = errno;
  ::close(fd);
  if (length < 0) return read_error == ESRCH ? Look::kGone : Look::kUnknown;
  const std::string text(buffer, static_cast<std::size_t>(length));
  // "pid (comm) state ppid ...": comm may hold blanks and parentheses, so
  // fields are counted from the last ')'.
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return Look::kUnknown;
  std::istringstream fields(text.substr(close + 1));
  std::string state;
  fields >> state;
  if (state.empty()) return Look::kUnknown;
  if (state[0] == 'Z' || state[0] == 'X') return Look::kGone;  // ended, not yet reaped
  std::string field;
  for (int number = 4; number <= 22; ++number) {
    if (!(fields >> field)) return Look::kUnknown;
  }
  stamp = std::strtoull(field.c_str(), nullptr, 10) + 1;  // +1: never 0 for a running process
  return Look::kStamp;
}

}  // namespace

ULONGLONG ProcessStartStamp(DWORD process_id) {
  ULONGLONG stamp = 0;
  LookAt(process_id, stamp);
  return stamp;
}

ULONGLONG CurrentProcessStartStamp() {
  ULONGLONG stamp = g_own_stamp.load(std::memory_order_relaxed);
  if (stamp == 0) {
    stamp = ProcessStartStamp(static_cast<DWORD>(::getpid()));
    g_own_stamp.store(stamp, std::memory_order_relaxed);
  }
  return stamp;
}

bool IsProcessRunning(DWORD process_id, ULONGLONG start_stamp) {
  if (start_stamp == 0) return false;
  ULONGLONG stamp = 0;
  switch (LookAt(process_id, stamp)) {
    case Look::kStamp: return stamp == start_stamp;
    case Look::kGone: return false;
    case Look::kUnknown: break;
  }
  // A look that failed proves nothing: the process is taken for running, so
  // that no live holder is ever given up for a failed read.
  return true;
}

}  // namespace Zav::platform
