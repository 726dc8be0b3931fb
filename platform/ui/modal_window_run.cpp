// One path for the modal run of a dialog's or property sheet's window, so
// that both come up and give the keyboard back alike.
#include "platform/ui/modal_window_run.h"

#include <wx/toplevel.h>
#include <wx/utils.h>
#include <wx/window.h>

#include "platform/mfc/wnd.h"
#include "platform/ui/keyboard_policy.h"
#include "platform/ui/modal_owner.h"
#include "platform/ui/toolkit.h"
#include "platform/ui/wx_window_system.h"

namespace Zav::ui {

KeyboardBefore KeyboardBeforeModal(HWND window, HWND owner) {
  KeyboardBefore before;
  before.focus = ::GetFocus();
  if (before.focus == window || TopLevelWindowOf(before.focus) == window) before.focus = nullptr;
  before.active = before.focus != nullptr ? TopLevelWindowOf(before.focus) : owner;
  return before;
}

ModalWindowRun::ModalWindowRun(HWND window, KeyboardBefore back)
    : window_(window), back_(back) {
  if (wxWindow* const inner = WxWindowOf(window)) top_ = wxGetTopLevelParent(inner);
  if (top_ != nullptr) {
    // Modal for the window manager while the loop runs: a click into the
    // owner activates this window, not the owner.
    MarkModal(*top_, true);
    AskForKeyboardOnMap(*top_);
  }
  ::ShowWindow(window_, SW_SHOW);
  if (top_ != nullptr) disabler_ = std::make_unique<wxWindowDisabler>(top_);
}

void ModalWindowRun::BringUp() {
  if (top_ != nullptr) {
    RunToolkitUntil(
        [](void* context) {
          const wxWeakRef<wxWindow>& top = *static_cast<wxWeakRef<wxWindow>*>(context);
          return top == nullptr || top->IsShownOnScreen();
        },
        &top_, 1000);
  }
  // The keyboard goes to the window, not to whatever window lies under the
  // pointer.
  if (top_ != nullptr) DecideActivationOnceMapped(top_->GetHandle());
  RunToolkitUntil(nullptr, nullptr, 20);
  running_ = std::make_unique<RunningModalWindow>(window_);
}

ModalWindowRun::~ModalWindowRun() {
  if (top_ != nullptr) MarkModal(*top_, false);
  running_.reset();
  // Enabled first, so that the window given the keyboard can take it.
  disabler_.reset();
  GiveKeyboardBack(back_.focus, back_.active);
  ::ShowWindow(window_, SW_HIDE);
}

}  // namespace Zav::ui
