// The bitmap menu's model: item records, loading from a menu resource,
// appending, the searches over the popup tree, synchronisation with items
// other code added, the mnemonic answer, the menu-bar offset and destruction.
// Drawing lives in bitmap_menu_draw.cpp, the images in bitmap_menu_images.cpp.
#include "display/controls/bitmap_menu.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include "display/controls/main_window_dc.h"
#include "platform/mfc/wnd.h"
#include "platform/win32/code_page.h"
#include "platform/win32/module_resources.h"
#include "platform/win32/process_info.h"

IMPLEMENT_DYNAMIC(CBitmapMenu, CMenu)

CBitmapMenu::HandleArray CBitmapMenu::s_popupHandles;

namespace {

constexpr UINT kTopPopupFlags = MF_BYPOSITION | MF_POPUP;  // 0x410
constexpr UINT kTopItemFlags = MF_BYPOSITION;              // 0x400

// One item of a menu template, read and checked before anything changes.
struct TemplateItem {
  UINT option = 0;  // with MF_END
  UINT id = 0;      // 0 for a popup
  std::vector<wchar_t> text;  // zero-ended UTF-16 units
};

// Reads a whole standard menu template of `size` bytes: a 4-byte header
// (WORD version, WORD offset), items from 4 + offset on. False when a read
// would leave the bytes, a text has no zero, a level is never closed, or the
// popups nest deeper than the menu model takes. Bytes after the item that
// closes the top level are not read.
bool ReadMenuTemplate(const BYTE* bytes, std::size_t size, std::vector<TemplateItem>& items) {
  // Testing at > size first keeps size - at from wrapping below zero, and memcpy reads words at
  // odd addresses. With size 6, a read at 4 succeeds and a read at 5 fails.
  auto word = [&](std::size_t at, UINT& value) {
    if (at > size || size - at < 2) return false;
    WORD w = 0;
    std::memcpy(&w, bytes + at, 2);
    value = w;
    return true;
  };
  UINT version = 0;
  UINT offset = 0;
  if (!word(0, version) || !word(2, offset)) return false;
  // The offset word counts from the end of the 4-byte header, so an offset of 0 puts the first
  // item at byte 4.
  std::size_t at = 4 + static_cast<std::size_t>(offset);
  // The "ended" flag of every open level, the menu bar at the bottom: the
  // same stack the loader keeps, so a template read here loads in full.
  std::vector<bool> ended{false};
  while (!ended.empty()) {
    TemplateItem item;
    if (!word(at, item.option)) return false;
    at += 2;
    // A popup entry has no id word: its text follows the option word directly, and its id stays 0.
    const bool popup = (item.option & MF_POPUP) != 0;
    if (!popup) {
      if (!word(at, item.id)) return false;
      at += 2;
    }
    for (;;) {
      UINT unit = 0;
      if (!word(at, unit)) return false;
      at += 2;
      item.text.push_back(static_cast<wchar_t>(unit));
      if (unit == 0) break;
    }
    const bool ends = (item.option & MF_END) != 0;
    items.push_back(std::move(item));
    // MF_END on a popup says that the popup is the last item of the level holding it, so that
    // level is marked before the popup's own level is pushed. For a bar whose only popup has
    // MF_END the stack becomes {true, false}; the popup's last item turns it into {true, true},
    // and both levels are popped together, which ends the reading.
    if (popup) {
      if (ends) ended.back() = true;
      ended.push_back(false);
      // The stack also counts the menu bar, hence the + 1: only popup levels count towards the
      // depth limit.
      if (ended.size() > static_cast<std::size_t>(Zav::platform::kMaxMenuDepth) + 1) return false;
      continue;
    }
    if (ends) ended.back() = true;
    while (!ended.empty() && ended.back()) ended.pop_back();
  }
  return true;
}

}  // namespace

// ---- CBitmapMenuData ----------------------------------------------------------------------

