// The wx dialog host: a dialog's window is a top-level window of the wx
// window system, its controls native widgets mirroring the models (or
// raster-painted windows of registered classes), the dialog keys (Enter,
// Escape, F1, Tab through WS_TABSTOP, arrows through groups unless the
// control wants them) and the nested modal loop, and the installation of the
// hosts and of the window system in front of the wx one.
#include "platform/ui/dialog_host.h"

#include <wx/choice.h>
#include <wx/combo.h>
#include <wx/combobox.h>
#include <wx/dcscreen.h>
#include <wx/evtloop.h>
#include <wx/listbox.h>
#include <wx/settings.h>
#include <wx/time.h>
#include <wx/timer.h>
#include <wx/frame.h>
#include <wx/toplevel.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "platform/mfc/control_messages.h"
#include "platform/mfc/dialog.h"
#include "platform/mfc/dialog_groups.h"
#include "platform/mfc/message_queue.h"
#include "platform/mfc/property_sheet.h"
#include "platform/mfc/window_tree.h"
#include "platform/ui/app.h"
#include "platform/ui/modal_owner.h"
#include "platform/ui/native_dialog_control.h"
#include "platform/ui/wx_dialog_host.h"
#include "platform/ui/toolkit.h"
#include "platform/ui/wx_window_system.h"
#include "platform/win32/code_page.h"
#include "platform/win32/keyboard_state.h"

namespace Zav::ui {

namespace {

// The window of a custom-class control: erases with its class's brush, and
// not at all without one, as a registered class does.
class CustomClassWindow final : public CWnd {
 public:
  explicit CustomClassWindow(HBRUSH brush) : brush_(brush) {}
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    if (message == WM_ERASEBKGND) {
      if (brush_ == nullptr) return 0;
      RECT client{};
      ::GetClientRect(handle_, &client);
      FillRect(reinterpret_cast<HDC>(wparam), &client, brush_);
      return 1;
    }
    return CWnd::WindowProc(message, wparam, lparam);
  }
  HWND handle_ = nullptr;  // kept when a subclassing object takes the handle

 private:
  HBRUSH brush_;
};

DWORD StyleOf(HWND window) { return static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)); }

bool CanTakeFocus(HWND control) {
  const DWORD style = StyleOf(control);
  return (style & WS_DISABLED) == 0 && (style & WS_VISIBLE) != 0;
}

wxRect PixelsOf(const CDialog& dialog, const Zav::platform::DialogItem& item) {
  RECT r{item.x, item.y, item.x + item.cx, item.y + item.cy};
  dialog.MapDialogRect(&r);
  return wxRect(r.left, r.top, std::max<int>(r.right - r.left, 1), std::max<int>(r.bottom - r.top, 1));
}

// The font that stands in for the template's: the toolkit's dialog face at
// the template's point size (8 points without one). The controls inherit it.
wxFont DialogFont(const Zav::platform::DialogTemplate& dialog_template) {
  wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
  font.SetPointSize(dialog_template.point_size > 0 ? dialog_template.point_size : 8);
  return font;
}

}  // namespace

DialogState::~DialogState() = default;

bool WxDialogHost::MeasureBaseUnits(const Zav::platform::DialogTemplate& dialog_template, int& width, int& height) {
  // As the system measures a dialog font: the average width of the 52 Latin
  // letters, rounded, and the font's character height.
  wxScreenDC dc;
  dc.SetFont(DialogFont(dialog_template));
  wxCoord letters = 0;
  wxCoord letters_height = 0;
  dc.GetTextExtent("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", &letters, &letters_height);
  const wxCoord character_height = dc.GetCharHeight();
  if (letters <= 0 || character_height <= 0) return false;
  width = static_cast<int>((letters / 26 + 1) / 2);
  height = static_cast<int>(character_height);
  return true;
}

WxDialogHost& DialogHostInstance() {
  static auto* host = new WxDialogHost();
  return *host;
}

