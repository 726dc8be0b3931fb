// Unique object names for tests and the /dev/shm sweep of dead runs' names.
#include "tests/support/unique_name.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace zav_test {
namespace {

// Builds names that carry the process id in a marker, and deletes shared memory entries by that
// marker. NameMarker writes it and MarkerPid parses it back, so the two must change together. Both
// sweeps walk the folder through RemoveShmEntries and differ in the predicate they pass.
constexpr const char* kShmFolder = "/dev/shm";

std::string Sanitised(std::string_view text) {
  std::string out;
  for (char c : text) {
    out += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  }
  return out;
}

bool ProcessIsAlive(long pid) {
  // kill would take 0 or a negative number as a process group.
  if (pid <= 0) return false;
  // Signal 0 only checks; EPERM means the process exists but may not be signalled.
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// Finds "zt<digits>_" in an entry name and returns the digits, or -1.
long MarkerPid(const std::string& entry) {
  // A failed match moves on: in "ztx_zt41_a" the first "zt" has no digits, the second gives 41.
  for (size_t at = entry.find("zt"); at != std::string::npos; at = entry.find("zt", at + 1)) {
    size_t i = at + 2;
    size_t digits_begin = i;
    while (i < entry.size() && std::isdigit(static_cast<unsigned char>(entry[i]))) ++i;
    if (i > digits_begin && i < entry.size() && entry[i] == '_') {
      return std::strtol(entry.substr(digits_begin, i - digits_begin).c_str(), nullptr, 10);
    }
  }
  return -1;
}

template <class Predicate>
void RemoveShmEntries(Predicate remove) {
  // With ec, a folder that cannot be opened gives an empty walk, not an exception.
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(kShmFolder, ec)) {
    const std::string name = entry.path().filename().string();
    if (remove(name)) std::filesystem::remove(entry.path(), ec);
  }
}

}  // namespace

std::string NameMarker() { return "zt" + std::to_string(::getpid()) + "_"; }

std::string UniqueName(std::string_view tag) {
  static std::atomic<unsigned> counter{0};
  std::string name = NameMarker();
  // Null outside a running test: process 41's first call with tag "log" then gives "zt41_log_0".
  if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info()) {
    name += Sanitised(info->test_suite_name()) + "_" + Sanitised(info->name()) + "_";
  }
  if (!tag.empty()) name += Sanitised(tag) + "_";
  name += std::to_string(counter++);
  return name;
}

void RemoveLeftoverNames() {
  RemoveShmEntries([](const std::string& name) {
    const long pid = MarkerPid(name);
    return pid > 0 && pid != ::getpid() && !ProcessIsAlive(pid);
  });
}

void RemoveOwnNames() {
  const std::string marker = NameMarker();
  // Matched anywhere in the name, as glibc puts "sem." before a named semaphore's.
  RemoveShmEntries([&](const std::string& name) { return name.find(marker) != std::string::npos; });
}

}  // namespace zav_test
