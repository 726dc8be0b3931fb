// CBitmapMenu: the display's owner-drawn menu. Every item below the menu bar
// carries a CBitmapMenuData record (text, image, flags, command) as its
// owner-draw data and its text as its menu string; the menu draws its own
// image column, check marks, radio dots, embossed disabled images and
// right-aligned accelerator texts. Popups are CBitmapMenu objects owned by
// their parent and registered class-wide, so the owning frame can route the
// menu messages of bitmap-menu popups to them.
#pragma once

#include "platform/gdi/gdi.h"
#include "platform/mfc/array.h"
#include "platform/mfc/dc.h"
#include "platform/mfc/image_list.h"
#include "platform/mfc/menu.h"
#include "platform/mfc/mfc_string.h"
#include "platform/mfc/window_message_ids.h"

#include <cstddef>
#include <vector>

class CToolBar;

// One owner-drawn item: a plain record, owned by the m_items array of the menu
// that holds it. Its address is the item's owner-draw data.
class CBitmapMenuData {
 public:
  CBitmapMenuData() = default;
  // Deletes the image list and the text.
  ~CBitmapMenuData();
  CBitmapMenuData(const CBitmapMenuData&) = delete;
  CBitmapMenuData& operator=(const CBitmapMenuData&) = delete;

  // Stores a copy of `text` converted from the thread's ANSI code page; null
  // stores null.
  void SetText(const char* text);
  // Stores a copy of `text` (UTF-16 units, zero-ended); null stores null.
  void SetText(const wchar_t* text);
  // The text in the thread's ANSI code page; empty when it is null.
  CString GetText() const;

  wchar_t* m_text = nullptr;  // owned, zero-ended UTF-16 units; tab before the accelerator text
  int m_imageIndex = -1;      // index in m_imageList; -1: no image
  int m_bitmapId = -1;        // bitmap the list was filled from; 0 copied from a list; -1 none
  UINT m_flags = 0;           // the MF_ flags last given to the item
  UINT_PTR m_commandId = 0;   // command id; a popup's HMENU; 0 for a separator
  BOOL m_syncMark = FALSE;    // used by Synchronize
  CImageList* m_imageList = nullptr;  // owned
};

class CBitmapMenu : public CMenu {
  DECLARE_DYNAMIC(CBitmapMenu)

 public:
  using ItemArray = CTypedPtrArray<CPtrArray, CBitmapMenuData*>;
  using HandleArray = CTypedPtrArray<CPtrArray, HMENU>;

  CBitmapMenu() = default;
  // Destroy(), then CMenu destroys a handle still attached.
  ~CBitmapMenu() override;

  // ---- Owner drawing (bitmap_menu_draw.cpp) --------------------------------------
  // Sets itemWidth and itemHeight of an item whose itemData is a record:
  // a separator 0 x max(SM_CYMENU / 2, (h + a) / 2); any other item
  // w + 8 + cx + a (flat) or 2w + 1 + cx (classic) wide and max(SM_CYMENU,
  // h + a) high, with a = 7 in the flat style with image effects, else 4, and
  // cx the width of the whole text (accelerator included) in the menu font.
  void MeasureItem(LPMEASUREITEMSTRUCT measure) override;
  // Draws the item in the flat look, or in the classic look on a palette DC
  // or when the draw style is not flat. A null record draws nothing.
  void DrawItem(LPDRAWITEMSTRUCT draw) override;

  // ---- Loading and destruction -------------------------------------------------------
  // LoadMenuResource(MAKEINTRESOURCE(id)).
  virtual BOOL LoadMenuResource(UINT id);
  // Loads the RT_MENU resource `name` as a menu bar of bitmap-menu popups:
  // bar entries stay plain string items, every item below them is owner-drawn
  // with its text as its menu string, accelerator texts padded into one
  // column per popup. FALSE, with the menu unchanged, when the resource is
  // missing or not a complete template (truncated, a text without its zero,
  // a level never closed, or nesting deeper than the menu model allows);
  // FALSE with an empty menu when no new menu can be attached.
  virtual BOOL LoadMenuResource(LPCSTR name);
  // Unregisters this menu's handle and every popup handle it registered,
  // deletes the popup objects and the records, deletes the check images
  // unless they are shared, and destroys the handle still attached. Returns
  // the result of CMenu::DestroyMenu (FALSE when nothing was attached).
  virtual BOOL Destroy();