bool WxDialogHost::CreateDialogWindow(CDialog& dialog, const Zav::platform::DialogTemplate& dialog_template,
                                      HWND parent) {
  const bool child = (dialog_template.style & WS_CHILD) != 0;
  if (parent != nullptr && WxWindowOf(parent) == nullptr) parent = nullptr;
  if (child && parent == nullptr) return false;  // a page under a headless sheet stays headless
  RECT client{0, 0, dialog_template.cx, dialog_template.cy};
  dialog.MapDialogRect(&client);
  const DWORD style = child ? (dialog_template.style & ~(WS_VISIBLE | WS_POPUP))
                            : (dialog_template.style & ~(WS_VISIBLE | WS_CHILD)) | WS_POPUP;
  const LPCSTR window_class = dialog_template.class_name.empty() ? nullptr : dialog_template.class_name.c_str();
  if (!dialog.CreateEx(dialog_template.ex_style, window_class, dialog_template.caption.c_str(), style, 0, 0,
                       client.right, client.bottom, parent, nullptr, nullptr)) {
    return false;
  }
  wxWindow* top = WxWindowOf(dialog.m_hWnd);
  if (top == nullptr) return false;
  if (auto* frame = dynamic_cast<wxFrame*>(top)) {
    frame->SetWindowStyleFlag(wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxFRAME_NO_TASKBAR);
  }
  top->SetClientSize(client.right, client.bottom);
  DialogState& state = dialogs_[&dialog];
  state.top = top;
  state.child = child;
  if (!child) {
    // The window manager keeps the dialog above the window that opened it
    // (the frame, or the dialog of a nested one) and treats it as a dialog.
    const HWND owner = ModalOwnerFor(parent);
    MakeDialogWindowOf(*top, owner != nullptr ? WxWindowOf(owner) : nullptr);
    // Before the dialog's first control takes the focus.
    state.keyboard_before = KeyboardBeforeModal(dialog.m_hWnd, owner);
  }
  // The template's font, as near as the toolkit has it; the base units that
  // placed the controls were measured in it.
  top->SetFont(DialogFont(dialog_template));
  CDialog* target = &dialog;
  top->Bind(wxEVT_CHAR_HOOK, [this, target](wxKeyEvent& event) {
    if (dialogs_.count(target) == 0) {  // the window outlives its dialog until the toolkit's idle time
      event.Skip();
      return;
    }
    OnKey(*target, event);
  });
  return true;
}

void WxDialogHost::AddControl(CDialog& dialog, const Zav::platform::DialogItem& item, HWND control) {
  const auto found = dialogs_.find(&dialog);
  if (found == dialogs_.end()) return;
  Zav::platform::WindowMessageHandler model = Zav::platform::window_handler(control);
  // A radio button without WS_GROUP right after one of its group joins its native group.
  const NativeDialogControl* radio_group = nullptr;
  if (!found->second.controls.empty() && (item.style & WS_GROUP) == 0) {
    const std::vector<HWND> siblings = Zav::platform::children_of(dialog.m_hWnd);
    const auto at = std::find(siblings.begin(), siblings.end(), control);
    const NativeDialogControl* previous = found->second.controls.back().get();
    if (at != siblings.begin() && at != siblings.end() && *(at - 1) == previous->handle() && previous->IsRadio()) {
      radio_group = previous;
    }
  }
  auto native = std::make_unique<NativeDialogControl>(dialog, item, control, model, found->second.top,
                                                      PixelsOf(dialog, item), radio_group);
  Front().controls[control] = native.get();
  // Messages still reach the model first; its native control follows.
  Zav::platform::register_window_handler(control, [control](UINT message, WPARAM wparam, LPARAM lparam) -> LRESULT {
    if (NativeDialogControl* mirror = Front().Find(control)) return mirror->Handle(message, wparam, lparam);
    return 0;
  });
  found->second.controls.push_back(std::move(native));
}

std::unique_ptr<CWnd> WxDialogHost::CreateCustomControl(CDialog& dialog, const Zav::platform::DialogItem& item) {
  auto window = std::make_unique<CustomClassWindow>(ClassBrushOf(item.class_name.c_str()));
  const wxRect at = PixelsOf(dialog, item);
  if (!window->CreateEx(item.ex_style, item.class_name.c_str(), item.text.c_str(), item.style | WS_CHILD, at.x, at.y,
                        at.width, at.height, dialog.m_hWnd, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(item.id)),
                        nullptr)) {
    return nullptr;
  }
  window->handle_ = window->m_hWnd;
  return window;
}

