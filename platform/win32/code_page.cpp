// The code pages the system meets (Windows-1252 as its ANSI code page,
// Windows-1251, Latin-1 and UTF-8) and the two Win32 conversion calls over
// them. Each conversion first produces the whole result, then applies
// Windows' size rules to it.
#include "platform/win32/code_page.h"
#include "platform/win32/case_folding.h"
#include "platform/win32/fail_with_last_error.h"

#include <array>
#include <atomic>
#include <cstring>
#include <utility>
#include <vector>

namespace {

constexpr UINT kCodePage1252 = 1252;
constexpr UINT kCodePage1251 = 1251;
constexpr UINT kCodePageLatin1 = 28591;
constexpr char32_t kReplacement = 0xFFFD;

// Unicode of the bytes 0x80 to 0x9F; the rest of Windows-1252 equals Latin-1.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Unicode of the bytes 0x80 to 0xFF of Windows-1251 (0x98, unassigned, maps
// to U+0098 as on Windows).
constexpr std::array<char16_t, 128> kCp1251High = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  //
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  //
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  //
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  //
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  //
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  //
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  //
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,  //
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,  //
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,  //
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,  //
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,  //
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,  //
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,  //
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F};

// The process's ANSI code page: the machine's, Windows-1252; only tests
// change it.
std::atomic<UINT> g_ansi_code_page{kCodePage1252};

// The unassigned byte of Windows-1252 that opens an escape inside ANSI text
// (code_page.h), and the first of the UTF-8 bytes of the lone surrogates
// U+DC80..U+DCFF that carry a byte of a name that is not UTF-8.
constexpr unsigned char kEscapeMark = 0x81;
constexpr unsigned char kCarriedByteLead = 0xED;
// Added to a carried byte (0x80 to 0xFF) this gives its lone surrogate: byte 0xE9 becomes U+DCE9.
constexpr char32_t kCarriedByteSurrogates = 0xDC00;

enum class Charset { kCp1252, kCp1251, kLatin1, kUtf8, kUnknown };

// Maps a code page number to the conversion that serves it. The two "current code page" numbers
// follow g_ansi_code_page at the moment of the call; kUnknown makes both Win32 calls fail with
// ERROR_INVALID_PARAMETER.
Charset CharsetOf(UINT code_page) {
  switch (code_page) {
    case CP_ACP:
    case CP_THREAD_ACP:
      return g_ansi_code_page.load() == kCodePage1251 ? Charset::kCp1251 : Charset::kCp1252;
    case kCodePage1251: return Charset::kCp1251;
    case kCodePage1252: return Charset::kCp1252;
    case kCodePageLatin1: return Charset::kLatin1;
    case CP_UTF8: return Charset::kUtf8;
    default: return Charset::kUnknown;
  }
}

// One UTF-8 sequence starting at text[i]: its code point and length, or, when
// it is invalid, false and the length of its longest valid beginning (at least
// one byte), which becomes one U+FFFD.
bool DecodeUtf8(std::string_view text, std::size_t i, char32_t& code_point, std::size_t& length) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  // Set before any check, so that a caller stepping by `length` after a failure still moves on by
  // at least one byte and its loop ends.
  length = 1;
  if (lead < 0x80) {
    code_point = lead;
    return true;
  }
  std::size_t needed = 0;
  // Narrowing this range for some leads rejects overlong forms: after 0xE0 a second byte below
  // 0xA0, and after 0xF0 one below 0x90, would encode a value that fits a shorter sequence. Leads
  // 0xC0 and 0xC1 could only be overlong, which is why the two-byte case starts at 0xC2.
  unsigned char low = 0x80, high = 0xBF;  // range of the first continuation byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    needed = 1;
    code_point = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    needed = 2;
    code_point = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;  // no encoded surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    needed = 3;
    code_point = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    return false;
  }
  for (std::size_t k = 1; k <= needed; ++k) {
    if (i + k >= text.size()) return false;
    const unsigned char next = byte(i + k);
    const unsigned char lo = k == 1 ? low : 0x80;
    const unsigned char hi = k == 1 ? high : 0xBF;
    if (next < lo || next > hi) return false;
    // Each continuation byte adds six bits: E2 82 AC goes 0x02, 0x82, 0x20AC. `length` grows only
    // after a byte is accepted, so E2 82 41 fails with length 2 and the 0x41 is left to be read as
    // a character of its own.
    code_point = (code_point << 6) | (next & 0x3F);
    length = k + 1;
  }
  return true;
}

