// The dialog control helpers over the headless controls: look-ups by data and
// text, fills with their selection and disable rules, the combo exchange by
// item data, list-control columns and sorting, masking and the text sort.
#include "display/controls/dialog_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/mfc/control_models.h"
#include "platform/mfc/data_exchange.h"
#include "platform/mfc/exception.h"
#include "platform/mfc/string_table.h"
#include "tests/display/controls/headless_parent.h"

namespace {

// Copies the item texts out in list order, so one comparison checks the count, the order and the
// wording of a fill together. Item data is not looked at.
std::vector<std::string> Texts(CComboBox& combo) {
  std::vector<std::string> texts;
  for (int i = 0; i < combo.GetCount(); ++i) {
    CString text;
    combo.GetLBText(i, text);
    texts.emplace_back(text.GetString());
  }
  return texts;
}

// Ids of texts registered for these tests only.
constexpr UINT kAbcLower = 61001;
// Differs from kAbcLower in case alone, so a look-up or selection that ignores case meets two
// candidates, and the index it picks shows which one wins.
constexpr UINT kAbcUpper = 61002;
constexpr UINT kOther = 61003;

class DialogHelpers : public testing::Test {
 protected:
  void SetUp() override {
    // The fills are handed ids rather than texts, so the texts have to be registered before a test
    // body runs.
    AfxRegisterString(kAbcLower, "abc");
    AfxRegisterString(kAbcUpper, "ABC");
    AfxRegisterString(kOther, "other");
  }
};

TEST_F(DialogHelpers, LookUpsGiveTheFirstMatchOrMinusOne) {
  CComboBox combo;
  // Both calls ask for something a blank item could match, data 0 and an empty text; with no items
  // the answer still has to be -1, not index 0.
  EXPECT_EQ(-1, FindComboItemByData(combo, 0));  // an empty list
  EXPECT_EQ(-1, FindComboItemByText(combo, ""));
  for (const char* text : {"a", "b", "B", "b"}) combo.AddString(text);
  // 10 + i % 3 gives the items 10, 11, 12 and 10, so the value 10 occurs twice and 12 belongs to
  // "B".
  for (int i = 0; i < 4; ++i) combo.SetItemData(i, static_cast<DWORD_PTR>(10 + i % 3));
  EXPECT_EQ(1, FindComboItemByData(combo, 11));
  EXPECT_EQ(0, FindComboItemByData(combo, 10));  // items 0 and 3 both carry 10
  EXPECT_EQ(-1, FindComboItemByData(combo, 99));
  EXPECT_EQ(2, FindComboItemByText(combo, "B"));  // case-sensitive
  EXPECT_EQ(-1, FindComboItemByText(combo, "c"));
}

TEST_F(DialogHelpers, TreeLookUpWalksDepthFirstThroughAncestorsSiblings) {
  CTreeCtrl tree;
  EXPECT_EQ(nullptr, FindTreeItemByData(tree, 1));
  // Two roots, a with a1 and a11 nested below it, and b with the child b1. Depth first, the order
  // is a, a1, a11, b, b1.
  HTREEITEM a = tree.InsertItem("a");
  HTREEITEM a1 = tree.InsertItem("a1", a);
  HTREEITEM a11 = tree.InsertItem("a11", a1);
  HTREEITEM b = tree.InsertItem("b");
  HTREEITEM b1 = tree.InsertItem("b1", b);
  tree.SetItemData(a, 1);
  tree.SetItemData(a1, 2);
  tree.SetItemData(a11, 3);
  tree.SetItemData(b, 4);
  tree.SetItemData(b1, 3);  // a later item with the same data
  // Both a11 and b1 carry 3. A walk level by level would reach b1 first, as it lies one level
  // higher, so a11 as the answer pins the depth-first order.
  EXPECT_EQ(a11, FindTreeItemByData(tree, 3));
  EXPECT_EQ(b, FindTreeItemByData(tree, 4));  // reached from a11 through its grandparent's sibling
  EXPECT_EQ(nullptr, FindTreeItemByData(tree, 9));
}

TEST_F(DialogHelpers, ListLookUps) {
  CListCtrl view;
  view.InsertColumn(0, "Name");
  view.InsertItem(0, "x");
  view.InsertItem(1, "y");
  view.SetItemData(1, 77);
  EXPECT_EQ(1, FindListCtrlItemByData(view, 77));
  EXPECT_EQ(-1, FindListCtrlItemByData(view, 78));
}

// The text fills take the last match where the value fills take the first: "abc" fits items 0 and
// 1 when case is ignored, and item 1 is selected. A null or unknown text falls back to item 0.
TEST_F(DialogHelpers, FillsSelectByTextTheLastMatchIgnoringCase) {
  struct Case {
    const char* wanted;
    int selected;
  };
  const Case cases[] = {{"abc", 1}, {"ABC", 1}, {nullptr, 0}, {"zzz", 0}, {"OTHER", 2}};
  const UINT ids[] = {kAbcLower, kAbcUpper, kOther};
  for (const Case& c : cases) {
    CComboBox combo;
    // A fill replaces what the list held; were this item kept, the list below would have four
    // texts and every index would shift by one.
    combo.AddString("left over");
    FillComboSelectText(combo, ids, nullptr, 3, FALSE, c.wanted);
    EXPECT_EQ((std::vector<std::string>{"abc", "ABC", "other"}), Texts(combo));
    EXPECT_EQ(c.selected, combo.GetCurSel()) << (c.wanted ? c.wanted : "null");
  }
}

TEST_F(DialogHelpers, FillsSelectByValueTheFirstMatchElseItemZero) {
  struct Case {
    int wanted;
    int selected;
  };
  // 20 is carried by items 1 and 3, and the first of them is selected. Neither -1 nor 99 is among
  // the data, so both select item 0.
  const Case cases[] = {{30, 2}, {20, 1}, {-1, 0}, {99, 0}};
  CStringArray strings;
  for (const char* text : {"ten", "twenty", "thirty", "twenty again"}) strings.Add(text);
  // Runs parallel to the strings: entry i becomes the data of item i.
  const DWORD_PTR data[] = {10, 20, 30, 20};
  for (const Case& c : cases) {
    CComboBox combo;
    FillComboFromStrings(combo, strings, data, FALSE, c.wanted);
    EXPECT_EQ(c.selected, combo.GetCurSel()) << c.wanted;
    EXPECT_EQ(30u, combo.GetItemData(2));
  }
  CComboBox empty;
  CStringArray none;
  // With no strings the null data array has nothing to supply, and the disable flag, though TRUE,
  // leaves the box enabled: it acts on exactly one item, not on "fewer than two".
  FillComboFromStrings(empty, none, nullptr, TRUE, 5);
  EXPECT_EQ(0, empty.GetCount());
  EXPECT_TRUE(::IsWindowEnabled(empty.m_hWnd));
}

TEST_F(DialogHelpers, TheDisableFlagDisablesOnlyASingleItemControl) {
  const UINT one[] = {kOther};
  const UINT two[] = {kAbcLower, kOther};
  CComboBox single;
  FillComboFromStringIds(single, one, nullptr, 1, TRUE, -1);
  EXPECT_FALSE(::IsWindowEnabled(single.m_hWnd));
  CComboBox pair;
  FillComboFromStringIds(pair, two, nullptr, 2, TRUE, -1);
  EXPECT_TRUE(::IsWindowEnabled(pair.m_hWnd));
  CComboBox flagOff;
  FillComboFromStringIds(flagOff, one, nullptr, 1, FALSE, -1);
  EXPECT_TRUE(::IsWindowEnabled(flagOff.m_hWnd));
}

TEST_F(DialogHelpers, ListBoxFillsFollowTheSameRules) {
  zav_test::HeadlessParent dialog;
  Zav::platform::DialogItem item;
  item.kind = Zav::platform::ControlClass::kListBox;
  item.id = 100;
  item.style = WS_CHILD | WS_VISIBLE;
  Zav::platform::ControlModel model(dialog.m_hWnd, item);
  CListBox list;
  // The list box only borrows the window that the model made, so the model has to outlive the
  // attachment.
  list.Attach(model.handle());
  const UINT ids[] = {kAbcLower, kAbcUpper};
  const DWORD_PTR data[] = {5, 6};
  FillListBoxFromStringIds(list, ids, data, 2, TRUE, 6);
  EXPECT_EQ(2, list.GetCount());
  EXPECT_EQ(1, list.GetCurSel());
  EXPECT_EQ(0, FindListBoxItemByData(list, 5));
  // The second fill cuts the list from two items to one, which is what lets the flag disable it
  // now. "ABC" selects "abc" at index 0 because case is ignored.
  FillListBoxSelectText(list, ids, nullptr, 1, TRUE, "ABC");
  EXPECT_EQ(1, list.GetCount());
  EXPECT_EQ(0, list.GetCurSel());
  EXPECT_FALSE(::IsWindowEnabled(list.m_hWnd));
  // Gives the handle back before the destructor of list runs; in MFC a window object destroys the
  // window it still holds, and this one came from the model.
  list.Detach();
}

TEST_F(DialogHelpers, ComboItemDataExchange) {
  zav_test::HeadlessParent dialog;
  CComboBox combo;
  // The exchange finds its control by id through the dialog, so the combo must be adopted under
  // 200 before the first DDX call.
  dialog.Adopt(combo.m_hWnd, 200);
  for (const char* text : {"one", "two"}) combo.AddString(text);
  combo.SetItemData(0, 1);
  combo.SetItemData(1, 2);

  // Starts at a value other than 0, so that the 0 expected below can only come from the exchange
  // writing it.
  int value = 7;
  CDataExchange save(&dialog, TRUE);
  DDX_ComboItemData(&save, 200, value);
  EXPECT_EQ(0, value);  // no selection saves 0

  CDataExchange load(&dialog, FALSE);
  value = 2;
  DDX_ComboItemData(&load, 200, value);
  EXPECT_EQ(1, combo.GetCurSel());
  value = 9;
  DDX_ComboItemData(&load, 200, value);
  EXPECT_EQ(-1, combo.GetCurSel());  // no item carries 9: no selection
  // value still holds 9 from the failed load; saving with item 0 selected overwrites it with that
  // item's data, 1.
  combo.SetCurSel(0);
  DDX_ComboItemData(&save, 200, value);
  EXPECT_EQ(1, value);
  EXPECT_STREQ("one", GetComboSelectedText(combo).GetString());
  combo.SetCurSel(-1);
  EXPECT_TRUE(GetComboSelectedText(combo).IsEmpty());
}

TEST_F(DialogHelpers, ColumnsAreSizedToTheirTextsAndAtLeastTenPixels) {
  CListCtrl view;
  view.InsertColumn(0, "");
  view.InsertColumn(1, "A much longer heading");
  EXPECT_EQ(2, GetListCtrlColumnCount(view));
  // Called without a column, it has to size column 1 too: headerWidth below is read with no other
  // call having sized that column.
  AutoSizeListCtrlColumns(view);
  // The model's own answer for an empty column is its cell margin alone.
  view.SetColumnWidth(0, LVSCW_AUTOSIZE_USEHEADER);
  const int emptyWidth = view.GetColumnWidth(0);
  AutoSizeListCtrlColumns(view, 0);
  EXPECT_EQ(std::max(10, emptyWidth), view.GetColumnWidth(0));
  const int headerWidth = view.GetColumnWidth(1);
  EXPECT_GT(headerWidth, 10);
  // The cell text is longer than the heading, so the width must now follow the widest text in the
  // column rather than the heading alone.
  view.InsertItem(0, "");
  view.SetItemText(0, 1, "A cell text that is wider than its heading, by far");
  AutoSizeListCtrlColumns(view, 1);
  EXPECT_GT(view.GetColumnWidth(1), headerWidth);
}

TEST_F(DialogHelpers, ListRowsSortByAColumnInEitherDirection) {
  CListCtrl view;
  view.InsertColumn(0, "Key");
  view.InsertColumn(1, "Name");
  const char* names[] = {"beta", "Alpha", "gamma"};
  for (int i = 0; i < 3; ++i) {
    view.InsertItem(i, std::to_string(i).c_str());
    view.SetItemText(i, 1, names[i]);
  }
  SortListCtrlByColumn(view, 1, FALSE, TRUE);
  EXPECT_STREQ("Alpha", view.GetItemText(0, 1).GetString());
  EXPECT_STREQ("gamma", view.GetItemText(2, 1).GetString());
  // "Alpha" leads here as it does when case is ignored, since 'A' is 65 and 'b' is 98.
  SortListCtrlByColumn(view, 1, TRUE, TRUE);  // capitals first in byte order
  EXPECT_STREQ("Alpha", view.GetItemText(0, 1).GetString());
  SortListCtrlByColumn(view, 1, FALSE, FALSE);
  EXPECT_STREQ("gamma", view.GetItemText(0, 1).GetString());
  EXPECT_STREQ("Alpha", view.GetItemText(2, 1).GetString());
}

TEST_F(DialogHelpers, TextsSortWithTheirValues) {
  struct Case {
    BOOL keepFirst;
    std::vector<std::string> texts;
    std::vector<DWORD> values;
  };
  // The input pairs are All/0, b/1 and a/2. Sorting swaps the last two, and their values move
  // along, giving 0, 2, 1. With keepFirst the first pair stays in place whatever its text.
  const Case cases[] = {
      {TRUE, {"All", "a", "b"}, {0, 2, 1}},
      {FALSE, {"All", "a", "b"}, {0, 2, 1}},  // "All" < "a" in byte order
  };
  for (const Case& c : cases) {
    CStringArray texts;
    CDWordArray values;
    for (const char* text : {"All", "b", "a"}) texts.Add(text);
    for (DWORD value : {0u, 1u, 2u}) values.Add(value);
    SortStringsWithValues(texts, values, c.keepFirst);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(c.texts[i], texts.GetAt(i).GetString());
      EXPECT_EQ(c.values[i], values.GetAt(i));
    }
  }
  CStringArray texts;
  CDWordArray values;
  for (const char* text : {"b", "a"}) texts.Add(text);
  // One value against two texts leaves no pairing to keep, so the sort must not touch either
  // array.
  values.Add(1);
  SortStringsWithValues(texts, values, FALSE);  // sizes differ: untouched
  EXPECT_STREQ("b", texts.GetAt(0).GetString());
}

