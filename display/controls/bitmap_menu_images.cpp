// How images get into bitmap-menu items: bitmap and tool-bar resources, an
// image list another component supplies, the check-mark images, the mask
// colour, the lightened and shadow copies the flat look draws, colour
// swatches, and the images the native menus show for the items.
#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>

#include "display/controls/bitmap_menu.h"
#include "display/controls/bitmap_menu_tool_bar.h"
#include "display/controls/main_window_dc.h"
#include "platform/gdi/bitmaps.h"
#include "platform/gdi/icons.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/system_look.h"
#include "platform/ui/app.h"
#include "platform/ui/native_menu.h"

namespace {

// The device context of the main window (or the desktop) for one call,
// with a 32-bit fallback when neither gives one.
struct DrawingDC {
  Zav::display::MainWindowDC window;
  CDC* Dc() { return window.Dc(); }
};

// The owner-draw data of the item at `position`; null when none.
const CBitmapMenuData* ItemDataOf(HMENU menu, int position) {
  // The item is addressed by position, so popups and separators without a command id can be asked
  // too. The data value is cast without a test of what it points to. ItemImagePixels therefore
  // compares the pointer with the menu's own records before it reads through it.
  MENUITEMINFOA info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_DATA;
  if (!::GetMenuItemInfoA(menu, static_cast<UINT>(position), TRUE, &info)) return nullptr;
  return reinterpret_cast<const CBitmapMenuData*>(info.dwItemData);
}

// Only a menu object that is already attached to the handle is found, and no temporary wrapper is
// made. A menu of another class gives null through the dynamic_cast, so callers test the result
// before they descend.
CBitmapMenu* BitmapMenuOf(HMENU menu) { return dynamic_cast<CBitmapMenu*>(CMenu::FromHandlePermanent(menu)); }

// A bitmap compatible with `dc` (32-bit without one).
BOOL CreateImageBitmap(CDC* dc, CBitmap& out, int width, int height) {
  // The old bitmap goes first, so a caller may pass the same CBitmap again.
  out.DeleteObject();
  // A bitmap compatible with a monochrome context would hold one bit per pixel and lose the
  // image's colours, so such a context takes the 32-bit path too.
  if (dc != nullptr && dc->m_hDC != nullptr && !Zav::gdi::DcMakesMonochrome(dc->m_hDC)) {
    return out.CreateCompatibleBitmap(dc, width, height);
  }
  return out.CreateBitmap(width, height, 1, 32, nullptr);
}

// The structure starts as zeros, so a failed query yields a size of 0 by 0 and the pixel loops do
// nothing.
BITMAP SizeOf(CBitmap& bitmap) {
  BITMAP info{};
  ::GetObjectA(bitmap.m_hObject, sizeof info, &info);
  return info;
}

// The face colour as a 32-bit device realises it: pixel (1, 1) of a bitmap
// filled with it.
COLORREF FaceKey(int width, int height) {
  CDC memory;
  memory.CreateCompatibleDC(nullptr);
  CBitmap probe;
  // At least 2 by 2, because pixel (1, 1) is read back: a 1 by 1 image still gets a 2 by 2 probe.
  probe.CreateBitmap(std::max(width, 2), std::max(height, 2), 1, 32, nullptr);
  CBitmap* old = memory.SelectObject(&probe);
  memory.FillSolidRect(0, 0, std::max(width, 2), std::max(height, 2), GetSysColor(COLOR_3DFACE));
  const COLORREF key = memory.GetPixel(1, 1);
  // The probe is destroyed before the memory context, as locals go in reverse order, and GDI does
  // not delete a bitmap that is still selected.
  memory.SelectObject(old);
  return key;
}

// Every pixel of `bitmap` that is not the face key gets `recolour(pixel)`.
template <typename Recolour>
void RecolourImage(CBitmap& bitmap, Recolour recolour) {
  // RenderImage reports TRUE even when it made no bitmap, so the missing handle is caught here.
  if (bitmap.m_hObject == nullptr) return;
  const BITMAP info = SizeOf(bitmap);
  const COLORREF key = FaceKey(info.bmWidth, info.bmHeight);
  CDC memory;
  memory.CreateCompatibleDC(nullptr);
  CBitmap* old = memory.SelectObject(&bitmap);
  for (int y = 0; y < info.bmHeight; ++y) {
    for (int x = 0; x < info.bmWidth; ++x) {
      const COLORREF pixel = memory.GetPixel(x, y);
      // Face-coloured pixels are the background RenderImage painted. They must stay exactly as
      // they are, because the callers then add the bitmap with COLOR_3DFACE as its mask colour and
      // these pixels become the transparent ones. An image pixel that has the face colour itself
      // is left alone as well.
      if (pixel != key) memory.SetPixel(x, y, recolour(pixel));
    }
  }
  memory.SelectObject(old);
}

}  // namespace

