// GDK and X calls on a frame's toplevel window: its shape, opacity, place
// and X window, through the toolkit's calls of toolkit_calls.h.
#include "platform/ui/frame_surface.h"

#include <wx/display.h>
#include <wx/gdicmn.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <algorithm>
#include <iterator>
#include <atomic>
#include <string>
#include <vector>

#include "platform/ui/reported_window_state.h"
#include "platform/ui/toolkit_calls.h"
#include "platform/ui/x_root_origin.h"
#include "platform/ui/window_manager.h"
#include "platform/win32/object_notices.h"

// After the wx headers: Xlib's macros (None, Bool) collide with them.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

namespace Zav::ui {

namespace {

// The frame's toplevel GDK window; null before it is realised.
GdkWindow* WindowOf(wxTopLevelWindow& frame) {
  const ToolkitCalls& gdk = Toolkit();
  GtkWidget* widget = frame.GetHandle();
  return gdk.widget_window != nullptr && widget != nullptr ? static_cast<GdkWindow*>(gdk.widget_window(widget)) : nullptr;
}

}  // namespace

// Set on the X window itself: GDK applies a toplevel's shape only when the
// clip region it derives from it changes, which a shape set again after
// being cleared does not always do.
// The X calls run inside GDK's error trap: an error (the window gone at the
// server, a shape the server refuses) fails the call and is told once,
// instead of reaching GDK's handler, which ends the program.
bool SetFrameShape(wxTopLevelWindow& frame, const cairo_region_t* shape) {
  Display* display = static_cast<Display*>(wxGetX11Display());
  const unsigned long window = FrameXWindow(frame);
  if (display == nullptr || window == 0) return false;
  const ToolkitCalls& gdk = Toolkit();
  void* trapped = gdk.default_display != nullptr && gdk.trap_push != nullptr && gdk.trap_pop != nullptr
                      ? gdk.default_display()
                      : nullptr;
  if (trapped == nullptr) return false;  // no trap, no shape: better unshaped than ended
  gdk.trap_push(trapped);
  if (shape == nullptr) {
    XShapeCombineMask(display, window, ShapeBounding, 0, 0, 0 /* no mask: unshaped */, ShapeSet);
  } else {
    std::vector<XRectangle> rectangles(static_cast<std::size_t>(cairo_region_num_rectangles(shape)));
    for (std::size_t i = 0; i < rectangles.size(); ++i) {
      cairo_rectangle_int_t r{};
      cairo_region_get_rectangle(shape, static_cast<int>(i), &r);
      rectangles[i] = XRectangle{static_cast<short>(r.x), static_cast<short>(r.y), static_cast<unsigned short>(r.width),
                                 static_cast<unsigned short>(r.height)};
    }
    XShapeCombineRectangles(display, window, ShapeBounding, 0, 0, rectangles.data(),
                            static_cast<int>(rectangles.size()), ShapeSet, Unsorted);
  }
  const int error = gdk.trap_pop(trapped);  // waits for the server's answer
  if (error != 0) {
    static std::atomic<bool> told{false};
    if (!told.exchange(true)) {
      Zav::platform::SayNotice("The window's shape could not be set (X error " + std::to_string(error) + ")");
    }
    return false;
  }
  return true;
}

bool FrameBounds(wxTopLevelWindow& frame, int& x, int& y, int& width, int& height) {
  GdkWindow* window = WindowOf(frame);
  const ToolkitCalls& gdk = Toolkit();
  if (window == nullptr || gdk.get_origin == nullptr || gdk.get_width == nullptr || gdk.get_height == nullptr) {
    return false;
  }
  gdk.get_origin(window, &x, &y);
  width = gdk.get_width(window);
  height = gdk.get_height(window);
  return true;
}

bool SetFrameOpacity(wxTopLevelWindow& frame, unsigned char alpha) {
  GdkWindow* window = WindowOf(frame);
  if (window == nullptr || Toolkit().set_opacity == nullptr) return false;
  Toolkit().set_opacity(window, alpha / 255.0);
  return true;
}

bool WindowManagerTellsDecorations() {
  Display* display = static_cast<Display*>(wxGetX11Display());
  return display != nullptr &&
         WindowManagerSupports(display, RunningWindowManager(display), "_NET_REQUEST_FRAME_EXTENTS");
}

unsigned long FrameXWindow(wxTopLevelWindow& frame) {
  GdkWindow* window = WindowOf(frame);
  return window != nullptr && Toolkit().xid != nullptr ? Toolkit().xid(window) : 0;
}

int FrameDecorations(wxTopLevelWindow& frame) { return frame.m_gdkDecor; }

// wx keeps the frame's decorations in m_gdkDecor, sets them again whenever it
// realises the frame and files the window manager's frame extents by them;
// it has no call to change them on a frame that exists, but makes this same
// change itself for a full screen without the window manager's help.
void SetFrameDecorations(wxTopLevelWindow& frame, int decorations) {
  const ToolkitCalls& gtk = Toolkit();
  frame.m_gdkDecor = decorations;
  if (gtk.set_decorated != nullptr && frame.GetHandle() != nullptr) {
    gtk.set_decorated(frame.GetHandle(), decorations != 0 ? 1 : 0);
  }
  // GTK's switch asks for all decorations or none; the frame's own (which
  // buttons, whether it resizes) come back with its hint.
  GdkWindow* window = WindowOf(frame);
  if (window != nullptr && gtk.set_decorations != nullptr) gtk.set_decorations(window, decorations);
}

namespace {

// The frame extents (left, right, top, bottom) a window manager set on the
// frame's window; false while it has set none.
bool FrameExtents(Display* display, unsigned long xid, long extents[4]) {
  const ToolkitTrap trap;
  if (!trap.set()) return false;
  const Atom property = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  bool set = false;
  if (XGetWindowProperty(display, xid, property, 0, 4, False, AnyPropertyType, &type, &format, &count, &after,
                         &data) == Success &&
      data != nullptr && format == 32 && count == 4) {
    const auto* values = reinterpret_cast<const long*>(data);
    std::copy(values, values + 4, extents);
    set = true;
  }
  if (data != nullptr) XFree(data);
  return set;
}

// Whether the window is mapped and all its ancestors too.
bool Viewable(Display* display, unsigned long xid) {
  const ToolkitTrap trap;
  XWindowAttributes attributes{};
  return trap.set() && XGetWindowAttributes(display, xid, &attributes) != 0 && attributes.map_state == IsViewable;
}

// The window's origin on the root as the events the toolkit has read tell
// it, the same moment as the size the toolkit has from them: a manager may
// move and size a frame in steps (a maximise one way, then the other), and
// a corner read from the server now beside a size read from the events
// would make a place the frame never had (the new corner at the old size,
// a move of someone else's). Asked of the server only where no origin is
// kept.
void FrameCorner(Display* display, GdkWindow* window, unsigned long xid, int& x, int& y) {
  if (KeptRootOrigin(display, xid, x, y)) return;
  Toolkit().get_origin(window, &x, &y);
}

}  // namespace

FramePlace ManagedFrameRect(wxTopLevelWindow& frame, wxRect& outer, bool undecorated) {
  Display* display = static_cast<Display*>(wxGetX11Display());
  if (display == nullptr || RunningWindowManager(display) == 0) return FramePlace::kNoManager;
  GdkWindow* window = WindowOf(frame);
  const unsigned long xid = FrameXWindow(frame);
  const ToolkitCalls& gdk = Toolkit();
  long extents[4] = {0, 0, 0, 0};
  // Viewable: the manager has mapped it in its frame. The extents alone
  // come earlier: a manager sets them on a window not yet shown when the
  // toolkit asks for them to lay it out, before it maps it.
  if (window == nullptr || xid == 0 || gdk.get_origin == nullptr || gdk.get_width == nullptr ||
      gdk.get_height == nullptr || !Viewable(display, xid) || !FrameExtents(display, xid, extents)) {
    return FramePlace::kNotYet;
  }
  int x = 0;
  int y = 0;
  FrameCorner(display, window, xid, x, y);
  if (undecorated) std::fill(std::begin(extents), std::end(extents), 0L);
  const int left = static_cast<int>(extents[0]);
  const int top = static_cast<int>(extents[2]);
  outer = wxRect(x - left, y - top, gdk.get_width(window) + left + static_cast<int>(extents[1]),
                 gdk.get_height(window) + top + static_cast<int>(extents[3]));
  return FramePlace::kFramed;
}

bool FrameExtentsOnServer(wxTopLevelWindow& frame, int (&extents)[4]) {
  Display* display = static_cast<Display*>(wxGetX11Display());
  const unsigned long xid = FrameXWindow(frame);
  long server[4] = {0, 0, 0, 0};
  if (display == nullptr || xid == 0 || RunningWindowManager(display) == 0 || !FrameExtents(display, xid, server)) {
    return false;
  }
  for (int i = 0; i < 4; ++i) {
    // Read from the server once; a manager's nonsense is no decoration.
    extents[i] = server[i] >= 0 && server[i] <= 0xffff ? static_cast<int>(server[i]) : 0;
  }
  return true;
}

bool FrameEventsRead(wxTopLevelWindow& frame) {
  Display* display = static_cast<Display*>(wxGetX11Display());
  GdkWindow* window = WindowOf(frame);
  const unsigned long xid = FrameXWindow(frame);
  int kept_x = 0;
  int kept_y = 0;
  if (display == nullptr || window == nullptr || xid == 0 || Toolkit().get_origin == nullptr ||
      !KeptRootOrigin(display, xid, kept_x, kept_y)) {
    return true;
  }
  int x = 0;
  int y = 0;
  Toolkit().get_origin(window, &x, &y);
  return x == kept_x && y == kept_y;
}

bool FrameSizeReadIsOnServer(wxTopLevelWindow& frame) {
  Display* display = static_cast<Display*>(wxGetX11Display());
  GdkWindow* window = WindowOf(frame);
  const unsigned long xid = FrameXWindow(frame);
  const ToolkitCalls& gdk = Toolkit();
  if (display == nullptr || window == nullptr || xid == 0 || gdk.get_width == nullptr || gdk.get_height == nullptr) {
    return true;
  }
  const ToolkitTrap trap;
  Window root = 0;
  int x = 0;
  int y = 0;
  unsigned width = 0;
  unsigned height = 0;
  unsigned border = 0;
  unsigned depth = 0;
  if (!trap.set() || XGetGeometry(display, xid, &root, &x, &y, &width, &height, &border, &depth) == 0) return true;
  return static_cast<int>(width) == gdk.get_width(window) && static_cast<int>(height) == gdk.get_height(window);
}

FramePlace ReportedFrameRect(wxTopLevelWindow& frame, wxRect& outer, bool undecorated) {
  auto* display = static_cast<Display*>(wxGetX11Display());
  if (display == nullptr || ReportedWindowManager(display) == 0) return FramePlace::kNoManager;
  GdkWindow* window = WindowOf(frame);
  const unsigned long xid = FrameXWindow(frame);
  const ToolkitCalls& gdk = Toolkit();
  if (window == nullptr || xid == 0 || gdk.get_origin == nullptr || gdk.get_width == nullptr ||
      gdk.get_height == nullptr) {
    return FramePlace::kNotYet;
  }
  const ReportedFrameState state = ReportedStateOf(display, xid);
  if (!state.mapped || !state.has_extents) return FramePlace::kNotYet;
  int x = 0;
  int y = 0;
  FrameCorner(display, window, xid, x, y);
  long extents[4] = {0, 0, 0, 0};
  if (!undecorated) std::copy(std::begin(state.extents), std::end(state.extents), std::begin(extents));
  const int left = static_cast<int>(extents[0]);
  const int top = static_cast<int>(extents[2]);
  outer = wxRect(x - left, y - top, gdk.get_width(window) + left + static_cast<int>(extents[1]),
                 gdk.get_height(window) + top + static_cast<int>(extents[3]));
  return FramePlace::kFramed;
}

namespace {

// The atoms of the window's _NET_WM_STATE as the server has it now.
std::vector<Atom> StateAtoms(Display* display, unsigned long xid) {
  std::vector<Atom> atoms;
  const ToolkitTrap trap;
  if (!trap.set()) return atoms;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, xid, XInternAtom(display, "_NET_WM_STATE", False), 0, 64, False, XA_ATOM, &type,
                         &format, &count, &after, &data) == Success &&
      data != nullptr && format == 32) {
    const auto* items = reinterpret_cast<const Atom*>(data);
    atoms.assign(items, items + count);
  }
  if (data != nullptr) XFree(data);
  return atoms;
}

