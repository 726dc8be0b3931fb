// Editing a bitmap menu built in code: appending and inserting items and
// popups, changing an item's text and image by command or by text, removing
// and deleting items by position, command or text, and the record texts.
// Every operation keeps record i describing position i and the popup
// registry in step with the menu.
#include <algorithm>
#include <cstring>
#include <cwchar>
#include <optional>
#include <utility>
#include <vector>

#include "display/controls/bitmap_menu.h"
#include "display/controls/main_window_dc.h"
#include "platform/win32/code_page.h"

namespace {

// The three flags add up as 0x400 + 0x800 + 0x100. A separator is owner-drawn too, so it has a
// record like other items.
constexpr UINT kSeparatorFlags = MF_BYPOSITION | MF_SEPARATOR | MF_OWNERDRAW;  // 0xD00
// As a position this is -1 in unsigned form, which the native insert takes as "at the end".
constexpr UINT kEndPosition = 0xFFFFFFFFu;
constexpr UINT kNoItem = 0xFFFFFFFFu;  // GetMenuState of a missing item

// An ANSI text as UTF-16 units from the thread's ANSI code page; a null text
// stays null.
class WideText {
 public:
  // Passing -1 as the length makes the conversion include the terminating null, so "Open" needs 5
  // units. If the conversion fails, one null unit is stored: the result is then an empty text and
  // not a null one, a difference the callers see.
  explicit WideText(const char* text) {
    if (text == nullptr) return;
    const int needed = MultiByteToWideChar(CP_THREAD_ACP, 0, text, -1, nullptr, 0);
    units_.emplace(static_cast<std::size_t>(needed > 0 ? needed : 1), L'\0');
    if (needed > 0) MultiByteToWideChar(CP_THREAD_ACP, 0, text, -1, units_->data(), needed);
  }
  // The pointer belongs to this object. In calls such as AppendItem(WideText(text).get(), ...) the
  // temporary lives until the full expression ends, so the pointer is good for the whole call and
  // no longer.
  const wchar_t* get() const { return units_ ? units_->data() : nullptr; }

 private:
  std::optional<std::vector<wchar_t>> units_;
};

}  // namespace

// ---- Records and registrations ----------------------------------------------------------------

bool CBitmapMenu::LoadRecordBitmap(CBitmapMenuData& record, int bitmapId) {
  // An existing CImageList object is reused: DeleteImageList frees the native list but keeps the
  // object, so Create can run on it again. On failure the object is deleted and the pointer is
  // null, so the old image is lost as well; the callers then set the record's bitmap id and image
  // index to -1.
  if (record.m_imageList == nullptr) {
    record.m_imageList = new CImageList;
  } else {
    record.m_imageList->DeleteImageList();
  }
  if (record.m_imageList->Create(m_imageWidth, m_imageHeight, ILC_COLORDDB | ILC_MASK, 1, 1) &&
      AddBitmapToImageList(*record.m_imageList, static_cast<UINT>(bitmapId))) {
    return true;
  }
  delete record.m_imageList;
  record.m_imageList = nullptr;
  return false;
}

// Undoes the bookkeeping when the native call has failed. The append and insert methods add the
// record and the popup handle before they call Windows, so index must be that of the record just
// added, and flags and id must be the values used there.
void CBitmapMenu::TakeBackRecord(INT_PTR index, UINT flags, UINT_PTR id) {
  delete m_items.GetAt(index);
  m_items.RemoveAt(index);
  // The id is a menu handle when MF_POPUP is set and a command otherwise, so the cast below is
  // valid just for popups.
  if ((flags & MF_POPUP) == 0) return;
  const auto handle = reinterpret_cast<HMENU>(id);
  // Searching from the end and stopping at the first match takes back the newest registration; an
  // older entry with the same handle stays.
  for (INT_PTR i = s_popupHandles.GetUpperBound(); i >= 0; --i) {
    if (s_popupHandles.GetAt(i) == handle) {
      s_popupHandles.RemoveAt(i);
      break;
    }
  }
  for (INT_PTR i = m_subMenus.GetUpperBound(); i >= 0; --i) {
    if (m_subMenus.GetAt(i) == handle) {
      m_subMenus.RemoveAt(i);
      break;
    }
  }
}

