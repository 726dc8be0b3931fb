// Blank tests and trimming shared by the readers of catalogue, model and
// dataset texts: the six C-locale white-space bytes and nothing else, so a
// byte of 128 and more is never taken for a blank whatever the locale.
#pragma once

#include <string>
#include <string_view>

namespace Zav::geo2 {

/// True for space, tab, newline, carriage return, vertical tab and form feed.
constexpr bool is_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

/// The text without its leading and trailing blanks.
inline std::string trimmed(std::string_view text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && is_blank(text[begin]))
        ++begin;
    while (end > begin && is_blank(text[end - 1]))
        --end;
    return std::string(text.substr(begin, end - begin));
}

}  // namespace Zav::geo2
