// Pins the TZ environment variable for one scope. Tests that read or write
// local time would otherwise follow the machine's zone; this keeps them to
// fixed POSIX rules and leaves the process's zone as it was found.
#pragma once

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace zav_test {

class ScopedTimeZone {
 public:
  // Sets TZ to `zone` (POSIX rules such as "CET-1CEST,M3.5.0,M10.5.0/3", or a
  // zone database name) and applies it with tzset. The previous TZ is kept.
  explicit ScopedTimeZone(const std::string& zone) {
    if (const char* previous = std::getenv("TZ")) saved_ = previous;
    ::setenv("TZ", zone.c_str(), 1);
    ::tzset();
  }

  // Restores the TZ in force before the constructor, or unsets it when there
  // was none, and applies that with tzset.
  ~ScopedTimeZone() {
    if (saved_) {
      ::setenv("TZ", saved_->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }

  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

 private:
  std::optional<std::string> saved_;
};

}  // namespace zav_test