// ---- Appending --------------------------------------------------------------------------------

BOOL CBitmapMenu::AppendItem(UINT flags, UINT_PTR id, const char* text, int bitmapId) {
  return AppendItem(WideText(text).get(), flags, id, bitmapId);
}

BOOL CBitmapMenu::AppendItem(const char* text, UINT flags, UINT_PTR id, int bitmapId) {
  return AppendItem(WideText(text).get(), flags, id, bitmapId);
}

BOOL CBitmapMenu::AppendItem(UINT flags, UINT_PTR id, const wchar_t* text, int bitmapId) {
  return AppendItem(text, flags, id, bitmapId);
}

CBitmapMenu* CBitmapMenu::AppendPopup(const char* text) { return AppendPopup(WideText(text).get()); }

// The new popup takes this menu's check mark settings and uses the same image object, with
// m_sharedCheckImages marking it as shared. Its native handle doubles as the item id in this menu,
// which is how RemoveOrDeleteItem later finds the record. A null result means that nothing was
// added.
CBitmapMenu* CBitmapMenu::AppendPopup(const wchar_t* text) {
  auto* popup = new CBitmapMenu;
  popup->m_checkBitmapId = m_checkBitmapId;
  popup->m_selectedCheckBitmapId = m_selectedCheckBitmapId;
  popup->m_checkImages = m_checkImages;
  popup->m_sharedCheckImages = TRUE;
  if (!popup->Attach(::CreatePopupMenu()) ||
      !AppendItem(text, MF_POPUP, reinterpret_cast<UINT_PTR>(popup->m_hMenu), -1)) {
    delete popup;  // not registered: the append took its registration back
    return nullptr;
  }
  return popup;
}

// ---- Inserting --------------------------------------------------------------------------------

BOOL CBitmapMenu::InsertItem(UINT position, const wchar_t* text, UINT flags, UINT_PTR id, int bitmapId) {
  // Without MF_BYPOSITION, position is a command id. The new item goes in front of that command,
  // in whichever menu of the tree holds it. Setting the flag for the second call makes it take the
  // positional path, so the redirection happens once.
  if ((flags & MF_BYPOSITION) == 0) {
    int found = -1;
    CBitmapMenu* holder = FindMenuWithCommand(position, found);
    if (holder == nullptr) return FALSE;
    return holder->InsertItem(static_cast<UINT>(found), text, flags | MF_BYPOSITION, id, bitmapId);
  }
  // An id of 0 means a separator. The caller's flags are replaced altogether, so MF_POPUP is
  // dropped too and no handle of 0 gets registered below.
  if (id == 0) {
    flags = kSeparatorFlags;
  } else {
    flags |= MF_OWNERDRAW;
  }
  // The end marker becomes a real position here because the record index is computed from it as
  // well, not just the native insert.
  if (position == kEndPosition) position = GetMenuItemCount();
  INT_PTR offset = 0;
  const bool popup = (flags & MF_POPUP) != 0;
  if (popup) {
    // Items that other code put at the front of a bar have no record, so the record index is
    // smaller than the menu position. With an offset of 1, a popup inserted at position 3 gets
    // record 2, or the end of the array if there are fewer records.
    if (m_isMenuBar) {
      const int bar = GetMenuBarOffset();
      if (position >= static_cast<UINT>(bar)) offset = bar;
    }
    // The static list serves all menus, while m_subMenus holds the handles of this one. An entry
    // must go into both, since TakeBackRecord and RemoveOrDeleteItem clear both.
    s_popupHandles.Add(reinterpret_cast<HMENU>(id));
    m_subMenus.Add(reinterpret_cast<HMENU>(id));
  }
  // A position past the end inserts at the end, as the menu itself does.
  const INT_PTR index = std::min<INT_PTR>(static_cast<INT_PTR>(position) - offset, m_items.GetSize());

  // Records are allocated one by one and the array holds pointers, so a record keeps its address
  // when the array grows or shifts. The native item stores that address.
  auto* record = new CBitmapMenuData;
  m_items.InsertAt(index, record);
  record->SetText(text);
  record->m_bitmapId = bitmapId;
  record->m_imageIndex = -1;
  if (bitmapId >= 0) {
    // The index is passed by reference, so 0 is what remains unless the lookup changes it.
    record->m_imageIndex = 0;
    LookupToolbarImageIndex(static_cast<UINT>(id), static_cast<UINT>(bitmapId), record->m_imageIndex);
    if (!LoadRecordBitmap(*record, bitmapId)) {
      record->m_bitmapId = -1;
      record->m_imageIndex = -1;
    }
  }
  record->m_flags = flags;
  record->m_commandId = id;

  // With MF_OWNERDRAW the last argument is no string but a value that Windows keeps and hands back
  // in the measure and draw messages. The record must therefore be filled in before this call and
  // live as long as the item.
  const BOOL inserted = ::InsertMenuW(m_hMenu, position, flags, id, reinterpret_cast<LPCWSTR>(record));
  if (!inserted) {
    TakeBackRecord(index, flags, id);
    return FALSE;
  }
  if (m_isMenuBar) RefreshMenuBarPopups();
  return inserted;
}

