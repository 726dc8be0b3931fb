// The keyboard policy (keyboard_policy.h): the judgements of who holds the
// keyboard before every activation and map request the display makes, and
// the hand-back of the keyboard as its windows end, through the toolkit's
// own calls (toolkit_calls.h).
#include "platform/ui/keyboard_policy.h"

#include <wx/event.h>
#include <wx/eventfilter.h>
#include <wx/toplevel.h>
#include <wx/utils.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include <chrono>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/mfc/modal_loop.h"
#include "platform/mfc/wnd.h"
#include "platform/ui/keyboard_holder.h"
#include "platform/ui/modal_owner.h"
#include "platform/ui/toolkit.h"
#include "platform/ui/toolkit_calls.h"
#include "platform/ui/window_manager.h"
#include "platform/ui/wx_window_system.h"
#include "platform/ui/x_stacking.h"
#include "platform/ui/x_user_presses.h"

namespace Zav::ui {

namespace {

unsigned long g_activations_decided = 0;  // the UI thread's
KeyboardJudgementHooks g_hooks;  // a test's; the UI thread's

unsigned long XWindowOf(void* gdk_window) {
  return gdk_window != nullptr && IsX11Window(gdk_window) && Toolkit().xid != nullptr ? Toolkit().xid(gdk_window) : 0;
}

bool NeverTakes(void* gtk_window);

// The X windows of the shown tool windows (they never take the keyboard)
// that are transient for top-level `gtk_window`: its own, which lie above
// it by design.
std::vector<unsigned long> ToolWindowsOf(void* gtk_window) {
  const ToolkitCalls& gtk = Toolkit();
  std::vector<unsigned long> found;
  if (gtk_window == nullptr || gtk.transient_for == nullptr || gtk.widget_window == nullptr) return found;
  for (wxWindow* window : wxTopLevelWindows) {
    void* handle = window != nullptr && window->IsShown() ? window->GetHandle() : nullptr;
    if (handle == nullptr || handle == gtk_window || !NeverTakes(handle) || gtk.transient_for(handle) != gtk_window) {
      continue;
    }
    if (const unsigned long x = XWindowOf(gtk.widget_window(handle))) found.push_back(x);
  }
  return found;
}

// After top-level `gtk_window` was raised or activated (without a window
// manager the toolkit's activation raises it too): its own tool windows
// that now lie under it back above it, where nobody else keeps them.
void KeepToolWindowsAbove(void* gtk_window) {
  const ToolkitCalls& gtk = Toolkit();
  void* gdk_window = gtk.widget_window != nullptr && gtk_window != nullptr ? gtk.widget_window(gtk_window) : nullptr;
  const unsigned long window = XWindowOf(gdk_window);
  if (window == 0) return;
  KeepAbove(window, ToolWindowsOf(gtk_window));
}

// The time an activation of `gdk_window` carries, or nothing when no
// request is to go: it would take the keyboard from another program, or
// the window has the keys already. While the display holds the keyboard at
// the moment of asking (one of its windows active or focused, also just
// activated by the window manager), the X server's time, read when the
// display answers the user's latest action (a key that ended the inner
// window, a click the window manager answered by activating an owner): the
// press's own time is older than the focus change the window manager makes
// itself meanwhile (xfwm4 passes the focus on as a window unmaps, with its
// own later time), and the X server ignores a focus request older than the
// last change. The same when nobody holds it (no window manager gives a new
// window the focus). While another program holds it, none: the user went on
// there after the action that opened the window (a window manager without
// focus-stealing prevention, as xfwm4 and openbox run by default, would
// grant even the time of that older action).
// The time is read first and the holder judged after the window manager
// has caught up with what the server sent it until then: a click into
// another client before that time is seen here and refuses the activation,
// one after it makes the time stale for a window manager that judges times.
// A report that one of our windows was activated may arrive after the user
// clicked elsewhere, so it proves nothing by itself.
// A window that has the keys already is not asked for again: a click the
// user gives another program just after this judgement would reach the
// window manager before such a request, which a manager that judges no
// times (fluxbox, openbox and xfwm4 as they run by default) would grant,
// taking the keyboard back from the program the user went on to.
std::optional<unsigned> ActivationTime(void* gdk_window, bool& has_the_keys) {
  const ToolkitCalls& gdk = Toolkit();
  if (!IsX11Window(gdk_window)) return 0u;  // no X time to give on another backend
  unsigned time = 0;
  if (gdk.server_time != nullptr) {
    time = gdk.server_time(gdk_window);
  } else {
    void* display = gdk.default_display != nullptr ? gdk.default_display() : nullptr;
    time = display != nullptr && gdk.user_time != nullptr ? gdk.user_time(display) : 0;
  }
  has_the_keys = false;
  if (WhoHasTheKeyboard(XWindowOf(gdk_window), has_the_keys) == KeyboardHolder::kAnotherProgram || has_the_keys) {
    return std::nullopt;
  }
  return time;
}

// Activates the mapped top-level `gtk_window` now, unless that would take
// the keyboard from another program or it has the keys (ActivationTime);
// false when it is not mapped or the toolkit lacks the calls. `has_the_keys`
// tells that no request went because the window has the keys already.
bool ActivateMapped(void* gtk_window, bool& has_the_keys) {
  has_the_keys = false;
  const ToolkitCalls& gtk = Toolkit();
  if (gtk_window == nullptr || gtk.mapped == nullptr || gtk.widget_window == nullptr || gtk.focus == nullptr) {
    return false;
  }
  if (gtk.mapped(gtk_window) == 0) return false;
  void* gdk_window = gtk.widget_window(gtk_window);
  if (gdk_window == nullptr) return false;
  if (g_hooks.judging) g_hooks.judging(XWindowOf(gdk_window), false);
  const std::optional<unsigned> time = ActivationTime(gdk_window, has_the_keys);
  if (g_hooks.decided) g_hooks.decided(XWindowOf(gdk_window), time.has_value());
  if (time) {
    gtk.focus(gdk_window, *time);
    // Sent now: a window manager acts on the request as it reaches it,
    // mostly whatever time it carries, so one left in the output buffer
    // while the display goes on could reach it after the user went on to
    // another program.
    SyncWithServer();
  }
  ++g_activations_decided;
  return true;
}

// The X input focus is not the window manager's active window: a manager
// that passes the focus on as a modal window closes may give it to the
// owner where it lies, under another program's window, and leave it there.
// The owner is then put on top, with no request for the focus, which it
// has already. Its own tool windows lie above it by design: they cover
// nothing, and stay above it.
void RaiseWhereCovered(void* gtk_window) {
  const ToolkitCalls& gtk = Toolkit();
  void* gdk_window = gtk.widget_window != nullptr ? gtk.widget_window(gtk_window) : nullptr;
  if (gdk_window == nullptr || gtk.raise == nullptr ||
      !LiesUnderAnotherWindow(XWindowOf(gdk_window), ToolWindowsOf(gtk_window))) {
    return;
  }
  gtk.raise(gdk_window);
  SyncWithServer();
}

// The mark of a top-level window that asked for the keyboard as it was
// realized, kept with the window until its map request has gone out
// (OnMapped): its value says whether it was judged again for this map yet.
constexpr char kAsksOnMap[] = "zav-asks-for-keyboard-on-map";
char g_asks_unjudged;
char g_judged_again;

// Whether top-level `gtk_window` asks the window manager for the keyboard as
// it maps. When not, it is not marked modal either: xfwm4 gives a new modal
// window the focus whatever its time.
void AskOnMap(void* gtk_window, bool ask) {
  const ToolkitCalls& gtk = Toolkit();
  const int focus_on_map = ask ? 1 : 0;
  if (gtk.set_focus_on_map != nullptr) gtk.set_focus_on_map(gtk_window, focus_on_map);
  void* gdk_window = gtk.widget_window != nullptr ? gtk.widget_window(gtk_window) : nullptr;
  if (gdk_window != nullptr && gtk.set_gdk_focus_on_map != nullptr) gtk.set_gdk_focus_on_map(gdk_window, focus_on_map);
  if (!ask && gdk_window != nullptr && gtk.set_modal_hint != nullptr) gtk.set_modal_hint(gdk_window, 0);
  if (gtk.object_set_data != nullptr) gtk.object_set_data(gtk_window, kAsksOnMap, ask ? &g_asks_unjudged : nullptr);
}

// The mark of a top-level window that never takes the keyboard
// (NeverTakeTheKeyboard), kept with the window.
constexpr char kNeverTakes[] = "zav-never-takes-the-keyboard";
char g_never_takes;

bool NeverTakes(void* gtk_window) {
  const ToolkitCalls& gtk = Toolkit();
  return gtk.object_get_data != nullptr && gtk.object_get_data(gtk_window, kNeverTakes) != nullptr;
}

// Not while another program holds the keyboard, never for a window that
// never takes it.
void SetFocusOnMap(void* gtk_window) {
  AskOnMap(gtk_window, !NeverTakes(gtk_window) && WhoHasTheKeyboard() != KeyboardHolder::kAnotherProgram);
}

// The toolkit's own dialogs (the message box, the file chooser) are made
// and realized inside their loops, just before they map: each top-level
// window asks again as it is realized.
wxWeakRef<wxWindow> g_owner_of_next_realized;  // OwnToolkitDialogAsRealized

// A pop-up window (a menu, a tooltip, a combo box's list) is neither: no
// window manager focuses it, so it asks for nothing and is not judged.
int OnRealized(void*, unsigned count, const void* values, void*) {
  const ToolkitCalls& gtk = Toolkit();
  void* widget = count > 0 ? gtk.value_object(values) : nullptr;
  if (widget == nullptr || gtk.instance_is_a(widget, gtk.window_type()) == 0) return 1;  // stays
  if (gtk.window_kind != nullptr && gtk.window_kind(widget) == kGtkWindowPopup) return 1;
  if (wxWindow* owner = g_owner_of_next_realized.get()) {
    g_owner_of_next_realized = nullptr;
    if (owner->GetHandle() != widget && gtk.set_transient_for != nullptr) gtk.set_transient_for(widget, owner->GetHandle());
  }
  SetFocusOnMap(widget);
  return 1;
}

// A top-level window maps its children before it makes its own map request:
// as the first of them maps, a window that asks for the keyboard is judged
// again, the last moment before a window manager acts on the request (the
// user may have gone on to another program since it was realized: building
// a dialog takes a while on a busy machine). Its map request, with what it
// asks, then goes out at once: a window manager gives a new window the
// keyboard as the request reaches it, which a request left in the output
// buffer while the display goes on could do after the user went on.
int OnMapped(void*, unsigned count, const void* values, void*) {
  const ToolkitCalls& gtk = Toolkit();
  void* widget = count > 0 ? gtk.value_object(values) : nullptr;
  if (widget == nullptr || gtk.object_get_data == nullptr || gtk.object_set_data == nullptr) return 1;  // stays
  if (gtk.instance_is_a(widget, gtk.window_type()) != 0) {
    if (gtk.object_get_data(widget, kAsksOnMap) == nullptr) return 1;
    gtk.object_set_data(widget, kAsksOnMap, nullptr);
    SyncWithServer();
    return 1;
  }
  void* top = gtk.widget_toplevel != nullptr ? gtk.widget_toplevel(widget) : nullptr;
  if (top == nullptr || top == widget || gtk.object_get_data(top, kAsksOnMap) != &g_asks_unjudged) return 1;
  if (g_hooks.judging && gtk.widget_window != nullptr) g_hooks.judging(XWindowOf(gtk.widget_window(top)), true);
  if (WhoHasTheKeyboard() == KeyboardHolder::kAnotherProgram) AskOnMap(top, false);
  gtk.object_set_data(top, kAsksOnMap, &g_judged_again);
  return 1;
}

void WatchRealizedAndMappedWindows() {
  static const bool watching = [] {
    const ToolkitCalls& gtk = Toolkit();
    if (gtk.window_type == nullptr || gtk.widget_type == nullptr || gtk.signal_lookup == nullptr ||
        gtk.add_emission_hook == nullptr || gtk.value_object == nullptr || gtk.instance_is_a == nullptr) {
      return false;
    }
    const unsigned realize = gtk.signal_lookup("realize", gtk.widget_type());
    const unsigned map = gtk.signal_lookup("map", gtk.widget_type());
    return realize != 0 && map != 0 && gtk.add_emission_hook(realize, 0, &OnRealized, nullptr, nullptr) != 0 &&
           gtk.add_emission_hook(map, 0, &OnMapped, nullptr, nullptr) != 0;
  }();
  (void)watching;
}

}  // namespace

bool DecideActivationOnceMapped(void* gtk_window) {
  const ToolkitCalls& gtk = Toolkit();
  if (gtk.mapped == nullptr || gtk.widget_window == nullptr || gtk.focus == nullptr) return true;  // nothing to ask again
  bool has_the_keys = false;
  return ActivateMapped(gtk_window, has_the_keys);
}

void OwnToolkitDialogAsRealized(wxWindow* owner) {
  WatchRealizedAndMappedWindows();
  wxWindow* top = owner != nullptr ? wxGetTopLevelParent(owner) : nullptr;
  g_owner_of_next_realized = top;
}

unsigned long ActivationsDecided() { return g_activations_decided; }

void SetKeyboardJudgementHooks(KeyboardJudgementHooks hooks) { g_hooks = std::move(hooks); }

void AskForKeyboardOnMap(wxWindow& window) {
  WatchRealizedAndMappedWindows();
  if (window.GetHandle() != nullptr) SetFocusOnMap(window.GetHandle());
}

void NeverTakeTheKeyboard(wxTopLevelWindow& window) {
  WatchRealizedAndMappedWindows();
  void* gtk_window = window.GetHandle();
  const ToolkitCalls& gtk = Toolkit();
  if (gtk_window == nullptr) return;
  if (gtk.object_set_data != nullptr) gtk.object_set_data(gtk_window, kNeverTakes, &g_never_takes);
  if (gtk.set_accept_focus != nullptr) gtk.set_accept_focus(gtk_window, 0);
  AskOnMap(gtk_window, false);
}

bool FocusLiesInside(wxTopLevelWindow& window) {
  const ToolkitCalls& gtk = Toolkit();
  if (window.GetHandle() == nullptr) return false;
  if (gtk.window_focus != nullptr) return gtk.window_focus(window.GetHandle()) != nullptr;
  wxWindow* focus = wxWindow::FindFocus();
  return focus != nullptr && wxGetTopLevelParent(focus) == &window;
}

void FocusInItsWindow(wxWindow& window) {
  const ToolkitCalls& gtk = Toolkit();
  auto* top = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(&window));
  // The widget the toolkit's own focus call focuses: the window's client
  // area, or the control's own focus widget. A control's outer widget (a
  // list's scrolled window) would take the focus and ignore the keys.
  void* widget = window.m_wxwindow != nullptr ? window.m_wxwindow : window.m_focusWidget;
  if (top == nullptr || top->IsActive() || widget == nullptr || gtk.grab_focus == nullptr || gtk.can_focus == nullptr ||
      gtk.child_focus == nullptr || gtk.container_type == nullptr || gtk.instance_is_a == nullptr ||
      WhoHasTheKeyboard() != KeyboardHolder::kAnotherProgram) {
    window.SetFocus();
    return;
  }
  // The focus inside already (a window focused while one of its controls
  // has the focus) stays there, where the user left it: a container's focus
  // move would pass it on to the next control, as Tab does.
  void* inside = gtk.window_focus != nullptr ? gtk.window_focus(top->GetHandle()) : nullptr;
  if (inside != nullptr && (inside == widget || (gtk.is_ancestor != nullptr && gtk.is_ancestor(inside, widget) != 0))) {
    return;
  }
  // A container that takes no focus itself passes it on to its first child
  // that does, as Tab would; before its window is realized it finds none,
  // and its own grab (a combo box's goes to its button) is the one left.
  if (gtk.instance_is_a(widget, gtk.container_type()) != 0 && gtk.can_focus(widget) == 0 &&
      gtk.child_focus(widget, 0) != 0) {
    return;
  }
  gtk.grab_focus(widget);
}

