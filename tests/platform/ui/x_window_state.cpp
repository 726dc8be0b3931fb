// Xlib and XShape read-back of top-level windows: shape, opacity, hints,
// stacking and the keyboard focus.
#include "tests/platform/ui/x_window_state.h"

// Before Xlib, whose macros (None) collide with GoogleTest's names.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>
#include <X11/Xutil.h>

#include <sys/types.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "platform/ui/x_errors.h"

namespace zav_test {

namespace {

// One connection per question: the tests' own display stays untouched. The
// windows asked about are often other clients' (the window manager's frames,
// a box closing meanwhile), which may go at any moment: an error on this
// connection is trapped for its lifetime (the window backend's trap, so it
// never reaches the toolkit's handler) and the question answers "no".
struct Connection {
  Display* display = XOpenDisplay(nullptr);
  mutable std::optional<Zav::ui::XErrorTrap> trap;
  mutable bool failed = false;
  Connection() {
    if (display != nullptr) trap.emplace(display);
  }
  ~Connection() {
    if (display == nullptr) return;
    trap.reset();
    XCloseDisplay(display);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  // Whether a request sent so far failed (waits for the server).
  bool Failed() const {
    if (trap) failed = !trap->TakeError().empty() || trap->ConnectionLost() || failed;
    return failed;
  }
};

// The 32-bit items of `property` on `window` of type `type`.
std::vector<unsigned long> Items(Display* display, Window window, const char* property, Atom type) {
  std::vector<unsigned long> items;
  Atom actual = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, XInternAtom(display, property, False), 0, 4096, False, type, &actual, &format,
                         &count, &after, &data) == Success &&
      actual == type && format == 32 && data != nullptr) {
    const auto* values = reinterpret_cast<const unsigned long*>(data);
    items.assign(values, values + count);
  }
  if (data != nullptr) XFree(data);
  return items;
}

// Whether process `pid` has ended: gone, or a zombie its parent has yet to
// collect (the wrapper collects its manager only at its own end).
bool ProcessEnded(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return true;
  const std::size_t close = line.rfind(") ");
  if (close == std::string::npos || close + 2 >= line.size()) return true;
  return line[close + 2] == 'Z' || line[close + 2] == 'X';
}

// The window manager the pass started (tests/support/with_window_manager
// names it in ZAV_TEST_WINDOW_MANAGER_PID; not in a pass whose manager
// departs on purpose) must run until the pass ends: one that ended (a
// crash, perhaps over what the display asked of it) fails the case that
// finds it gone, once per case, instead of turning every case that needs
// a manager into a skip.
void FailWhenThePassesManagerEnded() {
  const char* named = std::getenv("ZAV_TEST_WINDOW_MANAGER_PID");
  if (named == nullptr || *named == '\0') return;
  char* end = nullptr;
  const long pid = std::strtol(named, &end, 10);
  if (pid <= 0 || *end != '\0' || !ProcessEnded(static_cast<pid_t>(pid))) return;
  static std::atomic<const testing::TestInfo*> reported{nullptr};
  const testing::TestInfo* running = testing::UnitTest::GetInstance()->current_test_info();
  // Once per case (per run of it, when runs are repeated).
  if (running != nullptr && reported.exchange(running) == running && testing::Test::HasFailure()) return;
  ADD_FAILURE() << "the window manager this pass started (process " << pid
                << ") has ended: the cases that need one cannot run";
}

// A manager runs while the window the root's _NET_SUPPORTING_WM_CHECK names
// exists and names itself: one that was killed leaves the root's properties.
// Asking fails the case when the pass's own manager has ended.
bool ManagerRuns(Display* display) {
  FailWhenThePassesManagerEnded();
  const std::vector<unsigned long> named =
      Items(display, DefaultRootWindow(display), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
  return named.size() == 1 && Items(display, named[0], "_NET_SUPPORTING_WM_CHECK", XA_WINDOW) == named;
}

bool Viewable(Display* display, Window window) {
  XWindowAttributes attributes{};
  return XGetWindowAttributes(display, window, &attributes) != 0 && attributes.map_state == IsViewable;
}

// The root's children, bottom to top.
std::vector<unsigned long> RootChildren(Display* display) {
  std::vector<unsigned long> order;
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) != 0) {
    order.assign(children, children + count);
  }
  if (children != nullptr) XFree(children);
  return order;
}

