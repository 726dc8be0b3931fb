// The reported window state (reported_window_state.h): a filter on the
// toolkit's X events marks the kept items stale as the server reports their
// change; a stale item is read again at its next use, inside the toolkit's
// X error trap. Kept apart because Xlib's macros collide with the platform
// headers.
#include "platform/ui/reported_window_state.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

#include "platform/ui/toolkit_calls.h"
#include "platform/ui/window_manager.h"

namespace Zav::ui {

namespace {

constexpr int kFilterContinue = 0;  // GDK_FILTER_CONTINUE

struct KeptFrame {
  bool mapped_known = false;
  bool extents_known = false;
  bool state_known = false;
  bool parent_known = false;
  ReportedFrameState state;
};

struct Kept {
  Display* display = nullptr;  // the connection whose events are watched
  Window root = 0;
  Atom check = None;
  Atom extents = None;
  Atom wm_state = None;
  Atom work_area = None;
  std::optional<unsigned long> manager;
  std::optional<std::vector<long>> area;  // the root's work area, once read
  std::map<Window, KeptFrame> frames;
};
Kept g_kept;  // the UI thread's
void (*g_configure_hook)(unsigned long) = nullptr;
void (*g_state_hook)(unsigned long) = nullptr;

// Adds `mask` to the events this connection gets of `window` (the toolkit
// selects its own there already: they stay).
void AlsoSelect(Display* display, Window window, long mask) {
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, window, &attributes) == 0) return;
  if ((attributes.your_event_mask & mask) != mask) XSelectInput(display, window, attributes.your_event_mask | mask);
}

int Watch(void* xevent, void*, void*) {
  const auto* event = static_cast<const XEvent*>(xevent);
  switch (event->type) {
    case PropertyNotify: {
      const XPropertyEvent& changed = event->xproperty;
      if (changed.window == g_kept.root && changed.atom == g_kept.check) g_kept.manager.reset();
      if (changed.window == g_kept.root && changed.atom == g_kept.work_area) g_kept.area.reset();
      const auto frame = g_kept.frames.find(changed.window);
      if (frame == g_kept.frames.end()) break;
      if (changed.atom == g_kept.extents) {
        frame->second.extents_known = false;
        ++frame->second.state.framings;
      }
      if (changed.atom == g_kept.wm_state) {
        frame->second.state_known = false;
        if (g_state_hook != nullptr) g_state_hook(changed.window);
      }
      break;
    }
    case DestroyNotify:
      if (g_kept.manager && *g_kept.manager == event->xdestroywindow.window) g_kept.manager.reset();
      g_kept.frames.erase(event->xdestroywindow.window);
      break;
    case ReparentNotify: {
      const auto frame = g_kept.frames.find(event->xreparent.window);
      if (frame == g_kept.frames.end()) break;
      frame->second.state.unframed = event->xreparent.parent == g_kept.root;
      frame->second.parent_known = true;
      ++frame->second.state.framings;
      break;
    }
    case ConfigureNotify:
      if (g_configure_hook != nullptr) g_configure_hook(event->xconfigure.window);
      break;
    case MapNotify:
    case UnmapNotify: {
      const auto frame = g_kept.frames.find(event->type == MapNotify ? event->xmap.window : event->xunmap.window);
      if (frame == g_kept.frames.end()) break;
      frame->second.state.mapped = event->type == MapNotify;
      frame->second.mapped_known = true;
      break;
    }
    default:
      break;
  }
  return kFilterContinue;
}

// Watches the events of `display` (the toolkit's), once; false when the
// toolkit offers no filter, and nothing can be kept.
bool Watching(Display* display) {
  if (display == nullptr) return false;
  if (g_kept.display == display) return true;
  const ToolkitCalls& gdk = Toolkit();
  if (g_kept.display != nullptr || gdk.add_filter == nullptr) return false;  // one connection only
  const ToolkitTrap trap;
  if (!trap.set()) return false;
  g_kept.display = display;
  g_kept.root = DefaultRootWindow(display);
  g_kept.check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  g_kept.extents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
  g_kept.wm_state = XInternAtom(display, "_NET_WM_STATE", False);
  g_kept.work_area = XInternAtom(display, "_NET_WORKAREA", False);
  gdk.add_filter(nullptr, &Watch, nullptr);
  AlsoSelect(display, g_kept.root, PropertyChangeMask);
  return true;
}

// The 32-bit items of `window`'s property `property` of `type` (any type
// for AnyPropertyType); nothing when it has none.
std::optional<std::vector<long>> Items(Display* display, Window window, Atom property, Atom type) {
  Atom actual = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  std::optional<std::vector<long>> items;
  if (XGetWindowProperty(display, window, property, 0, 64, False, type, &actual, &format, &count, &after, &data) ==
          Success &&
      data != nullptr && actual != None && format == 32) {
    const auto* values = reinterpret_cast<const long*>(data);
    items.emplace(values, values + count);
  }
  if (data != nullptr) XFree(data);
  return items;
}

}  // namespace

