// The tab model through its handle: texts by TCM_GETITEM/TCM_SETITEM, the
// selection kept on its tab, refused indexes, and the display area.
#include "platform/mfc/tab_ctrl.h"

#include <gtest/gtest.h>

namespace {

TEST(CTabCtrl, KeepsTabsSelectionAndDisplayArea) {
  CTabCtrl tabs;
  EXPECT_EQ(0, tabs.InsertItem(0, "View"));
  EXPECT_EQ(1, tabs.InsertItem(5, "System"));
  EXPECT_EQ(-1, tabs.InsertItem(-1, "Nowhere"));
  EXPECT_EQ(0, tabs.GetCurSel());
  EXPECT_EQ(0, tabs.SetCurSel(1));
  EXPECT_EQ(-1, tabs.SetCurSel(2));
  // A tab inserted in front keeps the selection on "System".
  EXPECT_EQ(0, tabs.InsertItem(0, "Colours"));
  EXPECT_EQ(2, tabs.GetCurSel());

  TCITEM item{};
  item.mask = TCIF_TEXT;
  item.pszText = const_cast<LPSTR>("Beams");
  EXPECT_TRUE(::SendMessage(tabs.m_hWnd, TCM_SETITEM, 2, reinterpret_cast<LPARAM>(&item)));
  EXPECT_STREQ("Beams", tabs.GetItemText(2));
  EXPECT_FALSE(::SendMessage(tabs.m_hWnd, TCM_SETITEM, 3, reinterpret_cast<LPARAM>(&item)));
  EXPECT_FALSE(::SendMessage(tabs.m_hWnd, TCM_GETITEM, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&item)));
  EXPECT_TRUE(tabs.GetItemText(9).IsEmpty());

  RECT rect{0, 0, 200, 100};
  tabs.AdjustRect(FALSE, &rect);
  EXPECT_GT(rect.top, 0);
  EXPECT_LT(rect.right, 200);
  tabs.AdjustRect(TRUE, &rect);
  EXPECT_EQ(0, rect.top);
  EXPECT_EQ(200, rect.right);
}

}  // namespace