// ---- Sizes and colours ---------------------------------------------------------------

void CBitmapMenu::SetImageSize(int width, int height) {
  // Records the size here and in the popups below. Image lists that already exist keep the size
  // they were created with. The descent stops at a popup that is no CBitmapMenu, so menus beneath
  // such a popup are not reached.
  m_imageWidth = width;
  m_imageHeight = height;
  const int count = static_cast<int>(GetMenuItemCount());
  for (int i = 0; i < count; ++i) {
    if (const HMENU sub = ::GetSubMenu(m_hMenu, i)) {
      if (CBitmapMenu* popup = BitmapMenuOf(sub)) popup->SetImageSize(width, height);
    }
  }
}

void CBitmapMenu::SetBitmapBackground(COLORREF colour) {
  m_bitmapBackground = colour;
  m_useBitmapBackground = TRUE;
}

// The colour itself stays stored, but MaskColour ignores it while the flag is off.
void CBitmapMenu::ClearBitmapBackground() { m_useBitmapBackground = FALSE; }

// Asked anew for each bitmap added, so a later change of the colour does not touch images that are
// already masked.
COLORREF CBitmapMenu::MaskColour() const {
  return m_useBitmapBackground ? m_bitmapBackground : GetSysColor(COLOR_3DFACE);
}

// ---- Bitmap resources ----------------------------------------------------------------

int CBitmapMenu::GetBitmapColorCount(const BITMAPINFOHEADER* header) {
  if (header == nullptr) return 0;
  // A count in the header wins over the bit depth: a 4-bit bitmap gives 16 when biClrUsed is 0,
  // but 10 when biClrUsed is 10. Depths above 8 bits without a count have no colour table and give
  // 0.
  if (header->biClrUsed != 0) return static_cast<int>(header->biClrUsed);
  switch (header->biBitCount) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
  }
}

namespace {

// The header of bitmap resource `id`, read within the resource; false when
// the resource is missing or shorter than a header.
bool ReadBitmapHeader(HINSTANCE module, HRSRC found, BITMAPINFOHEADER& header) {
  if (found == nullptr) return false;
  const DWORD size = ::SizeofResource(module, found);
  const void* bytes = ::LockResource(::LoadResource(module, found));
  // The size is tested before the copy, so a resource shorter than the header is never read past
  // its end.
  if (bytes == nullptr || size < sizeof header) return false;
  std::memcpy(&header, bytes, sizeof header);
  return true;
}

// The colour count decides when there is one, and the depth only when it is 0. An 8-bit bitmap
// with 16 used colours passes, while a 4-bit bitmap with 10 used colours does not.
bool IsSixteenColour(const BITMAPINFOHEADER& header) {
  return header.biClrUsed != 0 ? LOWORD(header.biClrUsed) == 16 : header.biBitCount == 4;
}

}  // namespace

