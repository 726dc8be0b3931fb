// The watch on the user's presses (x_user_presses.h): XInput 2 raw key and
// button presses selected on the root window of a connection of its own,
// read only when asked. Whether the server takes that connection is asked
// by a thread of its own (the only wait on a server that may never answer);
// Xlib is used on the UI thread alone, as the toolkit does not make it
// thread-safe. Kept apart because Xlib's macros collide with the platform
// headers.
#include "platform/ui/x_user_presses.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "platform/ui/x_server_answer.h"
#include "platform/win32/object_notices.h"

namespace Zav::ui {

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

// Whether an X server takes a connection, asked by a thread of its own: a
// server that takes the connection and never answers holds that thread for
// the probe's bound, never the UI thread. One question at a time; its
// answer is kept for the UI thread to take. A server that does not take the
// connection is said once per server and reason.
class ServerQuestion {
 public:
  // Starts asking `name` unless a question runs or `name` took one already.
  void Ask(const std::string& name) {
    std::lock_guard guard(shared_->lock);
    if (shared_->state == State::kAsking) return;
    if (shared_->state == State::kAccepted && shared_->name == name) return;
    shared_->state = State::kAsking;
    shared_->name = name;
    // The thread owns a share of the state: it may outlive the watcher at
    // the program's end.
    std::thread([shared = shared_, name] {
      const XServerAnswer answer = AskXServer(name);
      const bool accepted = answer.kind == XServerAnswer::Kind::kAccepted;
      {
        std::lock_guard guard(shared->lock);
        shared->state = accepted ? State::kAccepted : State::kNotAccepted;
      }
      shared->answered.notify_all();
      if (!accepted) {
        const std::string line = "The watch on the user's presses: the X server on DISPLAY=" + name + " " +
                                 (answer.kind == XServerAnswer::Kind::kRefused
                                      ? "refused the connection: " + answer.reason
                                      : answer.reason) +
                                 "; given up";
        Zav::platform::SayObjectNoticeOnce(line, line);
      }
    }).detach();
  }
  // Whether the server `name` names took the connection, waiting at most
  // `wait` for a question that runs.
  bool Accepted(const std::string& name, std::chrono::milliseconds wait) {
    std::unique_lock guard(shared_->lock);
    shared_->answered.wait_for(guard, wait, [this] { return shared_->state != State::kAsking; });
    return shared_->state == State::kAccepted && shared_->name == name;
  }
  // Drops a kept answer: the next Ask asks again.
  void Forget() {
    std::lock_guard guard(shared_->lock);
    if (shared_->state != State::kAsking) shared_->state = State::kIdle;
  }

 private:
  enum class State { kIdle, kAsking, kAccepted, kNotAccepted };
  struct Shared {
    std::mutex lock;
    std::condition_variable answered;
    State state = State::kIdle;
    std::string name;  // the server asked last
  };
  std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
};

// The watch's own connection, made once for a display name and kept: a
// connect (and the extension's questions) on every lower would be round
// trips on the UI thread each time. The presses are selected only while a
// watch lives, so the server queues nothing for it meanwhile. Every watch
// counts the presses read since it started; one watch's read serves all.
class Watcher {
 public:
  ~Watcher() { Close(); }

  // Asks the server `name` names, off this thread, whether it takes a
  // connection, unless there is one to it or a question runs.
  void Prepare(const std::string& name) {
    if (display_ != nullptr && name == name_) return;
    probe_.Ask(name);
  }