CBitmapMenuData::~CBitmapMenuData() {
  // The record owns both its image list and its text, so whoever deletes a record must first make
  // sure that no menu item still draws from it.
  delete m_imageList;
  delete[] m_text;
}

// Keeps its own copy of the text; null leaves the record without one. The old text is freed before
// the new one is measured, so the argument must not point into this record's m_text.
void CBitmapMenuData::SetText(const wchar_t* text) {
  delete[] m_text;
  m_text = nullptr;
  if (text == nullptr) return;
  const std::size_t length = std::wcslen(text);
  m_text = new wchar_t[length + 1];
  std::memcpy(m_text, text, (length + 1) * sizeof(wchar_t));
}

void CBitmapMenuData::SetText(const char* text) {
  if (text == nullptr) {
    SetText(static_cast<const wchar_t*>(nullptr));
    return;
  }
  // The length -1 makes the count include the closing zero. When the conversion fails, the buffer
  // is a single zero and the record gets an empty text, not a null one.
  const int needed = MultiByteToWideChar(CP_THREAD_ACP, 0, text, -1, nullptr, 0);
  std::vector<wchar_t> wide(static_cast<std::size_t>(needed > 0 ? needed : 1), L'\0');
  if (needed > 0) MultiByteToWideChar(CP_THREAD_ACP, 0, text, -1, wide.data(), needed);
  SetText(wide.data());
}

CString CBitmapMenuData::GetText() const {
  // A record without a text and one with an empty text both give an empty string, so callers need
  // only IsEmpty.
  if (m_text == nullptr || m_text[0] == 0) return CString();
  // A character the code page lacks (a Russian item under Windows-1252)
  // keeps its escaped form, so the text set back from it is the same text.
  return CString(Zav::platform::Utf8ToAnsi(Zav::platform::Utf16ToUtf8(m_text)).c_str());
}

// ---- Construction and destruction -------------------------------------------------------------

CBitmapMenu::~CBitmapMenu() {
  Destroy();
  m_items.RemoveAll();
  m_subMenus.RemoveAll();
}

void CBitmapMenu::Unregister(HMENU menu) {
  // Runs from the back because RemoveAt moves the later entries down; every entry with this handle
  // goes, not just one.
  for (INT_PTR i = s_popupHandles.GetSize() - 1; i >= 0; --i) {
    if (s_popupHandles.GetAt(i) == menu) s_popupHandles.RemoveAt(i);
  }
}

// Takes down the whole tree: deleting a popup object runs its destructor, which calls Destroy for
// that popup's own popups and records. The registrations go first, since Windows may give a
// destroyed handle's value to a new menu, which IsBitmapMenuPopup would then take for one of
// these.
BOOL CBitmapMenu::Destroy() {
  if (m_hMenu != nullptr) Unregister(m_hMenu);
  for (INT_PTR i = m_subMenus.GetSize() - 1; i >= 0; --i) {
    const HMENU sub = m_subMenus.GetAt(i);
    Unregister(sub);
    // Only popups with a permanent CBitmapMenu object are deleted here; they must have been made
    // with new. The handle of another popup still attached to this menu goes with DestroyMenu
    // below.
    if (auto* popup = dynamic_cast<CBitmapMenu*>(CMenu::FromHandlePermanent(sub))) delete popup;
  }
  m_subMenus.RemoveAll();
  for (INT_PTR i = 0; i < m_items.GetSize(); ++i) delete m_items.GetAt(i);
  m_items.RemoveAll();
  // A popup made by LoadMenuResource has m_sharedCheckImages set and leaves the images alone, so
  // they are not deleted once per popup.
  if (m_checkImages != nullptr && !m_sharedCheckImages) delete m_checkImages;
  m_checkImages = nullptr;
  return DestroyMenu();
}

// ---- Loading ----------------------------------------------------------------------------------

BOOL CBitmapMenu::LoadMenuResource(UINT id) { return LoadMenuResource(MAKEINTRESOURCEA(id)); }