// The parent and root of `window`; false when it is gone.
bool ParentAndRoot(Display* display, Window window, Window& parent, Window& root) {
  Window* children = nullptr;
  unsigned count = 0;
  if (XQueryTree(display, window, &root, &parent, &children, &count) == 0) return false;
  if (children != nullptr) XFree(children);
  return true;
}

// The root's child that holds `window` (the window manager's frame around
// it, or itself); 0 when it is gone.
unsigned long TopAncestor(Display* display, Window window) {
  for (int depth = 0; depth < 64 && window != 0; ++depth) {
    Window root = 0;
    Window parent = 0;
    if (!ParentAndRoot(display, window, parent, root)) return 0;
    if (parent == root) return window;
    window = parent;
  }
  return 0;
}

// The viewable windows a window manager manages (it puts WM_STATE on each),
// found on the root and inside the root's children (its frames).
std::vector<unsigned long> ManagedWindows(Display* display, const std::vector<unsigned long>& below_top) {
  const Atom state = XInternAtom(display, "WM_STATE", False);
  const auto managed = [&](Window window) {
    return !Items(display, window, "WM_STATE", state).empty() && Viewable(display, window);
  };
  std::vector<unsigned long> found;
  for (const unsigned long top : below_top) {
    if (managed(top)) {
      found.push_back(top);
      continue;
    }
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, top, &root, &parent, &children, &count) == 0) continue;
    for (unsigned i = 0; i < count; ++i) {
      if (managed(children[i])) found.push_back(children[i]);
    }
    if (children != nullptr) XFree(children);
  }
  return found;
}

std::vector<unsigned long> Stacking(Display* display) {
  const std::vector<unsigned long> below_top = RootChildren(display);
  if (!ManagerRuns(display)) {
    std::vector<unsigned long> order;
    for (const unsigned long child : below_top) {
      if (Viewable(display, child)) order.push_back(child);
    }
    return order;
  }
  // The clients ordered as their frames lie under the root, which is what
  // the screen shows: a manager's stacking list may lag behind (xfwm4
  // writes it only once it restacks; fluxbox leaves it as it was when it
  // lowers a window as asked), and some (weston's) publish no list at all;
  // the clients are then the windows that carry WM_STATE.
  const Window root = DefaultRootWindow(display);
  std::vector<unsigned long> clients = Items(display, root, "_NET_CLIENT_LIST", XA_WINDOW);
  if (clients.empty()) clients = ManagedWindows(display, below_top);
  std::vector<std::pair<std::size_t, unsigned long>> placed;
  for (const unsigned long client : clients) {
    const auto at = std::find(below_top.begin(), below_top.end(), TopAncestor(display, client));
    if (at != below_top.end()) placed.emplace_back(static_cast<std::size_t>(at - below_top.begin()), client);
  }
  std::sort(placed.begin(), placed.end());
  std::vector<unsigned long> order;
  for (const auto& [place, client] : placed) order.push_back(client);
  return order;
}

long Area(const XRectangle* rectangles, int count) {
  long area = 0;  // the server's bounding rectangles do not overlap
  for (int i = 0; i < count; ++i) area += static_cast<long>(rectangles[i].width) * rectangles[i].height;
  return area;
}

}  // namespace

