// One value of an editable WKT node: a quoted text or a plain number/word,
// kept as written so that a value read from a text is written back unchanged.
#pragma once

#include <cstdint>
#include <string>

namespace Zav::geo2::wkt {

class wkt_value {
public:
    static constexpr std::int32_t quoted = 0;  ///< written between double quotes
    static constexpr std::int32_t plain = 2;   ///< a number or a word, written as is

    /// Kind -1, empty text.
    wkt_value() = default;
    wkt_value(std::string text, std::int32_t kind) : kind_(kind), text_(std::move(text)) {}

    std::int32_t kind() const noexcept { return kind_; }
    const std::string& text() const noexcept { return text_; }
    void set_text(std::string text) { text_ = std::move(text); }

    /// The text between double quotes for a quoted value, else the text itself.
    /// Embedded quotes are not doubled again: a quoted text holds them doubled
    /// already (callers putting raw outside text into a value double them).
    std::string to_text() const;

    /// Kinds equal; plain values with equal texts or whose atof numbers differ
    /// by less than 1e-6 (so "1e999" equals itself); other values with equal
    /// texts. Words are plain values too: atof reads 0 from both EAST and NORTH.
    friend bool operator==(const wkt_value& a, const wkt_value& b);
    friend bool operator!=(const wkt_value& a, const wkt_value& b) { return !(a == b); }

    /// Like ==, but two quoted values compare their texts only when
    /// `compare_quoted_text` is true.
    bool lenient_equals(const wkt_value& other, bool compare_quoted_text) const;
    /// Like ==, treating any two quoted values as equal.
    bool lenient_equals(const wkt_value& other) const { return lenient_equals(other, false); }
    /// Kinds and texts equal exactly (no numeric tolerance), and its negation.
    bool same_text(const wkt_value& other) const { return kind_ == other.kind_ && text_ == other.text_; }
    bool differs_in_text(const wkt_value& other) const { return !same_text(other); }

private:
    std::int32_t kind_ = -1;
    std::string text_;
};

}  // namespace Zav::geo2::wkt
