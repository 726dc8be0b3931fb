// The log's text: UTF-8 kept, ANSI text converted, leftover bytes shown.
#include "foundation/log/log_text.h"

#include "platform/win32/code_page.h"

#include <cstdio>

namespace QLog {

bool IsUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = Zav::platform::Utf8SequenceLength(text, at);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

std::string StrayBytesShown(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = Zav::platform::Utf8SequenceLength(text, at);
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