std::optional<XWindowState> ReadXWindowState(unsigned long window) {
  const Connection connection;
  Display* display = connection.display;
  if (display == nullptr) return std::nullopt;
  XSync(display, False);
  std::optional<XWindowState> state;
  XWindowAttributes attributes{};
  int event_base = 0;
  int error_base = 0;
  if (window != 0 && XGetWindowAttributes(display, window, &attributes) &&
      XShapeQueryExtension(display, &event_base, &error_base)) {
    XWindowState read;
    read.window_area = static_cast<long>(attributes.width) * attributes.height;
    Bool bounding = False;
    Bool clip = False;
    int x = 0, y = 0, cx = 0, cy = 0;
    unsigned w = 0, h = 0, cw = 0, ch = 0;
    XShapeQueryExtents(display, window, &bounding, &x, &y, &w, &h, &clip, &cx, &cy, &cw, &ch);
    read.shaped = bounding != False;
    int count = 0;
    int ordering = 0;
    XRectangle* rectangles = XShapeGetRectangles(display, window, ShapeBounding, &count, &ordering);
    read.shape_area = read.shaped ? Area(rectangles, count) : read.window_area;
    if (rectangles != nullptr) XFree(rectangles);
    const Atom name = XInternAtom(display, "_NET_WM_WINDOW_OPACITY", False);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, name, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after, &data) ==
            Success &&
        type == XA_CARDINAL && format == 32 && items == 1) {
      read.opacity = static_cast<std::uint32_t>(*reinterpret_cast<unsigned long*>(data));
    }
    if (data != nullptr) XFree(data);
    if (!connection.Failed()) state = read;
  }
  return state;
}

std::uint32_t OpacityOfAlpha(int alpha) { return static_cast<std::uint32_t>(alpha / 255.0 * 0xFFFFFFFFu); }

bool WindowManagerRuns() {
  const Connection x;
  return x.display != nullptr && ManagerRuns(x.display);
}

std::vector<unsigned long> StackingOrder() {
  const Connection x;
  return x.display != nullptr ? Stacking(x.display) : std::vector<unsigned long>();
}

bool StackedAbove(unsigned long upper, unsigned long lower) {
  const std::vector<unsigned long> order = StackingOrder();
  const auto up = std::find(order.begin(), order.end(), upper);
  const auto low = std::find(order.begin(), order.end(), lower);
  return up != order.end() && low != order.end() && up > low;
}

unsigned long TransientFor(unsigned long window) {
  const Connection x;
  Window owner = 0;
  if (x.display == nullptr || window == 0 || XGetTransientForHint(x.display, window, &owner) == 0) return 0;
  return owner;
}

bool InsideAFrame(unsigned long window) {
  const Connection x;
  if (x.display == nullptr || window == 0) return false;
  Window root = 0;
  Window parent = 0;
  return ParentAndRoot(x.display, window, parent, root) && parent != 0 && parent != root;
}

bool WindowViewable(unsigned long window) {
  const Connection x;
  return x.display != nullptr && window != 0 && Viewable(x.display, window);
}

bool WindowExists(unsigned long window) {
  const Connection x;
  XWindowAttributes attributes{};
  return x.display != nullptr && window != 0 && XGetWindowAttributes(x.display, window, &attributes) != 0;
}

std::vector<unsigned long> TransientsOf(unsigned long owner) {
  const Connection x;
  std::vector<unsigned long> found;
  if (x.display == nullptr || owner == 0) return found;
  for (const unsigned long window : Stacking(x.display)) {
    Window named = 0;
    if (XGetTransientForHint(x.display, window, &named) != 0 && named == owner && Viewable(x.display, window)) {
      found.push_back(window);
    }
  }
  return found;
}

std::string WindowTitle(unsigned long window) {
  const Connection x;
  std::string title;
  if (x.display == nullptr || window == 0) return title;
  Atom actual = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(x.display, window, XInternAtom(x.display, "_NET_WM_NAME", False), 0, 1024, False,
                         XInternAtom(x.display, "UTF8_STRING", False), &actual, &format, &count, &after, &data) ==
          Success &&
      format == 8 && data != nullptr) {
    title.assign(reinterpret_cast<const char*>(data), count);
  }
  if (data != nullptr) XFree(data);
  return title;
}

std::optional<unsigned long> CardinalProperty(unsigned long window, const char* property) {
  const Connection x;
  if (x.display == nullptr || window == 0) return std::nullopt;
  const std::vector<unsigned long> items = Items(x.display, window, property, XA_CARDINAL);
  if (items.size() != 1) return std::nullopt;
  return items.front();
}

bool HasAtom(unsigned long window, const char* property, const char* value) {
  const Connection x;
  if (x.display == nullptr || window == 0) return false;
  const Atom wanted = XInternAtom(x.display, value, False);
  const std::vector<unsigned long> atoms = Items(x.display, window, property, XA_ATOM);
  return std::find(atoms.begin(), atoms.end(), wanted) != atoms.end();
}

