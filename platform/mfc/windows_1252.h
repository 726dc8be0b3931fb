// The ANSI code page of CString texts, Windows-1252, against UTF-16: the one
// crossing the MFC-style layer itself needs (wide CString construction and the
// wide string form of archives). Bytes 0x80 to 0x9F carry the code page's own
// characters; the five undefined ones map to the control characters of the
// same value, as Windows does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Zav::platform {

// The UTF-16 unit of one Windows-1252 byte (every byte has one).
char16_t Windows1252ToUtf16(unsigned char byte);

// UTF-16 units to Windows-1252 bytes. A pair of surrogates counts as one
// character; a character without a byte in the code page (including an
// unpaired surrogate) becomes '?', the code page's default character.
std::string Utf16ToWindows1252(const char16_t* units, std::size_t count);

}  // namespace Zav::platform
