// Toolkit start-up outside AfxWinMain, synchronous repaint and the X round trip.
#include "platform/ui/toolkit.h"

#include <X11/Xlib.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "platform/ui/app.h"
#include "platform/ui/toolkit_calls.h"
#include "platform/ui/wx_window_system.h"
#include "platform/ui/x_errors.h"
#include "platform/ui/x_server_answer.h"

namespace Zav::ui {

namespace {

std::unique_ptr<wxEventLoop> g_loop;
std::unique_ptr<wxEventLoopActivator> g_active;

}  // namespace

void ChooseX11Backend() {
  if (Toolkit().set_allowed_backends != nullptr) Toolkit().set_allowed_backends("x11");
  // GDK tries the backends GDK_BACKEND names, among the allowed ones only: a
  // session's choice that leaves X11 out (GDK_BACKEND=wayland) would leave
  // the toolkit none, so it goes from the program's environment.
  const char* named = std::getenv("GDK_BACKEND");
  if (named != nullptr && std::strstr(named, "x11") == nullptr && std::strchr(named, '*') == nullptr) {
    ::unsetenv("GDK_BACKEND");
  }
}

namespace {

std::string WhyNoXServerTakesUs(const std::string& name, const XServerAnswer& answer) {
  switch (answer.kind) {
    case XServerAnswer::Kind::kRefused:
      return std::string("the X server on DISPLAY=") + name + " refused the connection: " + answer.reason;
    case XServerAnswer::Kind::kAccepted:
      return std::string();
    case XServerAnswer::Kind::kNone:
      break;
  }
  // A server that took the connection is there, but hangs: said as such,
  // with the time waited for it.
  if (answer.reason.rfind("took the connection", 0) == 0) {
    return std::string("the X server on DISPLAY=") + name + " " + answer.reason + "; given up";
  }
  return std::string("no X server answers on DISPLAY=") + name;
}

}  // namespace

std::string CheckXServerBeforeStart(XServerConnection& held) {
  const char* name = std::getenv("DISPLAY");
  if (name == nullptr || *name == '\0') return "DISPLAY is not set";
  XServerAnswer answer = AskXServer(name, kXServerStartAnswerMs, true);
  held = std::move(answer.connection);
  return WhyNoXServerTakesUs(name, answer);
}

std::string WhyTheToolkitDidNotStart() {
  const char* name = std::getenv("DISPLAY");
  if (name == nullptr || *name == '\0') return "DISPLAY is not set";
  // Xlib says only that it failed, and waits without a bound for a server
  // that never answers: the server's own answer, asked with a bound, tells
  // whether one is there, and why it refused. No connection of Xlib's is
  // made only to word the line.
  const XServerAnswer answer = AskXServer(name);
  if (answer.kind != XServerAnswer::Kind::kAccepted) return WhyNoXServerTakesUs(name, answer);
  return std::string("the toolkit could not open DISPLAY=") + name + ", though its X server accepts connections";
}

bool StartToolkit(int argc, char** argv) {
  if (wxTheApp == nullptr) wxApp::SetInstance(new wxApp());
  ChooseX11Backend();
  XServerConnection held;
  if (!CheckXServerBeforeStart(held).empty()) return false;
  if (!wxEntryStart(argc, argv)) return false;
  KeepXErrorHandlers();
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

void SyncWithServer() {
  if (Display* display = wxGetX11Display()) XSync(display, False);
}

}  // namespace Zav::ui
