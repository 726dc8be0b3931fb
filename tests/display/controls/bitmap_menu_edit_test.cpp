// Editing bitmap menus in code: appends and inserts (separators, popups on a
// loaded bar with a foreign item in front, the end, by command, failures),
// modifying by command over every occurrence and by text, removing and
// deleting by position, command and text (popup subtrees unregistered), the
// record texts and the searches by text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/controls/bitmap_menu.h"
#include "platform/mfc/exception.h"
#include "tests/display/controls/bitmap_menu_test_support.h"

namespace {

using bitmap_menu_test::MenuTemplate;
using bitmap_menu_test::RegisterMenu;
using bitmap_menu_test::Wide;

constexpr UINT kEndOfMenu = 0xFFFFFFFFu;  // position -1

using bitmap_menu_test::MenuString;
using bitmap_menu_test::OwnerDrawn;

// The record texts of a menu, in order.
std::vector<std::wstring> Texts(const CBitmapMenu& menu) {
  // Reads the records, while Ids below asks the menu itself. Tests compare both, because an edit
  // that reached only one of them would leave the two out of step.
  std::vector<std::wstring> texts;
  for (INT_PTR i = 0; i < menu.m_items.GetSize(); ++i) texts.push_back(Wide(menu.m_items.GetAt(i)->m_text));
  return texts;
}

// The command ids of a menu's positions, in order.
std::vector<UINT> Ids(const CBitmapMenu& menu) {
  std::vector<UINT> ids;
  // Windows answers 0 for a separator and 0xFFFFFFFF for a popup, so both would show up in a
  // compared list.
  for (int i = 0; i < static_cast<int>(menu.GetMenuItemCount()); ++i) ids.push_back(menu.GetMenuItemID(i));
  return ids;
}

// A popup of five items built in code: One (1) ... Five (5).
void FiveItems(CBitmapMenu& menu) {
  // An ASSERT in a helper returns from the helper only; the calling test goes on, and its own
  // checks then fail as well.
  ASSERT_TRUE(menu.CreatePopupMenu());
  const wchar_t* texts[] = {L"One", L"Two", L"Three", L"Four", L"Five"};
  // The command is the position plus one, which the expected lists below rely on. The last
  // argument, -1, stands for no image.
  for (UINT i = 0; i < 5; ++i) ASSERT_TRUE(menu.AppendItem(MF_STRING, i + 1, texts[i], -1));
}

// ---- Appending and inserting ----

TEST(BitmapMenuEdit, SeparatorsFromAppendAndInsertWithIdZero) {
  CBitmapMenu menu;
  ASSERT_TRUE(menu.CreatePopupMenu());
  // Id 0 makes a separator even though the flags say MF_STRING and a text is given.
  ASSERT_TRUE(menu.AppendItem(MF_STRING, 0, "ignored", -1));
  ASSERT_TRUE(menu.InsertItem(0, MF_BYPOSITION | MF_STRING, 0, L"also ignored", -1));
  ASSERT_EQ(2, menu.m_items.GetSize());
  // The insertion at 0 pushed the appended separator to index 1.
  EXPECT_EQ(0u, menu.m_items.GetAt(1)->m_commandId);
  // MF_SEPARATOR 0x800 and MF_OWNERDRAW 0x100. The inserted one below also keeps the MF_BYPOSITION
  // 0x400 it was called with, which makes 0xD00.
  EXPECT_EQ(0x900u, menu.m_items.GetAt(1)->m_flags);
  EXPECT_EQ(0u, menu.m_items.GetAt(0)->m_commandId);
  EXPECT_EQ(0xD00u, menu.m_items.GetAt(0)->m_flags);
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(menu.GetMenuState(static_cast<UINT>(i), MF_BYPOSITION) & MF_SEPARATOR);
    EXPECT_TRUE(OwnerDrawn(menu, i));
  }
}

TEST(BitmapMenuEdit, AnsiTextsComeFromTheCodePageAndNullStaysNull) {
  CBitmapMenu menu;
  ASSERT_TRUE(menu.CreatePopupMenu());
  // The literal is split because the hex escape would otherwise take the following "e" as another
  // digit.
  ASSERT_TRUE(menu.AppendItem("Gr\xFC\xDF" "e", MF_STRING, 7, -1));
  ASSERT_TRUE(menu.AppendItem(MF_STRING, 8, static_cast<const char*>(nullptr), -1));
  // Byte 0x80 is the euro sign in Windows-1252 but not in Latin-1, so this shows that a real code
  // page conversion takes place.
  ASSERT_TRUE(menu.InsertItem(0, "\x80uro", MF_BYPOSITION, 9, -1));
  EXPECT_EQ(L"\x20ACuro", Wide(menu.m_items.GetAt(0)->m_text));
  EXPECT_EQ(L"Gr\xFC\xDF" L"e", Wide(menu.m_items.GetAt(1)->m_text));
  // A null text is stored as null, not as an empty string. The record is at 2 because the last
  // insertion went in front.
  EXPECT_EQ(nullptr, menu.m_items.GetAt(2)->m_text);
  // The narrow search text is converted in the same way, otherwise it would not match the stored
  // wide text.
  EXPECT_EQ(1, menu.FindItemPosition("Gr\xFC\xDF" "e"));
}