TEST_F(DialogHelpers, ItemStatesAndMaskingOnDialogItems) {
  zav_test::HeadlessParent dialog;
  Zav::platform::DialogItem item;
  item.kind = Zav::platform::ControlClass::kEdit;
  item.id = 300;
  item.style = WS_CHILD | WS_VISIBLE;
  // The only item on the dialog, with id 300; the calls with 301 below therefore exercise the case
  // of an id that is not there.
  Zav::platform::ControlModel edit(dialog.m_hWnd, item);

  EXPECT_FALSE(EnableDialogItem(nullptr, 300, FALSE));
  EXPECT_FALSE(EnableDialogItem(&dialog, 301, FALSE));
  EXPECT_TRUE(EnableDialogItem(&dialog, 300, FALSE));
  EXPECT_FALSE(::IsWindowEnabled(edit.handle()));
  EXPECT_TRUE(ShowDialogItem(&dialog, 300, FALSE));
  EXPECT_FALSE(::IsWindowVisible(edit.handle()));
  EXPECT_FALSE(ShowDialogItem(&dialog, 301, TRUE));

  // The edit is disabled and hidden by now, and masking still has to work on it.
  // EM_GETPASSWORDCHAR returns the mask character, or 0 when the text is shown plainly.
  EXPECT_TRUE(SetDialogItemMasked(&dialog, 300, TRUE));
  EXPECT_EQ('*', ::SendMessage(edit.handle(), EM_GETPASSWORDCHAR, 0, 0));
  EXPECT_TRUE(SetDialogItemMasked(&dialog, 300, FALSE));
  EXPECT_EQ(0, ::SendMessage(edit.handle(), EM_GETPASSWORDCHAR, 0, 0));
  EXPECT_FALSE(SetDialogItemMasked(&dialog, 301, TRUE));
}

TEST_F(DialogHelpers, PropertySheetTabTakesTheActivePagesText) {
  CPropertySheet sheet("Sheet");
  CString renamed;
  // The driver acts as the user while DoModal runs: it adds the tabs, has the active one renamed,
  // reads the text back and presses Cancel to end the sheet.
  Zav::platform::set_property_sheet_driver([&](CPropertySheet& shown) {
    CTabCtrl* tabs = shown.GetTabControl();
    tabs->InsertItem(0, "first");
    tabs->InsertItem(1, "second");
    SetActiveTabText(shown, "renamed");
    // No page was added to the sheet, so the active index may be negative; tab 0 is read in that
    // case.
    renamed = tabs->GetItemText(shown.GetActiveIndex() < 0 ? 0 : shown.GetActiveIndex());
    shown.PressButton(PSBTN_CANCEL);
  });
  sheet.DoModal();
  // The driver captures the local variable renamed by reference, so it has to be removed before
  // this test returns.
  Zav::platform::set_property_sheet_driver(nullptr);
  EXPECT_STREQ("renamed", renamed.GetString());
}

}  // namespace
