// The window manager that runs on the X server now, as it names itself on
// the root window, and the wait until it has handled what the server sent it
// so far. A window manager that ends without cleaning up (it crashed, or was
// killed to make room for one without these marks, or for none) leaves its
// properties on the root: they tell nothing once the window it named there
// is gone, so only the marks of a live manager count.
#pragma once

struct _XDisplay;  // Xlib's Display

namespace Zav::ui {

// The window the running window manager keeps to show it runs: the one the
// root's _NET_SUPPORTING_WM_CHECK names while that window exists and its own
// _NET_SUPPORTING_WM_CHECK names itself; 0 when no manager runs that way
// (none, or one that left its properties behind). Errors of a window gone
// meanwhile are trapped.
unsigned long RunningWindowManager(_XDisplay* display);

// Whether the manager `manager` (RunningWindowManager, 0 for none) lists
// the atom named `hint` in the root's _NET_SUPPORTED.
bool WindowManagerSupports(_XDisplay* display, unsigned long manager, const char* hint);

// Waits until the window manager `manager` has handled every event the X
// server sent it before now: it handles them in order, so once it has
// answered a request about a window made now (its frame extents, where the
// manager lists such requests, or its move, which a manager carries out for
// a window it does not manage), it has also handled a click the user gave
// another client before. The wait is for the answer's event, at most about
// one frame of the display, so that a busy or silent manager never stops
// the display drawing. A manager that left a probe unanswered is not waited
// on again until it has answered that one (a busy one answers late, a
// silent one never). Without a manager, one round trip to the server. The
// UI thread's.
void UntilTheWindowManagerCaughtUp(_XDisplay* display, unsigned long manager);

}  // namespace Zav::ui