void GiveKeyboardBack(HWND focus, HWND active) {
  if (Zav::platform::modal_close_pending()) return;
  if (focus != nullptr && (!::IsWindow(focus) || !::IsWindowVisible(focus))) focus = nullptr;
  if (focus != nullptr) active = TopLevelWindowOf(focus);
  if (active == nullptr || !::IsWindow(active) || !::IsWindowVisible(active)) return;
  auto* top = dynamic_cast<wxTopLevelWindow*>(WxWindowOf(active));
  if (top != nullptr) {
    bool has_the_keys = false;
    if (!ActivateMapped(top->GetHandle(), has_the_keys)) {
      top->Raise();
    } else if (has_the_keys) {
      RaiseWhereCovered(top->GetHandle());
    }
  }
  if (focus != nullptr) ::SetFocus(focus);
  // The activation, the raise and the toolkit's own focus call (which
  // presents a window that is not active yet) may each have put the window
  // over its tool windows where no window manager keeps them above it.
  if (top != nullptr && ::IsWindow(active)) KeepToolWindowsAbove(top->GetHandle());
}

namespace {

// The user's presses since the display lowered a frame that had the
// keyboard, watched while it may take the keyboard back (null: not
// watched, and nothing is taken back).
std::unique_ptr<UserPressWatch> g_presses;  // the UI thread's

// Sets the keyboard back on the lowered `frame` when the window manager
// passed it on: the X server's time first, then whether the user pressed a
// key or a button anywhere since the lower, then the holder once the window
// manager has acted on what it got until then (ActivationTime), so its own
// focus change is older than that time. A press before the time was read
// is seen by the watch: the user went on where he pressed, and the display
// takes nothing back. One after it carries a later time than the request,
// so the focus change the window manager makes for it wins (the X server
// ignores a focus request older than the last change).
void KeepTheKeyboardAfterLower(wxWindow& frame) {
  const ToolkitCalls& gtk = Toolkit();
  void* gdk_window = gtk.widget_window != nullptr && frame.GetHandle() != nullptr ? gtk.widget_window(frame.GetHandle())
                                                                                  : nullptr;
  if (gdk_window == nullptr || gtk.server_time == nullptr || !frame.IsShown()) return;
  const unsigned long window = XWindowOf(gdk_window);
  if (g_hooks.keeping) g_hooks.keeping(window);
  const unsigned time = gtk.server_time(gdk_window);
  if (g_presses == nullptr || g_presses->PressedSince()) return;
  bool has_the_keys = false;
  // Only from the window the manager passed it to: another window of the
  // display that has it keeps it.
  if (WhoHasTheKeyboard(window, has_the_keys) == KeyboardHolder::kAnotherProgram) SetInputFocus(window, time);
}

// A frame lowered while it had the keyboard, watched until `until`: a busy
// window manager passes the focus on later than it answers at once, and the
// frame's deactivation then tells of it.
constexpr std::chrono::milliseconds kLowerAnsweredWithin{1000};
struct LoweredWithTheKeyboard {
  wxWeakRef<wxWindow> frame;
  std::chrono::steady_clock::time_point until;
};
LoweredWithTheKeyboard g_lowered;  // the UI thread's

class LowerGuard : public wxEventFilter {
 public:
  int FilterEvent(wxEvent& event) override {
    wxWindow* frame = g_lowered.frame.get();
    if (frame == nullptr || std::chrono::steady_clock::now() > g_lowered.until) {
      Stop();
      g_presses.reset();
      return Event_Skip;
    }
    if (event.GetEventType() != wxEVT_ACTIVATE || static_cast<wxActivateEvent&>(event).GetActive() ||
        event.GetEventObject() != frame) {
      return Event_Skip;
    }
    Stop();
    wxWeakRef<wxWindow> lowered = frame;
    frame->CallAfter([lowered] {
      if (wxWindow* kept = lowered.get()) KeepTheKeyboardAfterLower(*kept);
      g_presses.reset();
    });
    return Event_Skip;
  }
  void Watch(wxWindow& frame) {
    g_lowered = {&frame, std::chrono::steady_clock::now() + kLowerAnsweredWithin};
    if (!watching_) wxEvtHandler::AddFilter(this);
    watching_ = true;
  }
  void Stop() {
    g_lowered.frame = nullptr;
    if (watching_) wxEvtHandler::RemoveFilter(this);
    watching_ = false;
  }

