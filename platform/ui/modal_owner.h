// The owner of what a modal entry opens (a dialog, a property sheet, a
// message box, the file chooser) and how the window manager learns it: the
// new window is transient for its owner's window, typed as a dialog and
// marked modal while its loop runs, so a click into the owner, Alt+Tab or the
// window manager's own raise of the owner never hides it.
#pragma once

#include "platform/mfc/window_messages.h"

class wxWindow;

namespace Zav::ui {

// The window that owns a window opened now: the innermost modal window that
// runs (a nested entry belongs to the dialog that opened it), else the
// top-level window holding `asked`, else the main window; null when none of
// them is a window on screen.
HWND ModalOwnerFor(HWND asked);

// The top-level window that holds `window` (itself when it is one).
HWND TopLevelWindowOf(HWND window);

// Holds `window` (a dialog or property sheet, or the toolkit's own message
// box or file chooser) as the innermost running modal window for its
// lifetime (UI thread only). Meanwhile, when the window manager or the user
// activates a window the loops hold (a disabled one, an outer modal window,
// the owner), the innermost one is activated instead.
class RunningModalWindow {
 public:
  explicit RunningModalWindow(HWND window);
  explicit RunningModalWindow(wxWindow& toolkit_dialog);
  ~RunningModalWindow();
  RunningModalWindow(const RunningModalWindow&) = delete;
  RunningModalWindow& operator=(const RunningModalWindow&) = delete;

 private:
  HWND handle_ = nullptr;
  const void* key_ = nullptr;  // its top-level window's address, naming the entry (the window may go first)
};

// Makes the top-level `window` transient for `owner`'s top-level window
// (none when `owner` is null) and typed as a dialog; before it is shown.
void MakeDialogWindowOf(wxWindow& window, wxWindow* owner);
// Marks the top-level `window` modal for the window manager, or no longer.
void MarkModal(wxWindow& window, bool modal);

}  // namespace Zav::ui
