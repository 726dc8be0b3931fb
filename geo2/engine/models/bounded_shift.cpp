// The rectangle tests, the 2π longitude wrap and the child tree of
// bounded_shift, shared by the grid and triangle-network shifts.
#include "geo2/engine/models/bounded_shift.h"

#include <algorithm>
#include <numbers>

namespace Zav::geo2 {

namespace {
constexpr double kTwoPi = 2.0 * std::numbers::pi;
}  // namespace

// The children list starts empty here, so assign has nothing to merge with and clones the other's
// named children in their order.
bounded_shift::bounded_shift(const bounded_shift& other) : transform(other) { assign(other); }

bounded_shift& bounded_shift::operator=(const bounded_shift& other)
{
    assign(other);
    return *this;
}

void bounded_shift::assign(const bounded_shift& other)
{
    if (&other == this) return;
    source_kind_ = other.source_kind_;
    target_kind_ = other.target_kind_;
    reserved_[0] = other.reserved_[0];
    reserved_[1] = other.reserved_[1];
    west_ = other.west_;
    south_ = other.south_;
    east_ = other.east_;
    north_ = other.north_;
    name_ = other.name_;
    for (const auto& child : other.children_) {
        // name_ already holds the other's name at this point, so the test compares against the new
        // name. Swapping the two steps would test the old one.
        if (!child || child->name_ == name_) continue;
        bool known = false;
        // The search covers whole subtrees and also the clones appended earlier in this loop, so
        // of two equally named children only the first is taken.
        for (const auto& mine : children_)
            if (mine && mine->find_by_name(child->name_)) known = true;
        if (known) continue;
        auto copy = child->clone();
        children_.emplace_back(static_cast<bounded_shift*>(copy.release()));
    }
}

bool bounded_shift::prepare(vertex&, coordinate_kind) { return false; }

double bounded_shift::wrapped_x(double x) const noexcept
{
    // Kind 0x1014 has no bits in 0x0F00 and leaves x alone, while 0x0112 allows the wrap. With
    // west 3.0 and east 3.3, x = -3.1 lies below 3.3 - 2π = -2.98 and becomes 3.18, which is
    // inside.
    if (source_kind_ != 0 && (source_kind_ & 0x0F00) != 0) {
        if (x < east_ - kTwoPi) return x + kTwoPi;
        if (x > west_ + kTwoPi) return x - kTwoPi;
    }
    return x;
}

bool bounded_shift::contains(const vertex& v) const
{
    if (has_nan(v.x, v.y)) return false;
    const double x = wrapped_x(v.x);
    return west_ <= x && x <= east_ && south_ <= v.y && v.y <= north_;
}

bool bounded_shift::strictly_inside(const vertex& v) const
{
    // A NaN needs no test of its own here, since each comparison with it is false.
    const double x = wrapped_x(v.x);
    return west_ < x && x < east_ && south_ < v.y && v.y < north_;
}

void bounded_shift::set_bounds(double x1, double x2, double, double y1, double y2, double)
{
    west_ = std::min(x1, x2);
    east_ = std::max(x1, x2);
    south_ = std::min(y1, y2);
    north_ = std::max(y1, y2);
}

bounded_shift* bounded_shift::find_by_name(const std::string& name)
{
    if (name_ == name) return this;
    for (const auto& child : children_)
        if (child)
            if (bounded_shift* found = child->find_by_name(name)) return found;
    return nullptr;
}

bounded_shift* bounded_shift::find_innermost(const vertex& v)
{
    if (!contains(v)) return nullptr;
    // The first match decides: later siblings are not tried even if they overlap it. A point on
    // the border shared by two children is strictly inside neither, so this shift answers.
    for (const auto& child : children_)
        if (child && child->strictly_inside(v)) return child->find_innermost(v);
    return this;
}

bounded_shift* bounded_shift::add_child(const bounded_shift& child)
{
    if (bounded_shift* existing = find_by_name(child.name_)) return existing;
    auto copy = child.clone();
    children_.emplace_back(static_cast<bounded_shift*>(copy.release()));
    // The tree owns the clone. Later additions move only the owning pointers, so the returned
    // address holds until the child is deleted.
    return children_.back().get();
}

}  // namespace Zav::geo2
