// Transformation operations: geographic input through the datum's geocentric
// result, and the pass-through of the null transformation.
#include "geo2/engine/operations/transformation_operation.h"

#include <optional>
#include <utility>

#include "geo2/engine/operations/operation_owner.h"
#include "geo2/engine/operations/operation_errors.h"

namespace Zav::geo2 {

// Applies a datum transformation to a point, replacing a geographic point by the result that the
// geodetic datum operation of the same index holds. On that route the point supplies just its
// index, so the datum operation must have computed its result beforehand. Points of other kinds go
// straight to the base class. The null operation skips all this and records the incoming position
// as both source and target.
transformation_operation::transformation_operation(int type, coordinate_kind kind, std::string source_name,
                                                   std::string target_name)
    : operation(kind, kind, std::move(source_name), std::move(target_name), type)
{
}

coordinate_point transformation_operation::apply(const coordinate_point& point)
{
    if (point.kind() & kind_geographic)
        return apply_geocentric(point.index());
    return operation::apply(point);
}

coordinate_point transformation_operation::apply_geocentric(int index)
{
    return apply_datum_result(index, kind_geocentric_metres);
}

coordinate_point transformation_operation::apply_geographic(int index)
{
    return apply_datum_result(index, kind_geographic_radians);
}

coordinate_point transformation_operation::apply_datum_result(int index, coordinate_kind kind)
{
    // A missing owner and a failed lookup both end in throw_undefined, which must not return,
    // because datum is dereferenced right after.
    operation* datum = owner() != nullptr ? owner()->find_operation_by_type(operation_geodetic_datum, index) : nullptr;
    if (datum == nullptr)
        throw_undefined();
    return operation::apply(datum->result(index, kind));
}

null_transformation_operation::null_transformation_operation(coordinate_kind kind, std::string source_name,
                                                             std::string target_name)
    : transformation_operation(operation_null, kind, std::move(source_name), std::move(target_name))
{
}

std::unique_ptr<operation> null_transformation_operation::clone() const
{
    return std::make_unique<null_transformation_operation>(*this);
}

// The point itself on both sides, whatever its system: no policy, nothing
// cached to answer from.
coordinate_point null_transformation_operation::forward(const coordinate_point& point)
{
    // The input side is stored here; the empty optional says that there is no cached answer, so
    // the second lambda supplies the other side.
    const auto entry = [&](operation_points& cached) {
        store_fresh(cached.source, point.position());
        return std::optional<coordinate_point>();
    };
    return step_with_entry(true, entry, [&] { return point.position(); });
}

coordinate_point null_transformation_operation::reverse(const coordinate_point& point)
{
    const auto entry = [&](operation_points& cached) {
        store_fresh(cached.target, point.position());
        return std::optional<coordinate_point>();
    };
    // False marks the reverse direction: the target holds the input and the source receives the
    // result.
    return step_with_entry(false, entry, [&] { return point.position(); });
}

}  // namespace Zav::geo2
