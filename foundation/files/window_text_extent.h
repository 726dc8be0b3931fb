// What the path display forms need of a window: the width of its client area
// and the width of a text in the window's current font. Library code measures
// through this interface so that it needs no window system; the display
// implements it over a real window, tests with fixed widths.
#pragma once

#include "platform/mfc/mfc_string.h"

class IWindowTextExtent {
 public:
  virtual ~IWindowTextExtent() = default;

  // Width of the window's client rectangle in pixels.
  virtual int GetClientWidth() const = 0;

  // Width in pixels of `text` drawn with the window's currently selected font
  // (one line, no tabs expanded). The implementation gets the window's device
  // context for the measurement and releases it again.
  virtual int GetTextWidth(const CString& text) const = 0;
};
