// XML name and character checks of the platform's DOM.
#include "platform/com/xml_names.h"

namespace Zav::com {
namespace {

// Bytes from 0x80 up pass without being decoded, so the name checks do not prove that a name is
// valid UTF-8.
bool IsNameStart(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80;
}

bool IsNameChar(unsigned char c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

bool IsXmlChar(char32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0x10FFFF);
}

// Decodes one UTF-8 character at `at`; false for a malformed, overlong or
// surrogate sequence.
bool DecodeUtf8(std::string_view text, std::size_t& at, char32_t& c) {
  // `at` must be below text.size(). It advances only on success.
  const auto lead = static_cast<unsigned char>(text[at]);
  std::size_t length = 0;
  char32_t minimum = 0;
  if (lead < 0x80) {
    c = lead;
    ++at;
    return true;
  }
  // Leads 0xC0 and 0xC1 could only start overlong forms, and those above 0xF4 only values past
  // U+10FFFF.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, c = lead & 0x1F, minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, c = lead & 0x0F, minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, c = lead & 0x07, minimum = 0x10000;
  } else {
    return false;
  }
  if (at + length > text.size()) return false;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) return false;
    // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    c = (c << 6) | (next & 0x3F);
  }
  // `minimum` catches overlong forms: E0 80 AF yields 0x2F, below 0x800.
  if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
  at += length;
  return true;
}

}  // namespace

bool IsXmlNcName(std::string_view name) {
  if (name.empty() || !IsNameStart(static_cast<unsigned char>(name.front()))) return false;
  for (char c : name) {
    if (!IsNameChar(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

bool IsXmlQName(std::string_view name) {
  const std::size_t colon = name.find(':');
  if (colon == std::string_view::npos) return IsXmlNcName(name);
  // A second colon ends up in the right-hand part, where IsNameChar refuses it, so "a:b:c" fails;
  // ":a" and "a:" fail on their empty half.
  return IsXmlNcName(name.substr(0, colon)) && IsXmlNcName(name.substr(colon + 1));
}

// Empty text is valid.
bool IsXmlText(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    char32_t c = 0;
    if (!DecodeUtf8(text, at, c) || !IsXmlChar(c)) return false;
  }
  return true;
}

}  // namespace Zav::com
