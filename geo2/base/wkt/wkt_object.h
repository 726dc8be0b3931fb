// The editable WKT tree: every node owns copies of its keyword, values and
// children, so WKT can be built, edited, compared and written again. It also
// answers the read-only interface, so readers take either tree.
#pragma once

#include <boost/container/small_vector.hpp>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "geo2/base/wkt/const_wkt_object_interface.h"
#include "geo2/base/wkt/token.h"
#include "geo2/base/wkt/wkt_value.h"

namespace Zav::geo2::wkt {

class const_wkt_object_node;

class wkt_object : public const_wkt_object_interface {
public:
    /// Room for two values inside the node (keyword-name and
    /// keyword-name-number shapes allocate nothing for their values).
    using value_list = boost::container::small_vector<wkt_value, 2>;
    using child_list = std::vector<wkt_object>;

    /// Empty keyword, no values, no children.
    wkt_object();
    /// Parses the text into an anonymous root (see parse); a text that does not
    /// parse leaves the node empty.
    explicit wkt_object(const std::string& text);
    wkt_object(const wkt_object& other);
    wkt_object(wkt_object&& other) noexcept;
    wkt_object& operator=(const wkt_object& other);
    wkt_object& operator=(wkt_object&& other) noexcept;
    ~wkt_object() override;

    const std::string& keyword() const noexcept { return keyword_; }
    void set_keyword(std::string keyword) { keyword_ = std::move(keyword); }
    const value_list& values() const noexcept { return values_; }
    const child_list& children() const noexcept { return children_; }

    // ---- read-only interface --------------------------------------------
    std::string name() const override;
    /// The name's text, or a shared empty text.
    const std::string& name_text() const noexcept;
    /// Leading blanks of the text removed, true when the rest starts with the
    /// keyword (UNIT answers true for UNITS); an empty keyword matches only a
    /// text that is empty after the blanks.
    bool is_keyword(std::string_view keyword) const override;
    /// Empty keyword, no values and at least one child.
    bool is_root() const override;
    std::uint32_t value_count() const override { return static_cast<std::uint32_t>(values_.size()); }
    bool has_value(std::string_view text) const override;
    int value_as_int(std::uint32_t index) const override;
    double value_as_double(std::uint32_t index) const override;
    std::string value(std::uint32_t index) const override;
    std::uint32_t child_count() const override { return static_cast<std::uint32_t>(children_.size()); }
    const wkt_object* first_child() const override;
    const wkt_object* find(std::string_view keyword) const override;
    const wkt_object* find_named(std::string_view keyword, std::string_view name) const override;
    const wkt_object* child(std::string_view keyword) const override;
    const wkt_object* child_with_value(std::string_view keyword, std::string_view text) const override;
    wkt_object* find(std::string_view keyword);
    wkt_object* find_named(std::string_view keyword, std::string_view name);
    wkt_object* child(std::string_view keyword);
    wkt_object* child_with_value(std::string_view keyword, std::string_view text);

    // ---- building -------------------------------------------------------
    /// Appends a quoted value (also an empty one). The text is stored as
    /// written: quotes inside must already be doubled.
    void add_quoted_value(std::string text);
    /// Appends a plain value; an empty text adds nothing.
    void add_plain_value(std::string text);
    /// Appends x in fixed notation with 15 decimals.
    void add_number_value(double x);
    /// Appends the three coordinates of a point, each as add_number_value.
    void add_number_value(double x, double y, double z);
    /// Replaces the text of value i when it exists and is quoted.
    bool set_quoted_value(std::uint32_t index, std::string text);
    /// Replaces the text of plain value i by format_number(x, -1, -1).
    bool set_number_value(std::uint32_t index, double x);
    /// The kind of value i, or -1 beyond the last value.
    std::int32_t value_kind(std::uint32_t index) const;
    /// Appends a copy of the node when it has a keyword, values or no children;
    /// otherwise (an anonymous root with children) adds each of its children
    /// by the same rule. Returns the last node appended.
    wkt_object* add_child(const wkt_object& node);
    /// Strips blanks outside quotes from the text; when something is left,
    /// parses it and appends the anonymous root, given the keyword, as one child.
    void add_parsed_child(const std::string& keyword, const std::string& text);
    /// Removes child i if it exists.
    void remove_child_at(std::uint32_t index);
    /// Empty keyword, no values, no children.
    void clear();

    // ---- editing subtrees (each returns whether it changed something) ---
    bool remove_child(const wkt_object* node);
    bool remove_all(std::string_view keyword);
    bool remove_all_with_value(std::string_view keyword, std::string_view text);
    /// Removes nodes with that keyword, no children and exactly one, quoted, value.
    bool remove_name_only_children(std::string_view keyword);
    /// Renames nodes with that keyword whose quoted value 0 is `old_name`.
    bool rename(std::string_view keyword, std::string_view old_name, const std::string& new_name);
    /// Empties quoted value 0 of nodes with an AUTHORITY child or a keyword
    /// ending in "CS" or "TRANSFORM".
    bool clear_authorized_names();
    /// "_" to " " in quoted names, except in PARAMETER, PARAM_MT and TRANSFORM
    /// nodes (their children are still visited).
    bool underscores_to_spaces();
    /// " " to "_" in every quoted name.
    bool spaces_to_underscores();
    /// Nodes of the subtree, this one included, with that keyword.
    int count_keyword(std::string_view keyword) const;
    /// Appends copies of the nodes below this one with that keyword, pre-order.
    void collect_children(std::string_view keyword, std::vector<wkt_object>& out) const;
    void collect_with_value(std::string_view keyword, std::string_view text, std::vector<wkt_object>& out) const;

    // ---- comparison -----------------------------------------------------
    /// Tolerant equality: keywords exact; without `strict` the names of
    /// "CS", "DATUM", "SPHEROID" and "TRANSFORM" nodes are not compared;
    /// values by wkt_value ==; children paired one-to-one in any order.
    bool equals(const wkt_object& other, bool strict) const;
    /// Exact equality: keyword, values (kind and text) and children in order.
    friend bool operator==(const wkt_object& a, const wkt_object& b);
    friend bool operator!=(const wkt_object& a, const wkt_object& b) { return !(a == b); }

    // ---- text -----------------------------------------------------------
    /// Parses the text and appends its outermost objects as children. False
    /// on an unclosed bracket, nesting deeper than kMaxTreeDepth or an object
    /// without closing bracket; objects parsed before stay.
    bool parse(const std::string& text);
    /// Compact or pretty (pretty preset) text of the canonical token sequence.
    std::string to_string(bool pretty = false) const;
    /// The canonical token sequence over the node's own texts.
    std::vector<token> tokens() const;
    /// format_number(x, -1, -1).
    static std::string number_text(double x);

    /// Keyword suffix tests used by the editing operations.
    static bool ends_in_cs(std::string_view keyword);
    static bool ends_in_mt(std::string_view keyword);
    static bool ends_in_transform(std::string_view keyword);
    static bool ends_in_datum_or_spheroid(std::string_view keyword);

private:
    friend class const_wkt_object_node;
    void append_tokens(std::vector<token>& out) const;
    void append_child(wkt_object&& node) { children_.push_back(std::move(node)); }
    std::size_t parse_object(const std::vector<token>& tokens, std::size_t position);
    bool match_children(const wkt_object& other, bool strict) const;

    std::string keyword_;
    value_list values_;
    child_list children_;
};

}  // namespace Zav::geo2::wkt