  // ---- Items ---------------------------------------------------------------------------
  // Appends an owner-drawn item with a new record holding a copy of `text`.
  // id 0 makes a separator (flags: the caller's MF_BYPOSITION | 0x900); other
  // ids get MF_OWNERDRAW. With MF_POPUP `id` is a popup handle, registered in
  // s_popupHandles and m_subMenus. With bitmapId >= 0 the item gets that
  // bitmap's image when it can be loaded (else none). On a menu bar the popups
  // are re-applied afterwards. Returns the result of AppendMenu; when that
  // fails the record and the registration are taken back, so record i keeps
  // describing position i.
  BOOL AppendItem(const wchar_t* text, UINT flags, UINT_PTR id, int bitmapId = -1);

  // ---- Editing (bitmap_menu_edit.cpp) -------------------------------------------------
  // Every ANSI text is converted from the thread's ANSI code page; a null
  // text stays null. Results are those of AppendMenu / InsertMenu /
  // ModifyMenu. When AppendMenu or InsertMenu fails, the new record and its
  // popup registration are taken back, so record i keeps describing position i.

  // Appending with a bitmap id (the core above).
  BOOL AppendItem(UINT flags, UINT_PTR id, const char* text, int bitmapId);
  BOOL AppendItem(const char* text, UINT flags, UINT_PTR id, int bitmapId);
  BOOL AppendItem(UINT flags, UINT_PTR id, const wchar_t* text, int bitmapId);
  // A new popup, owned by this menu and appended with `text`: it shares this
  // menu's check images and ids. Null when it cannot be appended.
  // Appending with an image list: the record holds a copy of image `index`
  // of `list` (m_bitmapId 0, m_imageIndex 0), or no image for a null list;
  // unlike the bitmap-id core, a bar's popups are not re-applied.
  BOOL AppendItem(const wchar_t* text, UINT flags, UINT_PTR id, CImageList* list, int index);
  BOOL AppendItem(UINT flags, UINT_PTR id, const char* text, CImageList* list, int index);
  BOOL AppendItem(const char* text, UINT flags, UINT_PTR id, CImageList* list, int index);
  BOOL AppendItem(UINT flags, UINT_PTR id, const wchar_t* text, CImageList* list, int index);
  // With a bitmap (null: no image), through a one-image list of the menu's
  // image size masked with the menu's mask colour.
  BOOL AppendItem(UINT flags, UINT_PTR id, const char* text, CBitmap* bitmap);
  BOOL AppendItem(UINT flags, UINT_PTR id, const wchar_t* text, CBitmap* bitmap);
  CBitmapMenu* AppendPopup(const char* text);
  CBitmapMenu* AppendPopup(const wchar_t* text);

  // Inserting with a bitmap id. With MF_BYPOSITION, `position` is a position
  // (-1: the end); id 0 makes a separator (flags 0xD00), other ids get
  // MF_OWNERDRAW; a popup inserted into a menu bar gets its record at
  // position - GetMenuBarOffset() (when the position is not below the
  // offset) and the bar's popups are re-applied afterwards. Without
  // MF_BYPOSITION, `position` is a command: the insert goes in front of it in
  // the menu that holds it, FALSE when no menu does.
  BOOL InsertItem(UINT position, const wchar_t* text, UINT flags, UINT_PTR id, int bitmapId);
  BOOL InsertItem(UINT position, UINT flags, UINT_PTR id, const char* text, int bitmapId);
  BOOL InsertItem(UINT position, const char* text, UINT flags, UINT_PTR id, int bitmapId);
  BOOL InsertItem(UINT position, UINT flags, UINT_PTR id, const wchar_t* text, int bitmapId);
  // Inserting with an image list or a bitmap: as above, except that the
  // record goes to the position itself (no menu-bar offset) and a bar's
  // popups are not re-applied.
  BOOL InsertItem(UINT position, const wchar_t* text, UINT flags, UINT_PTR id, CImageList* list, int index);
  BOOL InsertItem(UINT position, UINT flags, UINT_PTR id, const char* text, CImageList* list, int index);
  BOOL InsertItem(UINT position, const char* text, UINT flags, UINT_PTR id, CImageList* list, int index);
  BOOL InsertItem(UINT position, UINT flags, UINT_PTR id, const wchar_t* text, CImageList* list, int index);
  BOOL InsertItem(UINT position, UINT flags, UINT_PTR id, const char* text, CBitmap* bitmap);
  BOOL InsertItem(UINT position, UINT flags, UINT_PTR id, const wchar_t* text, CBitmap* bitmap);