void WxDialogHost::Refresh(CDialog& dialog) {
  const auto found = dialogs_.find(&dialog);
  if (found == dialogs_.end()) return;
  for (const auto& control : found->second.controls) control->Sync();
}

void WxDialogHost::RunModal(CDialog& dialog, const std::function<void()>& inside) {
  const auto found = dialogs_.find(&dialog);
  if (found == dialogs_.end()) {
    inside();
    return;
  }
  wxWindow* top = found->second.top;
  for (const auto& control : found->second.controls) control->MeasureOnce();
  Refresh(dialog);
  // Centred over the screen; the owner's other windows take no input meanwhile.
  if (auto* frame = dynamic_cast<wxTopLevelWindow*>(top)) frame->CentreOnScreen();
  constexpr int kRefreshMs = 50;
  found->second.refresh = std::make_unique<wxTimer>();
  CDialog* target = &dialog;
  found->second.refresh->Bind(wxEVT_TIMER, [this, target](wxTimerEvent&) {
    if (dialogs_.count(target) != 0) Refresh(*target);
  });
  found->second.refresh->Start(kRefreshMs);
  const bool own_loop = wxEventLoopBase::GetActive() == nullptr;
  std::unique_ptr<wxEventLoop> loop;
  std::unique_ptr<wxEventLoopActivator> active;
  if (own_loop) {
    loop = std::make_unique<wxEventLoop>();
    active = std::make_unique<wxEventLoopActivator>(loop.get());
  }
  const HWND focus = ::GetFocus();
  // As on the desktop, when the loop ends the window that had the keyboard
  // before the dialog has it again: its accelerators and keys work without
  // a click, and an owner dialog is the active window again with its
  // focused control.
  ModalWindowRun run(dialog.m_hWnd, found->second.keyboard_before);
  if (focus != nullptr) ::SetFocus(focus);
  // The window is up (or a moment passed) before the driver acts; what
  // opens from here on (a nested dialog, a message box, the file chooser)
  // belongs to this dialog.
  run.BringUp();
  Refresh(dialog);
  inside();
  while (!dialog.IsEnded()) {
    if (!PumpPending()) {
      // The program is quitting: the dialog ends and the quit goes on to the outer loop.
      dialog.EndDialog(IDCANCEL);
      PostQuitMessage(AfxGetApp() != nullptr ? AfxGetApp()->m_exitCode : 0);
      break;
    }
    if (wxEventLoopBase* current = wxEventLoopBase::GetActive()) current->DispatchTimeout(5);
  }
}

void WxDialogHost::DestroyDialogWindow(CDialog& dialog) {
  const auto found = dialogs_.find(&dialog);
  if (found == dialogs_.end()) return;
  if (found->second.refresh) found->second.refresh->Stop();
  for (const auto& control : found->second.controls) Front().controls.erase(control->handle());
  dialogs_.erase(found);  // the native controls go with their mirrors
}

void WxDialogHost::MoveTab(CDialog& dialog, HWND from, bool backwards) {
  // The next tab stop after (or before) the control's place, round the dialog.
  const std::vector<HWND> all = Zav::platform::children_of(dialog.m_hWnd);
  if (all.empty()) return;
  const auto at = std::find(all.begin(), all.end(), from);
  const std::size_t n = all.size();
  std::size_t index = at != all.end() ? static_cast<std::size_t>(at - all.begin()) : (backwards ? 0 : n - 1);
  for (std::size_t step = 0; step < n; ++step) {
    index = backwards ? (index + n - 1) % n : (index + 1) % n;
    const HWND candidate = all[index];
    if ((StyleOf(candidate) & WS_TABSTOP) == 0 || !CanTakeFocus(candidate)) continue;
    // A radio group is entered at its checked button; the group Tab leaves is passed.
    const HWND target = Zav::platform::TabTargetOf(candidate);
    if (candidate != from && from != nullptr && target == Zav::platform::TabTargetOf(from)) continue;
    dialog.GotoDlgCtrl(CWnd::FromHandle(target));
    return;
  }
}

