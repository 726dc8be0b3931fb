// WKT tokens: a class and a range of a text that someone else owns. Tokens
// never copy characters, so the parser and both trees can cut a text into
// pieces and write it back without allocating per piece.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Zav::geo2::wkt {

/// Classes of tokens. The numbers are fixed: sets of classes are passed as
/// lists of these numbers (drop sets of the parser).
enum class token_class : std::uint8_t {
    blank = 0,            ///< run of blanks (tab, LF, VT, FF, CR, space)
    keyword = 1,          ///< word found directly before an opening bracket
    open_bracket = 2,     ///< "[" or "("
    close_bracket = 3,    ///< "]" or ")"
    comma = 4,            ///< ","
    open_quote = 5,       ///< the double quote opening a quoted text
    close_quote = 6,      ///< the double quote closing a quoted text
    quoted_text = 7,      ///< characters between the quotes, doubled quotes as they stand
    number = 8,           ///< optional sign and digits so far
    number_fraction = 9,  ///< a number that reached its decimal point
    number_exponent = 10, ///< a number that reached its exponent mark
    word = 11,            ///< letters, digits, "_", starting with a letter or "_"
    date_time = 12,       ///< four number characters followed by "-" and date/time characters
    unclassified = 13,    ///< start state; a run that fits no other class
};

/// Number of token classes (0 .. 13).
inline constexpr int kTokenClassCount = 14;

/// A range of a source text with a class. A token without source has the
/// empty text. The source must outlive the token and stay unchanged.
struct token {
    const std::string* source = nullptr;
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
    token_class cls = token_class::unclassified;

    token() = default;
    token(const std::string* src, std::uint32_t off, std::uint32_t len, token_class c)
        : source(src), offset(off), length(len), cls(c) {}

    /// The characters of the token, clipped at the end of the source.
    std::string_view text() const noexcept
    {
        if (source == nullptr || offset >= source->size())
            return {};
        const std::size_t avail = source->size() - offset;
        return std::string_view(source->data() + offset, length < avail ? length : avail);
    }

    /// Token equality: the same range of the same source, or else equal texts.
    friend bool operator==(const token& a, const token& b) noexcept
    {
        if (a.source != nullptr && a.source == b.source && a.offset == b.offset && a.length == b.length)
            return true;
        return a.text() == b.text();
    }

    /// Comparison with a text: an empty text equals a token of length 0;
    /// otherwise a token without source equals nothing.
    friend bool operator==(const token& a, std::string_view s) noexcept
    {
        if (s.empty())
            return a.length == 0;
        if (a.source == nullptr)
            return false;
        return a.text() == s;
    }
};

/// Fixed tokens that writers emit: brackets over "()[]", comma and quotes over ",\"".
const std::string& bracket_source();
const std::string& punctuation_source();
token open_square_bracket();
token close_square_bracket();
token open_parenthesis();
token close_parenthesis();
token comma_token();
token open_quote_token();
token close_quote_token();

}  // namespace Zav::geo2::wkt
