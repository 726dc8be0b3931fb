// The transform chain: construction by taking over or cloning, in-place
// inversion and link-by-link application.
#include "geo2/engine/operations/combine.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace Zav::geo2 {

namespace {

// Runs a vertex through an ordered chain of owned transforms, front to back. Pointers handed in
// and results of inverse() are refused when null, because apply and the cloning code dereference
// links without a check. Copy assignment and invert build the new chain aside and move it in at
// the end, so a link that throws leaves the old chain in place.
void require(const std::unique_ptr<transform>& t)
{
    if (!t)
        throw std::invalid_argument("geo2::combine: null transform");
}

std::unique_ptr<transform> checked(std::unique_ptr<transform> t)
{
    require(t);
    return t;
}

}  // namespace

combine::combine(const combine& other) : transform(other)
{
    chain_.reserve(other.chain_.size());
    for (const auto& link : other.chain_)
        chain_.push_back(link->clone());
}

// The list carries pointers to the unique_ptrs because elements of an initializer_list are const
// and could not be moved from.
void combine::take_all(std::initializer_list<std::unique_ptr<transform>*> links)
{
    // The checks form a separate pass, so a null in the last place is found before the first link
    // has been moved.
    for (auto* link : links)
        require(*link);
    for (auto* link : links)
        chain_.push_back(std::move(*link));
}

combine::combine(std::unique_ptr<transform> a, std::unique_ptr<transform> b)
{
    take_all({&a, &b});
}

combine::combine(std::unique_ptr<transform> a, std::unique_ptr<transform> b, std::unique_ptr<transform> c)
{
    take_all({&a, &b, &c});
}

combine::combine(std::unique_ptr<transform> a, std::unique_ptr<transform> b, std::unique_ptr<transform> c,
                 std::unique_ptr<transform> d)
{
    take_all({&a, &b, &c, &d});
}

combine::combine(std::unique_ptr<transform> a, std::unique_ptr<transform> b, std::unique_ptr<transform> c,
                 std::unique_ptr<transform> d, std::unique_ptr<transform> e)
{
    take_all({&a, &b, &c, &d, &e});
}

combine::combine(const transform& a)
{
    chain_.push_back(a.clone());
}

// Once the delegated constructor returns, the object counts as constructed, so a clone that throws
// here still runs the destructor and frees the earlier links.
combine::combine(const transform& a, const transform& b) : combine(a)
{
    chain_.push_back(b.clone());
}

combine::combine(const transform& a, const transform& b, const transform& c) : combine(a, b)
{
    chain_.push_back(c.clone());
}

combine::combine(const transform& a, const transform& b, const transform& c, const transform& d)
    : combine(a, b, c)
{
    chain_.push_back(d.clone());
}

combine::combine(const transform& a, const transform& b, const transform& c, const transform& d,
                 const transform& e)
    : combine(a, b, c, d)
{
    chain_.push_back(e.clone());
}

combine& combine::operator=(const combine& other)
{
    if (this != &other) {
        chain_type copy;
        copy.reserve(other.chain_.size());
        for (const auto& link : other.chain_)
            copy.push_back(link->clone());
        chain_ = std::move(copy);
    }
    return *this;
}

combine& combine::add(const transform& t)
{
    chain_.push_back(t.clone());
    return *this;
}

combine& combine::add(std::unique_ptr<transform> t)
{
    chain_.push_back(checked(std::move(t)));
    return *this;
}

void combine::invert()
{
    chain_type inverted;
    inverted.reserve(chain_.size());
    for (const auto& link : chain_)
        inverted.push_back(checked(link->inverse()));
    // Undoing a chain starts with its last step: A, B, C becomes C⁻¹, B⁻¹, A⁻¹.
    std::reverse(inverted.begin(), inverted.end());
    chain_ = std::move(inverted);
}

combine::iterator combine::insert(const_iterator position, std::unique_ptr<transform> t)
{
    // Insertion may reallocate the vector, so callers should continue with the returned iterator
    // and not with ones obtained earlier.
    return chain_.insert(position, checked(std::move(t)));
}

combine::iterator combine::insert(const_iterator position, const transform& t)
{
    return chain_.insert(position, t.clone());
}

vertex& combine::apply(vertex& out, const vertex& in) const
{
    // Copying first lets out and in be the same vertex. Each link then writes to a separate step,
    // so it never gets its input as its output; if one throws, out holds the result of the links
    // before it.
    out = in;
    for (const auto& link : chain_) {
        vertex step;
        link->apply(step, out);
        out = step;
    }
    return out;
}

std::unique_ptr<transform> combine::clone() const
{
    return std::make_unique<combine>(*this);
}

std::unique_ptr<transform> combine::inverse() const
{
    auto result = std::make_unique<combine>();
    // Walking backwards gives the order that invert reaches by reversing.
    for (auto link = chain_.rbegin(); link != chain_.rend(); ++link)
        result->chain_.push_back(checked((*link)->inverse()));
    return result;
}

coordinate_kind combine::source_kind() const
{
    // Kind 0 is not the wildcard: kinds_compatible accepts it only against 0 or kind_any.
    return chain_.empty() ? coordinate_kind{0} : chain_.front()->source_kind();
}

coordinate_kind combine::target_kind() const
{
    return chain_.empty() ? coordinate_kind{0} : chain_.back()->target_kind();
}

}  // namespace Zav::geo2