// Values from 0x10000 up become a surrogate pair: U+1F600 leaves 0xF600, giving D83D DE00. A
// surrogate value passed in goes out as one unit unchanged, which MultiByteToWideChar relies on
// for carried bytes.
void AppendUtf16(std::u16string& out, char32_t code_point) {
  if (code_point < 0x10000) {
    out.push_back(static_cast<char16_t>(code_point));
  } else {
    code_point -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (code_point >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (code_point & 0x3FF)));
  }
}

// Writes one to four bytes by the size of the value, without checking it: a surrogate would be
// encoded as three bytes. Callers replace invalid input first or, like AnsiToUtf8, handle carried
// bytes separately.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Reads the next code point from UTF-16 units (or whole code points held in
// one element); false for an unpaired surrogate or a value beyond Unicode.
bool NextCodePoint(const wchar_t* wide, std::size_t count, std::size_t& i, char32_t& cp) {
  // The index moves before any test, so a failure also consumes one element. The conversion to 32
  // bits unsigned turns a negative wchar_t, where that type is signed, into a value the upper
  // limit rejects.
  const auto unit = static_cast<std::uint32_t>(wide[i++]);
  if (unit >= 0xD800 && unit <= 0xDBFF) {
    if (i < count) {
      const auto low = static_cast<std::uint32_t>(wide[i]);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        ++i;
        cp = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        return true;
      }
    }
    // Only the high surrogate has been consumed here. In D83D followed by 'A', the first read
    // fails and the next one returns 'A'.
    return false;
  }
  if ((unit >= 0xDC00 && unit <= 0xDFFF) || unit > 0x10FFFF) return false;
  cp = unit;
  return true;
}

bool InCp1252(char32_t code_point) {
  unsigned char byte = 0;
  return Zav::platform::UnicodeToCp1252(code_point, byte);
}

// The length of the escape whose mark stands just before `at` (code_page.h),
// or 0 when the bytes there open none. Sets what the escape holds.
std::size_t EscapeAfterMark(std::string_view text, std::size_t at, char32_t& code_point, bool& carried_byte) {
  if (at >= text.size()) return 0;
  std::size_t length = 0;
  if (DecodeUtf8(text, at, code_point, length)) {
    // An ASCII byte after the mark opens nothing, and neither does a character that Windows-1252
    // has a byte for, since Utf8ToAnsi writes that byte instead. U+0081 is the exception, being
    // the mark itself. So 81 D0 96 holds U+0416, while in 81 C3 A9 the mark stands alone and two
    // ordinary characters follow.
    if (length < 2 || (code_point != kEscapeMark && InCp1252(code_point))) return 0;
    carried_byte = false;
    return length;
  }
  // DecodeUtf8 refuses encoded surrogates, so the carried bytes arrive here. The low bit of the
  // second byte is bit 6 of the carried one and the third gives the low six bits: ED B3 A9 yields
  // 0x80 | 0x40 | 0x29 = 0xE9.
  if (at + 2 < text.size() && static_cast<unsigned char>(text[at]) == kCarriedByteLead) {
    const auto second = static_cast<unsigned char>(text[at + 1]);
    const auto third = static_cast<unsigned char>(text[at + 2]);
    if ((second == 0xB2 || second == 0xB3) && third >= 0x80 && third <= 0xBF) {
      code_point = 0x80 | ((second & 0x01) << 6) | (third & 0x3F);
      carried_byte = true;
      return 3;
    }
  }
  return 0;
}