BOOL CBitmapMenu::InsertItem(UINT position, UINT flags, UINT_PTR id, const char* text, int bitmapId) {
  return InsertItem(position, WideText(text).get(), flags, id, bitmapId);
}

BOOL CBitmapMenu::InsertItem(UINT position, const char* text, UINT flags, UINT_PTR id, int bitmapId) {
  return InsertItem(position, WideText(text).get(), flags, id, bitmapId);
}

BOOL CBitmapMenu::InsertItem(UINT position, UINT flags, UINT_PTR id, const wchar_t* text, int bitmapId) {
  return InsertItem(position, text, flags, id, bitmapId);
}

// ---- Modifying --------------------------------------------------------------------------------

BOOL CBitmapMenu::ModifyItem(const wchar_t* text, UINT command, int bitmapId) {
  CArray<CBitmapMenu*, CBitmapMenu*> menus;
  CArray<int, int&> positions;
  int position = -1;
  CBitmapMenu* holder = FindMenuWithCommand(command, position);
  // A command the tree does not hold gets no record: a record matching no
  // item would break record i describing position i.
  if (holder == nullptr) return FALSE;
  CBitmapMenuData* record = nullptr;
  std::vector<std::pair<CBitmapMenu*, int>> handled;
  while (holder != nullptr) {
    // On a bar, items other code put in front shift the positions.
    const int slot = position - (holder->m_isMenuBar ? holder->GetMenuBarOffset() : 0);
    // An occurrence without a matching record is passed over, yet it still goes on the visited
    // lists below, so that the next search is told about it.
    if (slot >= 0 && slot < holder->m_items.GetSize()) {
      record = holder->m_items.GetAt(slot);
      if (text != nullptr) record->SetText(text);
      record->m_bitmapId = bitmapId;
      record->m_imageIndex = -1;
      if (bitmapId >= 0) {
        record->m_imageIndex = 0;
        LookupToolbarImageIndex(command, static_cast<UINT>(bitmapId), record->m_imageIndex);
        if (!LoadRecordBitmap(*record, bitmapId)) {
          record->m_bitmapId = -1;
          record->m_imageIndex = -1;
          bitmapId = -1;  // the rest of the occurrences get no image either
        }
      }
      // A leftover MF_BYPOSITION would win in the call to ModifyMenuW, because MF_BYCOMMAND is 0
      // and cannot clear it; the command number would then be read as a position.
      record->m_flags = (record->m_flags & ~static_cast<UINT>(MF_BYPOSITION)) | MF_OWNERDRAW;
      record->m_commandId = command;
      // The slot is kept rather than the menu position, since it identifies the record directly
      // and the position can be worked out again after the menu has changed.
      handled.emplace_back(holder, slot);
    }
    menus.Add(holder);
    positions.Add(position);
    // The visited menus and positions go along with the command, and position is overwritten with
    // the next hit. That is why both lists are extended before this call.
    holder = FindNextMenuWithCommand(command, position, menus, positions);
  }
  // The command exists in the tree, but no occurrence had a record, so there is nothing to hand to
  // the native menu.
  if (record == nullptr) return FALSE;
  const BOOL modified = ::ModifyMenuW(m_hMenu, command, MF_BYCOMMAND | record->m_flags, command,
                                      reinterpret_cast<LPCWSTR>(record));
  // The owner-drawn type drops the item's string; native menus show it.
  for (const auto& [menu, slot] : handled) {
    // Turns the record index back into a menu position, the reverse of the subtraction above: slot
    // 2 on a bar with an offset of 1 is position 3.
    const int offset = menu->m_isMenuBar ? menu->GetMenuBarOffset() : 0;
    menu->KeepItemString(slot + offset, menu->m_items.GetAt(slot));
  }
  return modified;
}

