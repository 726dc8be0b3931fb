// Text for an XML attribute of the results files the test support writes
// beside GoogleTest's own (left-out cases, a process that ended early).
#pragma once

#include <string>

namespace zav_test {

inline std::string XmlAttributeText(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\n': out += "&#x0A;"; break;
        default: out += c;
        }
    }
    return out;
}

}  // namespace zav_test
