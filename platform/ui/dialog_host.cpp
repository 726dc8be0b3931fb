// The wx dialog host: a dialog's window is a top-level window of the wx
// window system, its controls native widgets mirroring the models (or
// raster-painted windows of registered classes), the dialog keys (Enter,
// Escape, F1, Tab through WS_TABSTOP, arrows through groups unless the
// control wants them) and the nested modal loop. A window system in front of
// the wx one answers the window calls for the mirrored controls' handles.
#include "platform/ui/dialog_host.h"

#include <wx/button.h>
#include <wx/evtloop.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/timer.h>
#include <wx/frame.h>
#include <wx/toplevel.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <algorithm>
#include <map>
#include <memory>

#include "platform/mfc/control_messages.h"
#include "platform/mfc/dialog.h"
#include "platform/mfc/property_sheet.h"
#include "platform/mfc/window_tree.h"
#include "platform/ui/app.h"
#include "platform/ui/native_dialog_control.h"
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

struct DialogState {
  wxWindow* top = nullptr;
  std::vector<std::unique_ptr<NativeDialogControl>> controls;
  // Brings the natives up to date with changes that send no message (the
  // objects of common controls, EnableWindow on a plain handle).
  std::unique_ptr<wxTimer> refresh;
  bool child = false;  // a property page
};

class WxDialogHost;

// The window calls for mirrored controls' handles go to their native
// widgets; everything else to the wx window system behind.
class ControlAwareWindowSystem final : public Zav::platform::WindowSystem {
 public:
  Zav::platform::WindowSystem* inner = nullptr;
  std::map<HWND, NativeDialogControl*> controls;

  NativeDialogControl* Find(HWND window) const {
    const auto found = controls.find(window);
    return found == controls.end() ? nullptr : found->second;
  }
  wxWindow* W(HWND window) const {
    NativeDialogControl* control = Find(window);
    return control != nullptr ? control->window() : nullptr;
  }

  HWND Create(CWnd* object, CREATESTRUCTA& create) override { return inner->Create(object, create); }
  void Destroy(HWND window) override {
    if (Find(window) == nullptr) inner->Destroy(window);
  }
  BOOL Show(HWND window, int command) override {
    if (wxWindow* w = W(window)) {
      const bool was = w->IsShown();
      w->Show(command != SW_HIDE);
      return was ? TRUE : FALSE;
    }
    return inner->Show(window, command);
  }
  BOOL IsVisible(HWND window) override {
    if (wxWindow* w = W(window)) return w->IsShownOnScreen() ? TRUE : FALSE;
    return inner->IsVisible(window);
  }
  BOOL IsIconic(HWND window) override { return W(window) != nullptr ? FALSE : inner->IsIconic(window); }
  BOOL IsZoomed(HWND window) override { return W(window) != nullptr ? FALSE : inner->IsZoomed(window); }
  BOOL SetPosition(HWND window, int x, int y, int cx, int cy, UINT flags) override {
    if (wxWindow* w = W(window)) {
      const wxRect now = w->GetRect();
      w->SetSize((flags & SWP_NOMOVE) ? now.x : x, (flags & SWP_NOMOVE) ? now.y : y,
                 (flags & SWP_NOSIZE) ? now.width : cx, (flags & SWP_NOSIZE) ? now.height : cy);
      return TRUE;
    }
    return inner->SetPosition(window, x, y, cx, cy, flags);
  }
  BOOL WindowRect(HWND window, RECT& rect) override {
    if (wxWindow* w = W(window)) {
      const wxRect r = w->GetScreenRect();
      rect = {r.x, r.y, r.x + r.width, r.y + r.height};
      return TRUE;
    }
    return inner->WindowRect(window, rect);
  }
  BOOL ClientRect(HWND window, RECT& rect) override {
    if (wxWindow* w = W(window)) {
      const wxSize size = w->GetClientSize();
      rect = {0, 0, size.x, size.y};
      return TRUE;
    }
    return inner->ClientRect(window, rect);
  }
  BOOL Invalidate(HWND window, const RECT* rect, BOOL erase) override {
    if (wxWindow* w = W(window)) {
      if (rect != nullptr) {
        w->RefreshRect(wxRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top));
      } else {
        w->Refresh();
      }
      return TRUE;
    }
    return inner->Invalidate(window, rect, erase);
  }
  BOOL Update(HWND window) override {
    if (wxWindow* w = W(window)) {
      w->Update();
      return TRUE;
    }
    return inner->Update(window);
  }
  BOOL SetText(HWND window, LPCSTR text) override {
    if (NativeDialogControl* control = Find(window)) {
      control->Sync();  // the kept text is the model's
      return TRUE;
    }
    return inner->SetText(window, text);
  }
  int GetText(HWND window, LPSTR text, int size) override { return inner->GetText(window, text, size); }
  HWND SetFocus(HWND window) override {
    const HWND previous = GetFocus();
    focus = window;
    if (wxWindow* w = W(window)) {
      w->SetFocus();
      return previous;
    }
    inner->SetFocus(window);
    return previous;
  }
  // The toolkit's focus; while the program's windows are not active (no
  // window manager gave them the input focus), the one last set, as the
  // thread's focus stays on Windows.
  HWND GetFocus() override {
    wxWindow* focused = wxWindow::FindFocus();
    if (focused == nullptr) return focus != nullptr && ::IsWindow(focus) ? focus : inner->GetFocus();
    for (wxWindow* w = focused; w != nullptr && !w->IsTopLevel(); w = w->GetParent()) {
      for (const auto& [handle, control] : controls) {
        if (control->window() == w) return handle;
      }
    }
    return inner->GetFocus();
  }
  HWND focus = nullptr;
  HWND SetCapture(HWND window) override { return inner->SetCapture(window); }
  BOOL ReleaseCapture() override { return inner->ReleaseCapture(); }
  HWND GetCapture() override { return inner->GetCapture(); }
  BOOL SetMenu(HWND window, HMENU menu) override { return inner->SetMenu(window, menu); }
  BOOL DrawMenuBar(HWND window) override { return inner->DrawMenuBar(window); }
  HDC BeginPaint(HWND window, PAINTSTRUCT& paint) override {
    if (Find(window) != nullptr) {
      paint = PAINTSTRUCT{};
      return nullptr;
    }
    return inner->BeginPaint(window, paint);
  }
  BOOL EndPaint(HWND window, const PAINTSTRUCT& paint) override {
    return Find(window) != nullptr ? TRUE : inner->EndPaint(window, paint);
  }
  HDC GetDC(HWND window, bool whole_window) override {
    return Find(window) != nullptr ? nullptr : inner->GetDC(window, whole_window);
  }
  int ReleaseDC(HWND window, HDC dc) override { return Find(window) != nullptr ? 0 : inner->ReleaseDC(window, dc); }
  void StylesChanged(HWND window) override {
    if (NativeDialogControl* control = Find(window)) {
      control->Sync();
      return;
    }
    inner->StylesChanged(window);
  }
  void LayeredChanged(HWND window) override {
    if (Find(window) == nullptr) inner->LayeredChanged(window);
  }
};