TEST(BitmapMenuEdit, InsertByPositionAtTheEndAndByCommand) {
  CBitmapMenu menu;
  FiveItems(menu);
  // With MF_BYPOSITION, position -1 means behind the last item.
  ASSERT_TRUE(menu.InsertItem(kEndOfMenu, L"Six", MF_BYPOSITION | MF_STRING, 6, -1));
  ASSERT_TRUE(menu.InsertItem(2, MF_BYPOSITION, 22, L"Two and a half", -1));
  // By command: in front of command 4, wherever it is.
  ASSERT_TRUE(menu.InsertItem(4, MF_STRING, 33, "Three and a half", -1));
  // No item has command 99, so there is no place to insert; the lists below show that no item and
  // no record were left behind.
  EXPECT_FALSE(menu.InsertItem(99, MF_STRING, 44, "Nowhere", -1));
  // 22 went in front of position 2, that is before Three, and 33 in front of command 4, which by
  // then stood at position 4.
  const std::vector<UINT> ids = {1, 2, 22, 3, 33, 4, 5, 6};
  EXPECT_EQ(ids, Ids(menu));
  const std::vector<std::wstring> texts = {L"One", L"Two", L"Two and a half", L"Three", L"Three and a half",
                                           L"Four", L"Five", L"Six"};
  EXPECT_EQ(texts, Texts(menu));
  EXPECT_EQ(33u, menu.m_items.GetAt(4)->m_commandId);
  // The call gave a command, yet the record carries MF_BYPOSITION: an insertion by command is
  // turned into one by position before the record is filled.
  EXPECT_EQ(static_cast<UINT>(MF_BYPOSITION | MF_STRING | MF_OWNERDRAW), menu.m_items.GetAt(4)->m_flags);
}

TEST(BitmapMenuEdit, AFailedInsertTakesItsRecordAndRegistrationBack) {
  // This object has no menu handle, so the insertion into the Windows menu must fail. The record,
  // the submenu entry and the registration of the popup all have to be undone then, or a later
  // lookup would find a popup that belongs to no menu.
  CBitmapMenu noHandle;
  CMenu popup;
  ASSERT_TRUE(popup.CreatePopupMenu());
  EXPECT_FALSE(noHandle.InsertItem(0, L"Popup", MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(popup.m_hMenu), -1));
  EXPECT_EQ(0, noHandle.m_items.GetSize());
  EXPECT_EQ(0, noHandle.m_subMenus.GetSize());
  EXPECT_FALSE(CBitmapMenu::IsBitmapMenuPopup(popup.m_hMenu));
  // AppendPopup reports the same failure with a null pointer instead of FALSE.
  EXPECT_EQ(nullptr, noHandle.AppendPopup(L"Popup"));
}

TEST(BitmapMenuEdit, APopupInsertedIntoABarBehindAForeignItemTakesRecordPositionMinusOne) {
  // Both popups are on the bar's level, and the entry that ends a level carries true.
  RegisterMenu(48100, MenuTemplate()
                          .Popup(u"File")
                          .Item(101, u"Open", true)
                          .Popup(u"View", true)
                          .Item(201, u"Grid", true)
                          .Bytes());
  CBitmapMenu bar;
  ASSERT_TRUE(bar.LoadMenuResource(48100));
  // Goes through the base class call and so gets no record. From here on a bar position is the
  // record index plus one, which is the offset checked next.
  ASSERT_TRUE(bar.InsertMenu(0, MF_BYPOSITION | MF_STRING, 999, "Foreign"));
  ASSERT_EQ(1, bar.GetMenuBarOffset());

  // On the heap, because the bar takes the object over once it is inserted.
  CBitmapMenu* tools = new CBitmapMenu;
  ASSERT_TRUE(tools->CreatePopupMenu());
  ASSERT_TRUE(tools->AppendItem(L"Options", MF_STRING, 301));
  const auto handle = reinterpret_cast<UINT_PTR>(tools->m_hMenu);
  // Between "File" (position 1) and "View" (position 2).
  ASSERT_TRUE(bar.InsertItem(2, L"Tools", MF_BYPOSITION | MF_POPUP, handle, -1));
  ASSERT_EQ(3, bar.m_items.GetSize());
  // A popup item has its menu handle as command id. Position 2 less the offset 1 gives record
  // index 1.
  EXPECT_EQ(handle, bar.m_items.GetAt(1)->m_commandId);
  const std::vector<std::wstring> texts = {L"File", L"Tools", L"View"};
  EXPECT_EQ(texts, Texts(bar));
  EXPECT_TRUE(CBitmapMenu::IsBitmapMenuPopup(tools->m_hMenu));
  // The popups are string popups of the bar again, with their record flags.
  for (int position = 1; position <= 3; ++position) {
    EXPECT_FALSE(OwnerDrawn(bar, position)) << position;
    // Position minus one again gives the record, since the foreign item at 0 has none.
    EXPECT_EQ(static_cast<UINT>(MF_BYPOSITION | MF_POPUP), bar.m_items.GetAt(position - 1)->m_flags);
  }
  EXPECT_STREQ("Tools", MenuString(bar, 2).GetString());
  // Putting the popups back as strings must leave the foreign item alone.
  EXPECT_STREQ("Foreign", MenuString(bar, 0).GetString());
  // The bar owns the inserted popup: its destruction deletes it (no leak).
}