std::vector<unsigned long> PropertyItems(unsigned long window, const char* property, const char* type) {
  const Connection x;
  if (x.display == nullptr || window == 0) return {};
  std::vector<unsigned long> items = Items(x.display, window, property, XInternAtom(x.display, type, False));
  return x.Failed() ? std::vector<unsigned long>{} : items;
}

std::optional<RootRect> RectOnRoot(unsigned long window) {
  const Connection x;
  if (x.display == nullptr || window == 0) return std::nullopt;
  Window root = 0;
  int x0 = 0;
  int y0 = 0;
  unsigned width = 0;
  unsigned height = 0;
  unsigned border = 0;
  unsigned depth = 0;
  Window child = 0;
  RootRect rect;
  if (XGetGeometry(x.display, window, &root, &x0, &y0, &width, &height, &border, &depth) == 0 ||
      XTranslateCoordinates(x.display, window, root, 0, 0, &rect.x, &rect.y, &child) == 0 || x.Failed()) {
    return std::nullopt;
  }
  rect.width = static_cast<int>(width);
  rect.height = static_cast<int>(height);
  return rect;
}

RootRect WorkArea() {
  const Connection x;
  if (x.display == nullptr) return {};
  RootRect screen{0, 0, DisplayWidth(x.display, DefaultScreen(x.display)),
                  DisplayHeight(x.display, DefaultScreen(x.display))};
  if (!ManagerRuns(x.display)) return screen;
  const std::vector<unsigned long> area = Items(x.display, DefaultRootWindow(x.display), "_NET_WORKAREA", XA_CARDINAL);
  if (area.size() < 4 || area[2] == 0 || area[3] == 0) return screen;
  return RootRect{static_cast<int>(area[0]), static_cast<int>(area[1]), static_cast<int>(area[2]),
                  static_cast<int>(area[3])};
}

bool MoveResizeElsewhere(unsigned long window, int x0, int y0, int width, int height) {
  const Connection x;
  if (x.display == nullptr || window == 0 || width <= 0 || height <= 0) return false;
  XMoveResizeWindow(x.display, window, x0, y0, static_cast<unsigned>(width), static_cast<unsigned>(height));
  return !x.Failed();
}

namespace {

bool AskMaximisedElsewhere(unsigned long window, bool maximised, bool horizontal) {
  const Connection x;
  if (x.display == nullptr || window == 0) return false;
  XEvent request{};
  request.xclient.type = ClientMessage;
  request.xclient.window = window;
  request.xclient.message_type = XInternAtom(x.display, "_NET_WM_STATE", False);
  request.xclient.format = 32;
  request.xclient.data.l[0] = maximised ? 1 : 0;  // _NET_WM_STATE_ADD or _REMOVE
  request.xclient.data.l[1] = static_cast<long>(XInternAtom(x.display, "_NET_WM_STATE_MAXIMIZED_VERT", False));
  request.xclient.data.l[2] =
      horizontal ? static_cast<long>(XInternAtom(x.display, "_NET_WM_STATE_MAXIMIZED_HORZ", False)) : 0;
  request.xclient.data.l[3] = 2;  // a pager's request: the user's
  XSendEvent(x.display, DefaultRootWindow(x.display), False, SubstructureRedirectMask | SubstructureNotifyMask,
             &request);
  return !x.Failed();
}

}  // namespace

bool AskMaximisedElsewhere(unsigned long window, bool maximised) {
  return AskMaximisedElsewhere(window, maximised, true);
}

bool AskMaximisedVerticallyElsewhere(unsigned long window, bool maximised) {
  return AskMaximisedElsewhere(window, maximised, false);
}

