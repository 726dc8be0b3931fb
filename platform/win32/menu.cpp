// The menu table behind HMENU: every live menu is a list of items in a map
// keyed by a handle number that only grows, so a stale handle never names a
// later menu. One mutex guards the table; menus are used from the user
// interface thread, but nothing breaks when a worker asks.
#include "platform/win32/menu.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/win32/code_page.h"
#include "platform/win32/no_destructor.h"

namespace {

// Keeps a tree of menus in a process-wide table and answers the Win32 menu calls from it. A public
// call typically takes the table lock, resolves its handle and item to a Place with Locate, then
// reads or changes that Item before the lock is released. The A and W forms differ only in text
// conversion: strings become UTF-16 on the way in, and the A getters convert back on the way out.
// Items refer to popups by handle and not by pointer, so each step down the tree is a fresh table
// lookup. Template loading sits on top and builds its menus through the public create and append
// calls.
constexpr UINT kNoItem = 0xFFFFFFFFu;
// Type bits of an item; the rest of its flags are state.
constexpr UINT kTypeBits = MF_BITMAP | MF_OWNERDRAW | MF_SEPARATOR | MF_MENUBARBREAK | MF_MENUBREAK |
                           MFT_RADIOCHECK | MF_RIGHTJUSTIFY | MFT_RIGHTORDER;
// Shares no bit with kTypeBits, so type and state can be joined again without loss. MF_POPUP and
// MF_BYPOSITION are in neither mask: whether an item opens a popup is told by Item::popup alone,
// and the addressing flag is not stored.
constexpr UINT kStateBits = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE | MF_DEFAULT;

// One entry of a menu. MakeItem fills it from call flags, SetInfo field by field; the bitmap
// handles are only stored and handed back, and nothing in this table frees them.
struct Item {
  UINT type = 0;   // MFT_ bits
  UINT state = 0;  // MFS_ bits
  UINT id = 0;
  // A link by handle. It can outlive the menu it names, for example when that popup is destroyed
  // directly, so users look it up with Find and must accept a null result.
  HMENU popup = nullptr;
  std::u16string text;
  bool has_text = false;
  // The caller's own value, kept across Modify unless the new flags hold MF_OWNERDRAW.
  ULONG_PTR data = 0;
  HBITMAP checked = nullptr;
  HBITMAP unchecked = nullptr;
  HBITMAP bitmap = nullptr;
};

struct Menu {
  bool is_popup = false;
  std::vector<Item> items;
};

struct MenuTable {
  std::recursive_mutex mutex;
  // A map's nodes stay where they are when other menus are added or erased, which is what lets
  // Find hand out a Menu pointer. The pointer dies with its own menu, so it must not be kept after
  // the lock is released.
  std::map<std::uintptr_t, Menu> menus;
  // Starts above zero, so a null HMENU matches no entry. The first handles are 0x4D000, 0x4D004
  // and so on.
  std::uintptr_t next = 0x4D000;  // handle numbers of their own, never reused
};

MenuTable& TheMenuTable() {
  static Zav::platform::NoDestructor<MenuTable> table;
  return table.get();
}

std::uintptr_t Key(HMENU menu) { return reinterpret_cast<std::uintptr_t>(menu); }

// Null for an unknown, destroyed or null handle, without setting the last error; callers do that.
// The table lock must be held for as long as the result is used.
Menu* Find(MenuTable& table, HMENU menu) {
  const auto found = table.menus.find(Key(menu));
  return found == table.menus.end() ? nullptr : &found->second;
}

// The menu and index of an item; by command the search goes depth-first
// through the popups, an item matching before the popup it opens is entered.
struct Place {
  // Valid only under the lock, and only until the item list it points into changes.
  Menu* menu = nullptr;
  std::size_t index = 0;
};

// Fills `place` only when it returns true, and leaves the last error to the caller. The item found
// may sit in a popup far below `menu`, so callers must work on place.menu and not on the menu they
// were given.
bool FindByCommand(MenuTable& table, Menu& menu, UINT id, Place& place, int depth) {
  // Menus can be linked into a ring, since nothing stops a popup from being appended to itself.
  // The limit ends the recursion there; the top call runs at depth 0.
  if (depth > 64) return false;  // a popup reachable from itself
  for (std::size_t i = 0; i < menu.items.size(); ++i) {
    Item& item = menu.items[i];
    if (item.popup == nullptr && item.id == id) {
      place = {&menu, i};
      return true;
    }
    if (item.popup != nullptr) {
      // A popup item is matched by the handle of the popup it opens, not by its stored id, so a
      // caller can pass a popup's handle as the command.
      if (Key(item.popup) == id) {
        place = {&menu, i};
        return true;
      }
      // A popup that has been destroyed is passed over and the search goes on with the next item.
      Menu* sub = Find(table, item.popup);
      if (sub != nullptr && FindByCommand(table, *sub, id, place, depth + 1)) return true;
    }
  }
  return false;
}

// Looks the item up; sets the last error on failure.
bool Locate(MenuTable& table, HMENU handle, UINT item, UINT flags, Place& place) {
  Menu* menu = Find(table, handle);
  if (menu == nullptr) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return false;
  }
  // By position only the menu named by the handle is looked at; by command its popups are searched
  // as well.
  if (flags & MF_BYPOSITION) {
    if (item >= menu->items.size()) {
      SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
      return false;
    }
    place = {menu, item};
    return true;
  }
  if (!FindByCommand(table, *menu, item, place, 0)) {
    SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
    return false;
  }
  return true;
}