// ---- Modifying ----

TEST(BitmapMenuEdit, ModifyByCommandChangesEveryOccurrenceAndNothingForAnAbsentCommand) {
  // Command 20 occurs in both popups, so a search that stopped at the first hit would leave B
  // unchanged.
  RegisterMenu(48200, MenuTemplate()
                          .Popup(u"A")
                          .Item(10, u"One")
                          .Item(20, u"Shared", true)
                          .Popup(u"B", true)
                          .Item(20, u"Shared")
                          .Item(30, u"Two", true)
                          .Bytes());
  CBitmapMenu bar;
  ASSERT_TRUE(bar.LoadMenuResource(48200));
  // GetSubMenu returns a CMenu pointer; the cast succeeds only if the popup is a real CBitmapMenu
  // object with records.
  auto* a = dynamic_cast<CBitmapMenu*>(bar.GetSubMenu(0));
  auto* b = dynamic_cast<CBitmapMenu*>(bar.GetSubMenu(1));
  ASSERT_TRUE(a != nullptr && b != nullptr);
  // Plants MF_BYPOSITION and drops MF_OWNERDRAW in one record, so the checks below show that
  // modifying clears the first and sets the second.
  a->m_items.GetAt(1)->m_flags = MF_BYPOSITION | MF_STRING;

  // Bitmap 4711 cannot be loaded: both occurrences end without an image.
  EXPECT_TRUE(bar.ModifyItem(L"Both", 20, 4711));
  for (CBitmapMenuData* record : {a->m_items.GetAt(1), b->m_items.GetAt(0)}) {
    EXPECT_EQ(L"Both", Wide(record->m_text));
    EXPECT_EQ(-1, record->m_bitmapId);
    EXPECT_EQ(-1, record->m_imageIndex);
    EXPECT_EQ(nullptr, record->m_imageList);
    EXPECT_EQ(20u, record->m_commandId);
    EXPECT_EQ(0u, record->m_flags & MF_BYPOSITION);
    EXPECT_NE(0u, record->m_flags & MF_OWNERDRAW);
  }
  // The items stay owner-drawn and keep the new text as their menu string.
  EXPECT_TRUE(OwnerDrawn(*a, 1));
  EXPECT_STREQ("Both", MenuString(*a, 1).GetString());
  EXPECT_STREQ("Both", MenuString(*b, 0).GetString());
  // The text is kept, yet the call still reports success because command 30 was found.
  EXPECT_TRUE(bar.ModifyItem(static_cast<const char*>(nullptr), 30, -1));
  EXPECT_EQ(L"Two", Wide(b->m_items.GetAt(1)->m_text)) << "a null text keeps the text";

  // A command found nowhere must not add a record in any of the three menus, with or without an
  // image id.
  const INT_PTR counts[] = {bar.m_items.GetSize(), a->m_items.GetSize(), b->m_items.GetSize()};
  EXPECT_FALSE(bar.ModifyItem(L"Ghost", 99, -1));
  EXPECT_FALSE(bar.ModifyItem("Ghost", 99, 5));
  EXPECT_EQ(counts[0], bar.m_items.GetSize());
  EXPECT_EQ(counts[1], a->m_items.GetSize());
  EXPECT_EQ(counts[2], b->m_items.GetSize());
}

