// The formatter walks the tokens once, keeping a bracket depth and an
// "inline" counter (inside an object written on one line), and builds an
// output token list that is joined at the end.
#include "geo2/base/wkt/formatter.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "geo2/base/trimmed_text.h"
#include "geo2/base/wkt/parser.h"

namespace Zav::geo2::wkt {
namespace {

bool is_alnum(char c)
{
    // Bytes of 128 and more are refused before isalnum sees them, so parts of multi-byte
    // characters count as gaps whatever the locale.
    return static_cast<unsigned char>(c) < 128 && std::isalnum(static_cast<unsigned char>(c));
}

std::string lower(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Turns one token list into another, with blanks inserted as tokens. Those refer to indentation_
// and to the static strings, so the object must live until its output is joined, and it serves for
// one run.
class layout {
public:
    explicit layout(const format_options& options, const std::vector<token>& input) : options_(options)
    {
        std::size_t opens = 0;
        for (const token& t : input)
            if (t.cls == token_class::open_bracket)
                ++opens;
        // The depth can't exceed the number of opening brackets, so one string of that many levels
        // covers each indentation needed. Three brackets at width 4 give 12 characters.
        levels_ = std::min<std::size_t>(opens, kMaxTreeDepth);
        // A negative width counts as 0; converted directly to size_t it would become huge.
        const std::size_t width = options.indent_width > 0 ? std::size_t(options.indent_width) : 0;
        indentation_.assign(levels_ * width, options.indent_char);
        width_ = width;
        output_.reserve(input.size() * 2);
    }

    std::vector<token> run(const std::vector<token>& input)
    {
        for (const token& t : input)
            step(t);
        return std::move(output_);
    }

private:
    token indent_token() const
    {
        const std::size_t level = std::min<std::size_t>(depth_, levels_);
        // An indentation is a prefix of the shared string, not a new one: depth 2 at width 4
        // refers to its first 8 characters. Deeper levels are held at levels_.
        return token(&indentation_, 0, static_cast<std::uint32_t>(level * width_), token_class::blank);
    }
    token space() const { return token(&kSpace, 0, 1, token_class::blank); }
    token line_break() const { return token(&kLineBreak, 0, 1, token_class::blank); }

    void push_indented(const token& t)
    {
        // The keyword that starts an inline object is still indented, as inline_ is 0 there; from
        // its bracket on inline_ is at least 1 and nothing is.
        if (options_.pretty && inline_ < 1)
            output_.push_back(indent_token());
        output_.push_back(t);
    }

    token bracket(const token& t) const
    {
        const bool open = t.cls == token_class::open_bracket;
        switch (options_.bracket_style) {
        case 1:
            return open ? open_square_bracket() : close_square_bracket();
        case 2:
            return open ? open_parenthesis() : close_parenthesis();
        default:
            return t;
        }
    }

    bool is_inline_keyword(const token& t) const
    {
        const std::string name = lower(t.text());
        return std::find(options_.inline_keywords.begin(), options_.inline_keywords.end(), name) !=
               options_.inline_keywords.end();
    }

    void step(const token& t)
    {
        switch (t.cls) {
        case token_class::keyword:
            // Runs before inline_ is set below, so an inline object still begins on its own line.
            // The test for empty output avoids a blank first line.
            if (options_.pretty && options_.node_per_line && inline_ == -1 && !output_.empty())
                output_.push_back(line_break());
            if (!options_.inline_keywords.empty() && inline_ == -1 && is_inline_keyword(t))
                inline_ = 0;
            push_indented(t);
            break;
        case token_class::open_bracket:
            if (options_.break_before_open && inline_ == -1) {
                output_.push_back(line_break());
                push_indented(bracket(t));
            } else {
                output_.push_back(bracket(t));
            }
            // Brackets inside an inline object are counted in inline_ and leave depth_ alone, so
            // indentation resumes unchanged after it.
            if (inline_ >= 0)
                ++inline_;
            else
                ++depth_;
            if (options_.pretty && inline_ == -1 && !options_.node_per_line)
                output_.push_back(line_break());
            break;
        case token_class::close_bracket:
            // Mirrors the opening case. A surplus closing bracket leaves both counters as they are
            // instead of wrapping depth_ below zero.
            if (inline_ > 0)
                --inline_;
            else if (depth_ > 0)
                --depth_;
            // The level was lowered first, so a bracket on its own line is indented like the
            // keyword it belongs to.
            if (options_.break_before_close && inline_ == -1) {
                output_.push_back(line_break());
                push_indented(bracket(t));
            } else {
                drop_blanks_after_close();
                output_.push_back(bracket(t));
            }
            // The outermost bracket of the inline object has just closed. For UNIT["metre",1] as
            // inline object, inline_ goes 0 at the keyword, 1 at "[", 0 at "]" and then -1.
            if (inline_ == 0)
                inline_ = -1;
            break;
        case token_class::comma:
            if (options_.space_before_comma)
                output_.push_back(space());
            output_.push_back(t);
            if (options_.pretty && inline_ <= 0 && !options_.node_per_line)
                output_.push_back(line_break());
            else if (options_.space_after_comma)
                output_.push_back(space());
            break;
        case token_class::open_quote:
        case token_class::number:
        case token_class::number_fraction:
        case token_class::number_exponent:
        case token_class::word:
        case token_class::date_time:
            // A quoted value is indented at its opening quote; the quoted text and closing quote
            // below are copied bare, so no blanks get inside the quotes.
            if (!options_.node_per_line)
                push_indented(t);
            else
                output_.push_back(t);
            break;
        case token_class::close_quote:
        case token_class::quoted_text:
        case token_class::unclassified:
            output_.push_back(t);
            break;
        default:
            break;  // blanks of the input are not copied
        }
    }

    // Two closing brackets in a row are never split by blanks.
    void drop_blanks_after_close()
    {
        std::size_t i = output_.size();
        while (i > 0 && output_[i - 1].cls == token_class::blank)
            --i;
        // Blanks are dropped only when a closing bracket stands before them; after anything else
        // they stay.
        if (i > 0 && i < output_.size() && output_[i - 1].cls == token_class::close_bracket)
            output_.resize(i);
    }

    static const std::string kSpace;
    static const std::string kLineBreak;

    const format_options& options_;
    std::string indentation_;
    std::size_t levels_ = 0;
    std::size_t width_ = 0;
    std::size_t depth_ = 0;
    // -1 outside inline objects, 0 between an inline keyword and its bracket, above 0 the number
    // of brackets open inside it.
    int inline_ = -1;
    std::vector<token> output_;
};

const std::string layout::kSpace = " ";
const std::string layout::kLineBreak = "\n";

}  // namespace

std::string join_tokens(const std::vector<token>& tokens)
{
    std::size_t total = 0;
    for (const token& t : tokens)
        total += t.text().size();
    std::string out;
    out.reserve(total);
    for (const token& t : tokens)
        out.append(t.text());
    return out;
}

std::string format_tokens(const format_options& options, const std::vector<token>& tokens)
{
    // Held in a named local because the tokens from run() refer to its indentation string until
    // they are joined.
    layout l(options, tokens);
    return join_tokens(l.run(tokens));
}

std::string format_text(const format_options& options, const std::string& text)
{
    parser p = text_parser();
    return format_tokens(options, p.parse(text));
}

std::string compact_text(const std::string& text)
{
    parser p = text_parser();
    return join_tokens(p.parse(text));
}

std::string strip_blanks(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    // Holds the character that opened the quoted part, so the other kind is ordinary text inside
    // it: in "it's here" the apostrophe ends nothing and the blank stays.
    char quote = 0;
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 128)
            continue;
        if (quote == 0) {
            if (c == '"' || c == '\'')
                quote = c;
            else if (is_blank(c))
                continue;
        } else if (c == quote) {
            quote = 0;
        }
        out.push_back(c);
    }
    return out;
}

