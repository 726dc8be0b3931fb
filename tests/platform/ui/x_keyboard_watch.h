// Where the keyboard went while a test watched, as the X server and the
// window manager told it on a connection of the watch's own: every window
// the manager named active (each change of the root's _NET_ACTIVE_WINDOW)
// and every move of the X input focus into or out of the windows watched.
// A window that took the keyboard for a moment and gave it back is told as
// well as one that kept it. Kept apart because Xlib's macros collide with
// other headers.
#pragma once

#include <memory>
#include <string>

namespace zav_test {

class KeyboardWatch {
 public:
  // Watches the root's active window from now on; Ready() is false without
  // an X server.
  KeyboardWatch();
  ~KeyboardWatch();
  KeyboardWatch(const KeyboardWatch&) = delete;
  KeyboardWatch& operator=(const KeyboardWatch&) = delete;

  bool Ready() const;
  // Watches the X focus on top-level `window` (and the windows inside it)
  // from now on.
  void Watch(unsigned long window);
  // Whether the manager named `window` active since the watch began.
  bool WasActive(unsigned long window);
  // Whether the X focus entered watched `window` (or a window inside it)
  // from outside it since it was watched.
  bool TookTheFocus(unsigned long window);
  // Whether the X focus left watched `window` (and every window inside it)
  // since it was watched; a grab's moves of the keyboard count not.
  bool LostTheFocus(unsigned long window);
  // What the watch saw, for a failure's message.
  std::string Seen();

 private:
  void Read();
  struct Connection;
  std::unique_ptr<Connection> x_;
};

}  // namespace zav_test
