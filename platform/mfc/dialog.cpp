// CDialog over headless control models, the driver that tests use to act on a
// modal dialog, and the user actions the driver performs.
#include "platform/mfc/dialog.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/mfc/data_exchange.h"
#include "platform/mfc/dialog_groups.h"
#include "platform/mfc/exception.h"
#include "platform/mfc/message_queue.h"
#include "platform/mfc/modal_loop.h"
#include "platform/mfc/window_style.h"
#include "platform/mfc/window_tree.h"
#include "platform/win32/debug_output.h"
#include "platform/win32/object_notices.h"
#include "platform/win32/keyboard_state.h"

// Runs a modal dialog from template to result. DoModal loads the template, CreateFromTemplate
// makes a window through the installed host or a headless handle, and WM_INITDIALOG reaches
// OnInitDialog through WindowProc. Then the test driver or the user acts until EndDialog stores a
// result, and the controls go before the window. The driver, help hook, host, wait flag and
// failure list are process-wide and read under one mutex. The functions at the end turn user
// actions into the messages a real control would send, so handlers run the same way in tests.
IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
  ON_COMMAND(IDOK, OnOK)
  ON_COMMAND(IDCANCEL, OnCancel)
  ON_COMMAND(ID_HELP, OnHelp)
END_MESSAGE_MAP()

namespace {

// The mutex guards every other field. Callbacks are copied out under the lock and called after it
// is released, because a driver or hook may come back to functions that take the same
// non-recursive mutex.
struct DialogGlobals {
  std::mutex mutex;
  Zav::platform::DialogDriver driver;
  Zav::platform::DialogHelpHook help;
  std::vector<std::string> failures;
  Zav::platform::DialogHost* host = nullptr;
  bool wait_for_user = false;
};

// Allocated once and not deleted, so the state stays usable for code that runs during static
// destruction.
DialogGlobals& Globals() {
  static auto* globals = new DialogGlobals;
  return *globals;
}

void RecordFailure(std::string text) {
  // Printed before the lock is taken and before text is moved from.
  OutputDebugStringA((text + "\n").c_str());
  DialogGlobals& globals = Globals();
  std::lock_guard lock(globals.mutex);
  globals.failures.push_back(std::move(text));
}

using Zav::platform::WindowStyleOf;

// The lock covers only the read of the pointer. Whoever installs a host must keep it alive while a
// dialog may still use it.
Zav::platform::DialogHost* Host() {
  DialogGlobals& globals = Globals();
  std::lock_guard lock(globals.mutex);
  return globals.host;
}

// A control of a class the program registered (the common controls and the
// link control are models, whatever was registered).
bool IsCustomClass(const Zav::platform::DialogItem& item) {
  if (item.kind != Zav::platform::ControlClass::kNamed || !IsRegisteredClass(item.class_name.c_str())) return false;
  std::string lower = item.class_name;
  for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  // rfind with position 0 is a prefix test: "SysListView32" becomes "syslistview32" and is turned
  // away here, so it gets a model even if the class is registered.
  return lower.rfind("sys", 0) != 0 && lower.rfind("msctls_", 0) != 0;
}

// The template font's base units: the average width of the 52 Latin letters
// (rounded) and the font's height, measured through the raster.
void MeasureBaseUnits(const Zav::platform::DialogTemplate& dialog, int& width, int& height) {
  // Every early way out leaves width and height as the caller set them, so a template without a
  // font keeps the dialog's 6 by 13.
  if (dialog.point_size == 0) return;
  HDC dc = CreateCompatibleDC(nullptr);
  if (dc == nullptr) return;
  // Points to pixels at 96 dpi, rounded: 8 points give (768 + 36) / 72 = 11. The minus sign asks
  // CreateFontA for a character height instead of a cell height.
  const int pixels = -static_cast<int>((dialog.point_size * 96 + 36) / 72);
  HFONT font = CreateFontA(pixels, 0, 0, 0, dialog.weight, dialog.italic ? 1 : 0, 0, 0, 1, 0, 0, 0, 0,
                           dialog.face.c_str());
  if (font != nullptr) {
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICA metrics{};
    SIZE extent{};
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    if (GetTextMetricsA(dc, &metrics) && GetTextExtentPoint32A(dc, kLetters, 52, &extent) && extent.cx > 0) {
      // Adding half of 52 rounds to the nearest pixel: an extent of 338 gives 364 / 52 = 7, where
      // plain division would give 6.
      width = static_cast<int>((extent.cx + 26) / 52);
      height = static_cast<int>(metrics.tmHeight);
    }
    // The old font goes back first, since a font must not be deleted while it is selected into a
    // device context.
    SelectObject(dc, old);
    DeleteObject(font);
  }
  DeleteDC(dc);
}

}  // namespace

