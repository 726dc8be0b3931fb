// The bitmap menu's model: loading menu resources (the display's context
// menu and hand-built templates, complete and damaged), accelerator-text
// alignment, appending, the popup registry, the menu-bar offset,
// synchronisation with items other code adds or deletes, the mnemonic answer,
// the searches and the texts in the Russian code page.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>
#include <vector>

#include "display/controls/bitmap_menu.h"
#include "platform/mfc/exception.h"
#include "platform/win32/code_page.h"
#include "platform/win32/ui_language.h"
#include "tests/display/controls/bitmap_menu_test_support.h"
#include "tests/support/helper_process.h"
#include "tests/support/scoped_environment.h"

namespace {

using bitmap_menu_test::ForEachPopup;
using bitmap_menu_test::MenuTemplate;
using bitmap_menu_test::MenuTextWidth;
using bitmap_menu_test::RegisterMenu;
using bitmap_menu_test::Wide;

// This resource comes with the program, so tests can load it without registering anything. The
// cases here rely on its shape: one bar entry, "Plot", with two more popups nested below it.
constexpr UINT kContextMenu = 133;

using bitmap_menu_test::MenuString;
using bitmap_menu_test::OwnerDrawn;

// A menu bar "File" {Open, Close, separator, "Show &Status"} and "View" {Grid}.
std::vector<std::uint8_t> SmallBar() {
  // The trailing `true` sets the end flag that closes a level. "Show &Status" ends the File popup,
  // so the next entry belongs to the bar again; "View" ends the bar and "Grid" ends View's own
  // level. The File popup gets four records (Open, Close, separator, Show &Status), a count the
  // synchronisation tests build on.
  return MenuTemplate()
      .Popup(u"File")
      .Item(101, u"Open")
      .Item(102, u"Close")
      .Separator()
      .Item(103, u"Show &Status", true)
      .Popup(u"View", true)
      .Item(201, u"Grid", true)
      .Bytes();
}

TEST(BitmapMenuLoading, ContextMenuPopupsAreOwnerDrawnWithTheirTextsAsMenuStrings) {
  // The loader must treat the two levels differently: the bar entry stays a string item the system
  // draws, while items inside popups become owner-drawn and still keep their text as the menu
  // string.
  CBitmapMenu menu;
  ASSERT_TRUE(menu.LoadMenuResource(kContextMenu));
  EXPECT_TRUE(menu.m_isMenuBar);
  ASSERT_EQ(1u, menu.GetMenuItemCount());
  EXPECT_FALSE(OwnerDrawn(menu, 0)) << "the bar entry is a plain string item";
  EXPECT_STREQ("Plot", MenuString(menu, 0).GetString());
  EXPECT_EQ(static_cast<UINT>(MF_BYPOSITION | MF_POPUP), menu.m_items.GetAt(0)->m_flags);

  int popups = 0;
  // The walk finds popups through the permanent handle map and a cast to CBitmapMenu, so a submenu
  // without such an object would be skipped. The final count of three therefore also proves that
  // each popup got its own object.
  ForEachPopup(menu, [&](CBitmapMenu& popup) {
    ++popups;
    EXPECT_TRUE(CBitmapMenu::IsBitmapMenuPopup(popup.m_hMenu));
    const int count = static_cast<int>(popup.GetMenuItemCount());
    // Record i must describe position i, or the GetAt calls below would read the wrong record. A
    // failed ASSERT here leaves only the lambda, so the walk continues with the next popup.
    ASSERT_EQ(count, popup.m_items.GetSize());
    for (int i = 0; i < count; ++i) {
      SCOPED_TRACE(i);
      EXPECT_TRUE(OwnerDrawn(popup, i));
      EXPECT_STREQ(popup.m_items.GetAt(i)->GetText().GetString(), MenuString(popup, i).GetString());
      // The item data is what the system passes along when it asks for an owner-drawn item to be
      // measured or drawn, so it has to be the very record pointer, not an equal copy.
      EXPECT_EQ(reinterpret_cast<ULONG_PTR>(popup.m_items.GetAt(i)), [&] {
        MENUITEMINFOA info{};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_DATA;
        ::GetMenuItemInfoA(popup.m_hMenu, static_cast<UINT>(i), TRUE, &info);
        return info.dwItemData;
      }()) << "the record is the item's owner-draw data";
    }
  });
  EXPECT_EQ(3, popups) << "Plot, Appearance and Apply C-O";

  CBitmapMenu* plot = dynamic_cast<CBitmapMenu*>(menu.GetSubMenu(0));
  ASSERT_NE(nullptr, plot);
  EXPECT_STREQ("Auto Range", MenuString(*plot, 0).GetString());
  // A loaded separator carries exactly these two flags, without MF_BYPOSITION, the same value
  // AppendItem gives for id 0 with MF_STRING.
  EXPECT_EQ(static_cast<UINT>(MF_SEPARATOR | MF_OWNERDRAW), plot->m_items.GetAt(2)->m_flags);
}

TEST(BitmapMenuLoading, LastNestedItemClosesTwoLevelsAndBothAreAligned) {
  constexpr UINT kId = 46001;
  // The last text ends Inner; Inner carries the end flag in Outer, and Outer carries it in the
  // bar. One item thus finishes several levels at once, and each popup on the way out still has to
  // be aligned.
  RegisterMenu(kId, MenuTemplate()
                        .Popup(u"Outer", true)
                        .Item(1, u"Go\tF5")
                        .Item(2, u"Go somewhere far away")
                        .Popup(u"Inner", true)
                        .Item(3, u"x\tCtrl+1")
                        .Item(4, u"A much longer entry\tCtrl+Shift+2", true)
                        .Bytes());
  CBitmapMenu menu;
  ASSERT_TRUE(menu.LoadMenuResource(kId));
  auto* outer = dynamic_cast<CBitmapMenu*>(menu.GetSubMenu(0));
  ASSERT_NE(nullptr, outer);
  // Inner follows two plain items, so it stands at position 2 of Outer.
  auto* inner = dynamic_cast<CBitmapMenu*>(outer->GetSubMenu(2));
  ASSERT_NE(nullptr, inner);

  // Each level padded to its own widest left part plus one space.
  struct Level {
    CBitmapMenu* menu;
    // In Outer the widest left part comes from an item that has no accelerator, which shows that
    // texts without a tab count towards the width although they are not padded themselves.
    CString widest;
    int item;
  } levels[] = {{outer, "Go somewhere far away ", 0}, {inner, "A much longer entry ", 0}};
  for (const Level& level : levels) {
    const CString text = level.menu->m_items.GetAt(level.item)->GetText();
    const int tab = text.Find('\t');
    ASSERT_GT(tab, 0) << text.GetString();
    const CString left = text.Left(tab);
    // Padding consists of whole spaces in a proportional font, so the result can overshoot the
    // target a little. The two checks together pin the smallest number of spaces: wide enough now,
    // too narrow with one character less.
    EXPECT_GE(MenuTextWidth(left), MenuTextWidth(level.widest)) << text.GetString();
    EXPECT_LT(MenuTextWidth(left.Left(left.GetLength() - 1)), MenuTextWidth(level.widest)) << "no space too many";
    // The padded text must reach the menu string as well as the record, since either may be read
    // later.
    EXPECT_STREQ(text.GetString(), MenuString(*level.menu, level.item).GetString());
  }
  EXPECT_STREQ("Go somewhere far away", outer->m_items.GetAt(1)->GetText().GetString());
}

TEST(BitmapMenuLoading, MissingOrDamagedResourceLeavesThePreviousMenu) {
  const std::vector<std::uint8_t> good = SmallBar();
  std::vector<std::uint8_t> noZero = MenuTemplate().Popup(u"File", true).Item(1, u"Open", true).Bytes();
  noZero.resize(noZero.size() - 2);  // the last text loses its zero
  std::vector<std::uint8_t> hugeOffset = good;
  // Bytes 2 and 3 are the header's second word, the offset from the header to the first item.
  // 0xFFFF asks the reader to start 65535 bytes further on, far beyond this small template.
  hugeOffset[2] = 0xFF;
  hugeOffset[3] = 0xFF;
  MenuTemplate deep;
  // Each popup is the last of its level, so the single leaf would close the whole chain correctly.
  // The depth limit alone makes this template unacceptable.
  for (int i = 0; i < Zav::platform::kMaxMenuDepth + 1; ++i) deep.Popup(u"P", true);
  deep.Item(1, u"leaf", true);

  // The cut points follow from SmallBar's layout. The header takes 4 bytes and the "File" entry
  // 12, so 13 bytes end in the middle of its last letter. The final "Grid" item takes 14 bytes
  // (flags, id, four letters, zero); dropping 12 leaves its flag word without id or text.
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    bool registered;
  } cases[] = {
      {"missing id", {}, false},
      {"header only", std::vector<std::uint8_t>(good.begin(), good.begin() + 4), true},
      {"cut inside an item", std::vector<std::uint8_t>(good.begin(), good.begin() + 13), true},
      {"cut before the last item", std::vector<std::uint8_t>(good.begin(), good.end() - 12), true},
      {"two bytes", std::vector<std::uint8_t>(good.begin(), good.begin() + 2), true},
      {"text without its zero", noZero, true},
      {"level never closed", MenuTemplate().Popup(u"File", true).Item(1, u"Open").Bytes(), true},
      {"offset past the end", hugeOffset, true},
      {"nested too deep", deep.Bytes(), true},
  };
  // The id is raised before use, so the cases take 46101 to 46109 and the complete template 46110.
  // The missing-id case uses up 46101 without registering it.
  UINT id = 46100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ++id;
    if (c.registered) RegisterMenu(id, c.bytes);
    CBitmapMenu menu;
    // Every case starts from a freshly loaded good menu, so that a failed load has a handle,
    // popups and records it could wrongly disturb.
    ASSERT_TRUE(menu.LoadMenuResource(kContextMenu));
    const HMENU before = menu.m_hMenu;
    CMenu* popup = menu.GetSubMenu(0);
    ASSERT_NE(nullptr, popup);
    const HMENU popupHandle = popup->m_hMenu;
    const INT_PTR records = menu.m_items.GetSize();

