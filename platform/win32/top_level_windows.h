// The top-level windows of the desktop as a starter looks for the main window
// of a process it started. Headless there are none: the default answers an
// empty list; the windowed program installs a hook that lists the real ones.
#pragma once

#include <functional>
#include <vector>

#include "platform/win32/types.h"

#ifndef WS_VISIBLE
#define WS_VISIBLE 0x10000000L
#endif

namespace Zav::platform {

// One top-level window with what a search by process needs of it.
struct TopLevelWindow {
  HWND window = nullptr;
  DWORD style = 0;           // the window style (GWL_STYLE); WS_VISIBLE when shown
  DWORD process_id = 0;      // the process that made the window
  HWND parent = nullptr;     // the owner or parent; null for a free-standing window
  int title_length = 0;      // characters of the window text
};

// The top-level windows in the window system's order (topmost first), as the
// installed hook lists them; empty when no hook is installed. Safe from any
// thread.
std::vector<TopLevelWindow> top_level_windows();

// Installs hook for later calls and returns the one it replaces; an empty hook
// restores the headless default.
using TopLevelWindowsHook = std::function<std::vector<TopLevelWindow>()>;
TopLevelWindowsHook set_top_level_windows_hook(TopLevelWindowsHook hook);

}  // namespace Zav::platform