  // Every occurrence of `command` in the tree gets the text (null: kept) and
  // the image of bitmap `bitmapId` (-1: none; after one that fails to load
  // the rest get none); then ModifyMenu by command with the last record.
  // FALSE, with nothing added, when the tree does not hold the command.
  BOOL ModifyItem(const wchar_t* text, UINT command, int bitmapId);
  BOOL ModifyItem(const char* text, UINT command, int bitmapId);
  // The record with text `text` (depth first) gets `newText` (null: kept)
  // and bitmap `bitmapId`'s strip as its image (index 0); the menu item is
  // not touched. FALSE when no record has the text.
  // ModifyItemImage with the bitmap as a one-image list (null: no image).
  BOOL ModifyItem(const wchar_t* text, UINT command, CBitmap* bitmap);
  BOOL ModifyItem(const char* text, UINT command, CBitmap* bitmap);
  // Gives the command's items a colour swatch of the menu's image size as
  // their image: a rectangle of `innerSize` (two ints; null: the image size)
  // filled with `fill` (hatch style, -1 solid) and outlined with `pen`,
  // centred on the menu background. FALSE when no DC can be had, else as
  // ModifyItem with a bitmap.
  BOOL ModifyItemSwatch(const wchar_t* text, UINT command, COLORREF fill, COLORREF pen, int hatch,
                        const int* innerSize);
  BOOL ModifyItemSwatch(const char* text, UINT command, COLORREF fill, COLORREF pen, int hatch,
                        const int* innerSize);
  BOOL ModifyItemByText(const wchar_t* newText, const wchar_t* text, int bitmapId);
  BOOL ModifyItemByText(const char* newText, const char* text, int bitmapId);

  // By command (found anywhere in the tree; otherwise only the menu call),
  // or by position: a separator's record is deleted (RemoveItem: a position
  // without a record throws CInvalidArgException; DeleteItem deletes only a
  // record inside the array whose text is empty), a popup is emptied from
  // its last item to its first, unregistered and deleted with its record,
  // any other item loses the first record of its command. Then RemoveMenu
  // (DeleteMenu).
  void RemoveItem(UINT position, UINT flags);
  void DeleteItem(UINT position, UINT flags);
  // Removes (deletes) the item whose record has `text`, then for kind 1 or
  // 2 the item before it, for kind 3 the item before it and the one after it.
  // The position found, or -1 (nothing removed) when no record has the text.
  int RemoveItemByText(const wchar_t* text, int kind);
  int RemoveItemByText(const char* text, int kind);
  int DeleteItemByText(const wchar_t* text, int kind);
  int DeleteItemByText(const char* text, int kind);

  // The record text of a position (MF_BYPOSITION) or command (anywhere in
  // the tree); FALSE when there is no such record.
  BOOL GetItemText(UINT position, CString& text, UINT flags);
  // Replaces only the record text (the menu string stays, so the next
  // synchronisation of a loaded popup brings it back); FALSE as above.
  BOOL SetItemText(UINT position, CString text, UINT flags);
  // The index of the first record with exactly `text` (popup records
  // included); -1 when none, for a null text, or when every position of the
  // menu is a popup.
  int FindItemPosition(const wchar_t* text);
  int FindItemPosition(const char* text);
  // The popup of the first position of `menu` whose menu string equals
  // `text`; null when that item is not a popup, when nothing matches, or for
  // a null menu or text.
  static CMenu* FindPopupByText(CMenu* menu, const char* text);
  static CMenu* FindPopupByText(CMenu* menu, const CString& text);

