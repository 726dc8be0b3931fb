// The WKT escape of a double quote inside a quoted value: it is written
// twice, so that outside text cannot end the quoted value early.
#pragma once

#include <string>

namespace Zav::geo2 {

inline std::string double_quotes(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        out += c;
        if (c == '"')
            out += '"';
    }
    return out;
}

}  // namespace Zav::geo2
