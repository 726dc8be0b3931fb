// Reading pixels back from the X server, kept apart from the test because
// Xlib's macros (None, Bool, Status) collide with other headers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zav_test {

// Whether an X server answers on $DISPLAY; `why` says why not.
bool XServerAvailable(std::string* why);

// The root window's pixels of the screen rectangle (x, y, width, height) as
// 0x00RRGGBB, top row first; false (with `why`) when the server does not
// answer or its screen is not 24 bits deep in 32-bit pixels.
bool ReadScreen(int x, int y, int width, int height, std::vector<std::uint32_t>* pixels, std::string* why);

}  // namespace zav_test
