// The display monitors of the desktop, as window-placement code asks for
// them: which monitor a point lies on and how large the primary screen is.
// Headless there is one made-up monitor; the windowed program installs a hook
// that lists the real ones.
#pragma once

#include <functional>
#include <vector>

#include "platform/win32/window_placement.h"

namespace Zav::platform {

// The monitor the headless default reports: a primary screen of 1920 x 1080
// pixels at the origin.
inline constexpr RECT kHeadlessMonitor = {0, 0, 1920, 1080};

// The monitors' rectangles in desktop pixel coordinates, the primary monitor
// first (the one at the origin), as the installed hook lists them; the
// headless default lists kHeadlessMonitor alone. A rectangle's right and
// bottom edges lie just outside it. Safe from any thread.
std::vector<RECT> display_monitors();

// True when `point` lies on one of the monitors (left <= x < right and
// top <= y < bottom); no nearest-monitor fallback.
bool point_on_display_monitor(POINT point);

// The primary monitor's rectangle; an empty one at the origin when the hook
// lists no monitor.
RECT primary_display_monitor();

// Installs hook for later calls and returns the one it replaces; an empty
// hook restores the headless default.
using DisplayMonitorsHook = std::function<std::vector<RECT>()>;
DisplayMonitorsHook set_display_monitors_hook(DisplayMonitorsHook hook);

}  // namespace Zav::platform