BOOL CBitmapMenu::ModifyItem(const char* text, UINT command, int bitmapId) {
  return ModifyItem(WideText(text).get(), command, bitmapId);
}

// The new text comes first and the text to look for second. The change is made in the record
// alone; the native item still points to the same record and so needs no new data pointer. No
// toolbar lookup takes place here, so an image that loads has index 0.
BOOL CBitmapMenu::ModifyItemByText(const wchar_t* newText, const wchar_t* text, int bitmapId) {
  CBitmapMenuData* record = FindDataByText(text);
  if (record == nullptr) return FALSE;
  if (newText != nullptr) record->SetText(newText);
  record->m_bitmapId = bitmapId;
  record->m_imageIndex = -1;
  if (bitmapId >= 0) {
    record->m_imageIndex = 0;
    if (!LoadRecordBitmap(*record, bitmapId)) {
      record->m_bitmapId = -1;
      record->m_imageIndex = -1;
    }
  }
  return TRUE;
}

BOOL CBitmapMenu::ModifyItemByText(const char* newText, const char* text, int bitmapId) {
  return ModifyItemByText(WideText(newText).get(), WideText(text).get(), bitmapId);
}

// ---- Removing and deleting --------------------------------------------------------------------

void CBitmapMenu::RemoveItem(UINT position, UINT flags) { RemoveOrDeleteItem(position, flags, false); }

void CBitmapMenu::DeleteItem(UINT position, UINT flags) { RemoveOrDeleteItem(position, flags, true); }

