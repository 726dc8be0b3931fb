// What XML 1.0 with namespaces accepts as names and as character data; the
// DOM checks every name and text it is given, so that a saved document always
// loads again.
#pragma once

#include <string_view>

namespace Zav::com {

// A name without a prefix: a letter or '_' first, then letters, digits, '-',
// '.' or '_'. Bytes of non-ASCII UTF-8 characters count as letters.
bool IsXmlNcName(std::string_view name);

// An NCName, or two joined by one ':' ("dt:dt", "xmlns:dt").
bool IsXmlQName(std::string_view name);

// Valid UTF-8 made only of characters XML 1.0 can carry: tab, line feed,
// carriage return, U+0020 to U+D7FF, U+E000 to U+FFFD and U+10000 up.
bool IsXmlText(std::string_view text);

}  // namespace Zav::com