std::string quoted_words_identifier(std::string_view text)
{
    std::string out;
    bool quoted = false;
    bool gap = false;
    for (char c : text) {
        if (c == '"' || c == '\'') {
            // Either quote character toggles the state. DATUM["A-1","B"] gives A_1_B: the text
            // outside quotes is skipped, and the hyphen and the step between the two quoted parts
            // each leave one gap.
            quoted = !quoted;
            gap = true;
            continue;
        }
        if (quoted && is_alnum(c)) {
            // The underscore is written when the next run begins, so the result neither starts nor
            // ends with one.
            if (gap && !out.empty())
                out.push_back('_');
            gap = false;
            out.push_back(c);
        } else {
            gap = true;
        }
    }
    return out;
}

int to_int_or_zero(std::string_view text) noexcept
{
    std::size_t i = 0;
    while (i < text.size() && is_blank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // A digit must follow the sign directly: "-5" gives -5, but "- 5" gives 0.
    if (i >= text.size() || text[i] < '0' || text[i] > '9')
        return 0;
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // One more than INT_MAX is let through because -2147483648 needs it; the check after the
        // sign rejects +2147483648. Stopping here also keeps value far from overflowing long long
        // on long digit strings.
        if (value > static_cast<long long>(INT_MAX) + 1)
            return 0;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX || value < INT_MIN)
        return 0;
    return static_cast<int>(value);
}

}  // namespace Zav::geo2::wkt