// Null for a resource that is missing, too short or not sixteen-colour, so the caller needs
// another way to load those. AddBitmapToImageList makes the same choice but falls back to
// LoadBitmapA.
HBITMAP CBitmapMenu::LoadSysColorBitmapResource(UINT bitmapId) {
  const LPCSTR name = MAKEINTRESOURCEA(bitmapId);
  HINSTANCE module = AfxFindResourceHandle(name, RT_BITMAP);
  HRSRC found = ::FindResourceA(module, name, RT_BITMAP);
  BITMAPINFOHEADER header{};
  if (!ReadBitmapHeader(module, found, header) || !IsSixteenColour(header)) return nullptr;
  return AfxLoadSysColorBitmap(module, found);
}

// Appends the bitmap's images and, for the flat look, a lightened and a shadow copy of the list's
// image 0. An empty list given a one-image bitmap ends with the image at 0, the lightened copy at
// 1 and the shadow at 2.
BOOL CBitmapMenu::AddBitmapToImageList(CImageList& list, UINT bitmapId) {
  const LPCSTR name = MAKEINTRESOURCEA(bitmapId);
  HINSTANCE module = AfxFindResourceHandle(name, RT_BITMAP);
  HRSRC found = ::FindResourceA(module, name, RT_BITMAP);
  BITMAPINFOHEADER header{};
  if (!ReadBitmapHeader(module, found, header)) return FALSE;
  HBITMAP bitmap = IsSixteenColour(header) ? AfxLoadSysColorBitmap(module, found) : nullptr;
  if (bitmap == nullptr) bitmap = ::LoadBitmapA(module, name);
  if (bitmap == nullptr) return FALSE;
  // The list copies the pixels, so the bitmap is deleted straight after, whether or not the add
  // succeeded. A negative result means that nothing was added.
  const int added = ImageList_AddMasked(list.m_hImageList, bitmap, MaskColour());
  ::DeleteObject(bitmap);
  if (added < 0) return FALSE;
  if (IsFlatStyle() && s_imageEffects) {
    DrawingDC dc;
    CBitmap lightened;
    RenderImage(dc.Dc(), &list, 0, lightened);
    LightenImage(lightened);
    // The mask here is the face colour and not MaskColour(), because RenderImage paints the
    // background in the face colour whatever background the menu has set.
    ImageList_AddMasked(list.m_hImageList, static_cast<HBITMAP>(lightened.m_hObject), GetSysColor(COLOR_3DFACE));
    CBitmap shadow;
    // Rendered again from image 0, so that the shadow does not start from the lightened pixels.
    RenderImage(dc.Dc(), &list, 0, shadow);
    MakeShadowImage(shadow);
    ImageList_AddMasked(list.m_hImageList, static_cast<HBITMAP>(shadow.m_hObject), GetSysColor(COLOR_3DFACE));
  }
  return TRUE;
}

// ---- Tool-bar resources --------------------------------------------------------------

namespace {

// The loaders' bar is a child window and needs a parent even before the main window exists.
CWnd* LoaderParent() {
  CWnd* main = AfxGetMainWnd();
  return main != nullptr ? main : CWnd::GetDesktopWindow();
}

constexpr DWORD kHiddenBarStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP;
// WS_CHILD is 0x40000000, WS_VISIBLE 0x10000000 and CBRS_TOP 0x2800.
static_assert(kHiddenBarStyle == 0x50002800, "the loaders' bar style");

}  // namespace

// The result says whether a button of the bar has the command. `index` is written only for an
// image number above 0, so the caller sets it beforehand and must not take TRUE to mean that it
// changed.
BOOL CBitmapMenu::LookupToolbarImageIndex(UINT command, UINT toolbarId, int& index) {
  CToolBar bar;
  BOOL found = FALSE;
  if (bar.Create(LoaderParent(), kHiddenBarStyle, AFX_IDW_TOOLBAR) && bar.LoadToolBar(toolbarId)) {
    const int button = bar.CommandToIndex(command);
    if (button >= 0) {
      UINT id = 0;
      UINT style = 0;
      int image = 0;
      bar.GetButtonInfo(button, id, style, image);
      if (image > 0) index = image;
      found = TRUE;
    }
  }
  // Create may succeed and LoadToolBar still fail, so the window is destroyed by its handle and
  // not by the result.
  if (bar.m_hWnd != nullptr) bar.DestroyWindow();
  return found;
}

