// The HMENU model: building, querying and changing menus by position and by
// command, the popup rules of Remove/Delete/Destroy, owner-drawn items, and
// menu templates read within their size.
#include "platform/win32/menu.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/win32/module_resources.h"

namespace {

// Drives the menu functions on small menus built in memory, then on binary templates put together
// word by word. FileMenu supplies a bar with one popup to the tests that query and change items,
// and Text reads an item's string back for comparison. An attached popup belongs to its parent, so
// destroying the top menu is the usual cleanup. The template tests build bytes with TemplateBytes,
// load them with an explicit size or through a registered resource, and inspect the result with
// the same query functions.
constexpr UINT kExit = 57665;

// The flags decide whether item is a position or a command id. The buffer starts zeroed, so it
// reads as an empty string if the call writes nothing, and it has room for 63 characters.
std::string Text(HMENU menu, UINT item, UINT flags) {
  char buffer[64] = {};
  GetMenuStringA(menu, item, buffer, sizeof buffer, flags);
  return buffer;
}

// A menu bar "&File" with a popup of three items: Open 100, a separator, Exit.
struct FileMenu {
  HMENU bar = CreateMenu();
  HMENU file = CreatePopupMenu();
  FileMenu() {
    AppendMenuA(file, MF_STRING, 100, "&Open");
    AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(file, MF_STRING, kExit, "E&xit");
    // With MF_POPUP the id argument carries the popup's handle. From here on the bar owns the
    // popup.
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
  }
  // Destroys only the bar, which takes an attached popup with it. A test that detaches the popup
  // has to attach it again or destroy it itself.
  ~FileMenu() { DestroyMenu(bar); }
};

}  // namespace

TEST(Menu, BuildsAndAnswersByPositionAndByCommand) {
  FileMenu m;
  EXPECT_EQ(1, GetMenuItemCount(m.bar));
  EXPECT_EQ(m.file, GetSubMenu(m.bar, 0));
  EXPECT_EQ(0xFFFFFFFFu, GetMenuItemID(m.bar, 0)) << "a popup has no command id";
  EXPECT_EQ(kExit, GetMenuItemID(m.file, 2));
  EXPECT_EQ("&File", Text(m.bar, 0, MF_BYPOSITION));
  EXPECT_EQ("E&xit", Text(m.bar, kExit, MF_BYCOMMAND)) << "by command the popups are searched";
  // The popup holds three items: 3 << 8 is 0x300, and MF_POPUP adds 0x10.
  EXPECT_EQ(0x0310u, GetMenuState(m.bar, 0, MF_BYPOSITION)) << "item count << 8 | MF_POPUP";
  EXPECT_EQ(static_cast<UINT>(MF_SEPARATOR), GetMenuState(m.file, 1, MF_BYPOSITION));
  EXPECT_EQ(0xFFFFFFFFu, GetMenuState(m.bar, 4242, MF_BYCOMMAND));
  EXPECT_EQ(0xFFFFFFFFu, GetMenuState(m.bar, 5, MF_BYPOSITION));
}

TEST(Menu, InsertsAppendsAndModifiesInsideSubmenus) {
  FileMenu m;
  ASSERT_TRUE(InsertMenuA(m.file, static_cast<UINT>(-1), MF_BYPOSITION | MF_STRING, 200, "Last"));
  EXPECT_EQ(200u, GetMenuItemID(m.file, 3)) << "position -1 appends";
  // The popup now holds Open, separator, Exit, Last. Inserting before Exit puts 300 at position 2
  // and moves Exit to 3, where the text is read below. The call names the bar, yet the change
  // lands in the popup.
  ASSERT_TRUE(InsertMenuA(m.bar, kExit, MF_BYCOMMAND | MF_STRING, 300, "Before exit"));
  EXPECT_EQ(300u, GetMenuItemID(m.file, 2)) << "by command inserts in front, in the item's own menu";
  // The first kExit finds the item and the second is its new id. Passing the same value keeps the
  // item findable by command afterwards.
  ASSERT_TRUE(ModifyMenuA(m.bar, kExit, MF_BYCOMMAND | MF_STRING | MF_GRAYED, kExit, "Quit"));
  EXPECT_EQ("Quit", Text(m.file, 3, MF_BYPOSITION));
  EXPECT_EQ(static_cast<UINT>(MF_GRAYED), GetMenuState(m.bar, kExit, MF_BYCOMMAND));
  // Position 99 lies past the five items. Only -1 means append; other positions out of range are
  // refused.
  EXPECT_FALSE(InsertMenuA(m.file, 99, MF_BYPOSITION, 1, "x"));
  EXPECT_EQ(static_cast<DWORD>(ERROR_MENU_ITEM_NOT_FOUND), GetLastError());
}