void WxDialogHost::MoveInGroup(CDialog& dialog, HWND from, bool backwards) {
  // The group: from its WS_GROUP control to the one before the next.
  std::vector<HWND> all = Zav::platform::children_of(dialog.m_hWnd);
  const auto at = std::find(all.begin(), all.end(), from);
  if (at == all.end()) return;
  std::size_t first = static_cast<std::size_t>(at - all.begin());
  while (first > 0 && (StyleOf(all[first]) & WS_GROUP) == 0) --first;
  std::size_t end = static_cast<std::size_t>(at - all.begin()) + 1;
  while (end < all.size() && (StyleOf(all[end]) & WS_GROUP) == 0) ++end;
  std::vector<HWND> group(all.begin() + static_cast<std::ptrdiff_t>(first), all.begin() + static_cast<std::ptrdiff_t>(end));
  group.erase(std::remove_if(group.begin(), group.end(), [from](HWND h) { return h != from && !CanTakeFocus(h); }),
              group.end());
  const auto here = std::find(group.begin(), group.end(), from);
  if (group.size() < 2 || here == group.end()) return;
  const std::size_t current = static_cast<std::size_t>(here - group.begin());
  const HWND next = group[backwards ? (current + group.size() - 1) % group.size() : (current + 1) % group.size()];
  dialog.GotoDlgCtrl(CWnd::FromHandle(next));
  NativeDialogControl* control = ControlOf(next);
  if (control != nullptr && control->IsRadio()) Zav::platform::DialogClick(dialog, ::GetDlgCtrlID(next));
}

namespace {

constexpr DWORD kStaticNoPrefix = 0x80;  // SS_NOPREFIX: '&' is shown, not a mnemonic

// The letter a control's text marks with '&' ("&&" is a plain '&'), upper
// case; 0 without one.
int MnemonicLetter(const std::string& text) {
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    const auto letter = static_cast<unsigned char>(text[i + 1]);
    return letter < 0x80 ? std::toupper(letter) : letter;
  }
  return 0;
}

std::string TextOf(HWND control) {
  char text[512] = {};
  ::GetWindowTextA(control, text, sizeof text);
  return text;
}

}  // namespace

bool WxDialogHost::Mnemonic(CDialog& dialog, HWND focus, int letter) {
  // As the system does: the search starts after the focus and goes round, so
  // a letter two controls share moves between them.
  const std::vector<HWND> all = Zav::platform::children_of(dialog.m_hWnd);
  const std::size_t n = all.size();
  if (n == 0 || letter <= 0) return false;
  const auto at = std::find(all.begin(), all.end(), focus);
  const std::size_t start = at != all.end() ? static_cast<std::size_t>(at - all.begin()) + 1 : 0;
  bool any_marked = false;
  for (std::size_t step = 0; step < n; ++step) {
    const HWND control = all[(start + step) % n];
    const DWORD style = StyleOf(control);
    if ((style & WS_VISIBLE) == 0) continue;
    NativeDialogControl* native = ControlOf(control);
    const bool labels = native == nullptr ||
                        native->item().kind != Zav::platform::ControlClass::kStatic || (style & kStaticNoPrefix) == 0;
    if (!labels || MnemonicLetter(TextOf(control)) != letter) continue;
    any_marked = true;
    const bool button = native != nullptr && native->item().kind == Zav::platform::ControlClass::kButton &&
                        (style & BS_TYPEMASK) != BS_GROUPBOX;
    if (button) {
      if (!CanTakeFocus(control)) continue;  // a disabled one passes the letter on
      if (!native->IsPushButton()) dialog.GotoDlgCtrl(CWnd::FromHandle(control));
      Zav::platform::DialogClick(dialog, ::GetDlgCtrlID(control));
      return true;
    }
    // A label or group box: the focus goes to the control it labels (the
    // next one that is not a label); a disabled one passes the letter on.
    const std::size_t index = (start + step) % n;
    for (std::size_t next = 1; next < n; ++next) {
      const HWND candidate = all[(index + next) % n];
      NativeDialogControl* shown = ControlOf(candidate);
      const bool passive = shown != nullptr && (shown->item().kind == Zav::platform::ControlClass::kStatic ||
                                                (shown->item().kind == Zav::platform::ControlClass::kButton &&
                                                 (StyleOf(candidate) & BS_TYPEMASK) == BS_GROUPBOX));
      if (passive) continue;
      if (!CanTakeFocus(candidate)) break;
      dialog.GotoDlgCtrl(CWnd::FromHandle(candidate));
      return true;
    }
  }
  // Only disabled controls carry the letter: it is used up, as a dialog
  // takes Alt+letter whether or not a control answers.
  return any_marked;
}

