// The parent and id table of windows, and the desktop window's handle.
#include "platform/mfc/window_tree.h"

#include <map>
#include <mutex>

#include "platform/win32/no_destructor.h"

namespace {

// Keeps one process-wide map from window handle to parent and control id, behind one mutex that
// the table's readers and writers hold for the whole call. set_window_relation writes an entry,
// forget_window_relation removes it, and in between the lookups answer null or 0 for a handle
// without one. The map does not decide whether a window exists: IsWindow asks the message handler
// registry instead.
struct Relation {
  HWND parent;
  int id;
};

struct Tree {
  std::mutex mutex;
  std::map<HWND, Relation> relations;
};

Tree& TheTree() {
  static Zav::platform::NoDestructor<Tree> tree;
  return tree.get();
}

}  // namespace

HWND GetParent(HWND window) {
  Tree& tree = TheTree();
  std::lock_guard lock(tree.mutex);
  const auto found = tree.relations.find(window);
  return found == tree.relations.end() ? nullptr : found->second.parent;
}

int GetDlgCtrlID(HWND window) {
  Tree& tree = TheTree();
  std::lock_guard lock(tree.mutex);
  const auto found = tree.relations.find(window);
  return found == tree.relations.end() ? 0 : found->second.id;
}

HWND GetDlgItem(HWND parent, int id) {
  Tree& tree = TheTree();
  std::lock_guard lock(tree.mutex);
  for (const auto& [window, relation] : tree.relations) {
    // A null parent matches nothing, so top-level windows, recorded with a null parent, are not
    // found by their id.
    if (relation.parent == parent && relation.id == id && parent != nullptr) return window;
  }
  return nullptr;
}

BOOL IsWindow(HWND window) { return window != nullptr && Zav::platform::window_exists(window) ? TRUE : FALSE; }

HWND GetDesktopWindow() {
  static const HWND desktop = [] {
    const HWND handle = Zav::platform::new_headless_window_handle();
    // The registered handler is what makes IsWindow answer TRUE for this handle.
    Zav::platform::register_window_handler(handle, [](UINT, WPARAM, LPARAM) { return LRESULT{0}; });
    return handle;
  }();
  return desktop;
}

namespace Zav::platform {

void set_window_relation(HWND window, HWND parent, int id) {
  Tree& tree = TheTree();
  std::lock_guard lock(tree.mutex);
  tree.relations[window] = {parent, id};
}

std::vector<HWND> children_of(HWND parent) {
  Tree& tree = TheTree();
  std::lock_guard lock(tree.mutex);
  // The list is a copy, so callers can send messages that change the table after the lock is
  // released.
  std::vector<HWND> children;
  if (parent == nullptr) return children;
  for (const auto& [window, relation] : tree.relations) {
    if (relation.parent == parent) children.push_back(window);
  }
  return children;
}

void forget_window_relation(HWND window) {
  Tree& tree = TheTree();
  std::lock_guard lock(tree.mutex);
  tree.relations.erase(window);
}

}  // namespace Zav::platform