BOOL CBitmapMenu::LoadMenuResource(LPCSTR name) {
  InstallNativeImageHook();
  // The framework's resource module for menus is the executable itself here.
  const HMODULE module = GetModuleHandleA(nullptr);
  const HRSRC resource = FindResourceA(module, name, RT_MENU);
  if (resource == nullptr) return FALSE;
  const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(module, resource)));
  const DWORD size = SizeofResource(module, resource);
  std::vector<TemplateItem> items;
  // The whole template is checked before Destroy is called, so a missing or malformed resource
  // returns FALSE with the current menu untouched.
  if (bytes == nullptr || !ReadMenuTemplate(bytes, size, items)) return FALSE;

  Destroy();
  // Not a bar while the items go in, so appending never re-applies popups.
  m_isMenuBar = FALSE;
  if (!Attach(::CreateMenu())) return FALSE;

  // Two parallel stacks: the menu being filled at each open level, and whether that level's last
  // item has been seen. The top of the first receives the next item. Since this menu is the bottom
  // entry, it is filled like a popup until the end.
  CTypedPtrArray<CPtrArray, CBitmapMenu*> levels;
  CArray<int, int&> ended;
  // CArray<int, int&> takes its elements by reference, so Add needs a variable here and not a
  // literal 0.
  int notEnded = 0;
  levels.Add(this);
  ended.Add(notEnded);
  for (const TemplateItem& item : items) {
    if (levels.IsEmpty()) break;
    CBitmapMenu* top = levels.GetAt(levels.GetUpperBound());
    // MF_END has the same value as MF_HILITE, 0x80, so it is taken out before the flags reach
    // AppendMenu; otherwise the last item of a level would be added highlighted.
    const UINT flags = item.option & ~MF_END;
    const bool ends = (item.option & MF_END) != 0;
    if (item.option & MF_POPUP) {
      if (ends) ended.ElementAt(ended.GetUpperBound()) = 1;
      auto* popup = new CBitmapMenu;
      popup->m_checkBitmapId = m_checkBitmapId;
      popup->m_selectedCheckBitmapId = m_selectedCheckBitmapId;
      popup->m_checkImages = m_checkImages;
      popup->m_sharedCheckImages = TRUE;
      // The handle must exist before the append, because it serves as the item's id. The popup is
      // still empty then and is filled afterwards through the same handle.
      if (!popup->Attach(::CreatePopupMenu())) {
        delete popup;
        return FALSE;
      }
      if (!top->AppendItem(item.text.data(), flags, reinterpret_cast<UINT_PTR>(popup->m_hMenu), -1)) {
        delete popup;  // not registered: AppendItem took its registration back
        return FALSE;
      }
      levels.Add(popup);
      ended.Add(notEnded);
      continue;
    }
    top->AppendItem(item.text.data(), flags, item.id, -1);
    if (ends) ended.ElementAt(ended.GetUpperBound()) = 1;
    // One closing item can end several levels, when each popup was itself the last item of its
    // parent. AlignTabs runs as a level closes, when all its texts are known, and before
    // SetMenuTexts copies the padded texts into the menu.
    while (!levels.IsEmpty() && ended.GetAt(ended.GetUpperBound()) != 0) {
      levels.GetAt(levels.GetUpperBound())->AlignTabs();
      levels.RemoveAt(levels.GetUpperBound());
      ended.RemoveAt(ended.GetUpperBound());
    }
  }

  // The top level is left to the system to draw: its records lose MF_OWNERDRAW here, and
  // SetMenuTexts(TRUE) turns the items themselves into plain strings. Record i describes position
  // i at this point, as nothing but AppendItem has filled the menu.
  const int count = static_cast<int>(GetMenuItemCount());
  for (int position = 0; position < count && position < m_items.GetSize(); ++position) {
    m_items.GetAt(position)->m_flags = ::GetSubMenu(m_hMenu, position) != nullptr ? kTopPopupFlags : kTopItemFlags;
  }
  SetMenuTexts(TRUE);
  m_isMenuBar = TRUE;
  return TRUE;
}

