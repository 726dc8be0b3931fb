// The WKT parser: runs the tokenizer over a whole text, keeps the tokens of
// the classes the caller wants, marks the word before every opening bracket
// as a keyword and checks that the brackets balance. It reports problems
// through an error code only; the trees decide which are fatal.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "geo2/base/wkt/token.h"

namespace Zav::geo2::wkt {

/// Findings of the parser. A later error overwrites an earlier one;
/// unclosed_bracket is decided last.
enum class parse_error : std::int32_t {
    no_error = 0,
    unclosed_bracket = 1,         ///< the text ended inside a bracket
    unmatched_close = 2,          ///< a closing bracket came at depth 0
    bracket_without_keyword = 3,  ///< an opening bracket not preceded (among kept tokens) by a word
};

/// Deepest bracket nesting the trees accept. Building a tree recurses once per
/// level, so deeper texts are refused like texts with an unclosed bracket.
inline constexpr std::int32_t kMaxTreeDepth = 256;

class parser {
public:
    /// A parser that drops the given token classes (numbers 0 .. 12; numbers of
    /// 13 and more are ignored, unclassified tokens are always kept).
    explicit parser(std::initializer_list<int> drop = {});
    explicit parser(const std::vector<int>& drop);

    /// Parses the text and returns the kept tokens in text order; they refer to
    /// `text`, which must outlive them unchanged. Fills error(),
    /// keyword_count() and max_depth(). A text longer than 32-bit offsets can
    /// reach gives no tokens and unclosed_bracket.
    std::vector<token> parse(const std::string& text);
    /// The same, also handing the maximum depth to the caller.
    std::vector<token> parse(const std::string& text, std::int32_t& max_depth);
    /// Tokens of a temporary text would dangle at once.
    std::vector<token> parse(std::string&& text) = delete;
    std::vector<token> parse(std::string&& text, std::int32_t& max_depth) = delete;

    parse_error error() const noexcept { return error_; }
    std::int32_t keyword_count() const noexcept { return keyword_count_; }
    std::int32_t max_depth() const noexcept { return max_depth_; }
    bool drops(token_class cls) const noexcept
    {
        return cls != token_class::unclassified && drop_[static_cast<int>(cls)];
    }

private:
    void set_drop(int cls) noexcept;

    std::array<bool, kTokenClassCount - 1> drop_{};
    parse_error error_ = parse_error::no_error;
    std::int32_t keyword_count_ = 0;
    std::int32_t max_depth_ = 0;
};

/// Drop set of the read-only tree: blank, open_bracket, comma, open_quote, close_quote.
parser read_only_tree_parser();
/// Drop set of the editable tree: blank, comma, open_quote, close_quote.
parser editable_tree_parser();
/// Drop set of text-to-text formatting: blanks only.
parser text_parser();

}  // namespace Zav::geo2::wkt
