// The X server's reply to a connection set-up, read as far as a client that
// only asks whether it may connect needs: the status and the length of the
// rest from the reply's 8-byte head, and a refusal's reason from the rest.
// The reply comes from another process: every length is checked against
// the bytes that were read, and the reason is kept short and printable
// before it reaches a log or a terminal.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Zav::ui {

struct XSetupReplyHead {
  enum Outcome { kFailed = 0, kSuccess = 1, kAuthenticate = 2 };  // not "Status", an Xlib macro
  int status = kFailed;
  std::size_t rest = 0;           // bytes that follow the head
  std::size_t reason_length = 0;  // kFailed: the reason's own length
};

inline XSetupReplyHead ReadXSetupReplyHead(const unsigned char (&head)[8]) {
  XSetupReplyHead reply;
  reply.status = head[0];
  // Every reply gives the rest's length in 4-byte units at bytes 6-7, in the
  // byte order the request asked for (least significant first).
  reply.rest = static_cast<std::size_t>(head[6] | (head[7] << 8)) * 4;
  reply.reason_length = head[1];
  return reply;
}

// The most of a refusal's reason that is kept: as much as a kFailed reply's
// one-byte length can give, whatever the reply's kind.
inline constexpr std::size_t kXSetupReasonLimit = 255;

// `text` as a line may show it: printable ASCII as it is, a backslash as
// "\\", every other byte (control characters, a terminal's escapes, bytes
// above 0x7E) as "\xNN".
inline std::string PrintableXSetupText(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string shown;
  shown.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '\\') {
      shown += "\\\\";
    } else if (byte >= 0x20 && byte < 0x7F) {
      shown += c;
    } else {
      shown += "\\x";
      shown += kHex[byte >> 4];
      shown += kHex[byte & 0xF];
    }
  }
  return shown;
}

// The reason of a refusal (kFailed: the head's length of it, never past
// `rest`; kAuthenticate: all of `rest`), without the padding and line end,
// at most kXSetupReasonLimit of its bytes ("..." after a cut one), made
// printable (PrintableXSetupText).
inline std::string XSetupRefusalReason(const XSetupReplyHead& head, std::string_view rest) {
  if (head.status == XSetupReplyHead::kFailed && head.reason_length < rest.size()) {
    rest = rest.substr(0, head.reason_length);
  }
  while (!rest.empty() && (rest.back() == '\0' || rest.back() == '\n' || rest.back() == ' ')) {
    rest.remove_suffix(1);
  }
  const bool cut = rest.size() > kXSetupReasonLimit;
  std::string reason = PrintableXSetupText(rest.substr(0, kXSetupReasonLimit));
  if (cut) reason += "...";
  return reason;
}

}  // namespace Zav::ui
