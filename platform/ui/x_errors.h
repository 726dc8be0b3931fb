// X errors never end a program of ours. Xlib's default handlers print and
// exit at the first error or at a lost connection, whichever connection it
// was on; the handlers here tell each error and go on (their writer limits
// how often a kind is written), and a scoped trap takes the errors of one
// connection for the code that asked (the server refuses a request, a
// window went away meanwhile, a rootless server has no contents to read
// back on its root window).
//
// Xlib keeps one error handler for the whole process. The toolkit installs
// its own as it starts (and pushes it again around each of its own traps,
// putting back what it found after): AfxWinMain and StartToolkit install
// these again once the toolkit has started.
#pragma once

#include <functional>
#include <string>

struct _XDisplay;  // Xlib's Display

namespace Zav::ui {

// Receives one line: an X error no trap took ("X error ", its
// DescribeXError and "; the program goes on": one text for every error of a
// kind, which a writer can limit by), or a lost connection.
using XErrorWriter = std::function<void(const std::string& line)>;

// Makes the process's X error handler one that hands each error no
// XErrorTrap takes to `writer` (standard error when empty) and returns; and
// its I/O error handler one that tells the lost connection to `writer` and
// removes the names of the named objects no other process holds before the
// handler it replaced ends the program (a lost connection cannot be used
// again, and the program's own end, which would close them, never runs).
void InstallXErrorHandlers(XErrorWriter writer);
// Installs the handlers again when InstallXErrorHandlers was called: for
// after the toolkit's start, which installs its own.
void KeepXErrorHandlers();
// Gives back the handlers InstallXErrorHandlers replaced (unless a trap is
// set, whose end does) and forgets the writer.
void RemoveXErrorHandlers();

// "BadMatch (invalid parameter attributes) for X_GetImage": the error of
// `code` answering request `request_code`.`minor_code`.
std::string DescribeXError(_XDisplay* display, int code, int request_code, int minor_code);

// While it lives, errors of requests on `display` are kept here instead of
// reaching any handler, and a lost connection is kept too instead of ending
// the program (the connection then fails every request). Traps nest; the
// innermost living one on a connection (the last set) takes its errors, and
// they may end in any order. One thread at a time.
class XErrorTrap {
 public:
  explicit XErrorTrap(_XDisplay* display);
  ~XErrorTrap();
  XErrorTrap(const XErrorTrap&) = delete;
  XErrorTrap& operator=(const XErrorTrap&) = delete;

  // Waits until the server has answered every request sent so far and
  // returns the first error taken since the trap was set or last cleared
  // (DescribeXError), empty for none; clears it.
  std::string TakeError();
  // Whether the connection was lost while the trap was set.
  bool ConnectionLost() const { return lost_; }

 private:
  friend struct XErrorTraps;
  _XDisplay* display_;
  XErrorTrap* outer_ = nullptr;
  std::string error_;
  bool lost_ = false;
};

}  // namespace Zav::ui
