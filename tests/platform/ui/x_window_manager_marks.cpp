// Xlib side of the window manager marks a test sets on the root window.
#include "tests/platform/ui/x_window_manager_marks.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <vector>

#include "platform/ui/x_errors.h"

namespace zav_test {

namespace {

// Format 32 makes Xlib read an array of longs, whatever their size in memory; Window is an
// unsigned long, so the address of `value` serves as a one-item array.
void SetWindows(Display* display, Window on, const char* property, Window value) {
  XChangeProperty(display, on, XInternAtom(display, property, False), XA_WINDOW, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&value), 1);
}

}  // namespace

// An open `display` does not imply `ready`: when another client holds the redirect the constructor
// returns between the two, so the destructor closes on the first and deletes properties on the
// second.
struct WindowManagerMarks::Connection {
  Display* display = nullptr;
  bool ready = false;
  int requests = 0;
  std::vector<Window> asked;  // windows whose frame extents were asked and not answered yet
};

WindowManagerMarks::WindowManagerMarks(Kind kind, unsigned long active) : x_(std::make_unique<Connection>()) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return;
  x_->display = display;
  const Window root = DefaultRootWindow(display);
  Window check = 0;
  if (kind == Kind::kRunning) {
    // The server lets one client at a time select SubstructureRedirectMask on a window and refuses
    // the next with an error, which the trap catches.
    Zav::ui::XErrorTrap trap(display);
    XSelectInput(display, root, SubstructureRedirectMask);
    if (!trap.TakeError().empty()) return;  // a window manager has it
    check = XCreateSimpleWindow(display, root, -10, -10, 1, 1, 0, 0, 0);
    SetWindows(display, check, "_NET_SUPPORTING_WM_CHECK", check);
  } else if (kind == Kind::kGone) {
    check = XCreateSimpleWindow(display, root, -10, -10, 1, 1, 0, 0, 0);
    // The number stays in `check` after the window is gone, so the root names a dead window.
    XDestroyWindow(display, check);
  } else {
    check = XCreateSimpleWindow(display, root, -10, -10, 1, 1, 0, 0, 0);  // without the mark
  }
  SetWindows(display, root, "_NET_SUPPORTING_WM_CHECK", check);
  const Atom supported[] = {XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False),
                            XInternAtom(display, "_NET_FRAME_EXTENTS", False),
                            XInternAtom(display, "_NET_ACTIVE_WINDOW", False)};
  XChangeProperty(display, root, XInternAtom(display, "_NET_SUPPORTED", False), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(supported), 3);
  SetWindows(display, root, "_NET_ACTIVE_WINDOW", active);
  // Once this returns the server has handled the writes, so other connections see the marks.
  XSync(display, False);
  x_->ready = true;
}

WindowManagerMarks::~WindowManagerMarks() {
  Display* display = x_->display;
  if (display == nullptr) return;
  const Window root = DefaultRootWindow(display);
  for (const char* property : {"_NET_SUPPORTING_WM_CHECK", "_NET_SUPPORTED", "_NET_ACTIVE_WINDOW"}) {
    // When not ready, the properties may be those of the manager that holds the redirect.
    if (x_->ready) XDeleteProperty(display, root, XInternAtom(display, property, False));
  }
  XSync(display, False);
  XCloseDisplay(display);
}

bool WindowManagerMarks::Ready() const { return x_->ready; }

int WindowManagerMarks::FrameExtentsRequests() {
  Display* display = x_->display;
  if (!x_->ready) return 0;
  // False keeps the events that arrive with the reply in the queue for the loop below.
  XSync(display, False);
  const Atom request = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
  XEvent event{};
  // Each event leaves the queue as it is read, so repeated calls count it once; other client
  // messages are dropped.
  while (XCheckTypedEvent(display, ClientMessage, &event) != False) {
    if (event.xclient.message_type != request) continue;
    ++x_->requests;
    x_->asked.push_back(event.xclient.window);
  }
  return x_->requests;
}

void WindowManagerMarks::AnswerRequests() {
  FrameExtentsRequests();
  Display* display = x_->display;
  if (!x_->ready) return;
  // Left, right, top, bottom: a 20 pixel title bar and 1 pixel borders.
  const long extents[4] = {1, 1, 20, 1};
  const Zav::ui::XErrorTrap trap(display);  // a window asked about may be gone
  for (const Window window : x_->asked) {
    XChangeProperty(display, window, XInternAtom(display, "_NET_FRAME_EXTENTS", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(extents), 4);
  }
  // `requests` keeps its total: two answered and one new give a count of 3, with one window to
  // answer.
  x_->asked.clear();
  // Brings back errors from the writes while the trap still stands.
  XSync(display, False);
}

}  // namespace zav_test
