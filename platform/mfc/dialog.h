// CDialog: a modal dialog made from a compiled extended dialog template. Its
// controls are the headless models (control_models.h, CComboBox), placed as
// children of the dialog's handle, so code that sends control messages,
// exchanges data and validates it runs the same without a display. DoModal
// hands the dialog to the installed test driver once OnInitDialog is done;
// without a driver it records a failure and answers IDCANCEL, never waits.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/mfc/combo_box.h"
#include "platform/mfc/control_models.h"
#include "platform/mfc/dialog_template.h"
#include "platform/mfc/modal_loop.h"
#include "platform/mfc/mfc_string.h"
#include "platform/mfc/wnd.h"

class CDataExchange;

#ifndef ID_HELP
#define ID_HELP 0xE146  // 57670: the Help button and the frame's help command
#endif
#ifndef HID_BASE_RESOURCE
#define HID_BASE_RESOURCE 0x00020000u
#endif
#ifndef WM_INITDIALOG
#define WM_INITDIALOG 0x0110
#endif

class CDialog : public CWnd {
  DECLARE_DYNAMIC(CDialog)

 public:
  CDialog() = default;
  explicit CDialog(UINT template_id, CWnd* parent = nullptr);
  ~CDialog() override;

  // Makes the dialog from its template, runs OnInitDialog, hands it to the
  // driver and returns the EndDialog value; -1 (and one debugger-output line
  // naming the template id) when the template is missing or damaged.
  virtual INT_PTR DoModal();
  // Loads the controls (UpdateData(FALSE)); TRUE puts the focus on the first
  // tab stop.
  virtual BOOL OnInitDialog();
  // Saves and validates (UpdateData(TRUE)) and closes with IDOK only then.
  virtual void OnOK();
  virtual void OnCancel();
  void EndDialog(int result);

  // Runs DoDataExchange in order; the first failure has shown its message
  // and put the focus on its control: FALSE.
  BOOL UpdateData(BOOL save_and_validate = TRUE);
  virtual void DoDataExchange(CDataExchange* dx);

  void SetDlgItemText(int id, LPCSTR text);
  int GetDlgItemText(int id, CString& text) const;
  void CheckDlgButton(int id, UINT check);
  UINT IsDlgButtonChecked(int id) const;
  // Puts the focus on `control`; an edit gets all its text selected.
  void GotoDlgCtrl(CWnd* control);
  // Dialog units to pixels with the template font's base units (those of the
  // font that shows the dialog, when a dialog host measured them).
  void MapDialogRect(LPRECT rect) const;

  UINT GetTemplateId() const { return template_id_; }
  // Whether EndDialog ran since DoModal began.
  bool IsEnded() const { return ended_; }
  // The model behind control `id` (buttons, edits, statics, list boxes);
  // null for another control or id. The test driver acts through it.
  Zav::platform::ControlModel* ControlModelOf(int id) const;
  // The combo box model the dialog made for control `id`, or null.
  CComboBox* OwnedComboOf(int id) const;
  // Hands the handle of a combo the dialog made over to another object
  // (DDX_Control); the dialog's own object lets go of it.
  void ReleaseOwnedObject(HWND control);

  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

 protected:
  UINT m_nIDHelp = 0;
  CWnd* m_pParentWnd = nullptr;

  afx_msg void OnHelp();
  // Makes the dialog's handle under `parent` and its controls from the
  // template (property pages use this under their sheet).
  bool CreateFromTemplate(const Zav::platform::DialogTemplate& dialog, HWND parent);
  void DestroyControls();

  DECLARE_MESSAGE_MAP()

 private:
  void RequestHelp();

  UINT template_id_ = 0;
  int base_width_ = 6;
  int base_height_ = 13;
  bool ended_ = false;
  int result_ = IDCANCEL;
  std::vector<std::unique_ptr<Zav::platform::ControlModel>> models_;
  std::vector<std::pair<int, std::unique_ptr<CComboBox>>> combos_;
  // Windowed: the raster-painted windows of custom-class controls, kept
  // while the dialog lives (a subclassing object passes messages on to them).
  std::vector<std::pair<int, std::unique_ptr<CWnd>>> customs_;
  bool windowed_ = false;