CDialog::CDialog(UINT template_id, CWnd* parent) : m_nIDHelp(template_id), m_pParentWnd(parent), template_id_(template_id) {}

CDialog::~CDialog() {
  // Covers a dialog made by CreateFromTemplate outside DoModal, which destroys its own window
  // before it returns.
  if (m_hWnd != nullptr) {
    DestroyControls();
    DestroyWindow();
  }
}

// Settles the base units first, then the window, then the controls, because the host sizes the
// window in dialog units and each control needs the parent handle. On false no control has been
// made.
bool CDialog::CreateFromTemplate(const Zav::platform::DialogTemplate& dialog, HWND parent) {
  MeasureBaseUnits(dialog, base_width_, base_height_);
  Zav::platform::DialogHost* host = Host();
  if (host != nullptr) {
    // On screen the controls show their texts in the toolkit's font: its
    // real character size places them, so every text fits as designed.
    int width = 0;
    int height = 0;
    // Both sizes must be positive; otherwise the pair measured through the raster stays whole.
    if (host->MeasureBaseUnits(dialog, width, height) && width > 0 && height > 0) {
      base_width_ = width;
      base_height_ = height;
    }
  }
  windowed_ = host != nullptr && host->CreateDialogWindow(*this, dialog, parent);
  if (!windowed_) {
    // The host declined this dialog, so the loop below must not offer it any controls.
    host = nullptr;
    const HWND handle = Zav::platform::new_headless_window_handle();
    // Gives the new handle a handler that answers 0 until SubclassWindow binds this object to it;
    // if that fails, the registration is taken back.
    Zav::platform::register_window_handler(handle, [](UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
    Zav::platform::KeptWindowState state;
    state.style = dialog.style;
    state.ex_style = dialog.ex_style;
    state.text = dialog.caption;
    Zav::platform::SetKeptState(handle, state);
    Zav::platform::set_window_relation(handle, parent, 0);
    if (!SubclassWindow(handle)) {
      Zav::platform::register_window_handler(handle, nullptr);
      return false;
    }
  }
  const HWND handle = m_hWnd;
  for (const Zav::platform::DialogItem& item : dialog.items) {
    // Only a windowed dialog asks for a custom window. Headless, or when the host returns null,
    // the item falls through and gets a model like any other control.
    if (host != nullptr && IsCustomClass(item)) {
      if (std::unique_ptr<CWnd> custom = host->CreateCustomControl(*this, item)) {
        customs_.emplace_back(static_cast<int>(item.id), std::move(custom));
        continue;
      }
    }
    // A combo brings its own handle, so its style, text and parent are set by hand here, while a
    // ControlModel receives the parent and the item in its constructor.
    if (item.kind == Zav::platform::ControlClass::kComboBox) {
      auto combo = std::make_unique<CComboBox>();
      const HWND control = combo->m_hWnd;
      Zav::platform::KeptWindowState combo_state;
      combo_state.style = item.style;
      combo_state.ex_style = item.ex_style;
      combo_state.text = item.text;
      Zav::platform::SetKeptState(control, combo_state);
      Zav::platform::set_window_relation(control, handle, static_cast<int>(item.id));
      combos_.emplace_back(static_cast<int>(item.id), std::move(combo));
      if (host != nullptr) host->AddControl(*this, item, control);
    } else {
      models_.push_back(std::make_unique<Zav::platform::ControlModel>(handle, item));
      if (host != nullptr) host->AddControl(*this, item, models_.back()->handle());
    }
  }
  return true;
}

// Needs the dialog's handle to find the children, so it must run before DestroyWindow; with no
// handle it does nothing. The host lets go of its native controls first, while the models and
// combos they mirror still exist.
void CDialog::DestroyControls() {
  if (m_hWnd == nullptr) return;
  if (windowed_) {
    if (Zav::platform::DialogHost* host = Host()) host->DestroyDialogWindow(*this);
  }
  for (HWND child : Zav::platform::children_of(m_hWnd)) {
    CWnd* object = CWnd::FromHandlePermanent(child);
    bool owned = false;
    // Combos the dialog still holds are destroyed by combos_.clear() below. A combo handed over by
    // ReleaseOwnedObject now belongs to another object, which is not in this list, so that
    // object's window is destroyed here.
    for (const auto& [id, combo] : combos_) owned = owned || combo.get() == object;
    if (object != nullptr && !owned) {
      object->DestroyWindow();
    }
  }
  combos_.clear();
  models_.clear();
  customs_.clear();
  windowed_ = false;
}

INT_PTR CDialog::DoModal() {
  if (Zav::platform::modal_close_pending()) return IDCANCEL;  // nobody waits for it: the window is closing
  const auto dialog = Zav::platform::LoadDialogTemplate(template_id_);
  if (!dialog) {
    Zav::platform::SayNotice("Dialog template " + std::to_string(template_id_) +
                             " is missing or damaged; the dialog is not shown");
    return -1;
  }
  // A dialog that already has a window is refused with -1, so DoModal cannot be nested on the same
  // object.
  if (m_hWnd != nullptr || !CreateFromTemplate(*dialog, m_pParentWnd != nullptr ? m_pParentWnd->m_hWnd : nullptr)) return -1;
  // Reset for each run, as the same object may be shown again. IDCANCEL is the answer if nothing
  // calls EndDialog.
  ended_ = false;
  result_ = IDCANCEL;
  {
    // On the thread's modal stack before WM_INITDIALOG: a close that arrives
    // while OnInitDialog runs (it may pump messages) ends the dialog too.
    const Zav::platform::ModalLoop modal([this] {
      // A result already given, such as IDOK, must not be overwritten by a late close.
      if (!ended_) EndDialog(IDCANCEL);
    });
    // Zero from the handler means that it set the focus itself, so the focus is left alone.
    if (SendMessage(WM_INITDIALOG, 0, 0) != 0 && !ended_) {
      for (HWND child : Zav::platform::children_of(m_hWnd)) {
        const DWORD style = WindowStyleOf(child);
        if ((style & WS_TABSTOP) != 0 && (style & WS_DISABLED) == 0 && (style & WS_VISIBLE) != 0) {
          GotoDlgCtrl(CWnd::FromHandle(Zav::platform::TabTargetOf(child)));  // a group's checked radio button
          break;
        }
      }
    }
    Zav::platform::DialogDriver driver;
    bool wait_for_user = false;
    {
      DialogGlobals& globals = Globals();
      std::lock_guard lock(globals.mutex);
      // Copied so that the mutex is free while the driver runs; RecordFailure and nested dialogs
      // lock it again.
      driver = globals.driver;
      wait_for_user = globals.wait_for_user;
    }
    // The driver acts as the user; without one, only the program's real user
    // may end a windowed dialog, and a test never waits.
    const auto act = [this, &driver, wait_for_user] {
      // OnInitDialog may have ended the dialog already; then the driver is not called and nothing
      // counts as a failure.
      if (ended_) return;
      // An installed driver takes precedence even if the dialog is windowed and set to wait for
      // the user.
      if (driver) {
        driver(*this);
        if (!ended_) RecordFailure("Dialog " + std::to_string(template_id_) + " was left open by its test driver");
      } else if (!windowed_ || !wait_for_user) {
        RecordFailure("Dialog " + std::to_string(template_id_) + " was opened without a test driver");
      } else {
        // The dialog stays open on purpose: the host's loop goes on until the user's action leads
        // to EndDialog.
        return;
      }
      if (!ended_) EndDialog(IDCANCEL);
    };
    Zav::platform::DialogHost* host = windowed_ ? Host() : nullptr;
    // A close that waits already: the loop ends at once, and nobody is asked.
    if (Zav::platform::modal_close_pending() && !ended_) EndDialog(IDCANCEL);
    if (host != nullptr && !ended_) {
      host->RunModal(*this, act);
    } else {
      act();
    }
  }
  const int result = result_;
  DestroyControls();
  DestroyWindow();
  return result;
}

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  // Failed validation leaves the dialog open, with ended_ untouched, so the user can correct the
  // entry.
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

// Only records the answer; the window stays until DoModal tears it down, so the calling handler
// can still use the controls. If it is called twice, the later result counts.
void CDialog::EndDialog(int result) {
  ended_ = true;
  result_ = result;
}

void CDialog::DoDataExchange(CDataExchange* /*dx*/) {}

BOOL CDialog::UpdateData(BOOL save_and_validate) {
  CDataExchange dx(this, save_and_validate);
  try {
    // A failed exchange leaves DoDataExchange by throwing, so the entries after it are not run and
    // earlier ones keep what they stored. Other exception types pass through to the caller.
    DoDataExchange(&dx);
  } catch (CUserException* failure) {
    // Caught by pointer, so the exception has to be released here.
    failure->Delete();
    return FALSE;
  }
  return TRUE;
}

void CDialog::SetDlgItemText(int id, LPCSTR text) { ::SetWindowTextA(::GetDlgItem(m_hWnd, id), text); }

int CDialog::GetDlgItemText(int id, CString& text) const {
  // Cleared first, so a missing control yields an empty string and length 0 instead of the
  // caller's old text.
  text.Empty();
  const HWND control = ::GetDlgItem(m_hWnd, id);
  if (control == nullptr) return 0;
  CWnd::FromHandle(control)->GetWindowText(text);
  return text.GetLength();
}

void CDialog::CheckDlgButton(int id, UINT check) {
  ::SendMessage(::GetDlgItem(m_hWnd, id), BM_SETCHECK, check, 0);
}

UINT CDialog::IsDlgButtonChecked(int id) const {
  return static_cast<UINT>(::SendMessage(::GetDlgItem(m_hWnd, id), BM_GETCHECK, 0, 0));
}

void CDialog::GotoDlgCtrl(CWnd* control) {
  if (control == nullptr || control->m_hWnd == nullptr) return;
  ::SetFocus(control->m_hWnd);
  // The control's own answer tells whether it takes EM_SETSEL; 0 to -1 then selects the whole
  // text.
  if ((::SendMessage(control->m_hWnd, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) != 0) {
    ::SendMessage(control->m_hWnd, EM_SETSEL, 0, -1);
  }
}

// Horizontal units are quarters of the base width, vertical ones eighths of the base height. With
// 6 by 13, left 7 becomes 42 / 4 = 10 and top 14 becomes 182 / 8 = 22. Multiplying before dividing
// keeps the fraction until the end.
void CDialog::MapDialogRect(LPRECT rect) const {
  if (rect == nullptr) return;
  rect->left = rect->left * base_width_ / 4;
  rect->right = rect->right * base_width_ / 4;
  rect->top = rect->top * base_height_ / 8;
  rect->bottom = rect->bottom * base_height_ / 8;
}

// With duplicate ids the first control in template order is found.
Zav::platform::ControlModel* CDialog::ControlModelOf(int id) const {
  for (const auto& model : models_) {
    if (model->id() == id) return model.get();
  }
  return nullptr;
}

// ReleaseOwnedObject keeps the entry in the list, so a combo that gave up its handle is still
// returned here.
CComboBox* CDialog::OwnedComboOf(int id) const {
  for (const auto& [combo_id, combo] : combos_) {
    if (combo_id == id) return combo.get();
  }
  return nullptr;
}

// Run before another object takes over the handle. Only the binding is dropped; the objects remain
// in their lists until DestroyControls. A handle found in neither list is ignored.
void CDialog::ReleaseOwnedObject(HWND control) {
  for (const auto& [id, combo] : combos_) {
    if (combo->m_hWnd == control) combo->CWnd::Detach();
  }
  // The custom window's object stays: the new object passes messages on to it.
  for (const auto& [id, custom] : customs_) {
    if (custom->m_hWnd == control) custom->CWnd::Detach();
  }
}

void CDialog::OnHelp() { RequestHelp(); }

void CDialog::RequestHelp() {
  Zav::platform::DialogHelpHook hook;
  {
    DialogGlobals& globals = Globals();
    std::lock_guard lock(globals.mutex);
    hook = globals.help;
  }
  // The hook runs outside the lock. Help id 100 is sent as 0x20000 + 0x64 = 0x20064.
  if (hook) hook(HID_BASE_RESOURCE + m_nIDHelp);
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG: {
      LRESULT result = 0;
      // A WM_INITDIALOG entry in the message map replaces the virtual OnInitDialog call, and its
      // result decides about the focus in DoModal.
      if (OnWndMsg(message, wparam, lparam, &result)) return result;
      return OnInitDialog();
    }
    case WM_HELP: {
      // The dialog's own answer first; TRUE ends the request there.
      LRESULT result = 0;
      // A handler that returns 0 has not answered, so the request still goes to the help hook.
      if (OnWndMsg(message, wparam, lparam, &result) && result != 0) return result;
      RequestHelp();
      return TRUE;
    }
    case WM_SYSCOLORCHANGE: {
      const LRESULT result = CWnd::WindowProc(message, wparam, lparam);
      SendMessageToDescendants(WM_SYSCOLORCHANGE, wparam, lparam, TRUE);
      return result;
    }
    // Sent as a command rather than ending the dialog directly, so a derived class's Cancel
    // handling also runs for the close box.
    case WM_CLOSE:
      // The window's close box is the Cancel button.
      ::SendMessage(m_hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
      return 0;
    case WM_DRAWITEM:
    case WM_MEASUREITEM: {
      // Owner-drawn controls draw themselves: the item goes back to the
      // control's own object unless the dialog's map takes it.
      LRESULT result = 0;
      if (OnWndMsg(message, wparam, lparam, &result)) return result;
      return 0;
    }
    // The first child that reports itself as the default push button wins. Without one the answer
    // is IDOK, so Enter still has a command to send.
    case DM_GETDEFID:
      for (HWND child : Zav::platform::children_of(m_hWnd)) {
        if ((::SendMessage(child, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) != 0) {
          return MAKELRESULT(::GetDlgCtrlID(child), DC_HASDEFID);
        }
      }
      return MAKELRESULT(IDOK, DC_HASDEFID);
    default: return CWnd::WindowProc(message, wparam, lparam);
  }
}

namespace Zav::platform {

// Returns the previous driver so that a test can put it back when it is done.
DialogDriver set_dialog_driver(DialogDriver driver) {
  DialogGlobals& globals = Globals();
  std::lock_guard lock(globals.mutex);
  DialogDriver old = std::move(globals.driver);
  globals.driver = std::move(driver);
  return old;
}

std::vector<std::string> recorded_dialog_failures() {
  DialogGlobals& globals = Globals();
  std::lock_guard lock(globals.mutex);
  // A copy made under the lock, so the caller can read it while further failures are recorded.
  return globals.failures;
}

void clear_recorded_dialog_failures() {
  DialogGlobals& globals = Globals();
  std::lock_guard lock(globals.mutex);
  globals.failures.clear();
}

DialogHost* set_dialog_host(DialogHost* host) {
  DialogGlobals& globals = Globals();
  std::lock_guard lock(globals.mutex);
  DialogHost* old = globals.host;
  globals.host = host;
  return old;
}

void set_dialogs_wait_for_user(bool wait) {
  DialogGlobals& globals = Globals();
  std::lock_guard lock(globals.mutex);
  globals.wait_for_user = wait;
}

bool dialogs_wait_for_user() {
  DialogGlobals& globals = Globals();
  std::lock_guard lock(globals.mutex);
  return globals.wait_for_user;
}

DialogHelpHook set_dialog_help_hook(DialogHelpHook hook) {
  DialogGlobals& globals = Globals();
  std::lock_guard lock(globals.mutex);
  DialogHelpHook old = std::move(globals.help);
  globals.help = std::move(hook);
  return old;
}

void DialogClick(CDialog& dialog, int id) {
  // Models carry out the action themselves. What follows serves controls without one, such as
  // combos and custom windows, and sends the dialog the notification in their place.
  if (ControlModel* model = dialog.ControlModelOf(id)) {
    model->Click();
    return;
  }
  const HWND control = ::GetDlgItem(dialog.m_hWnd, id);
  if (control == nullptr || !IsWindowEnabled(control)) return;
  ::SendMessage(dialog.m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(control));
}

void DialogType(CDialog& dialog, int id, const char* text) {
  if (ControlModel* model = dialog.ControlModelOf(id)) {
    model->Type(text != nullptr ? text : "");
    return;
  }
  const HWND control = ::GetDlgItem(dialog.m_hWnd, id);
  if (control == nullptr || !IsWindowEnabled(control)) return;
  // The low two bits are one field: CBS_SIMPLE is 1, CBS_DROPDOWN 2 and CBS_DROPDOWNLIST 3. The
  // whole field is compared, since testing for bit 2 alone would let a drop-down list through.
  if ((WindowStyleOf(control) & 0x3u) != CBS_DROPDOWN) return;  // only a drop-down combo has an edit
  ::SetWindowTextA(control, text);
  ::SendMessage(dialog.m_hWnd, WM_COMMAND, MAKEWPARAM(id, CBN_EDITCHANGE), reinterpret_cast<LPARAM>(control));
}

void DialogSelect(CDialog& dialog, int id, int index) {
  if (ControlModel* model = dialog.ControlModelOf(id)) {
    model->Select(index);
    return;
  }
  const HWND control = ::GetDlgItem(dialog.m_hWnd, id);
  if (control == nullptr || !IsWindowEnabled(control)) return;
  // An index the combo refuses ends here, before any text changes or CBN_SELCHANGE is sent.
  if (::SendMessage(control, CB_SETCURSEL, static_cast<WPARAM>(index), 0) == CB_ERR) return;
  const auto length = ::SendMessage(control, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  // One extra byte holds the terminator CB_GETLBTEXT writes: a six-letter item needs 7. An error
  // length counts as 0. The text is set before the notification, so a handler reads the new
  // choice.
  std::string text(static_cast<std::size_t>(length > 0 ? length : 0) + 1, '\0');
  ::SendMessage(control, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  ::SetWindowTextA(control, text.c_str());
  ::SendMessage(dialog.m_hWnd, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(control));
}

void DialogDoubleClick(CDialog& dialog, int id, int index) {
  // Acts on models only; for a combo or custom window nothing happens.
  if (ControlModel* model = dialog.ControlModelOf(id)) model->DoubleClick(index);
}

void DialogKey(CDialog& dialog, UINT key) {
  const HWND focus = ::GetFocus();
  switch (key) {
    case VK_RETURN: {
      int id = LOWORD(::SendMessage(dialog.m_hWnd, DM_GETDEFID, 0, 0));
      // A focused push button that is a direct child of the dialog takes Enter over the default
      // button.
      if (focus != nullptr && ::GetParent(focus) == dialog.m_hWnd &&
          (::SendMessage(focus, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0) {
        id = ::GetDlgCtrlID(focus);
      }
      const HWND button = ::GetDlgItem(dialog.m_hWnd, id);
      // Only an existing, disabled button blocks the key. If the dialog has no control with this
      // id, the command is still sent, so OnOK runs without an OK button.
      if (button != nullptr && !IsWindowEnabled(button)) return;
      ::SendMessage(dialog.m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
      return;
    }
    // Needs no Cancel button: without one, lParam is 0 and the command still reaches OnCancel.
    case VK_ESCAPE:
      ::SendMessage(dialog.m_hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                    reinterpret_cast<LPARAM>(::GetDlgItem(dialog.m_hWnd, IDCANCEL)));
      return;
    case VK_F1: {
      HELPINFO info{};
      info.cbSize = sizeof(info);
      info.iContextType = HELPINFO_WINDOW;
      // Help concerns the focused control only if it is a direct child of this dialog; otherwise
      // it concerns the dialog itself. The message goes to the dialog in both cases.
      const HWND about = focus != nullptr && ::GetParent(focus) == dialog.m_hWnd ? focus : dialog.m_hWnd;
      info.iCtrlId = ::GetDlgCtrlID(about);
      info.hItemHandle = about;
      ::SendMessage(dialog.m_hWnd, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
      return;
    }
    default: return;
  }
}

}  // namespace Zav::platform
