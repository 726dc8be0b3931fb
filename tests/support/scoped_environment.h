// Process-wide state a test changes and must give back: named environment
// variables and the working folder, restored when the object goes. Tests of
// one executable may run in one process, so what one test sets must not
// reach the next.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zav_test {

class ScopedEnvironment {
 public:
  // Remembers the variables named (set or not) and the working folder.
  ScopedEnvironment(std::initializer_list<const char*> names) {
    for (const char* name : names) {
      const char* value = std::getenv(name);
      saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    std::vector<char> buffer(4096);
    if (::getcwd(buffer.data(), buffer.size()) != nullptr) folder_ = buffer.data();
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
  ~ScopedEnvironment() {
    for (const auto& [name, value] : saved_) {
      if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
      else
        ::unsetenv(name.c_str());
    }
    if (!folder_.empty()) [[maybe_unused]] int ignored = ::chdir(folder_.c_str());
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
  std::string folder_;
};

}  // namespace zav_test