    // A refused template must leave no trace: the same menu handle, the same number of records,
    // and the old popup still attached and still registered. A loader that cleared the menu before
    // checking the bytes would fail here.
    EXPECT_FALSE(menu.LoadMenuResource(id));
    EXPECT_EQ(before, menu.m_hMenu);
    EXPECT_TRUE(::IsMenu(before));
    EXPECT_EQ(records, menu.m_items.GetSize());
    EXPECT_TRUE(CBitmapMenu::IsBitmapMenuPopup(popupHandle));
    EXPECT_EQ(popupHandle, ::GetSubMenu(menu.m_hMenu, 0));
    EXPECT_STREQ("Plot", MenuString(menu, 0).GetString());
  }
  // This is the control for the cases above: the bytes that were cut or altered load when left
  // whole, so the refusals come from the damage.
  RegisterMenu(++id, good);
  CBitmapMenu menu;
  EXPECT_TRUE(menu.LoadMenuResource(id)) << "the whole template loads";
}

TEST(BitmapMenuLoading, ReloadingReplacesTheTreeAndUnregistersTheOldPopups) {
  RegisterMenu(46200, SmallBar());
  CBitmapMenu menu;
  ASSERT_TRUE(menu.LoadMenuResource(kContextMenu));
  // The handle has to be taken now; after the second load the old popup can no longer be reached
  // through the menu.
  const HMENU oldPopup = ::GetSubMenu(menu.m_hMenu, 0);
  ASSERT_TRUE(menu.LoadMenuResource(46200));
  EXPECT_FALSE(CBitmapMenu::IsBitmapMenuPopup(oldPopup));
  EXPECT_FALSE(::IsMenu(oldPopup));
  EXPECT_EQ(2u, menu.GetMenuItemCount());
  EXPECT_STREQ("View", MenuString(menu, 1).GetString());
}