void SetConfigureHook(void (*hook)(unsigned long window)) { g_configure_hook = hook; }

void SetStateHook(void (*hook)(unsigned long window)) { g_state_hook = hook; }

bool ReportedWorkArea(Display* display, long (&area)[4]) {
  if (!Watching(display)) return false;
  if (!g_kept.area) {
    // Marked stale before it is read: a change that comes meanwhile is
    // reported after this read and marks it stale again.
    const ToolkitTrap trap;
    if (!trap.set()) return false;
    g_kept.area = Items(display, g_kept.root, g_kept.work_area, XA_CARDINAL).value_or(std::vector<long>{});
  }
  const std::vector<long>& kept = *g_kept.area;
  // Read from the server once; a manager's nonsense is no work area.
  if (kept.size() < 4 || kept[2] <= 0 || kept[3] <= 0 || kept[2] > 0xffff || kept[3] > 0xffff ||
      kept[0] < -0xffff || kept[0] > 0xffff || kept[1] < -0xffff || kept[1] > 0xffff) {
    return false;
  }
  std::copy(kept.begin(), kept.begin() + 4, area);
  return true;
}

StateOfWindow StateOfAtoms(Display* display, const unsigned long* atoms, std::size_t count) {
  StateOfWindow shape;
  if (display == nullptr || (atoms == nullptr && count != 0)) return shape;
  // Interned once per connection: the names never change.
  static Display* interned_for = nullptr;
  static Atom vertical = None;
  static Atom horizontal = None;
  static Atom hidden = None;
  if (interned_for != display) {
    vertical = XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False);
    horizontal = XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
    hidden = XInternAtom(display, "_NET_WM_STATE_HIDDEN", False);
    interned_for = display;
  }
  const auto has = [&](Atom wanted) { return std::find(atoms, atoms + count, wanted) != atoms + count; };
  shape.maximised = has(vertical) && has(horizontal);
  shape.one_way = has(vertical) != has(horizontal);
  shape.hidden = has(hidden);
  return shape;
}

unsigned long ReportedWindowManager(Display* display) {
  if (!Watching(display)) return RunningWindowManager(display);
  if (g_kept.manager) return *g_kept.manager;
  // Marked stale before it is read: a change that comes meanwhile is
  // reported after this read and marks it stale again.
  const unsigned long manager = RunningWindowManager(display);
  g_kept.manager = manager;
  if (manager != 0) {
    // Its end destroys the window: that is reported too.
    const ToolkitTrap trap;
    if (trap.set()) AlsoSelect(display, manager, StructureNotifyMask);
  }
  return manager;
}

ReportedFrameState ReportedStateOf(Display* display, unsigned long xid) {
  if (display == nullptr || xid == 0 || !Watching(display)) return ReportedFrameState{};
  const bool known = g_kept.frames.count(xid) != 0;
  KeptFrame& frame = g_kept.frames[xid];
  if (frame.mapped_known && frame.extents_known && frame.state_known && frame.parent_known) return frame.state;
  const ToolkitTrap trap;
  if (!trap.set()) return frame.state;
  if (!known) AlsoSelect(display, xid, PropertyChangeMask | StructureNotifyMask);
  if (!frame.mapped_known) {
    XWindowAttributes attributes{};
    frame.state.mapped = XGetWindowAttributes(display, xid, &attributes) != 0 && attributes.map_state != IsUnmapped;
    frame.mapped_known = true;
  }
  if (!frame.parent_known) {
    Window root = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, xid, &root, &parent, &children, &count) != 0) frame.state.unframed = parent == root;
    if (children != nullptr) XFree(children);
    frame.parent_known = true;
  }
  if (!frame.extents_known) {
    const std::optional<std::vector<long>> extents = Items(display, xid, g_kept.extents, AnyPropertyType);
    frame.state.has_extents = extents && extents->size() == 4;
    if (frame.state.has_extents) std::copy(extents->begin(), extents->end(), frame.state.extents);
    frame.extents_known = true;
  }
  if (!frame.state_known) {
    const std::optional<std::vector<long>> atoms = Items(display, xid, g_kept.wm_state, XA_ATOM);
    std::vector<unsigned long> items;
    if (atoms) items.assign(atoms->begin(), atoms->end());
    const StateOfWindow shape = StateOfAtoms(display, items.data(), items.size());
    frame.state.maximised_or_hidden = shape.maximised || shape.hidden;
    frame.state.one_way = shape.one_way;
    frame.state_known = true;
  }
  return frame.state;
}

}  // namespace Zav::ui