// ---- Appending --------------------------------------------------------------------------------

BOOL CBitmapMenu::AppendItem(const wchar_t* text, UINT flags, UINT_PTR id, int bitmapId) {
  // An id of 0 makes a separator whatever the caller passed; apart from MF_BYPOSITION all its
  // flags are dropped, MF_POPUP included.
  if (id == 0) {
    flags = (flags & MF_BYPOSITION) | MF_SEPARATOR | MF_OWNERDRAW;
  } else {
    flags |= MF_OWNERDRAW;
  }
  const bool popup = (flags & MF_POPUP) != 0;
  // The handle goes into two lists: the one shared by all bitmap menus, which answers
  // IsBitmapMenuPopup, and this menu's own, from which Destroy deletes the popups.
  if (popup) {
    s_popupHandles.Add(reinterpret_cast<HMENU>(id));
    m_subMenus.Add(reinterpret_cast<HMENU>(id));
  }

  auto* record = new CBitmapMenuData;
  // Added before the menu item exists, so that record and position keep the same index; a failed
  // append has to undo it below.
  m_items.Add(record);
  record->SetText(text);
  record->m_bitmapId = bitmapId;
  record->m_imageIndex = -1;
  if (bitmapId >= 0) {
    record->m_imageIndex = 0;
    LookupToolbarImageIndex(static_cast<UINT>(id), static_cast<UINT>(bitmapId), record->m_imageIndex);
    // The unique_ptr frees the list unless both the creation and the adding of the bitmap succeed;
    // only then does the record take ownership. On failure the item is still appended, without an
    // image.
    auto list = std::make_unique<CImageList>();
    if (list->Create(m_imageWidth, m_imageHeight, ILC_COLORDDB | ILC_MASK, 1, 1) &&
        AddBitmapToImageList(*list, static_cast<UINT>(bitmapId))) {
      record->m_imageList = list.release();
    } else {
      record->m_bitmapId = -1;
      record->m_imageIndex = -1;
    }
  }
  record->m_flags = flags;
  record->m_commandId = id;

  // With MF_OWNERDRAW the last argument is not a text but the item's data, so the menu stores the
  // record's address. The record must therefore live as long as the item.
  const BOOL appended = ::AppendMenuW(m_hMenu, flags, id, reinterpret_cast<LPCWSTR>(record));
  if (!appended) {
    // Take the record (and the registration) back, so record i keeps
    // describing position i.
    m_items.RemoveAt(m_items.GetUpperBound());
    delete record;
    if (popup) {
      // Removes only the newest entry with this handle, the one added above; an earlier
      // registration of the same handle stays.
      for (INT_PTR i = s_popupHandles.GetUpperBound(); i >= 0; --i) {
        if (s_popupHandles.GetAt(i) == reinterpret_cast<HMENU>(id)) {
          s_popupHandles.RemoveAt(i);
          break;
        }
      }
      m_subMenus.RemoveAt(m_subMenus.GetUpperBound());
    }
  }
  // The new item went in as owner-drawn, so on a loaded bar the popups are turned back into plain
  // string items. During loading m_isMenuBar is FALSE and this is skipped.
  if (m_isMenuBar) RefreshMenuBarPopups();
  return appended;
}

// ---- Searches ---------------------------------------------------------------------------------

CBitmapMenu* CBitmapMenu::FindMenuWithCommand(UINT id, int& position) {
  // Empty visited lists make the search return the first match.
  CArray<CBitmapMenu*, CBitmapMenu*> menus;
  CArray<int, int&> positions;
  return FindNextMenuWithCommand(id, position, menus, positions);
}