TEST(BitmapMenuTexts, AlignTabsPadsLeftPartsToTheWidestPlusOneSpace) {
  CBitmapMenu popup;
  ASSERT_TRUE(popup.CreatePopupMenu());
  ASSERT_TRUE(popup.AppendItem(L"&Toolbar\tCtrl+T", 0, 1));
  ASSERT_TRUE(popup.AppendItem(L"&Status Bar and more\tCtrl+Shift+S", 0, 2));
  ASSERT_TRUE(popup.AppendItem(L"No accelerator here", 0, 3));
  popup.AlignTabs();

  // GetTextExtent counts the ampersand like any other character, and it is present on both sides
  // of the comparison, so the widths stay comparable.
  const int widest = MenuTextWidth("&Status Bar and more ");
  for (int i = 0; i < 2; ++i) {
    const CString text = popup.m_items.GetAt(i)->GetText();
    const int tab = text.Find('\t');
    ASSERT_GT(tab, 0);
    EXPECT_GE(MenuTextWidth(text.Left(tab)), widest) << text.GetString();
  }
  // Only the part before the tab may grow; the accelerator after it stays as given.
  EXPECT_STREQ("Ctrl+T", popup.m_items.GetAt(0)->GetText().Mid(popup.m_items.GetAt(0)->GetText().Find('\t') + 1));
  EXPECT_STREQ("No accelerator here", popup.m_items.GetAt(2)->GetText().GetString()) << "no tab, no change";
}