bool AnsiIsCp1252() { return g_ansi_code_page.load() == kCodePage1252; }

using Zav::platform::FailWithZeroCount;

}  // namespace

UINT GetACP() { return g_ansi_code_page.load(); }

int MultiByteToWideChar(UINT code_page, DWORD flags, LPCSTR text, int byte_count, LPWSTR wide,
                        int wide_count) {
  const Charset charset = CharsetOf(code_page);
  if (charset == Charset::kUnknown || text == nullptr || byte_count == 0 || byte_count < -1 ||
      wide_count < 0 || (wide == nullptr && wide_count > 0)) {
    return FailWithZeroCount(ERROR_INVALID_PARAMETER);
  }
  if (charset == Charset::kUtf8) {
    if ((flags & ~static_cast<DWORD>(MB_ERR_INVALID_CHARS)) != 0) return FailWithZeroCount(ERROR_INVALID_FLAGS);
  } else {
    const DWORD known = MB_PRECOMPOSED | MB_COMPOSITE | MB_USEGLYPHCHARS | MB_ERR_INVALID_CHARS;
    if ((flags & ~known) != 0 || ((flags & MB_PRECOMPOSED) && (flags & MB_COMPOSITE))) {
      return FailWithZeroCount(ERROR_INVALID_FLAGS);
    }
  }

  // With -1 the terminating zero is part of the input, so it is converted and counted in the
  // result. With an explicit count no zero is added, and the caller must terminate the output
  // itself.
  const std::size_t length = byte_count == -1 ? std::strlen(text) + 1 : static_cast<std::size_t>(byte_count);
  const std::string_view input(text, length);
  std::u16string out;
  out.reserve(length);
  if (charset == Charset::kUtf8) {
    for (std::size_t i = 0; i < input.size();) {
      char32_t cp = 0;
      std::size_t used = 0;
      if (!DecodeUtf8(input, i, cp, used)) {
        if (flags & MB_ERR_INVALID_CHARS) return FailWithZeroCount(ERROR_NO_UNICODE_TRANSLATION);
        // `used` covers the whole broken beginning, so a truncated E2 82 gives one U+FFFD, not
        // two.
        cp = kReplacement;
      }
      AppendUtf16(out, cp);
      i += used;
    }
  } else {
    // Escapes are read only when the caller asks for the current ANSI code page and that is
    // Windows-1252. Asking for 1252 by number converts byte by byte, one unit for each byte, even
    // where an escape stands.
    const bool escapes = (code_page == CP_ACP || code_page == CP_THREAD_ACP) && AnsiIsCp1252();
    for (std::size_t i = 0; i < input.size();) {
      if (escapes) {
        const Zav::platform::AnsiCharacter character = Zav::platform::AnsiCharacterAt(input, i);
        AppendUtf16(out, character.carried_byte ? kCarriedByteSurrogates + character.code_point : character.code_point);
        i += character.length;
        continue;
      }
      const auto byte = static_cast<unsigned char>(input[i++]);
      char32_t cp = byte;
      if (charset == Charset::kCp1252) cp = Zav::platform::Cp1252ToUnicode(byte);
      if (charset == Charset::kCp1251) cp = Zav::platform::Cp1251ToUnicode(byte);
      out.push_back(static_cast<char16_t>(cp));
    }
  }

  // A zero count asks for the size only, and `wide` is not touched. Otherwise the result must fit
  // whole: when it is too long the call fails before anything is written, so no partial text
  // appears in the buffer.
  if (wide_count == 0) return static_cast<int>(out.size());
  if (out.size() > static_cast<std::size_t>(wide_count)) return FailWithZeroCount(ERROR_INSUFFICIENT_BUFFER);
  for (std::size_t i = 0; i < out.size(); ++i) wide[i] = static_cast<wchar_t>(out[i]);
  return static_cast<int>(out.size());
}

