// The WKT tokenizer: cuts a text into tokens one at a time. It is a small
// state machine over the characters; the parser drives it with advance/scan.
#pragma once

#include <cstdint>
#include <string>

#include "geo2/base/wkt/token.h"

namespace Zav::geo2::wkt {

/// True for "+" and "-".
bool is_sign(char c) noexcept;
/// True for the double quote.
bool is_double_quote(char c) noexcept;

class tokenizer {
public:
    tokenizer() = default;

    /// Attaches the tokenizer to a text and starts before its first character.
    /// The caller keeps the text alive and unchanged while tokens refer to it.
    void set_source(const std::string* text) noexcept;

    /// Moves to the next token. Returns true when the token still has to be
    /// completed by scan() (false for the one-character punctuation tokens).
    bool advance() noexcept;

    /// Extends the current token as far as its class allows and records the
    /// class of the following token when the stopping character decides it.
    void scan() noexcept;

    /// Shortens the current token by one character (only when it is not empty
    /// and still inside the source).
    void step_back() noexcept;

    /// The current token.
    token current() const noexcept { return token(source_, offset_, length_, class_); }

    /// True when the current token is the end token: an unclassified token of
    /// length 0 at the end of the source.
    bool at_end() const noexcept;

private:
    std::size_t source_size() const noexcept { return source_ ? source_->size() : 0; }
    char at(std::size_t i) const noexcept { return (*source_)[i]; }
    void end_before(token_class next) noexcept
    {
        step_back();
        pending_ = next;
    }
    bool scan_quoted(char c) noexcept;
    bool scan_other(char c) noexcept;

    const std::string* source_ = nullptr;
    std::uint32_t offset_ = 0;
    std::uint32_t length_ = 0;
    token_class class_ = token_class::unclassified;
    token_class pending_ = token_class::unclassified;
};

}  // namespace Zav::geo2::wkt