TEST(BitmapMenuItems, AppendSetsTheOwnerDrawFlags) {
  // The id decides the kind of item, because MF_STRING is 0 and says nothing. Id 0 gives a
  // separator that loses checked and grayed but keeps MF_BYPOSITION: 0x400 becomes 0xD00. Any
  // other id keeps its state and gains MF_OWNERDRAW, which is harmless if already set: 0x108 stays
  // 0x108.
  struct Case {
    UINT flags;
    UINT_PTR id;
    UINT expected;
  } cases[] = {
      {MF_STRING, 0, MF_SEPARATOR | MF_OWNERDRAW},                         // 0x900
      {MF_BYPOSITION | MF_STRING, 0, MF_BYPOSITION | MF_SEPARATOR | MF_OWNERDRAW},
      {MF_CHECKED | MF_GRAYED, 0, MF_SEPARATOR | MF_OWNERDRAW},            // a separator drops the state
      {MF_STRING, 7, MF_OWNERDRAW},
      {MF_CHECKED | MF_OWNERDRAW, 8, MF_CHECKED | MF_OWNERDRAW},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    CBitmapMenu popup;
    ASSERT_TRUE(popup.CreatePopupMenu());
    ASSERT_TRUE(popup.AppendItem(c.id == 0 ? L"" : L"Item", c.flags, c.id));
    ASSERT_EQ(1, popup.m_items.GetSize());
    const CBitmapMenuData* record = popup.m_items.GetAt(0);
    EXPECT_EQ(c.expected, record->m_flags);
    EXPECT_EQ(c.id, record->m_commandId);
    // -1 stands for "no image" and "no bitmap" in a record; 0 would be a valid image index.
    EXPECT_EQ(-1, record->m_imageIndex);
    EXPECT_EQ(-1, record->m_bitmapId);
    // The live item is checked besides the record. Reading MF_OWNERDRAW from the state works here
    // because none of these items opens a popup.
    const UINT state = popup.GetMenuState(0, MF_BYPOSITION);
    EXPECT_NE(0u, state & MF_OWNERDRAW);
    EXPECT_EQ(c.id == 0, (state & MF_SEPARATOR) != 0);
  }
}

TEST(BitmapMenuItems, AnItemWithABitmapThatCannotLoadHasNoImage) {
  CBitmapMenu popup;
  ASSERT_TRUE(popup.CreatePopupMenu());
  // A bitmap that fails to load does not fail the append. The item is added as text, and its
  // record falls back to the values of an item that was given no bitmap, so the requested id does
  // not linger in it.
  ASSERT_TRUE(popup.AppendItem(L"Print", 0, 57607, 128));
  const CBitmapMenuData* record = popup.m_items.GetAt(0);
  EXPECT_EQ(-1, record->m_bitmapId);
  EXPECT_EQ(-1, record->m_imageIndex);
  EXPECT_EQ(nullptr, record->m_imageList);
}

TEST(BitmapMenuItems, PopupRegistrationLastsUntilDestroy) {
  CBitmapMenu bar;
  ASSERT_TRUE(bar.CreateMenu());
  auto* popup = new CBitmapMenu;  // owned by `bar` once appended
  ASSERT_TRUE(popup->CreatePopupMenu());
  // The handle is copied because destroying the bar deletes the popup object; after that `popup`
  // must not be used, and only the handle value can still be looked up.
  const HMENU handle = popup->m_hMenu;
  // Creating a popup does not register it. Registration comes with appending it under MF_POPUP,
  // where the id argument carries the handle.
  EXPECT_FALSE(CBitmapMenu::IsBitmapMenuPopup(handle));
  ASSERT_TRUE(bar.AppendItem(L"Popup", MF_POPUP, reinterpret_cast<UINT_PTR>(handle)));
  EXPECT_TRUE(CBitmapMenu::IsBitmapMenuPopup(handle));
  EXPECT_TRUE(CBitmapMenu::IsBitmapMenuPopup(static_cast<CMenu*>(popup)));
  ASSERT_EQ(1, bar.m_subMenus.GetSize());
  EXPECT_TRUE(bar.Destroy());
  EXPECT_FALSE(CBitmapMenu::IsBitmapMenuPopup(handle));
  EXPECT_EQ(nullptr, CMenu::FromHandlePermanent(handle)) << "the popup object was deleted";
  EXPECT_EQ(0, bar.m_items.GetSize());
  EXPECT_EQ(nullptr, bar.m_hMenu);
}

