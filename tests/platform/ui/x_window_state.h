// What the X server holds for a top-level window that the window manager and
// compositor act on: its bounding shape and its opacity property. Kept apart
// from the tests because Xlib's macros collide with other headers.
#pragma once

#include <cstdint>
#include <optional>

namespace zav_test {

struct XWindowState {
  bool shaped = false;                  // a bounding shape other than the window's rectangle
  long shape_area = 0;                  // pixels inside the bounding shape (the whole window when unshaped)
  long window_area = 0;                 // width x height
  std::optional<std::uint32_t> opacity;  // _NET_WM_WINDOW_OPACITY, absent when not set
};

// The state of X window `window` on $DISPLAY; nullopt when the server does
// not answer or the window does not exist.
std::optional<XWindowState> ReadXWindowState(unsigned long window);

// The opacity property's value for alpha 0 ... 255 as the toolkit writes it
// (opacity alpha / 255 of 0xFFFFFFFF).
std::uint32_t OpacityOfAlpha(int alpha);

}  // namespace zav_test