  // The connection to `name`, made now when there is none to it and the
  // server has said it takes one; false when it cannot be made or the
  // answer has not come within kUserPressWatchWaitMs (the question goes on).
  bool OpenTo(const std::string& name) {
    if (display_ != nullptr && name == name_) return true;
    if (watches_ > 0) return false;  // another display's watch still lives
    Close();
    probe_.Ask(name);
    if (!probe_.Accepted(name, std::chrono::milliseconds(kUserPressWatchWaitMs))) return false;
    // Asked afresh from the next call on, whatever the open below does.
    probe_.Forget();
    Display* display = XOpenDisplay(name.c_str());
    if (display == nullptr) return false;
    int event = 0;
    int error = 0;
    int opcode = 0;
    // 2.2: raw events reach the root whatever grabs are active (2.0 sent
    // none while a device was grabbed, as a menu's is).
    int major = 2;
    int minor = 2;
    if (!XQueryExtension(display, "XInputExtension", &opcode, &event, &error) ||
        XIQueryVersion(display, &major, &minor) != Success || major < 2 || (major == 2 && minor < 1)) {
      XCloseDisplay(display);
      return false;
    }
    display_ = display;
    opcode_ = opcode;
    name_ = name;
    return true;
  }

  // A watch starts: the presses are selected (the first watch's), the
  // server has taken the selection, and what came before is read. The
  // count of presses read so far.
  unsigned long Start() {
    if (watches_++ == 0) Select(true);
    ReadUntilNow();
    return presses_;
  }
  void End() {
    if (watches_ > 0 && --watches_ == 0 && display_ != nullptr) {
      Select(false);
      XFlush(display_);
    }
  }
  // The count of presses the server had handled until now.
  unsigned long ReadUntilNow() {
    if (display_ == nullptr) return presses_;
    XSync(display_, False);  // every press the server handled until now is here
    while (XPending(display_) > 0) {
      XEvent event{};
      XNextEvent(display_, &event);
      if (IsUserPress(display_, event.xcookie, opcode_)) ++presses_;
    }
    return presses_;
  }

 private:
  void Select(bool on) {
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    if (on) {
      XISetMask(bits, XI_RawKeyPress);
      XISetMask(bits, XI_RawButtonPress);
    }
    XIEventMask mask{XIAllDevices, static_cast<int>(sizeof bits), bits};
    XISelectEvents(display_, DefaultRootWindow(display_), &mask, 1);
  }
  void Close() {
    if (display_ != nullptr) XCloseDisplay(display_);
    display_ = nullptr;
    name_.clear();
  }

  ServerQuestion probe_;
  Display* display_ = nullptr;
  std::string name_;
  int opcode_ = 0;  // XInput's major opcode: its events are generic events of it
  int watches_ = 0;
  unsigned long presses_ = 0;
};

Watcher& TheWatcher() {
  static Watcher watcher;  // the UI thread's
  return watcher;
}

}  // namespace

struct UserPressWatch::Connection {
  unsigned long presses_at_start = 0;
};

UserPressWatch::UserPressWatch(std::unique_ptr<Connection> x) : x_(std::move(x)) {}

UserPressWatch::~UserPressWatch() {
  if (x_ != nullptr) TheWatcher().End();
}

void UserPressWatch::Prepare(Display* on) {
  if (on != nullptr) Prepare(std::string(DisplayString(on)));
}

void UserPressWatch::Prepare(const std::string& display_name) { TheWatcher().Prepare(display_name); }

std::unique_ptr<UserPressWatch> UserPressWatch::Start(Display* on) {
  if (on == nullptr) return nullptr;
  return Start(std::string(DisplayString(on)));
}

std::unique_ptr<UserPressWatch> UserPressWatch::Start(const std::string& display_name) {
  Watcher& watcher = TheWatcher();
  if (!watcher.OpenTo(display_name)) return nullptr;
  auto x = std::make_unique<Connection>();
  x->presses_at_start = watcher.Start();
  return std::unique_ptr<UserPressWatch>(new UserPressWatch(std::move(x)));
}

bool UserPressWatch::PressedSince() {
  if (pressed_ || x_ == nullptr) return pressed_;
  pressed_ = TheWatcher().ReadUntilNow() != x_->presses_at_start;
  if (pressed_) {
    TheWatcher().End();
    x_.reset();
  }
  return pressed_;
}

}  // namespace Zav::ui
