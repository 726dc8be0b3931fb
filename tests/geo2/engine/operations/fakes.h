// Test doubles of the operation tests: a transform that counts its calls, an
// operation holding one transform per direction, an owner with a table of
// operations and its own policies, and rectangular shifts with children.
#pragma once

#include <atomic>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "geo2/engine/operations/operation_owner.h"
#include "geo2/engine/models/bounded_shift.h"
#include "geo2/engine/operations/error_policy.h"
#include "geo2/engine/operations/transformation_operation.h"

namespace Zav::geo2::test {

/// Adds (dx, dy, dz) and counts every apply in a shared counter.
class counting_shift final : public transform {
public:
    // The counter must not be null, because apply() dereferences it unchecked. The test keeps its
    // own share and can read the count after the transform is gone.
    counting_shift(vertex offset, std::shared_ptr<std::atomic<int>> calls)
        : offset_(offset), calls_(std::move(calls))
    {
    }
    vertex& apply(vertex& out, const vertex& in) const override
    {
        ++*calls_;
        // All three sums are formed before the assignment, so out and in may be the same object.
        out = {in.x + offset_.x, in.y + offset_.y, in.z + offset_.z};
        return out;
    }
    // The copy shares the counter, so calls made through a cloned operation are added to the same
    // total.
    std::unique_ptr<transform> clone() const override { return std::make_unique<counting_shift>(*this); }
    std::unique_ptr<transform> inverse() const override
    {
        // Offset (1, 2, 3) becomes (-1, -2, -3), and the counter is shared again: one count covers
        // both directions.
        return std::make_unique<counting_shift>(vertex{-offset_.x, -offset_.y, -offset_.z}, calls_);
    }
    const std::type_info& type_descriptor() const override { return typeid(counting_shift); }
    std::uint32_t tag() const override { return make_tag("cnts"); }

private:
    vertex offset_;
    std::shared_ptr<std::atomic<int>> calls_;
};

/// A transformation operation holding a forward and a reverse transform,
/// as the matrix and grid operations do.
class transform_operation final : public transformation_operation {
public:
    // Takes ownership of both transforms. Either may be null, which the copy constructor
    // preserves.
    transform_operation(int type, coordinate_kind kind, std::string source_name, std::string target_name,
                        std::unique_ptr<transform> forward, std::unique_ptr<transform> reverse)
        : transformation_operation(type, kind, std::move(source_name), std::move(target_name)),
          forward_(std::move(forward)), reverse_(std::move(reverse))
    {
    }
    // Clones the transforms instead of sharing them, so release() on one operation leaves its
    // copies usable.
    transform_operation(const transform_operation& other)
        : transformation_operation(other),
          forward_(other.forward_ ? other.forward_->clone() : nullptr),
          reverse_(other.reverse_ ? other.reverse_->clone() : nullptr)
    {
    }
    std::unique_ptr<operation> clone() const override { return std::make_unique<transform_operation>(*this); }
    void release() override
    {
        // Afterwards forward() and reverse() hand a null transform to the base.
        forward_.reset();
        reverse_.reset();
    }
    // The transform is only lent to the base for the call; ownership stays in forward_ and
    // reverse_.
    coordinate_point forward(const coordinate_point& point) override { return run_forward(point, forward_.get()); }
    coordinate_point reverse(const coordinate_point& point) override { return run_reverse(point, reverse_.get()); }

    using operation::points;

private:
    std::unique_ptr<transform> forward_;
    std::unique_ptr<transform> reverse_;
};

/// An owner answering from a list of operations the test registers.
class fake_owner final : public operation_owner {
public:
    // The pointers are not owned, so the test must keep the operations alive while it uses the
    // owner. Lookups go through them in this order, and the first match wins.
    std::vector<operation*> operations;
    error_policy result{0};
    error_policy input{0};
    // The two counters cover only the lookups by type, kind and index and by type, kind and name.
    // The other overloads leave them alone, so a test can tell how often an operation really asked
    // its owner.
    int by_index_calls = 0;
    int by_name_calls = 0;

