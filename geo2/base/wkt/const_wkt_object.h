// The read-only WKT tree: a document keeps one copy of its text, tokenizes it
// once, and its nodes refer to ranges of the token vector. Nothing is copied
// until a caller asks for a text.
#pragma once

#include <boost/intrusive/slist.hpp>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "geo2/base/wkt/const_wkt_object_interface.h"
#include "geo2/base/wkt/parser.h"
#include "geo2/base/wkt/token.h"

namespace Zav::geo2::wkt {

class wkt_object;

/// One node of a read-only document. It owns nothing: its tokens live in the
/// document's token vector and its children in the document's node vector.
class const_wkt_object_node : public const_wkt_object_interface,
                              public boost::intrusive::slist_base_hook<
                                  boost::intrusive::link_mode<boost::intrusive::normal_link>> {
public:
    // Children are linked, not owned: a list lets go of them in constant time,
    // so the document may destroy its node vector in any order.
    using child_list = boost::intrusive::slist<const_wkt_object_node, boost::intrusive::constant_time_size<true>,
                                               boost::intrusive::cache_last<true>>;

    const_wkt_object_node() = default;
    explicit const_wkt_object_node(const token& keyword) : keyword_(keyword) {}
    // Nodes live in a vector that is reserved once and never grows while the
    // tree is linked; the move exists for the vector's sake only.
    const_wkt_object_node(const_wkt_object_node&& other) noexcept;
    const_wkt_object_node(const const_wkt_object_node&) = delete;
    const_wkt_object_node& operator=(const const_wkt_object_node&) = delete;
    ~const_wkt_object_node() override;

    std::string name() const override;
    /// Exact, case-sensitive comparison with the keyword token.
    bool is_keyword(std::string_view keyword) const override;
    bool is_root() const override { return false; }
    std::uint32_t value_count() const override;
    bool has_value(std::string_view text) const override;
    int value_as_int(std::uint32_t index) const override;
    double value_as_double(std::uint32_t index) const override;
    std::string value(std::uint32_t index) const override;
    std::uint32_t child_count() const override;
    const const_wkt_object_node* first_child() const override;
    const const_wkt_object_node* find(std::string_view keyword) const override;
    const const_wkt_object_node* find_named(std::string_view keyword, std::string_view name) const override;
    const const_wkt_object_node* child(std::string_view keyword) const override;
    const const_wkt_object_node* child_with_value(std::string_view keyword, std::string_view text) const override;

    /// The keyword token and the value tokens.
    const token& keyword() const noexcept { return keyword_; }
    const token* values_begin() const noexcept { return values_begin_; }
    const token* values_end() const noexcept { return values_end_; }
    const child_list& children() const noexcept { return children_; }

    /// Keyword tokens equal with the same class, values pairwise equal with the
    /// same class, children pairwise equal in order.
    friend bool operator==(const const_wkt_object_node& a, const const_wkt_object_node& b);
    friend bool operator!=(const const_wkt_object_node& a, const const_wkt_object_node& b) { return !(a == b); }

    /// The canonical token sequence: keyword, "[", values and children separated
    /// by commas, "]"; a node with an empty keyword writes only its children.
    std::vector<token> tokens() const;
    /// Compact or pretty (pretty preset) text of the node.
    std::string to_string(bool pretty = false) const;
    /// An editable copy of this node and its subtree.
    wkt_object to_wkt_object() const;

protected:
    friend class const_wkt_object;
    void append_tokens(std::vector<token>& out) const;
    std::string_view value_view(std::uint32_t index) const;

    token keyword_;
    const token* values_begin_ = nullptr;
    const token* values_end_ = nullptr;
    child_list children_;
};

/// The document: its root is the node itself (empty keyword; values are the
/// tokens before the first outermost keyword; children the outermost
/// objects). A text with an unclosed bracket, or nested deeper than
/// kMaxTreeDepth, gives an empty document. Nothing throws on bad WKT.
class const_wkt_object : public const_wkt_object_node {
public:
    const_wkt_object();
    explicit const_wkt_object(std::string text);
    const_wkt_object(const const_wkt_object& other);
    const_wkt_object(const_wkt_object&& other) noexcept;
    const_wkt_object& operator=(const_wkt_object other) noexcept;
    ~const_wkt_object() override;

    void swap(const_wkt_object& other) noexcept;

    /// True for the empty text only.
    bool is_keyword(std::string_view keyword) const override { return keyword.empty(); }
    bool is_root() const override { return true; }

    /// The parser's findings over the text.
    parse_error error() const noexcept { return parser_.error(); }
    std::int32_t keyword_count() const noexcept { return parser_.keyword_count(); }
    std::int32_t max_depth() const noexcept { return parser_.max_depth(); }
    const std::string& text() const noexcept { return *text_; }

private:
    void build();
    std::size_t build_node(const_wkt_object_node& node, std::size_t position);

    parser parser_;
    std::unique_ptr<std::string> text_;
    std::vector<token> tokens_;
    std::vector<const_wkt_object_node> nodes_;
};

inline void swap(const_wkt_object& a, const_wkt_object& b) noexcept { a.swap(b); }

}  // namespace Zav::geo2::wkt