bool WxDialogHost::TypeAhead(CDialog& dialog, NativeDialogControl& control, int typed) {
  // A drop-down combo types into its edit; the owner-drawn list searches itself.
  wxWindow* native = control.window();
  const bool list = dynamic_cast<wxListBox*>(native) != nullptr ||
                    (dynamic_cast<wxChoice*>(native) != nullptr && dynamic_cast<wxComboBox*>(native) == nullptr);
  if (!list || typed <= 0x20 || typed == 0x7F) return false;  // Space stays the list's own
  const bool list_box = control.item().kind == Zav::platform::ControlClass::kListBox;
  const HWND handle = control.handle();
  // Timed by a steady clock: a change of the wall clock neither joins nor splits what was typed.
  const auto now = static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                              std::chrono::steady_clock::now().time_since_epoch())
                                              .count());
  const std::string letter = Zav::platform::Utf8ToAnsi(wxString(static_cast<wxChar>(typed)).utf8_string());
  if (letter.empty()) return true;
  if (typed_in_ != handle || now - typed_at_ms_ > 1000) typed_.clear();
  typed_in_ = handle;
  typed_at_ms_ = now;
  typed_ += letter;
  const auto lower = [](std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  };
  // One letter typed again and again steps through the items it starts.
  const bool repeated = std::all_of(typed_.begin(), typed_.end(), [&](char c) { return c == typed_[0]; });
  const std::string wanted = lower(repeated ? typed_.substr(0, 1) : typed_);
  const int count = static_cast<int>(::SendMessage(handle, list_box ? LB_GETCOUNT : CB_GETCOUNT, 0, 0));
  const int current = static_cast<int>(::SendMessage(handle, list_box ? LB_GETCURSEL : CB_GETCURSEL, 0, 0));
  // A longer prefix may still match the current item; one letter moves on.
  const int first = typed_.size() > 1 && !repeated ? std::max(current, 0) : current + 1;
  for (int step = 0; step < count; ++step) {
    const int index = (first + step + count) % count;
    const auto length = ::SendMessage(handle, list_box ? LB_GETTEXTLEN : CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length < 0) continue;
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    ::SendMessage(handle, list_box ? LB_GETTEXT : CB_GETLBTEXT, static_cast<WPARAM>(index),
                  reinterpret_cast<LPARAM>(text.data()));
    text.resize(std::strlen(text.c_str()));
    if (lower(text).compare(0, wanted.size(), wanted) != 0) continue;
    if (index != current) Zav::platform::DialogSelect(dialog, ::GetDlgCtrlID(handle), index);
    return true;
  }
  return true;
}

