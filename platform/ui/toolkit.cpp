// Toolkit start-up outside AfxWinMain, synchronous repaint and the X round trip.
#include "platform/ui/toolkit.h"

#include <X11/Xlib.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <chrono>
#include <memory>

#include "platform/ui/app.h"
#include "platform/ui/toolkit_calls.h"
#include "platform/ui/wx_window_system.h"

namespace Zav::ui {

namespace {

std::unique_ptr<wxEventLoop> g_loop;
std::unique_ptr<wxEventLoopActivator> g_active;

}  // namespace

bool StartToolkit(int argc, char** argv) {
  if (wxTheApp == nullptr) wxApp::SetInstance(new wxApp());
  if (!wxEntryStart(argc, argv)) return false;
  InstallWxWindowSystem();
  g_loop = std::make_unique<wxEventLoop>();
  g_active = std::make_unique<wxEventLoopActivator>(g_loop.get());
  return true;
}

void StopToolkit() {
  g_active.reset();
  g_loop.reset();
  Zav::platform::SetWindowSystem(nullptr);
  wxEntryCleanup();
}

void RepaintNow(HWND window) {
  if (wxWindow* native = WxWindowOf(window)) native->Update();
}

bool RunToolkitUntil(bool (*done)(void* context), void* context, int milliseconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (std::chrono::steady_clock::now() < end) {
    PumpPending();
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) loop->DispatchTimeout(5);
    if (done != nullptr && done(context)) return true;
  }
  return done != nullptr && done(context);
}

bool HoldsInputFocus(HWND window) {
  Display* display = wxGetX11Display();
  wxWindow* shown = WxWindowOf(window);
  if (display == nullptr || shown == nullptr) return false;
  wxWindow* top = wxGetTopLevelParent(shown);
  if (top == nullptr) return false;
  const ToolkitCalls& gtk = Toolkit();
  if (gtk.widget_window == nullptr || gtk.xid == nullptr) return false;
  void* gdk_window = gtk.widget_window(top->GetHandle());
  if (gdk_window == nullptr) return false;
  const Window wanted = gtk.xid(gdk_window);
  Window focus = None;
  int revert = 0;
  XGetInputFocus(display, &focus, &revert);
  if (focus == PointerRoot) {
    // The keys go to the window under the pointer: is it inside the wanted one?
    Window at = DefaultRootWindow(display);
    for (int depth = 0; depth < 64; ++depth) {
      Window root = None;
      Window child = None;
      int root_x = 0, root_y = 0, x = 0, y = 0;
      unsigned mask = 0;
      if (!XQueryPointer(display, at, &root, &child, &root_x, &root_y, &x, &y, &mask) || child == None) return false;
      if (child == wanted) return true;
      at = child;
    }
    return false;
  }
  // The focus may be on a window inside the top-level one.
  while (focus != None && focus != PointerRoot) {
    if (focus == wanted) return true;
    Window root = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, focus, &root, &parent, &children, &count) == 0) return false;
    if (children != nullptr) XFree(children);
    if (parent == root) return false;
    focus = parent;
  }
  return false;
}

void SyncWithServer() {
  if (Display* display = wxGetX11Display()) XSync(display, False);
}

}  // namespace Zav::ui
