// The bitmap menu's image members that loading and drawing call. Tool-bar
// and bitmap resources are not read into menus yet: the look-up and the add
// answer FALSE, so an item appended with a bitmap id has no image, and
// rendering draws nothing, so a grayed image shows its frames only. Items
// that get an image list directly draw it as usual.
#include "display/controls/bitmap_menu.h"

BOOL CBitmapMenu::LookupToolbarImageIndex(UINT /*command*/, UINT /*toolbarId*/, int& /*index*/) { return FALSE; }

BOOL CBitmapMenu::AddBitmapToImageList(CImageList& /*list*/, UINT /*bitmapId*/) { return FALSE; }

BOOL CBitmapMenu::RenderImage(CDC* /*dc*/, CImageList* /*list*/, int /*index*/, CBitmap& /*out*/) { return TRUE; }