// Gives each command that both the bar and this menu hold its image from the bar's bitmap. The bar
// supplies the commands and image numbers, a local image list the pictures. ModifyItemImage copies
// each picture into the record's own list, so the local list may go when the call returns.
BOOL CBitmapMenu::LoadToolbarImages(UINT id) {
  CBitmapMenuToolBar bar;
  const bool loaded = bar.Create(LoaderParent(), kHiddenBarStyle, AFX_IDW_TOOLBAR) &&
                      bar.LoadToolBarResource(MAKEINTRESOURCEA(id));
  if (!loaded) {
    if (bar.m_hWnd != nullptr) bar.DestroyWindow();
    return FALSE;
  }
  // The size only grows: a menu at 16 by 15 that loads a 24 by 24 bar goes to 24 by 24. It stays
  // grown even if a later step fails.
  m_imageWidth = std::max(m_imageWidth, bar.m_imageWidth);
  m_imageHeight = std::max(m_imageHeight, bar.m_imageHeight);
  CImageList list;
  if (!list.Create(m_imageWidth, m_imageHeight, ILC_COLORDDB | ILC_MASK, 1, 1) || !AddBitmapToImageList(list, id)) {
    bar.DestroyWindow();
    return FALSE;
  }
  const int count = bar.GetCount();
  for (int i = 0; i < count; ++i) {
    const UINT command = bar.GetItemID(i);
    // Command 0 is a separator, and GetMenuState gives -1 for a command the menu does not hold.
    if (command == 0 || ::GetMenuState(m_hMenu, command, MF_BYCOMMAND) == static_cast<UINT>(-1)) continue;
    const int first = bar.CommandToIndex(command);
    UINT buttonId = 0;
    UINT style = 0;
    int image = 0;
    bar.GetButtonInfo(first, buttonId, style, image);
    // The cast picks the wide overload, as a bare nullptr would fit both. Null text leaves the
    // item's text alone. An image number below 1 is replaced by the button's index, so the first
    // button, with index 0 and image 0, still takes image 0.
    ModifyItemImage(static_cast<const wchar_t*>(nullptr), command, &list, image >= 1 ? image : first);
  }
  bar.DestroyWindow();
  return TRUE;
}

// A resource that fails does not stop the ones after it, and the result is TRUE only when none
// failed. A null array or a count of 0 also gives TRUE.
BOOL CBitmapMenu::LoadToolbarImages(const UINT* ids, int count) {
  BOOL all = TRUE;
  for (int i = 0; ids != nullptr && i < count; ++i) {
    if (!LoadToolbarImages(ids[i])) all = FALSE;
  }
  return all;
}

// Unlike LoadToolbarImages, which copies single images, this builds a list of the whole bitmap for
// each record and keeps the button's own image number as the index into it.
void CBitmapMenu::AddToolbarImages(CToolBar& bar, UINT bitmapId) {
  const int count = bar.GetCount();
  for (int i = 0; i < count; ++i) {
    UINT command = 0;
    UINT style = 0;
    int image = 0;
    bar.GetButtonInfo(i, command, style, image);
    if (command == 0 || ::GetMenuState(m_hMenu, command, MF_BYCOMMAND) == static_cast<UINT>(-1)) continue;
    int position = -1;
    CBitmapMenu* holder = FindMenuWithCommand(command, position);
    CBitmapMenuData* record = nullptr;
    if (holder != nullptr && position >= 0 && position < holder->m_items.GetSize()) {
      record = holder->m_items.GetAt(position);
    }
    if (record == nullptr) continue;  // the menu tree holds it, but not as one of our records
    record->m_bitmapId = static_cast<int>(bitmapId);
    record->m_commandId = command;
    record->m_flags = MF_OWNERDRAW;
    record->m_imageIndex = image;
    // The record owns its image list, so the old one is freed before the new one takes its place.
    delete record->m_imageList;
    record->m_imageList = new CImageList;
    if (!record->m_imageList->Create(m_imageWidth, m_imageHeight, ILC_COLORDDB | ILC_MASK, 1, 1) ||
        !AddBitmapToImageList(*record->m_imageList, bitmapId)) {
      // On failure the record keeps no list, and both ids become -1, which means no image. The
      // item is still turned into an owner-drawn one below.
      delete record->m_imageList;
      record->m_imageList = nullptr;
      record->m_bitmapId = -1;
      record->m_imageIndex = -1;
    }
    ::ModifyMenuW(m_hMenu, command, MF_BYCOMMAND | MF_OWNERDRAW, command, reinterpret_cast<LPCWSTR>(record));
    // Comes after ModifyMenuW, since the change to owner-drawn is what drops the string.
    holder->KeepItemString(position, record);
  }
}