// Erases a menu and then the popups its items name. The caller holds the lock, and any Menu
// pointer or Place into the tree is invalid afterwards. An unknown handle is silently ignored, so
// a popup held by two items is simply not found the second time.
void DestroyTree(MenuTable& table, HMENU handle, int depth) {
  const auto found = table.menus.find(Key(handle));
  if (found == table.menus.end() || depth > 64) return;
  // The handles are copied out first because erasing the menu destroys the item list they come
  // from. Erasing before descending also ends a ring: when the recursion comes back to this
  // handle, it is no longer in the table.
  std::vector<HMENU> popups;
  for (const Item& item : found->second.items) {
    if (item.popup != nullptr) popups.push_back(item.popup);
  }
  table.menus.erase(found);
  for (HMENU popup : popups) DestroyTree(table, popup, depth + 1);
}

HMENU NewMenu(bool popup) {
  MenuTable& table = TheMenuTable();
  std::lock_guard lock(table.mutex);
  const std::uintptr_t key = table.next;
  table.next += 4;
  // Indexing the map creates the empty menu.
  table.menus[key].is_popup = popup;
  return reinterpret_cast<HMENU>(key);
}

// Copies unit by unit, so a surrogate pair held in two wchar_t elements stays two units. Null
// gives an empty text.
std::u16string FromWide(LPCWSTR text) {
  std::u16string out;
  if (text == nullptr) return out;
  for (const wchar_t* p = text; *p != 0; ++p) out.push_back(static_cast<char16_t>(*p));
  return out;
}

// Null and a failed conversion both give an empty text.
std::u16string FromAnsi(LPCSTR text) {
  std::u16string out;
  if (text == nullptr) return out;
  // With a length of -1 the count includes the closing zero: "File" needs 5, and the loop below
  // copies only the first 4 units.
  const int needed = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  if (needed <= 0) return out;
  std::wstring wide(static_cast<std::size_t>(needed), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), needed);
  for (int i = 0; i + 1 < needed; ++i) out.push_back(static_cast<char16_t>(wide[static_cast<std::size_t>(i)]));
  return out;
}

// A menu text in ANSI; characters the code page lacks (a Russian menu under
// Windows-1252) keep their escaped form, so they show as they are.
std::string ToAnsi(const std::u16string& text) {
  if (text.empty()) return {};
  // Each wchar_t holds one UTF-16 unit, whatever the width of wchar_t, which is the form
  // Utf16ToUtf8 is given here.
  const std::wstring wide(text.begin(), text.end());
  return Zav::platform::Utf8ToAnsi(Zav::platform::Utf16ToUtf8(wide));
}