// Searches depth first, entering a popup before looking at the items after it. menus and positions
// are parallel lists of matches to pass over; this method only reads them, so a caller adds each
// match it was given before asking for the next. On success position is the index within the
// returned menu, otherwise it is -1.
CBitmapMenu* CBitmapMenu::FindNextMenuWithCommand(UINT id, int& position, CArray<CBitmapMenu*, CBitmapMenu*>& menus,
                                                  CArray<int, int&>& positions) {
  position = -1;
  const int count = static_cast<int>(GetMenuItemCount());
  for (int i = 0; i < count; ++i) {
    if (const HMENU sub = ::GetSubMenu(m_hMenu, i)) {
      if (auto* popup = dynamic_cast<CBitmapMenu*>(CMenu::FromHandlePermanent(sub))) {
        if (CBitmapMenu* found = popup->FindNextMenuWithCommand(id, position, menus, positions)) return found;
      }
      continue;
    }
    if (GetMenuItemID(i) != id) continue;
    bool visited = false;
    for (INT_PTR k = 0; k < menus.GetSize() && k < positions.GetSize(); ++k) {
      if (menus.GetAt(k) == this && positions.GetAt(k) == i) {
        visited = true;
        break;
      }
    }
    if (visited) continue;
    position = i;
    return this;
  }
  position = -1;
  return nullptr;
}

CBitmapMenuData* CBitmapMenu::FindDataByText(const wchar_t* text) {
  if (text == nullptr) return nullptr;
  const int count = static_cast<int>(GetMenuItemCount());
  for (int i = 0; i < count; ++i) {
    if (const HMENU sub = ::GetSubMenu(m_hMenu, i)) {
      if (auto* popup = dynamic_cast<CBitmapMenu*>(CMenu::FromHandlePermanent(sub))) {
        if (CBitmapMenuData* found = popup->FindDataByText(text)) return found;
      }
      continue;
    }
    for (INT_PTR k = 0; k < m_items.GetSize(); ++k) {
      CBitmapMenuData* record = m_items.GetAt(k);
      // The comparison is exact and case-sensitive, and uses the stored text, so the tab and the
      // spaces put in by AlignTabs count too.
      if (record->m_text != nullptr && std::wcscmp(record->m_text, text) == 0) return record;
    }
  }
  return nullptr;
}

CBitmapMenuData* CBitmapMenu::FindDataByCommand(UINT id) {
  for (INT_PTR k = 0; k < m_items.GetSize(); ++k) {
    if (m_items.GetAt(k)->m_commandId == id) return m_items.GetAt(k);
  }
  int position = -1;
  CBitmapMenu* holder = FindMenuWithCommand(id, position);
  // The holder != this test stops an endless recursion when this menu has an item with the id but
  // no record for it: its own records have just been searched.
  return holder != nullptr && holder != this ? holder->FindDataByCommand(id) : nullptr;
}

// ---- Popups and synchronisation ---------------------------------------------------------------

BOOL CBitmapMenu::IsBitmapMenuPopup(HMENU menu) {
  if (menu == nullptr) return FALSE;
  for (INT_PTR i = 0; i < s_popupHandles.GetSize(); ++i) {
    if (s_popupHandles.GetAt(i) == menu) return TRUE;
  }
  return FALSE;
}

BOOL CBitmapMenu::IsBitmapMenuPopup(CMenu* menu) {
  return menu != nullptr && IsBitmapMenuPopup(menu->m_hMenu);
}

void CBitmapMenu::SynchronizeMenu(CMenu* menu) {
  // The cast gives null for a null pointer and for menus of other classes, which are left alone.
  if (auto* bitmapMenu = dynamic_cast<CBitmapMenu*>(menu)) bitmapMenu->Synchronize();
}

