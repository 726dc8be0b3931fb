// Xlib side of the seat's keyboard: XTest on the seat's X server
// (x_typing_client.h), XInput2's raw key events on XWayland to see the keys
// arrive.
#include "tests/platform/ui/x_seat_keyboard.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include <chrono>
#include <cstdlib>

#include "tests/platform/ui/x_event_wait.h"
#include "tests/platform/ui/x_typing_client.h"

namespace zav_test {

namespace {

using Clock = std::chrono::steady_clock;

const char* SeatDisplay() {
  const char* seat = std::getenv("ZAV_TEST_SEAT_DISPLAY");
  return seat != nullptr && *seat != '\0' ? seat : nullptr;
}

// A connection closed at the end of the scope.
struct Connection {
  explicit Connection(const char* name) : display(XOpenDisplay(name)) {}
  ~Connection() {
    if (display != nullptr) XCloseDisplay(display);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  Display* display;
};

// The raw key releases XWayland passes on, on a connection of their own;
// `extension` is XInput2's major opcode, 0 when the server lacks it.
int SelectRawKeyReleases(Display* display) {
  int extension = 0, event = 0, error = 0;
  if (!XQueryExtension(display, "XInputExtension", &extension, &event, &error)) return 0;
  int major = 2, minor = 0;
  if (XIQueryVersion(display, &major, &minor) != Success) return 0;
  unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
  XISetMask(bits, XI_RawKeyRelease);
  XIEventMask mask{XIAllMasterDevices, static_cast<int>(sizeof bits), bits};
  XISelectEvents(display, DefaultRootWindow(display), &mask, 1);
  XSync(display, False);
  return extension;
}

}  // namespace

bool KeysComeFromASeat() { return SeatDisplay() != nullptr; }

bool PressAtTheSeat(unsigned long keysym, const std::vector<unsigned long>& modifiers, int milliseconds) {
  const char* seat = SeatDisplay();
  if (seat == nullptr) return false;
  const Connection target(nullptr);
  if (target.display == nullptr) return false;
  const int xinput = SelectRawKeyReleases(target.display);
  if (xinput == 0) return false;
  if (!PressKeyThroughServer(keysym, modifiers, seat)) return false;
  // Nobody else types meanwhile: every release counts.
  std::size_t released = 0;
  const auto end = Clock::now() + std::chrono::milliseconds(milliseconds);
  while (released < modifiers.size() + 1) {
    if (!WaitForXEvent(target.display, end)) return false;
    XEvent raw{};
    XNextEvent(target.display, &raw);
    if (raw.type == GenericEvent && raw.xcookie.extension == xinput && raw.xcookie.evtype == XI_RawKeyRelease) {
      ++released;
    }
  }
  return true;
}

}  // namespace zav_test