TEST(Menu, CheckAndEnableReturnThePreviousState) {
  FileMenu m;
  // The return value is the state before the call, so the second call reports the check mark that
  // the first one set.
  EXPECT_EQ(static_cast<DWORD>(MF_UNCHECKED), CheckMenuItem(m.bar, 100, MF_BYCOMMAND | MF_CHECKED));
  EXPECT_EQ(static_cast<DWORD>(MF_CHECKED), CheckMenuItem(m.bar, 100, MF_BYCOMMAND | MF_UNCHECKED));
  EXPECT_EQ(MF_ENABLED, static_cast<UINT>(EnableMenuItem(m.file, 0, MF_BYPOSITION | MF_GRAYED)));
  EXPECT_EQ(MF_GRAYED, static_cast<UINT>(EnableMenuItem(m.file, 0, MF_BYPOSITION | MF_ENABLED)));
  // Failure is all bits set, which reads as 0xFFFFFFFF from CheckMenuItem and as -1 from the
  // signed EnableMenuItem.
  EXPECT_EQ(0xFFFFFFFFu, CheckMenuItem(m.file, 7, MF_BYPOSITION));
  EXPECT_EQ(-1, EnableMenuItem(m.file, 4242, MF_BYCOMMAND));
}

TEST(Menu, RemoveKeepsThePopupDeleteAndDestroyDoNot) {
  FileMenu m;
  ASSERT_TRUE(RemoveMenu(m.bar, 0, MF_BYPOSITION));
  EXPECT_TRUE(IsMenu(m.file)) << "RemoveMenu leaves the popup alive";
  // Attached again so that DeleteMenu meets the same popup that RemoveMenu spared. Afterwards the
  // bar is empty, and the destructor has only the bar left to destroy.
  AppendMenuA(m.bar, MF_POPUP, reinterpret_cast<UINT_PTR>(m.file), "&File");
  ASSERT_TRUE(DeleteMenu(m.bar, 0, MF_BYPOSITION));
  EXPECT_FALSE(IsMenu(m.file)) << "DeleteMenu destroys the popup";

  HMENU outer = CreateMenu();
  HMENU inner = CreatePopupMenu();
  HMENU innermost = CreatePopupMenu();
  // Linked from the inside out, so one DestroyMenu on the outer menu has to reach two levels down.
  AppendMenuA(inner, MF_POPUP, reinterpret_cast<UINT_PTR>(innermost), "deep");
  AppendMenuA(outer, MF_POPUP, reinterpret_cast<UINT_PTR>(inner), "mid");
  ASSERT_TRUE(DestroyMenu(outer));
  EXPECT_FALSE(IsMenu(inner));
  EXPECT_FALSE(IsMenu(innermost)) << "destruction is recursive";
}

TEST(Menu, StaleHandlesAndBadPositionsFailWithTheWindowsError) {
  HMENU menu = CreatePopupMenu();
  ASSERT_TRUE(DestroyMenu(menu));
  // Created after the first menu is gone, the moment when a freed handle value could come back. If
  // it did, the stale handle would quietly name this new menu.
  HMENU later = CreatePopupMenu();
  EXPECT_NE(menu, later) << "handles are never reused";
  EXPECT_FALSE(DestroyMenu(menu));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_MENU_HANDLE), GetLastError());
  EXPECT_EQ(-1, GetMenuItemCount(menu));
  EXPECT_FALSE(AppendMenuA(menu, MF_STRING, 1, "x"));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_MENU_HANDLE), GetLastError());
  // This menu is valid but empty, so the error concerns the item and not the handle.
  EXPECT_FALSE(RemoveMenu(later, 0, MF_BYPOSITION));
  EXPECT_EQ(static_cast<DWORD>(ERROR_MENU_ITEM_NOT_FOUND), GetLastError());
  // The target menu is valid here; the dead popup handle alone makes the call fail.
  EXPECT_FALSE(AppendMenuA(later, MF_POPUP, reinterpret_cast<UINT_PTR>(menu), "stale popup"));
  DestroyMenu(later);
}

