// The log's text: UTF-8 kept, ANSI text converted, leftover bytes shown.
#include "foundation/log/log_text.h"

#include "platform/win32/code_page.h"

#include <cstdio>

namespace QLog {
namespace {

// The length of the well-formed UTF-8 sequence at `at`, or 0.
std::size_t SequenceLength(std::string_view text, std::size_t at) {
  const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong form
    if (lead == 0xED) high = 0x9F;  // no surrogate
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;   // no overlong form
    if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  if (byte(at + 1) < low || byte(at + 1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
  }
  return length;
}

}  // namespace

bool IsUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = SequenceLength(text, at);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

std::string StrayBytesShown(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = SequenceLength(text, at);
    if (length != 0) {
      shown.append(text, at, length);
      at += length;
      continue;
    }
    char stray[5];
    std::snprintf(stray, sizeof stray, "\\x%02X", static_cast<unsigned char>(text[at]));
    shown += stray;
    ++at;
  }
  return shown;
}

std::string AnsiToLogUtf8(std::string_view ansi) {
  return StrayBytesShown(Zav::platform::AnsiToUtf8(ansi));
}

std::string LogText(std::string_view message) {
  if (IsUtf8(message)) return std::string(message);
  return AnsiToLogUtf8(message);
}

}  // namespace QLog