// The frame's state as its window's _NET_WM_STATE tells now at the server,
// by the one rule (StateOfAtoms); nothing without a manager or a window.
std::optional<StateOfWindow> StateOnServer(wxTopLevelWindow& frame) {
  Display* display = static_cast<Display*>(wxGetX11Display());
  const unsigned long xid = FrameXWindow(frame);
  if (display == nullptr || xid == 0 || RunningWindowManager(display) == 0) return std::nullopt;
  const std::vector<Atom> atoms = StateAtoms(display, xid);
  return StateOfAtoms(display, atoms.data(), atoms.size());
}

}  // namespace

bool FrameMaximisedOrHiddenOnServer(wxTopLevelWindow& frame) {
  const std::optional<StateOfWindow> state = StateOnServer(frame);
  return state && (state->maximised || state->hidden);
}

bool FrameSizedByManagerOnServer(wxTopLevelWindow& frame) {
  const std::optional<StateOfWindow> state = StateOnServer(frame);
  return state && (state->maximised || state->one_way || state->hidden);
}

std::optional<bool> FrameMaximisedOnServer(wxTopLevelWindow& frame) {
  const std::optional<StateOfWindow> state = StateOnServer(frame);
  if (!state) return std::nullopt;
  return state->maximised;
}

bool FrameReportedMaximisedOneWay(wxTopLevelWindow& frame) {
  auto* display = static_cast<Display*>(wxGetX11Display());
  const unsigned long xid = FrameXWindow(frame);
  if (display == nullptr || xid == 0 || ReportedWindowManager(display) == 0) return false;
  return ReportedStateOf(display, xid).one_way;
}