// Stores the record's text as the item's string beside its owner-draw data. MIIM_STRING alone
// changes neither the item's type nor its data, so GetMenuString can read the text while the item
// remains owner-drawn. An empty text changes nothing.
void CBitmapMenu::KeepItemString(int position, const CBitmapMenuData* record) {
  const CString text = record->GetText();
  if (text.IsEmpty()) return;
  std::string buffer(text.GetString(), static_cast<std::size_t>(text.GetLength()));
  MENUITEMINFOA info{};
  info.cbSize = sizeof(info);
  info.fMask = MIIM_STRING;
  info.dwTypeData = buffer.data();
  info.cch = static_cast<UINT>(buffer.size());
  SetMenuItemInfo(static_cast<UINT>(position), &info, TRUE);
}

// Rebuilds the records to match the menu as it is now, by mark and sweep: each position claims a
// record with its id or gets a new one, and records nobody claimed are deleted. With records A, B,
// C, after other code removed B and inserted X in front, the result is X, A, C. Afterwards record
// i describes position i again.
void CBitmapMenu::Synchronize() {
  MarkAllItemData(FALSE);
  ItemArray fresh;
  const int count = static_cast<int>(GetMenuItemCount());
  for (int position = 0; position < count; ++position) {
    const UINT at = static_cast<UINT>(position);
    const UINT state = GetMenuState(at, MF_BYPOSITION);
    CBitmapMenuData* record = nullptr;
    // The popup test must come first. For a popup GetMenuState returns the number of its items in
    // the high byte, so one with 8 items has 0x800 set, which is MF_SEPARATOR.
    if (state & MF_POPUP) {
      const HMENU sub = ::GetSubMenu(m_hMenu, position);
      record = TakeUnmarkedItemData(reinterpret_cast<UINT_PTR>(sub));
      CString text;
      GetMenuString(at, text, MF_BYPOSITION);
      if (record != nullptr) {
        // An empty string from the menu does not erase the record's text, as an owner-drawn item
        // may carry no string of its own.
        if (!text.IsEmpty()) record->SetText(text.GetString());
      } else {
        // The mask 0xEF drops the item count in the high byte and the MF_POPUP bit, which is set
        // again. A popup with 3 items has state 0x310; the mask leaves 0, and the flags become
        // 0x510.
        record = CreateItemData(position, (state & 0xEF) | MF_BYPOSITION | MF_OWNERDRAW | MF_POPUP,
                                reinterpret_cast<UINT_PTR>(sub), text);
      }
    } else if (state & MF_SEPARATOR) {
      // All separators have the id 0, so each takes the next unclaimed one; which of them it gets
      // makes no difference.
      record = TakeUnmarkedItemData(0);
      if (record != nullptr) {
        // By position: the flags a separator record keeps need not say so.
        ModifyMenu(at, record->m_flags | MF_BYPOSITION, 0, reinterpret_cast<LPCSTR>(record));
      } else {
        record = CreateItemData(position, state | MF_BYPOSITION | MF_SEPARATOR | MF_OWNERDRAW, 0, CString());
      }
    } else {
      const UINT id = GetMenuItemID(position);
      record = TakeUnmarkedItemData(id);
      CString text;
      GetMenuString(at, text, MF_BYPOSITION);
      const UINT flags = state | MF_BYPOSITION | MF_OWNERDRAW;
      if (record != nullptr) {
        record->m_flags = flags;
        if (!text.IsEmpty()) record->SetText(text.GetString());
        ModifyMenu(at, flags, id, reinterpret_cast<LPCSTR>(record));
        KeepItemString(position, record);
      } else {
        record = CreateItemData(position, flags, id, text);
      }
    }
    fresh.Add(record);
  }
  // The sweep has to run on the old array before Copy replaces it, since that array holds the last
  // pointers to the unclaimed records. New records are only in fresh and are not touched by it.
  DeleteUnmarkedItemData();
  m_items.Copy(fresh);
}

