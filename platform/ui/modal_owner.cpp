// Owners of modal windows and the window manager's hints for them, given
// through the toolkit's own calls (toolkit_calls.h).
#include "platform/ui/modal_owner.h"

#include <wx/toplevel.h>
#include <wx/window.h>

#include <algorithm>
#include <vector>

#include "platform/mfc/wnd.h"
#include "platform/ui/toolkit_calls.h"
#include "platform/ui/wx_window_system.h"

namespace Zav::ui {

namespace {

std::vector<HWND> g_running_modal;  // innermost last; the UI thread's

bool IsOnScreen(HWND window) { return window != nullptr && ::IsWindow(window) && WxWindowOf(window) != nullptr; }

// The toolkit's window of a top-level wx window, realised so the hints
// reach the X window before it is mapped.
void* RealisedGdkWindow(wxWindow& window) {
  const ToolkitCalls& gtk = Toolkit();
  void* widget = window.GetHandle();
  if (widget == nullptr || gtk.widget_window == nullptr) return nullptr;
  void* gdk_window = gtk.widget_window(widget);
  if (gdk_window == nullptr && gtk.realize != nullptr) {
    gtk.realize(widget);
    gdk_window = gtk.widget_window(widget);
  }
  return gdk_window;
}

}  // namespace

HWND TopLevelWindowOf(HWND window) {
  while (window != nullptr && (static_cast<DWORD>(::GetWindowLongA(window, GWL_STYLE)) & WS_CHILD) != 0) {
    const HWND parent = ::GetParent(window);
    if (parent == nullptr) break;
    window = parent;
  }
  return window;
}

HWND ModalOwnerFor(HWND asked) {
  for (auto running = g_running_modal.rbegin(); running != g_running_modal.rend(); ++running) {
    if (IsOnScreen(*running) && ::IsWindowVisible(*running)) return *running;
  }
  const HWND top = TopLevelWindowOf(asked);
  if (IsOnScreen(top)) return top;
  CWnd* main = AfxGetMainWnd();
  return main != nullptr && IsOnScreen(main->m_hWnd) ? main->m_hWnd : nullptr;
}

RunningModalWindow::RunningModalWindow(HWND window) : window_(window) { g_running_modal.push_back(window); }

RunningModalWindow::~RunningModalWindow() {
  const auto self = std::find(g_running_modal.rbegin(), g_running_modal.rend(), window_);
  if (self != g_running_modal.rend()) g_running_modal.erase(std::next(self).base());
}

void MakeDialogWindowOf(wxWindow& window, wxWindow* owner) {
  const ToolkitCalls& gtk = Toolkit();
  void* widget = window.GetHandle();
  if (widget == nullptr) return;
  if (gtk.set_type_hint != nullptr) gtk.set_type_hint(widget, kGdkWindowTypeHintDialog);
  wxWindow* owner_top = owner != nullptr ? wxGetTopLevelParent(owner) : nullptr;
  if (owner_top == &window) owner_top = nullptr;
  if (gtk.set_transient_for != nullptr) {
    gtk.set_transient_for(widget, owner_top != nullptr ? owner_top->GetHandle() : nullptr);
  }
}

void MarkModal(wxWindow& window, bool modal) {
  void* gdk_window = RealisedGdkWindow(window);
  if (gdk_window != nullptr && Toolkit().set_modal_hint != nullptr) Toolkit().set_modal_hint(gdk_window, modal ? 1 : 0);
}

bool ActivateWhenMapped(void* gtk_window) {
  const ToolkitCalls& gtk = Toolkit();
  if (gtk.mapped == nullptr || gtk.present == nullptr) return true;  // nothing to ask again
  if (gtk_window == nullptr || gtk.mapped(gtk_window) == 0) return false;
  gtk.present(gtk_window);
  return true;
}

void GiveKeyboardBack(HWND focus, HWND active) {
  if (focus != nullptr && (!::IsWindow(focus) || !::IsWindowVisible(focus))) focus = nullptr;
  if (focus != nullptr) active = TopLevelWindowOf(focus);
  if (active == nullptr || !::IsWindow(active) || !::IsWindowVisible(active)) return;
  if (auto* top = dynamic_cast<wxTopLevelWindow*>(WxWindowOf(active))) top->Raise();
  if (focus != nullptr) ::SetFocus(focus);
}

}  // namespace Zav::ui
