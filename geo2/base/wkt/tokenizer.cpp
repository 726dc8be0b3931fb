// The tokenizer's state machine. Letters and digits are those of the C
// character classes on plain ASCII; bytes of 128 and more are "other"
// characters, so UTF-8 names only ever appear inside quoted texts or as
// unclassified runs.
#include "geo2/base/wkt/tokenizer.h"

#include "geo2/base/trimmed_text.h"

namespace Zav::geo2::wkt {
namespace {

bool is_ascii(char c) { return static_cast<unsigned char>(c) < 128; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

bool is_sign(char c) noexcept { return c == '+' || c == '-'; }
bool is_double_quote(char c) noexcept { return c == '"'; }

void tokenizer::set_source(const std::string* text) noexcept
{
    source_ = text;
    offset_ = 0;
    length_ = 0;
    class_ = token_class::unclassified;
    pending_ = token_class::unclassified;
}

bool tokenizer::at_end() const noexcept
{
    return class_ == token_class::unclassified && length_ == 0 && offset_ >= source_size();
}

bool tokenizer::advance() noexcept
{
    const std::size_t size = source_size();
    std::size_t next = std::size_t(offset_) + length_;
    if (next > size)
        next = size;
    offset_ = static_cast<std::uint32_t>(next);
    if (pending_ == token_class::unclassified) {
        length_ = 0;
        class_ = token_class::unclassified;
        return true;
    }
    length_ = offset_ < size ? 1 : 0;
    class_ = pending_;
    pending_ = token_class::unclassified;
    switch (class_) {
    case token_class::open_quote:
        pending_ = token_class::quoted_text;
        return false;
    case token_class::open_bracket:
    case token_class::close_bracket:
    case token_class::comma:
    case token_class::close_quote:
        return false;
    default:
        return true;
    }
}

void tokenizer::step_back() noexcept
{
    if (length_ > 0 && std::size_t(offset_) + length_ <= source_size())
        --length_;
}

void tokenizer::scan() noexcept
{
    if (source_ == nullptr)
        return;
    for (;;) {
        const std::size_t next = std::size_t(offset_) + length_;
        if (next >= source_->size()) {
            // An empty quoted text at the very end: the token holds only the
            // closing quote so far; give it back to a close_quote token.
            if (class_ == token_class::quoted_text && length_ == 1 && is_double_quote(at(offset_)))
                end_before(token_class::close_quote);
            return;
        }
        const char c = at(next);
        ++length_;
        const bool go_on = class_ == token_class::quoted_text ? scan_quoted(c) : scan_other(c);
        if (!go_on)
            return;
    }
}

// One more character of a quoted text; returns whether scanning goes on.
bool tokenizer::scan_quoted(char c) noexcept
{
    if (length_ == 2 && is_double_quote(at(offset_))) {
        // The text between the quotes starts with a quote: either a doubled
        // quote, or the quoted text was empty and that quote closes it.
        if (is_double_quote(c))
            return true;
        step_back();
        end_before(token_class::close_quote);
        return false;
    }
    if (!is_double_quote(c))
        return true;
    const std::size_t after = std::size_t(offset_) + length_;
    if (after >= source_->size()) {
        end_before(token_class::close_quote);
        return false;
    }
    if (is_double_quote(at(after))) {
        ++length_;  // a doubled quote stays in the text as two characters
        return true;
    }
    end_before(token_class::close_quote);
    return false;
}

// One more character of any other class; returns whether scanning goes on.
bool tokenizer::scan_other(char c) noexcept
{
    const bool first = length_ == 1;
    if (is_blank(c)) {
        if (class_ == token_class::blank)
            return true;
        if (class_ == token_class::unclassified) {
            class_ = token_class::blank;
            return true;
        }
        end_before(token_class::blank);
        return false;
    }
    auto single = [&](token_class cls) {
        if (first)
            class_ = cls;
        else
            end_before(cls);
        return false;
    };
    switch (c) {
    case '"':
        if (first) {
            class_ = token_class::open_quote;
            pending_ = token_class::quoted_text;
            return false;
        }
        end_before(token_class::open_quote);
        return false;
    case '(':
    case '[':
        return single(token_class::open_bracket);
    case ')':
    case ']':
        return single(token_class::close_bracket);
    case ',':
        return single(token_class::comma);
    default:
        break;
    }
    const bool digit = is_ascii(c) && is_digit(c);
    const bool letter = is_ascii(c) && (is_letter(c) || c == '_');
    switch (class_) {
    case token_class::unclassified:
        if (digit || is_sign(c)) {
            if (first) {
                class_ = token_class::number;
                return true;
            }
            end_before(token_class::number);
            return false;
        }
        if (letter) {
            if (first) {
                class_ = token_class::word;
                return true;
            }
            end_before(token_class::word);
            return false;
        }
        return true;
    case token_class::number:
        if (digit)
            return true;
        if (c == '-' && length_ == 5) {
            class_ = token_class::date_time;
            return true;
        }
        if (c == '.') {
            class_ = token_class::number_fraction;
            return true;
        }
        if (c == 'e' || c == 'E') {
            class_ = token_class::number_exponent;
            return true;
        }
        break;
    case token_class::number_fraction:
        if (digit)
            return true;
        if (c == 'e' || c == 'E') {
            class_ = token_class::number_exponent;
            return true;
        }
        break;
    case token_class::number_exponent:
        if (digit || is_sign(c))
            return true;
        break;
    case token_class::word:
        if (digit || letter)
            return true;
        break;
    case token_class::date_time:
        if (digit || is_sign(c) || c == '.' || c == ':' || c == 'T' || c == 'Z')
            return true;
        break;
    default:
        break;
    }
    step_back();  // the character belongs to the next token
    return false;
}

}  // namespace Zav::geo2::wkt
