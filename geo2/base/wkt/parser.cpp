// The parser loop over the tokenizer: depth counting, keeping tokens by
// class and relabelling the word in front of each opening bracket.
#include "geo2/base/wkt/parser.h"

#include <limits>

#include "geo2/base/wkt/tokenizer.h"

namespace Zav::geo2::wkt {

parser::parser(std::initializer_list<int> drop)
{
    for (int cls : drop)
        set_drop(cls);
}

parser::parser(const std::vector<int>& drop)
{
    for (int cls : drop)
        set_drop(cls);
}

void parser::set_drop(int cls) noexcept
{
    // The upper bound leaves out the unclassified class, which has no slot in drop_, so drops()
    // never indexes with it. A negative number is ignored too.
    if (cls >= 0 && cls < kTokenClassCount - 1)
        drop_[cls] = true;
}

std::vector<token> parser::parse(const std::string& text, std::int32_t& max_depth)
{
    std::vector<token> result = parse(text);
    // The depth is read only after the parse above, which resets it and then fills it in.
    max_depth = max_depth_;
    return result;
}

std::vector<token> parser::parse(const std::string& text)
{
    error_ = parse_error::no_error;
    keyword_count_ = 0;
    max_depth_ = 0;
    std::vector<token> kept;
    // Refused before the tokenizer sees the text, so nothing is kept and the counters stay at 0.
    if (text.size() >= std::numeric_limits<std::uint32_t>::max()) {
        error_ = parse_error::unclosed_bracket;
        return kept;
    }
    const bool brackets_kept = !drops(token_class::open_bracket);
    std::int64_t depth = 0;
    tokenizer t;
    t.set_source(&text);
    if (t.advance())
        t.scan();
    while (!t.at_end()) {
        const token current = t.current();
        if (current.cls == token_class::open_bracket) {
            ++depth;
            // Only a new maximum is stored, so siblings do not add up: A[B[1],C[2]] gives 2.
            if (depth > max_depth_)
                max_depth_ = static_cast<std::int32_t>(depth);
        } else if (current.cls == token_class::close_bracket) {
            // Depth stays at 0 here instead of going negative, so a later opening bracket still
            // counts from 0.
            if (depth == 0)
                error_ = parse_error::unmatched_close;
            else
                --depth;
        }
        if (!drops(current.cls))
            kept.push_back(current);
        if (current.cls == token_class::open_bracket) {
            // A kept bracket was just pushed and is itself the last token, so the word sits one
            // place further back: with two tokens kept, index 2 - 1 - 1 = 0. A dropped bracket
            // leaves the word last. The size test stops the index from wrapping below 0 when
            // nothing precedes the bracket.
            const std::size_t skip = brackets_kept ? 1 : 0;
            if (kept.size() <= skip || kept[kept.size() - 1 - skip].cls != token_class::word) {
                error_ = parse_error::bracket_without_keyword;
            } else {
                kept[kept.size() - 1 - skip].cls = token_class::keyword;
                ++keyword_count_;
            }
        }
        if (t.advance())
            t.scan();
    }
    if (depth > 0)
        error_ = parse_error::unclosed_bracket;
    return kept;
}

// With class 2, the opening bracket, dropped, parse looks for the keyword in the last kept token.
parser read_only_tree_parser() { return parser{0, 2, 4, 5, 6}; }
parser editable_tree_parser() { return parser{0, 4, 5, 6}; }
parser text_parser() { return parser{0}; }

}  // namespace Zav::geo2::wkt