// Takes out an item along with its record, and for a popup also the contents, the registrations
// and the CBitmapMenu object. The destroy flag chooses between DeleteMenu, which also destroys a
// submenu's handle, and RemoveMenu, which just detaches it.
void CBitmapMenu::RemoveOrDeleteItem(UINT position, UINT flags, bool destroy) {
  auto finish = [&](UINT at, UINT how) {
    if (destroy) {
      ::DeleteMenu(m_hMenu, at, how);
    } else {
      ::RemoveMenu(m_hMenu, at, how);
    }
  };
  if ((flags & MF_BYPOSITION) == 0) {
    int found = -1;
    if (CBitmapMenu* holder = FindMenuWithCommand(position, found)) {
      holder->RemoveOrDeleteItem(static_cast<UINT>(found), MF_BYPOSITION, destroy);
      return;
    }
    // No menu in the tree holds the command, so there is no record to free and the native call
    // gets the request unchanged.
    finish(position, flags);
    return;
  }
  const UINT state = ::GetMenuState(m_hMenu, position, MF_BYPOSITION);
  if (state == kNoItem) {
    finish(position, flags);
    return;
  }
  const INT_PTR index = static_cast<INT_PTR>(position);
  // For a popup, GetMenuState returns the number of its items in the high byte. A popup with 8
  // items thus has bit 0x800 set, the same bit as MF_SEPARATOR, and would pass for a separator
  // without the MF_POPUP test.
  if ((state & MF_SEPARATOR) != 0 && (state & MF_POPUP) == 0) {
    if (!destroy) {
      CBitmapMenuData* record = m_items.GetAt(index);  // throws for a position without a record
      m_items.RemoveAt(index);
      delete record;
    } else if (index < m_items.GetSize()) {
      // Here the record is freed if its text is null or empty; a record that has text stays in the
      // array.
      const wchar_t* own = m_items.GetAt(index)->m_text;
      if (own == nullptr || own[0] == L'\0') {
        delete m_items.GetAt(index);
        m_items.RemoveAt(index);
      }
    }
  } else if ((state & MF_POPUP) != 0) {
    const HMENU sub = ::GetSubMenu(m_hMenu, static_cast<int>(position));
    // Going backwards keeps the remaining indexes valid while entries are removed. There is no
    // break, so repeated entries for this handle go as well.
    for (INT_PTR i = m_subMenus.GetUpperBound(); i >= 0; --i) {
      if (m_subMenus.GetAt(i) == sub) m_subMenus.RemoveAt(i);
    }
    Unregister(sub);
    // The permanent map yields the C++ object attached to the handle. The result is null for a
    // submenu without such an object or with one of another class; its contents are then left
    // alone and the delete below does nothing.
    auto* popup = dynamic_cast<CBitmapMenu*>(CMenu::FromHandlePermanent(sub));
    if (popup != nullptr) {
      // Emptying from the last item to the first keeps the lower positions unchanged. The
      // recursion also handles popups nested inside this one, and it must run while the popup
      // object still exists.
      for (int n = static_cast<int>(popup->GetMenuItemCount()) - 1; n >= 0; --n) {
        popup->RemoveOrDeleteItem(static_cast<UINT>(n), MF_BYPOSITION, destroy);
      }
    }
    // The record is found by the popup's handle, stored as its command id, and not by position.
    // This also works on a bar where items without records shift the positions.
    for (INT_PTR i = m_items.GetUpperBound(); i >= 0; --i) {
      if (m_items.GetAt(i)->m_commandId == reinterpret_cast<UINT_PTR>(sub)) {
        delete m_items.GetAt(i);
        m_items.RemoveAt(i);
        break;
      }
    }
    delete popup;
  } else {
    // A plain item is matched by its command id, again independent of its position; the first
    // record with that id is freed.
    const UINT id = ::GetMenuItemID(m_hMenu, static_cast<int>(position));
    for (INT_PTR i = 0; i < m_items.GetSize(); ++i) {
      if (m_items.GetAt(i)->m_commandId == id) {
        delete m_items.GetAt(i);
        m_items.RemoveAt(i);
        break;
      }
    }
  }
  // The native item goes last, because its state, submenu and id were read through this position.
  // After the removal the same position would mean the next item.
  finish(position, flags);
}

// Removes the item with this text and, depending on kind, its neighbours. Kinds 1 and 2 also take
// the item before it, kind 3 the ones on both sides, and other values just the item. The result is
// the position the item had, or -1 if the text was not found.
int CBitmapMenu::RemoveOrDeleteByText(const wchar_t* text, int kind, bool destroy) {
  const int position = FindItemPosition(text);
  if (position == -1) return -1;
  const auto at = static_cast<UINT>(position);
  RemoveOrDeleteItem(at, MF_BYPOSITION, destroy);
  if (kind == 1 || kind == 2) {
    RemoveOrDeleteItem(at - 1, MF_BYPOSITION, destroy);
  } else if (kind == 3) {
    // With the item at 4, its removal moves old item 5 to position 4. Removing position 3 then
    // moves it to 3, so the second call with the same number hits old item 5.
    RemoveOrDeleteItem(at - 1, MF_BYPOSITION, destroy);  // the item before it
    RemoveOrDeleteItem(at - 1, MF_BYPOSITION, destroy);  // the one after it, moved up
  }
  return position;
}

int CBitmapMenu::RemoveItemByText(const wchar_t* text, int kind) { return RemoveOrDeleteByText(text, kind, false); }