int WideCharToMultiByte(UINT code_page, DWORD flags, LPCWSTR wide, int wide_length, LPSTR text,
                        int byte_count, LPCSTR default_char, BOOL* used_default_char) {
  const Charset charset = CharsetOf(code_page);
  if (charset == Charset::kUnknown || wide == nullptr || wide_length == 0 || wide_length < -1 ||
      byte_count < 0 || (text == nullptr && byte_count > 0)) {
    return FailWithZeroCount(ERROR_INVALID_PARAMETER);
  }
  if (charset == Charset::kUtf8) {
    // As on Windows, UTF-8 accepts neither a default character nor a place to report its use,
    // since every valid character can be encoded.
    if (default_char != nullptr || used_default_char != nullptr) return FailWithZeroCount(ERROR_INVALID_PARAMETER);
    if ((flags & ~static_cast<DWORD>(WC_ERR_INVALID_CHARS)) != 0) return FailWithZeroCount(ERROR_INVALID_FLAGS);
  } else {
    const DWORD known = WC_COMPOSITECHECK | WC_DISCARDNS | WC_SEPCHARS | WC_DEFAULTCHAR | WC_NO_BEST_FIT_CHARS;
    if ((flags & ~known) != 0) return FailWithZeroCount(ERROR_INVALID_FLAGS);
  }

  std::size_t count = 0;
  if (wide_length == -1) {
    while (wide[count] != 0) ++count;
    ++count;  // the zero element is converted too
  } else {
    count = static_cast<std::size_t>(wide_length);
  }

  // Only the first byte of default_char is used, and it is written as it stands without a check
  // that the code page can represent it.
  const char substitute = default_char != nullptr ? default_char[0] : '?';
  bool used_default = false;
  std::string out;
  out.reserve(count);
  for (std::size_t i = 0; i < count;) {
    char32_t cp = 0;
    const bool valid = NextCodePoint(wide, count, i, cp);
    if (charset == Charset::kUtf8) {
      if (!valid) {
        if (flags & WC_ERR_INVALID_CHARS) return FailWithZeroCount(ERROR_NO_UNICODE_TRANSLATION);
        cp = kReplacement;
      }
      AppendUtf8(out, cp);
      continue;
    }
    unsigned char byte = 0;
    bool mapped = false;
    if (valid && charset == Charset::kLatin1) {
      mapped = cp <= 0xFF;
      byte = static_cast<unsigned char>(cp);
    } else if (valid && charset == Charset::kCp1251) {
      mapped = Zav::platform::UnicodeToCp1251(cp, byte);
    } else if (valid) {
      mapped = Zav::platform::UnicodeToCp1252(cp, byte);
    }
    if (mapped) {
      out.push_back(static_cast<char>(byte));
    } else {
      // No escapes are written in this direction: whatever the code page lacks becomes one
      // substitute byte. A surrogate pair was read as one code point, so it costs one '?', while
      // an unpaired surrogate is invalid and costs one of its own.
      out.push_back(substitute);
      used_default = true;
    }
  }

  // The report is made before the size tests, so it is also set by a call that only measures and
  // by one that fails for want of room.
  if (used_default_char != nullptr) *used_default_char = used_default ? TRUE : FALSE;
  if (byte_count == 0) return static_cast<int>(out.size());
  if (out.size() > static_cast<std::size_t>(byte_count)) return FailWithZeroCount(ERROR_INSUFFICIENT_BUFFER);
  std::memcpy(text, out.data(), out.size());
  return static_cast<int>(out.size());
}

