// A chain of transforms applied first to last, owning every link. It is how
// Helmert chains, tangent planes and projections with grid corrections put
// several steps behind one transform; a null link is refused.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <vector>

#include "geo2/engine/operations/transform.h"

namespace Zav::geo2 {

class combine final : public transform {
public:
    using chain_type = std::vector<std::unique_ptr<transform>>;
    using iterator = chain_type::iterator;
    using const_iterator = chain_type::const_iterator;

    /// An empty chain: the identity, kinds 0.
    combine() = default;
    /// A clone of each link of `other`, same order.
    combine(const combine& other);
    combine(combine&&) noexcept = default;
    /// Takes the two to five transforms over, in argument order; a null one
    /// throws std::invalid_argument and nothing is kept.
    combine(std::unique_ptr<transform> a, std::unique_ptr<transform> b);
    combine(std::unique_ptr<transform> a, std::unique_ptr<transform> b, std::unique_ptr<transform> c);
    combine(std::unique_ptr<transform> a, std::unique_ptr<transform> b, std::unique_ptr<transform> c,
            std::unique_ptr<transform> d);
    combine(std::unique_ptr<transform> a, std::unique_ptr<transform> b, std::unique_ptr<transform> c,
            std::unique_ptr<transform> d, std::unique_ptr<transform> e);
    /// A clone of each of the one to five transforms, in argument order.
    explicit combine(const transform& a);
    combine(const transform& a, const transform& b);
    combine(const transform& a, const transform& b, const transform& c);
    combine(const transform& a, const transform& b, const transform& c, const transform& d);
    combine(const transform& a, const transform& b, const transform& c, const transform& d, const transform& e);
    /// Drops the own links, then holds a clone of each link of `other`.
    combine& operator=(const combine& other);
    combine& operator=(combine&&) noexcept = default;
    ~combine() override = default;

    /// Appends a clone of `t`; returns *this.
    combine& add(const transform& t);
    /// Appends `t`, taken over; a null pointer throws std::invalid_argument.
    combine& add(std::unique_ptr<transform> t);
    /// Replaces each link by its inverse, then reverses the order, so the
    /// chain computes its own inverse.
    void invert();
    /// Drops every link.
    void clear() noexcept { chain_.clear(); }
    /// Drops the link at `position`; returns the position of the next one.
    iterator erase(const_iterator position) { return chain_.erase(position); }
    /// Inserts `t` (taken over) before `position`; returns its position. A
    /// null pointer throws std::invalid_argument.
    iterator insert(const_iterator position, std::unique_ptr<transform> t);
    /// Inserts a clone of `t` before `position`; returns its position.
    iterator insert(const_iterator position, const transform& t);

    std::size_t size() const noexcept { return chain_.size(); }
    bool empty() const noexcept { return chain_.empty(); }
    iterator begin() noexcept { return chain_.begin(); }
    iterator end() noexcept { return chain_.end(); }
    const_iterator begin() const noexcept { return chain_.begin(); }
    const_iterator end() const noexcept { return chain_.end(); }
    const transform& at(std::size_t i) const { return *chain_.at(i); }

    /// Each link in turn through a temporary; no kind checks between links;
    /// an empty chain copies `in`. A link that throws ends the application.
    vertex& apply(vertex& out, const vertex& in) const override;
    std::unique_ptr<transform> clone() const override;
    /// A new chain of the links' inverses, last to first; this chain stays.
    std::unique_ptr<transform> inverse() const override;
    /// Of the first link; 0 when empty.
    coordinate_kind source_kind() const override;
    /// Of the last link; 0 when empty.
    coordinate_kind target_kind() const override;
    const std::type_info& type_descriptor() const override { return typeid(combine); }
    std::uint32_t tag() const override { return make_tag("comb"); }

private:
    /// Checks every link first, then takes them all over in order.
    void take_all(std::initializer_list<std::unique_ptr<transform>*> links);

    chain_type chain_;
};

}  // namespace Zav::geo2