bool FrameMaximisedOneWayOnServer(wxTopLevelWindow& frame) {
  const std::optional<StateOfWindow> state = StateOnServer(frame);
  return state && state->one_way;
}

wxRect FrameWorkArea(wxTopLevelWindow& frame) {
  // The monitor under the frame's middle, from the toolkit's own record of
  // both (its monitor by window would ask the server where the window is).
  const wxRect r = frame.GetRect();
  const int index = wxDisplay::GetFromPoint(wxPoint(r.x + r.width / 2, r.y + r.height / 2));
  const wxRect monitor = wxDisplay(index == wxNOT_FOUND ? 0U : static_cast<unsigned>(index)).GetGeometry();
  auto* display = static_cast<Display*>(wxGetX11Display());
  long area[4] = {0, 0, 0, 0};
  if (display == nullptr || ReportedWindowManager(display) == 0 || !ReportedWorkArea(display, area)) return monitor;
  const wxRect within = monitor.Intersect(wxRect(static_cast<int>(area[0]), static_cast<int>(area[1]),
                                                 static_cast<int>(area[2]), static_cast<int>(area[3])));
  return within.IsEmpty() ? monitor : within;
}

bool FrameReportedMaximisedOrHidden(wxTopLevelWindow& frame) {
  auto* display = static_cast<Display*>(wxGetX11Display());
  const unsigned long xid = FrameXWindow(frame);
  if (display == nullptr || xid == 0 || ReportedWindowManager(display) == 0) return false;
  return ReportedStateOf(display, xid).maximised_or_hidden;
}