void WxDialogHost::OnKey(CDialog& dialog, wxKeyEvent& event) {
  const HWND focus = ::GetFocus();
  const bool in_dialog = focus != nullptr && ::GetParent(focus) == dialog.m_hWnd;
  const UINT code = in_dialog ? static_cast<UINT>(::SendMessage(focus, WM_GETDLGCODE, 0, 0)) : 0;
  NativeDialogControl* native = in_dialog ? ControlOf(focus) : nullptr;
  const bool wants_all = (code & DLGC_WANTALLKEYS) != 0;
  const auto state = dialogs_.find(&dialog);
  const bool page = state != dialogs_.end() && state->second.child;
  // An owner-drawn list that is dropped down (its list has the focus) takes
  // every key itself: Enter and Escape close the list, not the dialog.
  if (state != dialogs_.end()) {
    for (const auto& control : state->second.controls) {
      if (auto* drop = dynamic_cast<wxComboCtrl*>(control->window()); drop != nullptr && drop->IsPopupShown()) {
        event.Skip();
        return;
      }
    }
  }
  if (page && (event.GetKeyCode() == WXK_ESCAPE || event.GetKeyCode() == WXK_RETURN)) {
    event.Skip();  // the sheet's buttons answer them
    return;
  }
  switch (event.GetKeyCode()) {
    case WXK_ESCAPE:
      if (wants_all) break;
      Zav::platform::DialogKey(dialog, VK_ESCAPE);
      return;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
      if (wants_all || (native != nullptr && (native->item().style & ES_MULTILINE) != 0 &&
                        native->item().kind == Zav::platform::ControlClass::kEdit)) {
        break;
      }
      Zav::platform::DialogKey(dialog, VK_RETURN);
      return;
    case WXK_F1:
      Zav::platform::DialogKey(dialog, VK_F1);
      return;
    case WXK_TAB:
      if ((code & (DLGC_WANTTAB | DLGC_WANTALLKEYS)) != 0 || event.ControlDown()) break;
      MoveTab(dialog, in_dialog ? focus : nullptr, event.ShiftDown());
      return;
    case WXK_LEFT:
    case WXK_RIGHT:
    case WXK_UP:
    case WXK_DOWN: {
      if (!in_dialog || (code & (DLGC_WANTARROWS | DLGC_WANTALLKEYS)) != 0) break;
      // Natives that use arrows themselves keep them; buttons and custom
      // controls that do not want them move through their group.
      const bool button = native != nullptr && native->item().kind == Zav::platform::ControlClass::kButton;
      if (native != nullptr && !button) break;
      const int key = event.GetKeyCode();
      MoveInGroup(dialog, focus, key == WXK_LEFT || key == WXK_UP);
      return;
    }
    default:
      // Alt+letter: the control the letter names (menus keep Alt+letter
      // without a dialog, as a dialog has no menu bar).
      if (event.AltDown() && !event.ControlDown() && event.GetKeyCode() > ' ' && event.GetKeyCode() < WXK_DELETE) {
        const int letter = std::toupper(event.GetKeyCode());
        if (Mnemonic(dialog, in_dialog ? focus : nullptr, letter)) return;
      }
      if (!event.AltDown() && !event.ControlDown() && native != nullptr && event.GetUnicodeKey() != WXK_NONE &&
          TypeAhead(dialog, *native, static_cast<int>(event.GetUnicodeKey()))) {
        return;
      }
      break;
  }
  event.Skip();
}


void InstallWxDialogs() {
  ControlAwareWindowSystem& front = Front();
  Zav::platform::WindowSystem* installed = Zav::platform::GetWindowSystem();
  if (installed == nullptr) return;
  if (installed != &front) {
    front.inner = installed;
    Zav::platform::SetWindowSystem(&front);
  }
  Zav::platform::set_dialog_host(&DialogHostInstance());
  Zav::platform::set_property_sheet_host(&SheetHostInstance());
}

void RemoveWxDialogs() {
  Zav::platform::set_dialog_host(nullptr);
  Zav::platform::set_property_sheet_host(nullptr);
  ControlAwareWindowSystem& front = Front();
  if (Zav::platform::GetWindowSystem() == &front) Zav::platform::SetWindowSystem(front.inner);
}

wxWindow* NativeControlOf(HWND control) { return Front().W(control); }

bool OwnerDrawnBoxOnScreen(HWND control, RECT& screen) {
  NativeDialogControl* native = Front().Find(control);
  RECT box{};
  if (native == nullptr || !native->last_box(box)) return false;
  const wxPoint origin = native->window()->GetScreenPosition();
  screen = {box.left + origin.x, box.top + origin.y, box.right + origin.x, box.bottom + origin.y};
  return true;
}

}  // namespace Zav::ui
