// The alignment style (CBRS_ALIGN_*) of each side a frame docks its bars at
// (AFX_IDW_DOCKBAR_*): a bar docks at a side only where both the frame's and
// the bar's dock styles allow that alignment.
#pragma once

#include "platform/ui/dock_state.h"

namespace Zav::ui {

// 0 for anything but the four dock bar ids.
inline DWORD DockSideAlignment(UINT side) {
  switch (side) {
    case AFX_IDW_DOCKBAR_TOP: return CBRS_ALIGN_TOP;
    case AFX_IDW_DOCKBAR_LEFT: return CBRS_ALIGN_LEFT;
    case AFX_IDW_DOCKBAR_RIGHT: return CBRS_ALIGN_RIGHT;
    case AFX_IDW_DOCKBAR_BOTTOM: return CBRS_ALIGN_BOTTOM;
    default: return 0;
  }
}

}  // namespace Zav::ui