bool AskFrameOutOfFullScreen(wxTopLevelWindow& frame) {
  Display* display = static_cast<Display*>(wxGetX11Display());
  const unsigned long xid = FrameXWindow(frame);
  if (display == nullptr || xid == 0) return false;
  if (RunningWindowManager(display) == 0) return false;
  const Atom full_screen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
  const std::vector<Atom> atoms = StateAtoms(display, xid);
  if (std::find(atoms.begin(), atoms.end(), full_screen) == atoms.end()) return false;
  const ToolkitTrap trap;
  if (!trap.set()) return false;
  XEvent message{};
  message.xclient.type = ClientMessage;
  message.xclient.window = xid;
  message.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
  message.xclient.format = 32;
  message.xclient.data.l[0] = 0;  // remove
  message.xclient.data.l[1] = static_cast<long>(full_screen);
  message.xclient.data.l[2] = 0;
  message.xclient.data.l[3] = 1;  // asked by the application
  XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &message);
  XFlush(display);
  return true;
}

void ForgetFrameDecorations(wxTopLevelWindow& frame) {
  const wxTopLevelWindow::DecorSize none;
  frame.GTKUpdateDecorSize(none);
}

bool ReportedFrameExtents(wxTopLevelWindow& frame, int (&extents)[4]) {
  auto* display = static_cast<Display*>(wxGetX11Display());
  const unsigned long xid = FrameXWindow(frame);
  if (display == nullptr || xid == 0 || ReportedWindowManager(display) == 0) return false;
  const ReportedFrameState state = ReportedStateOf(display, xid);
  if (!state.has_extents) return false;
  for (int i = 0; i < 4; ++i) {
    // Read from the server once; a manager's nonsense is no decoration.
    extents[i] = state.extents[i] >= 0 && state.extents[i] <= 0xffff ? static_cast<int>(state.extents[i]) : 0;
  }
  return true;
}

