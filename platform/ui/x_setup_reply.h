// The X server's reply to a connection set-up, read as far as a client that
// only asks whether it may connect needs: the status and the length of the
// rest from the reply's 8-byte head, and a refusal's reason from the rest.
// The reply comes from another process: every length is checked against
// the bytes that were read.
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

// The reason of a refusal (kFailed: the head's length of it, never past
// `rest`; kAuthenticate: all of `rest`), without the padding and line end.
inline std::string XSetupRefusalReason(const XSetupReplyHead& head, std::string_view rest) {
  if (head.status == XSetupReplyHead::kFailed && head.reason_length < rest.size()) {
    rest = rest.substr(0, head.reason_length);
  }
  std::string reason(rest);
  while (!reason.empty() && (reason.back() == '\0' || reason.back() == '\n' || reason.back() == ' ')) {
    reason.pop_back();
  }
  return reason;
}

}  // namespace Zav::ui
