// The log's text: UTF-8 kept, ANSI text converted, carried bytes put back,
// then escaped into one printable line.
#include "foundation/log/log_text.h"

#include "platform/win32/code_page.h"
#include "platform/win32/line_text.h"

namespace QLog {
namespace {

// The lone surrogates U+DC80..U+DCFF as UTF-8 (ED B2 80 .. ED B3 BF): the
// form a carried byte takes in AnsiToLogUtf8's text; the byte, or -1.
int CarriedByteAt(std::string_view text, std::size_t at) {
  if (at + 3 > text.size()) return -1;
  const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  if (byte(at) != 0xED || (byte(at + 1) != 0xB2 && byte(at + 1) != 0xB3) || (byte(at + 2) & 0xC0) != 0x80) {
    return -1;
  }
  return 0x80 + (byte(at + 1) == 0xB3 ? 0x40 : 0) + (byte(at + 2) & 0x3F);
}

// UTF-8 in which a carried byte may stand: the bytes, or false.
bool PutCarriedBytesBack(std::string_view text, std::string& bytes) {
  bytes.clear();
  bytes.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = Zav::platform::Utf8SequenceLength(text, at);
    if (length != 0) {
      bytes.append(text, at, length);
      at += length;
      continue;
    }
    const int carried = CarriedByteAt(text, at);
    if (carried < 0) return false;
    bytes += static_cast<char>(carried);
    at += 3;
  }
  return true;
}

}  // namespace

bool IsUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = Zav::platform::Utf8SequenceLength(text, at);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

std::string LogUtf8(std::string_view message) {
  std::string bytes;
  if (PutCarriedBytesBack(message, bytes)) return bytes;
  return Zav::platform::AnsiToUtf8(message);
}

std::string LogText(std::string_view message) { return Zav::platform::EscapeLineText(LogUtf8(message)); }

std::string AnsiToLogUtf8(std::string_view ansi) {
  const std::string utf8 = Zav::platform::AnsiToUtf8(ansi);
  std::string carried;
  carried.reserve(utf8.size());
  for (std::size_t at = 0; at < utf8.size();) {
    const std::size_t length = Zav::platform::Utf8SequenceLength(utf8, at);
    if (length != 0) {
      carried.append(utf8, at, length);
      at += length;
      continue;
    }
    const unsigned char byte = static_cast<unsigned char>(utf8[at]);
    carried += '\xED';
    carried += static_cast<char>(byte >= 0xC0 ? 0xB3 : 0xB2);
    carried += static_cast<char>(0x80 | (byte & 0x3F));
    ++at;
  }
  return carried;
}

void WriteStandardError(std::string_view message) { Zav::platform::WriteStandardErrorLine(LogUtf8(message)); }

}  // namespace QLog