TEST(BitmapMenuEdit, ModifyByTextTouchesOnlyTheRecord) {
  CBitmapMenu menu;
  FiveItems(menu);
  // Makes the menu string differ from the record text, so that the next calls show which of the
  // two is searched and changed.
  ASSERT_TRUE(menu.ModifyMenu(2, MF_BYPOSITION | MF_STRING, 3, "Menu string"));
  // The arguments are the new text, then the text to look for. "Three" is found although the menu
  // string no longer says so: the search reads the records. The image cannot be loaded, so the
  // record ends with -1.
  EXPECT_TRUE(menu.ModifyItemByText(L"Drei", L"Three", 4711));
  EXPECT_EQ(L"Drei", Wide(menu.m_items.GetAt(2)->m_text));
  EXPECT_EQ(-1, menu.m_items.GetAt(2)->m_bitmapId);
  EXPECT_STREQ("Menu string", MenuString(menu, 2).GetString());
  EXPECT_TRUE(menu.ModifyItemByText(static_cast<const char*>(nullptr), "Drei", -1));
  EXPECT_EQ(L"Drei", Wide(menu.m_items.GetAt(2)->m_text));
  // The record was renamed to "Drei" above, so the old text no longer matches.
  EXPECT_FALSE(menu.ModifyItemByText(L"x", L"Three", -1));
  // A null search text matches nothing.
  EXPECT_FALSE(menu.ModifyItemByText("x", static_cast<const char*>(nullptr), -1));
}

// ---- Texts ----

TEST(BitmapMenuEdit, SetItemTextChangesTheRecordUntilTheNextSynchronisation) {
  RegisterMenu(48300, MenuTemplate().Popup(u"File", true).Item(101, u"Open").Item(102, u"Close", true).Bytes());
  CBitmapMenu bar;
  ASSERT_TRUE(bar.LoadMenuResource(48300));
  auto* file = dynamic_cast<CBitmapMenu*>(bar.GetSubMenu(0));
  ASSERT_NE(nullptr, file);
  // Asked at the bar, the command is found in the popup that holds it. Only the record text
  // changes.
  EXPECT_TRUE(bar.SetItemText(102, "Shut", MF_BYCOMMAND));
  CString text;
  EXPECT_TRUE(bar.GetItemText(102, text, MF_BYCOMMAND));
  EXPECT_STREQ("Shut", text.GetString());
  EXPECT_STREQ("Close", MenuString(*file, 1).GetString()) << "the menu string stays";
  // Synchronising copies the menu string back into the record, so a text set only in the record is
  // lost here.
  file->Synchronize();
  EXPECT_TRUE(file->GetItemText(1, text, MF_BYPOSITION));
  EXPECT_STREQ("Close", text.GetString());

  // Position 2 is one past the last item, and command 999 is in no menu: both the reading and the
  // writing calls refuse.
  EXPECT_FALSE(file->GetItemText(2, text, MF_BYPOSITION));
  EXPECT_FALSE(file->SetItemText(2, "x", MF_BYPOSITION));
  EXPECT_FALSE(bar.GetItemText(999, text, MF_BYCOMMAND));
  EXPECT_FALSE(bar.SetItemText(999, "x", MF_BYCOMMAND));
}

// ---- Removing and deleting ----

TEST(BitmapMenuEdit, RemoveByTextTakesTheNeighboursTheKindAsksFor) {
  struct Case {
    int kind;
    // The commands that remain. Kinds 1 and 2 both take the item in front as well, 3 takes the
    // neighbours on both sides, and 0 and 7 take the found item alone.
    std::vector<UINT> left;
  };
  const Case cases[] = {
      {0, {1, 2, 4, 5}},
      {1, {1, 4, 5}},
      {2, {1, 4, 5}},
      {3, {1, 5}},  // Three, then Two, then Four
      {7, {1, 2, 4, 5}},
  };
  for (const Case& c : cases) {
    // Deleting and removing must choose the same items. The one is called with a wide text and the
    // other with a narrow one, so both overloads are covered.
    for (bool destroy : {false, true}) {
      CBitmapMenu menu;
      FiveItems(menu);
      const int found = destroy ? menu.DeleteItemByText(L"Three", c.kind) : menu.RemoveItemByText("Three", c.kind);
      // The result is the position where the text was found, counted before anything was removed,
      // and not the number of items taken.
      EXPECT_EQ(2, found);
      EXPECT_EQ(c.left, Ids(menu)) << "kind " << c.kind << (destroy ? " delete" : " remove");
      // The records must have shrunk together with the menu; a leftover record would shift the
      // text and image of each item behind it.
      ASSERT_EQ(static_cast<INT_PTR>(c.left.size()), menu.m_items.GetSize());
      for (std::size_t i = 0; i < c.left.size(); ++i)
        EXPECT_EQ(c.left[i], menu.m_items.GetAt(static_cast<INT_PTR>(i))->m_commandId);
    }
  }
  CBitmapMenu menu;
  FiveItems(menu);
  // A text that is not found, or is null, gives -1 and leaves items and neighbours alone whatever
  // the kind.
  EXPECT_EQ(-1, menu.RemoveItemByText(L"Nothing", 3));
  EXPECT_EQ(-1, menu.DeleteItemByText(static_cast<const char*>(nullptr), 1));
  EXPECT_EQ(5, menu.m_items.GetSize());
  EXPECT_EQ(5u, menu.GetMenuItemCount());
  // The first item with kind 1: there is no item before it.
  EXPECT_EQ(0, menu.RemoveItemByText(L"One", 1));
  EXPECT_EQ((std::vector<UINT>{2, 3, 4, 5}), Ids(menu));
}