// ---- Image lists -----------------------------------------------------------------------

BOOL CBitmapMenu::CopyImage(CImageList* source, int index, CImageList* target) {
  // Replaces the contents of `target` with one image of `source` at index 0, followed for the flat
  // look by its lightened copy at 1 and its shadow at 2. The list takes the source's icon size and
  // not the menu's.
  if (source == nullptr || source->m_hImageList == nullptr || target == nullptr || index < 0) return FALSE;
  int width = 0;
  int height = 0;
  ImageList_GetIconSize(source->m_hImageList, &width, &height);
  // The icon carries both picture and mask. It is taken before the target is emptied, so source
  // and target may be the same list.
  HICON icon = ImageList_GetIcon(source->m_hImageList, index, ILD_NORMAL);
  target->DeleteImageList();
  target->Create(width, height, ILC_COLORDDB | ILC_MASK, 1, 1);
  if (icon == nullptr) return TRUE;  // a bad index leaves the list empty
  ImageList_ReplaceIcon(target->m_hImageList, -1, icon);
  ::DestroyIcon(icon);
  if (IsFlatStyle() && s_imageEffects) {
    DrawingDC dc;
    CBitmap lightened;
    RenderImage(dc.Dc(), target, 0, lightened);
    LightenImage(lightened);
    ImageList_AddMasked(target->m_hImageList, static_cast<HBITMAP>(lightened.m_hObject), GetSysColor(COLOR_3DFACE));
    CBitmap shadow;
    RenderImage(dc.Dc(), target, 0, shadow);
    MakeShadowImage(shadow);
    ImageList_AddMasked(target->m_hImageList, static_cast<HBITMAP>(shadow.m_hObject), GetSysColor(COLOR_3DFACE));
  }
  return TRUE;
}

BOOL CBitmapMenu::ModifyItemImage(const char* text, UINT command, CImageList* source, int index) {
  if (text == nullptr) return ModifyItemImage(static_cast<const wchar_t*>(nullptr), command, source, index);
  // A temporary record turns the narrow text into wide text. It lives until the call below
  // returns, and so does the text it holds.
  CBitmapMenuData converted;
  converted.SetText(text);
  return ModifyItemImage(converted.m_text, command, source, index);
}