  // ---- Searches ------------------------------------------------------------------------
  // Depth-first over this menu and its CBitmapMenu popups: the menu holding
  // command `id` and its position there; null and -1 when absent.
  CBitmapMenu* FindMenuWithCommand(UINT id, int& position);
  // As FindMenuWithCommand, skipping a (menu, position) pair that stands at
  // the same index of `menus` and `positions`.
  CBitmapMenu* FindNextMenuWithCommand(UINT id, int& position, CArray<CBitmapMenu*, CBitmapMenu*>& menus,
                                       CArray<int, int&>& positions);
  // The first record (depth first) whose text equals `text` exactly; null when none.
  CBitmapMenuData* FindDataByText(const wchar_t* text);
  // The record of command `id` in this menu, else in the popup holding it; null when none.
  CBitmapMenuData* FindDataByCommand(UINT id);

  // ---- Popups and synchronisation ------------------------------------------------------
  // Whether the handle is a registered bitmap-menu popup.
  static BOOL IsBitmapMenuPopup(HMENU menu);
  static BOOL IsBitmapMenuPopup(CMenu* menu);
  // Synchronize() when `menu` is a CBitmapMenu, else nothing.
  static void SynchronizeMenu(CMenu* menu);
  // Makes the records match the items again: items other code added become
  // owner-drawn with records of their text, records of vanished items are freed.
  void Synchronize();
  // The WM_MENUCHAR answer for `popup`: MAKELRESULT(i, MNC_EXECUTE) for the
  // first item whose text holds "&" and the character (ignoring case); 0 when
  // none, when the popup is not a CBitmapMenu or when `flags` lacks MF_POPUP.
  static LRESULT FindMenuChar(UINT character, UINT flags, CMenu* popup);
  // Pads the part before the tab of every item text with spaces to the width
  // of the widest such part plus one space (menu font); texts without a tab
  // are left alone.
  void AlignTabs();
  // Gives the items of a loaded menu their texts as menu strings: at the top
  // level popups and text items become plain string items, below it the
  // items keep their owner-drawn type.
  void SetMenuTexts(BOOL topLevel);
  // How many items other code put in front of a loaded menu bar's items: the
  // first position whose menu string equals a record text (exactly) gives
  // position - record index when not negative; 0 otherwise and for menus
  // that are not bars.
  int GetMenuBarOffset();
  // Makes every popup of a menu bar (from the offset on) a plain string popup
  // with its record's text again, record flags MF_BYPOSITION | MF_POPUP.
  void RefreshMenuBarPopups();

  // ---- Item-data helpers ---------------------------------------------------------------
  // A new record (not added to m_items) with `text`, `flags` and `id`; the item
  // at `position` is modified to own-draw it when the flags hold MF_OWNERDRAW.
  CBitmapMenuData* CreateItemData(int position, UINT flags, UINT_PTR id, CString text);
  // Sets every record's mark; returns the record count.
  int MarkAllItemData(BOOL mark);
  // The first unmarked record of command `id`, now marked; null when none.
  CBitmapMenuData* TakeUnmarkedItemData(UINT_PTR id);
  // Deletes every unmarked record (the array is replaced right after).
  void DeleteUnmarkedItemData();