    operation* find_operation(int type, coordinate_kind kind, int index) override
    {
        // Counted before the search, so a lookup that finds nothing counts too.
        ++by_index_calls;
        for (operation* op : operations)
            if (op->match_type_kind_index(type, kind, index))
                return op;
        return nullptr;
    }
    operation* find_operation(int type, coordinate_kind kind, const std::string& name) override
    {
        ++by_name_calls;
        for (operation* op : operations)
            if (op->match_type_kind_name(type, kind, name))
                return op;
        return nullptr;
    }
    operation* find_operation(coordinate_kind kind, int index) override
    {
        for (operation* op : operations)
            if (op->match_kind_index(kind, index))
                return op;
        return nullptr;
    }
    operation* find_operation(coordinate_kind kind, const std::string& name) override
    {
        for (operation* op : operations)
            if (op->match_kind_name(kind, name))
                return op;
        return nullptr;
    }
    operation* find_operation_by_type(int type, int index) override
    {
        for (operation* op : operations)
            if (op->match_type_index(type, index))
                return op;
        return nullptr;
    }
    // Finds nothing, even when a registered operation has that type and name.
    operation* find_operation_by_type(int, const std::string&) override { return nullptr; }
    // Both overloads leave the point untouched.
    void convert_point(coordinate_point&, int, coordinate_kind) override {}
    void convert_point(coordinate_point&, const std::string&, coordinate_kind) override {}
    // Changes the same object that result_policy() returns, so a mode set here is seen through
    // that reference.
    void set_result_policy_mode(int mode) override { result.set_mode(mode); }
    error_policy& result_policy() override { return result; }
    void set_input_policy_mode(int mode) override { input.set_mode(mode); }
    error_policy& input_policy() override { return input; }
};

/// A rectangle [west, east] × [south, north] with named children.
class rect_shift final : public bounded_shift {
public:
    // The bounds are stored as given. With west greater than east, or south greater than north,
    // contains() is false for every point.
    rect_shift(std::string name, double west, double south, double east, double north)
        : name_(std::move(name)), west_(west), south_(south), east_(east), north_(north)
    {
    }
    rect_shift(const rect_shift& other)
        : bounded_shift(other), name_(other.name_), west_(other.west_), south_(other.south_), east_(other.east_),
          north_(other.north_)
    {
        // Copying a child runs this constructor again, so the whole tree is duplicated and no
        // child is shared between two rectangles.
        for (const auto& child : other.children_)
            children_.push_back(std::make_unique<rect_shift>(*child));
    }
    vertex& apply(vertex& out, const vertex& in) const override
    {
        out = in;
        return out;
    }
    std::unique_ptr<transform> clone() const override { return std::make_unique<rect_shift>(*this); }
    // apply() leaves positions as they are, so a copy is already its own inverse.
    std::unique_ptr<transform> inverse() const override { return clone(); }
    const std::type_info& type_descriptor() const override { return typeid(rect_shift); }
    bool contains(const vertex& v) const override
    {
        // Edges belong to the rectangle here but not in strictly_inside(): for 0 to 10 on both
        // axes, (10, 5) passes this test and fails the other.
        return v.x >= west_ && v.x <= east_ && v.y >= south_ && v.y <= north_;
    }
    bool strictly_inside(const vertex& v) const override
    {
        return v.x > west_ && v.x < east_ && v.y > south_ && v.y < north_;
    }
    bounded_shift* find_by_name(const std::string& name) override
    {
        // The rectangle itself is tested first, then each child with its whole subtree, so the
        // search reaches every depth.
        if (name == name_)
            return this;
        for (auto& child : children_)
            if (bounded_shift* found = child->find_by_name(name))
                return found;
        return nullptr;
    }
    bounded_shift* find_innermost(const vertex& v) override
    {
        // The outer rectangle is tested with its edges, so a point exactly on the border is still
        // found.
        if (!contains(v))
            return nullptr;
        // A child takes over only points strictly inside it. With a from 0 to 10 and its child a1
        // from 1 to 4, (2, 2) gives a1 but (1, 2) stays with a. If siblings overlap, the one added
        // first wins. The recursive call cannot return null, because a point strictly inside the
        // child also passes its contains().
        for (auto& child : children_)
            if (child->strictly_inside(v))
                return child->find_innermost(v);
        return this;
    }
    bounded_shift* add_child(const bounded_shift& child) override
    {
        // The cast is to a reference, so any other kind of bounded_shift throws std::bad_cast
        // instead of being added.
        const auto& rect = dynamic_cast<const rect_shift&>(child);
        // The name is looked up in this rectangle and everything below it. A duplicate returns the
        // entry already there, and the new rectangle is dropped even if its bounds differ.
        if (bounded_shift* existing = find_by_name(rect.name_))
            return existing;
        // Stores a copy, so the caller keeps its own object. The returned pointer stays valid when
        // more children are added, because the vector then moves the unique_ptrs and not the
        // rectangles.
        children_.push_back(std::make_unique<rect_shift>(rect));
        return children_.back().get();
    }
    const std::string& shift_name() const { return name_; }
    // Counts direct children only, not grandchildren.
    std::size_t child_count() const { return children_.size(); }

private:
    std::string name_;
    double west_, south_, east_, north_;
    std::vector<std::unique_ptr<rect_shift>> children_;
};

inline std::string name_of(const bounded_shift* shift)
{
    // The static_cast is unchecked, so pass only shifts that really are rect_shift objects. Null
    // becomes a text, which lets tests compare a failed search like any other result.
    return shift ? static_cast<const rect_shift*>(shift)->shift_name() : std::string("(null)");
}

}  // namespace Zav::geo2::test
