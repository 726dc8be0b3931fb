// The marks a window manager leaves on the root window, made by a test on a
// connection of its own: those of one that runs (a window that names itself,
// the hints it lists, the root's redirect, through which it hears the
// requests clients send a window manager) and those one that has gone left
// behind. Kept apart because Xlib's macros collide with other headers.
#pragma once

#include <memory>

namespace zav_test {

class WindowManagerMarks {
 public:
  enum class Kind {
    kRunning,      // a stand-in that lists frame-extents requests and answers none by itself
    kGone,         // _NET_SUPPORTING_WM_CHECK names a window that no longer exists
    kNamesAnother, // it names a window that exists but does not name itself (its number given to another)
  };
  // Sets on the root window _NET_SUPPORTING_WM_CHECK (as `kind` says),
  // _NET_SUPPORTED (frame-extents requests, the active window) and
  // _NET_ACTIVE_WINDOW naming `active`; Ready() is false without an X
  // server, or for kRunning when another client has the root's redirect.
  WindowManagerMarks(Kind kind, unsigned long active);
  // Takes the properties off the root again and ends the connection.
  ~WindowManagerMarks();
  WindowManagerMarks(const WindowManagerMarks&) = delete;
  WindowManagerMarks& operator=(const WindowManagerMarks&) = delete;

  bool Ready() const;
  // The frame-extents requests that reached the stand-in so far (a request
  // sent before the caller's last round trip to the server has arrived).
  int FrameExtentsRequests();
  // Answers every request that reached it so far, late: each window asked
  // about gets its _NET_FRAME_EXTENTS.
  void AnswerRequests();

 private:
  struct Connection;
  std::unique_ptr<Connection> x_;
};

}  // namespace zav_test
