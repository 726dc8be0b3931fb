// The check of model file names read from WKT; see model_file_name.h.
#include "geo2/wkt/model_file_name.h"

namespace Zav::geo2::wkt {
namespace {

bool is_separator(char c) { return c == '/' || c == '\\'; }
bool is_ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

bool model_file_name_accepted(std::string_view name)
{
    if (name.empty())
        return true;
    // File functions taking C strings stop at a NUL, so they would open a shorter name than the
    // one checked here.
    if (name.find('\0') != std::string_view::npos)
        return false;
    if (is_separator(name.front()))
        return false;
    // Also catches drive-relative names such as "C:grid", which have no separator after the colon.
    if (name.size() >= 2 && is_ascii_letter(name[0]) && name[1] == ':')
        return false;
    std::size_t start = 0;
    // Whole components are compared: "a/../b" is refused, "a..b" passes. With <=, a trailing
    // separator yields one last empty component, and substr at size() is still valid.
    while (start <= name.size()) {
        std::size_t end = start;
        while (end < name.size() && !is_separator(name[end]))
            ++end;
        if (name.substr(start, end - start) == "..")
            return false;
        start = end + 1;
    }
    return true;
}

std::string model_file_name_refused(std::string_view name)
{
    return "Geoid model file name not accepted: '" + std::string(name) + "'. ";
}

}  // namespace Zav::geo2::wkt
