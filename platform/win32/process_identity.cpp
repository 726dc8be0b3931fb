// Process start stamps from /proc/<pid>/stat: the start time in clock ticks
// since boot (field 22), which tells a reused id from the process it named.
#include "platform/win32/process_identity.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace Zav::platform {
namespace {

std::atomic<ULONGLONG> g_own_stamp{0};

void ForgetStampInChild() { g_own_stamp.store(0, std::memory_order_relaxed); }
[[maybe_unused]] const int g_stamp_fork_handler = pthread_atfork(nullptr, nullptr, ForgetStampInChild);

}  // namespace

ULONGLONG ProcessStartStamp(DWORD process_id) {
  if (process_id == 0) return 0;
  char path[40];
  std::snprintf(path, sizeof path, "/proc/%u/stat", static_cast<unsigned>(process_id));
  std::ifstream file(path);
  std::string text;
  if (!file || !std::getline(file, text)) return 0;
  // "pid (comm) state ppid ...": comm may hold blanks and parentheses, so
  // fields are counted from the last ')'.
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(text.substr(close + 1));
  std::string state;
  fields >> state;
  if (state.empty() || state[0] == 'Z' || state[0] == 'X') return 0;  // ended, not yet reaped
  std::string field;
  for (int number = 4; number <= 22; ++number) {
    if (!(fields >> field)) return 0;
  }
  return std::strtoull(field.c_str(), nullptr, 10) + 1;  // +1: never 0 for a running process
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
  return start_stamp != 0 && ProcessStartStamp(process_id) == start_stamp;
}

}  // namespace Zav::platform
