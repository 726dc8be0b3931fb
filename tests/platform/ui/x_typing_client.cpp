// Xlib side of the other client the user types into: its window on a
// connection of its own, and XTest input.
#include "tests/platform/ui/x_typing_client.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <chrono>

#include "tests/platform/ui/x_event_wait.h"
#include "tests/platform/ui/x_window_state.h"

namespace zav_test {

namespace {

using Clock = std::chrono::steady_clock;

// The four numbers the query fills in are not needed; only its return value tells whether the
// server has the extension.
bool HasXTest(Display* display) {
  int event = 0, error = 0, major = 0, minor = 0;
  return XTestQueryExtension(display, &event, &error, &major, &minor) != 0;
}

}  // namespace

// A display that is not null means that XTest was found and the window was created: the
// constructor stores the display only after the check, and the methods that talk to the server
// test it first.
struct TypingClient::Connection {
  Display* display = nullptr;
  Window window = 0;
};

TypingClient::TypingClient(const std::string& title, int x, int y, int width, int height)
    : x_(std::make_unique<Connection>()) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return;
  if (!HasXTest(display)) {
    XCloseDisplay(display);
    return;
  }
  // Stored only past both early returns, so a failed start leaves the display null and the
  // destructor has nothing to release.
  x_->display = display;
  const int screen = DefaultScreen(display);
  XSetWindowAttributes attributes{};
  attributes.background_pixel = WhitePixel(display, screen);
  // Presses are what UntilClickArrived looks for; structure and focus changes wake UntilMapped and
  // UntilItHasTheKeys. Selected at creation, so the window's first map is reported too.
  attributes.event_mask = ButtonPressMask | StructureNotifyMask | FocusChangeMask;
  x_->window = XCreateWindow(display, RootWindow(display, screen), x, y, static_cast<unsigned>(width),
                             static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                             CWBackPixel | CWEventMask, &attributes);
  XStoreName(display, x_->window, title.c_str());
  // Where the test put it, also under a window manager that places windows.
  XSizeHints size{};
  size.flags = USPosition | USSize;
  size.x = x;
  size.y = y;
  size.width = width;
  size.height = height;
  XSetWMNormalHints(display, x_->window, &size);
  XWMHints hints{};
  hints.flags = InputHint;
  hints.input = True;
  XSetWMHints(display, x_->window, &hints);
  // The window manager's answers (the active window it names) wake the waits.
  XSelectInput(display, RootWindow(display, screen), PropertyChangeMask);
  XMapWindow(display, x_->window);
  // After this round trip the server knows the window, so its id can be used from other
  // connections. It may not be viewable yet, as a window manager can map it later; UntilMapped
  // waits for that.
  XSync(display, False);
}

TypingClient::~TypingClient() {
  if (x_->display == nullptr) return;
  XDestroyWindow(x_->display, x_->window);
  XCloseDisplay(x_->display);
}

bool TypingClient::Ready() const { return x_->display != nullptr; }

unsigned long TypingClient::window() const { return x_->window; }

// Looks at the window's state first and takes events only as a reason to look again, so a map that
// happened before the call is not missed. The events it reads are dropped, a ButtonPress among
// them: call it before Click, not between Click and UntilClickArrived.
bool TypingClient::UntilMapped(int milliseconds) {
  if (!Ready()) return false;
  const auto end = Clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    XWindowAttributes attributes{};
    // The settling gets what is left of the same deadline: of 5000 ms with 1200 used, 3800. Once
    // the deadline has passed it still gets 1 ms, never zero or a negative time.
    if (XGetWindowAttributes(x_->display, x_->window, &attributes) != 0 && attributes.map_state == IsViewable) {
      // A window manager has framed it and answered what came before.
      return SettleWindowManager(static_cast<int>(
          std::max<long long>(1, std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count())));
    }
    if (!WaitForXEvent(x_->display, end)) return false;
    XEvent event{};
    XNextEvent(x_->display, &event);
  }
}

bool TypingClient::ClickInto(int milliseconds) {
  Click();
  return UntilClickArrived(milliseconds);
}

void TypingClient::Click() {
  if (!Ready()) return;
  Display* display = x_->display;
  int x = 0, y = 0;
  Window child = 0;
  XWindowAttributes attributes{};
  XGetWindowAttributes(display, x_->window, &attributes);
  // The server is asked where the window's middle lies on the root, since a frame may have moved
  // the window from where it was created. A window of 300 x 200 is clicked at its own (150, 100).
  XTranslateCoordinates(display, x_->window, DefaultRootWindow(display), attributes.width / 2, attributes.height / 2,
                        &x, &y, &child);
  // The motion goes first because a fake button event carries no position: it lands wherever the
  // pointer is.
  XTestFakeMotionEvent(display, -1, x, y, 0);
  XTestFakeButtonEvent(display, Button1, True, 0);
  XTestFakeButtonEvent(display, Button1, False, 0);
  // False keeps the queued events, so the press remains for UntilClickArrived to read.
  XSync(display, False);
}

// Reads and drops events up to the first press on the window, and answers that one press only. Its
// server time serves both the focus request and the user time property.
bool TypingClient::UntilClickArrived(int milliseconds) {
  if (!Ready()) return false;
  Display* display = x_->display;
  const auto end = Clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    if (!WaitForXEvent(display, end)) return false;
    XEvent event{};
    XNextEvent(display, &event);
    if (event.type != ButtonPress || event.xbutton.window != x_->window) continue;
    // Without a window manager nobody gives a clicked window the focus: it
    // takes it itself, as of the click.
    if (!WindowManagerRuns()) XSetInputFocus(display, x_->window, RevertToPointerRoot, event.xbutton.time);
    // As toolkits keep it, for a window manager's focus-stealing prevention.
    const Atom user_time = XInternAtom(display, "_NET_WM_USER_TIME", False);
    // Xlib takes property data of format 32 as an array of longs, even where a long has 64 bits,
    // so the time must not be held in a 32-bit type.
    const unsigned long time = event.xbutton.time;
    XChangeProperty(display, x_->window, user_time, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&time), 1);
    XSync(display, False);
    return true;
  }
}

