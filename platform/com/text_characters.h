// The character classes the COM layer's text readers share: the blanks XML
// allows around a value and the decimal digits of our number forms.
#pragma once

namespace Zav::com {

inline bool IsXmlWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace Zav::com
