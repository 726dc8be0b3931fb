// CTreeCtrl: a tree of nodes owned by their parents under an invisible root,
// with the set of live nodes to check handles against.
#include "platform/mfc/tree_ctrl.h"

#include <algorithm>

// Holds a tree whose nodes are owned by their parents' children vectors, starting at root_, an
// invisible node that is never handed out as an item. A handle is simply the node's address, and
// items_ lists the addresses now in the tree, so lookups go through ItemNode before a handle is
// followed. Inserting and deleting must therefore change the children vectors and items_ together.
// The headless handle's registered handler and WindowProc both lead to HandleMessage, which only
// reads the tree; changes come through the methods.
IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)

CTreeCtrl::CTreeCtrl() : headless_(Zav::platform::new_headless_window_handle()), root_(std::make_unique<Node>()) {
  Zav::platform::register_window_handler(
      headless_, [this](UINT message, WPARAM wparam, LPARAM lparam) { return HandleMessage(message, wparam, lparam); });
  CWnd::Attach(headless_);
}

CTreeCtrl::~CTreeCtrl() {
  // Detaches only from the object's own handle; another attached window is left as it is.
  if (m_hWnd == headless_) CWnd::Detach();
  // The handler captures this and must not outlive the object.
  Zav::platform::register_window_handler(headless_, nullptr);
}

// For TVM_GETNEXTITEM wparam carries the TVGN_* code and lparam the starting item.
LRESULT CTreeCtrl::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) const {
  switch (message) {
    case TVM_GETCOUNT: return static_cast<LRESULT>(GetCount());
    case TVM_GETNEXTITEM:
      return reinterpret_cast<LRESULT>(GetNextItem(reinterpret_cast<HTREEITEM>(lparam), static_cast<UINT>(wparam)));
    case TVM_GETITEMA: return GetItem(reinterpret_cast<TVITEM*>(lparam));
    default: return 0;
  }
}

HTREEITEM CTreeCtrl::GetNextItem(HTREEITEM item, UINT code) const {
  switch (code) {
    case TVGN_ROOT: return GetRootItem();
    case TVGN_NEXT: return GetNextSiblingItem(item);
    case TVGN_PREVIOUS: return GetPrevSiblingItem(item);
    case TVGN_PARENT: return GetParentItem(item);
    // GetChildItem takes null and TVI_ROOT as the invisible root, so the item is checked first:
    // here both give null, and the first top-level item is asked for with TVGN_ROOT.
    case TVGN_CHILD: return ItemNode(item) != nullptr ? GetChildItem(item) : nullptr;
    default: return nullptr;
  }
}

BOOL CTreeCtrl::GetItem(TVITEM* item) const {
  if (item == nullptr) return FALSE;
  const Node* node = ItemNode(item->hItem);
  if (node == nullptr) return FALSE;
  if ((item->mask & TVIF_TEXT) != 0 && item->pszText != nullptr && item->cchTextMax > 0) {
    // One place of cchTextMax is kept for the terminator, so a buffer of 4 receives at most 3
    // characters.
    const auto length = std::min(node->text.GetLength(), item->cchTextMax - 1);
    std::copy_n(static_cast<LPCSTR>(node->text), length, item->pszText);
    item->pszText[length] = '\0';
  }
  if ((item->mask & TVIF_IMAGE) != 0) item->iImage = node->image;
  if ((item->mask & TVIF_SELECTEDIMAGE) != 0) item->iSelectedImage = node->selected_image;
  // Only the bits the caller asked for in stateMask are reported.
  if ((item->mask & TVIF_STATE) != 0) item->state = node->state & item->stateMask;
  if ((item->mask & TVIF_PARAM) != 0) item->lParam = static_cast<LPARAM>(node->data);
  if ((item->mask & TVIF_CHILDREN) != 0) item->cChildren = node->children.empty() ? 0 : 1;
  return TRUE;
}

HTREEITEM CTreeCtrl::Handle(const Node* node) {
  return reinterpret_cast<HTREEITEM>(const_cast<Node*>(node));
}