BOOL CBitmapMenu::ModifyItemImage(const wchar_t* text, UINT command, CImageList* source, int index) {
  int position = -1;
  CBitmapMenu* holder = FindMenuWithCommand(command, position);
  // A command the menu does not hold gets no record: a record that matches
  // no item would break the record-per-position rule the searches rely on.
  if (holder == nullptr) return FALSE;
  // The places already visited, handed to FindNextMenuWithCommand so that it can go on past them.
  // Each pair is added before the next search, because the loop ends only when that search gives
  // null.
  CArray<CBitmapMenu*, CBitmapMenu*> menus;
  CArray<int, int&> positions;
  CBitmapMenuData* record = nullptr;
  std::vector<std::pair<CBitmapMenu*, int>> handled;
  while (holder != nullptr) {
    // On a menu bar the native positions start some items before the records do. With an offset of
    // 1, the item at position 3 has its record in slot 2.
    const int offset = holder->m_isMenuBar ? holder->GetMenuBarOffset() : 0;
    const int slot = position - offset;
    if (slot >= 0 && slot < holder->m_items.GetSize()) {
      record = holder->m_items.GetAt(slot);
      if (text != nullptr) record->SetText(text);
      if (source != nullptr) {
        record->m_bitmapId = 0;
        // CopyImage puts the chosen image at 0 whatever its index in the source was.
        record->m_imageIndex = 0;
        if (record->m_imageList == nullptr) record->m_imageList = new CImageList;
        CopyImage(source, index, record->m_imageList);
        holder->SetImageSize(m_imageWidth, m_imageHeight);
      } else {
        // Without a source the item loses its image: the list may stay allocated, but index -1
        // makes ItemImagePixels report none.
        record->m_bitmapId = -1;
        record->m_imageIndex = -1;
      }
      // These flags go into ModifyMenuW together with MF_BYCOMMAND, which is 0. With MF_BYPOSITION
      // left in, the command would be taken for a position.
      record->m_flags = (record->m_flags & ~static_cast<UINT>(MF_BYPOSITION)) | MF_OWNERDRAW;
      record->m_commandId = command;
      handled.emplace_back(holder, position);
    }
    menus.Add(holder);
    positions.Add(position);
    holder = FindNextMenuWithCommand(command, position, menus, positions);
  }
  if (record == nullptr) return FALSE;
  const BOOL modified = ::ModifyMenuW(m_hMenu, command, MF_BYCOMMAND | record->m_flags, command,
                                      reinterpret_cast<LPCWSTR>(record));
  // The owner-drawn type drops the item's string; native menus show it.
  for (const auto& [menu, at] : handled) {
    const int offset = menu->m_isMenuBar ? menu->GetMenuBarOffset() : 0;
    const auto* data = ItemDataOf(menu->m_hMenu, at);
    menu->KeepItemString(at, data != nullptr ? data : menu->m_items.GetAt(at - offset));
  }
  return modified;
}

void CBitmapMenu::SetCheckImages(UINT checkedId, UINT selectedCheckedId) {
  // The ids are stored as int, so values above 0x7FFFFFFF would turn negative. A refused call
  // changes nothing.
  if (checkedId < 1 || selectedCheckedId < 1 || checkedId > 0x7FFFFFFF || selectedCheckedId > 0x7FFFFFFF) return;
  m_selectedCheckBitmapId = static_cast<int>(selectedCheckedId);
  m_checkBitmapId = static_cast<int>(checkedId);
  if (m_checkImages == nullptr || m_sharedCheckImages) {
    // A shared list belongs to the parent; this menu makes its own.
    m_checkImages = new CImageList;
    m_sharedCheckImages = FALSE;
  }
  m_checkImages->DeleteImageList();
  m_checkImages->Create(m_imageWidth, m_imageHeight, ILC_MASK, 2, 1);
  const BOOL checked = AddBitmapToImageList(*m_checkImages, checkedId);
  const BOOL selected = AddBitmapToImageList(*m_checkImages, selectedCheckedId);
  // Both bitmaps are needed; with only one of them the list is given up.
  if (!checked || !selected) {
    // Popups loaded earlier hold this list by pointer: they lose it too.
    CImageList* gone = m_checkImages;
    m_checkImages = nullptr;
    std::function<void(CBitmapMenu&)> forget = [&](CBitmapMenu& menu) {
      const int count = static_cast<int>(menu.GetMenuItemCount());
      for (int i = 0; i < count; ++i) {
        CBitmapMenu* popup = BitmapMenuOf(::GetSubMenu(menu.m_hMenu, i));
        if (popup == nullptr) continue;
        // Only popups that share this very list lose it; one that made its own keeps it. The
        // pointers are cleared before the list is deleted, so none is left dangling.
        if (popup->m_sharedCheckImages && popup->m_checkImages == gone) popup->m_checkImages = nullptr;
        forget(*popup);
      }
    };
    forget(*this);
    delete gone;
  }
}

// ---- Rendering -----------------------------------------------------------------------