// The new content of an item from Append/Insert/ModifyMenu arguments. `text`
// is the converted string; `raw` the pointer as given (data or bitmap).
Item MakeItem(UINT flags, UINT_PTR id_or_popup, const std::u16string& text, const void* raw) {
  Item item;
  item.type = flags & kTypeBits;
  item.state = flags & kStateBits;
  // For a popup the handle is also stored as the id. A plain separator keeps id 0 whatever the
  // caller passed.
  if (flags & MF_POPUP) {
    item.popup = reinterpret_cast<HMENU>(id_or_popup);
    item.id = static_cast<UINT>(id_or_popup);
  } else if (!(flags & MF_SEPARATOR)) {
    item.id = static_cast<UINT>(id_or_popup);
  }
  // The flags decide what `raw` means, and owner-draw wins over bitmap if both are set. Only a
  // text item takes `text`; there `raw` tells a null pointer from an empty string.
  if (flags & MF_OWNERDRAW) {
    item.data = reinterpret_cast<ULONG_PTR>(raw);
  } else if (flags & MF_BITMAP) {
    item.bitmap = static_cast<HBITMAP>(const_cast<void*>(raw));
  } else if (!(flags & MF_SEPARATOR)) {
    item.text = text;
    item.has_text = raw != nullptr;
  }
  return item;
}

// Checked before anything is changed, so an item is not given a popup handle that is already dead.
// Without MF_POPUP the value is a command id and passes unchecked.
bool PopupOk(MenuTable& table, UINT flags, UINT_PTR id_or_popup) {
  if (!(flags & MF_POPUP)) return true;
  if (Find(table, reinterpret_cast<HMENU>(id_or_popup)) != nullptr) return true;
  SetLastError(ERROR_INVALID_MENU_HANDLE);
  return false;
}

// Does its own lookup instead of calling Locate because an insertion also accepts places where no
// item exists yet: kNoItem, and the position just past the end.
BOOL Insert(HMENU handle, UINT position, UINT flags, UINT_PTR id_or_popup, const std::u16string& text,
            const void* raw) {
  MenuTable& table = TheMenuTable();
  std::lock_guard lock(table.mutex);
  Menu* menu = Find(table, handle);
  if (menu == nullptr) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  if (!PopupOk(table, flags, id_or_popup)) return FALSE;
  Item item = MakeItem(flags, id_or_popup, text, raw);
  if ((flags & MF_BYPOSITION) && position == kNoItem) {
    menu->items.push_back(std::move(item));
    return TRUE;
  }
  if (flags & MF_BYPOSITION) {
    // A position equal to the count is allowed and appends: with 3 items, 3 is accepted and 4 is
    // refused.
    if (position > menu->items.size()) {
      SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
      return FALSE;
    }
    menu->items.insert(menu->items.begin() + position, std::move(item));
    return TRUE;
  }
  Place place;
  if (!FindByCommand(table, *menu, position, place, 0)) {
    SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
    return FALSE;
  }
  // The new item takes the index of the one found and pushes it back by one, in whichever popup
  // the search ended.
  place.menu->items.insert(place.menu->items.begin() + static_cast<std::ptrdiff_t>(place.index), std::move(item));
  return TRUE;
}

// Builds a complete new item and carries over what the call does not supply. Both checks come
// before the first change, so a refused call leaves the item as it was.
BOOL Modify(HMENU handle, UINT position, UINT flags, UINT_PTR id_or_popup, const std::u16string& text,
            const void* raw) {
  MenuTable& table = TheMenuTable();
  std::lock_guard lock(table.mutex);
  Place place;
  if (!Locate(table, handle, position, flags, place)) return FALSE;
  if (!PopupOk(table, flags, id_or_popup)) return FALSE;
  Item& old = place.menu->items[place.index];
  Item item = MakeItem(flags, id_or_popup, text, raw);
  // MakeItem leaves the data at 0 unless MF_OWNERDRAW is set, so the old value has to be copied
  // over here.
  if (!(flags & MF_OWNERDRAW)) item.data = old.data;
  item.checked = old.checked;
  item.unchecked = old.unchecked;
  // Worked out before `old` is overwritten. Passing the same popup again keeps it alive; passing
  // another one, or dropping MF_POPUP, marks the old one for destruction.
  const HMENU dropped = old.popup != nullptr && old.popup != item.popup ? old.popup : nullptr;
  old = std::move(item);
  // Comes last because destroying a tree may erase menus, and `old` refers into one.
  if (dropped != nullptr) DestroyTree(table, dropped, 0);
  return TRUE;
}

