// The report list through its handle: fitted column widths, the header's
// column count, item data and texts, sorting by index and refused indexes.
#include "platform/mfc/list_ctrl.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

int ByTextDescending(LPARAM first, LPARAM second, LPARAM data) {
  auto* list = reinterpret_cast<CListCtrl*>(data);
  return -std::strcmp(list->GetItemText(static_cast<int>(first), 0), list->GetItemText(static_cast<int>(second), 0));
}

TEST(CListCtrl, FitsColumnsCountsHeaderItemsAndSortsByIndex) {
  CListCtrl list;
  EXPECT_EQ(0, list.InsertColumn(0, "Name", LVCFMT_LEFT, 40));
  EXPECT_EQ(1, list.InsertColumn(1, "A rather long column heading", LVCFMT_LEFT, 10));
  EXPECT_EQ(0, list.InsertItem(0, "beta"));
  EXPECT_EQ(1, list.InsertItem(1, "alpha"));
  EXPECT_EQ(2, list.InsertItem(2, "gamma with a longer name"));
  EXPECT_TRUE(list.SetItemText(0, 1, "x"));
  EXPECT_FALSE(list.SetItemText(0, 5, "beyond the columns"));
  EXPECT_FALSE(list.SetItemText(9, 0, "beyond the rows"));
  EXPECT_TRUE(list.SetItemData(1, 11));
  EXPECT_EQ(3, ::SendMessage(list.m_hWnd, LVM_GETITEMCOUNT, 0, 0));

  // The header is child 0 and counts the columns.
  const HWND header = reinterpret_cast<HWND>(::SendMessage(list.m_hWnd, LVM_GETHEADER, 0, 0));
  EXPECT_EQ(header, list.GetHeaderCtrl()->m_hWnd);
  EXPECT_EQ(2, ::SendMessage(header, HDM_GETITEMCOUNT, 0, 0));

  // Fitted to the cells only, column 1 is narrower than its header; with
  // the header it is at least as wide as the header alone.
  list.SetColumnWidth(1, LVSCW_AUTOSIZE);
  const int cells = list.GetColumnWidth(1);
  list.SetColumnWidth(1, LVSCW_AUTOSIZE_USEHEADER);
  const int with_header = list.GetColumnWidth(1);
  EXPECT_GT(with_header, cells);
  list.SetColumnWidth(0, LVSCW_AUTOSIZE);
  const int names = list.GetColumnWidth(0);
  list.SetColumnWidth(0, LVSCW_AUTOSIZE_USEHEADER);
  EXPECT_EQ(names, list.GetColumnWidth(0));  // the cells are wider than "Name"
  EXPECT_FALSE(list.SetColumnWidth(7, 30));

  EXPECT_TRUE(list.SortItemsEx(ByTextDescending, reinterpret_cast<DWORD_PTR>(&list)));
  EXPECT_STREQ("gamma with a longer name", list.GetItemText(0, 0));
  EXPECT_STREQ("beta", list.GetItemText(1, 0));
  EXPECT_STREQ("x", list.GetItemText(1, 1));
  EXPECT_STREQ("alpha", list.GetItemText(2, 0));
  EXPECT_EQ(11u, list.GetItemData(2));

  EXPECT_FALSE(list.DeleteItem(3));
  EXPECT_TRUE(list.DeleteItem(0));
  EXPECT_EQ(2, list.GetItemCount());
  EXPECT_TRUE(list.GetItemText(5, 0).IsEmpty());
  EXPECT_EQ(0u, list.GetItemData(-1));
}

}  // namespace
