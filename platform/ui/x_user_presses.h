// Whether the user pressed a key or a mouse button anywhere on the X server
// since a moment of the display's choosing: a watch on the server's raw
// input (XInput 2) through a connection of its own, which sees presses
// whatever window they went to. The display asks it before it takes the
// keyboard back after a change of its own: a press since then is the
// user's choice of where the keys go (a click into another program), which
// the display never overrides.
#pragma once

#include <memory>
#include <string>

struct _XDisplay;  // Xlib's Display

namespace Zav::ui {

// How long the UI thread waits, at most, for the answer to a question to
// the X server that runs (Start): far below what a user notices as a
// frozen display. A server that has not answered by then leaves the watch
// out for that Start; the question goes on off the UI thread.
inline constexpr int kUserPressWatchWaitMs = 100;

class UserPressWatch {
 public:
  // Asks, off the UI thread, whether the X server of the connection
  // `display` (the toolkit's) takes a connection of the watch's own, unless
  // the watch has one to it or a question runs; returns at once. What a
  // window that may be lowered later calls ahead (one made topmost), so
  // that the watch is ready by then.
  static void Prepare(_XDisplay* display);
  // The same on the X server that `display_name` (a DISPLAY value) names.
  static void Prepare(const std::string& display_name);
  // Watches from now on (once the X server has taken the request) the
  // presses on the X server of the connection `display`; null when they
  // cannot be watched (no server, no XInput 2.1, or no answer yet). The
  // watch's own connection is made once for the program: the server is
  // first asked off the UI thread, with a bound, whether it takes a
  // connection (Xlib's own open waits without one on a server that takes
  // the connection and never answers), and Start waits for that answer at
  // most kUserPressWatchWaitMs; a server that does not take the connection
  // within kXServerAnswerMs (x_server_answer.h) is given up and said once
  // (object_notices.h: the program's log and standard error), and the next
  // Prepare or Start asks again. The presses are selected only while a
  // watch lives: the caller keeps one only while it may ask it.
  static std::unique_ptr<UserPressWatch> Start(_XDisplay* display);
  // The same on the X server that `display_name` (a DISPLAY value) names.
  static std::unique_ptr<UserPressWatch> Start(const std::string& display_name);
  ~UserPressWatch();
  UserPressWatch(const UserPressWatch&) = delete;
  UserPressWatch& operator=(const UserPressWatch&) = delete;

  // Whether a key (not its auto-repeat) or a mouse button (not the wheel's)
  // was pressed since Start, as far as the server had handled input when
  // asked: one round trip to the X server. Once true, it stays true and the
  // connection is closed.
  bool PressedSince();

 private:
  struct Connection;
  explicit UserPressWatch(std::unique_ptr<Connection> x);
  std::unique_ptr<Connection> x_;
  bool pressed_ = false;
};

}  // namespace Zav::ui
