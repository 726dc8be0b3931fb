// Reading the screen back from the X server the toolkit talks to, kept in a
// file of its own because Xlib's macros (None, Bool, Status) collide with
// other headers.
#pragma once

#include <cstdint>
#include <vector>

namespace Zav::ui {

// The screen rectangle's pixels as 0x00RRGGBB, top row first, read from the
// root window, or where the server keeps no contents there (a rootless
// XWayland) from the topmost top-level window that holds the rectangle;
// false when there is no display, the server does not give 32-bit pixels of
// depth 24 or neither can be read (the X error taken, never fatal).
bool CaptureScreenArea(int x, int y, int width, int height, std::vector<std::uint32_t>& pixels);
// All of X window `window` as 0x00RRGGBB, its size in `width` and `height`:
// a top-level window's own contents (without a window manager's frame),
// wherever the window manager put it; false when it cannot be read.
bool CaptureXWindow(unsigned long window, int& width, int& height, std::vector<std::uint32_t>& pixels);
// The screen rectangle at (x, y) as X window `window` shows it there, read
// from the window's own contents: the server translates the rectangle into
// the window, so it is found wherever a window manager put the window or
// its frame, also on a rootless server (XWayland) whose root has no
// contents. False when the rectangle does not lie wholly inside the window
// or cannot be read (the X error taken, never fatal).
bool CaptureXWindowArea(unsigned long window, int x, int y, int width, int height, std::vector<std::uint32_t>& pixels);

}  // namespace Zav::ui