ControlAwareWindowSystem& Front() {
  static auto* front = new ControlAwareWindowSystem();  // lives as long as windows may
  return *front;
}

DWORD StyleOf(HWND window) { return static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)); }

bool CanTakeFocus(HWND control) {
  const DWORD style = StyleOf(control);
  return (style & WS_DISABLED) == 0 && (style & WS_VISIBLE) != 0;
}

class WxDialogHost final : public Zav::platform::DialogHost {
 public:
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

  std::map<CDialog*, DialogState> dialogs_;
};

WxDialogHost& Host() {
  static auto* host = new WxDialogHost();
  return *host;
}

wxRect PixelsOf(const CDialog& dialog, const Zav::platform::DialogItem& item) {
  RECT r{item.x, item.y, item.x + item.cx, item.y + item.cy};
  dialog.MapDialogRect(&r);
  return wxRect(r.left, r.top, std::max<int>(r.right - r.left, 1), std::max<int>(r.bottom - r.top, 1));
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
  // The template's 8-point font, as near as the toolkit has it.
  wxFont font = top->GetFont();
  font.SetPointSize(dialog_template.point_size > 0 ? dialog_template.point_size : 8);
  top->SetFont(font);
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

struct ModalWait {
  CDialog* dialog;
  wxWindow* top;
};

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
  const HWND focus = ::GetFocus();
  ::ShowWindow(dialog.m_hWnd, SW_SHOW);
  if (focus != nullptr) ::SetFocus(focus);
  wxWindowDisabler disabler(top);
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
  // The window is up (or a moment passed) before the driver acts.
  ModalWait wait{&dialog, top};
  RunToolkitUntil([](void* context) { return static_cast<ModalWait*>(context)->top->IsShownOnScreen(); }, &wait, 1000);
  RunToolkitUntil(nullptr, nullptr, 20);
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
  ::ShowWindow(dialog.m_hWnd, SW_HIDE);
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
    if ((StyleOf(candidate) & WS_TABSTOP) != 0 && CanTakeFocus(candidate)) {
      dialog.GotoDlgCtrl(CWnd::FromHandle(candidate));
      return;
    }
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

void WxDialogHost::OnKey(CDialog& dialog, wxKeyEvent& event) {
  const HWND focus = ::GetFocus();
  const bool in_dialog = focus != nullptr && ::GetParent(focus) == dialog.m_hWnd;
  const UINT code = in_dialog ? static_cast<UINT>(::SendMessage(focus, WM_GETDLGCODE, 0, 0)) : 0;
  NativeDialogControl* native = in_dialog ? ControlOf(focus) : nullptr;
  const bool wants_all = (code & DLGC_WANTALLKEYS) != 0;
  const auto state = dialogs_.find(&dialog);
  const bool page = state != dialogs_.end() && state->second.child;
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
    default: break;
  }
  event.Skip();
}


