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
// window manager publishes it): the focus inside one of this program's
// windows, or its window named active, is this program; a window manager
// naming another window active, or the focus in another client's window, is
// another program. Without an X11 display the toolkit's own, which this
// cannot judge: kThisProgram.
KeyboardHolder WhoHasTheKeyboard();

// The same, once the window manager has handled every event the X server
// sent it before this call (waited for a bounded time): a click the user gave
// another client just before counts, although the window manager may not
// yet have acted on it when this is asked. The focus in another client's
// window then tells, even while the window manager still names one of this
// program's windows active. For the moment an activation is asked.
KeyboardHolder WhoHasTheKeyboardOnceTheWindowManagerCaughtUp();

}  // namespace Zav::ui