// Shared by RemoveMenu and DeleteMenu, which differ only in what becomes of the popup. Its handle
// is read before the erase, since afterwards the index names the next item or none.
BOOL RemoveMenuItem(HMENU handle, UINT position, UINT flags, bool destroy_popup) {
  MenuTable& table = TheMenuTable();
  std::lock_guard lock(table.mutex);
  Place place;
  if (!Locate(table, handle, position, flags, place)) return FALSE;
  const HMENU popup = place.menu->items[place.index].popup;
  place.menu->items.erase(place.menu->items.begin() + static_cast<std::ptrdiff_t>(place.index));
  if (destroy_popup && popup != nullptr) DestroyTree(table, popup, 0);
  return TRUE;
}

// Copies `text` into a caller's buffer of `max_count` elements.
template <class Char, class Text>
int CopyText(const Text& text, Char* out, int max_count) {
  if (out == nullptr || max_count <= 0) return static_cast<int>(text.size());
  const std::size_t n = std::min(text.size(), static_cast<std::size_t>(max_count - 1));
  for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<Char>(text[i]);
  out[n] = 0;
  return static_cast<int>(n);
}

// Serves both structure forms. The choice on `wide` is made at run time, so both branches must
// compile for either form; CopyText's cast to the buffer's element type makes that possible.
template <class Info>
BOOL GetInfo(HMENU handle, UINT position, BOOL by_position, Info* info, bool wide) {
  if (info == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  MenuTable& table = TheMenuTable();
  std::lock_guard lock(table.mutex);
  Place place;
  if (!Locate(table, handle, position, by_position ? MF_BYPOSITION : MF_BYCOMMAND, place)) return FALSE;
  const Item& item = place.menu->items[place.index];
  const UINT mask = info->fMask;
  if (mask & (MIIM_FTYPE | MIIM_TYPE)) info->fType = item.type;
  if (mask & MIIM_STATE) info->fState = item.state;
  if (mask & MIIM_ID) info->wID = item.id;
  if (mask & MIIM_SUBMENU) info->hSubMenu = item.popup;
  if (mask & MIIM_CHECKMARKS) {
    info->hbmpChecked = item.checked;
    info->hbmpUnchecked = item.unchecked;
  }
  if (mask & MIIM_DATA) info->dwItemData = item.data;
  if (mask & MIIM_BITMAP) info->hbmpItem = item.bitmap;
  if (mask & (MIIM_STRING | MIIM_TYPE)) {
    if (wide) {
      info->cch = static_cast<UINT>(CopyText(item.text, info->dwTypeData, static_cast<int>(info->cch)));
    } else {
      // Converted before copying, so cch counts ANSI bytes and not UTF-16 units in this form.
      const std::string ansi = ToAnsi(item.text);
      const int length = CopyText(ansi, info->dwTypeData, static_cast<int>(info->cch));
      info->cch = static_cast<UINT>(length);
    }
  }
  return TRUE;
}

// The text arrives already converted, so the A and W forms share this body. The item and any new
// popup are checked before the first write, so a refused call changes nothing.
template <class Info>
BOOL SetInfo(HMENU handle, UINT position, BOOL by_position, const Info* info, const std::u16string& text) {
  if (info == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  MenuTable& table = TheMenuTable();
  std::lock_guard lock(table.mutex);
  Place place;
  if (!Locate(table, handle, position, by_position ? MF_BYPOSITION : MF_BYCOMMAND, place)) return FALSE;
  const UINT mask = info->fMask;
  if ((mask & MIIM_SUBMENU) && info->hSubMenu != nullptr && Find(table, info->hSubMenu) == nullptr) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  Item& item = place.menu->items[place.index];
  // Must precede the text step below, which tests the new type and not the old one.
  if (mask & (MIIM_FTYPE | MIIM_TYPE)) item.type = info->fType & kTypeBits;
  if (mask & MIIM_STATE) item.state = info->fState & kStateBits;
  if (mask & MIIM_ID) item.id = info->wID;
  // Only the link changes: unlike Modify, this leaves the popup held before alive in the table.
  if (mask & MIIM_SUBMENU) item.popup = info->hSubMenu;
  if (mask & MIIM_CHECKMARKS) {
    item.checked = info->hbmpChecked;
    item.unchecked = info->hbmpUnchecked;
  }
  if (mask & MIIM_DATA) item.data = info->dwItemData;
  if (mask & MIIM_BITMAP) item.bitmap = info->hbmpItem;
  if (mask & (MIIM_STRING | MIIM_TYPE)) {
    // MIIM_STRING alone sets the text whatever the type. With MIIM_TYPE the text is taken only if
    // the new type is a text type, so turning an item into a separator this way keeps its old
    // text.
    if (!(mask & MIIM_TYPE) || !(item.type & (MF_OWNERDRAW | MF_BITMAP | MF_SEPARATOR))) {
      item.text = text;
      item.has_text = info->dwTypeData != nullptr;
    }
  }
  return TRUE;
}

// Reads a standard menu template within [bytes, bytes + size).
class TemplateReader {
 public:
  TemplateReader(const BYTE* bytes, std::size_t size) : bytes_(bytes), size_(size) {}

  bool Word(WORD& value) {
    // at_ never passes size_, so the subtraction cannot wrap. Comparing what is left, rather than
    // adding to at_, also avoids overflow for a large count in Skip.
    if (size_ - at_ < 2) return false;
    // memcpy because the template may lie at an odd address.
    std::memcpy(&value, bytes_ + at_, 2);
    at_ += 2;
    return true;
  }
  // Fails if the bytes end before the closing zero; `text` then holds the units read so far.
  bool Text(std::u16string& text) {
    text.clear();
    for (;;) {
      WORD unit = 0;
      if (!Word(unit)) return false;
      if (unit == 0) return true;
      text.push_back(static_cast<char16_t>(unit));
    }
  }
  bool Skip(std::size_t count) {
    if (size_ - at_ < count) return false;
    at_ += count;
    return true;
  }

 private:
  const BYTE* bytes_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// Appends the items of one level to `menu` and calls itself for each popup. False leaves a partly
// filled tree for the caller to destroy. The top level is depth 1, so with a limit of 8 a popup
// opened from level 8 is refused.
bool ReadLevel(TemplateReader& reader, HMENU menu, int depth) {
  if (depth > Zav::platform::kMaxMenuDepth) return false;
  for (;;) {
    WORD option = 0;
    if (!reader.Word(option)) return false;
    WORD id = 0;
    // A popup item has no id word in the template; its text follows the option word directly.
    if (!(option & MF_POPUP) && !reader.Word(id)) return false;
    std::u16string text;
    if (!reader.Text(text)) return false;
    // MF_END has the same value as MF_HILITE (0x80). Left in, it would store the last item of each
    // level as highlighted.
    const UINT flags = (option & ~MF_END & 0xFFFFu) | MF_BYPOSITION;
    std::wstring wide(text.begin(), text.end());
    if (option & MF_POPUP) {
      const HMENU popup = CreatePopupMenu();
      // The popup is attached before its items are read. If a deeper level then fails, destroying
      // the root menu reaches this popup too.
      if (!AppendMenuW(menu, flags, reinterpret_cast<UINT_PTR>(popup), wide.c_str())) return false;
      if (!ReadLevel(reader, popup, depth + 1)) return false;
    } else if ((option & ~MF_END) == 0 && id == 0 && text.empty()) {
      AppendMenuW(menu, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
    } else {
      AppendMenuW(menu, flags, id, wide.c_str());
    }
    // Tested after the recursion: a popup item carrying MF_END first has its own level read in
    // full, and only then ends this one.
    if (option & MF_END) return true;
  }
}

}  // namespace

HMENU CreateMenu() { return NewMenu(false); }
HMENU CreatePopupMenu() { return NewMenu(true); }

BOOL DestroyMenu(HMENU menu) {
  MenuTable& table = TheMenuTable();
  std::lock_guard lock(table.mutex);
  if (Find(table, menu) == nullptr) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  // Popups are destroyed through the handles in the items, so one taken out earlier with
  // RemoveMenu is not reached and needs its own DestroyMenu.
  DestroyTree(table, menu, 0);
  return TRUE;
}

BOOL IsMenu(HMENU menu) {
  MenuTable& table = TheMenuTable();
  std::lock_guard lock(table.mutex);
  return Find(table, menu) != nullptr ? TRUE : FALSE;
}

BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR id, LPCSTR item) {
  // kNoItem together with MF_BYPOSITION is the pair Insert treats as an append. The flag is added
  // here, so the caller need not pass it.
  return InsertMenuA(menu, kNoItem, flags | MF_BYPOSITION, id, item);
}
BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR id, LPCWSTR item) {
  return InsertMenuW(menu, kNoItem, flags | MF_BYPOSITION, id, item);
}

namespace {
// Tells whether the item argument may be read as a string. For owner-draw it is the caller's data
// and for a bitmap a handle, and following either as text would read arbitrary memory.
bool IsText(UINT flags) { return !(flags & (MF_OWNERDRAW | MF_BITMAP | MF_SEPARATOR)); }
}  // namespace

BOOL InsertMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCSTR item) {
  // `item` is passed twice: converted for a text item, and raw for the types that store the
  // pointer value itself.
  return Insert(menu, position, flags, id, IsText(flags) ? FromAnsi(item) : std::u16string(), item);
}
BOOL InsertMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCWSTR item) {
  return Insert(menu, position, flags, id, IsText(flags) ? FromWide(item) : std::u16string(), item);
}
BOOL ModifyMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCSTR item) {
  return Modify(menu, position, flags, id, IsText(flags) ? FromAnsi(item) : std::u16string(), item);
}
BOOL ModifyMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCWSTR item) {
  return Modify(menu, position, flags, id, IsText(flags) ? FromWide(item) : std::u16string(), item);
}

BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) { return RemoveMenuItem(menu, position, flags, false); }
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) { return RemoveMenuItem(menu, position, flags, true); }

DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags) {
  MenuTable& table = TheMenuTable();
  std::lock_guard lock(table.mutex);
  Place place;
  if (!Locate(table, menu, item, flags, place)) return kNoItem;
  Item& target = place.menu->items[place.index];
  // MF_CHECKED (8) or 0, taken before the change. Neither can be confused with kNoItem, the answer
  // for a missing item.
  const DWORD previous = target.state & MF_CHECKED;
  target.state = (target.state & ~MF_CHECKED) | (flags & MF_CHECKED);
  return previous;
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags) {
  MenuTable& table = TheMenuTable();
  std::lock_guard lock(table.mutex);
  Place place;
  if (!Locate(table, menu, item, flags, place)) return -1;
  Item& target = place.menu->items[place.index];
  const BOOL previous = static_cast<BOOL>(target.state & (MF_GRAYED | MF_DISABLED));
  // Only the two enabling bits are taken from `flags`, which may also hold MF_BYPOSITION; check
  // mark and highlight stay. MF_ENABLED is 0, so passing it clears both bits.
  target.state = (target.state & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
  return previous;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  MenuTable& table = TheMenuTable();
  std::lock_guard lock(table.mutex);
  Place place;
  if (!Locate(table, menu, item, flags, place)) return kNoItem;
  const Item& target = place.menu->items[place.index];
  const UINT own = target.type | target.state;
  if (target.popup == nullptr) return own;
  const Menu* popup = Find(table, target.popup);
  const UINT count = popup == nullptr ? 0 : static_cast<UINT>(popup->items.size());
  // A greyed popup with 3 items gives (3 << 8) | 0x11 = 0x311. The flags are cut to one byte to
  // make room for the count, so type bits above 0xFF, such as MF_OWNERDRAW, do not show for a
  // popup.
  return (count << 8) | ((own | MF_POPUP) & 0xFF);
}

int GetMenuStringA(HMENU menu, UINT item, LPSTR text, int max_count, UINT flags) {
  MenuTable& table = TheMenuTable();
  std::lock_guard lock(table.mutex);
  Place place;
  if (!Locate(table, menu, item, flags, place)) return 0;
  // The text is converted before it is cut, so `max_count` and the result count ANSI bytes.
  return CopyText(ToAnsi(place.menu->items[place.index].text), text, max_count);
}

int GetMenuStringW(HMENU menu, UINT item, LPWSTR text, int max_count, UINT flags) {
  MenuTable& table = TheMenuTable();
  std::lock_guard lock(table.mutex);
  Place place;
  if (!Locate(table, menu, item, flags, place)) return 0;
  return CopyText(place.menu->items[place.index].text, text, max_count);
}

UINT GetMenuItemID(HMENU menu, int position) {
  MenuTable& table = TheMenuTable();
  std::lock_guard lock(table.mutex);
  Place place;
  // A negative position is turned away before the cast, which would make it a huge unsigned
  // number.
  if (position < 0 || !Locate(table, menu, static_cast<UINT>(position), MF_BYPOSITION, place)) return kNoItem;
  const Item& item = place.menu->items[place.index];
  return item.popup != nullptr ? kNoItem : item.id;
}

int GetMenuItemCount(HMENU menu) {
  MenuTable& table = TheMenuTable();
  std::lock_guard lock(table.mutex);
  const Menu* found = Find(table, menu);
  if (found == nullptr) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return -1;
  }
  return static_cast<int>(found->items.size());
}