// Property sheets as windows: the sheet is a top-level window with the
// toolkit's notebook as its tab strip, whose pages are the windowed property
// pages, and OK and Cancel buttons; tab changes go through SetActivePage
// (refused when the page does not validate).
class WxSheetHost final : public Zav::platform::PropertySheetHost {
 public:
  bool CreateSheetWindow(CPropertySheet& sheet) override {
    if (!sheet.CreateEx(0, nullptr, sheet.GetCaption().c_str(), WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 400, 300,
                        nullptr, nullptr, nullptr)) {
      return false;
    }
    wxWindow* top = WxWindowOf(sheet.m_hWnd);
    if (top == nullptr) return false;
    if (auto* frame = dynamic_cast<wxFrame*>(top)) {
      frame->SetWindowStyleFlag(wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxFRAME_NO_TASKBAR);
    }
    Parts& parts = sheets_[&sheet];
    parts.notebook = new wxNotebook(top, wxID_ANY);
    return true;
  }

  void RunSheet(CPropertySheet& sheet, const std::function<void()>& inside) override {
    const auto found = sheets_.find(&sheet);
    if (found == sheets_.end()) {
      inside();
      return;
    }
    Parts& parts = found->second;
    wxWindow* top = WxWindowOf(sheet.m_hWnd);
    // The notebook is the tab strip over an empty tab per page; each page's
    // window lies over the tabs' area, as large as the largest page.
    wxSize largest(1, 1);
    for (int i = 0; i < sheet.GetPageCount(); ++i) {
      CPropertyPage* page = sheet.GetPage(i);
      wxWindow* window = page != nullptr ? WxWindowOf(page->m_hWnd) : nullptr;
      if (window != nullptr) largest.IncTo(window->GetSize());
      parts.notebook->AddPage(new wxPanel(parts.notebook), wxString::FromUTF8(Zav::platform::AnsiToUtf8(page != nullptr ? page->GetCaption() : std::string()).c_str()),
                              i == sheet.GetActiveIndex());
      if (page != nullptr) Host().PreparePage(*page);
    }
    constexpr int kMargin = 7;
    const wxSize book = parts.notebook->CalcSizeFromPage(largest);
    parts.notebook->SetSize(kMargin, kMargin, book.x, book.y);
    parts.ok = new wxButton(top, wxID_ANY, "OK");
    parts.cancel = new wxButton(top, wxID_ANY, "Cancel");
    const wxSize button = parts.ok->GetBestSize();
    const int row = kMargin + book.y + kMargin;
    parts.cancel->SetSize(kMargin + book.x - button.x, row, button.x, button.y);
    parts.ok->SetSize(kMargin + book.x - 2 * button.x - kMargin, row, button.x, button.y);
    top->SetClientSize(book.x + 2 * kMargin, row + button.y + kMargin);
    CPropertySheet* target = &sheet;
    parts.ok->Bind(wxEVT_BUTTON, [target](wxCommandEvent&) { target->PressButton(PSBTN_OK); });
    parts.cancel->Bind(wxEVT_BUTTON, [target](wxCommandEvent&) { target->PressButton(PSBTN_CANCEL); });
    parts.notebook->Bind(wxEVT_NOTEBOOK_PAGE_CHANGING, [this, target](wxBookCtrlEvent& event) {
      if (syncing_) return;
      if (target->SetActivePage(event.GetSelection())) return;
      // Refused (the page did not validate): the tabs go back to the sheet's page.
      event.Veto();
      parts_of(target)->notebook->CallAfter([this, target] {
        if (sheets_.count(target) != 0) Sync(*target);
      });
    });
    top->Bind(wxEVT_CHAR_HOOK, [this, target](wxKeyEvent& event) {
      if (sheets_.count(target) == 0) {
        event.Skip();
        return;
      }
      if (event.GetKeyCode() == WXK_ESCAPE) {
        target->PressButton(PSBTN_CANCEL);
      } else if (event.GetKeyCode() == WXK_RETURN || event.GetKeyCode() == WXK_NUMPAD_ENTER) {
        target->PressButton(PSBTN_OK);
      } else {
        event.Skip();
      }
    });
    Sync(sheet);
    parts.refresh = std::make_unique<wxTimer>();
    parts.refresh->Bind(wxEVT_TIMER, [this, target](wxTimerEvent&) {
      if (sheets_.count(target) != 0) Sync(*target);
    });
    parts.refresh->Start(50);
    if (auto* frame = dynamic_cast<wxTopLevelWindow*>(top)) frame->CentreOnScreen();
    ::ShowWindow(sheet.m_hWnd, SW_SHOW);
    wxWindowDisabler disabler(top);
    RunToolkitUntil([](void* context) { return static_cast<wxWindow*>(context)->IsShownOnScreen(); }, top, 1000);
    RunToolkitUntil(nullptr, nullptr, 20);
    Sync(sheet);
    inside();
    while (!sheet.IsEnded()) {
      if (!PumpPending()) {
        sheet.PressButton(PSBTN_CANCEL);
        PostQuitMessage(AfxGetApp() != nullptr ? AfxGetApp()->m_exitCode : 0);
        break;
      }
      if (wxEventLoopBase* current = wxEventLoopBase::GetActive()) current->DispatchTimeout(5);
    }
    ::ShowWindow(sheet.m_hWnd, SW_HIDE);
  }

