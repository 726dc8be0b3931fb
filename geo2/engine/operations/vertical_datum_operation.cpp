// The vertical datum operation: its model list, the separation at a point
// and the height steps in both directions.
#include "geo2/engine/operations/vertical_datum_operation.h"

#include <algorithm>
#include <exception>

#include "geo2/engine/datums/vertical_datum.h"
#include "geo2/engine/operations/datum_operation_side.h"
#include "geo2/engine/operations/operation_owner.h"
#include "geo2/engine/operations/operation_builder.h"
#include "geo2/engine/operations/operation_type.h"

namespace Zav::geo2 {

// Moves a point's height between the ellipsoid and a vertical datum and leaves x and y alone when
// the models answer. Both directions go through run(), which tries the cached source and target
// pair, then takes the sum from separation() and subtracts it going forward or adds it in reverse.
// The models are kept as plain pointers, some borrowed and some backed by clones in owned_. A
// model in another system needs an owner to convert the point, so the owner has to be set before
// such a point is run.
vertical_datum_operation::vertical_datum_operation()
    : operation(kind_projected_metres, kind_projected_vertical, {}, {}, operation_vertical_datum)
{
}

vertical_datum_operation::vertical_datum_operation(const std::vector<operation_builder*>& models)
    : vertical_datum_operation()
{
    for (operation_builder* model : models)
        if (model != nullptr)
            if (operation* op = model->get_operation())
                models_.push_back(op);
}

vertical_datum_operation::vertical_datum_operation(const vertical_datum& datum) : vertical_datum_operation()
{
    for (const auto& model : datum.models())
        if (model != nullptr)
            if (operation* op = model->get_operation())
                models_.push_back(op);
}

vertical_datum_operation::vertical_datum_operation(const std::vector<const operation*>& operations)
    : vertical_datum_operation()
{
    for (const operation* op : operations)
        if (op != nullptr) {
            // Models are run through non-const calls, so the const operations given are cloned.
            // Each clone sits behind its own unique pointer, which keeps the plain pointer in
            // models_ valid when owned_ grows.
            owned_.push_back(op->clone());
            models_.push_back(owned_.back().get());
        }
}

vertical_datum_operation::vertical_datum_operation(const vertical_datum_operation& other) : operation(other)
{
    // Walks models_ and not owned_, since the other's list may mix borrowed and owned entries. The
    // copy then no longer depends on the lifetime of what the other borrowed.
    for (const operation* op : other.models_)
        if (op != nullptr) {
            owned_.push_back(op->clone());
            models_.push_back(owned_.back().get());
        }
}

vertical_datum_operation::~vertical_datum_operation() = default;

void vertical_datum_operation::release()
{
    // The plain pointers go first, so models_ does not point at deleted clones; borrowed models
    // are just forgotten.
    models_.clear();
    models_.shrink_to_fit();
    owned_.clear();
}

std::unique_ptr<operation> vertical_datum_operation::clone() const
{
    return std::make_unique<vertical_datum_operation>(*this);
}

void vertical_datum_operation::set_owner(operation_owner* owner)
{
    operation::set_owner(owner);
    for (operation* model : models_)
        model->set_owner(owner);
}

operation* vertical_datum_operation::match_type_kind_index(int type, coordinate_kind, int index)
{
    return match_type_index(type, index);
}

operation* vertical_datum_operation::match_type_kind_name(int type, coordinate_kind, const std::string& name)
{
    return type == operation_vertical_datum && name == source_system().name() ? this : nullptr;
}

operation* vertical_datum_operation::match_type_index(int type, int index)
{
    return type == operation_vertical_datum && index == source_system().index() ? this : nullptr;
}

void vertical_datum_operation::invalidate()
{
    operation::invalidate();
    for (operation* model : models_)
        model->invalidate();
}

bool vertical_datum_operation::accepts_source(const coordinate_point& point) const
{
    return (point.kind() & kind_vertical_height) == 0 && source_system().same_datum(point);
}

bool vertical_datum_operation::accepts_target(const coordinate_point& point) const
{
    return (point.kind() & kind_vertical_height) != 0 && target_system().same_datum(point);
}

void vertical_datum_operation::add_model_operation(operation* model)
{
    if (model == nullptr)
        return;
    models_.push_back(model);
    model->set_owner(owner());
}

void vertical_datum_operation::remove_model_operation(operation* model)
{
    if (model == nullptr)
        return;
    // Taken off the list before the second erase, which destroys an owned model and leaves the
    // caller's pointer dangling.
    std::erase(models_, model);
    models_.shrink_to_fit();
    std::erase_if(owned_, [model](const std::unique_ptr<operation>& held) { return held.get() == model; });
}

std::optional<double> vertical_datum_operation::separation(const coordinate_point& point)
{
    double sum = 0;
    for (operation* model : models_) {
        if (model == nullptr)
            continue;
        try {
            // Each model starts from the input point and not from the previous model's result, so
            // the separations add up: at z = 100, models answering 55 and 99.5 give 45 + 0.5 =
            // 45.5.
            coordinate_point work = point;
            const coordinate_point& reference = model->source_system();
            if (!reference.same_system(point)) {
                // The work point is read as this operation's source kind
                // (an ellipsoidal height) and taken to the model's system.
                set_side_kind(work, points().source.kind());
                // The owner is needed just for the conversion; a model in the point's own system
                // works without one.
                if (owner() == nullptr)
                    return std::nullopt;
                if (reference.index() >= 0)
                    owner()->convert_point(work, reference.index(), reference.kind());
                else
                    owner()->convert_point(work, reference.name(), reference.kind());
            }
            if (!work.valid())
                return std::nullopt;
            const coordinate_point shifted = model->forward(work);
            if (!shifted.valid())
                return std::nullopt;
            sum += point.position().z - shifted.position().z;
        } catch (const std::exception&) {
            // One failing model voids the whole sum, since a partial sum would pass for a real
            // separation. Returning nothing leaves it to run() to apply the result policy.
            return std::nullopt;
        }
    }
    return sum;
}

// Reverse asks for the separation at the vertical height it is given, so it undoes forward where
// the separation does not vary with height: 100 − 45.5 = 54.5, and 54.5 + 45.5 = 100.
coordinate_point vertical_datum_operation::run(const coordinate_point& point, bool forward)
{
    // A cached pair answers only for a point of the same kind; both sides
    // take the point's values, the output side its height kind.
    const auto entry = [&](operation_points& cached) -> std::optional<coordinate_point> {
        coordinate_point& input = forward ? cached.source : cached.target;
        coordinate_point& output = forward ? cached.target : cached.source;
        if (!(forward ? accepts_source(point) : accepts_target(point)))
            return reject_input(point, output);
        if (input.valid() && output.valid() && input.kind() == point.kind() &&
            input.position_equals(point.position()))
            return output;
        input.assign_values(point);
        input.set_validity(coordinate_point::kStored);
        output.assign_values(point);
        // Were the output left valid, a calculation that throws would leave the old result beside
        // the new input, and the next call for this point would return it.
        output.invalidate();
        // Just the two height bits change: 0x1014 becomes 0x1024 going forward, and 0x1024 becomes
        // 0x1014 in reverse.
        const coordinate_kind kind = forward
                                         ? static_cast<coordinate_kind>((point.kind() & ~kind_ellipsoidal_height) |
                                                                        kind_vertical_height)
                                         : static_cast<coordinate_kind>((point.kind() & ~kind_vertical_height) |
                                                                        kind_ellipsoidal_height);
        set_side_kind(output, kind);
        return std::nullopt;
    };
    return step_with_entry(forward, entry, [&] {
        const std::optional<double> n = separation(point);
        const vertex& p = point.position();
        if (n)
            return step_result{{p.x, p.y, forward ? p.z - *n : p.z + *n}};
        vertex failed;
        // The policy is a local copy, so the message for this point is set on the copy alone. The
        // mark added below tells this height from a computed one.
        error_policy policy = effective_result_policy();
        policy.set_message(point, points().target, *this);
        policy.apply(failed, p, true);
        return step_result{failed, static_cast<std::uint16_t>(coordinate_point::kStored | kHeightFailed)};
    });
}

coordinate_point vertical_datum_operation::forward(const coordinate_point& point)
{
    return run(point, true);
}

coordinate_point vertical_datum_operation::reverse(const coordinate_point& point)
{
    return run(point, false);
}

}  // namespace Zav::geo2