// Null means either a missing item or one without a popup; only a failed Locate sets the last
// error.
HMENU GetSubMenu(HMENU menu, int position) {
  MenuTable& table = TheMenuTable();
  std::lock_guard lock(table.mutex);
  Place place;
  if (position < 0 || !Locate(table, menu, static_cast<UINT>(position), MF_BYPOSITION, place)) return nullptr;
  return place.menu->items[place.index].popup;
}

BOOL GetMenuItemInfoA(HMENU menu, UINT item, BOOL by_position, LPMENUITEMINFOA info) {
  return GetInfo(menu, item, by_position, info, false);
}
BOOL GetMenuItemInfoW(HMENU menu, UINT item, BOOL by_position, LPMENUITEMINFOW info) {
  return GetInfo(menu, item, by_position, info, true);
}
BOOL SetMenuItemInfoA(HMENU menu, UINT item, BOOL by_position, LPCMENUITEMINFOA info) {
  // The null test is needed here because the text is converted before SetInfo makes its own check
  // of `info`.
  return SetInfo(menu, item, by_position, info, info ? FromAnsi(info->dwTypeData) : std::u16string());
}
BOOL SetMenuItemInfoW(HMENU menu, UINT item, BOOL by_position, LPCMENUITEMINFOW info) {
  return SetInfo(menu, item, by_position, info, info ? FromWide(info->dwTypeData) : std::u16string());
}

