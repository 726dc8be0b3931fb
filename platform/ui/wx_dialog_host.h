// The dialog host of the window backend (declared for the property-sheet
// host, which shows windowed pages): dialogs as top-level windows of the wx
// window system with native controls mirroring their models, dialog keys and
// the nested modal loop.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/mfc/dialog.h"
#include "platform/ui/control_aware_window_system.h"
#include "platform/ui/modal_window_run.h"
#include "platform/ui/native_dialog_control.h"

class wxKeyEvent;
class wxTimer;

namespace Zav::ui {

struct DialogState {
  wxWindow* top = nullptr;
  std::vector<std::unique_ptr<NativeDialogControl>> controls;
  // Brings the natives up to date with changes that send no message (the
  // objects of common controls, EnableWindow on a plain handle).
  std::unique_ptr<wxTimer> refresh;
  bool child = false;  // a property page
  // Where the keyboard was when the dialog was made: it goes back there
  // when the modal dialog ends.
  KeyboardBefore keyboard_before;
  ~DialogState();
};

class WxDialogHost final : public Zav::platform::DialogHost {
 public:
  bool MeasureBaseUnits(const Zav::platform::DialogTemplate& dialog_template, int& width, int& height) override;
  bool CreateDialogWindow(CDialog& dialog, const Zav::platform::DialogTemplate& dialog_template, HWND parent) override;
  void AddControl(CDialog& dialog, const Zav::platform::DialogItem& item, HWND control) override;
  std::unique_ptr<CWnd> CreateCustomControl(CDialog& dialog, const Zav::platform::DialogItem& item) override;
  void RunModal(CDialog& dialog, const std::function<void()>& inside) override;
  void Refresh(CDialog& dialog) override;
  void DestroyDialogWindow(CDialog& dialog) override;

  NativeDialogControl* ControlOf(HWND handle) const { return Front().Find(handle); }
  // A page about to be shown: its owner-drawn combos measured, natives up to date.
  void PreparePage(CDialog& page) {
    const auto found = dialogs_.find(&page);
    if (found == dialogs_.end()) return;
    for (const auto& control : found->second.controls) control->MeasureOnce();
    Refresh(page);
  }

 private:
  void OnKey(CDialog& dialog, wxKeyEvent& event);
  void MoveTab(CDialog& dialog, HWND from, bool backwards);
  void MoveInGroup(CDialog& dialog, HWND from, bool backwards);
  // Alt+letter: the control whose text marks `letter` with '&' acts; false
  // when none does.
  bool Mnemonic(CDialog& dialog, HWND focus, int letter);
  // A typed character in a list box or drop-down list: the selection goes to
  // the next item that starts with what was typed (the letters of the last
  // second); false when the focus is no such list.
  bool TypeAhead(CDialog& dialog, NativeDialogControl& control, int typed);

  std::map<CDialog*, DialogState> dialogs_;
  HWND typed_in_ = nullptr;
  std::string typed_;
  long long typed_at_ms_ = 0;
};

// The one instance.
WxDialogHost& DialogHostInstance();
// The property-sheet host (property_sheet_window.cpp).
Zav::platform::PropertySheetHost& SheetHostInstance();

}  // namespace Zav::ui