bool ReportedNormalFrameExtents(wxTopLevelWindow& frame, int (&extents)[4], unsigned long& manager) {
  auto* display = static_cast<Display*>(wxGetX11Display());
  const unsigned long xid = FrameXWindow(frame);
  manager = display != nullptr && xid != 0 ? ReportedWindowManager(display) : 0;
  if (manager == 0) return false;
  const ReportedFrameState state = ReportedStateOf(display, xid);
  if (!state.mapped || !state.has_extents || state.unframed || state.maximised_or_hidden || state.one_way) return false;
  for (int i = 0; i < 4; ++i) {
    // Read from the server once; a manager's nonsense is no decoration.
    extents[i] = state.extents[i] >= 0 && state.extents[i] <= 0xffff ? static_cast<int>(state.extents[i]) : 0;
  }
  return true;
}

unsigned long FrameReportedFramings(wxTopLevelWindow& frame) {
  auto* display = static_cast<Display*>(wxGetX11Display());
  const unsigned long xid = FrameXWindow(frame);
  if (display == nullptr || xid == 0 || ReportedWindowManager(display) == 0) return 0;
  return ReportedStateOf(display, xid).framings;
}

bool FrameReportedUndecorated(wxTopLevelWindow& frame) {
  auto* display = static_cast<Display*>(wxGetX11Display());
  const unsigned long xid = FrameXWindow(frame);
  if (display == nullptr || xid == 0 || ReportedWindowManager(display) == 0) return true;
  const ReportedFrameState state = ReportedStateOf(display, xid);
  return state.unframed || !state.has_extents ||
         std::all_of(std::begin(state.extents), std::end(state.extents), [](long extent) { return extent == 0; });
}

bool FrameReportedFramed(wxTopLevelWindow& frame) {
  auto* display = static_cast<Display*>(wxGetX11Display());
  const unsigned long xid = FrameXWindow(frame);
  if (display == nullptr || xid == 0 || ReportedWindowManager(display) == 0) return true;
  const ReportedFrameState state = ReportedStateOf(display, xid);
  return state.mapped && (state.unframed || state.has_extents);
}

void TellFrameDecorations(wxTopLevelWindow& frame, const int (&extents)[4]) {
  wxTopLevelWindow::DecorSize told;
  told.left = extents[0];
  told.right = extents[1];
  told.top = extents[2];
  told.bottom = extents[3];
  frame.GTKUpdateDecorSize(told);
}

void MoveFrameCorner(wxTopLevelWindow& frame, int x, int y) {
  if (Toolkit().move != nullptr && frame.GetHandle() != nullptr) Toolkit().move(frame.GetHandle(), x, y);
}

}  // namespace Zav::ui