namespace Zav::platform {

char32_t Cp1252ToUnicode(unsigned char byte) {
  if (byte >= 0x80 && byte <= 0x9F) return kCp1252High[byte - 0x80];
  return byte;
}

// The two ranges equal to Latin-1 map directly, and the rest is searched in the table. U+0081 is
// found there as byte 0x81, but U+0080 has no byte because 0x80 is the euro sign. On false, `byte`
// is left as it was.
bool UnicodeToCp1252(char32_t code_point, unsigned char& byte) {
  if (code_point < 0x80 || (code_point >= 0xA0 && code_point <= 0xFF)) {
    byte = static_cast<unsigned char>(code_point);
    return true;
  }
  for (std::size_t i = 0; i < kCp1252High.size(); ++i) {
    if (kCp1252High[i] == code_point) {
      byte = static_cast<unsigned char>(0x80 + i);
      return true;
    }
  }
  return false;
}

char32_t Cp1251ToUnicode(unsigned char byte) { return byte < 0x80 ? byte : kCp1251High[byte - 0x80]; }

bool UnicodeToCp1251(char32_t code_point, unsigned char& byte) {
  if (code_point < 0x80) {
    byte = static_cast<unsigned char>(code_point);
    return true;
  }
  for (std::size_t i = 0; i < kCp1251High.size(); ++i) {
    if (kCp1251High[i] == code_point) {
      byte = static_cast<unsigned char>(0x80 + i);
      return true;
    }
  }
  return false;
}

// Any number other than 1251 selects Windows-1252, so the stored value is one of those two and the
// tests on it need no third case. AnsiCharacterAt loads it again for each character, so a change
// during a conversion would mix two code pages in one result.
void SetAnsiCodePage(UINT code_page) {
  g_ansi_code_page.store(code_page == kCodePage1251 ? kCodePage1251 : kCodePage1252);
}

namespace {

bool Russian() { return g_ansi_code_page.load() == kCodePage1251; }

char32_t AnsiByteToUnicode(unsigned char byte) { return Russian() ? Cp1251ToUnicode(byte) : Cp1252ToUnicode(byte); }

bool UnicodeToAnsiByte(char32_t cp, unsigned char& byte) {
  return Russian() ? UnicodeToCp1251(cp, byte) : UnicodeToCp1252(cp, byte);
}

// Case pairs of Windows-1251 outside the two Cyrillic rows 0xC0-0xDF/0xE0-0xFF.
constexpr std::array<std::pair<unsigned char, unsigned char>, 15> kCp1251Pairs = {{
    {0x80, 0x90}, {0x81, 0x83}, {0x8A, 0x9A}, {0x8C, 0x9C}, {0x8D, 0x9D}, {0x8E, 0x9E}, {0x8F, 0x9F},
    {0xA1, 0xA2}, {0xA3, 0xBC}, {0xA5, 0xB4}, {0xA8, 0xB8}, {0xAA, 0xBA}, {0xAF, 0xBF}, {0xB2, 0xB3},
    {0xBD, 0xBE}}};

unsigned char Cp1251ToLower(unsigned char byte) {
  // In the main Cyrillic row the cases lie 0x20 apart, as in ASCII: 0xC1 becomes 0xE1. The other
  // letters follow no fixed distance (0xA8 and 0xB8, 0x80 and 0x90) and go through the pair table.
  if ((byte >= 'A' && byte <= 'Z') || (byte >= 0xC0 && byte <= 0xDF)) return byte + 0x20;
  for (const auto& [upper, lower] : kCp1251Pairs) {
    if (byte == upper) return lower;
  }
  return byte;
}

unsigned char Cp1251ToUpper(unsigned char byte) {
  if ((byte >= 'a' && byte <= 'z') || byte >= 0xE0) return byte - 0x20;
  for (const auto& [upper, lower] : kCp1251Pairs) {
    if (byte == lower) return upper;
  }
  return byte;
}

}  // namespace

// Reads the character at `at`, which must be inside the text. Callers step by the returned length;
// landing inside an escape would read its bytes as separate characters.
AnsiCharacter AnsiCharacterAt(std::string_view ansi, std::size_t at) {
  const auto byte = static_cast<unsigned char>(ansi[at]);
  AnsiCharacter character;
  character.code_point = AnsiByteToUnicode(byte);
  // Under Windows-1251 the byte 0x81 is a letter (U+0403), so escapes exist only under
  // Windows-1252. A mark that opens no escape stays the single character U+0081.
  if (byte != kEscapeMark || !AnsiIsCp1252()) return character;
  char32_t code_point = 0;
  bool carried_byte = false;
  if (const std::size_t length = EscapeAfterMark(ansi, at + 1, code_point, carried_byte)) {
    character = AnsiCharacter{code_point, length + 1, carried_byte};
  }
  return character;
}

std::size_t AnsiUtf16Length(std::string_view ansi) {
  std::size_t units = 0;
  for (std::size_t at = 0; at < ansi.size();) {
    const AnsiCharacter character = AnsiCharacterAt(ansi, at);
    // A carried byte counts as one unit because MultiByteToWideChar writes it as one lone
    // surrogate. Characters above U+FFFF take two.
    units += !character.carried_byte && character.code_point > 0xFFFF ? 2 : 1;
    at += character.length;
  }
  return units;
}

std::string AnsiToUtf8(std::string_view ansi) {
  std::string out;
  out.reserve(ansi.size());
  for (std::size_t i = 0; i < ansi.size();) {
    const AnsiCharacter character = AnsiCharacterAt(ansi, i);
    if (character.carried_byte) {
      // The carried byte goes out raw, restoring what Utf8ToAnsi took in. The result is then not
      // valid UTF-8; text meant for the screen goes through AnsiToDisplayUtf8.
      out.push_back(static_cast<char>(character.code_point));
    } else {
      AppendUtf8(out, character.code_point);
    }
    i += character.length;
  }
  return out;
}

std::string Cp1252ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) AppendUtf8(out, Cp1252ToUnicode(static_cast<unsigned char>(c)));
  return out;
}

