// A frame's extents (the window manager's frame around the window: left,
// right, top, bottom) as one value to keep and compare.
#pragma once

namespace Zav::ui {

struct FrameExtentSides {
  int sides[4] = {0, 0, 0, 0};
  bool operator==(const FrameExtentSides&) const = default;
};

}  // namespace Zav::ui
