// Where a top-level window of the display lies in the X server's stacking
// order of the screen's top-level windows (window managers' frames where one
// runs), and the X input focus set on one without restacking it. Kept apart
// because Xlib's macros collide with the platform headers.
#pragma once

namespace Zav::ui {

// Whether another viewable top-level window (not a pop-up such as a menu or
// a tooltip) lies above the top-level X window `window` and overlaps it, on
// the toolkit's own connection; false without an X11 display, or when the
// window is gone meanwhile.
bool LiesUnderAnotherWindow(unsigned long window);

// Sets the X input focus on the top-level X window `window` as of `time`
// (the X server's time), on the toolkit's own connection, and sends the
// request at once; its stacking stays. An error (the window gone, or not
// viewable) is trapped.
void SetInputFocus(unsigned long window, unsigned time);

}  // namespace Zav::ui
