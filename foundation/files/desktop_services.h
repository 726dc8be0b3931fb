// Small desktop services of the older code: the desktop's rectangle, whether
// a point or a window rectangle lies on a monitor, moving a rectangle back
// onto the screen, and bringing an already running instance to the front.
#pragma once

#include "platform/win32/types.h"
#include "platform/win32/window_placement.h"

// The desktop window's normal-position rectangle (the primary screen) and
// true; an empty rectangle and false when there is no monitor to tell it.
bool GetDesktopRect(RECT& rect);

// True when `point` lies on a display monitor (no nearest-monitor fallback).
bool IsPointOnMonitor(POINT point);

// True when the rectangle's top-left corner lies on a display monitor.
bool IsRectOnMonitor(const RECT& rect);

// When the rectangle's top-left corner lies on a monitor nothing changes.
// Otherwise it keeps its size and is shifted onto the primary screen: a
// negative left edge moves it right to 0, else a right edge at or beyond the
// screen's width moves it left until the right edge equals the width; the
// same vertically with the top edge and the screen's height.
void MoveRectOntoScreen(RECT& rect);

// False when no top-level window of the class `class_name` exists; otherwise
// true, and with `activate`: a minimised window is restored first, then the
// window's last active pop-up (the window itself when it has none) is
// brought to the foreground.
bool ActivateRunningInstance(LPCSTR class_name, bool activate);
