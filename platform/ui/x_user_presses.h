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

class UserPressWatch {
 public:
  // Watches from now on (once the X server has taken the request) the
  // presses on the X server of the connection `display` (the toolkit's);
  // null when they cannot be watched (no server, no XInput 2.1). The watch's
  // own connection is made once for the program, the server asked with a
  // bound before Xlib opens it: a server that does not answer within
  // kXServerAnswerMs (x_server_answer.h) is given up, with a line in the
  // debugger output. The presses are selected only while a watch lives: the
  // caller keeps one only while it may ask it.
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
