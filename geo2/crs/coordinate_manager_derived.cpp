// Quantities the coordinate manager derives through conversion: the vertical
// separation of a datum's vertical datum, grid convergence and scale factors
// of the map projection with the engineering grid's rotation and scales, and
// geodesics on the main datum's ellipsoid.
#include <cmath>
#include <limits>

#include "geo2/crs/coordinate_manager.h"
#include "geo2/crs/unset_value.h"
#include "geo2/engine/projections/map_projection.h"

namespace Zav::geo2 {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Into [−π, π).
double wrap_angle(double a)
{
    // The interval is half-open, so π itself becomes −π. For a = 3.5, adding π gives about 6.6416,
    // one whole turn is taken off to leave 0.3584, and subtracting π gives about −2.7832. NaN
    // fails both comparisons and passes through unchanged.
    if (a < -kPi || a >= kPi) {
        a += kPi;
        a -= std::floor(a / (2 * kPi)) * 2 * kPi;
        a -= kPi;
    }
    return a;
}

}  // namespace

// A negative index gives 0 here, before any point is built. The recursive lock lets the overload
// below lock again.
double coordinate_manager::vertical_separation(const vertex& v, const std::string& name, coordinate_kind kind,
                                               bool reverse_sign)
{
    lock_t guard(lock_);
    const int index = datum_index_by_name(name);
    if (index < 0)
        return 0;
    return vertical_separation(coordinate_point(name, index, kind, v), reverse_sign);
}

// Runs the datum's type 2 operation directly on a local point, so the manager's cached input and
// result stay as they were. A datum without such an operation has a separation of 0.
double coordinate_manager::vertical_separation(const coordinate_point& point, bool reverse_sign)
{
    lock_t guard(lock_);
    const int index = point.index() >= 0 ? point.index() : datum_index_by_name(point.name());
    if (index < 0)
        return 0;
    operation* op = find_operation_by_type(2, index);
    if (op == nullptr)
        return 0;
    vertex internal = point.position();
    const coordinate_kind k = to_internal_units(kind_for_datum(index, point.kind()), internal);
    coordinate_point p(point.name(), index, k, internal);
    coordinate_point result = op->apply(p);
    vertex out = result.position();
    // The height goes back to the caller's units before the subtraction, because input_z was never
    // converted.
    from_internal_units(point.kind(), out);
    const double input_z = point.position().z;
    // The reversed sign applies only to kinds with bit 0x20. With an input height of 100 and an
    // output of 60 the answer is 40, or −40 when reverse_sign is set and the bit is present.
    if (reverse_sign && (point.kind() & 0x20) != 0)
        return out.z - input_z;
    return input_z - out.z;
}

// Reports the value kept by the last computation and converts nothing. Setting a different input
// puts NaN in the cache through forget_result, and NaN reads as 0 here.
double coordinate_manager::convergence()
{
    lock_t guard(lock_);
    return std::isnan(convergence_cache_) ? 0 : convergence_cache_;
}

geo2::scale_factors coordinate_manager::scale_factors()
{
    lock_t guard(lock_);
    // Both entries must be NaN to count as nothing computed; a single NaN factor is handed out as
    // it is.
    if (std::isnan(scale_cache_[0]) && std::isnan(scale_cache_[1]))
        return {1.0, 1.0};
    return {scale_cache_[0], scale_cache_[1]};
}

// One conversion fills the convergence and both scale factors together, so that the scale_factors
// overload taking a point can reuse them.
double coordinate_manager::convergence(const vertex& v, coordinate_kind kind)
{
    lock_t guard(lock_);
    const int main = main_datum_index();
    const bool reuse = !std::isnan(convergence_cache_) && input_point_.valid() &&
                       input_point_.position_equals(v, 1e6) && input_point_.matches(main, internal_kind(kind));
    if (!reuse) {
        // This must come before the caches are written: a new input clears them on its way through
        // set_input. The projection helpers below take the geographic radians it leaves in
        // result_point_.
        convert_within_datum(v, main, kind, kind_geographic_radians);
        if (result_point_.valid()) {
            convergence_cache_ = projection_convergence(result_point_.position());
            const geo2::scale_factors s = projection_scale_factors(result_point_.position());
            scale_cache_[0] = s.k;
            scale_cache_[1] = s.h;
        }
        // The caches stay NaN after a failure, so the overload without arguments also answers 0
        // and the next request converts again.
        if (!result_point_.valid() || std::isnan(convergence_cache_)) {
            convergence_cache_ = kNaN;
            scale_cache_[0] = scale_cache_[1] = kNaN;
            return 0;
        }
    }
    return convergence_cache_;
}

// Works as convergence does for a point, but tests the first scale entry for reuse and answers 1,
// 1 on failure, the neutral value for factors that get multiplied.
geo2::scale_factors coordinate_manager::scale_factors(const vertex& v, coordinate_kind kind)
{
    lock_t guard(lock_);
    const int main = main_datum_index();
    const bool reuse = !std::isnan(scale_cache_[0]) && input_point_.valid() &&
                       input_point_.position_equals(v, 1e6) && input_point_.matches(main, internal_kind(kind));
    if (!reuse) {
        convert_within_datum(v, main, kind, kind_geographic_radians);
        if (!result_point_.valid()) {
            convergence_cache_ = kNaN;
            scale_cache_[0] = scale_cache_[1] = kNaN;
            return {1.0, 1.0};
        }
        convergence_cache_ = projection_convergence(result_point_.position());
        const geo2::scale_factors s = projection_scale_factors(result_point_.position());
        scale_cache_[0] = s.k;
        scale_cache_[1] = s.h;
    }
    if (std::isnan(scale_cache_[0]) && std::isnan(scale_cache_[1]))
        return {1.0, 1.0};
    return {scale_cache_[0], scale_cache_[1]};
}

