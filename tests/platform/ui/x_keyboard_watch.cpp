// The keyboard watch: a connection that selects property changes on the
// root and focus changes on the windows watched, and reads its events each
// time it is asked.
#include "tests/platform/ui/x_keyboard_watch.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <optional>
#include <set>
#include <sstream>
#include <vector>

#include "platform/ui/x_errors.h"

namespace zav_test {

struct KeyboardWatch::Connection {
  Display* display = XOpenDisplay(nullptr);
  std::optional<Zav::ui::XErrorTrap> trap;  // a watched window may go at any moment
  Atom active_atom = 0;
  std::set<unsigned long> active;  // every window named active
  std::set<unsigned long> took;    // watched windows the focus entered
  std::set<unsigned long> lost;    // watched windows the focus left
  std::vector<std::string> log;
  Connection() {
    if (display == nullptr) return;
    trap.emplace(display);
    active_atom = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
  }
  ~Connection() {
    if (display == nullptr) return;
    trap.reset();
    XCloseDisplay(display);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  void NoteActive() {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, DefaultRootWindow(display), active_atom, 0, 1, False, XA_WINDOW, &type, &format,
                           &count, &after, &data) == Success &&
        type == XA_WINDOW && format == 32 && count == 1 && data != nullptr) {
      const unsigned long window = *reinterpret_cast<const unsigned long*>(data);
      if (active.insert(window).second) log.push_back("active " + std::to_string(window));
    }
    if (data != nullptr) XFree(data);
  }
};

KeyboardWatch::KeyboardWatch() : x_(std::make_unique<Connection>()) {
  if (x_->display == nullptr) return;
  XSelectInput(x_->display, DefaultRootWindow(x_->display), PropertyChangeMask);
  XSync(x_->display, False);
  x_->NoteActive();
}

KeyboardWatch::~KeyboardWatch() = default;

bool KeyboardWatch::Ready() const { return x_->display != nullptr; }

void KeyboardWatch::Watch(unsigned long window) {
  if (x_->display == nullptr || window == 0) return;
  XSelectInput(x_->display, window, FocusChangeMask);
  XSync(x_->display, False);
}

void KeyboardWatch::Read() {
  if (x_->display == nullptr) return;
  XSync(x_->display, False);
  while (XPending(x_->display) > 0) {
    XEvent event{};
    XNextEvent(x_->display, &event);
    if (event.type == PropertyNotify && event.xproperty.atom == x_->active_atom) {
      x_->NoteActive();
      continue;
    }
    if (event.type != FocusIn && event.type != FocusOut) continue;
    const XFocusChangeEvent& focus = event.xfocus;
    // A grab moves the keyboard for its time and gives it back; a move
    // between the window and a window inside it keeps it there.
    if (focus.mode == NotifyGrab || focus.mode == NotifyUngrab || focus.detail == NotifyInferior) continue;
    // With the focus on the pointer's root a window gets the keys through
    // the pointer: its moves in and out are no choice of anybody's.
    if (focus.detail == NotifyPointer) continue;
    std::ostringstream line;
    line << (event.type == FocusIn ? "focus into " : "focus out of ") << focus.window << " (detail " << focus.detail
         << ", mode " << focus.mode << ")";
    x_->log.push_back(line.str());
    (event.type == FocusIn ? x_->took : x_->lost).insert(focus.window);
  }
}

bool KeyboardWatch::WasActive(unsigned long window) {
  Read();
  return x_->active.count(window) != 0;
}

bool KeyboardWatch::TookTheFocus(unsigned long window) {
  Read();
  return x_->took.count(window) != 0;
}

bool KeyboardWatch::LostTheFocus(unsigned long window) {
  Read();
  return x_->lost.count(window) != 0;
}

std::string KeyboardWatch::Seen() {
  Read();
  std::string seen;
  for (const std::string& line : x_->log) seen += (seen.empty() ? "" : "; ") + line;
  return seen.empty() ? "nothing" : seen;
}

}  // namespace zav_test
