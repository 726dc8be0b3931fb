// Where a window sits: its parent and control id, as the framework asks for
// them (GetParent, GetDlgCtrlID, GetDlgItem), and the desktop window. The
// headless models record their windows here; the window backend records its
// real ones the same way.
#pragma once

#include <vector>

#include "platform/mfc/window_messages.h"
#include "platform/win32/types.h"

// The parent of `window`; null for a top-level or unknown window.
HWND GetParent(HWND window);
// The control id of `window`; 0 when it has none.
int GetDlgCtrlID(HWND window);
// The child of `parent` with control id `id`, or null.
HWND GetDlgItem(HWND parent, int id);
// Whether `window` exists (has a message handler).
BOOL IsWindow(HWND window);
// The desktop window: one handle for the run, always existing, answering 0.
HWND GetDesktopWindow();

namespace Zav::platform {

// Records the parent and control id of `window` (replacing earlier ones).
void set_window_relation(HWND window, HWND parent, int id);
// Forgets `window` (when it is destroyed).
void forget_window_relation(HWND window);
// The windows whose parent is `parent`, in the order they were recorded.
std::vector<HWND> children_of(HWND parent);

}  // namespace Zav::platform