std::string Utf8ToAnsi(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  if (Russian()) {
    for (std::size_t i = 0; i < utf8.size();) {
      char32_t cp = 0;
      std::size_t used = 0;
      unsigned char byte = 0;
      if (!DecodeUtf8(utf8, i, cp, used)) {
        // Under Windows-1251 a byte that is not UTF-8 is copied as it is, and a character without
        // a byte becomes '?', as this code page has no escape form.
        out.push_back(utf8[i++]);
      } else {
        out.push_back(UnicodeToCp1251(cp, byte) ? static_cast<char>(byte) : '?');
        i += used;
      }
    }
    return out;
  }

  // First every character in its form, U+0081 as the lone mark; `marks`
  // holds where those marks stand.
  std::vector<std::size_t> marks;
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t cp = 0;
    std::size_t used = 0;
    unsigned char byte = 0;
    if (!DecodeUtf8(utf8, i, cp, used)) {
      // One byte is carried at a time, even when the broken sequence is longer, so each byte can
      // be restored. A failing byte is at least 0x80, so its top bit need not be stored: 0xE9
      // becomes 81 ED B3 A9.
      const auto carried = static_cast<unsigned char>(utf8[i]);
      out.push_back(static_cast<char>(kEscapeMark));
      out.push_back(static_cast<char>(kCarriedByteLead));
      out.push_back(static_cast<char>(0xB2 | ((carried >> 6) & 0x01)));
      out.push_back(static_cast<char>(0x80 | (carried & 0x3F)));
      ++i;
      continue;
    }
    if (cp == kEscapeMark) {
      marks.push_back(out.size());
      out.push_back(static_cast<char>(kEscapeMark));
    } else if (UnicodeToCp1252(cp, byte)) {
      out.push_back(static_cast<char>(byte));
    } else {
      out.push_back(static_cast<char>(kEscapeMark));
      out.append(utf8.substr(i, used));
    }
    i += used;
  }
  if (marks.empty()) return out;

  // Then, from the last mark back, each lone mark that the bytes after it
  // (as they will be written) would turn into an escape takes U+0081's own.
  std::vector<bool> escaped(marks.size(), false);
  // The order is from the back because a later mark that needs its own escape grows by two bytes,
  // and this can change what an earlier mark sees after it. Take U+0081 followed by the characters
  // of bytes D0 and 96: left alone, 81 D0 96 would read back as U+0416, so the mark is written 81
  // C2 81 and D0 96 follow as themselves.
  for (std::size_t k = marks.size(); k-- > 0;) {
    std::string after;
    std::size_t next = k + 1;
    // Four bytes are enough, as that is the longest sequence an escape can hold. An appended C2 81
    // may make `after` longer, which does no harm because only its beginning is decoded.
    for (std::size_t j = marks[k] + 1; j < out.size() && after.size() < 4; ++j) {
      after.push_back(out[j]);
      if (next < marks.size() && marks[next] == j) {
        if (escaped[next]) after.append("\xC2\x81");
        ++next;
      }
    }
    char32_t code_point = 0;
    bool carried_byte = false;
    escaped[k] = EscapeAfterMark(after, 0, code_point, carried_byte) != 0;
  }
  std::string written;
  written.reserve(out.size() + 2 * marks.size());
  std::size_t copied = 0;
  for (std::size_t k = 0; k < marks.size(); ++k) {
    if (!escaped[k]) continue;
    // Copies up to and including the mark, then adds the two bytes of U+0081 behind it. `copied`
    // is where the unwritten rest starts.
    written.append(out, copied, marks[k] + 1 - copied);
    written.append("\xC2\x81");
    copied = marks[k] + 1;
  }
  written.append(out, copied, std::string::npos);
  return written;
}