TEST(Menu, OwnerDrawnItemKeepsDataAndTypeWhenGivenAString) {
  HMENU popup = CreatePopupMenu();
  int record = 0;
  // With MF_OWNERDRAW the last argument is the item's data and not a text, so the address of
  // record passes through unchanged and can be compared later.
  ASSERT_TRUE(AppendMenuA(popup, MF_OWNERDRAW, 500, reinterpret_cast<LPCSTR>(&record)));
  MENUITEMINFOA set{};
  set.cbSize = sizeof set;
  // Only the string is named in the mask, so type, data and id must survive the call.
  set.fMask = MIIM_STRING;
  char text[] = "Zoom\tCtrl+Z";
  set.dwTypeData = text;
  ASSERT_TRUE(SetMenuItemInfoA(popup, 0, TRUE, &set));

  MENUITEMINFOA got{};
  got.cbSize = sizeof got;
  got.fMask = MIIM_FTYPE | MIIM_DATA | MIIM_ID;
  ASSERT_TRUE(GetMenuItemInfoA(popup, 0, TRUE, &got));
  EXPECT_TRUE(got.fType & MFT_OWNERDRAW);
  EXPECT_EQ(reinterpret_cast<ULONG_PTR>(&record), got.dwItemData);
  EXPECT_EQ(500u, got.wID);
  EXPECT_EQ("Zoom\tCtrl+Z", Text(popup, 0, MF_BYPOSITION));

  // A popup item of an owner-drawn parent: its id is the popup handle.
  HMENU child = CreatePopupMenu();
  AppendMenuA(child, MF_STRING, 1, "a");
  AppendMenuA(popup, MF_POPUP | MF_OWNERDRAW, reinterpret_cast<UINT_PTR>(child), reinterpret_cast<LPCSTR>(&record));
  // The mask chooses which fields are filled in, so it is set anew before each query that reuses
  // this structure.
  got.fMask = MIIM_SUBMENU | MIIM_DATA;
  ASSERT_TRUE(GetMenuItemInfoA(popup, 1, TRUE, &got));
  EXPECT_EQ(child, got.hSubMenu);
  EXPECT_EQ(reinterpret_cast<ULONG_PTR>(&record), got.dwItemData);

  // A made-up handle that is only stored and compared. The unchecked bitmap comes first in the
  // call below and the checked one second.
  HBITMAP dot = reinterpret_cast<HBITMAP>(std::uintptr_t{0x1234});
  ASSERT_TRUE(SetMenuItemBitmaps(popup, 500, MF_BYCOMMAND, nullptr, dot));
  got.fMask = MIIM_CHECKMARKS;
  ASSERT_TRUE(GetMenuItemInfoA(popup, 500, FALSE, &got));
  EXPECT_EQ(dot, got.hbmpChecked);
  DestroyMenu(popup);
}

// ---- Templates -------------------------------------------------------------------

namespace {

// Builds template bytes: words and UTF-16 texts.
struct TemplateBytes {
  std::vector<BYTE> bytes;
  // Writes the low byte first: 57665 is 0xE141 and becomes 0x41, 0xE1. Returning the object lets
  // calls be chained in template order.
  TemplateBytes& Word(WORD w) {
    bytes.push_back(static_cast<BYTE>(w & 0xFF));
    bytes.push_back(static_cast<BYTE>(w >> 8));
    return *this;
  }
  // Widens each ASCII character to a word and adds a zero word, so "&File" takes 12 bytes and an
  // empty text takes 2.
  TemplateBytes& Text(const char* ascii) {
    for (const char* p = ascii; *p; ++p) Word(static_cast<WORD>(*p));
    return Word(0);
  }
};

// "&File" (popup, last) holding "E&xit" 57665 (last): both levels end at once.
TemplateBytes FileExitTemplate() {
  TemplateBytes t;
  // The header is two words, both zero here.
  t.Word(0).Word(0);
  // A popup entry has no id word: its text follows the flags directly, and its items come next. A
  // plain item has an id between flags and text.
  t.Word(MF_POPUP | MF_END).Text("&File");
  t.Word(MF_END).Word(static_cast<WORD>(kExit)).Text("E&xit");
  return t;
}

}  // namespace

TEST(MenuTemplate, LastPopupAndLastNestedItemCloseBothLevels) {
  const TemplateBytes t = FileExitTemplate();
  // Written out by hand so that a mistake in TemplateBytes cannot hide behind a loader that shares
  // it. The flags 0x10 and 0x80 give 0x90, and the whole is 34 bytes long.
  const std::vector<BYTE> expected = {0x00, 0x00, 0x00, 0x00, 0x90, 0x00, '&', 0, 'F', 0, 'i', 0, 'l', 0, 'e',
                                      0,    0,    0,    0x80, 0x00, 0x41, 0xE1, 'E', 0, '&', 0, 'x', 0, 'i',
                                      0,    't',  0,    0,    0};
  EXPECT_EQ(expected, t.bytes);
  HMENU menu = LoadMenuIndirectW(t.bytes.data(), t.bytes.size());
  ASSERT_NE(nullptr, menu);
  ASSERT_EQ(1, GetMenuItemCount(menu));
  HMENU file = GetSubMenu(menu, 0);
  ASSERT_EQ(1, GetMenuItemCount(file));
  EXPECT_EQ(kExit, GetMenuItemID(file, 0));
  EXPECT_EQ("E&xit", Text(file, 0, MF_BYPOSITION));
  DestroyMenu(menu);
}

