// Finding and clicking another process's top-level window on the X server the
// test runs on. Kept apart because Xlib's macros (None, Bool, Status) collide
// with the platform headers.
#pragma once

#include <string>

#include <sys/types.h>

namespace zav_test {

struct ClientWindow {
    unsigned long id = 0;  // 0: not found
    int x = 0;             // its position on the screen
    int y = 0;
    int width = 0;
    int height = 0;
    std::string title;     // _NET_WM_NAME, else WM_NAME
};

// The first mapped top-level window whose _NET_WM_PID is `pid` (on the root,
// or inside a window manager's frame), where it lies on the screen.
ClientWindow FindMappedWindowOfProcess(pid_t pid);

// Moves the pointer to (x, y) inside `window` and presses and releases the
// left button there; false without a display.
bool ClickInWindow(unsigned long window, int x, int y);

} // namespace zav_test