BOOL SetMenuItemBitmaps(HMENU menu, UINT position, UINT flags, HBITMAP unchecked, HBITMAP checked) {
  MenuTable& table = TheMenuTable();
  std::lock_guard lock(table.mutex);
  Place place;
  if (!Locate(table, menu, position, flags, place)) return FALSE;
  Item& item = place.menu->items[place.index];
  item.unchecked = unchecked;
  item.checked = checked;
  return TRUE;
}

// Checks the header, then lets ReadLevel build the tree. The caller owns the menu returned and
// ends it with DestroyMenu.
HMENU LoadMenuIndirectW(const void* menu_template, std::size_t size) {
  if (menu_template == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  TemplateReader reader(static_cast<const BYTE*>(menu_template), size);
  WORD version = 0;
  WORD offset = 0;
  // The offset counts the bytes between the two header words and the first item, so 0 means the
  // items follow at once. An offset beyond the end fails in Skip.
  if (!reader.Word(version) || !reader.Word(offset) || version != 0 || !reader.Skip(offset)) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  const HMENU menu = CreateMenu();
  if (!ReadLevel(reader, menu, 1)) {
    // Frees the root and every popup attached so far. The error is set afterwards so that it is
    // the one the caller sees.
    DestroyMenu(menu);
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  return menu;
}

HMENU LoadMenuIndirectW(const void* menu_template) {
  std::size_t size = 0;
  // Finds how many bytes may be read from this address, which gives the reader its bound.
  if (!Zav::platform::ResourceBytesFrom(menu_template, size)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return LoadMenuIndirectW(menu_template, size);
}

HMENU LoadMenuA(HINSTANCE instance, LPCSTR name) {
  const HRSRC resource = FindResourceA(static_cast<HMODULE>(instance), name, RT_MENU);
  // The last error is left as the resource lookup set it.
  if (resource == nullptr) return nullptr;
  const HGLOBAL data = LoadResource(static_cast<HMODULE>(instance), resource);
  const DWORD size = SizeofResource(static_cast<HMODULE>(instance), resource);
  const void* bytes = LockResource(data);
  if (bytes == nullptr) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return nullptr;
  }
  // The resource's size bounds the reading, so a truncated template is refused instead of being
  // read past its end.
  return LoadMenuIndirectW(bytes, size);
}
