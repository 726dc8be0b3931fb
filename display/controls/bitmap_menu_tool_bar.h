// CBitmapMenuToolBar: a hidden tool bar that the menu image loaders create
// for one call to read a tool-bar resource (commands and image size) and
// its bitmap strip, and destroy again.
#pragma once

#include "platform/ui/tool_bar.h"

class CBitmapMenuToolBar : public CToolBar {
 public:
  CBitmapMenuToolBar() = default;
  ~CBitmapMenuToolBar() override;

  // The RT_TOOLBAR resource `name` (read within its size) gives the buttons
  // and sizes, its RT_BITMAP the images. FALSE when either is missing or
  // short, or the bitmap cannot be added.
  BOOL LoadToolBarResource(LPCSTR name);
  // The RT_BITMAP resource `name` in the system colours as the bar's images.
  BOOL LoadBitmapResource(LPCSTR name);

  int m_imageWidth = 0;
  int m_imageHeight = 0;
};
