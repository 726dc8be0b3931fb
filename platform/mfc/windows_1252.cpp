// Windows-1252 to and from UTF-16 through the table of the 32 bytes 0x80 to
// 0x9F; every other byte is the code point of the same value.
#include "platform/mfc/windows_1252.h"

namespace Zav::platform {
namespace {

// Characters of bytes 0x80..0x9F; undefined bytes keep their own value.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88..8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98..9F
};

constexpr char kDefaultChar = '?';

char ByteOfCodePoint(char32_t code_point) {
  if (code_point < 0x80 || (code_point >= 0xA0 && code_point <= 0xFF)) {
    return static_cast<char>(code_point);
  }
  for (int i = 0; i < 32; ++i) {
    if (kHighControls[i] == code_point) return static_cast<char>(0x80 + i);
  }
  return kDefaultChar;
}

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

char16_t Windows1252ToUtf16(unsigned char byte) {
  if (byte >= 0x80 && byte <= 0x9F) return kHighControls[byte - 0x80];
  return static_cast<char16_t>(byte);
}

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
    if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
      bytes.push_back(kDefaultChar);
      continue;
    }
    bytes.push_back(ByteOfCodePoint(unit));
  }
  return bytes;
}

}  // namespace Zav::platform
