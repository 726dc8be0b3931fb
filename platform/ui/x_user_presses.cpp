// The watch on the user's presses (x_user_presses.h): XInput 2 raw key and
// button presses selected on the root window of a connection of its own,
// read only when asked. Kept apart because Xlib's macros collide with the
// platform headers.
#include "platform/ui/x_user_presses.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

namespace Zav::ui {

struct UserPressWatch::Connection {
  Display* display = nullptr;
  int opcode = 0;  // XInput's major opcode: its events are generic events of it
  ~Connection() {
    if (display != nullptr) XCloseDisplay(display);
  }
};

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

}  // namespace

UserPressWatch::UserPressWatch(std::unique_ptr<Connection> x) : x_(std::move(x)) {}
UserPressWatch::~UserPressWatch() = default;

std::unique_ptr<UserPressWatch> UserPressWatch::Start(Display* on) {
  if (on == nullptr) return nullptr;
  auto x = std::make_unique<Connection>();
  x->display = XOpenDisplay(DisplayString(on));
  if (x->display == nullptr) return nullptr;
  int event = 0;
  int error = 0;
  if (!XQueryExtension(x->display, "XInputExtension", &x->opcode, &event, &error)) return nullptr;
  // 2.2: raw events reach the root whatever grabs are active (2.0 sent none
  // while a device was grabbed, as a menu's is).
  int major = 2;
  int minor = 2;
  if (XIQueryVersion(x->display, &major, &minor) != Success || major < 2 || (major == 2 && minor < 1)) return nullptr;
  unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
  XISetMask(bits, XI_RawKeyPress);
  XISetMask(bits, XI_RawButtonPress);
  XIEventMask mask{XIAllDevices, static_cast<int>(sizeof bits), bits};
  XISelectEvents(x->display, DefaultRootWindow(x->display), &mask, 1);
  XSync(x->display, False);
  return std::unique_ptr<UserPressWatch>(new UserPressWatch(std::move(x)));
}

bool UserPressWatch::PressedSince() {
  if (pressed_ || x_ == nullptr) return pressed_;
  Display* display = x_->display;
  XSync(display, False);  // every press the server handled until now is here
  while (!pressed_ && XPending(display) > 0) {
    XEvent event{};
    XNextEvent(display, &event);
    pressed_ = IsUserPress(display, event.xcookie, x_->opcode);
  }
  if (pressed_) x_.reset();
  return pressed_;
}

}  // namespace Zav::ui
