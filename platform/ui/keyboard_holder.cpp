// Who has the keyboard, read back from the X server on the toolkit's own
// connection: XGetInputFocus, _NET_ACTIVE_WINDOW, and the toolkit's table of
// the X windows it made. Kept apart because Xlib's macros collide with the
// platform headers.
#include "platform/ui/keyboard_holder.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <wx/utils.h>

#include "platform/ui/toolkit_calls.h"
#include "platform/ui/window_manager.h"

namespace Zav::ui {

namespace {

// The window the running window manager names active (0: none is), in
// `active`; false when none publishes one. What a manager that has gone left
// on the root names nothing.
bool ActiveWindow(Display* display, unsigned long manager, Window& active) {
  active = 0;
  if (manager == 0) return false;
  const Atom property = XInternAtom(display, "_NET_ACTIVE_WINDOW", True);
  if (property == 0) return false;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  bool published = false;
  if (XGetWindowProperty(display, DefaultRootWindow(display), property, 0, 1, False, XA_WINDOW, &type, &format, &count,
                         &after, &data) == Success &&
      data != nullptr) {
    if (type == XA_WINDOW && format == 32 && count == 1) {
      active = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));
      published = true;
    }
    XFree(data);
  }
  return published;
}

// The parent of `window` in `parent`; false when the server does not say.
bool ParentOf(Display* display, Window window, Window& parent) {
  Window root_out = 0;
  Window* children = nullptr;
  unsigned count = 0;
  parent = 0;
  if (XQueryTree(display, window, &root_out, &parent, &children, &count) == 0) return false;
  if (children != nullptr) XFree(children);
  return true;
}

// Whether `window` or one of its ancestors below the root is a window the
// toolkit made (the focus may lie on a child of a top-level window).
bool Ours(Display* display, void* gdk_display, Window window) {
  const ToolkitCalls& gdk = Toolkit();
  const Window root = DefaultRootWindow(display);
  while (window != 0 && window != root) {
    if (gdk.lookup_xid(gdk_display, window) != nullptr) return true;
    if (!ParentOf(display, window, window)) return false;
  }
  return false;
}

// The innermost window under the pointer, None when it is on no window. The
// root's child there may be a window manager's frame with a client's window
// inside: only the innermost one says whose window the keys reach.
Window WindowUnderPointer(Display* display) {
  Window at = DefaultRootWindow(display);
  Window under = None;
  // Bounded: a window tree changing under the walk cannot keep it going.
  for (int depth = 0; depth < 64; ++depth) {
    Window root_out = 0;
    Window child = 0;
    int root_x = 0, root_y = 0, x = 0, y = 0;
    unsigned mask = 0;
    if (XQueryPointer(display, at, &root_out, &child, &root_x, &root_y, &x, &y, &mask) == 0 || child == None) break;
    under = child;
    at = child;
  }
  return under;
}

// Whether `window` lies in a top-level window that a user types into: a
// viewable one the window manager manages (not override-redirect, as the
// off-screen window a window manager focuses when no client is).
bool InClientWindow(Display* display, Window window) {
  const Window root = DefaultRootWindow(display);
  for (;;) {
    Window parent = 0;
    if (!ParentOf(display, window, parent)) return false;
    if (parent == root || parent == 0) break;
    window = parent;
  }
  XWindowAttributes attributes{};
  return XGetWindowAttributes(display, window, &attributes) != 0 && attributes.map_state == IsViewable &&
         attributes.override_redirect == False;
}

// Whether `window` is `top` or lies inside it.
bool Within(Display* display, Window window, Window top) {
  const Window root = DefaultRootWindow(display);
  // Bounded: a window tree changing under the walk cannot keep it going.
  for (int depth = 0; depth < 64 && window != 0 && window != root; ++depth) {
    if (window == top) return true;
    if (!ParentOf(display, window, window)) return false;
  }
  return false;
}

}  // namespace

KeyboardHolder WhoHasTheKeyboard() {
  bool in_window = false;
  return WhoHasTheKeyboard(0, in_window);
}

KeyboardHolder WhoHasTheKeyboard(unsigned long window, bool& in_window) {
  in_window = false;
  const ToolkitCalls& gdk = Toolkit();
  void* gdk_display = gdk.default_display != nullptr ? gdk.default_display() : nullptr;
  if (!IsX11Display(gdk_display) || gdk.lookup_xid == nullptr || gdk.trap_push == nullptr || gdk.trap_pop == nullptr) {
    return KeyboardHolder::kThisProgram;
  }
  Display* display = wxGetX11Display();
  if (display == nullptr) return KeyboardHolder::kThisProgram;
  // A window read here may go meanwhile (another client's, destroyed by it):
  // its error is trapped, and it counts as nobody's.
  gdk.trap_push(gdk_display);
  const unsigned long manager = RunningWindowManager(display);
  UntilTheWindowManagerCaughtUp(display, manager);
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(display, &focus, &revert);
  // Focus on the pointer's root (or on the root itself) sends the keys to
  // the window under the pointer: that one tells.
  const Window root = DefaultRootWindow(display);
  // The keys that follow the pointer are not the window's: the pointer may
  // leave it any moment.
  const bool follows_pointer = focus == PointerRoot || focus == root;
  if (follows_pointer) focus = WindowUnderPointer(display);
  const bool focus_ours = focus != None && Ours(display, gdk_display, focus);
  in_window = focus_ours && !follows_pointer && window != 0 && Within(display, focus, window);
  // The window manager has caught up: the focus in another client's window
  // tells even while it still names one of ours active (it names the window
  // it has just focused only as the focus event reaches it).
  const bool focus_in_client = !focus_ours && focus != None && InClientWindow(display, focus);
  Window active = 0;
  const bool published = !focus_ours && ActiveWindow(display, manager, active);
  // A window named active that no longer exists names nobody: the manager
  // has not yet named the next one (cage leaves the closed modal window
  // named until it focuses another), and no program types into it. Asked of
  // the server first: the toolkit knows a window of its own that closed
  // until the news of its end reaches its queue.
  XWindowAttributes active_attributes{};
  if (active != 0 && XGetWindowAttributes(display, active, &active_attributes) == 0) active = 0;
  const bool active_ours = active != 0 && Ours(display, gdk_display, active);
  gdk.trap_pop(gdk_display);
  if (focus_in_client) return KeyboardHolder::kAnotherProgram;
  if (focus_ours || active_ours) return KeyboardHolder::kThisProgram;
  // A window manager that names the active window tells: with none active
  // the focus lies on a window of its own, which nobody types into.
  if (published) return active != 0 ? KeyboardHolder::kAnotherProgram : KeyboardHolder::kNobody;
  // Otherwise (no window manager, one that does not name the active window,
  // or one that has gone and left its properties behind) the focus on
  // nothing, on the bare root or on a window manager's own window: nobody.
  return KeyboardHolder::kNobody;
}

}  // namespace Zav::ui
