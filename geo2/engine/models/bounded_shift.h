// The transform base of grid and triangle-network shifts that hold only
// inside a rectangle: containment tests, and a tree of child shifts for
// nested sub-grids found by name or by the innermost shift at a position.
// The grid models fill it in; the operations use it through shift_list.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "geo2/engine/operations/transform.h"

namespace Zav::geo2 {

class grid_loader;

/// True when x or y is NaN.
inline bool has_nan(double x, double y) noexcept { return std::isnan(x) || std::isnan(y); }
/// True when any of the three coordinates is NaN.
inline bool has_nan(const vertex& v) noexcept { return std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z); }

class bounded_shift : public transform {
public:
    using children_list = std::vector<std::unique_ptr<bounded_shift>>;

    ~bounded_shift() override = default;

    coordinate_kind source_kind() const override { return source_kind_; }
    coordinate_kind target_kind() const override { return target_kind_; }
    std::uint32_t tag() const override { return make_tag("bdst"); }

    /// Copies kinds, reserved values, rectangle and name, then merges the
    /// other's children: null ones, one named like this shift and names
    /// already below this shift are skipped, the others appended as clones.
    /// Children this shift had stay. Nothing happens for self-assignment.
    virtual void assign(const bounded_shift& other);
    /// The file loader behind the shift; null here.
    virtual grid_loader* loader() const { return nullptr; }
    /// Readies the shift for a point of the given kind, adjusting the point
    /// in place (wrap, snap) as the shift needs; false here.
    virtual bool prepare(vertex& point, coordinate_kind kind);
    /// Inside the rectangle, borders included (NaN: false). With a non-zero
    /// source kind carrying an angle unit (0x0F00), x is wrapped once by 2π
    /// towards the rectangle first; the caller's point is not changed.
    virtual bool contains(const vertex& v) const;
    /// Inside the rectangle, borders excluded (same wrapping).
    virtual bool strictly_inside(const vertex& v) const;
    /// West, east = min and max of (x1, x2); south, north likewise of (y1,
    /// y2); the steps x3 and y3 are ignored.
    virtual void set_bounds(double x1, double x2, double x3, double y1, double y2, double y3);

    /// This shift or the first descendant (depth first) named `name`; null
    /// when none.
    virtual bounded_shift* find_by_name(const std::string& name);
    /// Null when `v` is outside this shift; else the deepest child holding it
    /// strictly inside (first in order), or this shift. A point on a child's
    /// border stays with the parent.
    virtual bounded_shift* find_innermost(const vertex& v);
    /// The shift of the child's name when the tree holds one; else a clone of
    /// the child appended to this shift's children. Returns the shift now in
    /// the tree; the caller keeps the argument.
    virtual bounded_shift* add_child(const bounded_shift& child);
    /// A new copy of the concrete shift with its children.
    std::unique_ptr<transform> clone() const override = 0;

    /// Deletes every child.
    void clear_children() { children_.clear(); }
    const children_list& children() const noexcept { return children_; }

    const std::string& shift_name() const noexcept { return name_; }
    void set_shift_name(const std::string& name) { name_ = name; }
    void set_source_kind(coordinate_kind kind) noexcept { source_kind_ = kind; }
    void set_target_kind(coordinate_kind kind) noexcept { target_kind_ = kind; }
    double west() const noexcept { return west_; }
    double south() const noexcept { return south_; }
    double east() const noexcept { return east_; }
    double north() const noexcept { return north_; }

protected:
    bounded_shift() = default;
    explicit bounded_shift(std::string name) : name_(std::move(name)) {}
    /// Copies everything but the children, then merges the other's (the
    /// copy starts with none, so it gets clones of all named ones).
    bounded_shift(const bounded_shift& other);
    bounded_shift& operator=(const bounded_shift& other);

private:
    // x after the one 2π wrap the source kind asks for.
    double wrapped_x(double x) const noexcept;

    coordinate_kind source_kind_ = 0;
    coordinate_kind target_kind_ = 0;
    double reserved_[2] = {0, 0};
    double west_ = 0;
    double south_ = 0;
    double east_ = 0;
    double north_ = 0;
    std::string name_;
    children_list children_;
};

}  // namespace Zav::geo2
