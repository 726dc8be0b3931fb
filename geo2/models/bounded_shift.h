// The transform base of grid and triangle-network shifts that hold only
// inside a rectangle: containment tests, and a tree of child shifts for
// nested sub-grids found by name or by the innermost shift at a position.
// The grid models fill it in; the operations use it through shift_list.
#pragma once

#include <string>

#include "geo2/operations/transform.h"

namespace Zav::geo2 {

class bounded_shift : public transform {
public:
    /// Inside the rectangle, borders included (NaN: false).
    virtual bool contains(const vertex& v) const = 0;
    /// Inside the rectangle, borders excluded.
    virtual bool strictly_inside(const vertex& v) const = 0;
    /// This shift or the first descendant (depth first) named `name`; null
    /// when none.
    virtual bounded_shift* find_by_name(const std::string& name) = 0;
    /// Null when `v` is outside this shift; else the deepest child holding it
    /// strictly inside, or this shift.
    virtual bounded_shift* find_innermost(const vertex& v) = 0;
    /// The shift of the child's name when the tree holds one; else a clone of
    /// the child appended to this shift's children. Returns the shift now in
    /// the tree; the caller keeps the argument.
    virtual bounded_shift* add_child(const bounded_shift& child) = 0;
    /// A new copy of the concrete shift with its children.
    std::unique_ptr<transform> clone() const override = 0;

protected:
    bounded_shift() = default;
    bounded_shift(const bounded_shift&) = default;
    bounded_shift& operator=(const bounded_shift&) = default;
};

}  // namespace Zav::geo2
