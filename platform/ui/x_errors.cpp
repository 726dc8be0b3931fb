// The process's X error handlers and the traps of single connections.
#include "platform/ui/x_errors.h"

#include <X11/Xlib.h>

#include <cstdio>
#include <string>
#include <utility>

#include "platform/win32/line_text.h"
#include "platform/win32/object_file.h"

namespace Zav::ui {

namespace {

XErrorWriter g_writer;
bool g_installed = false;
// The handlers ours replaced: the I/O handler is called on after ours has
// told a lost connection, since nothing can go on on it; the error handler
// only comes back when the last trap ends and nobody installed ours.
XErrorHandler g_replaced_error = nullptr;
XIOErrorHandler g_replaced_io = nullptr;
int g_trap_depth = 0;

void Write(const std::string& line) {
  if (g_writer) {
    g_writer(line);
  } else {
    Zav::platform::WriteStandardErrorLine(line);
  }
}

// Returned to by Xlib after a trapped connection is lost: the connection
// stays, failing every request, instead of the process ending.
void KeepLostConnection(Display*, void*) {}

}  // namespace

struct XErrorTraps {
  static XErrorTrap* innermost;

  static XErrorTrap* On(Display* display) {
    for (XErrorTrap* trap = innermost; trap != nullptr; trap = trap->outer_) {
      if (trap->display_ == display) return trap;
    }
    return nullptr;
  }

  static int OnError(Display* display, XErrorEvent* error) {
    const std::string described = DescribeXError(display, error->error_code, error->request_code, error->minor_code);
    if (XErrorTrap* trap = On(display)) {
      if (trap->error_.empty()) trap->error_ = described;
      return 0;
    }
    Write("X error " + described + "; the program goes on");
    return 0;
  }

  static int OnIoError(Display* display) {
    if (XErrorTrap* trap = On(display)) {
      trap->lost_ = true;
      return 0;
    }
    const char* name = display != nullptr ? DisplayString(display) : nullptr;
    Write(std::string("the connection to the X server ") + (name != nullptr ? name : "") + " was lost");
    // The process ends here, on whichever call met the loss, with none of
    // its handles closed and the toolkit unusable: the names of the objects
    // no other process holds go now, as the orderly end would remove them.
    Zav::platform::ObjectFile::ReleaseNamesForTheEnd();
    if (g_replaced_io != nullptr) g_replaced_io(display);  // the toolkit's or Xlib's end
    return 0;
  }

  // Makes ours the process's handlers, keeping what they replace.
  static void Take() {
    const XErrorHandler error = XSetErrorHandler(OnError);
    if (error != OnError) g_replaced_error = error;
    const XIOErrorHandler io = XSetIOErrorHandler(OnIoError);
    if (io != OnIoError) g_replaced_io = io;
  }
};

XErrorTrap* XErrorTraps::innermost = nullptr;

void InstallXErrorHandlers(XErrorWriter writer) {
  g_writer = std::move(writer);
  g_installed = true;
  XErrorTraps::Take();
}

void KeepXErrorHandlers() {
  if (g_installed) XErrorTraps::Take();
}

void RemoveXErrorHandlers() {
  g_writer = nullptr;
  g_installed = false;
  if (g_trap_depth == 0) {
    XSetErrorHandler(g_replaced_error);
    XSetIOErrorHandler(g_replaced_io);
  }
}

std::string DescribeXError(Display* display, int code, int request_code, int minor_code) {
  char text[128] = "";
  if (display != nullptr) XGetErrorText(display, code, text, sizeof text);
  std::string described = text[0] != '\0' ? text : "error " + std::to_string(code);
  char request[64] = "";
  if (display != nullptr && request_code > 0 && request_code < 128) {
    XGetErrorDatabaseText(display, "XRequest", std::to_string(request_code).c_str(), "", request, sizeof request);
  }
  described += " for ";
  described += request[0] != '\0' ? std::string(request)
                                   : "request " + std::to_string(request_code) + "." + std::to_string(minor_code);
  return described;
}

XErrorTrap::XErrorTrap(Display* display) : display_(display), outer_(XErrorTraps::innermost) {
  if (g_trap_depth++ == 0) XErrorTraps::Take();
  XErrorTraps::innermost = this;
  if (display_ != nullptr) XSetIOErrorExitHandler(display_, KeepLostConnection, nullptr);
}

XErrorTrap::~XErrorTrap() {
  // What the server still owes for the trap's requests lands here, not in
  // the handler of whoever comes next.
  if (display_ != nullptr && !lost_) XSync(display_, False);
  // Out of the chain wherever it stands: traps of different code need not
  // end in the reverse order they began.
  for (XErrorTrap** link = &XErrorTraps::innermost; *link != nullptr; link = &(*link)->outer_) {
    if (*link == this) {
      *link = outer_;
      break;
    }
  }
  if (display_ != nullptr && XErrorTraps::On(display_) == nullptr) {
    XSetIOErrorExitHandler(display_, nullptr, nullptr);  // Xlib's: the process ends with a lost connection
  }
  if (--g_trap_depth == 0 && !g_installed) {
    XSetErrorHandler(g_replaced_error);
    XSetIOErrorHandler(g_replaced_io);
  }
}

std::string XErrorTrap::TakeError() {
  if (display_ != nullptr && !lost_) XSync(display_, False);
  return std::exchange(error_, std::string());
}

}  // namespace Zav::ui
