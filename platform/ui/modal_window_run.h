// The run of a modal dialog's or property sheet's window, one path for both:
// shown modal above its owner with the program's other windows disabled,
// brought up with the keyboard, and when its loop ends the keyboard back
// where it was before the window was made.
#pragma once

#include <wx/weakref.h>
#include <wx/window.h>

#include <memory>

#include "platform/mfc/window_messages.h"

class wxWindowDisabler;

namespace Zav::ui {

class RunningModalWindow;

// Where the keyboard goes back when a modal window ends.
struct KeyboardBefore {
  HWND focus = nullptr;   // the window that had it, null when none (or one inside the modal window)
  HWND active = nullptr;  // focus's top-level window, else the owner's
};

// Read when the modal `window` has been made, before its first control
// takes the focus; `owner` is the window it belongs to (ModalOwnerFor).
KeyboardBefore KeyboardBeforeModal(HWND window, HWND owner);

class ModalWindowRun {
 public:
  // Marks the top-level `window` modal for the window manager, shows it
  // (asking for the keyboard as it maps unless another program holds it)
  // and disables the program's other windows.
  ModalWindowRun(HWND window, KeyboardBefore back);
  // Waits until the window is on screen (at most a second), activates it
  // (without a window manager nobody else gives it the keyboard) and from
  // then on holds it as the innermost running modal window: what opens
  // meanwhile belongs to it.
  void BringUp();
  // The loop has ended: the window is no longer modal nor running, the other
  // windows are enabled and the keyboard goes back while the window is still
  // shown (a window manager passes the focus on itself, to a window of its
  // choice, when the focused window goes), then it is hidden.
  ~ModalWindowRun();
  ModalWindowRun(const ModalWindowRun&) = delete;
  ModalWindowRun& operator=(const ModalWindowRun&) = delete;

 private:
  HWND window_;
  wxWeakRef<wxWindow> top_;  // null once the toolkit destroyed it, also during the loop
  KeyboardBefore back_;
  std::unique_ptr<wxWindowDisabler> disabler_;
  std::unique_ptr<RunningModalWindow> running_;
};

}  // namespace Zav::ui
