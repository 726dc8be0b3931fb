// UTF-16 units to Windows-1252 bytes, pairing surrogates before the code
// page's own table is asked.
#include "platform/mfc/windows_1252.h"

#include "platform/win32/code_page.h"

namespace Zav::platform {
namespace {

constexpr char kDefaultChar = '?';

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

std::string Utf16ToWindows1252(const char16_t* units, std::size_t count) {
  std::string bytes;
  bytes.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const char16_t unit = units[i];
    if (IsHighSurrogate(unit) && i + 1 < count && IsLowSurrogate(units[i + 1])) {
      ++i;  // a supplementary character: never in the code page
      bytes.push_back(kDefaultChar);
      continue;
    }
    unsigned char byte = 0;
    if (IsHighSurrogate(unit) || IsLowSurrogate(unit) || !UnicodeToCp1252(unit, byte)) {
      bytes.push_back(kDefaultChar);
      continue;
    }
    bytes.push_back(static_cast<char>(byte));
  }
  return bytes;
}

}  // namespace Zav::platform
