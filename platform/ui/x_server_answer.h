// What an X server answers a client that asks to connect, asked the way
// Xlib asks (the display name's socket, the authority file's cookie for it)
// but read by us: Xlib's XOpenDisplay says only that it failed, and the
// server's refusal reason ("Authorization required, ...") goes to standard
// error at most. Every step is bounded: the answer comes within a few
// seconds or counts as none.
#pragma once

#include <string>

namespace Zav::ui {

struct XServerAnswer {
  enum class Kind {
    kNone,      // nothing answers there (no socket, no connection, no reply)
    kRefused,   // the server answered and refused the connection: `reason`
    kAccepted,  // the server accepted the connection
  };
  Kind kind = Kind::kNone;
  std::string reason;  // kRefused: the server's reason, as it gave it; kNone: why, in a few words
};

// Asks the X server that `display_name` (a DISPLAY value: [host]:number[.screen])
// names to accept a connection, with the cookie the authority file (XAUTHORITY,
// else ~/.Xauthority) holds for it, and closes the connection again.
XServerAnswer AskXServer(const std::string& display_name);

}  // namespace Zav::ui
