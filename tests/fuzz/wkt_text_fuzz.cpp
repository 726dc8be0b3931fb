// Fuzz target of the WKT text layer: any bytes are tokenized and parsed with
// the drop sets of both trees and of text formatting, laid out compact and
// pretty under options taken from the first byte, and run through the
// text helpers. Nothing may crash, leak or take unbounded time.
#include <cstddef>
#include <cstdint>
#include <string>

#include "geo2/base/wkt/format_options.h"
#include "geo2/base/wkt/formatter.h"
#include "geo2/base/wkt/parser.h"
#include "geo2/base/wkt/precision.h"

using namespace Zav::geo2::wkt;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (parser p : {read_only_tree_parser(), editable_tree_parser(), text_parser()}) {
        const auto tokens = p.parse(text);
        if (join_tokens(tokens).size() > text.size())
            __builtin_trap();  // kept tokens are ranges of the text
    }

    format_options options = format_options::pretty_preset();
    const std::uint8_t flags = size > 0 ? data[0] : 0;
    options.space_before_comma = flags & 1;
    options.space_after_comma = flags & 2;
    options.break_before_open = flags & 4;
    options.break_before_close = flags & 8;
    options.node_per_line = flags & 16;
    options.bracket_style = (flags >> 5) % 3;
    if (flags & 128)
        set_default_inline_keywords(options);
    (void)format_text(options, text);
    (void)format_text(format_options::pretty_preset(), text);
    (void)compact_text(text);
    (void)strip_blanks(text);
    (void)quoted_words_identifier(text);
    (void)to_int_or_zero(text);
    return 0;
}