// The length of the valid sequence at `at`, which must be inside the text; 0 tells the caller that
// the bytes there are invalid.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t at) {
  char32_t code_point = 0;
  std::size_t length = 0;
  return DecodeUtf8(text, at, code_point, length) ? length : 0;
}

std::string AnsiToDisplayUtf8(std::string_view ansi) { return Utf8ForDisplay(AnsiToUtf8(ansi)); }

std::string Utf8ForDisplay(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    char32_t cp = 0;
    std::size_t used = 0;
    if (DecodeUtf8(text, i, cp, used)) {
      out.append(text.substr(i, used));
    } else {
      AppendUtf8(out, kReplacement);
      // Overrides the length DecodeUtf8 reported, so each invalid byte shows as its own U+FFFD: a
      // truncated E2 82 gives two here but one in Utf8ToUtf16.
      used = 1;
    }
    i += used;
  }
  return out;
}

std::wstring Utf8ToUtf16(std::string_view utf8) {
  std::u16string units;
  units.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t cp = 0;
    std::size_t used = 0;
    if (!DecodeUtf8(utf8, i, cp, used)) cp = kReplacement;
    AppendUtf16(units, cp);
    i += used;
  }
  // Each element holds one 16-bit unit, so characters above U+FFFF stay surrogate pairs even where
  // wchar_t is wider.
  return std::wstring(units.begin(), units.end());
}

std::string Utf16ToUtf8(std::wstring_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (std::size_t i = 0; i < utf16.size();) {
    char32_t cp = 0;
    if (!NextCodePoint(utf16.data(), utf16.size(), i, cp)) cp = kReplacement;
    AppendUtf8(out, cp);
  }
  return out;
}

unsigned char AnsiToLower(unsigned char byte) {
  if (Russian()) return Cp1251ToLower(byte);
  // Two bytes in this range are no capitals with a partner 0x20 higher: 0xD7 is the multiplication
  // sign, and 0xDF (ß) is beyond the end. The pair 0x9F and 0xFF and the three in the 0x80 row
  // have other distances.
  if ((byte >= 'A' && byte <= 'Z') || (byte >= 0xC0 && byte <= 0xDE && byte != 0xD7)) return byte + 0x20;
  switch (byte) {
    case 0x8A: return 0x9A;
    case 0x8C: return 0x9C;
    case 0x8E: return 0x9E;
    case 0x9F: return 0xFF;
    default: return byte;
  }
}