TEST(BitmapMenuItems, DestroyUnregistersEveryOccurrenceAndKeepsSharedCheckImages) {
  CBitmapMenu bar;
  ASSERT_TRUE(bar.CreateMenu());
  bar.m_checkImages = new CImageList;  // owned by `bar`
  ASSERT_TRUE(bar.m_checkImages->Create(16, 15, ILC_MASK, 2, 1));
  auto* popup = new CBitmapMenu;  // owned by `bar` once appended
  ASSERT_TRUE(popup->CreatePopupMenu());
  // The popup borrows the bar's image list, and the flag marks it as borrowed. Without the flag
  // the list would be deleted once by the popup and again by the bar.
  popup->m_checkImages = bar.m_checkImages;
  popup->m_sharedCheckImages = TRUE;
  auto* nested = new CBitmapMenu;  // owned by `popup`
  ASSERT_TRUE(nested->CreatePopupMenu());
  const HMENU popupHandle = popup->m_hMenu;
  const HMENU nestedHandle = nested->m_hMenu;
  ASSERT_TRUE(popup->AppendItem(L"Nested", MF_POPUP, reinterpret_cast<UINT_PTR>(nestedHandle)));
  ASSERT_TRUE(bar.AppendItem(L"Popup", MF_POPUP, reinterpret_cast<UINT_PTR>(popupHandle)));
  // Appending has already registered both handles, so each now stands there twice. A removal that
  // stopped at the first match would leave a destroyed popup registered.
  CBitmapMenu::s_popupHandles.Add(popupHandle);  // a handle may stand in the registry twice
  CBitmapMenu::s_popupHandles.Add(nestedHandle);

  EXPECT_TRUE(bar.Destroy());
  EXPECT_FALSE(CBitmapMenu::IsBitmapMenuPopup(popupHandle));
  EXPECT_FALSE(CBitmapMenu::IsBitmapMenuPopup(nestedHandle)) << "the whole subtree";
  EXPECT_EQ(nullptr, bar.m_checkImages) << "deleted once, by its owner";
}

TEST(BitmapMenuItems, AFailedAppendTakesItsRecordAndRegistrationBack) {
  CBitmapMenu popup;
  ASSERT_TRUE(popup.CreatePopupMenu());
  ASSERT_TRUE(popup.AppendItem(L"First", 0, 1));

  // A handle whose menu has been destroyed makes the system refuse the insertion, which drives
  // AppendItem into its failure path after a popup was requested.
  const HMENU stale = ::CreatePopupMenu();
  ASSERT_TRUE(::DestroyMenu(stale));
  EXPECT_FALSE(popup.AppendItem(L"Gone", MF_POPUP, reinterpret_cast<UINT_PTR>(stale)));
  EXPECT_FALSE(CBitmapMenu::IsBitmapMenuPopup(stale));
  EXPECT_EQ(0, popup.m_subMenus.GetSize());
  // A record left behind would shift the pairing of records and positions for whatever is appended
  // next.
  ASSERT_EQ(1, popup.m_items.GetSize()) << "record i still describes position i";
  EXPECT_EQ(1u, popup.m_items.GetAt(0)->m_commandId);

  CBitmapMenu empty;  // no handle: every append fails
  EXPECT_FALSE(empty.AppendItem(L"Item", 0, 5));
  EXPECT_EQ(0, empty.m_items.GetSize());
}

TEST(BitmapMenuBar, ForeignItemInFrontGivesOffsetOneAndAppendsReapplyThePopups) {
  RegisterMenu(46300, SmallBar());
  CBitmapMenu bar;
  ASSERT_TRUE(bar.LoadMenuResource(46300));
  EXPECT_EQ(0, bar.GetMenuBarOffset());
  // InsertMenu goes to the menu directly and adds no record. The bar now reads Foreign, File, View
  // while the records read File, View, so record i sits at position i + 1.
  ASSERT_TRUE(bar.InsertMenu(0, MF_BYPOSITION | MF_STRING, 999, "Foreign"));
  EXPECT_EQ(1, bar.GetMenuBarOffset());

  // Someone turns the "View" entry into an owner-drawn item; the next append
  // on the bar makes it a plain string popup again.
  const HMENU view = ::GetSubMenu(bar.m_hMenu, 2);
  // Position 2 is record 1 plus the offset of 1. Using the record index as the position would hit
  // "File" instead.
  ASSERT_TRUE(bar.ModifyMenu(2, MF_BYPOSITION | MF_POPUP | MF_OWNERDRAW, reinterpret_cast<UINT_PTR>(view),
                             reinterpret_cast<LPCSTR>(bar.m_items.GetAt(1))));
  ASSERT_TRUE(OwnerDrawn(bar, 2));
  // The stored flags are wiped so that the check below can only pass if the append writes them
  // again.
  bar.m_items.GetAt(1)->m_flags = 0;
  ASSERT_TRUE(bar.AppendItem(L"Help", 0, 77));

  EXPECT_FALSE(OwnerDrawn(bar, 2));
  EXPECT_STREQ("View", MenuString(bar, 2).GetString());
  EXPECT_EQ(view, ::GetSubMenu(bar.m_hMenu, 2));
  EXPECT_EQ(static_cast<UINT>(MF_BYPOSITION | MF_POPUP), bar.m_items.GetAt(1)->m_flags);
  EXPECT_STREQ("Foreign", MenuString(bar, 0).GetString()) << "the foreign item is left alone";
  EXPECT_EQ(999u, bar.GetMenuItemID(0));
}