BOOL CBitmapMenu::RenderImage(CDC* dc, CImageList* list, int index, CBitmap& out) {
  // Draws one image in the menu's image size on the face colour. The result is TRUE on every path,
  // so callers learn from the bitmap's handle, not from the result, whether there is a picture.
  if (list == nullptr || list->m_hImageList == nullptr) return TRUE;
  HICON icon = ImageList_GetIcon(list->m_hImageList, index, ILD_NORMAL);
  if (!CreateImageBitmap(dc, out, m_imageWidth, m_imageHeight)) {
    if (icon != nullptr) ::DestroyIcon(icon);
    return TRUE;
  }
  CDC memory;
  memory.CreateCompatibleDC(dc);
  CBitmap* old = memory.SelectObject(&out);
  // With a brush, DrawIconEx lays down the background itself. It is the face colour, the key that
  // RecolourImage later skips.
  HBRUSH face = ::CreateSolidBrush(GetSysColor(COLOR_3DFACE));
  if (icon != nullptr) {
    ::DrawIconEx(memory.m_hDC, 0, 0, icon, m_imageWidth, m_imageHeight, 0, face, DI_NORMAL);
  } else {
    const RECT all{0, 0, m_imageWidth, m_imageHeight};
    ::FillRect(memory.m_hDC, &all, face);
  }
  ::DeleteObject(face);
  // A bitmap can be selected into one context at a time, and LightenImage and MakeShadowImage
  // select this one next.
  memory.SelectObject(old);
  if (icon != nullptr) ::DestroyIcon(icon);
  return TRUE;
}

void CBitmapMenu::LightenImage(CBitmap& bitmap) {
  RecolourImage(bitmap, [](COLORREF pixel) { return LightenColor(pixel, 0.3); });
}

void CBitmapMenu::MakeShadowImage(CBitmap& bitmap) {
  COLORREF shadow = GetSysColor(COLOR_3DSHADOW);
  if (!IsThemeActive()) shadow = LightenColor(shadow, 0.5);
  // The pixel's own colour is ignored, so what remains is a one-colour silhouette of the image.
  RecolourImage(bitmap, [shadow](COLORREF) { return shadow; });
}

void CBitmapMenu::MakeColourSwatch(CDC* dc, CBitmap& out, int innerWidth, int innerHeight, int width, int height,
                                   COLORREF fill, COLORREF pen, int hatch) {
  if (!CreateImageBitmap(dc, out, width, height)) return;
  CDC memory;
  memory.CreateCompatibleDC(dc);
  CBitmap* old = memory.SelectObject(&out);
  int left = 0;
  int top = 0;
  // A smaller swatch is centred on a menu-coloured ground: 10 in a width of 16 starts at 3. An odd
  // remainder goes to the right and bottom, so 11 in 16 starts at 2 and leaves 3. At full size the
  // rectangle covers everything and no ground is needed.
  if (innerWidth != width || innerHeight != height) {
    memory.FillSolidRect(0, 0, width, height, GetSysColor(IsThemeActive() ? COLOR_3DFACE : COLOR_MENU));
    left = (width - innerWidth) / 2;
    top = (height - innerHeight) / 2;
  }
  CPen outline(PS_SOLID, 1, pen);
  CBrush brush;
  // -1 stands for a solid fill. Other values are GDI hatch styles, and `fill` then colours the
  // hatch lines.
  if (hatch == -1) {
    brush.CreateSolidBrush(fill);
  } else {
    brush.CreateHatchBrush(hatch, fill);
  }
  CPen* oldPen = memory.SelectObject(&outline);
  CBrush* oldBrush = memory.SelectObject(&brush);
  // Rectangle leaves out its right and bottom edge, so a width of 16 from 0 draws columns 0 to 15
  // and the outline stays inside the bitmap.
  memory.Rectangle(left, top, left + innerWidth, top + innerHeight);
  memory.SelectObject(oldPen);
  memory.SelectObject(oldBrush);
  memory.SelectObject(old);
}

// ---- Native menus ----------------------------------------------------------------------