unsigned char AnsiToUpper(unsigned char byte) {
  if (Russian()) return Cp1251ToUpper(byte);
  if ((byte >= 'a' && byte <= 'z') || (byte >= 0xE0 && byte <= 0xFE && byte != 0xF7)) return byte - 0x20;
  switch (byte) {
    case 0x9A: return 0x8A;
    case 0x9C: return 0x8C;
    case 0x9E: return 0x8E;
    case 0xFF: return 0x9F;
    default: return byte;
  }
}

// Keys fall into three separate ranges: code page characters below 0x100, other characters from
// 0x100 to 0x1100FF, and carried bytes from 0x110180. Two kinds therefore never compare equal, and
// carried bytes sort last. Folding comes before the code page lookup, so the Kelvin sign gets the
// key of 'k', 0x6B.
std::uint32_t AnsiFoldedKey(const AnsiCharacter& character) {
  constexpr std::uint32_t kBeyondCodePage = 0x100;  // characters the code page lacks follow its bytes
  constexpr std::uint32_t kCarriedBytes = kBeyondCodePage + 0x110000;
  if (character.carried_byte) return kCarriedBytes + character.code_point;
  const char32_t folded = SimpleCaseFold(character.code_point);
  unsigned char byte = 0;
  if (UnicodeToAnsiByte(folded, byte)) return AnsiToLower(byte);
  return kBeyondCodePage + folded;
}

namespace {

// Where `a` and `b` first differ ignoring case: the folded keys of the two
// characters there, or which text goes on after the other ended.
struct Difference {
  // The keys mean something only when this is true; the two flags below are set only when one text
  // ran out first.
  bool characters_differ = false;
  std::uint32_t a_key = 0;
  std::uint32_t b_key = 0;
  bool a_goes_on = false;
  bool b_goes_on = false;
};

Difference FirstDifference(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const AnsiCharacter x = AnsiCharacterAt(a, i);
    const AnsiCharacter y = AnsiCharacterAt(b, j);
    const std::uint32_t x_key = AnsiFoldedKey(x);
    const std::uint32_t y_key = AnsiFoldedKey(y);
    if (x_key != y_key) return Difference{true, x_key, y_key, false, false};
    // Each text advances by its own length, since equal characters can differ in size: 'k' is one
    // byte, the escaped Kelvin sign four. Comparing byte lengths beforehand would therefore give
    // wrong answers.
    i += x.length;
    j += y.length;
  }
  Difference difference;
  difference.a_goes_on = i < a.size();
  difference.b_goes_on = j < b.size();
  return difference;
}

}  // namespace

bool AnsiEqualNoCase(std::string_view a, std::string_view b) {
  const Difference difference = FirstDifference(a, b);
  return !difference.characters_differ && !difference.a_goes_on && !difference.b_goes_on;
}

bool AnsiStartsWithNoCase(std::string_view text, std::string_view prefix) {
  const Difference difference = FirstDifference(text, prefix);
  // Text left over after the prefix is fine, but prefix left over is not. An empty prefix matches
  // every text.
  return !difference.characters_differ && !difference.b_goes_on;
}

int AnsiCompareNoCase(std::string_view a, std::string_view b) {
  const Difference difference = FirstDifference(a, b);
  // The order is that of the folded keys, not of any language's alphabet. When one text is the
  // beginning of the other, the shorter comes first: "AB" against "abc" gives -1.
  if (difference.characters_differ) return difference.a_key < difference.b_key ? -1 : 1;
  if (difference.a_goes_on) return 1;
  return difference.b_goes_on ? -1 : 0;
}

}  // namespace Zav::platform