 private:
  bool watching_ = false;
};
LowerGuard g_lower_guard;

}  // namespace

bool LowerKeepingTheKeyboard(wxTopLevelWindow& frame) {
  const ToolkitCalls& gtk = Toolkit();
  void* gdk_window = gtk.widget_window != nullptr && frame.GetHandle() != nullptr ? gtk.widget_window(frame.GetHandle())
                                                                                  : nullptr;
  if (gdk_window == nullptr || gtk.lower == nullptr) return false;
  const unsigned long window = XWindowOf(gdk_window);
  auto* display = static_cast<_XDisplay*>(wxGetX11Display());
  // The presses are watched from before the holder is judged: one the
  // window manager has acted on by then makes another program the holder,
  // any later one is seen by the watch.
  std::unique_ptr<UserPressWatch> presses;
  if (window != 0) presses = g_hooks.press_watch_server ? UserPressWatch::Start(g_hooks.press_watch_server())
                                                        : UserPressWatch::Start(display);
  bool had_the_keys = false;
  if (window != 0) WhoHasTheKeyboard(window, had_the_keys);
  g_lower_guard.Stop();
  g_presses = had_the_keys ? std::move(presses) : nullptr;
  // Without a window manager nobody passes the focus on.
  const bool watched = had_the_keys && RunningWindowManager(display) != 0;
  if (watched) g_lower_guard.Watch(frame);
  gtk.lower(gdk_window);
  SyncWithServer();
  if (had_the_keys) KeepTheKeyboardAfterLower(frame);
  if (!watched) g_presses.reset();
  return true;
}

void PrepareToLowerKeepingTheKeyboard() {
  if (g_hooks.press_watch_server) {
    UserPressWatch::Prepare(g_hooks.press_watch_server());
  } else {
    UserPressWatch::Prepare(static_cast<_XDisplay*>(wxGetX11Display()));
  }
}

bool KeepingTheKeyboardAfterALower() {
  // Watched until the bound, or a take-back decided on the frame's
  // deactivation and still to run.
  if (g_presses == nullptr) return false;
  return g_lowered.frame.get() == nullptr || std::chrono::steady_clock::now() <= g_lowered.until;
}

void WatchWindowsAsTheyMap() { WatchRealizedAndMappedWindows(); }

}  // namespace Zav::ui