int CBitmapMenu::RemoveItemByText(const char* text, int kind) {
  return RemoveOrDeleteByText(WideText(text).get(), kind, false);
}

int CBitmapMenu::DeleteItemByText(const wchar_t* text, int kind) { return RemoveOrDeleteByText(text, kind, true); }

int CBitmapMenu::DeleteItemByText(const char* text, int kind) {
  return RemoveOrDeleteByText(WideText(text).get(), kind, true);
}

// ---- Texts and searches -----------------------------------------------------------------------

BOOL CBitmapMenu::GetItemText(UINT position, CString& text, UINT flags) {
  if ((flags & MF_BYPOSITION) == 0) {
    int found = -1;
    CBitmapMenu* holder = FindMenuWithCommand(position, found);
    return holder != nullptr && holder->GetItemText(static_cast<UINT>(found), text, MF_BYPOSITION);
  }
  if (static_cast<INT_PTR>(position) >= m_items.GetSize()) return FALSE;
  text = m_items.GetAt(static_cast<INT_PTR>(position))->GetText();
  return TRUE;
}

// Changes the text in the record alone and makes no native menu call. As in GetItemText, a command
// is first turned into the menu that holds it and a position there.
BOOL CBitmapMenu::SetItemText(UINT position, CString text, UINT flags) {
  if ((flags & MF_BYPOSITION) == 0) {
    int found = -1;
    CBitmapMenu* holder = FindMenuWithCommand(position, found);
    return holder != nullptr && holder->SetItemText(static_cast<UINT>(found), text, MF_BYPOSITION);
  }
  if (static_cast<INT_PTR>(position) >= m_items.GetSize()) return FALSE;
  m_items.GetAt(static_cast<INT_PTR>(position))->SetText(text.GetString());
  return TRUE;
}

// Gives the index of the first record whose text is exactly equal, including case and any
// ampersand or tab part. Submenus are not searched.
int CBitmapMenu::FindItemPosition(const wchar_t* text) {
  if (text == nullptr) return -1;
  bool plainItem = false;
  const int count = static_cast<int>(GetMenuItemCount());
  // The loop ends at the first item that is not a popup. A menu that is empty or has nothing but
  // popups gives -1, whatever its records say.
  for (int i = 0; i < count && !plainItem; ++i) plainItem = ::GetSubMenu(m_hMenu, i) == nullptr;
  if (!plainItem) return -1;
  for (INT_PTR k = 0; k < m_items.GetSize(); ++k) {
    const wchar_t* own = m_items.GetAt(k)->m_text;
    if (own != nullptr && std::wcscmp(own, text) == 0) return static_cast<int>(k);
  }
  return -1;
}

int CBitmapMenu::FindItemPosition(const char* text) { return FindItemPosition(WideText(text).get()); }

// Works on any CMenu because it compares the native item strings and uses no records. The first
// item with the text decides: if it is a plain command, GetSubMenu gives null and the later items
// are not tried.
CMenu* CBitmapMenu::FindPopupByText(CMenu* menu, const char* text) {
  if (menu == nullptr || text == nullptr) return nullptr;
  const int count = static_cast<int>(menu->GetMenuItemCount());
  for (int i = 0; i < count; ++i) {
    CString item;
    menu->GetMenuString(static_cast<UINT>(i), item, MF_BYPOSITION);
    if (std::strcmp(item.GetString(), text) == 0) return menu->GetSubMenu(i);
  }
  return nullptr;
}

CMenu* CBitmapMenu::FindPopupByText(CMenu* menu, const CString& text) { return FindPopupByText(menu, text.GetString()); }

// ---- Images from image lists and bitmaps ------------------------------------------------------

