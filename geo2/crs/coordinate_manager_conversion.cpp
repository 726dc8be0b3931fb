// Point conversion between any two datums and kinds over the built network:
// the locked entry points with their one-entry input/result cache and
// prepared requests, and the owner interface the operations call back
// (lookups by type, kind, datum index or name, and convert_point). The owner
// members take no manager lock: operations call them while the manager that
// runs them holds it, and they only read the built network.
#include <cmath>
#include <limits>
#include <thread>
#include <utility>

#include "geo2/crs/coordinate_manager.h"

namespace Zav::geo2 {

namespace {

// The operation types a transformation definition builds.
bool is_definition_type(int type) noexcept
{
    return type == 0 || type == 4 || type == 5 || type == 6 || type == 7 || type == 14;
}

operation* first_match(const std::vector<operation*>& list, int type, coordinate_kind kind, int index)
{
    for (operation* op : list)
        if (op != nullptr)
            if (operation* found = op->match_type_kind_index(type, kind, index))
                return found;
    return nullptr;
}

operation* first_match(const std::vector<operation*>& list, coordinate_kind kind, int index)
{
    for (operation* op : list)
        if (op != nullptr)
            if (operation* found = op->match_kind_index(kind, index))
                return found;
    return nullptr;
}

operation* first_match_type(const std::vector<operation*>& list, int type, int index)
{
    for (operation* op : list)
        if (op != nullptr)
            if (operation* found = op->match_type_index(type, index))
                return found;
    return nullptr;
}

}  // namespace

operation* coordinate_manager::find_operation(int type, coordinate_kind kind, int index)
{
    if (is_definition_type(type))
        return first_match(transformation_operations_, type, kind, index);
    if (type == 1)
        return first_match(datum_operations_, type, kind, index);
    return datum_conversions_.find_operation_by_type_and_kind(type, kind, index);
}

operation* coordinate_manager::find_operation(int type, coordinate_kind kind, const std::string& name)
{
    const int index = map_or_main(name);
    return index < 0 ? nullptr : find_operation(type, kind, index);
}

operation* coordinate_manager::find_operation(coordinate_kind kind, int index)
{
    if (operation* op = first_match(datum_operations_, kind, index))
        return op;
    if (operation* op = first_match(transformation_operations_, kind, index))
        return op;
    return datum_conversions_.find_operation(kind, index);
}

operation* coordinate_manager::find_operation(coordinate_kind kind, const std::string& name)
{
    const int index = map_or_main(name);
    return index < 0 ? nullptr : find_operation(kind, index);
}

operation* coordinate_manager::find_operation_by_type(int type, int index)
{
    if (is_definition_type(type))
        return first_match_type(transformation_operations_, type, index);
    if (type == 1)
        return first_match_type(datum_operations_, type, index);
    return datum_conversions_.find_operation_by_type(type, index);
}

operation* coordinate_manager::find_operation_by_type(int type, const std::string& name)
{
    const int index = map_or_main(name);
    return index < 0 ? nullptr : find_operation_by_type(type, index);
}

void coordinate_manager::convert_point(coordinate_point& point, int index, coordinate_kind kind)
{
    if (index < 0)
        return;
    const bool same_datum = point.index() == index;
    datum_conversions_.convert(point, same_datum ? kind : kind_geographic_radians);
    const bool low_differs = (point.kind() & 0x0F) != (kind & 0x0F);
    const bool low_is_geo = (point.kind() & 0x0F) == 0x01 || (point.kind() & 0x0F) == 0x02;
    if (!same_datum || (low_differs && low_is_geo)) {
        const datum_transformation* chain = datum_transformations_.find(point.index(), index);
        if (chain == nullptr) {
            point.invalidate();
            return;
        }
        chain->apply(point, index, kind);
    }
    if (point.index() != index) {
        point.invalidate();
        return;
    }
    datum_conversions_.convert(point, kind);
    // NaN or infinity (a non-finite input, or a policy's NaN for a value an
    // operation could not give) is no position, whatever the steps said.
    const vertex& p = point.position();
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
        point.mark(coordinate_point::kFailed);
}

void coordinate_manager::convert_point(coordinate_point& point, const std::string& name, coordinate_kind kind)
{
    const int index = map_or_main(name);
    if (index < 0)
        return;
    convert_point(point, index, kind);
}

// ---- Locked entry points ----------------------------------------------------------------

std::unique_lock<std::recursive_mutex> coordinate_manager::lock() const
{
    return std::unique_lock<std::recursive_mutex>(lock_);
}

void coordinate_manager::forget_result() noexcept
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    result_point_.invalidate();
    convergence_cache_ = nan;
    scale_cache_[0] = scale_cache_[1] = nan;
}

