// Reading the screen back from the X server the toolkit talks to, kept in a
// file of its own because Xlib's macros (None, Bool, Status) collide with
// other headers.
#pragma once

#include <cstdint>
#include <vector>

namespace Zav::ui {

// The screen rectangle's pixels as 0x00RRGGBB, top row first; false when
// there is no display or the server does not give 32-bit pixels of depth 24.
bool CaptureScreenArea(int x, int y, int width, int height, std::vector<std::uint32_t>& pixels);

}  // namespace Zav::ui