TEST(BitmapMenuBar, OffsetComparesExactlyAndNeverGoesNegative) {
  RegisterMenu(46301, SmallBar());
  CBitmapMenu bar;
  ASSERT_TRUE(bar.LoadMenuResource(46301));
  ASSERT_TRUE(bar.InsertMenu(0, MF_BYPOSITION | MF_STRING, 998, "file"));
  EXPECT_EQ(1, bar.GetMenuBarOffset()) << "\"file\" is not \"File\"";
  // The records are left alone by both deletions, so "View" is still record 1 when it reaches
  // position 0. The plain difference would be 0 - 1 = -1; the offset is held at 0 so that it can
  // be added to an index.
  ASSERT_TRUE(bar.DeleteMenu(1, MF_BYPOSITION));  // "File" goes; "View" (record 1) now at position 1
  ASSERT_TRUE(bar.DeleteMenu(0, MF_BYPOSITION));  // and "View" at position 0 < record 1
  EXPECT_EQ(0, bar.GetMenuBarOffset());

  // The offset belongs to menu bars only: a popup answers 0 even with an item in front that it did
  // not add.
  CBitmapMenu notBar;
  ASSERT_TRUE(notBar.CreatePopupMenu());
  ASSERT_TRUE(notBar.InsertMenu(0, MF_BYPOSITION | MF_STRING, 1, "x"));
  EXPECT_EQ(0, notBar.GetMenuBarOffset());
}

TEST(BitmapMenuSync, AdoptsInsertedItemsAndFreesRecordsOfDeletedOnes) {
  RegisterMenu(46400, SmallBar());
  CBitmapMenu bar;
  ASSERT_TRUE(bar.LoadMenuResource(46400));
  auto* file = dynamic_cast<CBitmapMenu*>(bar.GetSubMenu(0));
  ASSERT_NE(nullptr, file);
  // Three changes bypass the records: two insertions and one deletion. The popup goes from four
  // items to five, so comparing counts alone would show a difference of one and hide what really
  // changed.
  ASSERT_TRUE(file->InsertMenu(1, MF_BYPOSITION | MF_STRING | MF_CHECKED, 4242, "1 recent.dat"));
  ASSERT_TRUE(file->InsertMenu(2, MF_BYPOSITION | MF_SEPARATOR));
  ASSERT_TRUE(file->DeleteMenu(102, MF_BYCOMMAND));  // "Close"

  CBitmapMenu::SynchronizeMenu(file);

  const int count = static_cast<int>(file->GetMenuItemCount());
  ASSERT_EQ(count, file->m_items.GetSize());
  // Two empty texts stand side by side: the inserted separator and the original one, which became
  // its neighbour when "Close" was removed.
  const char* texts[] = {"Open", "1 recent.dat", "", "", "Show &Status"};
  ASSERT_EQ(5, count);
  for (int i = 0; i < count; ++i) {
    SCOPED_TRACE(i);
    const CBitmapMenuData* record = file->m_items.GetAt(i);
    EXPECT_TRUE(OwnerDrawn(*file, i));
    EXPECT_STREQ(texts[i], record->GetText().GetString());
    EXPECT_STREQ(texts[i], MenuString(*file, i).GetString()) << "the text stays the menu string";
    const UINT id = file->GetMenuItemID(i);
    // Where the menu reports -1 instead of a command id, the record must hold 0.
    EXPECT_EQ(id == static_cast<UINT>(-1) ? 0u : id, record->m_commandId);
  }
  const CBitmapMenuData* adopted = file->m_items.GetAt(1);
  // An adopted item becomes owner-drawn but keeps its check mark, both in the record's flags and
  // in the menu itself.
  EXPECT_EQ(static_cast<UINT>(MF_BYPOSITION | MF_OWNERDRAW | MF_CHECKED), adopted->m_flags);
  EXPECT_NE(0u, file->GetMenuState(4242, MF_BYCOMMAND) & MF_CHECKED) << "the item keeps its state";

  // A popup other code inserts gets a record with the popup's handle.
  const HMENU inserted = ::CreatePopupMenu();
  ASSERT_TRUE(file->InsertMenu(0, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(inserted), "More"));
  file->Synchronize();
  ASSERT_EQ(6, file->m_items.GetSize());
  // For a popup entry the record's command id field holds the submenu handle, just as the id
  // argument of AppendItem does.
  EXPECT_EQ(reinterpret_cast<UINT_PTR>(inserted), file->m_items.GetAt(0)->m_commandId);
  EXPECT_STREQ("More", file->m_items.GetAt(0)->GetText().GetString());
  EXPECT_EQ(inserted, ::GetSubMenu(file->m_hMenu, 0));

  CBitmapMenu::SynchronizeMenu(nullptr);
  CMenu foreign;
  ASSERT_TRUE(foreign.CreatePopupMenu());
  CBitmapMenu::SynchronizeMenu(&foreign);  // not a bitmap menu: nothing happens
  EXPECT_EQ(0u, foreign.GetMenuItemCount());
}

