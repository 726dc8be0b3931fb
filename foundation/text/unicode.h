// Transcoding between UTF-8, UTF-16, UTF-32, Latin-1 and Windows-1252, and the
// two errors for text that cannot be converted. Two UTF-8 families differ on
// purpose: the code-point family (utf8_to_wide, wide_to_utf8, utf8_to_utf32,
// utf32_to_utf8) takes each unit as one code point and checks little; the
// UTF-16 family pairs surrogates and rejects what Unicode forbids.
//
// wchar_t is 32 bits here, but a std::wstring keeps the meaning of one 16-bit
// unit per element: wide text is one element per (16-bit) code point, UTF-16
// text carries surrogate pairs. Every function returns a new string; on an
// error the partial result is discarded and the exception is thrown.
#pragma once

#include <stdexcept>
#include <string>

namespace Zav {

// Malformed UTF-8 (bad lead byte, missing or malformed continuation byte, an
// encoded surrogate in the strict decoder), an unpaired surrogate in UTF-16,
// or a character that has no Latin-1 byte. Message: "invalid UTF encoding".
class utf_encoding_error : public std::runtime_error {
 public:
  utf_encoding_error();
};

// A value above 0x10FFFF (in the strict decoder also every five- and six-byte
// form), or a surrogate value given to utf32_to_utf16. Message: "character
// value is outside the Unicode plane".
class unicode_plane_error : public std::runtime_error {
 public:
  unicode_plane_error();
};

// Code-point decoder: accepts the historic five- and six-byte forms and
// overlong forms other than leads C0/C1, surrogates and values above
// 0x10FFFF; drops NUL in any form; stores each value's low 16 bits.
// Throws utf_encoding_error for a lead 80..C1, FE or FF or a bad continuation.
std::wstring utf8_to_wide(const std::string& utf8);

// Code-point encoder on wide text, each element one code point (a NUL element
// gives a zero byte, surrogate values are written as three bytes). Never
// fails for 16-bit values; an element above 0xFFFF (which 16-bit text cannot
// hold) is encoded as utf32_to_utf8 does.
std::string wide_to_utf8(const std::wstring& wide);

// Code-point decoder as utf8_to_wide, values kept whole (up to 31 bits).
std::u32string utf8_to_utf32(const std::string& utf8);

// Code-point encoder: 1 to 4 bytes per value (surrogates included); throws
// unicode_plane_error for a value above 0x10FFFF.
std::string utf32_to_utf8(const std::u32string& utf32);

// Strict decoder to UTF-16: NUL dropped; encoded surrogates and malformed
// sequences throw utf_encoding_error; values above 0x10FFFF and all five- and
// six-byte forms throw unicode_plane_error. A four-byte form of a value below
// 0x10000 (overlong) throws utf_encoding_error.
std::wstring utf8_to_utf16(const std::string& utf8);

// UTF-16 to UTF-8 (a NUL unit gives a zero byte). An unpaired surrogate, or an
// element above 0xFFFF, throws utf_encoding_error.
std::string utf16_to_utf8(const std::wstring& utf16);

// UTF-16 to UTF-32 with the pairing and errors of utf16_to_utf8.
std::u32string utf16_to_utf32(const std::wstring& utf16);

// UTF-32 to UTF-16; a value above 0x10FFFF or from 0xD800 to 0xDFFF throws
// unicode_plane_error.
std::wstring utf32_to_utf16(const std::u32string& utf32);

// Plain copies: wide text and UTF-16 share the one 16-bit representation.
std::wstring wide_to_utf16(const std::wstring& wide);
std::wstring utf16_to_wide(const std::wstring& utf16);

// Latin-1 to UTF-8, byte by byte (NUL kept); never fails.
std::string latin1_to_utf8(const std::string& latin1);

// UTF-8 to Latin-1 through utf8_to_utf16 (its errors apply, NUL dropped); a
// character above U+00FF throws utf_encoding_error.
std::string utf8_to_latin1(const std::string& utf8);

// Windows-1252 to UTF-16: 0x80 to 0x9F through the code page's table, the
// five undefined bytes and every other byte to the code point of the same
// number. Never fails.
std::wstring cp1252_to_utf16(const std::string& cp1252);

// Windows-1252 to UTF-8 (cp1252_to_utf16, then utf16_to_utf8). Never fails.
std::string cp1252_to_utf8(const std::string& cp1252);

// UTF-8 to Windows-1252 through utf8_to_utf16 (its errors apply). A character
// with no Windows-1252 byte (U+0080 to U+009F other than the five undefined
// positions, anything beyond the table) is dropped without an error.
std::string utf8_to_cp1252(const std::string& utf8);

}  // namespace Zav