// Windows cannot find the mnemonic of an owner-drawn item itself, so the key is looked up as "&"
// plus the character, both sides in lower case. For F, an item "&File" at position 2 matches "&f"
// and gives 2 in the low word and MNC_EXECUTE in the high word. The first match wins; 0 means no
// match.
LRESULT CBitmapMenu::FindMenuChar(UINT character, UINT flags, CMenu* popup) {
  auto* menu = dynamic_cast<CBitmapMenu*>(popup);
  if (menu == nullptr || !(flags & MF_POPUP)) return 0;
  const char key[3] = {'&', static_cast<char>(character & 0xFF), '\0'};
  CString wanted(key);
  wanted.MakeLower();
  const INT_PTR count = static_cast<INT_PTR>(menu->GetMenuItemCount());
  // A different count shows that other code added or removed items; without matching them first,
  // the index of a record would not be the position to answer with.
  if (count != menu->m_items.GetSize()) menu->Synchronize();
  for (INT_PTR i = 0; i < count && i < menu->m_items.GetSize(); ++i) {
    CString text = menu->m_items.GetAt(i)->GetText();
    text.MakeLower();
    if (text.Find(wanted.GetString()) >= 0) return MAKELRESULT(static_cast<WORD>(i), MNC_EXECUTE);
  }
  return 0;
}

// ---- Texts ------------------------------------------------------------------------------------

void CBitmapMenu::AlignTabs() {
  Zav::display::MainWindowDC measuring;
  CDC* dc = measuring.Dc();
  if (dc == nullptr) return;
  CFont font;
  Zav::display::CreateMenuFont(font);
  CFont* previous = font.m_hObject != nullptr ? dc->SelectObject(&font) : nullptr;

  const INT_PTR count = m_items.GetSize();
  int widest = 0;
  for (INT_PTR i = 0; i < count; ++i) {
    CString left = m_items.GetAt(i)->GetText();
    // An item without a tab is measured with its whole text, so a long one also moves the column
    // to the right.
    const int tab = left.Find('\t');
    if (tab >= 0) left = left.Left(tab);
    left += ' ';
    widest = std::max(widest, static_cast<int>(dc->GetTextExtent(left).cx));
  }
  for (INT_PTR i = 0; i < count; ++i) {
    CBitmapMenuData* record = m_items.GetAt(i);
    const CString text = record->GetText();
    const int tab = text.Find('\t');
    if (tab < 0) continue;
    CString padded = text.Left(tab);
    while (dc->GetTextExtent(padded).cx < widest) padded += ' ';
    padded += text.Mid(tab);
    record->SetText(padded.GetString());
  }
  // The font is destroyed before the device context, being declared after it, so it must be
  // selected out first.
  if (previous != nullptr) dc->SelectObject(previous);
}

// Copies the record texts into the menu. On the top level ModifyMenu without MF_OWNERDRAW makes
// the items plain strings; in popups they stay owner-drawn and only gain a string. It needs a
// record for every position, which holds right after loading.
void CBitmapMenu::SetMenuTexts(BOOL topLevel) {
  const int count = static_cast<int>(GetMenuItemCount());
  for (int position = 0; position < count; ++position) {
    const UINT at = static_cast<UINT>(position);
    CBitmapMenuData* record = m_items.GetAt(position);
    const CString text = record->GetText();
    if (const HMENU sub = ::GetSubMenu(m_hMenu, position)) {
      if (topLevel) {
        ModifyMenu(at, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(sub), text.GetString());
      } else {
        KeepItemString(position, record);
      }
      if (auto* popup = dynamic_cast<CBitmapMenu*>(CMenu::FromHandlePermanent(sub))) popup->SetMenuTexts(FALSE);
      continue;
    }
    // Separators have no text and are passed over; ModifyMenu with MF_STRING would turn one into
    // an ordinary item.
    if (text.IsEmpty()) continue;
    if (topLevel) {
      ModifyMenu(at, MF_BYPOSITION | MF_STRING, record->m_commandId, text.GetString());
    } else {
      KeepItemString(position, record);
    }
  }
}

