// Building and querying the read-only WKT document. The tree is built in one
// pass over the kept tokens; nodes are appended to a node vector reserved to
// the keyword count, children before their parent, and linked into their
// parent's intrusive child list.
#include "geo2/base/wkt/const_wkt_object.h"

#include <cstdlib>
#include <utility>

#include "geo2/base/wkt/formatter.h"
#include "geo2/base/wkt/wkt_object.h"

namespace Zav::geo2::wkt {

// ---- node --------------------------------------------------------------

const_wkt_object_node::const_wkt_object_node(const_wkt_object_node&& other) noexcept
    : const_wkt_object_interface(other),
      keyword_(other.keyword_),
      values_begin_(other.values_begin_),
      values_end_(other.values_end_),
      children_(std::move(other.children_))
{
}

const_wkt_object_node::~const_wkt_object_node() = default;

// The bounds check that name(), value() and find_named() rest on. At or past the count the view is
// empty, so a node without values has the name "". A view from here points into the document's
// text and lasts no longer than that.
std::string_view const_wkt_object_node::value_view(std::uint32_t index) const
{
    if (index >= value_count())
        return {};
    return values_begin_[index].text();
}

std::string const_wkt_object_node::name() const { return std::string(value_view(0)); }

bool const_wkt_object_node::is_keyword(std::string_view keyword) const { return keyword_ == keyword; }

std::uint32_t const_wkt_object_node::value_count() const
{
    // The pointers span a half-open range, and two null pointers give 0, as in a
    // default-constructed node.
    return static_cast<std::uint32_t>(values_end_ - values_begin_);
}

bool const_wkt_object_node::has_value(std::string_view text) const
{
    for (const token* t = values_begin_; t != values_end_; ++t)
        if (*t == text)
            return true;
    return false;
}

int const_wkt_object_node::value_as_int(std::uint32_t index) const
{
    if (index >= value_count())
        return 0;
    // value() makes a std::string because a token's view has no terminator of its own, while atoi
    // reads until it meets a character that is no digit. Without the copy it could run on into the
    // text behind the token.
    return std::atoi(value(index).c_str());
}

double const_wkt_object_node::value_as_double(std::uint32_t index) const
{
    if (index >= value_count())
        return 0.0;
    return std::atof(value(index).c_str());
}

std::string const_wkt_object_node::value(std::uint32_t index) const { return std::string(value_view(index)); }

std::uint32_t const_wkt_object_node::child_count() const { return static_cast<std::uint32_t>(children_.size()); }

const const_wkt_object_node* const_wkt_object_node::first_child() const
{
    return children_.empty() ? nullptr : &children_.front();
}

// Depth first, parents before children. is_keyword is virtual and the document overrides it, so
// calling this on the document with an empty text returns the document itself.
const const_wkt_object_node* const_wkt_object_node::find(std::string_view keyword) const
{
    if (is_keyword(keyword))
        return this;
    for (const const_wkt_object_node& c : children_)
        if (const const_wkt_object_node* hit = c.find(keyword))
            return hit;
    return nullptr;
}

const const_wkt_object_node* const_wkt_object_node::find_named(std::string_view keyword,
                                                               std::string_view name) const
{
    // value_view(0) is empty for a node without values, so an empty name matches such a node too.
    if (is_keyword(keyword) && value_view(0) == name)
        return this;
    for (const const_wkt_object_node& c : children_)
        if (const const_wkt_object_node* hit = c.find_named(keyword, name))
            return hit;
    return nullptr;
}

const const_wkt_object_node* const_wkt_object_node::child(std::string_view keyword) const
{
    for (const const_wkt_object_node& c : children_)
        if (c.keyword_ == keyword)
            return &c;
    return nullptr;
}

const const_wkt_object_node* const_wkt_object_node::child_with_value(std::string_view keyword,
                                                                     std::string_view text) const
{
    for (const const_wkt_object_node& c : children_)
        if (c.keyword_ == keyword && c.has_value(text))
            return &c;
    return nullptr;
}

bool operator==(const const_wkt_object_node& a, const const_wkt_object_node& b)
{
    // The class is compared besides the text, so a quoted "1" and a plain 1 make two nodes
    // different.
    if (!(a.keyword_ == b.keyword_) || a.keyword_.cls != b.keyword_.cls)
        return false;
    // Equal counts let the loops below index both value ranges and advance both child iterators
    // while testing the end of one side alone.
    if (a.value_count() != b.value_count() || a.child_count() != b.child_count())
        return false;
    for (std::uint32_t i = 0; i < a.value_count(); ++i) {
        const token& x = a.values_begin_[i];
        const token& y = b.values_begin_[i];
        if (!(x == y) || x.cls != y.cls)
            return false;
    }
    auto i = a.children_.begin();
    auto j = b.children_.begin();
    for (; i != a.children_.end(); ++i, ++j)
        if (*i != *j)
            return false;
    return true;
}

void const_wkt_object_node::append_tokens(std::vector<token>& out) const
{
    // The empty keyword marks the root: its children are written side by side with commas between
    // them, without brackets, and its own values are left out.
    if (keyword_.length == 0) {
        bool first = true;
        for (const const_wkt_object_node& c : children_) {
            if (!first)
                out.push_back(comma_token());
            first = false;
            c.append_tokens(out);
        }
        return;
    }
    out.push_back(keyword_);
    out.push_back(open_square_bracket());
    bool any = false;
    for (const token* t = values_begin_; t != values_end_; ++t) {
        // The value range holds the inner text without quotes, so they are put back here. UNIT
        // with the quoted value metre and the plain value 1 becomes UNIT [ " metre " , 1 ].
        if (t->cls == token_class::quoted_text) {
            out.push_back(open_quote_token());
            out.push_back(*t);
            out.push_back(close_quote_token());
        } else {
            out.push_back(*t);
        }
        out.push_back(comma_token());
        any = true;
    }
    for (const const_wkt_object_node& c : children_) {
        c.append_tokens(out);
        out.push_back(comma_token());
        any = true;
    }
    // Each value and child was followed by a comma, so the last one is surplus. A node with
    // neither has nothing to drop, and popping there would remove the opening bracket.
    if (any)
        out.pop_back();
    out.push_back(close_square_bracket());
}

// The keyword and value tokens still refer to the document's text, so the result must not outlive
// the document.
std::vector<token> const_wkt_object_node::tokens() const
{
    std::vector<token> out;
    append_tokens(out);
    return out;
}

std::string const_wkt_object_node::to_string(bool pretty) const
{
    const std::vector<token> sequence = tokens();
    if (!pretty)
        return join_tokens(sequence);
    return format_tokens(format_options::pretty_preset(), sequence);
}

// Copies every text into strings of the new tree, which therefore does not depend on this
// document. The token class decides between quoted and plain, so the difference survives the copy.
wkt_object const_wkt_object_node::to_wkt_object() const
{
    wkt_object out;
    out.set_keyword(std::string(keyword_.text()));
    for (const token* t = values_begin_; t != values_end_; ++t) {
        if (t->cls == token_class::quoted_text)
            out.add_quoted_value(std::string(t->text()));
        else
            out.add_plain_value(std::string(t->text()));
    }
    for (const const_wkt_object_node& c : children_)
        out.append_child(c.to_wkt_object());
    return out;
}

// ---- document ----------------------------------------------------------

const_wkt_object::const_wkt_object() : parser_(read_only_tree_parser()), text_(std::make_unique<std::string>()) {}

const_wkt_object::const_wkt_object(std::string text)
    : parser_(read_only_tree_parser()), text_(std::make_unique<std::string>(std::move(text)))
{
    // The tokens refer to the heap string behind text_, not to a member string. Its address stays
    // the same when documents are swapped or moved, so the tokens remain valid.
    tokens_ = parser_.parse(*text_);
    build();
}

// The base is default-constructed because nodes cannot be copied; the tree is built anew. The
// parser is copied along since build() reads its error, depth and keyword count, which spares a
// second parse.
const_wkt_object::const_wkt_object(const const_wkt_object& other)
    : const_wkt_object_node(), parser_(other.parser_), text_(std::make_unique<std::string>(*other.text_)), tokens_(other.tokens_)
{
    // The copied tokens still point at the other document's string. They must be redirected before
    // build() takes ranges of them, or the copy would dangle once the other document is gone.
    for (token& t : tokens_)
        t.source = text_.get();
    build();
}

// Starting from an empty document leaves the source with a valid text_ after the swap, so text()
// still works on it.
const_wkt_object::const_wkt_object(const_wkt_object&& other) noexcept : const_wkt_object()
{
    swap(other);
}

// The parameter is already a copy or a moved document, so self-assignment needs no test, and the
// old contents are destroyed with the parameter.
const_wkt_object& const_wkt_object::operator=(const_wkt_object other) noexcept
{
    swap(other);
    return *this;
}

const_wkt_object::~const_wkt_object() = default;

// Swapping vectors exchanges their buffers without moving elements, so value ranges and child
// links stay valid. All members have to change sides together, because the ranges point into
// tokens_ and the lists into nodes_.
void const_wkt_object::swap(const_wkt_object& other) noexcept
{
    std::swap(keyword_, other.keyword_);
    std::swap(values_begin_, other.values_begin_);
    std::swap(values_end_, other.values_end_);
    children_.swap(other.children_);
    std::swap(parser_, other.parser_);
    text_.swap(other.text_);
    tokens_.swap(other.tokens_);
    nodes_.swap(other.nodes_);
}

void const_wkt_object::build()
{
    keyword_ = token();
    values_begin_ = values_end_ = tokens_.data();
    children_.clear();
    nodes_.clear();
    // The text and the parser's findings are kept, so error() and max_depth() still tell why the
    // tree is empty. The depth limit also bounds the recursion of build_node and of the tree
    // walks.
    if (parser_.error() == parse_error::unclosed_bracket || parser_.max_depth() > kMaxTreeDepth) {
        tokens_.clear();
        values_begin_ = values_end_ = nullptr;
        return;
    }
    // The child lists link nodes by address, so a reallocation during push_back would break them.
    nodes_.reserve(static_cast<std::size_t>(parser_.keyword_count()));
    build_node(*this, 0);
}

// Builds the values and children of `node` from `position`; returns the
// position of the token that ended the node (a closing bracket) or the end.
std::size_t const_wkt_object::build_node(const_wkt_object_node& node, std::size_t position)
{
    const std::size_t end = tokens_.size();
    // For the kept tokens K a b M c ] ] with K and M as keywords, K gets the range 1 to 3 and M
    // the range 4 to 5. M ends at 5, K at 6, and nodes_ receives M before K.
    node.values_begin_ = tokens_.data() + position;
    while (position < end && tokens_[position].cls != token_class::keyword &&
           tokens_[position].cls != token_class::close_bracket)
        ++position;
    node.values_end_ = tokens_.data() + position;
    while (position < end && tokens_[position].cls != token_class::close_bracket) {
        if (tokens_[position].cls != token_class::keyword) {
            ++position;  // values after the first child are not part of the node
            continue;
        }
        const_wkt_object_node child(tokens_[position]);
        // The child is completed as a local first, so its own descendants are already in nodes_.
        // Moving it afterwards carries its child list along.
        const std::size_t stop = build_node(child, position + 1);
        if (nodes_.size() >= static_cast<std::size_t>(parser_.keyword_count()))
            break;  // every keyword makes one node at most; the vector must never move
        nodes_.push_back(std::move(child));
        // Linked only after the move, since the list must refer to the element in the vector and
        // not to the local.
        node.children_.push_back(nodes_.back());
        if (stop >= end)
            return end;
        // Steps over the bracket that closed the child; otherwise the loop would take it for the
        // end of this node.
        position = stop + 1;
    }
    return position;
}

}  // namespace Zav::geo2::wkt
