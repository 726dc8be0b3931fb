// BSTR: the wide text of the COM automation types. Here it is a value type:
// a std::wstring whose elements are UTF-16 code units (wchar_t is 32-bit on
// Linux, but each element keeps the Windows meaning of one UTF-16 unit), so
// no SysAllocString/SysFreeString pairing is needed.
#pragma once

#include "platform/win32/code_page.h"

#include <string>
#include <string_view>

using BSTR = std::wstring;

namespace Zav::com {

// UTF-8 to BSTR; invalid UTF-8 becomes U+FFFD.
inline BSTR BstrFromUtf8(std::string_view utf8) { return Zav::platform::Utf8ToUtf16(utf8); }

// BSTR to UTF-8; an unpaired surrogate becomes U+FFFD.
inline std::string Utf8FromBstr(const BSTR& text) { return Zav::platform::Utf16ToUtf8(text); }

}  // namespace Zav::com
