// The tree model through its handle: TVM_GETNEXTITEM walks meet the items in
// the model's order, TVM_GETITEM gives their parts, unknown items are refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/mfc/tree_ctrl.h"

namespace {

// Depth-first walk by messages only, as code holding just the handle does.
void Walk(HWND tree, HTREEITEM item, std::vector<std::string>& seen) {
  // The loop follows next siblings and the recursion follows first children, so a parent is
  // recorded before its children, and they before its next sibling. A null item ends the level.
  for (; item != nullptr;
       item = reinterpret_cast<HTREEITEM>(::SendMessage(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item)))) {
    char text[32] = {};
    TVITEM query{};
    query.mask = TVIF_TEXT | TVIF_PARAM | TVIF_CHILDREN;
    query.hItem = item;
    query.pszText = text;
    query.cchTextMax = sizeof text;
    // ASSERT_TRUE returns from this call of Walk alone, not from its callers. A refused item thus
    // cuts its own level short, and the test still goes on to compare the incomplete list.
    ASSERT_TRUE(::SendMessage(tree, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&query)));
    // An entry reads text:data:children, so "Lines:7:1" is the item Lines with item data 7 and a
    // child flag of 1.
    seen.push_back(std::string(text) + ":" + std::to_string(query.lParam) + ":" + std::to_string(query.cChildren));
    const auto child = reinterpret_cast<HTREEITEM>(::SendMessage(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(item)));
    if (child != nullptr) {
      EXPECT_EQ(item, reinterpret_cast<HTREEITEM>(
                          ::SendMessage(tree, TVM_GETNEXTITEM, TVGN_PARENT, reinterpret_cast<LPARAM>(child))));
      Walk(tree, child, seen);
    }
  }
}

TEST(CTreeCtrlMessages, AWalkByHandleMeetsTheModelsItemsInOrder) {
  CTreeCtrl tree;
  const HTREEITEM survey = tree.InsertItem("Survey");
  const HTREEITEM lines = tree.InsertItem("Lines", survey);
  tree.InsertItem("L2", lines);
  // TVI_FIRST puts L1 ahead of the L2 added before it, so the order of the walk differs from the
  // order of insertion.
  tree.InsertItem("L1", lines, TVI_FIRST);
  tree.InsertItem("Targets", survey);
  tree.InsertItem("Vessel");
  tree.SetItemData(lines, 7);
  EXPECT_EQ(&tree, CWnd::FromHandle(tree.m_hWnd));

  std::vector<std::string> seen;
  const auto root = reinterpret_cast<HTREEITEM>(::SendMessage(tree.m_hWnd, TVM_GETNEXTITEM, TVGN_ROOT, 0));
  EXPECT_EQ(tree.GetRootItem(), root);
  Walk(tree.m_hWnd, root, seen);
  // The last number is a flag, not a count: Survey and Lines have two children each and still
  // report 1. Items without SetItemData report data 0.
  EXPECT_EQ((std::vector<std::string>{"Survey:0:1", "Lines:7:1", "L1:0:0", "L2:0:0", "Targets:0:0", "Vessel:0:0"}),
            seen);
  EXPECT_EQ(6, ::SendMessage(tree.m_hWnd, TVM_GETCOUNT, 0, 0));

  // A deleted item is refused; a short buffer gets a cut text.
  tree.DeleteItem(lines);
  TVITEM query{};
  query.mask = TVIF_TEXT;
  query.hItem = lines;
  EXPECT_FALSE(::SendMessage(tree.m_hWnd, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&query)));
  EXPECT_EQ(0, ::SendMessage(tree.m_hWnd, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(lines)));
  // An unknown relation code gives 0 even for a living item, the same answer as for a relative
  // that does not exist.
  EXPECT_EQ(0, ::SendMessage(tree.m_hWnd, TVM_GETNEXTITEM, 0x99, reinterpret_cast<LPARAM>(survey)));
  // Four bytes hold three characters and the terminator. The call still succeeds, so its result
  // does not tell that text was cut.
  char text[4] = {};
  query.hItem = survey;
  query.pszText = text;
  query.cchTextMax = sizeof text;
  EXPECT_TRUE(::SendMessage(tree.m_hWnd, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&query)));
  EXPECT_STREQ("Sur", text);
}

}  // namespace
