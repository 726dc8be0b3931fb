// Base64 (the standard alphabet with '=' padding), the text form of the DOM's
// "bin.base64" values.
#pragma once

#include "platform/win32/types.h"

#include <string>
#include <string_view>
#include <vector>

namespace Zav::com {

// The Base64 text of `bytes`, on one line.
std::string EncodeBase64(const BYTE* bytes, std::size_t count);

// Decodes Base64 text; XML white space (blank, tab, CR, LF) anywhere in it is
// skipped, so line-broken text reads too. False, with `bytes` unchanged, when
// another character appears, the length is not a multiple of four, or the
// padding is misplaced.
bool DecodeBase64(std::string_view text, std::vector<BYTE>& bytes);

}  // namespace Zav::com
