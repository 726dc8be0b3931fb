// Short unique buffer names for the survey configuration tests.
#include "tests/survey_config/support/short_buffer_name.h"

#include <atomic>
#include <stdexcept>

#include "tests/support/unique_name.h"

namespace zav_test {

// Appends a per-process counter, written in base 36, to the test name marker: 35 gives "z", 36
// gives "10".
std::string ShortBufferName() {
  static std::atomic<unsigned> counter{0};
  unsigned n = counter++;
  std::string digits;
  // The body runs before the test, so a counter of 0 still yields one digit.
  do {
    digits.insert(digits.begin(), "0123456789abcdefghijklmnopqrstuvwxyz"[n % 36]);
    n /= 36;
  } while (n != 0);
  std::string name = NameMarker() + digits;
  if (name.size() > kShortBufferNameMax) {
    throw std::length_error("ShortBufferName: no room for the counter");
  }
  return name;
}

}  // namespace zav_test
