// Fuzz target of the reader of an X server's reply to a connection set-up:
// the first 8 bytes are the head, the rest what the server sent after it
// (cut where the input ends, as a server that closes early leaves it). The
// reason never reaches past the bytes read, keeps at most the "Failed" form's
// length of them (each byte at most four characters as an escape, and "..."
// after a cut) and holds nothing but printable ASCII.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/ui/x_setup_reply.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 8) return 0;
  unsigned char head[8];
  std::memcpy(head, data, sizeof head);
  const Zav::ui::XSetupReplyHead reply = Zav::ui::ReadXSetupReplyHead(head);
  const std::size_t available = size - 8 < reply.rest ? size - 8 : reply.rest;
  const std::string_view rest(reinterpret_cast<const char*>(data + 8), available);
  const std::string reason = Zav::ui::XSetupRefusalReason(reply, rest);
  const std::size_t kept = rest.size() < Zav::ui::kXSetupReasonLimit ? rest.size() : Zav::ui::kXSetupReasonLimit;
  if (reason.size() > 4 * kept + 3) std::abort();
  for (const char c : reason) {
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) std::abort();
  }
  return 0;
}
