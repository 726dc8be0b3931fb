// Elapsed time for the time-out tests, which check only lower bounds (and a
// generous upper one) so that a loaded machine cannot fail them.
#pragma once

#include <chrono>

namespace zav_test {

class Stopwatch {
 public:
  long long ElapsedMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_).count();
  }

 private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace zav_test