namespace {

// A bitmap as a one-image list of the menu's image size, masked with the
// menu's mask colour; empty when there is no bitmap.
class TemporaryList {
 public:
  TemporaryList(CBitmap* bitmap, int width, int height, COLORREF mask) {
    if (bitmap == nullptr) return;
    // The list is built in place inside the optional, as a CImageList is not meant to be copied.
    list_.emplace();
    if (list_->Create(width, height, ILC_COLORDDB | ILC_MASK, 1, 1)) {
      // Pixels in the mask colour become the transparent part of the image.
      ImageList_AddMasked(list_->m_hImageList, static_cast<HBITMAP>(bitmap->GetSafeHandle()), mask);
    }
  }
  // The list still belongs to this object, so the object must outlive the call that gets the
  // pointer. Null tells the callee that there is no image.
  CImageList* get() { return list_ ? &*list_ : nullptr; }

 private:
  std::optional<CImageList> list_;
};

}  // namespace

// Gives the record a list of its own, so the source list need not outlive the call. A bitmap id of
// 0 marks an image that came from no resource, as -1 means none. The pointer is set without
// freeing an earlier list, so the record must not have one yet.
void CBitmapMenu::CopyRecordImage(CBitmapMenuData& record, CImageList* list, int index) {
  if (list == nullptr) {
    record.m_bitmapId = -1;
    record.m_imageIndex = -1;
    return;
  }
  record.m_bitmapId = 0;
  record.m_imageIndex = 0;
  record.m_imageList = new CImageList;
  CopyImage(list, index, record.m_imageList);
}

BOOL CBitmapMenu::AppendItem(const wchar_t* text, UINT flags, UINT_PTR id, CImageList* list, int index) {
  if (id == 0) {
    // Unlike the insert methods, this keeps the caller's MF_BYPOSITION bit and drops the rest,
    // including MF_POPUP.
    flags = (flags & MF_BYPOSITION) | MF_SEPARATOR | MF_OWNERDRAW;
  } else {
    flags |= MF_OWNERDRAW;
  }
  if (flags & MF_POPUP) {
    s_popupHandles.Add(reinterpret_cast<HMENU>(id));
    m_subMenus.Add(reinterpret_cast<HMENU>(id));
  }
  auto* record = new CBitmapMenuData;
  m_items.Add(record);
  record->SetText(text);
  CopyRecordImage(*record, list, index);
  record->m_flags = flags;
  record->m_commandId = id;
  const BOOL appended = ::AppendMenuW(m_hMenu, flags, id, reinterpret_cast<LPCWSTR>(record));
  // The record was added at the end just above, so the upper bound is its index.
  if (!appended) TakeBackRecord(m_items.GetUpperBound(), flags, id);
  return appended;
}

BOOL CBitmapMenu::AppendItem(UINT flags, UINT_PTR id, const char* text, CImageList* list, int index) {
  return AppendItem(WideText(text).get(), flags, id, list, index);
}

BOOL CBitmapMenu::AppendItem(const char* text, UINT flags, UINT_PTR id, CImageList* list, int index) {
  return AppendItem(WideText(text).get(), flags, id, list, index);
}

BOOL CBitmapMenu::AppendItem(UINT flags, UINT_PTR id, const wchar_t* text, CImageList* list, int index) {
  return AppendItem(text, flags, id, list, index);
}

BOOL CBitmapMenu::AppendItem(UINT flags, UINT_PTR id, const char* text, CBitmap* bitmap) {
  return AppendItem(flags, id, WideText(text).get(), bitmap);
}

BOOL CBitmapMenu::AppendItem(UINT flags, UINT_PTR id, const wchar_t* text, CBitmap* bitmap) {
  // The list is a named local so that it lasts through the append, which copies image 0 into the
  // record's own list. A null bitmap gives a null list and thus an item without an image.
  TemporaryList list(bitmap, m_imageWidth, m_imageHeight, MaskColour());
  return AppendItem(text, flags, id, list.get(), 0);
}

