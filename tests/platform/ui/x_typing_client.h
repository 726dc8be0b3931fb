// Another X client the user types into, for the tests that judge that the
// program never takes the keyboard from another program: a top-level window
// of its own connection (to the X server and the window manager another
// client), and the user's real key presses and clicks through the X server's
// XTest extension, sent at once without running the toolkit. Kept apart
// because Xlib's macros collide with other headers.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace zav_test {

class TypingClient {
 public:
  // A window titled `title` at (x, y) on the root, `width` x `height`;
  // Ready() is false when there is no X server or no XTest.
  TypingClient(const std::string& title, int x, int y, int width, int height);
  ~TypingClient();
  TypingClient(const TypingClient&) = delete;
  TypingClient& operator=(const TypingClient&) = delete;

  bool Ready() const;
  unsigned long window() const;
  // Until the window is viewable (and framed by a window manager that runs);
  // whether it came within `milliseconds`.
  bool UntilMapped(int milliseconds);
  // The user clicks into the window (a real pointer motion and left click),
  // then the window takes the keyboard as a client does that the user
  // clicked into: the window manager gives it the focus; without one it
  // sets the X focus itself, as of the click's time. Whether its press
  // arrived within `milliseconds`.
  bool ClickInto(int milliseconds);
  // The same in two steps: the click sent (and flushed to the server) at
  // once, then, after whatever the caller does meanwhile, its arrival and
  // the window's answer to it, as ClickInto.
  void Click();
  bool UntilClickArrived(int milliseconds);
  // Until the X server sends the keys to this window (and a window manager
  // that names the active window names it); whether within `milliseconds`.
  bool UntilItHasTheKeys(int milliseconds);

 private:
  struct Connection;
  std::unique_ptr<Connection> x_;
};

// A window manager's frame around top-level window `client` of another
// connection: a window of a connection of its own where the client window
// lies, the client window reparented into it; given back to the root at the
// end, as a window manager gives back a window it no longer manages.
class ForeignFrame {
 public:
  explicit ForeignFrame(unsigned long client);
  ~ForeignFrame();
  ForeignFrame(const ForeignFrame&) = delete;
  ForeignFrame& operator=(const ForeignFrame&) = delete;

  // False without an X server or when the client window is not viewable.
  bool Ready() const;

 private:
  struct Connection;
  std::unique_ptr<Connection> x_;
};

// The X input focus set on `window` from a connection of the test's own (as
// of now); 0 sets it on the pointer's root (the keys follow the pointer),
// kNoFocus on nothing. False when the server refused.
constexpr unsigned long kNoFocus = ~0ul;
bool SetInputFocus(unsigned long window);
// The pointer moved to (x, y) on the root; false without an X server.
bool MovePointerTo(int x, int y);

// The user presses and releases the key `keysym` (an X key symbol, e.g.
// 0xff0d for Return) through XTest on the X server `display` (DISPLAY's when
// null), with the keys of `held` (symbols such as 0xffe3, Control_L) held
// down around it; false without that server or XTest, or when a symbol has
// no key there. The server has handled the presses when this returns;
// nothing else is waited for: the caller waits for what it judges.
bool PressKeyThroughServer(unsigned long keysym, const std::vector<unsigned long>& held = {},
                           const char* display = nullptr);

}  // namespace zav_test
