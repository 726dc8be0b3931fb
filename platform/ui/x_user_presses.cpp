// The watch on the user's presses (x_user_presses.h): XInput 2 raw key and
// button presses selected on the root window of a connection of its own,
// read only when asked. Kept apart because Xlib's macros collide with the
// platform headers.
#include "platform/ui/x_user_presses.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include <string>

#include "platform/ui/x_server_answer.h"
#include "platform/win32/debug_output.h"

namespace Zav::ui {

namespace {

// The mouse buttons that turn the wheel (up, down, left, right): no window
// manager gives the keyboard to the window they turn.
constexpr int kFirstWheelButton = 4;
constexpr int kLastWheelButton = 7;

bool IsUserPress(Display* display, XGenericEventCookie& cookie, int opcode) {
  if (cookie.type != GenericEvent || cookie.extension != opcode) return false;
  if (cookie.evtype != XI_RawKeyPress && cookie.evtype != XI_RawButtonPress) return false;
  if (XGetEventData(display, &cookie) == 0) return false;
  const auto* raw = static_cast<const XIRawEvent*>(cookie.data);
  bool press = raw != nullptr;
  if (press && cookie.evtype == XI_RawKeyPress) press = (raw->flags & XIKeyRepeat) == 0;
  if (press && cookie.evtype == XI_RawButtonPress) press = raw->detail < kFirstWheelButton || raw->detail > kLastWheelButton;
  XFreeEventData(display, &cookie);
  return press;
}

// The watch's own connection, made once for a display name and kept: a
// connect (and the extension's questions) on every lower would be round
// trips on the UI thread each time. The presses are selected only while a
// watch lives, so the server queues nothing for it meanwhile. Every watch
// counts the presses read since it started; one watch's read serves all.
class Watcher {
 public:
  ~Watcher() { Close(); }

  // The connection to `name`, made now when there is none to it; false
  // when it cannot be made: the server is asked with a bound first (Xlib's
  // own open waits without one on a server that takes the connection and
  // never answers), and a server that does not take this program is said
  // and given up.
  bool OpenTo(const std::string& name) {
    if (display_ != nullptr && name == name_) return true;
    if (watches_ > 0) return false;  // another display's watch still lives
    Close();
    const XServerAnswer answer = AskXServer(name);
    if (answer.kind != XServerAnswer::Kind::kAccepted) {
      OutputDebugStringA(("The watch on the user's presses: the X server on DISPLAY=" + name + " " +
                                         (answer.kind == XServerAnswer::Kind::kRefused
                                              ? "refused the connection: " + answer.reason
                                              : answer.reason) +
                                         "; given up\n")
                                            .c_str());
      return false;
    }
    Display* display = XOpenDisplay(name.c_str());
    if (display == nullptr) return false;
    int event = 0;
    int error = 0;
    int opcode = 0;
    // 2.2: raw events reach the root whatever grabs are active (2.0 sent
    // none while a device was grabbed, as a menu's is).
    int major = 2;
    int minor = 2;
    if (!XQueryExtension(display, "XInputExtension", &opcode, &event, &error) ||
        XIQueryVersion(display, &major, &minor) != Success || major < 2 || (major == 2 && minor < 1)) {
      XCloseDisplay(display);
      return false;
    }
    display_ = display;
    opcode_ = opcode;
    name_ = name;
    return true;
  }

  // A watch starts: the presses are selected (the first watch's), the
  // server has taken the selection, and what came before is read. The
  // count of presses read so far.
  unsigned long Start() {
    if (watches_++ == 0) Select(true);
    ReadUntilNow();
    return presses_;
  }
  void End() {
    if (watches_ > 0 && --watches_ == 0 && display_ != nullptr) {
      Select(false);
      XFlush(display_);
    }
  }
  // The count of presses the server had handled until now.
  unsigned long ReadUntilNow() {
    if (display_ == nullptr) return presses_;
    XSync(display_, False);  // every press the server handled until now is here
    while (XPending(display_) > 0) {
      XEvent event{};
      XNextEvent(display_, &event);
      if (IsUserPress(display_, event.xcookie, opcode_)) ++presses_;
    }
    return presses_;
  }

 private:
  void Select(bool on) {
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    if (on) {
      XISetMask(bits, XI_RawKeyPress);
      XISetMask(bits, XI_RawButtonPress);
    }
    XIEventMask mask{XIAllDevices, static_cast<int>(sizeof bits), bits};
    XISelectEvents(display_, DefaultRootWindow(display_), &mask, 1);
  }
  void Close() {
    if (display_ != nullptr) XCloseDisplay(display_);
    display_ = nullptr;
    name_.clear();
  }

  Display* display_ = nullptr;
  std::string name_;
  int opcode_ = 0;  // XInput's major opcode: its events are generic events of it
  int watches_ = 0;
  unsigned long presses_ = 0;
};

Watcher& TheWatcher() {
  static Watcher watcher;  // the UI thread's
  return watcher;
}

}  // namespace

struct UserPressWatch::Connection {
  unsigned long presses_at_start = 0;
};

UserPressWatch::UserPressWatch(std::unique_ptr<Connection> x) : x_(std::move(x)) {}

UserPressWatch::~UserPressWatch() {
  if (x_ != nullptr) TheWatcher().End();
}

std::unique_ptr<UserPressWatch> UserPressWatch::Start(Display* on) {
  if (on == nullptr) return nullptr;
  return Start(std::string(DisplayString(on)));
}

std::unique_ptr<UserPressWatch> UserPressWatch::Start(const std::string& display_name) {
  Watcher& watcher = TheWatcher();
  if (!watcher.OpenTo(display_name)) return nullptr;
  auto x = std::make_unique<Connection>();
  x->presses_at_start = watcher.Start();
  return std::unique_ptr<UserPressWatch>(new UserPressWatch(std::move(x)));
}

bool UserPressWatch::PressedSince() {
  if (pressed_ || x_ == nullptr) return pressed_;
  pressed_ = TheWatcher().ReadUntilNow() != x_->presses_at_start;
  if (pressed_) {
    TheWatcher().End();
    x_.reset();
  }
  return pressed_;
}

}  // namespace Zav::ui
