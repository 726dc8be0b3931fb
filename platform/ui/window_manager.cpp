// The running window manager's marks on the root window and the wait for
// its answer to a frame-extents request, on the toolkit's own connection
// (inside the toolkit's X error trap). Kept apart because Xlib's macros
// collide with the platform headers.
#include "platform/ui/window_manager.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <cerrno>
#include <chrono>
#include <vector>

#include "platform/ui/toolkit_calls.h"

namespace Zav::ui {

namespace {

// The 32-bit items of `window`'s property `name` of `type`; empty when it
// has none (or the window is gone).
std::vector<unsigned long> Items(Display* display, Window window, const char* name, Atom type) {
  std::vector<unsigned long> items;
  const Atom property = XInternAtom(display, name, True);
  if (property == None) return items;
  Atom actual = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, property, 0, 4096, False, type, &actual, &format, &count, &after, &data) ==
          Success &&
      actual == type && format == 32 && data != nullptr) {
    const auto* values = reinterpret_cast<const unsigned long*>(data);
    items.assign(values, values + count);
  }
  if (data != nullptr) XFree(data);
  return items;
}

// What is known of the running manager's answers: the manager it is about
// and a request of ours it has not answered yet (0: none), kept to see
// whether a late answer came.
struct Answers {
  Window manager = 0;
  Window unanswered = 0;
};
Answers g_answers;  // the UI thread's

// How long the display waits at most for the manager's answer: one frame
// of a display that draws ten times a second, its fastest. A manager that
// answers at all does so within a millisecond or two on an idle machine;
// on a busy one a late answer is seen at the next wait.
constexpr int kOneFrameMs = 100;

// Where a probe is made, and where it is asked to move: a place it is not
// at yet, so that the move is seen done.
constexpr int kMadeAt = -1;
constexpr int kMovedTo = -2;

struct Expected {
  Window probe;
  Atom extents;
};

// The answers a manager gives: the probe's frame extents set, or the probe
// moved as asked (a window the manager does not manage is moved as it asks).
Bool IsAnAnswer(Display*, XEvent* event, XPointer expected) {
  const auto* wanted = reinterpret_cast<const Expected*>(expected);
  const bool extents = event->type == PropertyNotify && event->xproperty.window == wanted->probe &&
                       event->xproperty.atom == wanted->extents && event->xproperty.state == PropertyNewValue;
  const bool moved = event->type == ConfigureNotify && event->xconfigure.window == wanted->probe &&
                     event->xconfigure.x == kMovedTo && event->xconfigure.y == kMovedTo;
  return extents || moved ? True : False;
}

// Waits until an answer about `probe` arrives, for at most `milliseconds`:
// the connection is watched for input, without pauses of its own. The
// answers are taken from the queue; every other event stays for the
// toolkit.
bool UntilAnswered(Display* display, Window probe, Atom extents, int milliseconds) {
  Expected expected{probe, extents};
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  bool answered = false;
  for (;;) {
    XEvent event{};
    // Flushes the requests and reads what the server has sent so far.
    while (XCheckIfEvent(display, &event, IsAnAnswer, reinterpret_cast<XPointer>(&expected)) != False) answered = true;
    if (answered) return true;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd watched{ConnectionNumber(display), POLLIN, 0};
    if (poll(&watched, 1, static_cast<int>(left.count())) < 0 && errno != EINTR) return false;
  }
}

// Whether the manager has answered about `probe` by now (round trips).
bool AnsweredSince(Display* display, Window probe, Atom extents) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  const bool told = XGetWindowProperty(display, probe, extents, 0, 4, False, AnyPropertyType, &type, &format, &count,
                                       &after, &data) == Success &&
                    type != None;
  if (data != nullptr) XFree(data);
  Window root = 0;
  int x = 0, y = 0;
  unsigned width = 0, height = 0, border = 0, depth = 0;
  const bool moved = XGetGeometry(display, probe, &root, &x, &y, &width, &height, &border, &depth) != 0 &&
                     x == kMovedTo && y == kMovedTo;
  return told || moved;
}

void Forget(Display* display, Window& probe) {
  if (probe != 0) XDestroyWindow(display, probe);
  probe = 0;
}

}  // namespace

unsigned long RunningWindowManager(Display* display) {
  if (display == nullptr) return 0;
  const ToolkitTrap trap;
  if (!trap.set()) return 0;
  const std::vector<unsigned long> named =
      Items(display, DefaultRootWindow(display), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
  if (named.size() != 1 || named[0] == 0) return 0;
  const std::vector<unsigned long> itself = Items(display, named[0], "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
  return itself.size() == 1 && itself[0] == named[0] ? named[0] : 0;
}

bool WindowManagerSupports(Display* display, unsigned long manager, const char* hint) {
  if (display == nullptr || manager == 0) return false;
  const Atom wanted = XInternAtom(display, hint, False);
  for (const unsigned long atom : Items(display, DefaultRootWindow(display), "_NET_SUPPORTED", XA_ATOM)) {
    if (atom == wanted) return true;
  }
  return false;
}

void UntilTheWindowManagerCaughtUp(Display* display, unsigned long manager) {
  XSync(display, False);
  if (manager != g_answers.manager) {
    // Another manager (or none) since: what the last one left unanswered
    // says nothing of this one.
    Forget(display, g_answers.unanswered);
    g_answers.manager = manager;
  }
  if (manager == 0) return;
  const Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
  if (g_answers.unanswered != 0) {
    // Still silent: not waited on again (a manager may list frame-extents
    // requests and never answer them). Answered late: it answers, and is
    // waited on.
    if (!AnsweredSince(display, g_answers.unanswered, extents)) return;
    Forget(display, g_answers.unanswered);
  }
  const Window root = DefaultRootWindow(display);
  XSetWindowAttributes attributes{};
  attributes.event_mask = PropertyChangeMask | StructureNotifyMask;
  const Window probe = XCreateWindow(display, root, kMadeAt, kMadeAt, 1, 1, 0, CopyFromParent, InputOutput,
                                     CopyFromParent, CWEventMask, &attributes);
  // Two requests, as not every manager answers both: a frame-extents
  // request where the manager lists it, and a move, which the manager
  // carries out for a window it does not manage (fluxbox answers only this).
  if (WindowManagerSupports(display, manager, "_NET_REQUEST_FRAME_EXTENTS")) {
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = probe;
    request.xclient.message_type = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
    request.xclient.format = 32;
    XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
  }
  XMoveWindow(display, probe, kMovedTo, kMovedTo);
  XFlush(display);
  if (UntilAnswered(display, probe, extents, kOneFrameMs)) {
    XDestroyWindow(display, probe);
    XFlush(display);
  } else {
    g_answers.unanswered = probe;
  }
}

}  // namespace Zav::ui
