// The editable WKT tree: parsing into nodes, the editing walks, tolerant and
// exact comparison, and writing through the canonical token sequence.
#include "geo2/base/wkt/wkt_object.h"

#include <algorithm>
#include <cstdlib>
#include <locale>

#include "geo2/base/wkt/format_options.h"
#include "geo2/base/wkt/formatter.h"
#include "geo2/base/wkt/parser.h"
#include "geo2/base/wkt/precision.h"
#include "geo2/base/wkt/keywords.h"

namespace Zav::geo2::wkt {
namespace {

// Lets name_text() return a reference even for a node without values; a temporary string would
// leave that reference dangling.
const std::string kEmpty;

// The size test comes first because the subtraction is unsigned: for "S" against "CS", 1 - 2 would
// wrap to a huge position and substr would throw.
bool ends_with(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// Classes that parse_object stores as plain values. date_time and unclassified are not among them,
// so such tokens add no value to the node.
bool is_plain_value_token(token_class cls)
{
    return cls == token_class::number || cls == token_class::number_fraction ||
           cls == token_class::number_exponent || cls == token_class::word;
}

// One-to-one pairing of two equally long child lists by augmenting paths
// (tolerant equality is not transitive, so a greedy pairing could miss).
class child_matching {
public:
    // Compares each child of a with each child of b up front, so the search only reads a table.
    // The lists must have equal length, which equals() checks before it calls match_children(). n_
    // has to be declared before the other two members, because their sizes are computed from it.
    child_matching(const wkt_object::child_list& a, const wkt_object::child_list& b, bool strict)
        : n_(a.size()), fits_(n_ * n_), owner_(n_, kFree)
    {
        // Row i stands for a[i] and column j for b[j], stored flat: with n_ = 3, the pair (1, 2)
        // is at index 1 * 3 + 2 = 5.
        for (std::size_t i = 0; i < n_; ++i)
            for (std::size_t j = 0; j < n_; ++j)
                fits_[i * n_ + j] = a[i].equals(b[j], strict);
    }

    // Places the rows one by one. Placing a row may move earlier rows to other columns but leaves
    // none of them without a column, so one row that cannot be placed means that no full pairing
    // exists.
    bool complete()
    {
        for (std::size_t i = 0; i < n_; ++i) {
            // The marks are valid for one search only; a column that was a dead end for an earlier
            // row may be usable for this one.
            std::vector<bool> seen(n_, false);
            if (!augment(i, seen))
                return false;
        }
        return true;
    }

private:
    // Marks a column that no row holds yet; it cannot clash with a row number, since rows run from
    // 0 to n_ - 1.
    static constexpr std::size_t kFree = static_cast<std::size_t>(-1);

    // Finds a column for row i, moving other rows if needed. Example: row 0 fits columns 0 and 1,
    // row 1 fits only column 0. Row 0 takes column 0 first; row 1 then asks for column 0, so row 0
    // is searched again, finds column 0 already seen and moves to column 1, and row 1 gets column
    // 0.
    bool augment(std::size_t i, std::vector<bool>& seen)
    {
        for (std::size_t j = 0; j < n_; ++j) {
            if (!fits_[i * n_ + j] || seen[j])
                continue;
            // Marked before the recursion, so that the search cannot come back to this column and
            // run in circles.
            seen[j] = true;
            if (owner_[j] == kFree || augment(owner_[j], seen)) {
                // Reached only when the column was free or its former owner has already been given
                // another one, so overwriting the owner loses no row.
                owner_[j] = i;
                return true;
            }
        }
        return false;
    }

    // Length of both lists, and so the number of rows and of columns.
    std::size_t n_;
    std::vector<bool> fits_;
    // For each column of b, the row of a that holds it at present, or kFree.
    std::vector<std::size_t> owner_;
};

}  // namespace

wkt_object::wkt_object() = default;
wkt_object::wkt_object(const wkt_object& other) = default;
wkt_object::wkt_object(wkt_object&& other) noexcept = default;
wkt_object::~wkt_object() = default;

// parse() can fail after it has added some children, so the node is emptied then: text that cannot
// be parsed gives an empty node and not half a tree.
wkt_object::wkt_object(const std::string& text)
{
    if (!parse(text))
        clear();
}

wkt_object& wkt_object::operator=(const wkt_object& other)
{
    if (this != &other) {
        wkt_object copy(other);  // other may live inside this subtree
        *this = std::move(copy);
    }
    return *this;
}

// Also works when other is a descendant of this node, which the order of the steps ensures.
wkt_object& wkt_object::operator=(wkt_object&& other) noexcept
{
    if (this != &other) {
        keyword_ = std::move(other.keyword_);
        values_ = std::move(other.values_);
        // The children of other are taken out before the swap. The old children, with other
        // possibly among them, then sit in the local list and are destroyed only when it leaves
        // scope, after the last use of other.
        child_list children = std::move(other.children_);
        children_.swap(children);
    }
    return *this;
}

// ---- read-only interface ---------------------------------------------

std::string wkt_object::name() const { return name_text(); }

// The name is the text of the first value, whether quoted or plain. The reference points into the
// node, so it holds only until the values are changed or the node goes away.
const std::string& wkt_object::name_text() const noexcept
{
    return values_.empty() ? kEmpty : values_.front().text();
}

// Skips leading white space and then tests whether the text begins with this node's keyword. For a
// node GEOGCS, both "GEOGCS" and "  GEOGCS[" match, while "GEOG" does not. A node without keyword
// matches only blank or empty text.
bool wkt_object::is_keyword(std::string_view keyword) const
{
    // The classic locale keeps the notion of white space independent of the global locale of the
    // program.
    const std::ctype<char>& classes = std::use_facet<std::ctype<char>>(std::locale::classic());
    std::size_t i = 0;
    while (i < keyword.size() && classes.is(std::ctype_base::space, keyword[i]))
        ++i;
    const std::string_view rest = keyword.substr(i);
    if (keyword_.empty())
        return rest.empty();
    return rest.substr(0, keyword_.size()) == keyword_;
}

// Tells a mere container, such as parse() fills, from a real object. A node with no content at all
// is not a root.
bool wkt_object::is_root() const { return keyword_.empty() && values_.empty() && !children_.empty(); }

bool wkt_object::has_value(std::string_view text) const
{
    return std::any_of(values_.begin(), values_.end(), [&](const wkt_value& v) { return v.text() == text; });
}

// Gives 0 both for an index out of range and for text that does not start with a number; use
// value_kind() to tell whether the value exists.
int wkt_object::value_as_int(std::uint32_t index) const
{
    return index < values_.size() ? std::atoi(values_[index].text().c_str()) : 0;
}

double wkt_object::value_as_double(std::uint32_t index) const
{
    return index < values_.size() ? std::atof(values_[index].text().c_str()) : 0.0;
}

std::string wkt_object::value(std::uint32_t index) const
{
    return index < values_.size() ? values_[index].text() : std::string();
}

const wkt_object* wkt_object::first_child() const { return children_.empty() ? nullptr : &children_.front(); }

// Searches depth first, starting with this node itself, and returns the first hit in writing
// order. child() in contrast looks only at the direct children.
const wkt_object* wkt_object::find(std::string_view keyword) const
{
    if (keyword_ == keyword)
        return this;
    for (const wkt_object& c : children_)
        if (const wkt_object* hit = c.find(keyword))
            return hit;
    return nullptr;
}

// A node without values counts as having the empty name, so it is found when name is empty.
const wkt_object* wkt_object::find_named(std::string_view keyword, std::string_view name) const
{
    if (keyword_ == keyword && name_text() == name)
        return this;
    for (const wkt_object& c : children_)
        if (const wkt_object* hit = c.find_named(keyword, name))
            return hit;
    return nullptr;
}

const wkt_object* wkt_object::child(std::string_view keyword) const
{
    for (const wkt_object& c : children_)
        if (c.keyword_ == keyword)
            return &c;
    return nullptr;
}

const wkt_object* wkt_object::child_with_value(std::string_view keyword, std::string_view text) const
{
    for (const wkt_object& c : children_)
        if (c.keyword_ == keyword && c.has_value(text))
            return &c;
    return nullptr;
}

// The search is written once, in the const overload. Removing const from its result is allowed
// because this overload is called on a non-const object, which owns the nodes found.
wkt_object* wkt_object::find(std::string_view keyword)
{
    return const_cast<wkt_object*>(std::as_const(*this).find(keyword));
}

wkt_object* wkt_object::find_named(std::string_view keyword, std::string_view name)
{
    return const_cast<wkt_object*>(std::as_const(*this).find_named(keyword, name));
}

wkt_object* wkt_object::child(std::string_view keyword)
{
    return const_cast<wkt_object*>(std::as_const(*this).child(keyword));
}

wkt_object* wkt_object::child_with_value(std::string_view keyword, std::string_view text)
{
    return const_cast<wkt_object*>(std::as_const(*this).child_with_value(keyword, text));
}

// ---- building ----------------------------------------------------------

void wkt_object::add_quoted_value(std::string text) { values_.emplace_back(std::move(text), wkt_value::quoted); }

// Empty text is dropped, since a plain value has no quotes and would be written as nothing between
// two commas.
void wkt_object::add_plain_value(std::string text)
{
    if (!text.empty())
        values_.emplace_back(std::move(text), wkt_value::plain);
}

void wkt_object::add_number_value(double x) { add_plain_value(fixed_text(x, 15)); }

void wkt_object::add_number_value(double x, double y, double z)
{
    add_number_value(x);
    add_number_value(y);
    add_number_value(z);
}

// Replaces text only where a quoted value already stands. A wrong index or a plain value gives
// false and leaves the node unchanged, so the kind of a value does not change here.
bool wkt_object::set_quoted_value(std::uint32_t index, std::string text)
{
    if (index >= values_.size() || values_[index].kind() != wkt_value::quoted)
        return false;
    values_[index].set_text(std::move(text));
    return true;
}

bool wkt_object::set_number_value(std::uint32_t index, double x)
{
    if (index >= values_.size() || values_[index].kind() != wkt_value::plain)
        return false;
    values_[index].set_text(format_number(x, -1, -1));
    return true;
}

std::int32_t wkt_object::value_kind(std::uint32_t index) const
{
    return index < values_.size() ? values_[index].kind() : -1;
}

// A node with a keyword, with values or without children is appended as it is. A root is dissolved
// instead: its children are added one by one, and a child that is itself a root is dissolved in
// the same way. The result points to the last node added and may become invalid when children_
// changes again.
wkt_object* wkt_object::add_child(const wkt_object& node)
{
    if (!node.keyword_.empty() || !node.values_.empty() || node.children_.empty()) {
        wkt_object copy(node);  // node may be this very object or lie below it
        children_.push_back(std::move(copy));
        return &children_.back();
    }
    // The copy is needed because node may lie inside children_, and the push_back calls below
    // could move it while its children are being read.
    const wkt_object source(node);
    wkt_object* last = nullptr;
    for (const wkt_object& c : source.children_)
        last = add_child(c);
    return last;
}

// Parses the text into a root and turns that root into the new object by giving it a keyword.
// Keyword "A" with text "B[1],C[2]" adds A[B[1],C[2]]. Blank text adds nothing; text that fails to
// parse adds an object without content.
void wkt_object::add_parsed_child(const std::string& keyword, const std::string& text)
{
    const std::string stripped = strip_blanks(text);
    if (stripped.empty())
        return;
    wkt_object parsed(stripped);
    parsed.keyword_ = keyword;
    children_.push_back(std::move(parsed));
}

void wkt_object::remove_child_at(std::uint32_t index)
{
    if (index < children_.size())
        children_.erase(children_.begin() + index);
}

void wkt_object::clear()
{
    keyword_.clear();
    values_.clear();
    children_.clear();
}

// ---- editing subtrees --------------------------------------------------

bool wkt_object::remove_child(const wkt_object* node)
{
    if (node == nullptr)
        return false;
    for (auto it = children_.begin(); it != children_.end(); ++it) {
        if (&*it == node) {
            // The erase invalidates the iterator, so the loop must end here.
            children_.erase(it);
            return true;
        }
    }
    for (wkt_object& c : children_)
        if (c.remove_child(node))
            return true;
    return false;
}

// Removes matching children with their whole subtrees, then descends into those that remain. This
// node itself is not tested. The keyword must not be a view into this subtree, because erasing
// moves and destroys nodes while it is still being compared.
bool wkt_object::remove_all(std::string_view keyword)
{
    const std::size_t before = children_.size();
    std::erase_if(children_, [&](const wkt_object& c) { return c.keyword_ == keyword; });
    bool changed = children_.size() != before;
    for (wkt_object& c : children_)
        changed = c.remove_all(keyword) || changed;
    return changed;
}

bool wkt_object::remove_all_with_value(std::string_view keyword, std::string_view text)
{
    const std::size_t before = children_.size();
    std::erase_if(children_, [&](const wkt_object& c) { return c.keyword_ == keyword && c.has_value(text); });
    bool changed = children_.size() != before;
    for (wkt_object& c : children_)
        changed = c.remove_all_with_value(keyword, text) || changed;
    return changed;
}

// Removes children that consist of one quoted value and nothing else, such as A["x"]; A[1] and
// A["x",1] stay. A node is tested before its own children are visited, so one that loses its last
// child in this call is kept.
bool wkt_object::remove_name_only_children(std::string_view keyword)
{
    const std::size_t before = children_.size();
    std::erase_if(children_, [&](const wkt_object& c) {
        return c.keyword_ == keyword && c.children_.empty() && c.values_.size() == 1 &&
               c.values_.front().kind() == wkt_value::quoted;
    });
    bool changed = children_.size() != before;
    for (wkt_object& c : children_)
        changed = c.remove_name_only_children(keyword) || changed;
    return changed;
}

// Unlike the removing walks, this one starts with the node itself. Only a quoted first value
// counts as a name.
bool wkt_object::rename(std::string_view keyword, std::string_view old_name, const std::string& new_name)
{
    bool changed = false;
    if (keyword_ == keyword && !values_.empty() && values_.front().kind() == wkt_value::quoted &&
        values_.front().text() == old_name) {
        values_.front().set_text(new_name);
        changed = true;
    }
    for (wkt_object& c : children_)
        changed = c.rename(keyword, old_name, new_name) || changed;
    return changed;
}

// Names are emptied but the value is kept, so the indexes of the values after it do not shift.
// Names that are already empty do not count as a change, so a second call returns false.
bool wkt_object::clear_authorized_names()
{
    bool changed = false;
    const bool authorized = child(keywords::authority) != nullptr || ends_in_cs(keyword_) || ends_in_transform(keyword_);
    if (authorized && !values_.empty() && values_.front().kind() == wkt_value::quoted &&
        !values_.front().text().empty()) {
        values_.front().set_text(std::string());
        changed = true;
    }
    for (wkt_object& c : children_)
        changed = c.clear_authorized_names() || changed;
    return changed;
}

bool wkt_object::underscores_to_spaces()
{
    bool changed = false;
    // The exception covers only the node's own name; its children are still visited below.
    const bool excepted = keyword_ == keywords::parameter || keyword_ == keywords::param_mt || keyword_ == keywords::transform;
    if (!excepted && !values_.empty() && values_.front().kind() == wkt_value::quoted) {
        std::string name = values_.front().text();
        if (std::find(name.begin(), name.end(), '_') != name.end()) {
            std::replace(name.begin(), name.end(), '_', ' ');
            values_.front().set_text(std::move(name));
            changed = true;
        }
    }
    for (wkt_object& c : children_)
        changed = c.underscores_to_spaces() || changed;
    return changed;
}

// No keyword is excepted here, so this is not the exact inverse of underscores_to_spaces().
bool wkt_object::spaces_to_underscores()
{
    bool changed = false;
    if (!values_.empty() && values_.front().kind() == wkt_value::quoted) {
        std::string name = values_.front().text();
        if (std::find(name.begin(), name.end(), ' ') != name.end()) {
            std::replace(name.begin(), name.end(), ' ', '_');
            values_.front().set_text(std::move(name));
            changed = true;
        }
    }
    for (wkt_object& c : children_)
        changed = c.spaces_to_underscores() || changed;
    return changed;
}

// Counts this node too, while collect_children() looks only below it.
int wkt_object::count_keyword(std::string_view keyword) const
{
    int count = keyword_ == keyword ? 1 : 0;
    for (const wkt_object& c : children_)
        count += c.count_keyword(keyword);
    return count;
}

// Appends copies to out without clearing it first. The walk goes on below a match, so for A[A[1]]
// under this node the inner A arrives twice: inside the copy of the outer one and as an entry of
// its own.
void wkt_object::collect_children(std::string_view keyword, std::vector<wkt_object>& out) const
{
    for (const wkt_object& c : children_) {
        if (c.keyword_ == keyword)
            out.push_back(c);
        c.collect_children(keyword, out);
    }
}

void wkt_object::collect_with_value(std::string_view keyword, std::string_view text,
                                    std::vector<wkt_object>& out) const
{
    for (const wkt_object& c : children_) {
        if (c.keyword_ == keyword && c.has_value(text))
            out.push_back(c);
        c.collect_with_value(keyword, text, out);
    }
}

// ---- comparison --------------------------------------------------------

bool wkt_object::equals(const wkt_object& other, bool strict) const
{
    if (this == &other)
        return true;
    if (keyword_ != other.keyword_)
        return false;
    if (values_.size() != other.values_.size() || children_.size() != other.children_.size())
        return false;
    const bool skip_name = !strict && (ends_in_cs(keyword_) || ends_in_datum_or_spheroid(keyword_) ||
                                       ends_in_transform(keyword_));
    for (std::size_t i = skip_name ? 1 : 0; i < values_.size(); ++i)
        if (values_[i] != other.values_[i])
            return false;
    return match_children(other, strict);
}

// Relies on equals() having checked that both lists have the same length, since it indexes the
// other list without a test.
bool wkt_object::match_children(const wkt_object& other, bool strict) const
{
    // Most trees list their children in the same order: pair in order first.
    bool in_order = true;
    for (std::size_t i = 0; i < children_.size() && in_order; ++i)
        in_order = children_[i].equals(other.children_[i], strict);
    if (in_order)
        return true;
    // The costly path: it compares every pair of children, and each comparison may descend to the
    // leaves.
    child_matching matching(children_, other.children_, strict);
    return matching.complete();
}

// The exact comparison: no name is skipped and children must stand in the same order. Two trees
// that differ only in the order of their children can be equal under equals() and still differ
// here.
bool operator==(const wkt_object& a, const wkt_object& b)
{
    if (a.keyword_ != b.keyword_ || a.values_.size() != b.values_.size() || a.children_.size() != b.children_.size())
        return false;
    for (std::size_t i = 0; i < a.values_.size(); ++i)
        if (!a.values_[i].same_text(b.values_[i]))
            return false;
    for (std::size_t i = 0; i < a.children_.size(); ++i)
        if (a.children_[i] != b.children_[i])
            return false;
    return true;
}

bool wkt_object::ends_in_cs(std::string_view keyword) { return ends_with(keyword, "CS"); }
bool wkt_object::ends_in_mt(std::string_view keyword) { return ends_with(keyword, "MT"); }
bool wkt_object::ends_in_transform(std::string_view keyword) { return ends_with(keyword, keywords::transform); }
bool wkt_object::ends_in_datum_or_spheroid(std::string_view keyword)
{
    return ends_with(keyword, keywords::datum) || ends_with(keyword, keywords::spheroid);
}

// ---- text --------------------------------------------------------------

bool wkt_object::parse(const std::string& text)
{
    parser p = editable_tree_parser();
    const std::vector<token> tokens = p.parse(text);
    // The depth is checked before any node is built, because parse_object() calls itself once per
    // nested object and the limit bounds that recursion.
    if (p.error() == parse_error::unclosed_bracket || p.max_depth() > kMaxTreeDepth)
        return false;
    const std::size_t end = tokens.size();
    for (std::size_t i = 0; i < end; ++i) {
        if (tokens[i].cls != token_class::keyword)
            continue;  // tokens outside objects and stray brackets are ignored
        // Continues from the closing bracket of the object, so the loop does not see the keywords
        // nested inside it again.
        i = parse_object(tokens, i);
        if (i >= end)
            return false;
    }
    return true;
}

// Parses the object whose keyword is at `position` into a new child; returns
// the position of its closing bracket, or the end.
std::size_t wkt_object::parse_object(const std::vector<token>& tokens, std::size_t position)
{
    const std::size_t end = tokens.size();
    children_.emplace_back();
    // The reference stays valid during the loop, because nested calls add to node.children_ and
    // not to the list that holds node.
    wkt_object& node = children_.back();
    // Text is copied out of the tokens here and below, so the tree does not depend on the parsed
    // text afterwards.
    node.keyword_ = std::string(tokens[position].text());
    for (std::size_t i = position + 1; i < end; ++i) {
        const token& t = tokens[i];
        if (t.cls == token_class::keyword) {
            i = node.parse_object(tokens, i);
            if (i >= end)
                return end;
        } else if (t.cls == token_class::close_bracket) {
            return i;
        } else if (t.cls == token_class::quoted_text) {
            // Doubled quotes are stored as they stand and written back the same way by
            // append_tokens().
            node.add_quoted_value(std::string(t.text()));
        } else if (is_plain_value_token(t.cls)) {
            node.add_plain_value(std::string(t.text()));
        }
    }
    return end;
}

// Writes the values first and then the children, whatever their order in the parsed text:
// A[B[1],2] comes out as A[2,B[1]]. The tokens point into the strings of this tree.
void wkt_object::append_tokens(std::vector<token>& out) const
{
    if (keyword_.empty()) {
        if (!values_.empty())
            return;  // an anonymous node with values writes nothing
        bool first = true;
        for (const wkt_object& c : children_) {
            if (!first)
                out.push_back(comma_token());
            first = false;
            c.append_tokens(out);
        }
        return;
    }
    out.emplace_back(&keyword_, 0, static_cast<std::uint32_t>(keyword_.size()), token_class::keyword);
    out.push_back(open_square_bracket());
    bool any = false;
    for (const wkt_value& v : values_) {
        const std::uint32_t length = static_cast<std::uint32_t>(v.text().size());
        if (v.kind() == wkt_value::quoted) {
            out.push_back(open_quote_token());
            out.emplace_back(&v.text(), 0, length, token_class::quoted_text);
            out.push_back(close_quote_token());
        } else {
            // A stored value keeps only its kind, not its token class, so numbers are emitted as
            // words too.
            out.emplace_back(&v.text(), 0, length, token_class::word);
        }
        out.push_back(comma_token());
        any = true;
    }
    for (const wkt_object& c : children_) {
        c.append_tokens(out);
        out.push_back(comma_token());
        any = true;
    }
    // Each value and child above is followed by a comma, so the last one is surplus. For an object
    // without content there is none, and popping would take away the opening bracket.
    if (any)
        out.pop_back();
    out.push_back(close_square_bracket());
}

// The tokens can be used only while the tree lives and stays unchanged, as they refer to its
// keywords and value texts.
std::vector<token> wkt_object::tokens() const
{
    std::vector<token> out;
    append_tokens(out);
    return out;
}

// The plain form joins the tokens directly; the pretty form sends the same sequence through the
// formatter with its preset.
std::string wkt_object::to_string(bool pretty) const
{
    const std::vector<token> sequence = tokens();
    if (!pretty)
        return join_tokens(sequence);
    return format_tokens(format_options::pretty_preset(), sequence);
}

// Uses the same format settings as set_number_value(), so its result matches the text that method
// stores.
std::string wkt_object::number_text(double x) { return format_number(x, -1, -1); }

std::string format_tree(const format_options& options, const wkt_object& tree)
{
    return format_tokens(options, tree.tokens());
}

}  // namespace Zav::geo2::wkt
