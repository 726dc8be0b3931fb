// The engineering datum operation: the engineering grid transform and its
// inverse applied between a projected and an engineering side.
#include "geo2/engine/operations/engineering_datum_operation.h"

#include <optional>

#include "geo2/engine/operations/datum_operation_side.h"
#include "geo2/engine/operations/operation_type.h"

namespace Zav::geo2 {

// Moves points between a projected side and an engineering side through one routine, run, which
// picks the forward transform or its inverse and treats the cached sides as input and output
// accordingly. The transforms are owned and replaced as a pair, so both directions stay derived
// from the same grid. After the step, run rewrites the kinds of both cached sides from the point's
// own kind.
engineering_datum_operation::engineering_datum_operation(const transform* grid)
    : operation(kind_projected_metres, kind_engineering_metres, {}, {}, operation_engineering_datum)
{
    set_transform(grid);
}

engineering_datum_operation::engineering_datum_operation(const engineering_datum_operation& other)
    : operation(other)
{
    // Only the forward transform is read from the other operation; the inverse is derived again
    // from it, so the two operations share no transform.
    set_transform(other.forward_.get());
}

engineering_datum_operation::~engineering_datum_operation() = default;

void engineering_datum_operation::set_transform(const transform* grid)
{
    if (grid != nullptr && grid == forward_.get())
        return;
    // Both new transforms are built before either member changes: a throw here leaves the old pair
    // whole, and a grid that is the held inverse stays alive while it is read.
    std::unique_ptr<transform> forward = grid ? grid->clone() : nullptr;
    std::unique_ptr<transform> inverse = grid ? grid->inverse() : nullptr;
    forward_ = std::move(forward);
    inverse_ = std::move(inverse);
}

void engineering_datum_operation::release()
{
    forward_.reset();
    inverse_.reset();
}

std::unique_ptr<operation> engineering_datum_operation::clone() const
{
    return std::make_unique<engineering_datum_operation>(*this);
}

bool engineering_datum_operation::accepts_source(const coordinate_point& point) const
{
    // The mask tests two bits at once: 0x1014 leaves 0x04 and passes, while 0x101C leaves 0x0C and
    // fails because it is already in the engineering grid.
    return (point.kind() & (kind_projected | kind_engineering)) == kind_projected &&
           source_system().same_datum(point);
}

bool engineering_datum_operation::accepts_target(const coordinate_point& point) const
{
    return (point.kind() & kind_engineering) != 0 && target_system().same_datum(point);
}

coordinate_point engineering_datum_operation::run(const coordinate_point& point, bool forward)
{
    const transform* t = forward ? forward_.get() : inverse_.get();
    // Without a grid both sides hold the point, whatever its system: an
    // input side kept from an earlier point must not pair with this output.
    const auto entry = [&](operation_points& cached) -> std::optional<coordinate_point> {
        coordinate_point& input = forward ? cached.source : cached.target;
        coordinate_point& output = forward ? cached.target : cached.source;
        // Acceptance is asked only when there is a transform; without one a point of another
        // system is passed through, not rejected.
        if (t != nullptr && !(forward ? accepts_source(point) : accepts_target(point)))
            return reject_input(point, output);
        // The cached output answers only while both sides are valid and the position is unchanged.
        if (t != nullptr && input.valid() && output.valid() && input.position_equals(point.position()))
            return output;
        store_fresh(input, point.position());
        // The old output no longer belongs to the input just stored, so it must not count as an
        // answer until the new one is computed.
        output.invalidate();
        return std::nullopt;
    };
    step_with_entry(forward, entry, [&] {
        if (t == nullptr)
            return point.position();
        vertex out;
        t->apply(out, point.position());
        return out;
    });
    // Both sides take the kinds of the point's system, with and without the
    // engineering bit.
    operation_points& cached = points();
    // For example, forward from 0x1014 gives a target of 0x101C, and reverse from 0x101C gives a
    // source of 0x1014; other bits carry over.
    const coordinate_kind projected = static_cast<coordinate_kind>(point.kind() & ~kind_engineering);
    const coordinate_kind engineering = static_cast<coordinate_kind>(point.kind() | kind_engineering);
    set_side_kind(cached.source, forward ? point.kind() : projected);
    set_side_kind(cached.target, forward ? engineering : point.kind());
    return forward ? cached.target : cached.source;
}

coordinate_point engineering_datum_operation::forward(const coordinate_point& point)
{
    return run(point, true);
}

coordinate_point engineering_datum_operation::reverse(const coordinate_point& point)
{
    return run(point, false);
}

}  // namespace Zav::geo2