void coordinate_manager::invalidate_listed_operations()
{
    for (operation* op : datum_operations_)
        if (op != nullptr)
            op->invalidate();
    for (operation* op : transformation_operations_)
        if (op != nullptr)
            op->invalidate();
}

void coordinate_manager::invalidate_operations()
{
    invalidate_listed_operations();
    datum_conversions_.invalidate_all();
}

void coordinate_manager::push_input(const coordinate_point& point)
{
    // Every operation of the network drops what it holds, not only those the
    // point enters: a side kept from an earlier input (of another datum, or
    // of a conversion that failed half-way) must never answer for this one.
    // Every chain is done before the two lists get the point, so an operation
    // that is in a list and in a chain ends holding it, as the lists ask.
    invalidate_listed_operations();
    datum_conversions_.invalidate_and_set(point);
    for (operation* op : datum_operations_)
        if (op != nullptr)
            op->set_point(point);
    for (operation* op : transformation_operations_)
        if (op != nullptr)
            op->set_point(point);
    input_thread_ = std::this_thread::get_id();
}

void coordinate_manager::set_input(const vertex& v, int index, coordinate_kind kind)
{
    // The operations keep their points per thread: an input pushed on
    // another thread left this thread's points as they were.
    if (input_point_.valid() && input_point_.matches(index, kind) && input_point_.position_equals(v) &&
        input_thread_ == std::this_thread::get_id())
        return;
    coordinate_point point(std::string(), index, kind, v);
    push_input(point);
    input_point_ = std::move(point);
    forget_result();
}

void coordinate_manager::update_result(int index, coordinate_kind kind)
{
    if (result_point_.valid() && result_point_.matches(index, kind))
        return;
    result_point_.invalidate();
    // No datum to convert to: the result stays invalid rather than
    // reporting the unconverted input as a result.
    if (index < 0)
        return;
    result_point_ = input_point_;
    try {
        convert_point(result_point_, index, kind);
    } catch (...) {
        // Nothing of a conversion that throws is kept: the result goes and
        // the input is restored before the exception goes on.
        result_point_.invalidate();
        restore_input();
        throw;
    }
    // A result that is no position leaves nothing behind either: what the
    // steps stored on the way was computed from a failure.
    if (!result_point_.valid())
        restore_input();
}

void coordinate_manager::restore_input() noexcept
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    convergence_cache_ = nan;
    scale_cache_[0] = scale_cache_[1] = nan;
    try {
        // Back to the state right after the input was set: every side
        // cleared and the input in the operations it enters, so asking again
        // gives what a fresh conversion of this input gives.
        if (input_point_.valid())
            push_input(input_point_);
        else
            invalidate_operations();
    } catch (...) {
        // Without memory to push it again, the input is forgotten: the next
        // set_point pushes whatever it is.
        input_point_.invalidate();
    }
}

vertex coordinate_manager::result_for(int index, coordinate_kind kind, std::uint16_t* status)
{
    update_result(index, internal_kind(kind_for_datum(index, kind)));
    vertex out = result_point_.position();
    from_internal_units(kind, out);
    if (status != nullptr)
        *status = result_point_.validity();
    return out;
}

void coordinate_manager::set_point(const coordinate_point& p)
{
    lock_t guard(lock_);
    const int index = p.index() >= 0 ? p.index() : datum_index_by_name(p.name());
    set_point(p.position(), index, p.kind());
}

