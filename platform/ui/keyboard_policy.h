// The display's keyboard policy, in one place: the display never takes the
// keyboard from another program. An activation (raised and given the input
// focus, also without a window manager, which gives a new window nothing) is
// asked only while the display or nobody holds the keyboard at the moment
// of asking, judged once the window manager has acted on what the user did
// until then (keyboard_holder.h), with the X server's time now (an older
// time the X server would ignore after a newer focus change), and only of a
// window that does not have the keys already; while another program holds
// it, nothing is asked, and a window that maps then asks the window manager
// for nothing either (_NET_WM_USER_TIME 0, and not marked modal). Every
// top-level window the toolkit realizes and maps is judged here, through
// the toolkit's own signals; pop-up windows (menus, tooltips, a combo box's
// list), which no window manager focuses, are not.
#pragma once

#include <functional>
#include <string>

#include "platform/mfc/window_messages.h"

class wxTopLevelWindow;
class wxWindow;

namespace Zav::ui {

// Activates the toolkit's top-level `gtk_window` once it is mapped, unless
// that would take the keyboard from another program or the window has the
// keys already. Whether the activation was decided (asked for, refused, or
// not to be asked on this toolkit), so that it is not asked again; false
// while the window is not mapped yet.
bool DecideActivationOnceMapped(void* gtk_window);

// The next top-level window the toolkit realizes (a toolkit dialog made
// without a parent, which the toolkit would otherwise present, activating
// it with the time of the event being handled) is made transient for
// `owner`'s top-level window; null forgets a pending one.
void OwnToolkitDialogAsRealized(wxWindow* owner);

// How many activations were decided so far (asked, or refused as taking
// the keyboard from another program): what a test waits for before it
// judges where the keyboard went.
unsigned long ActivationsDecided();

// A test's hooks into these judgements, to make a race with the user and
// the window manager happen in a chosen order: `judging` before a top-level
// window (its X window) is judged, as its map request is about to go out
// (`mapping`) or as the display is about to activate it; `decided` once an
// activation is decided, with whether a request goes to the window manager,
// before it goes; `keeping` as the display is about to judge whether it
// takes the keyboard back to a frame it lowered (its X window);
// `press_watch_server`, when set, names the X server (a DISPLAY value) the
// watch on the user's presses asks instead of the toolkit's, so that a
// server that takes the connection and never answers can be met. Empty
// hooks put the plain judgements back.
struct KeyboardJudgementHooks {
  std::function<void(unsigned long x_window, bool mapping)> judging;
  std::function<void(unsigned long x_window, bool asking)> decided;
  std::function<void(unsigned long x_window)> keeping;
  std::function<std::string()> press_watch_server;
};
void SetKeyboardJudgementHooks(KeyboardJudgementHooks hooks);

// Before the top-level `window` is shown (after MarkModal): it asks the
// window manager for the keyboard as it maps unless another program holds
// the keyboard now, so that a window that comes up while the user types
// elsewhere appears without it.
void AskForKeyboardOnMap(wxWindow& window);

// Makes top-level `window` one that never takes the keyboard (a floating
// tool bar's window, whose buttons answer the mouse alone): it maps without
// asking the window manager for the keyboard (_NET_WM_USER_TIME 0), also
// once realized, and takes no X input focus (its WM_HINTS say no input), so
// the window the user works in keeps the keys as it maps, at a click on it
// and when a window manager would pass the focus on to it. Before its first
// show.
void NeverTakeTheKeyboard(wxTopLevelWindow& window);

// Gives `window` (a control or a window of the program) the focus in its
// top-level window. The toolkit activates that window as well when it is
// not active (with the time of the user's latest action in the display,
// which a window manager without focus-stealing prevention grants): while
// another program holds the keyboard, the focus is only set within the
// window, on the widget the toolkit's own call would focus (a list's rows,
// not the scrolled window around them), which takes the keys when the user
// comes back; a window (or a container) whose focus lies inside it already
// keeps it there.
void FocusInItsWindow(wxWindow& window);

// Whether a window inside top-level `window` has its focus: the toolkit's
// focus widget of the window, which it keeps while the window is inactive
// and gives the keys as it is activated; false when it has none.
bool FocusLiesInside(wxTopLevelWindow& window);

// Gives the keyboard back to `focus` (when it still exists and is shown) in
// the top-level window `active`: that window is activated, then the control
// focused. One that has the X input focus already is asked for nothing, only
// put on top where another window covers it. Nothing while a close waits for the modal loops (the program is
// ending under its open windows).
void GiveKeyboardBack(HWND focus, HWND active);

// Puts the top-level `frame` below every other window (a request to the
// window manager, where one runs); false when it is not realised. A frame
// that had the keyboard keeps it: a window manager that passes the focus on
// as its active window goes down (xfwm4 gives it to the window now on top)
// has the X input focus set back on the frame, which stays below; unless
// the user pressed a key or a button since (UserPressWatch): a click into
// another program meanwhile put the keyboard there.
bool LowerKeepingTheKeyboard(wxTopLevelWindow& frame);

// A frame made topmost is lowered when that ends (Always on Top off): the
// watch on the user's presses that the lower asks (UserPressWatch) gets its
// connection ready meanwhile, asked off the UI thread.
void PrepareToLowerKeepingTheKeyboard();

// Whether the display may still take the keyboard back to a frame it
// lowered (LowerKeepingTheKeyboard): what a test waits out before it judges
// where the keyboard went.
bool KeepingTheKeyboardAfterALower();

// Watches every top-level window the toolkit realizes and maps from now on
// (idempotent): a window that asked for the keyboard is judged again just
// before its map request goes out.
void WatchWindowsAsTheyMap();

}  // namespace Zav::ui
