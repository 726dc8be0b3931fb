// CTreeCtrl as library code fills it: items with a text, images, state and
// item data under a parent, found again by their HTREEITEM handles. The items
// live in this object, so fills run and can be checked without a window; a
// windowed tree shows them by walking GetRootItem / GetChildItem /
// GetNextSiblingItem, or through TVM_GETNEXTITEM and TVM_GETITEM sent to the
// control's handle (the tree is a CWnd over a headless handle of its own, as
// CComboBox is). Handles stay valid until their item is deleted; a
// handle that is not an item of this tree is refused (FALSE, null or 0).
#pragma once

#include <memory>
#include <unordered_set>
#include <vector>

#include "platform/mfc/mfc_string.h"
#include "platform/mfc/object.h"
#include "platform/mfc/window_messages.h"
#include "platform/mfc/wnd.h"
#include "platform/win32/types.h"

struct ZavTreeItemTag;
using HTREEITEM = ZavTreeItemTag*;

#define TVI_ROOT (reinterpret_cast<HTREEITEM>(static_cast<ULONG_PTR>(-0x10000)))
#define TVI_FIRST (reinterpret_cast<HTREEITEM>(static_cast<ULONG_PTR>(-0x0FFFF)))
#define TVI_LAST (reinterpret_cast<HTREEITEM>(static_cast<ULONG_PTR>(-0x0FFFE)))
#define TVI_SORT (reinterpret_cast<HTREEITEM>(static_cast<ULONG_PTR>(-0x0FFFD)))

#ifndef TVIF_TEXT
#define TVIF_TEXT 0x0001
#define TVIF_IMAGE 0x0002
#define TVIF_PARAM 0x0004
#define TVIF_STATE 0x0008
#define TVIF_HANDLE 0x0010
#define TVIF_SELECTEDIMAGE 0x0020
#define TVIF_CHILDREN 0x0040
#endif

#ifndef TVM_GETNEXTITEM
#define TVM_GETCOUNT 0x1105
#define TVM_GETNEXTITEM 0x110A
#define TVM_GETITEMA 0x110C
#define TVM_GETITEM TVM_GETITEMA
#endif
#ifndef TVGN_ROOT
#define TVGN_ROOT 0x0000
#define TVGN_NEXT 0x0001
#define TVGN_PREVIOUS 0x0002
#define TVGN_PARENT 0x0003
#define TVGN_CHILD 0x0004
#endif

// An item as TVM_GETITEM fills it: hItem names it, mask the parts wanted.
struct TVITEMA {
  UINT mask;
  HTREEITEM hItem;
  UINT state;
  UINT stateMask;
  LPSTR pszText;
  int cchTextMax;
  int iImage;
  int iSelectedImage;
  int cChildren;
  LPARAM lParam;
};
using TVITEM = TVITEMA;

class CTreeCtrl : public CWnd {
  DECLARE_DYNAMIC(CTreeCtrl)

 public:
  CTreeCtrl();
  ~CTreeCtrl() override;
  CTreeCtrl(const CTreeCtrl&) = delete;
  CTreeCtrl& operator=(const CTreeCtrl&) = delete;

  // TVM_GETNEXTITEM with TVGN_ROOT, TVGN_NEXT, TVGN_PREVIOUS, TVGN_PARENT or
  // TVGN_CHILD; null for an unknown item or code.
  HTREEITEM GetNextItem(HTREEITEM item, UINT code) const;
  // TVM_GETITEM: fills the parts of `item` its mask names; FALSE for an
  // unknown item.
  BOOL GetItem(TVITEM* item) const;

  // Inserts under parent (TVI_ROOT: at the top level) after `after`
  // (TVI_FIRST, TVI_LAST, TVI_SORT: in case-blind text order, or a child of
  // parent). Null when parent or after is not valid. Image and selected image
  // default to 0, the data to 0.
  HTREEITEM InsertItem(LPCSTR text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST);
  HTREEITEM InsertItem(LPCSTR text, int image, int selected_image, HTREEITEM parent = TVI_ROOT,
                       HTREEITEM after = TVI_LAST);
  // Only the parts named in mask (TVIF_TEXT, TVIF_IMAGE, TVIF_SELECTEDIMAGE,
  // TVIF_STATE, TVIF_PARAM) are taken.
  HTREEITEM InsertItem(UINT mask, LPCSTR text, int image, int selected_image, UINT state, UINT state_mask,
                       LPARAM lparam, HTREEITEM parent, HTREEITEM after);

  // Deletes an item with everything below it; TVI_ROOT deletes every item.
  BOOL DeleteItem(HTREEITEM item);
  BOOL DeleteAllItems();
  UINT GetCount() const { return static_cast<UINT>(items_.size()); }

  BOOL SetItemData(HTREEITEM item, DWORD_PTR data);
  DWORD_PTR GetItemData(HTREEITEM item) const;
  BOOL SetItemText(HTREEITEM item, LPCSTR text);
  CString GetItemText(HTREEITEM item) const;
  BOOL SetItemImage(HTREEITEM item, int image, int selected_image);
  BOOL GetItemImage(HTREEITEM item, int& image, int& selected_image) const;
  UINT GetItemState(HTREEITEM item, UINT state_mask) const;
  BOOL SetItemState(HTREEITEM item, UINT state, UINT state_mask);

  HTREEITEM GetRootItem() const;
  HTREEITEM GetChildItem(HTREEITEM item) const;  // first child; TVI_ROOT gives the first top item
  HTREEITEM GetNextSiblingItem(HTREEITEM item) const;
  HTREEITEM GetPrevSiblingItem(HTREEITEM item) const;
  HTREEITEM GetParentItem(HTREEITEM item) const;  // null for a top-level item
  BOOL ItemHasChildren(HTREEITEM item) const;

  // Subclassed over a dialog's tree view (DDX_Control), the control's TVM_*
  // messages are answered from this object's items.
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  struct Node {
    CString text;
    int image = 0;
    int selected_image = 0;
    UINT state = 0;
    DWORD_PTR data = 0;
    Node* parent = nullptr;
    std::vector<std::unique_ptr<Node>> children;
  };

  Node* ItemNode(HTREEITEM item) const;    // null unless a live item
  Node* ParentNode(HTREEITEM item) const;  // TVI_ROOT or null: the root
  void Forget(Node* node);                 // drops node and its subtree from items_
  static HTREEITEM Handle(const Node* node);
  // Index of node among its parent's children.
  static std::size_t IndexOf(const Node* node);

  LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) const;

  HWND headless_;
  std::unique_ptr<Node> root_;
  std::unordered_set<const Node*> items_;
};