void coordinate_manager::set_point(const vertex& v, const std::string& name, coordinate_kind kind)
{
    lock_t guard(lock_);
    set_point(v, datum_index_by_name(name), kind);
}

void coordinate_manager::set_point(const vertex& v, int index, coordinate_kind kind)
{
    lock_t guard(lock_);
    vertex internal = v;
    const coordinate_kind k = to_internal_units(kind_for_datum(index, kind), internal);
    set_input(internal, index, k);
}

vertex coordinate_manager::get_point(coordinate_point& p)
{
    lock_t guard(lock_);
    const int index = p.index() >= 0 ? p.index() : datum_index_by_name(p.name());
    std::uint16_t status = 0;
    const vertex out = result_for(index, p.kind(), &status);
    p.set_position(out);
    p.mark(status);
    return out;
}

vertex coordinate_manager::get_point(const std::string& name, coordinate_kind kind, std::uint16_t* status)
{
    lock_t guard(lock_);
    return result_for(datum_index_by_name(name), kind, status);
}

vertex coordinate_manager::get_point(int index, coordinate_kind kind, std::uint16_t* status)
{
    lock_t guard(lock_);
    return result_for(index, kind, status);
}

void coordinate_manager::convert_within_datum(const vertex& v, int index, coordinate_kind from_kind,
                                              coordinate_kind to_kind)
{
    lock_t guard(lock_);
    if (index < 0)
        return;
    vertex internal = v;
    const coordinate_kind k = to_internal_units(kind_for_datum(index, from_kind), internal);
    set_input(internal, index, k);
    update_result(index, internal_kind(kind_for_datum(index, to_kind)));
}

void coordinate_manager::invalidate_points()
{
    lock_t guard(lock_);
    invalidate_operations();
    input_point_.invalidate();
    forget_result();
}

bool coordinate_manager::make_request(conversion_request& request, const std::string& source_name,
                                      int source_index, coordinate_kind source_kind,
                                      const std::string& target_name, int target_index,
                                      coordinate_kind target_kind)
{
    lock_t guard(lock_);
    request = conversion_request();
    if (source_index < 0 || target_index < 0)
        return false;
    coordinate_kind s = kind_for_datum(source_index, source_kind);
    coordinate_kind t = kind_for_datum(target_index, target_kind);
    request.source_units = normalise_kind(s);
    request.target_units = normalise_kind(t);
    request.source.set(source_name, source_index, s);
    request.target.set(target_name, target_index, t);
    return true;
}

bool coordinate_manager::make_request_by_names(conversion_request& request, const std::string& source_name,
                                               coordinate_kind source_kind, const std::string& target_name,
                                               coordinate_kind target_kind)
{
    lock_t guard(lock_);
    return make_request(request, source_name, datum_index_by_name(source_name), source_kind, target_name,
                        datum_index_by_name(target_name), target_kind);
}

bool coordinate_manager::make_request_by_codes(conversion_request& request, int source_code,
                                               coordinate_kind source_kind, int target_code,
                                               coordinate_kind target_kind)
{
    lock_t guard(lock_);
    const int source = resolve_index(source_code);
    const int target = resolve_index(target_code);
    return make_request(request, datum_name_by_index(source), source, source_kind, datum_name_by_index(target),
                        target, target_kind);
}

std::uint16_t coordinate_manager::convert(vertex& out, const vertex& in, const conversion_request& request)
{
    lock_t guard(lock_);
    const int source = request.source.index();
    const int target = request.target.index();
    if (source < 0 || target < 0)
        return 0;
    // The request's kinds are internal; the unit bits say what the caller's
    // positions carry.
    const auto with_units = [](coordinate_kind kind, std::uint16_t units) {
        return units == 0 ? kind : static_cast<coordinate_kind>((kind & 0xFF) | units);
    };
    vertex internal = in;
    const coordinate_kind k =
        to_internal_units(with_units(request.source.kind(), request.source_units), internal);
    set_input(internal, source, k);
    update_result(target, request.target.kind());
    out = result_point_.position();
    from_internal_units(with_units(request.target.kind(), request.target_units), out);
    return result_point_.validity();
}

}  // namespace Zav::geo2