TEST(MenuTemplate, SeparatorLoadsAsSeparator) {
  TemplateBytes t;
  t.Word(0).Word(0);
  t.Word(MF_POPUP | MF_END).Text("&Edit");
  t.Word(0).Word(1).Text("Cut");
  // Zero flags, a zero id and an empty text together make a separator; no MF_SEPARATOR flag is
  // written.
  t.Word(0).Word(0).Text("");
  t.Word(MF_END).Word(2).Text("Paste");
  HMENU menu = LoadMenuIndirectW(t.bytes.data(), t.bytes.size());
  ASSERT_NE(nullptr, menu);
  EXPECT_EQ(static_cast<UINT>(MF_SEPARATOR), GetMenuState(GetSubMenu(menu, 0), 1, MF_BYPOSITION));
  DestroyMenu(menu);
}

TEST(MenuTemplate, BrokenTemplatesGiveNull) {
  const TemplateBytes whole = FileExitTemplate();
  // One byte short, every shorter prefix, and a template without MF_END.
  for (std::size_t size = 0; size < whole.bytes.size(); ++size) {
    EXPECT_EQ(nullptr, LoadMenuIndirectW(whole.bytes.data(), size)) << "size " << size;
  }
  TemplateBytes no_end;
  // Neither item carries MF_END, so the reader runs out of bytes while still expecting another
  // item.
  no_end.Word(0).Word(0).Word(0).Word(1).Text("a").Word(0).Word(2).Text("b");
  EXPECT_EQ(nullptr, LoadMenuIndirectW(no_end.bytes.data(), no_end.bytes.size()));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_DATA), GetLastError());

  // Popups nested nine deep fail; eight deep load.
  for (int depth : {8, 9}) {
    TemplateBytes nested;
    nested.Word(0).Word(0);
    // The depth counts menus with the top one included: depth 8 writes seven popups, and the leaf
    // sits in the eighth menu. Each popup is marked as last, so the leaf's MF_END closes all
    // levels.
    for (int level = 1; level < depth; ++level) nested.Word(MF_POPUP | MF_END).Text("p");
    nested.Word(MF_END).Word(7).Text("leaf");
    HMENU menu = LoadMenuIndirectW(nested.bytes.data(), nested.bytes.size());
    EXPECT_EQ(depth <= Zav::platform::kMaxMenuDepth, menu != nullptr) << "depth " << depth;
    if (menu) DestroyMenu(menu);
  }
}

TEST(MenuTemplate, LoadMenuReadsTheResourceWithinItsSize) {
  const TemplateBytes t = FileExitTemplate();
  Zav::platform::RegisterProgramResource(RT_MENU, MAKEINTRESOURCEA(3101), t.bytes.data(),
                                         static_cast<DWORD>(t.bytes.size()));
  HMENU menu = LoadMenuA(nullptr, MAKEINTRESOURCEA(3101));
  ASSERT_NE(nullptr, menu);
  EXPECT_EQ("&File", Text(menu, 0, MF_BYPOSITION));
  DestroyMenu(menu);

  const HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(3101), RT_MENU);
  const void* bytes = LockResource(LoadResource(nullptr, found));
  // No size is given, so the limit has to come from the resource that contains the pointer.
  menu = LoadMenuIndirectW(bytes);
  EXPECT_NE(nullptr, menu) << "a bare pointer into a resource is bounded by the resource";
  DestroyMenu(menu);
  // The same bytes were registered above, but the vector's own storage must not count as a
  // resource.
  EXPECT_EQ(nullptr, LoadMenuIndirectW(t.bytes.data())) << "a bare pointer outside resources has no bound";

  // One byte short cuts the final text terminator, so loading must fail on the registered size
  // even though the missing byte is still there in the vector.
  Zav::platform::RegisterProgramResource(RT_MENU, MAKEINTRESOURCEA(3102), t.bytes.data(),
                                         static_cast<DWORD>(t.bytes.size() - 1));
  EXPECT_EQ(nullptr, LoadMenuA(nullptr, MAKEINTRESOURCEA(3102)));
}
