// The hidden tool bar of the menu image loaders.
#include "display/controls/bitmap_menu_tool_bar.h"

#include "platform/gdi/icons.h"
#include "platform/gdi/objects.h"
#include "platform/ui/app.h"
#include "platform/win32/tool_bar_resource.h"

CBitmapMenuToolBar::~CBitmapMenuToolBar() = default;

// One name serves both resources: the RT_TOOLBAR data sets buttons and sizes first, then the
// RT_BITMAP of the same name brings the images.
BOOL CBitmapMenuToolBar::LoadToolBarResource(LPCSTR name) {
  Zav::platform::ToolBarResource resource;
  if (!Zav::platform::LoadToolBarResource(AfxFindResourceHandle(name, RT_TOOLBAR), name, resource)) return FALSE;
  if (!SetButtons(resource.ids.data(), static_cast<int>(resource.ids.size()))) return FALSE;
  // A button is 7 pixels wider and higher than its image, so 16 by 15 images give buttons of 23 by
  // 22.
  SetSizes(SIZE{resource.image_width + 7, resource.image_height + 7}, SIZE{resource.image_width, resource.image_height});
  // Kept for LoadToolbarImages, which enlarges the menu's image size to at least these.
  m_imageWidth = resource.image_width;
  m_imageHeight = resource.image_height;
  return LoadBitmapResource(name);
}

BOOL CBitmapMenuToolBar::LoadBitmapResource(LPCSTR name) {
  HINSTANCE module = AfxFindResourceHandle(name, RT_BITMAP);
  HRSRC found = ::FindResourceA(module, name, RT_BITMAP);
  if (found == nullptr) return FALSE;
  HBITMAP bitmap = AfxLoadSysColorBitmap(module, found);
  if (bitmap == nullptr) bitmap = ::LoadBitmapA(module, name);  // deeper bitmaps as they are
  if (bitmap == nullptr) return FALSE;
  const BOOL added = AddReplaceBitmap(bitmap);
  ::DeleteObject(bitmap);
  return added;
}
