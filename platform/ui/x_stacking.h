// Where a top-level window of the display lies in the X server's stacking
// order of the screen's top-level windows (window managers' frames where one
// runs). Kept apart because Xlib's macros collide with the platform headers.
#pragma once

namespace Zav::ui {

// Whether another viewable top-level window (not a pop-up such as a menu or
// a tooltip) lies above the top-level X window `window` and overlaps it, on
// the toolkit's own connection; false without an X11 display, or when the
// window is gone meanwhile.
bool LiesUnderAnotherWindow(unsigned long window);

}  // namespace Zav::ui