// Judges by the state, not by the events, which only wake the loop: focus changes of the window
// and property changes of the root. When time runs out it looks once more, for a change that
// brought no event here.
bool TypingClient::UntilItHasTheKeys(int milliseconds) {
  if (!Ready()) return false;
  const auto end = Clock::now() + std::chrono::milliseconds(milliseconds);
  while (!ActiveWithTheKeys(x_->window)) {
    if (!WaitForXEvent(x_->display, end)) return ActiveWithTheKeys(x_->window);
    XEvent event{};
    XNextEvent(x_->display, &event);
  }
  return true;
}

// The client is recorded last, so a client other than 0 means that it sits in the frame and in the
// save set, and the destructor has both to undo.
struct ForeignFrame::Connection {
  Display* display = nullptr;
  Window frame = 0;
  Window client = 0;
};

ForeignFrame::ForeignFrame(unsigned long client) : x_(std::make_unique<Connection>()) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return;
  // Stored before the client is looked at: if that look fails, Ready() is false but the destructor
  // still closes the connection.
  x_->display = display;
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, client, &attributes) == 0 || attributes.map_state != IsViewable) return;
  const Window root = DefaultRootWindow(display);
  int x = 0, y = 0;
  Window child = 0;
  // The client's attributes give its position relative to its parent, which may itself be a frame;
  // the frame made here needs root coordinates.
  XTranslateCoordinates(display, client, root, 0, 0, &x, &y, &child);
  XSetWindowAttributes frame_attributes{};
  frame_attributes.background_pixel = BlackPixel(display, DefaultScreen(display));
  x_->frame = XCreateWindow(display, root, x, y, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), 0, CopyFromParent, InputOutput, CopyFromParent,
                            CWBackPixel, &frame_attributes);
  XMapWindow(display, x_->frame);
  // Kept alive if this connection goes first, as a window manager keeps it.
  XAddToSaveSet(display, client);
  // The server unmaps a mapped window, moves it and maps it again. With the frame mapped
  // beforehand, the client can become viewable again at once.
  XReparentWindow(display, client, x_->frame, 0, 0);
  XSync(display, False);
  x_->client = client;
}

ForeignFrame::~ForeignFrame() {
  if (x_->display == nullptr) return;
  if (x_->client != 0) {
    int x = 0, y = 0;
    Window child = 0;
    // The client goes back to where the frame lies now, not where it was first found. This must
    // come before the frame is destroyed, since destroying a window destroys the windows inside
    // it.
    XTranslateCoordinates(x_->display, x_->frame, DefaultRootWindow(x_->display), 0, 0, &x, &y, &child);
    XReparentWindow(x_->display, x_->client, DefaultRootWindow(x_->display), x, y);
    XRemoveFromSaveSet(x_->display, x_->client);
  }
  if (x_->frame != 0) XDestroyWindow(x_->display, x_->frame);
  XSync(x_->display, False);
  XCloseDisplay(x_->display);
}

bool ForeignFrame::Ready() const { return x_->client != 0; }

bool SetInputFocus(unsigned long window) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  // Passed on as it is, 0 would mean None to the server, that is no focus at all; hence the
  // separate kNoFocus for that and PointerRoot for 0.
  const Window focus = window == kNoFocus ? None : window == 0 ? PointerRoot : window;
  XSetInputFocus(display, focus, RevertToPointerRoot, CurrentTime);
  Window now = 0;
  int revert = 0;
  // Reading the focus back waits until the server has handled the request. The result is also
  // false if another client moved the focus in between.
  XGetInputFocus(display, &now, &revert);
  XCloseDisplay(display);
  return now == focus;
}

bool MovePointerTo(int x, int y) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  // With None as the source the pointer moves wherever it was, and with the root as the
  // destination x and y are absolute.
  XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0, x, y);
  XSync(display, False);
  XCloseDisplay(display);
  return true;
}

// Looks up every key before sending any, so a symbol without a key sends nothing and leaves no
// modifier held down.
bool PressKeyThroughServer(unsigned long keysym, const std::vector<unsigned long>& held, const char* name) {
  Display* display = XOpenDisplay(name);
  if (display == nullptr) return false;
  std::vector<KeyCode> modifiers;
  bool known = true;
  for (const unsigned long symbol : held) {
    modifiers.push_back(XKeysymToKeycode(display, symbol));
    known = known && modifiers.back() != 0;
  }
  // Only the key is looked up, not the Shift it may need: a capital letter's symbol types the
  // small letter unless held names a Shift key.
  const KeyCode code = XKeysymToKeycode(display, keysym);
  const bool sent = HasXTest(display) && code != 0 && known;
  if (sent) {
    for (const KeyCode modifier : modifiers) XTestFakeKeyEvent(display, modifier, True, 0);
    XTestFakeKeyEvent(display, code, True, 0);
    XTestFakeKeyEvent(display, code, False, 0);
    // Released in reverse order: with Control and Shift held around a key, the key goes up first,
    // then Shift, then Control. That makes one release for each held key and one more, the number
    // PressAtTheSeat waits for.
    for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it) XTestFakeKeyEvent(display, *it, False, 0);
    // Without this round trip the function could return before the server had handled the keys.
    XSync(display, False);
  }
  XCloseDisplay(display);
  return sent;
}

}  // namespace zav_test