// The address is looked up without being followed, so a deleted item's handle or a TVI_* constant
// can be tested. The root is not in items_ and is never returned.
CTreeCtrl::Node* CTreeCtrl::ItemNode(HTREEITEM item) const {
  auto* node = reinterpret_cast<Node*>(item);
  return items_.count(node) ? node : nullptr;
}

CTreeCtrl::Node* CTreeCtrl::ParentNode(HTREEITEM item) const {
  if (item == nullptr || item == TVI_ROOT) return root_.get();
  return ItemNode(item);
}

// A linear search, so stepping through n siblings by handle costs on the order of n * n
// comparisons.
std::size_t CTreeCtrl::IndexOf(const Node* node) {
  const auto& siblings = node->parent->children;
  for (std::size_t i = 0; i < siblings.size(); ++i) {
    if (siblings[i].get() == node) return i;
  }
  return siblings.size();
}

HTREEITEM CTreeCtrl::InsertItem(LPCSTR text, HTREEITEM parent, HTREEITEM after) {
  return InsertItem(TVIF_TEXT, text, 0, 0, 0, 0, 0, parent, after);
}

HTREEITEM CTreeCtrl::InsertItem(LPCSTR text, int image, int selected_image, HTREEITEM parent, HTREEITEM after) {
  return InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, text, image, selected_image, 0, 0, 0, parent,
                    after);
}

HTREEITEM CTreeCtrl::InsertItem(UINT mask, LPCSTR text, int image, int selected_image, UINT state,
                                UINT state_mask, LPARAM lparam, HTREEITEM parent, HTREEITEM after) {
  Node* parent_node = ParentNode(parent);
  if (parent_node == nullptr) return nullptr;
  auto node = std::make_unique<Node>();
  // Parts not named in mask keep the Node defaults: empty text and zeros.
  if (mask & TVIF_TEXT) node->text = text;
  if (mask & TVIF_IMAGE) node->image = image;
  if (mask & TVIF_SELECTEDIMAGE) node->selected_image = selected_image;
  if (mask & TVIF_STATE) node->state = state & state_mask;
  if (mask & TVIF_PARAM) node->data = static_cast<DWORD_PTR>(lparam);
  node->parent = parent_node;

  auto& siblings = parent_node->children;
  // Appending is the default, which also covers TVI_LAST and a null after.
  std::size_t at = siblings.size();
  if (after == TVI_FIRST) {
    at = 0;
  } else if (after == TVI_SORT) {
    // Goes before the first sibling with a greater text, so equal texts stay in insertion order:
    // "b" into "A", "B", "c" lands at 2. The result is sorted only if the siblings already were.
    at = static_cast<std::size_t>(
        std::find_if(siblings.begin(), siblings.end(),
                     [&](const std::unique_ptr<Node>& sibling) { return sibling->text.CompareNoCase(node->text) > 0; }) -
        siblings.begin());
  } else if (after != TVI_LAST && after != nullptr) {
    const Node* previous = ItemNode(after);
    // after must be a child of this very parent. On refusal the new node is freed by its
    // unique_ptr and the tree is unchanged.
    if (previous == nullptr || previous->parent != parent_node) return nullptr;
    at = IndexOf(previous) + 1;
  }
  // The address is taken before the move empties the pointer. Nodes live on the heap, so handles
  // stay good when the children vector grows or shifts.
  Node* raw = node.get();
  siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(at), std::move(node));
  items_.insert(raw);
  return Handle(raw);
}

// Works from the leaves up and only unregisters; the nodes must still exist while it runs.
void CTreeCtrl::Forget(Node* node) {
  for (auto& child : node->children) Forget(child.get());
  items_.erase(node);
}

BOOL CTreeCtrl::DeleteItem(HTREEITEM item) {
  if (item == TVI_ROOT) return DeleteAllItems();
  Node* node = ItemNode(item);
  if (node == nullptr) return FALSE;
  // Must come before the erase, which frees the node and, through its children vector, everything
  // below it.
  Forget(node);
  auto& siblings = node->parent->children;
  siblings.erase(siblings.begin() + static_cast<std::ptrdiff_t>(IndexOf(node)));
  return TRUE;
}

