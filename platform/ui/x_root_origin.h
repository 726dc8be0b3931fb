// Where a top-level X window of the toolkit's lies on the root, kept from
// the server's configure events instead of asked for at every use: the
// display places its windows' contents on the screen at every paint (a
// bar's frame, a view's origin), and the toolkit's own answer is a round
// trip to the X server each time. The window and every window between it
// and the root (a window manager's frame and wrappers) are watched on the
// toolkit's connection: a configure event of one updates its place, a
// reparent or a destruction of one has the chain read from the server
// again at its next use. Kept apart because Xlib's macros collide with the
// platform headers. The UI thread's.
#pragma once

struct _XDisplay;  // Xlib's Display

namespace Zav::ui {

// The root position of the origin of top-level X window `window` (inside
// its border) on `display` (the toolkit's connection). Read from the server
// at the first use for the window and after a reparent or destruction in
// its chain, else from the kept places with no request. False without the
// toolkit's event filter, or when the server does not know the window.
bool KeptRootOrigin(_XDisplay* display, unsigned long window, int& x, int& y);

// How many times a chain was read from the server (for tests).
unsigned long RootOriginReads();

}  // namespace Zav::ui
