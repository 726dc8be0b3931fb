// The device context of the application's main window (of the desktop window
// when there is none, or when the main window has no DC to give), held for
// one measurement and released again, with the menu font the system look
// gives (lfMenuFont of the 340-byte non-client metrics).
#pragma once

#include "platform/mfc/dc.h"
#include "platform/mfc/gdi_object.h"
#include "platform/mfc/wnd.h"

namespace Zav::display {

class MainWindowDC {
 public:
  MainWindowDC();
  ~MainWindowDC();
  MainWindowDC(const MainWindowDC&) = delete;
  MainWindowDC& operator=(const MainWindowDC&) = delete;

  // Null only when not even the desktop gives a DC.
  CDC* Dc() const { return dc_; }

 private:
  CWnd* window_ = nullptr;
  CDC* dc_ = nullptr;
};

// Creates the menu font into `font`; FALSE when the metrics or the font fail.
BOOL CreateMenuFont(CFont& font);

}  // namespace Zav::display
