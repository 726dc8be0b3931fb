// The radio group of a dialog control and its checked button, read from the
// controls' styles and check states through their messages.
#include "platform/mfc/dialog_groups.h"

#include <algorithm>
#include <vector>

#include "platform/mfc/control_messages.h"
#include "platform/mfc/window_style.h"
#include "platform/mfc/window_tree.h"

namespace Zav::platform {
namespace {

// Decides which control takes the focus by walking a parent's child windows in order: back to the
// start of the group, then forward until a checked, focusable radio button or the next group turns
// up. Styles and check states are asked for on each call, so nothing is remembered in between.
bool IsGroupRadioButton(HWND control) { return (::SendMessage(control, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) != 0; }

bool GroupMemberTakesFocus(HWND control) {
  const DWORD style = WindowStyleOf(control);
  return (style & WS_DISABLED) == 0 && (style & WS_VISIBLE) != 0;
}

}  // namespace

HWND TabTargetOf(HWND control) {
  if (control == nullptr || !IsGroupRadioButton(control)) return control;
  const std::vector<HWND> all = children_of(::GetParent(control));
  const auto at = std::find(all.begin(), all.end(), control);
  if (at == all.end()) return control;
  std::size_t first = static_cast<std::size_t>(at - all.begin());
  while (first > 0 && (WindowStyleOf(all[first]) & WS_GROUP) == 0) --first;
  for (std::size_t i = first; i < all.size(); ++i) {
    // The `i > first` test lets the starting control carry WS_GROUP itself. With siblings A
    // (group), B, C, D (group) and control C, the scan covers A to C.
    if (i > first && (WindowStyleOf(all[i]) & WS_GROUP) != 0) break;
    const HWND member = all[i];
    if (IsGroupRadioButton(member) && GroupMemberTakesFocus(member) && ::SendMessage(member, BM_GETCHECK, 0, 0) == BST_CHECKED) return member;
  }
  return control;
}

}  // namespace Zav::platform