TEST(BitmapMenuEdit, RemoveByCommandReachesThePopupThatHoldsIt) {
  CBitmapMenu menu;
  ASSERT_TRUE(menu.CreatePopupMenu());
  CBitmapMenu* sub = menu.AppendPopup("Sub");
  ASSERT_NE(nullptr, sub);
  ASSERT_TRUE(sub->AppendItem(L"Deep", MF_STRING, 71));
  ASSERT_TRUE(sub->AppendItem(L"Deeper", MF_STRING, 72));
  // The call is made on the parent, but both the item and its record have to go from the popup
  // that holds the command.
  menu.RemoveItem(71, MF_BYCOMMAND);
  EXPECT_EQ((std::vector<UINT>{72}), Ids(*sub));
  EXPECT_EQ((std::vector<std::wstring>{L"Deeper"}), Texts(*sub));
  menu.DeleteItem(72, MF_BYCOMMAND);
  // The popup may become empty; it stays an item of its parent, as the last count in this test
  // shows.
  EXPECT_EQ(0u, sub->GetMenuItemCount());
  EXPECT_EQ(0, sub->m_items.GetSize());
  menu.RemoveItem(4242, MF_BYCOMMAND);  // nowhere: nothing happens
  EXPECT_EQ(1u, menu.GetMenuItemCount());
}

TEST(BitmapMenuEdit, DeletingAPopupUnregistersItsWholeSubtree) {
  for (bool destroy : {true, false}) {
    CBitmapMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    ASSERT_TRUE(menu.AppendItem(L"Before", MF_STRING, 1));
    CBitmapMenu* outer = menu.AppendPopup(L"Outer");
    ASSERT_NE(nullptr, outer);
    ASSERT_TRUE(outer->AppendItem(L"Item", MF_STRING, 2));
    CBitmapMenu* inner = outer->AppendPopup(L"Inner");
    ASSERT_NE(nullptr, inner);
    ASSERT_TRUE(inner->AppendItem(L"Leaf", MF_STRING, 3));
    ASSERT_TRUE(menu.AppendItem(L"After", MF_STRING, 4));
    // Kept as plain handles, because the popup objects are deleted below and outer and inner must
    // not be used afterwards.
    const HMENU outerHandle = outer->m_hMenu;
    const HMENU innerHandle = inner->m_hMenu;
    ASSERT_TRUE(CBitmapMenu::IsBitmapMenuPopup(outerHandle));
    ASSERT_TRUE(CBitmapMenu::IsBitmapMenuPopup(innerHandle));

    if (destroy) {
      menu.DeleteItem(1, MF_BYPOSITION);
    } else {
      menu.RemoveItem(1, MF_BYPOSITION);
    }
    // Both levels must be unregistered. Windows may reuse a handle value, and a stale entry would
    // make an unrelated menu pass for a bitmap menu.
    EXPECT_FALSE(CBitmapMenu::IsBitmapMenuPopup(outerHandle));
    EXPECT_FALSE(CBitmapMenu::IsBitmapMenuPopup(innerHandle));
    // The permanent map holds the handles of living CMenu objects, so null here means that the
    // object is gone.
    EXPECT_EQ(nullptr, CMenu::FromHandlePermanent(outerHandle)) << "the popup object is deleted";
    EXPECT_EQ(0, menu.m_subMenus.GetSize());
    EXPECT_EQ((std::vector<UINT>{1, 4}), Ids(menu));
    EXPECT_EQ((std::vector<std::wstring>{L"Before", L"After"}), Texts(menu));
  }
}