BOOL CTreeCtrl::DeleteAllItems() {
  // Frees every item but keeps the root itself, so the tree can be filled again at once.
  root_->children.clear();
  items_.clear();
  return TRUE;
}

BOOL CTreeCtrl::SetItemData(HTREEITEM item, DWORD_PTR data) {
  Node* node = ItemNode(item);
  if (node == nullptr) return FALSE;
  node->data = data;
  return TRUE;
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM item) const {
  const Node* node = ItemNode(item);
  // An unknown item gives the same 0 as an item whose data is 0.
  return node ? node->data : 0;
}

BOOL CTreeCtrl::SetItemText(HTREEITEM item, LPCSTR text) {
  Node* node = ItemNode(item);
  if (node == nullptr) return FALSE;
  node->text = text;
  return TRUE;
}

CString CTreeCtrl::GetItemText(HTREEITEM item) const {
  const Node* node = ItemNode(item);
  return node ? node->text : CString();
}

BOOL CTreeCtrl::SetItemImage(HTREEITEM item, int image, int selected_image) {
  Node* node = ItemNode(item);
  if (node == nullptr) return FALSE;
  node->image = image;
  node->selected_image = selected_image;
  return TRUE;
}

BOOL CTreeCtrl::GetItemImage(HTREEITEM item, int& image, int& selected_image) const {
  const Node* node = ItemNode(item);
  // On failure image and selected_image are left untouched.
  if (node == nullptr) return FALSE;
  image = node->image;
  selected_image = node->selected_image;
  return TRUE;
}

UINT CTreeCtrl::GetItemState(HTREEITEM item, UINT state_mask) const {
  const Node* node = ItemNode(item);
  return node ? (node->state & state_mask) : 0;
}

BOOL CTreeCtrl::SetItemState(HTREEITEM item, UINT state, UINT state_mask) {
  Node* node = ItemNode(item);
  if (node == nullptr) return FALSE;
  // Bits outside state_mask keep their value: state 5 with new bits 2 under mask 3 becomes 4 | 2 =
  // 6.
  node->state = (node->state & ~state_mask) | (state & state_mask);
  return TRUE;
}

HTREEITEM CTreeCtrl::GetRootItem() const {
  return root_->children.empty() ? nullptr : Handle(root_->children.front().get());
}

HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM item) const {
  // ParentNode rather than ItemNode, so that null and TVI_ROOT lead to the top-level items.
  const Node* node = ParentNode(item);
  if (node == nullptr || node->children.empty()) return nullptr;
  return Handle(node->children.front().get());
}

HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM item) const {
  const Node* node = ItemNode(item);
  if (node == nullptr) return nullptr;
  const std::size_t next = IndexOf(node) + 1;
  // Top-level items need no special case, since their parent is root_ and its children are their
  // siblings.
  return next < node->parent->children.size() ? Handle(node->parent->children[next].get()) : nullptr;
}

HTREEITEM CTreeCtrl::GetPrevSiblingItem(HTREEITEM item) const {
  const Node* node = ItemNode(item);
  if (node == nullptr) return nullptr;
  const std::size_t index = IndexOf(node);
  return index > 0 ? Handle(node->parent->children[index - 1].get()) : nullptr;
}

HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM item) const {
  const Node* node = ItemNode(item);
  // The root has no public handle, so a top-level item reports null, just as an unknown one does.
  if (node == nullptr || node->parent == root_.get()) return nullptr;
  return Handle(node->parent);
}

BOOL CTreeCtrl::ItemHasChildren(HTREEITEM item) const {
  const Node* node = ItemNode(item);
  return node != nullptr && !node->children.empty();
}

LRESULT CTreeCtrl::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  // Answers the range 0x1100 to 0x11FF, which holds the TVM_* codes, for a window other than the
  // headless one; messages in it that HandleMessage does not know return 0 and do not reach CWnd.
  if (m_hWnd != headless_ && message >= 0x1100 && message < 0x1200) return HandleMessage(message, wparam, lparam);
  return CWnd::WindowProc(message, wparam, lparam);
}