BOOL CBitmapMenu::ItemImagePixels(HMENU menu, int position, int& width, int& height, std::vector<DWORD>& argb) {
  if (!IsBitmapMenuPopup(menu)) return FALSE;
  CBitmapMenu* owner = BitmapMenuOf(menu);
  if (owner == nullptr || position < 0) return FALSE;
  const auto* record = ItemDataOf(menu, position);
  if (record == nullptr) {
    const int slot = position - (owner->m_isMenuBar ? owner->GetMenuBarOffset() : 0);
    if (slot < 0 || slot >= owner->m_items.GetSize()) return FALSE;
    record = owner->m_items.GetAt(slot);
  }
  bool known = false;
  // Item data can be any value, so it is only compared as a pointer here. The record's fields are
  // read once it has proved to be one of the owner's.
  for (INT_PTR i = 0; i < owner->m_items.GetSize(); ++i) known = known || owner->m_items.GetAt(i) == record;
  if (!known || record->m_imageList == nullptr || record->m_imageList->m_hImageList == nullptr ||
      record->m_imageIndex < 0 || record->m_imageIndex >= record->m_imageList->GetImageCount()) {
    return FALSE;
  }
  HIMAGELIST list = record->m_imageList->m_hImageList;
  // The size is written before the last tests, so it counts only when the result is TRUE.
  ImageList_GetIconSize(list, &width, &height);
  if (width <= 0 || height <= 0) return FALSE;
  // Drawn once over black and once over white: where the two differ, the
  // image lets the background through.
  CDC memory;
  memory.CreateCompatibleDC(nullptr);
  CBitmap overBlack;
  CBitmap overWhite;
  overBlack.CreateBitmap(width, height, 1, 32, nullptr);
  overWhite.CreateBitmap(width, height, 1, 32, nullptr);
  CBitmap* old = memory.SelectObject(&overWhite);
  memory.FillSolidRect(0, 0, width, height, RGB(255, 255, 255));
  ImageList_Draw(list, record->m_imageIndex, memory.m_hDC, 0, 0, ILD_TRANSPARENT);
  // The cast comes before the multiplication, so the product is computed as size_t and not as int.
  std::vector<COLORREF> white(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) white[static_cast<size_t>(y) * width + x] = memory.GetPixel(x, y);
  memory.SelectObject(&overBlack);
  memory.FillSolidRect(0, 0, width, height, RGB(0, 0, 0));
  ImageList_Draw(list, record->m_imageIndex, memory.m_hDC, 0, 0, ILD_TRANSPARENT);
  argb.assign(static_cast<size_t>(width) * height, 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const COLORREF pixel = memory.GetPixel(x, y);
      const size_t at = static_cast<size_t>(y) * width + x;
      // A white image pixel is white in both drawings and stays opaque, while an uncovered one is
      // white in one and black in the other. A half-transparent pixel also differs and becomes
      // fully transparent, so alpha is either 0 or 255.
      if (pixel != white[at]) continue;  // transparent: 0
      // COLORREF keeps red in the lowest byte and ARGB keeps blue there, so the two change places:
      // RGB(255, 128, 0) is 0x000080FF and becomes 0xFFFF8000.
      argb[at] = 0xFF000000u | (static_cast<DWORD>(GetRValue(pixel)) << 16) |
                 (static_cast<DWORD>(GetGValue(pixel)) << 8) | GetBValue(pixel);
    }
  }
  memory.SelectObject(old);
  return TRUE;
}

void CBitmapMenu::InstallNativeImageHook() {
  // The initialiser of a function's static runs once, so repeated calls do not set the hook again.
  static const bool installed = [] {
    Zav::ui::NativeMenuBridge::SetDefaultItemImageHook(
        [](HMENU menu, int position, Zav::ui::MenuItemImage& image) {
          std::vector<DWORD> pixels;
          // When there is no image, the hook's pixels stay as they were.
          if (!ItemImagePixels(menu, position, image.width, image.height, pixels)) return false;
          image.pixels.assign(pixels.begin(), pixels.end());
          return true;
        });
    return true;
  }();
  (void)installed;
}
