// The keyboard of a Wayland compositor's seat, where a user's keys come from
// in a Wayland session. A compositor nested in another X server (as the
// windowed tests run weston) takes that server's keyboard, which
// ZAV_TEST_SEAT_DISPLAY names, and passes the keys on to the client it
// gave the keyboard, XWayland among them, with its own modifier state.
// Keys sent through XTest straight to XWayland bypass the compositor, which
// then overwrites their modifiers as it hands XWayland the keyboard: typed
// so, Ctrl+A may arrive as a plain A. Kept apart because Xlib's macros
// collide with other headers.
#pragma once

#include <vector>

namespace zav_test {

// Whether the keys come from such a seat (ZAV_TEST_SEAT_DISPLAY is set).
bool KeysComeFromASeat();

// The user presses `keysym` (an X key symbol) with the keys `modifiers`
// held, at the seat's X server, and this waits until XWayland ($DISPLAY)
// has passed on the release of each (XInput2's raw events), at most
// `milliseconds`. False without the seat's server, XTest or XInput2, for a
// key the seat's keyboard lacks, or when they did not all arrive in time.
bool PressAtTheSeat(unsigned long keysym, const std::vector<unsigned long>& modifiers, int milliseconds);

}  // namespace zav_test