 public:
  // Whether the dialog is shown as a native window (a dialog host took it).
  bool IsWindowed() const { return windowed_; }
};

namespace Zav::platform {

// What a test does with a modal dialog: runs once OnInitDialog is done and
// should end it (EndDialog, or a click on OK or Cancel).
using DialogDriver = std::function<void(CDialog& dialog)>;
// Installs the driver for later dialogs and returns the one it replaces.
DialogDriver set_dialog_driver(DialogDriver driver);

// What went wrong with modal dialogs in this process (opened without a
// driver, left open by the driver); tests check it is empty.
std::vector<std::string> recorded_dialog_failures();
void clear_recorded_dialog_failures();

// Receives the help context of a help request the dialog itself did not
// answer (0x20000 + template id). The window backend passes it to
// CWinApp::HtmlHelp; headless nothing happens.
using DialogHelpHook = std::function<void(DWORD_PTR context)>;
DialogHelpHook set_dialog_help_hook(DialogHelpHook hook);

// The user's actions, as a driver performs them. Each does nothing to a
// disabled control.
// A click on control `id` (buttons: checks, radio groups, BN_CLICKED).
void DialogClick(CDialog& dialog, int id);
// Typing: replaces the text of edit or drop-down combo `id` (EN_CHANGE or
// CBN_EDITCHANGE).
void DialogType(CDialog& dialog, int id, const char* text);
// Chooses item `index` of list box or combo `id` (LBN_SELCHANGE with
// LBS_NOTIFY, CBN_SELCHANGE; a combo's text becomes the item's).
void DialogSelect(CDialog& dialog, int id, int index);
void DialogDoubleClick(CDialog& dialog, int id, int index);
// A key to the dialog: VK_RETURN presses the default button (or the focused
// push button), VK_ESCAPE is IDCANCEL, VK_F1 sends WM_HELP for the focus.
void DialogKey(CDialog& dialog, UINT key);

// The windowed side of modal dialogs, which the window backend installs. With
// none (or when it declines), dialogs run headless over their models.
class DialogHost {
 public:
  virtual ~DialogHost() = default;
  // The base units (average character width and height in pixels) of the
  // font that stands in for the template's font on screen, which turn dialog
  // units into pixels; false keeps those of the raster's font.
  virtual bool MeasureBaseUnits(const DialogTemplate& /*dialog_template*/, int& /*width*/, int& /*height*/) {
    return false;
  }
  // Makes the dialog's native window under `parent`, its client sized from
  // the template in dialog units, with `dialog` as its object; false leaves
  // the dialog headless.
  virtual bool CreateDialogWindow(CDialog& dialog, const DialogTemplate& dialog_template, HWND parent) = 0;
  // Shows the model or combo behind handle `control` (made from `item`) as a
  // native control that mirrors it.
  virtual void AddControl(CDialog& dialog, const DialogItem& item, HWND control) = 0;
  // A control of a registered class: a raster-painted window of that class
  // under the dialog, or null when it cannot be made.
  virtual std::unique_ptr<CWnd> CreateCustomControl(CDialog& dialog, const DialogItem& item) = 0;
  // Shows the dialog and runs a nested loop until EndDialog; `inside` runs
  // once within the loop when the window is up.
  virtual void RunModal(CDialog& dialog, const std::function<void()>& inside) = 0;
  // Brings the native controls up to date with their models.
  virtual void Refresh(CDialog& dialog) = 0;
  // Lets go of the native controls before the dialog's window goes.
  virtual void DestroyDialogWindow(CDialog& dialog) = 0;
};

// Installs the host (not owned; null: headless dialogs) and returns the old one.
DialogHost* set_dialog_host(DialogHost* host);
// Whether a windowed dialog without a test driver waits for the user (the
// program) or ends at once with IDCANCEL and a recorded failure (tests).
void set_dialogs_wait_for_user(bool wait);
bool dialogs_wait_for_user();

}  // namespace Zav::platform
