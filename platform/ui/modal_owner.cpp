// Owners of modal windows and the window manager's hints for them, given
// through the toolkit's own calls (toolkit_calls.h); the keyboard itself is
// judged by the keyboard policy (keyboard_policy.h).
#include "platform/ui/modal_owner.h"

#include <wx/event.h>
#include <wx/eventfilter.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include <algorithm>
#include <vector>

#include "platform/mfc/modal_loop.h"
#include "platform/mfc/wnd.h"
#include "platform/ui/keyboard_policy.h"
#include "platform/ui/toolkit.h"
#include "platform/ui/toolkit_calls.h"
#include "platform/ui/wx_window_system.h"

namespace Zav::ui {

namespace {

struct Running {
  HWND handle;  // null for a toolkit dialog (a message box, the file chooser)
  // Its top-level toolkit window, null once the toolkit destroyed it (also
  // while its loop still runs); `key` names the entry after that.
  wxWeakRef<wxWindow> window;
  const void* key;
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

// Whether a running modal loop keeps `window` from the keyboard: it is
// disabled (the dialogs disable every other top-level window), one of the
// outer running modal windows, or the one the innermost was opened over.
bool HeldByModalLoop(wxWindow& window, const Running& innermost) {
  if (&window == innermost.window.get()) return false;
  if (!window.IsEnabled()) return true;
  for (const Running& running : g_running_modal) {
    if (running.window.get() == &window) return true;
  }
  wxWindow* over = innermost.window ? innermost.window->GetParent() : nullptr;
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
    if (activated != nullptr && innermost.window && HeldByModalLoop(*activated, innermost)) {
      // The window manager has given the display the keyboard, unless the
      // user has gone on to another program since (DecideActivationOnceMapped).
      DecideActivationOnceMapped(innermost.window->GetHandle());
    }
    return Event_Skip;
  }
};

ActivationGuard g_guard;

void Enter(Running running) {
  WatchWindowsAsTheyMap();
  if (g_running_modal.empty()) wxEvtHandler::AddFilter(&g_guard);
  g_running_modal.push_back(running);
}

void Leave(const void* key, HWND handle) {
  const auto self = std::find_if(g_running_modal.rbegin(), g_running_modal.rend(), [&](const Running& running) {
    return running.key == key && running.handle == handle;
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
  wxWindow* top = shown != nullptr ? wxGetTopLevelParent(shown) : nullptr;
  key_ = top;
  Enter({handle_, top, key_});
}

RunningModalWindow::RunningModalWindow(wxWindow& toolkit_dialog) : key_(&toolkit_dialog) {
  Enter({nullptr, &toolkit_dialog, key_});
}

RunningModalWindow::~RunningModalWindow() { Leave(key_, handle_); }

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

}  // namespace Zav::ui
