// UTF-8, UTF-16, UTF-32, Latin-1 and Windows-1252 transcoding. Each decoder
// examines the bytes strictly in order, so the first fault met decides the
// error; results are built in a local string and only returned when whole.
#include "foundation/text/unicode.h"

#include <array>
#include <cstdint>

namespace Zav {

utf_encoding_error::utf_encoding_error() : std::runtime_error("invalid UTF encoding") {}

unicode_plane_error::unicode_plane_error() : std::runtime_error("character value is outside the Unicode plane") {}

namespace {

constexpr std::uint32_t kMaxCodePoint = 0x10FFFF;
constexpr std::uint32_t kHighSurrogateFirst = 0xD800;
constexpr std::uint32_t kHighSurrogateLast = 0xDBFF;
constexpr std::uint32_t kLowSurrogateFirst = 0xDC00;
constexpr std::uint32_t kLowSurrogateLast = 0xDFFF;
constexpr std::uint32_t kFirstSupplementary = 0x10000;

// Windows-1252 values of the bytes 0x80 to 0x9F; the five bytes the code page
// leaves undefined keep their own number.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

bool IsSurrogate(std::uint32_t v) { return v >= kHighSurrogateFirst && v <= kLowSurrogateLast; }

// Reads the continuation bytes of one sequence into value: count bytes, each
// of which must be present and of the form 10xxxxxx.
std::uint32_t ReadContinuations(const std::string& in, std::size_t& i, int count, std::uint32_t value) {
  for (int k = 0; k < count; ++k) {
    if (i >= in.size()) throw utf_encoding_error();
    const auto byte = static_cast<unsigned char>(in[i]);
    if ((byte & 0xC0) != 0x80) throw utf_encoding_error();
    value = (value << 6) | (byte & 0x3F);
    ++i;
  }
  return value;
}

// The code-point decoder: every well-formed sequence of one to six bytes gives
// its value; NUL values are dropped. store(value) receives the others.
template <typename Store>
void DecodeCodePoints(const std::string& in, Store store) {
  std::size_t i = 0;
  while (i < in.size()) {
    const auto lead = static_cast<unsigned char>(in[i++]);
    std::uint32_t value;
    if (lead < 0x80) {
      value = lead;
    } else if (lead < 0xC2) {
      throw utf_encoding_error();
    } else if (lead < 0xE0) {
      value = ReadContinuations(in, i, 1, lead & 0x1F);
    } else if (lead < 0xF0) {
      value = ReadContinuations(in, i, 2, lead & 0x0F);
    } else if (lead < 0xF8) {
      value = ReadContinuations(in, i, 3, lead & 0x07);
    } else if (lead < 0xFC) {
      value = ReadContinuations(in, i, 4, lead & 0x03);
    } else if (lead < 0xFE) {
      value = ReadContinuations(in, i, 5, lead & 0x01);
    } else {
      ReadContinuations(in, i, 5, 0);
      throw utf_encoding_error();  // FE and FF lead no sequence
    }
    if (value != 0) store(value);
  }
}

// The code-point encoder for one value; values above 0x10FFFF are a plane
// error, surrogates are written like any other value.
void AppendUtf8(std::string& out, std::uint32_t v) {
  if (v <= 0x7F) {
    out += static_cast<char>(v);
  } else if (v <= 0x7FF) {
    out += static_cast<char>(0xC0 | (v >> 6));
    out += static_cast<char>(0x80 | (v & 0x3F));
  } else if (v <= 0xFFFF) {
    out += static_cast<char>(0xE0 | (v >> 12));
    out += static_cast<char>(0x80 | ((v >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (v & 0x3F));
  } else if (v <= kMaxCodePoint) {
    out += static_cast<char>(0xF0 | (v >> 18));
    out += static_cast<char>(0x80 | ((v >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((v >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (v & 0x3F));
  } else {
    throw unicode_plane_error();
  }
}

void AppendSurrogatePair(std::wstring& out, std::uint32_t v) {
  const std::uint32_t offset = v - kFirstSupplementary;
  out += static_cast<wchar_t>(kHighSurrogateFirst + (offset >> 10));
  out += static_cast<wchar_t>(kLowSurrogateFirst + (offset & 0x3FF));
}

// Reads UTF-16 and hands each code point to store: a high surrogate must be
// followed by a low one, a low one must follow a high one, and an element
// above 0xFFFF is no UTF-16 unit at all.
template <typename Store>
void DecodeUtf16(const std::wstring& in, Store store) {
  for (std::size_t i = 0; i < in.size(); ++i) {
    const auto unit = static_cast<std::uint32_t>(in[i]);
    if (unit > 0xFFFF) throw utf_encoding_error();
    if (unit >= kLowSurrogateFirst && unit <= kLowSurrogateLast) throw utf_encoding_error();
    if (unit < kHighSurrogateFirst || unit > kHighSurrogateLast) {
      store(unit);
      continue;
    }
    if (i + 1 >= in.size()) throw utf_encoding_error();
    const auto low = static_cast<std::uint32_t>(in[i + 1]);
    if (low < kLowSurrogateFirst || low > kLowSurrogateLast) throw utf_encoding_error();
    store(kFirstSupplementary + ((unit - kHighSurrogateFirst) << 10) + (low - kLowSurrogateFirst));
    ++i;
  }
}

}  // namespace

std::wstring utf8_to_wide(const std::string& utf8) {
  std::wstring out;
  out.reserve(utf8.size());
  DecodeCodePoints(utf8, [&](std::uint32_t v) { out += static_cast<wchar_t>(v & 0xFFFF); });
  return out;
}

std::string wide_to_utf8(const std::wstring& wide) {
  std::string out;
  out.reserve(wide.size() + 3);
  for (wchar_t unit : wide) AppendUtf8(out, static_cast<std::uint32_t>(unit));
  return out;
}

std::u32string utf8_to_utf32(const std::string& utf8) {
  std::u32string out;
  out.reserve(utf8.size());
  DecodeCodePoints(utf8, [&](std::uint32_t v) { out += static_cast<char32_t>(v); });
  return out;
}

std::string utf32_to_utf8(const std::u32string& utf32) {
  std::string out;
  out.reserve(utf32.size() + 3);
  for (char32_t v : utf32) AppendUtf8(out, static_cast<std::uint32_t>(v));
  return out;
}

std::wstring utf8_to_utf16(const std::string& utf8) {
  std::wstring out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  const std::size_t n = utf8.size();
  while (i < n) {
    const auto lead = static_cast<unsigned char>(utf8[i++]);
    if (lead < 0x80) {
      if (lead != 0) out += static_cast<wchar_t>(lead);
    } else if (lead < 0xC2) {
      throw utf_encoding_error();
    } else if (lead < 0xE0) {
      out += static_cast<wchar_t>(ReadContinuations(utf8, i, 1, lead & 0x1F));
    } else if (lead < 0xF0) {
      const std::uint32_t v = ReadContinuations(utf8, i, 2, lead & 0x0F);
      if (IsSurrogate(v)) throw utf_encoding_error();
      if (v != 0) out += static_cast<wchar_t>(v);
    } else if (lead < 0xF8) {
      const std::uint32_t v = ReadContinuations(utf8, i, 3, lead & 0x07);
      if (v > kMaxCodePoint) throw unicode_plane_error();
      // An overlong four-byte form would give no valid surrogate pair.
      if (v < kFirstSupplementary) throw utf_encoding_error();
      AppendSurrogatePair(out, v);
    } else if (lead < 0xFC) {
      ReadContinuations(utf8, i, 4, 0);
      throw unicode_plane_error();
    } else if (lead < 0xFE) {
      ReadContinuations(utf8, i, 5, 0);
      throw unicode_plane_error();
    } else {
      ReadContinuations(utf8, i, 5, 0);
      throw utf_encoding_error();
    }
  }
  return out;
}

std::string utf16_to_utf8(const std::wstring& utf16) {
  std::string out;
  out.reserve(utf16.size() + 3);
  DecodeUtf16(utf16, [&](std::uint32_t v) { AppendUtf8(out, v); });
  return out;
}

std::u32string utf16_to_utf32(const std::wstring& utf16) {
  std::u32string out;
  out.reserve(utf16.size());
  DecodeUtf16(utf16, [&](std::uint32_t v) { out += static_cast<char32_t>(v); });
  return out;
}

std::wstring utf32_to_utf16(const std::u32string& utf32) {
  std::wstring out;
  out.reserve(utf32.size());
  for (char32_t c : utf32) {
    const auto v = static_cast<std::uint32_t>(c);
    if (v > kMaxCodePoint || IsSurrogate(v)) throw unicode_plane_error();
    if (v < kFirstSupplementary) {
      out += static_cast<wchar_t>(v);
    } else {
      AppendSurrogatePair(out, v);
    }
  }
  return out;
}

std::wstring wide_to_utf16(const std::wstring& wide) { return wide; }

std::wstring utf16_to_wide(const std::wstring& utf16) { return utf16; }

std::string latin1_to_utf8(const std::string& latin1) {
  std::string out;
  out.reserve(latin1.size() + 3);
  for (char c : latin1) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      out += c;
    } else if (byte < 0xC0) {
      out += static_cast<char>(0xC2);
      out += c;
    } else {
      out += static_cast<char>(0xC3);
      out += static_cast<char>(byte - 0x40);
    }
  }
  return out;
}

std::string utf8_to_latin1(const std::string& utf8) {
  const std::wstring units = utf8_to_utf16(utf8);
  std::string out;
  out.reserve(units.size());
  for (wchar_t unit : units) {
    if (static_cast<std::uint32_t>(unit) > 0xFF) throw utf_encoding_error();
    out += static_cast<char>(unit);
  }
  return out;
}

std::wstring cp1252_to_utf16(const std::string& cp1252) {
  std::wstring out;
  out.reserve(cp1252.size());
  for (char c : cp1252) {
    const auto byte = static_cast<unsigned char>(c);
    out += (byte >= 0x80 && byte <= 0x9F) ? static_cast<wchar_t>(kCp1252High[byte - 0x80]) : static_cast<wchar_t>(byte);
  }
  return out;
}

std::string cp1252_to_utf8(const std::string& cp1252) { return utf16_to_utf8(cp1252_to_utf16(cp1252)); }

std::string utf8_to_cp1252(const std::string& utf8) {
  const std::wstring units = utf8_to_utf16(utf8);
  std::string out;
  out.reserve(units.size());
  for (wchar_t unit : units) {
    const auto v = static_cast<std::uint32_t>(unit);
    if (v < 0x80 || (v >= 0xA0 && v <= 0xFF)) {
      out += static_cast<char>(v);
      continue;
    }
    for (std::size_t i = 0; i < kCp1252High.size(); ++i) {
      if (kCp1252High[i] == v) {
        out += static_cast<char>(0x80 + i);
        break;
      }
    }
  }
  return out;
}

}  // namespace Zav
