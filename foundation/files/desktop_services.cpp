// Desktop services over the platform's monitor list and window activation.
#include "foundation/files/desktop_services.h"

#include <memory>
#include <string>

#include "platform/win32/display_monitors.h"
#include "platform/win32/window_activation.h"

// Answers questions about the screen and brings a running program's window forward, keeping no
// state of its own. The monitor tests build on one another: a rectangle is judged by its top-left
// corner alone, and MoveRectOntoScreen uses that verdict to decide whether to act.
bool GetDesktopRect(RECT& rect) {
  rect = RECT{0, 0, 0, 0};
  if (Zav::platform::display_monitors().empty()) return false;
  rect = Zav::platform::primary_display_monitor();
  return true;
}

bool IsPointOnMonitor(POINT point) { return Zav::platform::point_on_display_monitor(point); }

bool IsRectOnMonitor(const RECT& rect) { return IsPointOnMonitor(POINT{rect.left, rect.top}); }

void MoveRectOntoScreen(RECT& rect) {
  if (IsRectOnMonitor(rect)) return;
  const RECT screen = Zav::platform::primary_display_monitor();
  const LONG screen_width = screen.right - screen.left;
  const LONG screen_height = screen.bottom - screen.top;
  const LONG width = rect.right - rect.left;
  const LONG height = rect.bottom - rect.top;
  // Width and height were taken before any edge moves, so each shift keeps the size. On a 1920
  // wide screen, edges -300 and 100 become 0 and 400, while 1900 and 2100 become 1720 and 1920.
  if (rect.left < 0) {
    rect.left = 0;
    rect.right = width;
  } else if (rect.right >= screen_width) {
    rect.right = screen_width;
    rect.left = screen_width - width;
  }
  if (rect.top < 0) {
    rect.top = 0;
    rect.bottom = height;
  } else if (rect.bottom >= screen_height) {
    rect.bottom = screen_height;
    rect.top = screen_height - height;
  }
}

bool ActivateRunningInstance(LPCSTR class_name, bool activate) {
  if (class_name == nullptr) return false;
  const std::shared_ptr<Zav::platform::WindowActivation> windows = Zav::platform::window_activation();
  HWND window = windows->FindTopLevelWindow(class_name);
  if (window == nullptr) return false;
  if (activate) {
    // Restoring comes before the pop-up is looked up, so the foreground call acts on a window that
    // is no longer minimised.
    if (windows->IsMinimised(window)) windows->Restore(window);
    HWND popup = windows->LastActivePopup(window);
    windows->BringToForeground(popup != nullptr ? popup : window);
  }
  return true;
}
