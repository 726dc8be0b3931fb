// Text helpers of the dataset accessor: case changes of the ASCII letters
// only, so keys never depend on the process locale, and the substring test.
#pragma once

#include <string>
#include <string_view>

namespace Zav::geo2 {

inline char ascii_lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline char ascii_upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

inline std::string ascii_lower_text(std::string text)
{
    for (char& c : text)
        c = ascii_lower(c);
    return text;
}

inline std::string ascii_upper_text(std::string text)
{
    for (char& c : text)
        c = ascii_upper(c);
    return text;
}

inline bool text_has(const std::string& text, std::string_view part)
{
    return text.find(part) != std::string::npos;
}

}  // namespace Zav::geo2
