// Owners of modal windows and the window manager's hints for them, given
// through the toolkit's own calls (toolkit_calls.h).
#include "platform/ui/modal_owner.h"

#include <wx/event.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include <algorithm>
#include <vector>

#include "platform/mfc/wnd.h"
#include "platform/ui/toolkit_calls.h"
#include "platform/ui/wx_window_system.h"

namespace Zav::ui {

namespace {

struct Running {
  HWND handle;       // null for a toolkit dialog (a message box, the file chooser)
  wxWindow* window;  // its top-level toolkit window
};
std::vector<Running> g_running_modal;  // innermost last; the UI thread's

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

// The time an activation asked now carries: the X server's time, read
// when the display answers the user's latest action (a key that ended the
// inner window, a click the window manager answered by activating an
// owner). The press's own time is older than the focus change the window
// manager makes itself meanwhile (xfwm4 passes the focus on as a window
// unmaps, with its own later time), and the X server ignores a focus
// request older than the last change. Without the round trip, the user's
// latest press.
unsigned ActivationTime(void* gdk_window) {
  const ToolkitCalls& gdk = Toolkit();
  if (gdk.server_time != nullptr) return gdk.server_time(gdk_window);
  void* display = gdk.default_display != nullptr ? gdk.default_display() : nullptr;
  return display != nullptr && gdk.user_time != nullptr ? gdk.user_time(display) : 0;
}

// Activates the mapped top-level `gtk_window` now; false when it is not
// mapped or the toolkit lacks the calls.
bool ActivateMapped(void* gtk_window) {
  const ToolkitCalls& gtk = Toolkit();
  if (gtk_window == nullptr || gtk.mapped == nullptr || gtk.widget_window == nullptr || gtk.focus == nullptr) {
    return false;
  }
  if (gtk.mapped(gtk_window) == 0) return false;
  void* gdk_window = gtk.widget_window(gtk_window);
  if (gdk_window == nullptr) return false;
  gtk.focus(gdk_window, ActivationTime(gdk_window));
  return true;
}

// Whether a running modal loop keeps `window` from the keyboard: it is
// disabled (the dialogs disable every other top-level window), one of the
// outer running modal windows, or the one the innermost was opened over.
bool HeldByModalLoop(wxWindow& window, const Running& innermost) {
  if (&window == innermost.window) return false;
  if (!window.IsEnabled()) return true;
  for (const Running& running : g_running_modal) {
    if (running.window == &window) return true;
  }
  wxWindow* over = innermost.window != nullptr ? innermost.window->GetParent() : nullptr;
  return over != nullptr && wxGetTopLevelParent(over) == &window;
}

// As on every desktop, a window a modal loop holds never keeps the
// keyboard: when the window manager (passing the focus on as a window
// closes, or answering a click into an owner) or the user activates one,
// the innermost running modal window is activated instead.
class ActivationGuard : public wxEventFilter {
 public:
  int FilterEvent(wxEvent& event) override {
    if (event.GetEventType() != wxEVT_ACTIVATE || g_running_modal.empty()) return Event_Skip;
    if (!static_cast<wxActivateEvent&>(event).GetActive()) return Event_Skip;
    auto* activated = dynamic_cast<wxWindow*>(event.GetEventObject());
    const Running& innermost = g_running_modal.back();
    if (activated != nullptr && innermost.window != nullptr && HeldByModalLoop(*activated, innermost)) {
      ActivateMapped(innermost.window->GetHandle());
    }
    return Event_Skip;
  }
};

ActivationGuard g_guard;

void Enter(Running running) {
  if (g_running_modal.empty()) wxEvtHandler::AddFilter(&g_guard);
  g_running_modal.push_back(running);
}

void Leave(wxWindow* window, HWND handle) {
  const auto self = std::find_if(g_running_modal.rbegin(), g_running_modal.rend(), [&](const Running& running) {
    return running.window == window && running.handle == handle;
  });
  if (self == g_running_modal.rend()) return;
  g_running_modal.erase(std::next(self).base());
  if (g_running_modal.empty()) wxEvtHandler::RemoveFilter(&g_guard);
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
    if (IsOnScreen(running->handle) && ::IsWindowVisible(running->handle)) return running->handle;
  }
  const HWND top = TopLevelWindowOf(asked);
  if (IsOnScreen(top)) return top;
  CWnd* main = AfxGetMainWnd();
  return main != nullptr && IsOnScreen(main->m_hWnd) ? main->m_hWnd : nullptr;
}

RunningModalWindow::RunningModalWindow(HWND window) : handle_(window) {
  wxWindow* shown = WxWindowOf(window);
  window_ = shown != nullptr ? wxGetTopLevelParent(shown) : nullptr;
  Enter({handle_, window_});
}

RunningModalWindow::RunningModalWindow(wxWindow& toolkit_dialog) : window_(&toolkit_dialog) {
  Enter({nullptr, window_});
}

RunningModalWindow::~RunningModalWindow() { Leave(window_, handle_); }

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
  if (gtk.mapped == nullptr || gtk.widget_window == nullptr || gtk.focus == nullptr) return true;  // nothing to ask again
  return ActivateMapped(gtk_window);
}

void GiveKeyboardBack(HWND focus, HWND active) {
  if (focus != nullptr && (!::IsWindow(focus) || !::IsWindowVisible(focus))) focus = nullptr;
  if (focus != nullptr) active = TopLevelWindowOf(focus);
  if (active == nullptr || !::IsWindow(active) || !::IsWindowVisible(active)) return;
  if (auto* top = dynamic_cast<wxTopLevelWindow*>(WxWindowOf(active))) {
    if (!ActivateMapped(top->GetHandle())) top->Raise();
  }
  if (focus != nullptr) ::SetFocus(focus);
}

}  // namespace Zav::ui