// Tells how many positions other code has put in front of this menu's own items, from the first
// position whose text equals a record's. With one foreign item at 0 and "File" at 1, described by
// record 0, the offset is 1 - 0 = 1. Without a match, or when this is not a bar, it is 0.
int CBitmapMenu::GetMenuBarOffset() {
  if (!m_isMenuBar) return 0;
  const int count = static_cast<int>(GetMenuItemCount());
  for (int n = 0; n < count; ++n) {
    const int length = ::GetMenuStringW(m_hMenu, static_cast<UINT>(n), nullptr, 0, MF_BYPOSITION);
    // Items without a string, such as a bitmap, cannot be matched with a record and are skipped.
    if (length <= 0) continue;
    std::vector<wchar_t> text(static_cast<std::size_t>(length) + 1, L'\0');
    ::GetMenuStringW(m_hMenu, static_cast<UINT>(n), text.data(), length + 1, MF_BYPOSITION);
    for (INT_PTR i = 0; i < m_items.GetSize(); ++i) {
      const wchar_t* recordText = m_items.GetAt(i)->m_text;
      if (recordText == nullptr || std::wcscmp(recordText, text.data()) != 0) continue;
      return n >= i ? n - static_cast<int>(i) : 0;
    }
  }
  return 0;
}

void CBitmapMenu::RefreshMenuBarPopups() {
  const int offset = GetMenuBarOffset();
  const int count = static_cast<int>(GetMenuItemCount());
  for (int p = offset; p < count; ++p) {
    // Positions are shifted against the records by the foreign items in front: with an offset of
    // 1, position 3 belongs to record 2.
    const INT_PTR i = p - offset;
    if (i >= m_items.GetSize()) break;
    const HMENU sub = ::GetSubMenu(m_hMenu, p);
    if (sub == nullptr) continue;
    CBitmapMenuData* record = m_items.GetAt(i);
    record->m_flags = MF_BYPOSITION | MF_POPUP;
    ModifyMenu(static_cast<UINT>(p), MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(sub),
               record->GetText().GetString());
  }
}

// ---- Item-data helpers ------------------------------------------------------------------------

CBitmapMenuData* CBitmapMenu::CreateItemData(int position, UINT flags, UINT_PTR id, CString text) {
  auto* record = new CBitmapMenuData;
  record->SetText(text.GetString());
  record->m_flags = flags;
  record->m_commandId = id;
  const UINT at = static_cast<UINT>(position);
  if (flags & MF_OWNERDRAW) {
    ModifyMenu(at, flags, id, reinterpret_cast<LPCSTR>(record));
    KeepItemString(position, record);
  } else {
    ModifyMenu(at, flags, id, static_cast<LPCSTR>(nullptr));
  }
  return record;
}

int CBitmapMenu::MarkAllItemData(BOOL mark) {
  for (INT_PTR i = 0; i < m_items.GetSize(); ++i) m_items.GetAt(i)->m_syncMark = mark;
  return static_cast<int>(m_items.GetSize());
}

// Marking the record as it is handed out lets items with equal ids each get their own. For a popup
// the id is its menu handle.
CBitmapMenuData* CBitmapMenu::TakeUnmarkedItemData(UINT_PTR id) {
  for (INT_PTR i = 0; i < m_items.GetSize(); ++i) {
    CBitmapMenuData* record = m_items.GetAt(i);
    if (record->m_commandId == id && !record->m_syncMark) {
      record->m_syncMark = TRUE;
      return record;
    }
  }
  return nullptr;
}

void CBitmapMenu::DeleteUnmarkedItemData() {
  for (INT_PTR i = 0; i < m_items.GetSize(); ++i) {
    CBitmapMenuData* record = m_items.GetAt(i);
    if (!record->m_syncMark) {
      delete record;
      // A null keeps the other indices in place while the loop runs. Other methods use the entries
      // without a null check, so the array must be replaced right after this.
      m_items.SetAt(i, nullptr);
    }
  }
}