  // ---- Images (bitmap_menu_images.cpp) ------------------------------------------------
  // Sets the image size of this menu and, recursively, of its bitmap-menu
  // popups; lists already made keep their size.
  void SetImageSize(int width, int height);
  // The mask colour becomes `colour` / COLOR_3DFACE again.
  void SetBitmapBackground(COLORREF colour);
  void ClearBitmapBackground();
  // The colour every added bitmap is masked with: m_bitmapBackground when in
  // use, else COLOR_3DFACE.
  COLORREF MaskColour() const;
  // Both ids >= 1: the check list (ILC_MASK, 2, 1) is made anew from the two
  // bitmaps; when either fails the list goes and the ids stay. Otherwise
  // nothing happens.
  void SetCheckImages(UINT checkedId, UINT selectedCheckedId);
  // Reads tool bar `id` (RT_TOOLBAR and its RT_BITMAP) through a hidden bar,
  // grows this menu's image size to the bar's, and gives every command of
  // the bar that the menu holds its image. FALSE when a resource is missing.
  BOOL LoadToolbarImages(UINT id);
  // The above for each id; TRUE when all loaded (also for none).
  BOOL LoadToolbarImages(const UINT* ids, int count);
  // Gives the commands of `bar` that the menu holds the images of bitmap
  // `bitmapId` at the bar's image indices.
  void AddToolbarImages(CToolBar& bar, UINT bitmapId);
  // Every occurrence of `command` gets image `index` of `source` copied into
  // its own list (without a source: no image, the list stays) and, when not
  // null, the text. The result of the final ModifyMenu by command; FALSE,
  // with no record added, when the menu does not hold the command.
  BOOL ModifyItemImage(const wchar_t* text, UINT command, CImageList* source, int index);
  BOOL ModifyItemImage(const char* text, UINT command, CImageList* source, int index);
  // No text (keeps the record's).
  BOOL ModifyItemImage(std::nullptr_t, UINT command, CImageList* source, int index) {
    return ModifyItemImage(static_cast<const wchar_t*>(nullptr), command, source, index);
  }
  // The image index of `command` on the tool bar `toolbarId` (stored only
  // when > 0); FALSE (index unchanged) when the bar lacks the command.
  BOOL LookupToolbarImageIndex(UINT command, UINT toolbarId, int& index);
  // Adds bitmap resource `bitmapId` to `list` masked with MaskColour()
  // (16-colour bitmaps in the system colours), then in the flat style with
  // image effects the lightened copy and the shadow of image 0. FALSE when
  // the bitmap cannot be loaded or added.
  BOOL AddBitmapToImageList(CImageList& list, UINT bitmapId);
  // Image `index` of `source` becomes a new `target` list of the source's
  // image size (plus the effect images in the flat style with effects).
  // FALSE when either list is missing or the index is negative.
  BOOL CopyImage(CImageList* source, int index, CImageList* target);
  // Renders image `index` of `list` into `out` (compatible with `dc`, the
  // menu's image size) over the face colour. TRUE.
  BOOL RenderImage(CDC* dc, CImageList* list, int index, CBitmap& out);
  // Every pixel other than the face-colour key becomes LightenColor(p, 0.3)
  // / the shadow colour (COLOR_3DSHADOW, lightened 0.5 without a theme).
  void LightenImage(CBitmap& bitmap);
  void MakeShadowImage(CBitmap& bitmap);
  // `out` becomes a width x height bitmap with a rectangle of the inner size
  // (centred on the menu background when smaller) drawn with a pen of
  // `pen` and a brush of `fill` (hatched unless `hatch` is -1).
  void MakeColourSwatch(CDC* dc, CBitmap& out, int innerWidth, int innerHeight, int width, int height,
                        COLORREF fill, COLORREF pen, int hatch);
  // A 16-colour bitmap resource loaded in the system colours; null for others.
  static HBITMAP LoadSysColorBitmapResource(UINT bitmapId);
  // biClrUsed when not 0, else 2, 16 or 256 for 1, 4 or 8 bits; else 0.
  static int GetBitmapColorCount(const BITMAPINFOHEADER* header);
  // Installs the native menus' item-image hook once per process: an item of
  // a registered bitmap-menu popup shows its record's image.
  static void InstallNativeImageHook();
  // The image a native menu shows for the item at `position` of `menu`:
  // image m_imageIndex of its record's list, 32-bit. FALSE for items
  // without an image and for menus that are not bitmap menus.
  static BOOL ItemImagePixels(HMENU menu, int position, int& width, int& height, std::vector<DWORD>& argb);