  void DestroySheetWindow(CPropertySheet& sheet) override {
    const auto found = sheets_.find(&sheet);
    if (found == sheets_.end()) return;
    if (found->second.refresh) found->second.refresh->Stop();
    sheets_.erase(found);
  }

 private:
  struct Parts {
    wxNotebook* notebook = nullptr;
    wxButton* ok = nullptr;
    wxButton* cancel = nullptr;
    std::unique_ptr<wxTimer> refresh;
  };

  // The notebook follows the sheet: the active page and the tab texts.
  void Sync(CPropertySheet& sheet) {
    const auto found = sheets_.find(&sheet);
    if (found == sheets_.end()) return;
    wxNotebook* book = found->second.notebook;
    syncing_ = true;
    const int active = sheet.GetActiveIndex();
    if (active >= 0 && static_cast<std::size_t>(active) < book->GetPageCount() && book->GetSelection() != active) {
      book->ChangeSelection(static_cast<std::size_t>(active));
    }
    CTabCtrl* tabs = sheet.GetTabControl();
    for (int i = 0; i < tabs->GetItemCount() && static_cast<std::size_t>(i) < book->GetPageCount(); ++i) {
      char text[256] = {};
      TCITEM item{};
      item.mask = TCIF_TEXT;
      item.pszText = text;
      item.cchTextMax = sizeof text;
      ::SendMessage(tabs->m_hWnd, TCM_GETITEM, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
      const wxString shown = wxString::FromUTF8(Zav::platform::AnsiToUtf8(text).c_str());
      if (book->GetPageText(static_cast<std::size_t>(i)) != shown) book->SetPageText(static_cast<std::size_t>(i), shown);
    }
    // The active page over the tabs' area, the others hidden.
    wxWindow* top = WxWindowOf(sheet.m_hWnd);
    for (int i = 0; i < sheet.GetPageCount(); ++i) {
      CPropertyPage* page = sheet.GetPage(i);
      if (page == nullptr || page->m_hWnd == nullptr) continue;
      Host().Refresh(*page);
      if (i == active && static_cast<std::size_t>(i) < book->GetPageCount() && top != nullptr) {
        wxWindow* area = book->GetPage(static_cast<std::size_t>(i));
        const wxRect rect(top->ScreenToClient(area->GetScreenPosition()), area->GetSize());
        RECT now{};
        ::GetWindowRect(page->m_hWnd, &now);
        const wxPoint shown = top->ScreenToClient(wxPoint(now.left, now.top));
        if (shown != rect.GetPosition() || now.right - now.left != rect.width || now.bottom - now.top != rect.height) {
          ::MoveWindow(page->m_hWnd, rect.x, rect.y, rect.width, rect.height, TRUE);
        }
        if (!::IsWindowVisible(page->m_hWnd)) ::ShowWindow(page->m_hWnd, SW_SHOW);
      } else if (::IsWindowVisible(page->m_hWnd)) {
        ::ShowWindow(page->m_hWnd, SW_HIDE);
      }
    }
    syncing_ = false;
  }

  Parts* parts_of(CPropertySheet* sheet) {
    const auto found = sheets_.find(sheet);
    return found == sheets_.end() ? nullptr : &found->second;
  }

  std::map<CPropertySheet*, Parts> sheets_;
  bool syncing_ = false;
};

WxSheetHost& SheetHost() {
  static auto* host = new WxSheetHost();
  return *host;
}

}  // namespace

void InstallWxDialogs() {
  ControlAwareWindowSystem& front = Front();
  Zav::platform::WindowSystem* installed = Zav::platform::GetWindowSystem();
  if (installed == nullptr) return;
  if (installed != &front) {
    front.inner = installed;
    Zav::platform::SetWindowSystem(&front);
  }
  Zav::platform::set_dialog_host(&Host());
  Zav::platform::set_property_sheet_host(&SheetHost());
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