// Takes a position already in geographic radians and touches no cache. Without a map projection
// there is no convergence to report, hence 0.
double coordinate_manager::projection_convergence(const vertex& latlon)
{
    lock_t guard(lock_);
    const geo2::map_projection* mp = main_projection_.get_map_projection();
    if (mp == nullptr)
        return 0;
    double c = mp->meridian_convergence(latlon);
    // Only the sum with the grid rotation is wrapped; without a grid the projection's own value is
    // returned as given. A convergence of 3.0 with a rotation of 0.5 gives 3.5, wrapped to about
    // −2.7832.
    if (const geo2::engineering_grid* grid = main_engineering_datum_.grid())
        c = wrap_angle(c + grid->rotation());
    return c;
}

geo2::scale_factors coordinate_manager::projection_scale_factors(const vertex& latlon)
{
    lock_t guard(lock_);
    const geo2::map_projection* mp = main_projection_.get_map_projection();
    if (mp == nullptr)
        return {1.0, 1.0};
    geo2::scale_factors s = mp->point_scale_factors(latlon);
    // The grid's x scale goes with k and its y scale with h. For example, k = 0.9996 with an x
    // scale of 1.0002 gives 0.99979992.
    if (const geo2::engineering_grid* grid = main_engineering_datum_.grid()) {
        s.k *= grid->scales().x;
        s.h *= grid->scales().y;
    }
    return s;
}

// Both points go to the projection as they come, with no change of unit, kind or datum. The grid
// rotation is added just as for the convergence.
double coordinate_manager::direction_correction(const vertex& a, const vertex& b)
{
    lock_t guard(lock_);
    const geo2::map_projection* mp = main_projection_.get_map_projection();
    if (mp == nullptr)
        return 0;
    double c = mp->direction_correction(a, b);
    if (const geo2::engineering_grid* grid = main_engineering_datum_.grid())
        c = wrap_angle(c + grid->rotation());
    return c;
}

double coordinate_manager::line_scale(const vertex& a, const vertex& b)
{
    lock_t guard(lock_);
    const geo2::map_projection* mp = main_projection_.get_map_projection();
    if (mp == nullptr)
        return 1.0;
    double s = mp->line_scale_factor(a, b);
    // A line has one scale, not one per axis, so the grid contributes its mean scale instead of
    // the separate x and y scales used for a point.
    if (const geo2::engineering_grid* grid = main_engineering_datum_.grid())
        s *= grid->mean_scale();
    return s;
}

// Converts the start point to geographic radians and passes it to the overload below. This makes v
// the manager's current input, replacing whatever a caller set before. Failure shows as NaN in x
// and y with z = 0.
vertex coordinate_manager::geodesic_destination(const vertex& v, coordinate_kind kind, double distance,
                                                double azimuth)
{
    lock_t guard(lock_);
    const int main = main_datum_index();
    if (!in_range(main))
        return {kNaN, kNaN, 0};
    convert_within_datum(v, main, kind, kind_geographic_radians);
    if (!result_point_.valid())
        return {kNaN, kNaN, 0};
    return geodesic_destination(result_point_.position(), distance, azimuth);
}

// Expects latlon in geographic radians on the main datum; it converts nothing and leaves the
// cached input alone.
vertex coordinate_manager::geodesic_destination(const vertex& latlon, double distance, double azimuth)
{
    lock_t guard(lock_);
    const geo2::geodetic_datum* d = main_datum();
    if (d == nullptr)
        return {kNaN, kNaN, 0};
    return geodesic_direct(d->get_ellipsoid(), latlon, distance, azimuth);
}

distance_azimuth coordinate_manager::geodesic_between(const vertex& a, const vertex& b, coordinate_kind kind)
{
    lock_t guard(lock_);
    const int main = main_datum_index();
    if (!in_range(main))
        return {kNaN, kNaN};
    convert_within_datum(a, main, kind, kind_geographic_radians);
    if (!result_point_.valid())
        return {kNaN, kNaN};
    // A copy is needed here, because converting b overwrites result_point_. Without it both ends
    // of the line would be the same point. Afterwards b is the manager's current input.
    const vertex first = result_point_.position();
    convert_within_datum(b, main, kind, kind_geographic_radians);
    if (!result_point_.valid())
        return {kNaN, kNaN};
    return geodesic_between(first, result_point_.position(), main);
}

distance_azimuth coordinate_manager::geodesic_between(const vertex& a, const vertex& b)
{
    lock_t guard(lock_);
    return geodesic_between(a, b, main_datum_index());
}

// Both positions must already be geographic on the datum at this index. The range check has to
// come first, since the index goes straight into the datum list; an index outside it gives a NaN
// pair.
distance_azimuth coordinate_manager::geodesic_between(const vertex& a, const vertex& b, int index)
{
    lock_t guard(lock_);
    if (!in_range(index))
        return {kNaN, kNaN};
    return geodesic_inverse(geodetic_datums_[static_cast<std::size_t>(index)]->get_ellipsoid(), a, b);
}

}  // namespace Zav::geo2