TEST(BitmapMenuEdit, SeparatorsWithoutARecord) {
  CBitmapMenu menu;
  FiveItems(menu);
  // A separator other code added, not yet synchronised: no record behind it.
  ASSERT_TRUE(menu.AppendMenu(MF_SEPARATOR));
  bool thrown = false;
  // Removing needs a record and throws when the position has none, before the menu is touched. MFC
  // throws exceptions by pointer, so the handler has to release this one with Delete.
  try {
    menu.RemoveItem(5, MF_BYPOSITION);
  } catch (CInvalidArgException* e) {
    thrown = true;
    e->Delete();
  }
  EXPECT_TRUE(thrown);
  EXPECT_EQ(6u, menu.GetMenuItemCount()) << "nothing removed";
  // Deleting is more lenient: the separator goes and the five records stay.
  menu.DeleteItem(5, MF_BYPOSITION);
  EXPECT_EQ(5u, menu.GetMenuItemCount());
  EXPECT_EQ(5, menu.m_items.GetSize());

  // Deleting a separator whose position has a record with text keeps the record.
  ASSERT_TRUE(menu.InsertMenu(0, MF_BYPOSITION | MF_SEPARATOR));
  // The foreign separator at 0 has pushed One to position 1, but record 0 is still One. Its text
  // shows that it does not belong to the separator, so it has to survive.
  menu.DeleteItem(0, MF_BYPOSITION);
  EXPECT_EQ(5, menu.m_items.GetSize());
  EXPECT_EQ(L"One", Wide(menu.m_items.GetAt(0)->m_text));
  // A separator with its own record goes with its record.
  ASSERT_TRUE(menu.InsertItem(1, L"", MF_BYPOSITION, 0, -1));
  menu.DeleteItem(1, MF_BYPOSITION);
  EXPECT_EQ((std::vector<std::wstring>{L"One", L"Two", L"Three", L"Four", L"Five"}), Texts(menu));
  ASSERT_TRUE(menu.InsertItem(1, L"", MF_BYPOSITION, 0, -1));
  // With a record of its own a separator can be removed as well as deleted, without the exception
  // seen above.
  menu.RemoveItem(1, MF_BYPOSITION);
  EXPECT_EQ((std::vector<UINT>{1, 2, 3, 4, 5}), Ids(menu));
  EXPECT_EQ(5, menu.m_items.GetSize());
}

// ---- Searches by text ----

TEST(BitmapMenuEdit, FindItemPositionNeedsAPlainPositionAndAnExactText) {
  CBitmapMenu menu;
  FiveItems(menu);
  EXPECT_EQ(3, menu.FindItemPosition(L"Four"));
  // Upper and lower case must match.
  EXPECT_EQ(-1, menu.FindItemPosition(L"four"));
  EXPECT_EQ(-1, menu.FindItemPosition(static_cast<const wchar_t*>(nullptr)));

  CBitmapMenu popupsOnly;
  ASSERT_TRUE(popupsOnly.CreateMenu());
  ASSERT_NE(nullptr, popupsOnly.AppendPopup(L"Only"));
  // A menu that holds nothing but popups is not searched at all, although the record text would
  // match.
  EXPECT_EQ(-1, popupsOnly.FindItemPosition(L"Only"));
  ASSERT_TRUE(popupsOnly.AppendItem(L"Plain", MF_STRING, 5));
  EXPECT_EQ(0, popupsOnly.FindItemPosition(L"Only")) << "popup records count once a plain position exists";
}

TEST(BitmapMenuEdit, FindPopupByTextStopsAtTheFirstEqualMenuString) {
  CMenu menu;
  ASSERT_TRUE(menu.CreateMenu());
  CMenu first, second;
  ASSERT_TRUE(first.CreatePopupMenu());
  ASSERT_TRUE(second.CreatePopupMenu());
  ASSERT_TRUE(menu.AppendMenu(MF_STRING, 1, "Tools"));
  // Detach gives the handle away, because the parent menu destroys its popups itself; the CMenu
  // object must not destroy it a second time.
  ASSERT_TRUE(menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(first.Detach()), "Tools"));
  ASSERT_TRUE(menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(second.Detach()), "Help"));
  // The search ends at the first item with this text. That is the plain item at position 0, which
  // has no popup, so the popup of the same name at position 1 is not reached.
  EXPECT_EQ(nullptr, CBitmapMenu::FindPopupByText(&menu, "Tools")) << "a plain item comes first";
  CMenu* help = CBitmapMenu::FindPopupByText(&menu, CString("Help"));
  ASSERT_NE(nullptr, help);
  EXPECT_EQ(::GetSubMenu(menu.m_hMenu, 2), help->m_hMenu);
  EXPECT_EQ(nullptr, CBitmapMenu::FindPopupByText(&menu, "help"));
  // A null menu gives null instead of being dereferenced.
  EXPECT_EQ(nullptr, CBitmapMenu::FindPopupByText(nullptr, "Help"));
}

