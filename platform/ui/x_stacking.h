// Where a top-level window of the display lies in the X server's stacking
// order of the screen's top-level windows (window managers' frames where one
// runs), and the X input focus set on one without restacking it. Kept apart
// because Xlib's macros collide with the platform headers.
#pragma once

#include <vector>

namespace Zav::ui {

// Whether another viewable top-level window (not a pop-up such as a menu or
// a tooltip) lies above the top-level X window `window` and overlaps it, on
// the toolkit's own connection; false without an X11 display, or when the
// window is gone meanwhile. The top-level X windows `passed_over` (the
// window's own tool windows, which lie above it by design) do not count.
bool LiesUnderAnotherWindow(unsigned long window, const std::vector<unsigned long>& passed_over);

// Raises each of the top-level X windows `above` (the window's own tool
// windows) that lies under the top-level X window `window` in the stacking
// order, in the order they lie, and sends the requests at once; one that
// lies above it already is not asked for. Without a window manager nobody
// else keeps them above it once `window` is raised.
void KeepAbove(unsigned long window, const std::vector<unsigned long>& above);

// Sets the X input focus on the top-level X window `window` as of `time`
// (the X server's time), on the toolkit's own connection, and sends the
// request at once; its stacking stays. An error (the window gone, or not
// viewable) is trapped.
void SetInputFocus(unsigned long window, unsigned time);

}  // namespace Zav::ui
