// Geographic offset and Molodensky definitions and their operation.
#include "geo2/engine/operations/transformation_geographic.h"

#include <cmath>
#include <utility>

#include "geo2/engine/operations/identity.h"
#include "geo2/engine/operations/molodensky.h"
#include "geo2/engine/operations/operation_errors.h"
#include "geo2/engine/operations/tolerances.h"

namespace Zav::geo2 {

// Shifts geographic coordinates directly, without a detour through geocentric ones in the
// definition. The definition stores a variant, offsets and two ellipsoids; create_transform()
// turns them into a transform, and create_operation() wraps that in an operation which also
// derives the inverse. Both directions of the operation then run through convert(), which picks
// one of the two transforms and shares the cached points of the base class. An operation needs a
// transform before it can convert, otherwise it throws.
transformation_geographic::transformation_geographic(const vertex& offsets)
    : transformation(4, kind_geographic_radians, offsets.x, offsets.y, offsets.z, 1.0)
{
    set_variant(geographic_offsets, false);
}

transformation_geographic::transformation_geographic(const datum_ellipsoid& source, const datum_ellipsoid& target,
                                                     const vertex& translations, bool abridged, bool iterative)
    : transformation(4, kind_geographic_radians, source, target, translations.x, translations.y, translations.z,
                     1.0)
{
    // `iterative` counts only together with `abridged`: false and true give variant 1, true and
    // false give 2, true and true give 3.
    set_variant(!abridged ? geographic_molodensky
                          : (iterative ? geographic_abridged_molodensky_iterative : geographic_abridged_molodensky),
                false);
}

std::unique_ptr<operation> transformation_geographic::create_operation() const
{
    return std::make_unique<transformation_geo_operation>(create_transform());
}

int transformation_geographic::operation_type() const
{
    return operation_transformation_geo;
}

std::unique_ptr<transformation> transformation_geographic::clone() const
{
    return std::make_unique<transformation_geographic>(*this);
}

std::unique_ptr<transform> transformation_geographic::create_transform() const
{
    // The test comes before the variant is looked at, so a Molodensky definition with no
    // translations and equal ellipsoids also becomes a plain identity.
    if (is_identity())
        return std::make_unique<identity>();
    const vertex& t = offsets();
    switch (variant()) {
    case geographic_offsets: return std::make_unique<geographic_offset>(t);
    case geographic_molodensky: return std::make_unique<molodensky>(source_ellipsoid(), target_ellipsoid(), t);
    // Variants 2 and 3 share one class and differ only in the last argument. Any value outside the
    // enumeration also lands here, as a single pass, although epsg_code() answers -1 for it.
    default:
        return std::make_unique<molodensky_abridged>(source_ellipsoid(), target_ellipsoid(), t,
                                                     variant() == geographic_abridged_molodensky_iterative);
    }
}

bool transformation_geographic::is_identity() const
{
    const vertex& t = offsets();
    // Zero translations alone are not enough: between two different ellipsoids the Molodensky
    // formulas still change the coordinates. One tolerance serves all three offsets, whatever
    // their units.
    return negligible(t.x) && negligible(t.y) && negligible(t.z) && source_ellipsoid() == target_ellipsoid();
}

void transformation_geographic::reverse()
{
    transformation::reverse();
    std::swap(scale_, inverse_scale_);
    // With the ellipsoids already exchanged by the base, negating the offsets gives the opposite
    // shift: (1e-6, -2e-6, 3) becomes (-1e-6, 2e-6, -3). A second reversal restores the first
    // values.
    offsets_ = {-offsets_.x, -offsets_.y, -offsets_.z};
    // Called last, when ellipsoids, scales and offsets all hold their reversed values.
    parameters_changed();
}

std::int32_t transformation_geographic::epsg_code() const
{
    switch (variant()) {
    // The height offset decides between the two codes: 0 gives 9619, 2.5 gives 9660. epsg_name()
    // uses the same test, so code and name agree; change both together.
    case geographic_offsets: return negligible(offsets().z) ? 9619 : 9660;
    case geographic_molodensky: return 9604;
    case geographic_abridged_molodensky:
    case geographic_abridged_molodensky_iterative: return 9605;
    default: return -1;
    }
}

std::string transformation_geographic::epsg_name() const
{
    switch (variant()) {
    case geographic_offsets: return negligible(offsets().z) ? "Geographic2D Offsets" : "Geographic3D Offsets";
    case geographic_molodensky: return "Molodensky";
    case geographic_abridged_molodensky:
    case geographic_abridged_molodensky_iterative: return "Abridged Molodensky";
    default: return "unknown transformation";
    }
}

// --- the operation -------------------------------------------------------------

transformation_geo_operation::transformation_geo_operation(std::unique_ptr<transform> forward)
    : transformation_operation(operation_transformation_geo, kind_geographic_radians, std::string(), std::string())
{
    set_transform(std::move(forward));
}

// A definition may return no transform, as transformation_grid does while it holds a shift grid.
// The operation is then built without transforms and throws in either direction.
transformation_geo_operation::transformation_geo_operation(const transformation& definition)
    : transformation_geo_operation(definition.create_transform())
{
}

transformation_geo_operation::transformation_geo_operation(int type, std::string source_name,
                                                           std::string target_name)
    : transformation_operation(type, kind_geographic_radians, std::move(source_name), std::move(target_name))
{
}

// The inverse is cloned as it stands rather than derived again, and the copy shares no transform
// with the original.
transformation_geo_operation::transformation_geo_operation(const transformation_geo_operation& other)
    : transformation_operation(other),
      forward_(other.forward_ ? other.forward_->clone() : nullptr),
      reverse_(other.reverse_ ? other.reverse_->clone() : nullptr)
{
}

void transformation_geo_operation::release()
{
    forward_.reset();
    reverse_.reset();
}

std::unique_ptr<operation> transformation_geo_operation::clone() const
{
    return std::make_unique<transformation_geo_operation>(*this);
}

void transformation_geo_operation::set_transform(std::unique_ptr<transform> forward)
{
    release();
    // The inverse must be taken before `forward` is moved from, because the pointer is null
    // afterwards. A null argument leaves both directions empty.
    std::unique_ptr<transform> reverse = forward ? forward->inverse() : nullptr;
    forward_ = std::move(forward);
    reverse_ = std::move(reverse);
}

coordinate_point transformation_geo_operation::apply(const coordinate_point& point)
{
    if (has_kind_bits(point.kind(), kind_geocentric))
        return apply_geographic(point.index());
    return operation::apply(point);
}

bool transformation_geo_operation::to_reference_kind(coordinate_point& point, const coordinate_point& reference)
{
    // Equal kinds need no work. After that the geocentric test comes before the geographic one,
    // and a reference of neither kind leaves the point unchanged and still reports true.
    if (point.kind() == reference.kind())
        return true;
    if (has_kind_bits(reference.kind(), kind_geocentric))
        return to_geocentric(point, reference);
    if (has_kind_bits(reference.kind(), kind_geographic))
        return to_geographic(point, reference);
    return true;
}

coordinate_point transformation_geo_operation::convert(const coordinate_point& point, bool forward)
{
    const transform* t = forward ? forward_.get() : reverse_.get();
    // The missing transform is reported before any cached point is touched, with the position that
    // could not be converted.
    if (t == nullptr)
        throw invalid_transformation(*this, point.position());
    return step(point, forward, [&] {
        const operation_points& cached = points();
        // Work is done on a copy and written back only after the transform has run, so a transform
        // that throws leaves the cached work point as it was.
        coordinate_point work = cached.work_first;
        // The point first takes the values of the input side: source when going forward, target
        // when going back. The reference below is the opposite side.
        work.assign_values(forward ? cached.source : cached.target);
        vertex out;
        t->apply(out, point.position());
        work.store(out);
        const coordinate_point reference = forward ? cached.target : cached.source;
        // A geocentric output side of another system gets the geocentric
        // point through the owner's datum operation; its outcome is not
        // needed here.
        (void)to_geocentric(work, reference);
        points().work_first = work;
        // The position is read after to_geocentric(), so any conversion made there is part of the
        // result.
        return work.position();
    });
}

coordinate_point transformation_geo_operation::forward(const coordinate_point& point)
{
    return convert(point, true);
}

coordinate_point transformation_geo_operation::reverse(const coordinate_point& point)
{
    return convert(point, false);
}

}  // namespace Zav::geo2