// ---- Images from image lists, bitmaps and swatches ----

// A 16 x 15 bitmap of one colour.
void SolidBitmap(CBitmap& bitmap, COLORREF colour) {
  ASSERT_TRUE(bitmap.CreateBitmap(16, 15, 1, 32, nullptr));
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CBitmap* old = dc.SelectObject(&bitmap);
  dc.FillSolidRect(0, 0, 16, 15, colour);
  // Taken out of the DC before the caller hands the bitmap to an image list or a menu, which could
  // not read it while selected.
  dc.SelectObject(old);
}

// The colour of pixel (x, y) of image 0 of a record's list, drawn on white.
COLORREF ImagePixel(const CBitmapMenuData& record, int x, int y) {
  // Needs a record with an image list. Transparent pixels show the white canvas, so they cannot be
  // taken for the test colours.
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CBitmap canvas;
  canvas.CreateBitmap(16, 15, 1, 32, nullptr);
  CBitmap* old = dc.SelectObject(&canvas);
  dc.FillSolidRect(0, 0, 16, 15, RGB(255, 255, 255));
  record.m_imageList->Draw(&dc, 0, POINT{0, 0}, ILD_NORMAL);
  // Read while the canvas is still selected; after the next line the DC would answer from its
  // default bitmap.
  const COLORREF pixel = dc.GetPixel(x, y);
  dc.SelectObject(old);
  return pixel;
}

// Neither colour is the magenta used as mask colour below, so each image is opaque all over.
constexpr COLORREF kRed = RGB(200, 20, 20);
constexpr COLORREF kBlue = RGB(20, 20, 200);

TEST(BitmapMenuEditImages, ListAndBitmapItemsHoldOneCopiedImage) {
  CBitmap red, blue;
  SolidBitmap(red, kRed);
  SolidBitmap(blue, kBlue);
  CImageList source;
  ASSERT_TRUE(source.Create(16, 15, ILC_COLORDDB | ILC_MASK, 1, 1));
  source.Add(&red, RGB(255, 0, 255));
  source.Add(&blue, RGB(255, 0, 255));

  CBitmapMenu menu;
  ASSERT_TRUE(menu.CreatePopupMenu());
  // Takes image 1 of the source, the blue one. The record must still show index 0, because it
  // holds a list of its own with a copy and not a reference to the source.
  ASSERT_TRUE(menu.AppendItem(L"From list", MF_STRING, 1, &source, 1));
  ASSERT_TRUE(menu.AppendItem(MF_STRING, 2, "From bitmap", &red));
  // A null bitmap does not make the call fail: the item is added without an image, as is the one
  // with a null list below.
  ASSERT_TRUE(menu.AppendItem(MF_STRING, 3, L"No bitmap", static_cast<CBitmap*>(nullptr)));
  ASSERT_TRUE(menu.InsertItem(0, L"Inserted", MF_BYPOSITION, 4, &source, 0));
  ASSERT_TRUE(menu.InsertItem(kEndOfMenu, MF_BYPOSITION, 5, "Inserted bitmap", &blue));
  ASSERT_TRUE(menu.AppendItem(L"No list", MF_STRING, 6, static_cast<CImageList*>(nullptr), 0));

  // Command 4 was inserted in front of 1, 2 and 3, and 5 went to the end before 6 was appended.
  const std::vector<UINT> ids = {4, 1, 2, 3, 5, 6};
  EXPECT_EQ(ids, Ids(menu));
  struct Expected {
    INT_PTR index;
    bool image;
    COLORREF colour;
  };
  const Expected expected[] = {{0, true, kRed}, {1, true, kBlue}, {2, true, kRed},
                               {3, false, 0},   {4, true, kBlue}, {5, false, 0}};
  for (const Expected& e : expected) {
    const CBitmapMenuData& record = *menu.m_items.GetAt(e.index);
    if (!e.image) {
      EXPECT_EQ(-1, record.m_bitmapId) << e.index;
      EXPECT_EQ(-1, record.m_imageIndex) << e.index;
      EXPECT_EQ(nullptr, record.m_imageList) << e.index;
      continue;
    }
    EXPECT_EQ(0, record.m_bitmapId) << e.index;
    EXPECT_EQ(0, record.m_imageIndex) << e.index;
    ASSERT_NE(nullptr, record.m_imageList) << e.index;
    // At least one, not exactly one: only image 0 matters here, whatever else the list contains.
    EXPECT_GE(record.m_imageList->GetImageCount(), 1) << e.index;
    EXPECT_EQ(e.colour, ImagePixel(record, 8, 7)) << e.index;
  }
}

