// A window's style bits (GWL_STYLE), as the dialog and its control models test
// them.
#pragma once

#include "platform/mfc/window_system.h"

namespace Zav::platform {

inline DWORD WindowStyleOf(HWND window) { return static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)); }

}  // namespace Zav::platform
