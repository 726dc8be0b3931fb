// Projection operation: projection then grid correction forward, the grid
// correction undone first in reverse.
#include "geo2/engine/operations/projection_operation.h"

#include <cmath>

#include "geo2/engine/operations/operation_errors.h"
#include "geo2/engine/projections/map_projection.h"

namespace Zav::geo2 {

namespace {

bool is_finite(const vertex& v) noexcept { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A finite input must not leave as a non-finite result marked valid: a pole
// on a cylinder or a point beyond a cone's apex gives one.
void check_result(const vertex& in, const vertex& out)
{
    // A non-finite input is let through, so only a value that the calculation itself spoiled is
    // reported. z counts as well as x and y.
    if (is_finite(in) && !is_finite(out))
        throw undefined_result(in, kResultNotDefined);
}

}  // namespace

projection_operation::projection_operation(const map_projection* projection)
    : operation(kind_geographic_radians, kind_projected_metres, {}, {}, operation_map_projection)
{
    set_projection(projection);
}

projection_operation::projection_operation(const map_projection* projection, const operation* grid)
    : projection_operation(projection)
{
    // The delegated constructor has already completed the object here, so a throwing clone still
    // runs the destructor and frees the projections.
    if (grid != nullptr)
        grid_operation_ = grid->clone();
}

projection_operation::projection_operation(const projection_operation& other) : operation(other)
{
    // Only the forward projection is handed over; set_projection derives a new inverse from it, so
    // the copy shares neither projection with the original.
    set_projection(other.forward_projection_.get());
    if (other.grid_operation_)
        grid_operation_ = other.grid_operation_->clone();
}

// Defined here because the header only forward-declares map_projection, and deleting it through
// the unique_ptr needs the complete type.
projection_operation::~projection_operation() = default;

void projection_operation::set_projection(const map_projection* projection)
{
    // A null argument is kept out of this shortcut and falls through, so that both projections are
    // dropped below.
    if (projection != nullptr && projection == forward_projection_.get())
        return;
    // Both halves are built in locals first: if clone or inverse throws, the old pair stays in
    // place, and a forward projection is never left beside the inverse of another.
    std::unique_ptr<map_projection> forward;
    std::unique_ptr<transform> reverse;
    if (projection != nullptr) {
        std::unique_ptr<transform> copy = projection->clone();
        // clone returns the base type, so the pointer is cast back without a run-time check. This
        // relies on the rule that clone yields the same class as its source; a projection that
        // breaks it would make the cast invalid.
        forward.reset(static_cast<map_projection*>(copy.release()));
        reverse = projection->inverse();
    }
    forward_projection_ = std::move(forward);
    reverse_projection_ = std::move(reverse);
}

void projection_operation::set_grid_operation(const operation* grid)
{
    if (grid == grid_operation_.get())
        return;
    // The clone is finished before the old grid operation is destroyed, so a throw leaves the old
    // one held.
    grid_operation_ = grid != nullptr ? grid->clone() : nullptr;
}

void projection_operation::release()
{
    // After this, forward and reverse throw invalid_transformation until set_projection supplies a
    // projection again.
    forward_projection_.reset();
    reverse_projection_.reset();
    grid_operation_.reset();
}

std::unique_ptr<operation> projection_operation::clone() const
{
    return std::make_unique<projection_operation>(*this);
}

void projection_operation::set_owner(operation_owner* owner)
{
    operation::set_owner(owner);
    if (grid_operation_)
        grid_operation_->set_owner(owner);
}

coordinate_point projection_operation::forward(const coordinate_point& point)
{
    if (!forward_projection_)
        throw invalid_transformation(*this, point.position());
    // The calculation is handed to step as a lambda, with true for the forward direction; reverse
    // passes false.
    return step(point, true, [&] {
        vertex out;
        forward_projection_->apply(out, point.position());
        if (grid_operation_) {
            // The grid operation takes a coordinate_point, not a bare vertex, so the projected
            // position is put into a local point taken from the target system.
            coordinate_point projected = target_system();
            store_fresh(projected, out);
            out = grid_operation_->forward(projected).position();
        }
        // Checked after the grid correction, so the test covers the combined result of projection
        // and correction against the original input.
        check_result(point.position(), out);
        return out;
    });
}

coordinate_point projection_operation::reverse(const coordinate_point& point)
{
    if (!reverse_projection_)
        throw invalid_transformation(*this, point.position());
    return step(point, false, [&] {
        vertex grid = point.position();
        // Forward computes grid(projection(p)), so the correction has to come off first. The
        // inverse projection expects uncorrected plane coordinates and would otherwise carry the
        // correction into the geographic result.
        if (grid_operation_) {
            coordinate_point corrected = target_system();
            store_fresh(corrected, grid);
            grid = grid_operation_->reverse(corrected).position();
        }
        vertex out;
        reverse_projection_->apply(out, grid);
        check_result(point.position(), out);
        return out;
    });
}

void projection_operation::invalidate()
{
    operation::invalidate();
    if (grid_operation_)
        grid_operation_->invalidate();
}

void projection_operation::set_name(const std::string& name)
{
    operation::set_name(name);
    if (grid_operation_)
        grid_operation_->set_name(name);
}

void projection_operation::set_index(int index)
{
    operation::set_index(index);
    if (grid_operation_)
        grid_operation_->set_index(index);
}

bool projection_operation::accepts_source(const coordinate_point& point) const
{
    // One bit in common with the geographic mask is enough for the kind; the base class's own test
    // must pass as well.
    return (point.kind() & kind_geographic) != 0 && operation::accepts_source(point);
}

bool projection_operation::accepts_target(const coordinate_point& point) const
{
    // The mirror of accepts_source, with the projected mask and the base class's target test.
    return (point.kind() & kind_projected) != 0 && operation::accepts_target(point);
}

}  // namespace Zav::geo2