TEST(BitmapMenuSync, WalkingPastTheRecordsRaisesTheInvalidArgumentException) {
  RegisterMenu(46401, SmallBar());
  CBitmapMenu bar;
  ASSERT_TRUE(bar.LoadMenuResource(46401));
  auto* file = dynamic_cast<CBitmapMenu*>(bar.GetSubMenu(0));
  ASSERT_NE(nullptr, file);
  // The menu now has five items and the object four records. SetMenuTexts does not synchronise
  // first, so its walk over the items asks for a fifth record, and the array raises the exception
  // instead of reading past its end.
  ASSERT_TRUE(file->AppendMenu(MF_STRING, 555, "Behind the object's back"));
  bool thrown = false;
  try {
    file->SetMenuTexts(FALSE);
  } catch (CInvalidArgException* e) {
    thrown = true;
    // MFC exceptions are caught by pointer, and the handler that ends them has to release them.
    e->Delete();
  }
  EXPECT_TRUE(thrown);
}

TEST(BitmapMenuChars, MnemonicOfAPopupItem) {
  RegisterMenu(46500, SmallBar());
  CBitmapMenu bar;
  ASSERT_TRUE(bar.LoadMenuResource(46500));
  CMenu* file = bar.GetSubMenu(0);
  ASSERT_NE(nullptr, file);
  // Deleting "Close" behind the object's back moves "Show &Status" to
  // position 2 and leaves one record too many.
  ASSERT_TRUE(file->DeleteMenu(102, MF_BYCOMMAND));

  // The expected value packs the item's position in the low word and the action in the high word;
  // 0 means no match. Upper and lower case find the same mnemonic.
  struct Case {
    UINT character;
    UINT flags;
    LRESULT expected;
  } cases[] = {
      {'S', MF_POPUP, MAKELRESULT(2, MNC_EXECUTE)},
      {'s', MF_POPUP, MAKELRESULT(2, MNC_EXECUTE)},
      {'x', MF_POPUP, 0},
      {'S', 0, 0},  // not a popup's mnemonic
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.character);
    EXPECT_EQ(c.expected, CBitmapMenu::FindMenuChar(c.character, c.flags, file));
  }
  // The first lookup dropped the record of "Close", taking the count from four to three. Without
  // that, "Show &Status" would be looked up in the wrong record.
  EXPECT_EQ(3, dynamic_cast<CBitmapMenu*>(file)->m_items.GetSize()) << "counts differed: synchronised first";

  CMenu foreign;
  ASSERT_TRUE(foreign.CreatePopupMenu());
  // The text has a matching mnemonic, so the 0 below comes from the menu's type and not from a
  // failed search.
  ASSERT_TRUE(foreign.AppendMenu(MF_STRING, 1, "&Save"));
  EXPECT_EQ(0, CBitmapMenu::FindMenuChar('s', MF_POPUP, &foreign));
}

