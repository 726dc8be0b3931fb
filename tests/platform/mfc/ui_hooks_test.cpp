// The headless user interface seen from libraries: message boxes through the
// Win32 hook (with string-table prompts and exception reports), the wait
// cursor count, and combo box and tree fills without a window.
#include "platform/mfc/ui_hooks.h"

#include <gtest/gtest.h>

#include "platform/mfc/combo_box.h"
#include "platform/mfc/file_exception.h"
#include "platform/mfc/string_table.h"
#include "platform/mfc/tree_ctrl.h"

namespace {

TEST(AfxMessageBox, GoesThroughTheMessageBoxHook) {
  // The recorded boxes outlive a single test, so the list is emptied first; boxes left by earlier
  // code would shift the indexes used below.
  Zav::platform::clear_recorded_message_boxes();
  Zav::platform::set_app_name("Marivane");
  // No user answers the box, so the result follows from its buttons: IDYES for MB_YESNO, and IDOK
  // for the box without a type below.
  EXPECT_EQ(IDYES, AfxMessageBox("Continue?", MB_YESNO | MB_ICONQUESTION));
  // The numeric overload takes its prompt from the string table, so the text has to be registered
  // before the box is shown.
  AfxRegisterString(64010, "Prompt from the table");
  EXPECT_EQ(IDOK, AfxMessageBox(64010u));
  // Plain auto makes a copy, so clearing the record further down does not touch these entries.
  const auto calls = Zav::platform::recorded_message_boxes();
  ASSERT_EQ(2u, calls.size());
  EXPECT_EQ("Continue?", calls[0].text);
  EXPECT_EQ("Marivane", calls[0].caption);
  EXPECT_EQ(MB_YESNO | MB_ICONQUESTION, calls[0].type);
  EXPECT_EQ("Prompt from the table", calls[1].text);

  // An exception reports its own message.
  Zav::platform::clear_recorded_message_boxes();
  // The cause picks the sentence and the path is put into it; the 5 given between them does not
  // appear in the message.
  CFileException error(CFileException::accessDenied, 5, "C:\\data\\x.yht");
  error.ReportError();
  ASSERT_EQ(1u, Zav::platform::recorded_message_boxes().size());
  EXPECT_EQ("Access to C:\\data\\x.yht was denied.", Zav::platform::recorded_message_boxes()[0].text);
}

TEST(CWaitCursor, CountsNestedWaits) {
  EXPECT_EQ(0, Zav::platform::wait_cursor_depth());
  {
    CWaitCursor outer;
    {
      CWaitCursor inner;
      // Restore shows the cursor again without adding a level, so the depth stays at 2, one for
      // each living object.
      inner.Restore();
      EXPECT_EQ(2, Zav::platform::wait_cursor_depth());
    }
    EXPECT_EQ(1, Zav::platform::wait_cursor_depth());
  }
  EXPECT_EQ(0, Zav::platform::wait_cursor_depth());

  int changes = 0;
  // The hook gets +1 at the start, 0 for a restore and -1 at the end. Counting 0 as 100 gives 1 +
  // 100 - 1 = 100, so a missing or doubled restore, or a start without its end, changes the sum.
  Zav::platform::set_wait_cursor_hook([&](int change) { changes += change == 0 ? 100 : change; });
  {
    CWaitCursor wait;
    wait.Restore();
  }
  // The lambda refers to the local variable, so the hook has to be taken off before the test
  // returns.
  Zav::platform::set_wait_cursor_hook(nullptr);
  EXPECT_EQ(100, changes);  // +1, restore, -1
}

TEST(CComboBox, FilledByMembersOrMessages) {
  CComboBox combo;
  combo.SetRedraw(FALSE);
  EXPECT_FALSE(combo.IsRedrawOn());
  EXPECT_EQ(0, combo.AddString("ddd;mm;ss.sss H"));
  // Library code that only has the handle sends the messages itself.
  HWND window = combo.GetSafeHwnd();
  EXPECT_EQ(&combo, CWnd::FromHandle(window)) << "the combo box is the CWnd of its handle";
  EXPECT_TRUE(CWnd::FromHandle(window)->IsKindOf(RUNTIME_CLASS(CComboBox)));
  const LRESULT index = SendMessage(window, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("+ddd.ddddddd"));
  EXPECT_EQ(1, index);
  SendMessage(window, CB_SETITEMDATA, static_cast<WPARAM>(index), 7);
  combo.SetItemData(0, 5);
  // Inserting at 0 moves both earlier items up by one and their data goes with them: the 5 from
  // index 0 to 1, the 7 from 1 to 2.
  EXPECT_EQ(0, combo.InsertString(0, "first"));
  ASSERT_EQ(3, combo.GetCount());
  EXPECT_EQ(5u, combo.GetItemData(1));
  EXPECT_EQ(7u, combo.GetItemData(2));
  EXPECT_EQ(static_cast<DWORD_PTR>(CB_ERR), combo.GetItemData(3));

  EXPECT_EQ(2, combo.SetCurSel(2));
  EXPECT_EQ(2, combo.GetCurSel());
  CString text;
  combo.GetLBText(2, text);
  EXPECT_STREQ("+ddd.ddddddd", text);
  // An index out of range fails and also clears the selection; the earlier 2 is not kept.
  EXPECT_EQ(CB_ERR, combo.SetCurSel(9));
  EXPECT_EQ(CB_ERR, combo.GetCurSel());
  // FindString compares the start of an item without regard to case, and -1 begins at the top, so
  // "DDD" meets "ddd;mm;ss.sss H" at 1. FindStringExact needs the whole text and fails.
  // SelectString searches like FindString and selects what it finds.
  EXPECT_EQ(1, combo.FindString(-1, "DDD"));
  EXPECT_EQ(CB_ERR, combo.FindStringExact(-1, "DDD"));
  EXPECT_EQ(0, combo.SelectString(-1, "FIR"));
  EXPECT_EQ(0, combo.GetCurSel());

  // The result is the number of items left, 3 - 1 = 2, not an index.
  EXPECT_EQ(2, combo.DeleteString(1));
  combo.ResetContent();
  EXPECT_EQ(0, combo.GetCount());
  combo.SetRedraw(TRUE);
  EXPECT_TRUE(combo.IsRedrawOn());
}

TEST(CTreeCtrl, InsertFindAndDelete) {
  CTreeCtrl tree;
  HTREEITEM system = tree.InsertItem("Echo sounder", 3, 3);
  HTREEITEM second = tree.InsertItem("Beta", 1, 1, system);
  // TVI_FIRST puts this item before "Beta" although it is added later; the sibling checks below
  // rely on the order alpha, Beta, Gamma.
  HTREEITEM first = tree.InsertItem("alpha", 1, 1, system, TVI_FIRST);
  HTREEITEM sorted = tree.InsertItem("Gamma", 1, 1, system, TVI_SORT);  // after "Beta"
  ASSERT_NE(nullptr, sorted);
  EXPECT_TRUE(tree.SetItemData(second, 42));
  EXPECT_EQ(42u, tree.GetItemData(second));
  EXPECT_EQ(4u, tree.GetCount());

  EXPECT_EQ(system, tree.GetRootItem());
  EXPECT_EQ(first, tree.GetChildItem(system));
  EXPECT_EQ(second, tree.GetNextSiblingItem(first));
  EXPECT_EQ(sorted, tree.GetNextSiblingItem(second));
  EXPECT_EQ(system, tree.GetParentItem(sorted));
  int image = 0;
  int selected = 0;
  ASSERT_TRUE(tree.GetItemImage(system, image, selected));
  EXPECT_EQ(3, image);
  EXPECT_STREQ("alpha", tree.GetItemText(first));

  EXPECT_TRUE(tree.DeleteItem(system));  // with its children
  EXPECT_EQ(0u, tree.GetCount());
  EXPECT_FALSE(tree.DeleteItem(second));  // gone with its parent
  // A deleted item reads as data 0, just like an item whose data was not set, so 0 does not prove
  // that the item exists.
  EXPECT_EQ(0u, tree.GetItemData(second));
  EXPECT_EQ(nullptr, tree.InsertItem("orphan", second));
  tree.InsertItem("x");
  EXPECT_TRUE(tree.DeleteAllItems());
  EXPECT_EQ(nullptr, tree.GetRootItem());
}

}  // namespace