BOOL CBitmapMenu::InsertItem(UINT position, const wchar_t* text, UINT flags, UINT_PTR id, CImageList* list,
                             int index) {
  if ((flags & MF_BYPOSITION) == 0) {
    int found = -1;
    CBitmapMenu* holder = FindMenuWithCommand(position, found);
    if (holder == nullptr) return FALSE;
    return holder->InsertItem(static_cast<UINT>(found), text, flags | MF_BYPOSITION, id, list, index);
  }
  if (id == 0) {
    flags = kSeparatorFlags;
  } else {
    flags |= MF_OWNERDRAW;
  }
  if (flags & MF_POPUP) {
    s_popupHandles.Add(reinterpret_cast<HMENU>(id));
    m_subMenus.Add(reinterpret_cast<HMENU>(id));
  }
  if (position == kEndPosition) position = GetMenuItemCount();
  // The record index is held to the number of records: position 9 with 4 records gives 4, the end
  // of the array, in line with the menu adding at its end.
  const INT_PTR at = std::min<INT_PTR>(static_cast<INT_PTR>(position), m_items.GetSize());
  auto* record = new CBitmapMenuData;
  m_items.InsertAt(at, record);
  record->SetText(text);
  CopyRecordImage(*record, list, index);
  record->m_flags = flags;
  record->m_commandId = id;
  const BOOL inserted = ::InsertMenuW(m_hMenu, position, flags, id, reinterpret_cast<LPCWSTR>(record));
  if (!inserted) TakeBackRecord(at, flags, id);
  return inserted;
}

BOOL CBitmapMenu::InsertItem(UINT position, UINT flags, UINT_PTR id, const char* text, CImageList* list, int index) {
  return InsertItem(position, WideText(text).get(), flags, id, list, index);
}

BOOL CBitmapMenu::InsertItem(UINT position, const char* text, UINT flags, UINT_PTR id, CImageList* list, int index) {
  return InsertItem(position, WideText(text).get(), flags, id, list, index);
}

BOOL CBitmapMenu::InsertItem(UINT position, UINT flags, UINT_PTR id, const wchar_t* text, CImageList* list,
                             int index) {
  return InsertItem(position, text, flags, id, list, index);
}

BOOL CBitmapMenu::InsertItem(UINT position, UINT flags, UINT_PTR id, const char* text, CBitmap* bitmap) {
  return InsertItem(position, flags, id, WideText(text).get(), bitmap);
}

BOOL CBitmapMenu::InsertItem(UINT position, UINT flags, UINT_PTR id, const wchar_t* text, CBitmap* bitmap) {
  TemporaryList list(bitmap, m_imageWidth, m_imageHeight, MaskColour());
  return InsertItem(position, text, flags, id, list.get(), 0);
}

BOOL CBitmapMenu::ModifyItem(const wchar_t* text, UINT command, CBitmap* bitmap) {
  TemporaryList list(bitmap, m_imageWidth, m_imageHeight, MaskColour());
  return ModifyItemImage(text, command, list.get(), 0);
}

BOOL CBitmapMenu::ModifyItem(const char* text, UINT command, CBitmap* bitmap) {
  return ModifyItem(WideText(text).get(), command, bitmap);
}

// Draws a colour sample into a bitmap and makes it the item's image. innerSize points to two
// numbers, width then height; if it is null the sample fills the whole image size. Without a
// device context the result is FALSE and the item is unchanged.
BOOL CBitmapMenu::ModifyItemSwatch(const wchar_t* text, UINT command, COLORREF fill, COLORREF pen, int hatch,
                                   const int* innerSize) {
  CBitmap swatch;
  {
    // The context is needed just for drawing, so the inner block ends its life before the menu is
    // modified. The bitmap is declared outside because it must last until then.
    Zav::display::MainWindowDC context;
    if (context.Dc() == nullptr) return FALSE;
    const int innerWidth = innerSize != nullptr ? innerSize[0] : m_imageWidth;
    const int innerHeight = innerSize != nullptr ? innerSize[1] : m_imageHeight;
    MakeColourSwatch(context.Dc(), swatch, innerWidth, innerHeight, m_imageWidth, m_imageHeight, fill, pen, hatch);
  }
  return ModifyItem(text, command, &swatch);
}

BOOL CBitmapMenu::ModifyItemSwatch(const char* text, UINT command, COLORREF fill, COLORREF pen, int hatch,
                                   const int* innerSize) {
  return ModifyItemSwatch(WideText(text).get(), command, fill, pen, hatch, innerSize);
}
