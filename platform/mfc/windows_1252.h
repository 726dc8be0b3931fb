// UTF-16 text (the wide string form of archives and wide CString
// construction) to the ANSI code page of CString texts, Windows-1252, on the
// code-page table of the win32 layer.
#pragma once

#include <cstddef>
#include <string>

namespace Zav::platform {

// UTF-16 units to Windows-1252 bytes. A pair of surrogates counts as one
// character; a character without a byte in the code page (including an
// unpaired surrogate) becomes '?', the code page's default character.
std::string Utf16ToWindows1252(const char16_t* units, std::size_t count);

}  // namespace Zav::platform