TEST(BitmapMenuEditImages, ListCoresNeverReapplyABarsPopups) {
  RegisterMenu(48400, MenuTemplate().Popup(u"File", true).Item(101, u"Open", true).Bytes());
  CBitmapMenu bar;
  ASSERT_TRUE(bar.LoadMenuResource(48400));
  // Moves the bar's offset to 1, so a record placed at the position itself differs from one placed
  // with the offset.
  ASSERT_TRUE(bar.InsertMenu(0, MF_BYPOSITION | MF_STRING, 999, "Foreign"));
  CBitmapMenu* tools = new CBitmapMenu;
  ASSERT_TRUE(tools->CreatePopupMenu());
  // Core D puts the record at the position itself, without the bar's offset.
  ASSERT_TRUE(bar.InsertItem(1, L"Tools", MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(tools->m_hMenu),
                             static_cast<CImageList*>(nullptr), 0));
  // The menu reads Foreign, Tools, File, while the records read File, Tools: position 1 was used
  // directly as the record index.
  EXPECT_EQ((std::vector<std::wstring>{L"File", L"Tools"}), Texts(bar));
  EXPECT_TRUE(OwnerDrawn(bar, 1)) << "no refresh made the new popup a string popup";
  EXPECT_TRUE(CBitmapMenu::IsBitmapMenuPopup(tools->m_hMenu));
  ASSERT_TRUE(bar.AppendItem(L"Help", MF_STRING, 7, static_cast<CImageList*>(nullptr), 0));
  // Appending through the image list overload does not refresh the bar either, so the popup is
  // still owner-drawn.
  EXPECT_TRUE(OwnerDrawn(bar, 1));
}

TEST(BitmapMenuEditImages, ModifyWithABitmapAndASwatch) {
  RegisterMenu(48500, MenuTemplate()
                          .Popup(u"A")
                          .Item(10, u"One")
                          .Item(20, u"Shared", true)
                          .Popup(u"B", true)
                          .Item(20, u"Shared", true)
                          .Bytes());
  CBitmapMenu bar;
  ASSERT_TRUE(bar.LoadMenuResource(48500));
  auto* a = dynamic_cast<CBitmapMenu*>(bar.GetSubMenu(0));
  auto* b = dynamic_cast<CBitmapMenu*>(bar.GetSubMenu(1));
  ASSERT_TRUE(a != nullptr && b != nullptr);

  CBitmap red;
  SolidBitmap(red, kRed);
  // One bitmap serves both occurrences of command 20, and each record ends up with an image that
  // can be drawn.
  EXPECT_TRUE(bar.ModifyItem(L"Red", 20, &red));
  for (CBitmapMenuData* record : {a->m_items.GetAt(1), b->m_items.GetAt(0)}) {
    EXPECT_EQ(L"Red", Wide(record->m_text));
    EXPECT_EQ(0, record->m_bitmapId);
    ASSERT_NE(nullptr, record->m_imageList);
    EXPECT_EQ(kRed, ImagePixel(*record, 8, 7));
  }

  // Width and height of the inner rectangle. Centred in 16 x 15 it starts at ((16 - 10) / 2, (15 -
  // 8) / 2) = (3, 3) in whole numbers, which is where the pen colour is expected; (8, 7) lies
  // inside it and (1, 1) outside.
  const int inner[2] = {10, 8};
  EXPECT_TRUE(bar.ModifyItemSwatch("Swatch", 10, kBlue, RGB(0, 0, 0), -1, inner));
  CBitmapMenuData& swatch = *a->m_items.GetAt(0);
  EXPECT_EQ(L"Swatch", Wide(swatch.m_text));
  EXPECT_EQ(0, swatch.m_bitmapId);
  EXPECT_EQ(0, swatch.m_imageIndex);
  ASSERT_NE(nullptr, swatch.m_imageList);
  EXPECT_EQ(kBlue, ImagePixel(swatch, 8, 7)) << "the fill inside";
  EXPECT_EQ(RGB(0, 0, 0), ImagePixel(swatch, 3, 3)) << "the pen at the inner rectangle's corner";
  EXPECT_NE(kBlue, ImagePixel(swatch, 1, 1)) << "the background around it";

  // The sum over all three menus, so a record added for the absent command would show wherever it
  // was put.
  const INT_PTR records = a->m_items.GetSize() + b->m_items.GetSize() + bar.m_items.GetSize();
  EXPECT_FALSE(bar.ModifyItem("Ghost", 99, &red));
  EXPECT_FALSE(bar.ModifyItemSwatch(L"Ghost", 99, kBlue, kBlue, -1, nullptr));
  EXPECT_EQ(records, a->m_items.GetSize() + b->m_items.GetSize() + bar.m_items.GetSize());
}

}  // namespace
