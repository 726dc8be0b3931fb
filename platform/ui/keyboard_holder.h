// Which program has the keyboard on the X server now: this one (one of its
// windows is the window manager's active window or has the X input focus),
// another one, or none (the focus on nothing, or following the pointer onto
// no client's window). The display activates its own windows only where
// that takes the keyboard from no other program.
#pragma once

namespace Zav::ui {

enum class KeyboardHolder {
  kThisProgram,
  kAnotherProgram,
  kNobody,
};

// Asked of the X server (the input focus, and _NET_ACTIVE_WINDOW where a
// window manager publishes it) once the window manager has handled every
// event the server sent it before this call (waited for at most about a
// frame, UntilTheWindowManagerCaughtUp), so
// that a click the user gave another client just before counts although
// the window manager may not yet have acted on it when this is asked: the
// focus inside one of this program's windows, or its window named active,
// is this program; the focus in another client's window (even while the
// window manager still names one of ours active), or a window manager
// naming another window active, is another program. Without an X11 display
// the toolkit's own, which this cannot judge: kThisProgram.
KeyboardHolder WhoHasTheKeyboard();
// The same, and in `in_window` whether the X input focus lies on the X
// window `window` (a top-level window of this program) or one of its
// children (not while the focus follows the pointer).
KeyboardHolder WhoHasTheKeyboard(unsigned long window, bool& in_window);

}  // namespace Zav::ui