TEST(BitmapMenuSearch, OneCommandInTwoPopups) {
  RegisterMenu(46600, MenuTemplate()
                          .Popup(u"A")
                          .Item(10, u"One")
                          .Item(20, u"Shared", true)
                          .Popup(u"B", true)
                          .Item(20, u"Shared")
                          .Item(30, u"Two", true)
                          .Bytes());
  CBitmapMenu bar;
  ASSERT_TRUE(bar.LoadMenuResource(46600));
  auto* a = dynamic_cast<CBitmapMenu*>(bar.GetSubMenu(0));
  auto* b = dynamic_cast<CBitmapMenu*>(bar.GetSubMenu(1));
  ASSERT_TRUE(a != nullptr && b != nullptr);

  // -2 is neither a position nor the -1 that reports a miss, so a search that forgot to write its
  // result would show.
  int position = -2;
  EXPECT_EQ(a, bar.FindMenuWithCommand(20, position));
  EXPECT_EQ(1, position);

  // The two arrays run in parallel: entry i of each names one place already found, which the next
  // search must skip. The arrays hold copies, so reusing `position` for each result does not
  // change the earlier entries.
  CArray<CBitmapMenu*, CBitmapMenu*> menus;
  CArray<int, int&> positions;
  menus.Add(a);
  positions.Add(position);
  EXPECT_EQ(b, bar.FindNextMenuWithCommand(20, position, menus, positions));
  EXPECT_EQ(0, position);
  menus.Add(b);
  positions.Add(position);
  // With both places listed nothing is left to find, and the position goes back to -1 instead of
  // keeping the last hit.
  EXPECT_EQ(nullptr, bar.FindNextMenuWithCommand(20, position, menus, positions));
  EXPECT_EQ(-1, position);

  EXPECT_EQ(nullptr, bar.FindMenuWithCommand(99, position));
  EXPECT_EQ(-1, position);

  // The searches return the menu's own record, which is why the pointers themselves are compared.
  EXPECT_EQ(b->m_items.GetAt(1), bar.FindDataByText(L"Two"));
  EXPECT_EQ(a->m_items.GetAt(1), bar.FindDataByText(L"Shared")) << "depth first: A before B";
  EXPECT_EQ(nullptr, bar.FindDataByText(L"two")) << "exact comparison";
  EXPECT_EQ(b->m_items.GetAt(1), bar.FindDataByCommand(30));
  EXPECT_EQ(a->m_items.GetAt(1), bar.FindDataByCommand(20));
  EXPECT_EQ(nullptr, bar.FindDataByCommand(99));
}

TEST(BitmapMenuData, NullAndWideTexts) {
  CBitmapMenuData record;
  // The cast picks the narrow overload, since a bare null would fit both. Null stores no text at
  // all, yet GetText still gives a usable empty string.
  record.SetText(static_cast<const char*>(nullptr));
  EXPECT_EQ(nullptr, record.m_text);
  EXPECT_TRUE(record.GetText().IsEmpty());
  record.SetText("Caf\xE9");  // Windows-1252
  EXPECT_EQ(std::wstring(L"Caf\u00E9"), Wide(record.m_text));
  EXPECT_STREQ("Caf\xE9", record.GetText().GetString());
  // Null after a real text must drop the old one, not leave it in place.
  record.SetText(static_cast<const wchar_t*>(nullptr));
  EXPECT_EQ(nullptr, record.m_text);
}

// In a process whose user-interface language is Russian the code page stays
// the machine's (Windows-1252); a Russian menu text reaches the record in the
// escaped form ANSI text keeps such characters in, and the record holds it
// whole and gives it back the same.
ZAV_TEST_HELPER(bitmap_menu_russian_text) {
  (void)args;
  Zav::platform::ChooseUiLanguage();
  // Each step that can fail has its own exit code, so the parent's failure message tells them
  // apart: 4 for another code page, 2 for a wrong wide text, 3 for a changed round trip.
  if (GetACP() != 1252) return 4;
  const std::string text =
      Zav::platform::Utf8ToAnsi("\xD0\x92\xD1\x81\xD0\xB5\xD0\xB3\xD0\xB4\xD0\xB0 "
                                "\xD0\xBD\xD0\xB0\xD0\xB2\xD0\xB5\xD1\x80\xD1\x85\xD1\x83\tCtrl+A");
  CBitmapMenuData record;
  record.SetText(text.c_str());
  const std::wstring expected = L"\u0412\u0441\u0435\u0433\u0434\u0430 \u043D\u0430\u0432\u0435\u0440\u0445\u0443\tCtrl+A";
  if (Wide(record.m_text) != expected) return 2;
  // Read back as ANSI (the menu's padding sets it again), the text is the same.
  if (std::string(record.GetText().GetString()) != text) return 3;
  return 0;
}

TEST(BitmapMenuData, RussianTextKeepsTheMachinesCodePage) {
  // The variable has to be set before the helper starts, because a child process receives its
  // environment at creation. A separate process also keeps the Russian choice out of the other
  // tests.
  zav_test::ScopedEnvironment environment({Zav::platform::kUiLanguageVariable});
  ::setenv(Zav::platform::kUiLanguageVariable, "ru-RU", 1);
  zav_test::HelperProcess helper("bitmap_menu_russian_text");
  EXPECT_EQ(0, helper.Wait());
}

}  // namespace
