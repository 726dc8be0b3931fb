// The one escape of log and terminal lines, its reading back, and the
// standard-error writer that uses it.
#include "platform/win32/line_text.h"

#include <cstdio>

#include "platform/win32/code_page.h"

namespace Zav::platform {
namespace {

// Turns arbitrary bytes into text that stays on one line, and back again. Escaping copies
// printable ASCII and well-formed UTF-8 as they are, and writes the rest as short escapes or as a
// backslash, x and two hex digits. Since a backslash is itself doubled, each one in the output
// starts an escape, and this lets the reader restore the exact bytes.
constexpr char kHexDigits[] = "0123456789ABCDEF";

void AppendHex(std::string& out, unsigned char byte) {
  out += "\\x";
  out += kHexDigits[byte >> 4];
  out += kHexDigits[byte & 0xF];
}

// A well-formed UTF-8 sequence that still stands for a control or a line
// break: a C1 control (C2 80..C2 9F) or U+2028 / U+2029 (E2 80 A8..A9).
bool IsControlSequence(std::string_view sequence) {
  const auto byte = [&sequence](std::size_t i) { return static_cast<unsigned char>(sequence[i]); };
  // The second byte of a well-formed sequence is at least 0x80, so the upper bound is enough: C2
  // 85 matches, C2 A0 (no-break space) does not.
  if (sequence.size() == 2) return byte(0) == 0xC2 && byte(1) <= 0x9F;
  if (sequence.size() == 3) return byte(0) == 0xE2 && byte(1) == 0x80 && (byte(2) == 0xA8 || byte(2) == 0xA9);
  return false;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string EscapeLineText(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t at = 0; at < bytes.size();) {
    const unsigned char byte = static_cast<unsigned char>(bytes[at]);
    if (byte < 0x80) {
      switch (byte) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
          if (byte < 0x20 || byte == 0x7F) {
            AppendHex(out, byte);
          } else {
            out += static_cast<char>(byte);
          }
      }
      ++at;
      continue;
    }
    const std::size_t length = Utf8SequenceLength(bytes, at);
    // Only one byte is consumed here, so a valid character right after a bad byte is still
    // recognised.
    if (length == 0) {
      AppendHex(out, byte);
      ++at;
      continue;
    }
    const std::string_view sequence = bytes.substr(at, length);
    if (IsControlSequence(sequence)) {
      for (const char c : sequence) AppendHex(out, static_cast<unsigned char>(c));
    } else {
      out += sequence;
    }
    at += length;
  }
  return out;
}

// On false, `bytes` holds what was decoded before the bad escape. It is cleared first, so `line`
// must not be a view into it.
bool UnescapeLineText(std::string_view line, std::string& bytes) {
  bytes.clear();
  bytes.reserve(line.size());
  for (std::size_t at = 0; at < line.size(); ++at) {
    if (line[at] != '\\') {
      bytes += line[at];
      continue;
    }
    if (++at == line.size()) return false;
    switch (line[at]) {
      case '\\': bytes += '\\'; break;
      case 'n': bytes += '\n'; break;
      case 'r': bytes += '\r'; break;
      case 't': bytes += '\t'; break;
      case 'x': {
        // Exactly two digits are read, so \x41B gives "A" (4 * 16 + 1 = 65) followed by a plain B;
        // a line ending in \x4 is refused.
        const int high = at + 1 < line.size() ? HexValue(line[at + 1]) : -1;
        const int low = at + 2 < line.size() ? HexValue(line[at + 2]) : -1;
        if (high < 0 || low < 0) return false;
        bytes += static_cast<char>(high * 16 + low);
        // This stops on the second digit; the loop's own increment steps past it.
        at += 2;
        break;
      }
      default: return false;
    }
  }
  return true;
}

void WriteStandardErrorLine(std::string_view bytes) {
  // The newline is added after escaping, otherwise it would be written as a backslash and an n.
  const std::string line = EscapeLineText(bytes) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

}  // namespace Zav::platform
