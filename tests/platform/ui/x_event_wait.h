// Waiting for an event on an X connection, for the tests' Xlib side alone
// (Xlib's macros collide with the other headers the tests include).
#pragma once

#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>

namespace zav_test {

// Until `display` has an event to read or `end` passed; whether one came.
inline bool WaitForXEvent(Display* display, std::chrono::steady_clock::time_point end) {
  while (XPending(display) == 0) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
    if (left <= 0) return false;
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    ::poll(&fd, 1, static_cast<int>(left));
  }
  return true;
}

}  // namespace zav_test
