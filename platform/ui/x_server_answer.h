// What an X server answers a client that asks to connect, asked the way
// Xlib asks (the display name's socket, the authority file's cookie for it)
// but read by us: Xlib's XOpenDisplay says only that it failed, and the
// server's refusal reason ("Authorization required, ...") goes to standard
// error at most. Every step is bounded: the answer comes within a few
// seconds or counts as none.
#pragma once

#include <string>

namespace Zav::ui {

// A connection to an X server that a probe kept open; closed when it goes.
class XServerConnection {
 public:
  XServerConnection() = default;
  explicit XServerConnection(int descriptor) : descriptor_(descriptor) {}
  ~XServerConnection() { Close(); }
  XServerConnection(XServerConnection&& other) noexcept : descriptor_(other.descriptor_) { other.descriptor_ = -1; }
  XServerConnection& operator=(XServerConnection&& other) noexcept;
  XServerConnection(const XServerConnection&) = delete;
  XServerConnection& operator=(const XServerConnection&) = delete;
  bool IsOpen() const { return descriptor_ >= 0; }
  void Close();

 private:
  int descriptor_ = -1;
};

struct XServerAnswer {
  enum class Kind {
    kNone,      // nothing answers there (no socket, no connection, no reply)
    kRefused,   // the server answered and refused the connection: `reason`
    kAccepted,  // the server accepted the connection
  };
  Kind kind = Kind::kNone;
  // kRefused: the server's reason, at most kXSetupReasonLimit of its bytes,
  // made printable (x_setup_reply.h); kNone: why, in a few words ("took the
  // connection but did not answer within 3000 ms" when the reply's time ran
  // out, "did not answer within 3000 ms" when the connection's did).
  std::string reason;
  // kAccepted, when asked to keep it: the connection, still open.
  XServerConnection connection;
};

// How long AskXServer waits for each of its steps (the connection, the
// reply) unless told otherwise.
inline constexpr int kXServerAnswerMs = 3000;

// Asks the X server that `display_name` (a DISPLAY value: [host]:number[.screen])
// names to accept a connection, with the cookie the authority file (XAUTHORITY,
// else ~/.Xauthority) holds for it, waiting at most `answer_ms` for the
// connection and again for the reply. The connection is closed again, unless
// `keep_open` and the server accepted it: then it stays in the answer.
XServerAnswer AskXServer(const std::string& display_name, int answer_ms = kXServerAnswerMs, bool keep_open = false);

}  // namespace Zav::ui
