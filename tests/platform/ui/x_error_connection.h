// A connection to the X server of the test's own, closed at the end, with
// windows on which every request fails: the X errors a test makes happen.
#pragma once

#include <X11/Xlib.h>

namespace zav_test {

struct XErrorConnection {
  Display* display = XOpenDisplay(nullptr);
  XErrorConnection() = default;
  ~XErrorConnection() {
    if (display != nullptr) XCloseDisplay(display);
  }
  XErrorConnection(const XErrorConnection&) = delete;
  XErrorConnection& operator=(const XErrorConnection&) = delete;

  // A window this connection made and destroyed: every request on it fails.
  Window GoneWindow() const {
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow(display, window);
    return window;
  }
};

}  // namespace zav_test