  // ---- Drawing parts (bitmap_menu_draw.cpp) -------------------------------------------
  void DrawItemClassic(LPDRAWITEMSTRUCT draw);
  void DrawItemFlat(LPDRAWITEMSTRUCT draw);
  // Seven 3-pixel strokes with the top-left corner at (x, y).
  static void DrawCheckMark(CDC* dc, int x, int y, COLORREF colour);
  // Ellipse(x, y, x + 6, y + 6) filled and outlined in `colour`.
  static void DrawRadioDot(CDC* dc, int x, int y, COLORREF colour);
  BOOL DrawCheckBoxClassic(CDC* dc, LPCRECT box, BOOL selected, BOOL radio);
  BOOL DrawCheckBoxFlat(CDC* dc, LPCRECT box, BOOL radio, const COLORREF* frameColour);
  // The embossed disabled image of `image` at (x, y), size cx x cy, over
  // `background`. The mask method overwrites `image`.
  void DrawDisabledImageMask(CDC* dc, int x, int y, int cx, int cy, CBitmap* image, int sourceX, int sourceY,
                             COLORREF background);
  void DrawDisabledImageDib(HDC dc, int x, int y, int cx, int cy, HBITMAP image, int sourceX, int sourceY,
                            COLORREF background);
  void UseDibDisabledImages() { m_dibDisabledImages = TRUE; }
  void UseMaskDisabledImages() { m_dibDisabledImages = FALSE; }
  BOOL IsDibDisabledImages() const { return m_dibDisabledImages; }

  // Each channel v becomes trunc(v + (255 - v) f) (Lighten) or trunc(v - v f)
  // (Darken); the colour unchanged unless 0 < f <= 1; top byte 0.
  static COLORREF LightenColor(COLORREF colour, double factor);
  static COLORREF DarkenColor(COLORREF colour, double factor);

  // The operating-system version code (8 on this platform: NT 6 or later).
  static int GetOsVersionCode();
  // TRUE on version codes 7 and 8 unless the current theme file is the
  // classic theme (read from the registry once per process).
  static BOOL IsThemeActive();
  static BOOL IsClassicTheme();
  static BOOL HasNewShell();
  static int GetDrawStyle();
  static BOOL IsFlatStyle();
  static BOOL GetSelectDisabled();
  // The look DrawItem takes on a DC with these raster capabilities: classic
  // on a palette device, else flat when the draw style is flat.
  static BOOL IsFlatLook(int rasterCaps);

  // ---- Class-wide settings -------------------------------------------------------------
  static int s_drawStyleUnthemed;
  static int s_drawStyleThemed;
  static BOOL s_selectDisabledClassic;
  static BOOL s_selectDisabledFlat;
  static BOOL s_imageEffects;
  static int s_osVersionCode;
  static BOOL s_classicTheme;
  static BOOL s_classicThemeRead;
  // Every popup handle given to AppendItem with MF_POPUP (possibly repeated).
  static HandleArray s_popupHandles;

  // ---- Fields --------------------------------------------------------------------------
  ItemArray m_items;       // record i describes position i; owned
  HandleArray m_subMenus;  // popups appended to this menu
  int m_imageWidth = 16;
  int m_imageHeight = 15;
  COLORREF m_bitmapBackground = 0xC0C0C0;
  BOOL m_useBitmapBackground = FALSE;
  BOOL m_dibDisabledImages = FALSE;
  CImageList* m_checkImages = nullptr;  // owned unless m_sharedCheckImages
  BOOL m_sharedCheckImages = FALSE;
  int m_selectedCheckBitmapId = -1;
  int m_checkBitmapId = -1;
  BOOL m_isMenuBar = FALSE;

 private:
  // Gives the owner-drawn item at `position` the record's text as its menu
  // string again (ModifyMenu with MF_OWNERDRAW drops it; native menus show it).
  void KeepItemString(int position, const CBitmapMenuData* record);
  // Removes every occurrence of `menu` from s_popupHandles.
  static void Unregister(HMENU menu);
  // RemoveItem and DeleteItem, told apart by `destroy`.
  void RemoveOrDeleteItem(UINT position, UINT flags, bool destroy);
  int RemoveOrDeleteByText(const wchar_t* text, int kind, bool destroy);
  // Fills `record`'s list from bitmap `bitmapId` at the menu's image size;
  // false (list deleted) when it cannot.
  bool LoadRecordBitmap(CBitmapMenuData& record, int bitmapId);
  // Takes back the record at `index` and, for a popup, its registration.
  void TakeBackRecord(INT_PTR index, UINT flags, UINT_PTR id);
  // The record's image: a copy of image `index` of `list` (ids 0), or none
  // (ids -1) for a null list.
  void CopyRecordImage(CBitmapMenuData& record, CImageList* list, int index);
};
