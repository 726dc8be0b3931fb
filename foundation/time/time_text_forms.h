// What the fixed time-of-day texts of CZAVTime and of the time text helpers
// share: the text of a time that has none, and the separator put in place of
// ':'. Internal to foundation/time.
#pragma once

#include <algorithm>
#include <string>

namespace Zav::TimeParts {

inline constexpr const char* kInvalidText = "Invalid";

// Puts `separator` for each ':' of `text`; '\0' removes them.
inline void ApplySeparator(std::string& text, char separator)
{
    if (separator == ':') {
        return;
    }
    if (separator == '\0') {
        text.erase(std::remove(text.begin(), text.end(), ':'), text.end());
        return;
    }
    std::replace(text.begin(), text.end(), ':', separator);
}

} // namespace Zav::TimeParts
