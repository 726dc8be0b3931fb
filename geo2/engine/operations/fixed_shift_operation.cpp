// The fixed shift operation: constant offsets in both directions.
#include "geo2/engine/operations/fixed_shift_operation.h"

#include <optional>

#include "geo2/engine/operations/operation_type.h"

namespace Zav::geo2 {

// Adds three constant offsets to a point going forward and subtracts them in reverse, both through
// run, which differs only in the sign and in which cached side is the input. The match functions
// let a lookup find the operation by type together with the name or index of either side. Kinds
// play no part in matching or acceptance.
fixed_shift_operation::fixed_shift_operation(const vertex& offsets, const std::string& name, int index)
    : fixed_shift_operation(offsets, name, name, index, index)
{
}

fixed_shift_operation::fixed_shift_operation(const vertex& offsets, const std::string& source_name,
                                             const std::string& target_name, int source_index, int target_index)
    : operation(kind_any, kind_any, source_name, target_name, operation_fixed_shift), offsets_(offsets)
{
    // The base constructor takes the names but not the indexes, so these are set here;
    // match_type_index compares against them.
    set_source_index(source_index);
    set_target_index(target_index);
}

void fixed_shift_operation::release()
{
    // With zero offsets, later steps return accepted positions unchanged in both directions.
    offsets_ = {};
}

std::unique_ptr<operation> fixed_shift_operation::clone() const
{
    return std::make_unique<fixed_shift_operation>(*this);
}

operation* fixed_shift_operation::match_type_kind_index(int type, coordinate_kind, int index)
{
    // The kind is ignored, since both sides are built with kind_any.
    return match_type_index(type, index);
}

operation* fixed_shift_operation::match_type_kind_name(int type, coordinate_kind, const std::string& name)
{
    // Either side's name is enough, so an operation with two different names is found under both.
    return type == operation_fixed_shift && (name == source_system().name() || name == target_system().name()) ? this
                                                                                                               : nullptr;
}

operation* fixed_shift_operation::match_type_index(int type, int index)
{
    return type == operation_fixed_shift && (index == source_system().index() || index == target_system().index())
               ? this
               : nullptr;
}

bool fixed_shift_operation::accepts_source(const coordinate_point& point) const
{
    return source_system().same_datum(point);
}

bool fixed_shift_operation::accepts_target(const coordinate_point& point) const
{
    return target_system().same_datum(point);
}

coordinate_point fixed_shift_operation::run(const coordinate_point& point, bool forward)
{
    // The offset is added afresh for every point: no cached answer.
    const auto entry = [&](operation_points& cached) -> std::optional<coordinate_point> {
        coordinate_point& input = forward ? cached.source : cached.target;
        coordinate_point& output = forward ? cached.target : cached.source;
        // The check follows the direction: the source's datum for forward, the target's for
        // reverse. A rejected point leaves before the input side is overwritten.
        if (!(forward ? accepts_source(point) : accepts_target(point)))
            return reject_input(point, output);
        store_fresh(input, point.position());
        output.invalidate();
        return std::nullopt;
    };
    return step_with_entry(forward, entry, [&] {
        const vertex& p = point.position();
        // With offsets (0, 0, -45), a height of 100 becomes 55 forward, and 55 becomes 100 again
        // in reverse.
        const double sign = forward ? 1.0 : -1.0;
        return vertex{p.x + sign * offsets_.x, p.y + sign * offsets_.y, p.z + sign * offsets_.z};
    });
}

coordinate_point fixed_shift_operation::forward(const coordinate_point& point)
{
    return run(point, true);
}

coordinate_point fixed_shift_operation::reverse(const coordinate_point& point)
{
    return run(point, false);
}

}  // namespace Zav::geo2
