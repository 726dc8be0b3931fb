// Finding a program's main window by its window class and bringing it to the
// user, as a second start of a program hands over to the one that runs.
// Headless there are no windows: the default finds none and does nothing; the
// windowed program installs the real window system's answers.
#pragma once

#include <memory>
#include <string>

#include "platform/win32/types.h"

namespace Zav::platform {

// What the window system answers and does for a top-level window.
class WindowActivation {
 public:
  virtual ~WindowActivation() = default;
  // A top-level window of the class named `class_name` (any title), or null.
  virtual HWND FindTopLevelWindow(const std::string& class_name) = 0;
  // True when the window is minimised.
  virtual bool IsMinimised(HWND window) = 0;
  // Restores a minimised window to its normal size and position.
  virtual void Restore(HWND window) = 0;
  // The pop-up window owned by `window` that was active last; the window
  // itself when it has none.
  virtual HWND LastActivePopup(HWND window) = 0;
  // Brings the window to the foreground; false when the system refused.
  virtual bool BringToForeground(HWND window) = 0;
};

// The installed implementation; the headless default when none is installed.
// Safe from any thread.
std::shared_ptr<WindowActivation> window_activation();

// Installs `activation` for later calls and returns the one it replaces
// (null while the headless default was in place); null restores the default.
std::shared_ptr<WindowActivation> set_window_activation(std::shared_ptr<WindowActivation> activation);

}  // namespace Zav::platform