bool SetPropertyItems(unsigned long window, const char* property, const char* type,
                      const std::vector<unsigned long>& items) {
  const Connection x;
  if (x.display == nullptr || window == 0) return false;
  std::vector<long> data(items.begin(), items.end());  // Xlib's 32-bit items are longs
  XChangeProperty(x.display, window, XInternAtom(x.display, property, False), XInternAtom(x.display, type, False), 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
  return !x.Failed();
}

bool KeysGoTo(unsigned long window) {
  const Connection x;
  if (x.display == nullptr || window == 0) return false;
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(x.display, &focus, &revert);
  if (focus == PointerRoot || focus == DefaultRootWindow(x.display)) {
    // The keys go to the window under the pointer (also with the focus on
    // the root, where a focused window that went reverted it): is it the
    // wanted one or inside it?
    Window at = DefaultRootWindow(x.display);
    for (int depth = 0; depth < 64; ++depth) {
      Window root = 0;
      Window child = 0;
      int root_x = 0, root_y = 0, px = 0, py = 0;
      unsigned mask = 0;
      if (!XQueryPointer(x.display, at, &root, &child, &root_x, &root_y, &px, &py, &mask) || child == 0) return false;
      if (child == window) return true;
      at = child;
    }
    return false;
  }
  while (focus != 0 && focus != PointerRoot) {
    if (focus == window) return true;
    Window root = 0;
    Window parent = 0;
    if (!ParentAndRoot(x.display, focus, parent, root) || parent == root) return false;
    focus = parent;
  }
  return false;
}

unsigned long ActiveWindow() {
  const Connection x;
  if (x.display == nullptr || !ManagerRuns(x.display)) return 0;
  const std::vector<unsigned long> active = Items(x.display, DefaultRootWindow(x.display), "_NET_ACTIVE_WINDOW", XA_WINDOW);
  return active.empty() ? 0 : active.front();
}

bool ActiveWithTheKeys(unsigned long window) {
  return KeysGoTo(window) && (!WindowManagerRuns() || ActiveWindow() == window);
}

bool ManagerSupports(const char* hint) {
  const Connection x;
  if (x.display == nullptr || hint == nullptr || !ManagerRuns(x.display)) return false;
  const Atom wanted = XInternAtom(x.display, hint, False);
  const std::vector<unsigned long> listed = Items(x.display, DefaultRootWindow(x.display), "_NET_SUPPORTED", XA_ATOM);
  return std::find(listed.begin(), listed.end(), wanted) != listed.end();
}

bool DestroyXWindowElsewhere(unsigned long window) {
  const Connection x;
  if (x.display == nullptr || window == 0) return false;
  XDestroyWindow(x.display, window);
  return !x.Failed();
}

bool SettleWindowManager(int milliseconds) {
  const Connection x;
  if (x.display == nullptr) return false;
  XSync(x.display, False);
  if (!ManagerRuns(x.display)) return true;
  // The window manager handles its events in order: once it has answered a
  // request sent now, it has handled the clicks and keys sent before it.
  // Two requests, since not every manager answers both: a frame-extents
  // request (some list it and never answer, as fluxbox) and a move of a
  // window it does not manage, which it carries out as asked.
  const Window root = DefaultRootWindow(x.display);
  XSetWindowAttributes attributes{};
  attributes.event_mask = StructureNotifyMask;
  const Window probe = XCreateWindow(x.display, root, 0, 0, 1, 1, 0, CopyFromParent, InputOutput, CopyFromParent,
                                     CWEventMask, &attributes);
  XEvent request{};
  request.xclient.type = ClientMessage;
  request.xclient.window = probe;
  request.xclient.message_type = XInternAtom(x.display, "_NET_REQUEST_FRAME_EXTENTS", False);
  request.xclient.format = 32;
  XSendEvent(x.display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
  XMoveWindow(x.display, probe, 1, 1);
  XSync(x.display, False);
  const auto moved = [&] {
    XEvent event{};
    while (XCheckTypedWindowEvent(x.display, probe, ConfigureNotify, &event) != False) {
      if (event.xconfigure.x == 1 && event.xconfigure.y == 1) return true;
    }
    return false;
  };
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  bool answered = false;
  while (!(answered = moved() || !Items(x.display, probe, "_NET_FRAME_EXTENTS", XA_CARDINAL).empty()) &&
         std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  XDestroyWindow(x.display, probe);
  XSync(x.display, False);
  return answered;
}

}  // namespace zav_test
