// Modal dialogs as native windows: the dialog host that the window backend
// installs, so a dialog made from its template shows as a window with native
// controls mirroring the control models, placed in dialog units, and runs a
// nested loop until EndDialog. Owner-drawn combos and custom-class controls
// are drawn by the raster. Tests reach the native side through these calls.
#pragma once

#include "platform/mfc/window_messages.h"
#include "platform/gdi/gdi_types.h"

class wxWindow;
class wxFileDialog;

namespace Zav::ui {

// Installs the dialog host over the installed wx window system (after
// InstallWxWindowSystem; again after a new window system). Idempotent.
void InstallWxDialogs();
// Removes the host: dialogs run headless again.
void RemoveWxDialogs();

// The native control mirroring the control model behind `control`, or null.
wxWindow* NativeControlOf(HWND control);

// The screen rectangle where an owner-drawn combo last drew its closed box
// through WM_DRAWITEM; false when it has not drawn it yet.
bool OwnerDrawnBoxOnScreen(HWND control, RECT& screen);

// Installs the native file chooser (the toolkit's GTK chooser) as the
// CFileDialog chooser hook.
void InstallNativeFileChooser();
// The native chooser on screen, or null; for tests that act as its user.
wxFileDialog* OpenFileChooser();

}  // namespace Zav::ui
