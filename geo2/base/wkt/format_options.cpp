// The pretty preset and the inline keyword lists of the WKT formatter.
#include "geo2/base/wkt/format_options.h"
#include "geo2/base/wkt/keywords.h"

#include <cctype>

namespace Zav::geo2::wkt {

format_options format_options::pretty_preset()
{
    format_options options;
    options.pretty = true;
    options.indent_char = ' ';
    options.indent_width = 4;
    options.node_per_line = true;
    options.bracket_style = 0;
    return options;
}

void set_inline_keywords(format_options& options, const std::vector<std::string>& keywords)
{
    // The list is emptied before the argument is read, so the argument must not be
    // options.inline_keywords itself.
    options.inline_keywords.clear();
    options.inline_keywords.reserve(keywords.size());
    // Taken by value, so the caller's strings keep their case. The formatter lower-cases the
    // token's text before looking it up, which is why the entries must be lower-case.
    for (std::string keyword : keywords) {
        for (char& c : keyword)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        options.inline_keywords.push_back(std::move(keyword));
    }
}

// The table spells these keywords in capitals; set_inline_keywords turns AUTHORITY into
// "authority". Any list set before is replaced, not extended.
void set_default_inline_keywords(format_options& options)
{
    set_inline_keywords(options, {std::string(keywords::authority), std::string(keywords::primem),
                                  std::string(keywords::parameter), std::string(keywords::projection_name),
                                  std::string(keywords::projection), std::string(keywords::spheroid),
                                  std::string(keywords::unit), std::string(keywords::vert_datum)});
}

}  // namespace Zav::geo2::wkt
