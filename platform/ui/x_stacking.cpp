// The stacking order read back from the X server (x_stacking.h).
#include "platform/ui/x_stacking.h"

#include <X11/Xlib.h>
#include <wx/utils.h>

#include <algorithm>
#include <vector>

#include "platform/ui/toolkit_calls.h"

namespace Zav::ui {

namespace {

// The root's child that holds `window` (the window itself, or the window
// manager's frame around it); 0 when the server does not say.
Window RootChildOf(Display* display, Window window) {
  const Window root = DefaultRootWindow(display);
  // Bounded: a window tree changing under the walk cannot keep it going.
  for (int depth = 0; depth < 64 && window != 0; ++depth) {
    Window root_out = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, window, &root_out, &parent, &children, &count) == 0) return 0;
    if (children != nullptr) XFree(children);
    if (parent == root) return window;
    window = parent;
  }
  return 0;
}

bool Overlap(const XWindowAttributes& a, const XWindowAttributes& b) {
  const int a_right = a.x + a.width + 2 * a.border_width;
  const int a_bottom = a.y + a.height + 2 * a.border_width;
  const int b_right = b.x + b.width + 2 * b.border_width;
  const int b_bottom = b.y + b.height + 2 * b.border_width;
  return a.x < b_right && b.x < a_right && a.y < b_bottom && b.y < a_bottom;
}

// The root's children, bottom to top; empty when the server does not say.
std::vector<Window> RootChildren(Display* display) {
  Window root_out = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (XQueryTree(display, DefaultRootWindow(display), &root_out, &parent, &children, &count) == 0) return {};
  std::vector<Window> order(children, children + count);
  if (children != nullptr) XFree(children);
  return order;
}

}  // namespace

bool LiesUnderAnotherWindow(unsigned long window, const std::vector<unsigned long>& passed_over) {
  const ToolkitTrap trap;
  Display* display = trap.set() ? static_cast<Display*>(wxGetX11Display()) : nullptr;
  if (display == nullptr || window == 0) return false;
  const Window own = RootChildOf(display, window);
  XWindowAttributes own_place{};
  if (own == 0 || XGetWindowAttributes(display, own, &own_place) == 0) return false;
  std::vector<Window> skipped;
  for (const unsigned long tool : passed_over) {
    if (const Window holder = tool != 0 ? RootChildOf(display, tool) : 0) skipped.push_back(holder);
  }
  const std::vector<Window> order = RootChildren(display);
  bool under = false;
  bool above_own = false;  // the children come bottom to top
  for (std::size_t i = 0; i < order.size() && !under; ++i) {
    if (order[i] == own) {
      above_own = true;
      continue;
    }
    if (!above_own || std::find(skipped.begin(), skipped.end(), order[i]) != skipped.end()) continue;
    XWindowAttributes other{};
    under = XGetWindowAttributes(display, order[i], &other) != 0 && other.map_state == IsViewable &&
            other.override_redirect == False && other.c_class == InputOutput && Overlap(own_place, other);
  }
  return under;
}

void KeepAbove(unsigned long window, const std::vector<unsigned long>& above) {
  if (above.empty()) return;
  const ToolkitTrap trap;
  Display* display = trap.set() ? static_cast<Display*>(wxGetX11Display()) : nullptr;
  if (display == nullptr || window == 0) return;
  const Window own = RootChildOf(display, window);
  if (own == 0) return;
  const std::vector<Window> order = RootChildren(display);
  const auto own_at = std::find(order.begin(), order.end(), own);
  if (own_at == order.end()) return;
  // Bottom to top, so that they keep their order among themselves.
  bool asked = false;
  for (auto at = order.begin(); at != own_at; ++at) {
    for (const unsigned long tool : above) {
      if (tool != 0 && RootChildOf(display, tool) == *at) {
        XRaiseWindow(display, tool);
        asked = true;
      }
    }
  }
  if (asked) XFlush(display);
}

void SetInputFocus(unsigned long window, unsigned time) {
  const ToolkitTrap trap;
  Display* display = trap.set() ? static_cast<Display*>(wxGetX11Display()) : nullptr;
  if (display == nullptr || window == 0) return;
  XSetInputFocus(display, window, RevertToParent, time);
  XFlush(display);
}

}  // namespace Zav::ui
