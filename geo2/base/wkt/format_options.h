// Layout rules of the WKT formatter. The library itself only uses the
// pretty preset; the other settings are there for callers that want them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Zav::geo2::wkt {

struct format_options {
    bool pretty = false;                ///< lay out with line breaks and indentation
    char indent_char = ' ';             ///< character repeated for indentation
    std::int32_t indent_width = 4;      ///< characters of indentation per level
    bool space_before_comma = false;
    bool space_after_comma = false;
    bool break_before_open = false;     ///< new line before each opening bracket
    bool break_before_close = false;    ///< new line before each closing bracket
    bool node_per_line = true;          ///< break only before keywords
    std::int32_t bracket_style = 0;     ///< 0 as they come, 1 "[" "]", 2 "(" ")"
    std::vector<std::string> inline_keywords;  ///< lower-cased; objects kept on one line

    /// The pretty preset: 4 spaces per level, a line break only before a
    /// keyword, no inline keywords.
    static format_options pretty_preset();
};

/// Installs the default inline keywords (AUTHORITY, PRIMEM, PARAMETER,
/// PROJECTION_NAME, PROJECTION, SPHEROID, UNIT, VERT_DATUM), lower-cased.
void set_default_inline_keywords(format_options& options);
/// Installs the given inline keywords, lower-cased by C tolower per character.
void set_inline_keywords(format_options& options, const std::vector<std::string>& keywords);

}  // namespace Zav::geo2::wkt
