// Typed and numbered access to the parameters of a map projection.
#include "geo2/engine/projections/projection_item.h"

#include <cmath>
#include <optional>

#include "foundation/text/string_conversion.h"
#include "geo2/base/items/world_area.h"

namespace Zav::geo2 {

namespace {

using pid = projection_parameter_id_t;

// Holds the parameter set of one map projection and gives two routes to it: typed setters and
// access by numeric id. The numbered writes go through the typed setters, so both routes store,
// mark and announce alike. A scale factor also drives the axis factors, whose reciprocals are kept
// beside them so that the two always change together. Assignment rebuilds what depends on the
// parameters as its last step, once the fields are in place. Reading by id, printing as text and
// the value kinds rest on matching switches that have to stay in step.
constexpr double kZeroFactor = 2.220446049250313e-16;

// Written as a negated comparison so that NaN counts as zero too: set_scale_factor then ignores it
// and set_axis_factors replaces it. A tiny negative factor is zero as well, while -1 is a usable
// one.
bool is_zero_factor(double v) noexcept { return !(std::fabs(v) > kZeroFactor); }

}  // namespace

projection_item::projection_item() : parameter_item(kProjectionParameterCount) {}

// The heights of both origins are dropped, so two items built from origins that differ only in z
// hold the same origins. k is stored as given, without the test that set_scale_factor makes.
projection_item::projection_item(const datum_ellipsoid& ellipsoid, const vertex& natural_origin,
                                 const vertex& false_origin, double k)
    : parameter_item(kProjectionParameterCount),
      ellipsoid_(ellipsoid),
      natural_origin_{natural_origin.x, natural_origin.y, 0},
      false_origin_{false_origin.x, false_origin.y, 0},
      scale_factor_(k)
{
    // A virtual call inside a constructor runs this class's version, never an override in a
    // derived projection method, which has to set up its own factors after this part is built.
    set_axis_factors(k, k, 1);
}

projection_item::projection_item(const datum_sphere& sphere, const vertex& natural_origin, const vertex& false_origin,
                                 double k)
    : projection_item(datum_ellipsoid(sphere.name(), sphere.radius(), 0), natural_origin, false_origin, k)
{
}

// The fields are copied by hand because the rebuild must follow them. A field added to the class
// needs a line here and one in operator==, while the defaulted copy constructor picks it up
// unaided.
projection_item& projection_item::operator=(const projection_item& other)
{
    if (this == &other)
        return *this;
    geodetic_method_item::operator=(other);
    parameter_item::operator=(other);
    ellipsoid_ = other.ellipsoid_;
    natural_origin_ = other.natural_origin_;
    false_origin_ = other.false_origin_;
    scale_factor_ = other.scale_factor_;
    axis_factors_ = other.axis_factors_;
    inverse_axis_factors_ = other.inverse_axis_factors_;
    standard_parallel_1_ = other.standard_parallel_1_;
    standard_parallel_2_ = other.standard_parallel_2_;
    azimuth_ = other.azimuth_;
    rectified_grid_angle_ = other.rectified_grid_angle_;
    extra_angle_ = other.extra_angle_;
    auxiliary_sphere_radius_ = other.auxiliary_sphere_radius_;
    origin_height_ = other.origin_height_;
    extra_length_ = other.extra_length_;
    variant_ = other.variant_;
    orientation_ = other.orientation_;
    // Has to stay last: constants derived from the parameters would otherwise be computed from a
    // mix of old and new values. Self-assignment skips it because nothing has changed.
    parameters_changed();
    return *this;
}

// The value is written before the id is marked, so whoever reacts to the announcement already
// reads the new one.
void projection_item::store_marked(double& field, double value, id parameter, bool notify)
{
    field = value;
    mark_parameter_set(parameter, notify);
}

void projection_item::set_ellipsoid(const datum_ellipsoid& value, bool notify)
{
    ellipsoid_ = value;
    mark_parameter_set(pid::ellipsoid, notify);
}

// Longitude and latitude are marked as a pair but announced once, under the longitude's id, so a
// rebuild never sees one new coordinate beside one old.
void projection_item::set_natural_origin(const vertex& value, bool notify)
{
    natural_origin_ = {value.x, value.y, 0};
    set_given(pid::latitude_of_origin, pid::longitude_of_origin, pid::longitude_of_origin, notify);
}

void projection_item::set_false_origin(const vertex& value, bool notify)
{
    false_origin_ = {value.x, value.y, 0};
    set_given(pid::false_easting, pid::false_northing, pid::false_northing, notify);
}

void projection_item::set_scale_factor(double k, bool notify)
{
    // A non-finite k would scale every coordinate to NaN or infinity.
    if (is_zero_factor(k) || !std::isfinite(k))
        return;
    // The axis factors change before the mark, so a rebuild started by the announcement finds them
    // in agreement with k. For k = 0.9996 they become (0.9996, 0.9996, 1).
    set_uniform_axis_factor(k);
    scale_factor_ = k;
    mark_parameter_set(pid::scale_factor, notify);
}

void projection_item::set_standard_parallel_1(double value, bool notify)
{
    store_marked(standard_parallel_1_, value, pid::standard_parallel_1, notify);
}

void projection_item::set_standard_parallel_2(double value, bool notify)
{
    store_marked(standard_parallel_2_, value, pid::standard_parallel_2, notify);
}

// Both parallels are in place before the single announcement. Two calls of the single setters
// could rebuild a cone from one new and one old parallel.
void projection_item::set_standard_parallels(const vertex& value, bool notify)
{
    standard_parallel_1_ = value.x;
    standard_parallel_2_ = value.y;
    set_given(pid::standard_parallel_1, pid::standard_parallel_2, pid::standard_parallel_2, notify);
}

void projection_item::set_azimuth(double value, bool notify) { store_marked(azimuth_, value, pid::azimuth, notify); }
void projection_item::set_rectified_grid_angle(double value, bool notify)
{
    store_marked(rectified_grid_angle_, value, pid::rectified_grid_angle, notify);
}
void projection_item::set_extra_angle(double value, bool notify)
{
    store_marked(extra_angle_, value, pid::extra_angle, notify);
}
void projection_item::set_auxiliary_sphere_radius(double value, bool notify)
{
    store_marked(auxiliary_sphere_radius_, value, pid::auxiliary_sphere_radius, notify);
}
void projection_item::set_origin_height(double value, bool notify)
{
    store_marked(origin_height_, value, pid::origin_height, notify);
}
void projection_item::set_extra_length(double value, bool notify)
{
    store_marked(extra_length_, value, pid::extra_length, notify);
}

void projection_item::set_variant(std::int32_t value, bool notify)
{
    // An unchanged value leaves the flag alone, so storing 0 in a new item does not count as
    // giving the variant.
    if (value == variant_)
        return;
    variant_ = value;
    mark_parameter_set(pid::variant, notify);
}

void projection_item::set_orientation(std::int32_t value, bool notify)
{
    if (value == orientation_)
        return;
    orientation_ = value;
    mark_parameter_set(pid::orientation, notify);
}

// The replacements run in order, because y falls back on the x already repaired: (2, 0, 0) becomes
// (2, 2, 1) with inverses (0.5, 0.5, 1), and (0, 0, 0) becomes (1, 1, 1). The reciprocals
// therefore never divide by zero. scale_factor_ is not touched, so it can differ from the factors
// after a direct call.
void projection_item::set_axis_factors(const vertex& factors)
{
    const double fx = is_zero_factor(factors.x) ? 1.0 : factors.x;
    const double fy = is_zero_factor(factors.y) ? fx : factors.y;
    const double fz = is_zero_factor(factors.z) ? 1.0 : factors.z;
    axis_factors_ = {fx, fy, fz};
    inverse_axis_factors_ = {1 / fx, 1 / fy, 1 / fz};
}

void projection_item::set_axis_factors(double fx, double fy, double fz) { set_axis_factors(vertex{fx, fy, fz}); }

void projection_item::set_uniform_axis_factor(double k) { set_axis_factors(k, k, 1); }

// Changes flags only: values stay as they are and nothing is announced. The range test comes
// before the index because an id is an enum that can be cast from any number.
void projection_item::set_given_parameters(std::initializer_list<id> ids)
{
    given_.assign(given_.size(), false);
    for (id i : ids)
        if (in_range(i))
            given_[index(i)] = true;
}

// A 0 may be a stored value or mean that the id has no number; parameter_value_kind tells the two
// apart, being 0 for the ids that reach the default here.
double projection_item::get_parameter_value(id parameter) const
{
    switch (parameter) {
    case pid::latitude_of_origin: return natural_origin_.y;
    case pid::longitude_of_origin: return natural_origin_.x;
    case pid::false_easting: return false_origin_.x;
    case pid::false_northing: return false_origin_.y;
    case pid::scale_factor: return scale_factor_;
    case pid::standard_parallel_1: return standard_parallel_1_;
    case pid::standard_parallel_2: return standard_parallel_2_;
    case pid::azimuth: return azimuth_;
    case pid::rectified_grid_angle: return rectified_grid_angle_;
    case pid::extra_angle: return extra_angle_;
    case pid::auxiliary_sphere_radius: return auxiliary_sphere_radius_;
    case pid::origin_height: return origin_height_;
    case pid::extra_length: return extra_length_;
    default: return 0;
    }
}

void projection_item::set_parameter_value(id parameter, double value, bool notify)
{
    switch (parameter) {
    // The other half of the pair is passed back unchanged, since the setter takes both. Writing
    // the latitude alone therefore also marks the longitude as given.
    case pid::latitude_of_origin: set_natural_origin({natural_origin_.x, value, 0}, notify); break;
    case pid::longitude_of_origin: set_natural_origin({value, natural_origin_.y, 0}, notify); break;
    case pid::false_easting: set_false_origin({value, false_origin_.y, 0}, notify); break;
    case pid::false_northing: set_false_origin({false_origin_.x, value, 0}, notify); break;
    case pid::scale_factor: set_scale_factor(value, notify); break;
    case pid::standard_parallel_1: set_standard_parallel_1(value, notify); break;
    case pid::standard_parallel_2: set_standard_parallel_2(value, notify); break;
    case pid::azimuth: set_azimuth(value, notify); break;
    case pid::rectified_grid_angle: set_rectified_grid_angle(value, notify); break;
    case pid::extra_angle: set_extra_angle(value, notify); break;
    case pid::auxiliary_sphere_radius: set_auxiliary_sphere_radius(value, notify); break;
    case pid::origin_height: set_origin_height(value, notify); break;
    case pid::extra_length: set_extra_length(value, notify); break;
    default: break;
    }
}

void projection_item::set_parameter_text(id parameter, const std::string& text, bool notify)
{
    // The numeric reading comes first and ends the call when it takes the id. What is left goes to
    // the method's text field if the id has one, and is otherwise dropped without an error.
    if (set_number_text(parameter, text, notify))
        return;
    if (const auto field = alias_method_field(parameter))
        set_method_text(*field, text);
}

bool projection_item::is_parameter_set(id parameter) const
{
    // Two layers are unwrapped: whether the id belongs to a method field, and whether that field
    // can say if it was given. A false answer is final; without an answer the flag decides.
    if (const auto field = alias_method_field(parameter))
        if (const auto given = method_text_given(*field))
            return *given;
    return parameter_item::is_parameter_set(parameter);
}

std::string projection_item::get_parameter_text(id parameter) const
{
    if (const auto field = alias_method_field(parameter))
        return method_text(*field);
    switch (parameter) {
    case pid::ellipsoid: return ellipsoid_.name();
    // Values without a letter of their own, such as 4 and 5, read as "default", just as 0 does, so
    // the text does not identify the stored number.
    case pid::variant:
        switch (variant_) {
        case 1: return "A";
        case 2: return "B";
        case 3: return "C";
        default: return "default";
        }
    case pid::orientation:
        switch (orientation_) {
        case 1: return "E N";
        case 2: return "W S";
        case 3: return "W N";
        default: return "default";
        }
    default: break;
    }
    // The kind picks the number of decimals. Angles are printed in radians as stored, with no
    // conversion to the angle unit.
    switch (parameter_value_kind(parameter)) {
    case 1: return double_to_fixed_text(get_parameter_value(parameter), 4);
    case 2: return double_to_fixed_text(get_parameter_value(parameter), 16);
    case 3: return double_to_fixed_text(get_parameter_value(parameter), 15);
    default: return "unknown parameter";
    }
}

std::int32_t projection_item::parameter_value_kind(id parameter) const
{
    switch (parameter) {
    case pid::false_easting:
    case pid::false_northing:
    case pid::auxiliary_sphere_radius:
    case pid::origin_height:
    case pid::extra_length: return 1;
    case pid::latitude_of_origin:
    case pid::longitude_of_origin:
    case pid::standard_parallel_1:
    case pid::standard_parallel_2:
    case pid::azimuth:
    case pid::rectified_grid_angle:
    case pid::extra_angle: return 2;
    case pid::scale_factor: return 3;
    default: return 0;
    }
}

// The paired setters announce under one id, so an override has to list that one:
// longitude_of_origin for the natural origin, false_northing for the false origin,
// standard_parallel_2 when both parallels are set together.
bool projection_item::notifies_change(id parameter) const { return parameter == pid::ellipsoid; }

void projection_item::units_from_kind()
{
    length_unit_ = unit_of_measure::metre();
    angle_unit_ = unit_of_measure::degree();
    scale_unit_ = unit_of_measure::unity();
}

void projection_item::reset_area()
{
    area_ = world_area();
    check_area();
}

// The plain numbers are compared without tolerance, so items whose angles differ in the last bit
// are unequal, and a NaN among them makes an item unequal even to itself.
bool operator==(const projection_item& a, const projection_item& b) noexcept
{
    return same_method_fields(a, b) &&
           a.ellipsoid_ == b.ellipsoid_ && a.natural_origin_ == b.natural_origin_ &&
           a.false_origin_ == b.false_origin_ && a.scale_factor_ == b.scale_factor_ &&
           a.standard_parallel_1_ == b.standard_parallel_1_ && a.standard_parallel_2_ == b.standard_parallel_2_ &&
           a.azimuth_ == b.azimuth_ && a.rectified_grid_angle_ == b.rectified_grid_angle_ &&
           a.extra_angle_ == b.extra_angle_ && a.auxiliary_sphere_radius_ == b.auxiliary_sphere_radius_ &&
           a.origin_height_ == b.origin_height_ && a.extra_length_ == b.extra_length_ && a.variant_ == b.variant_ &&
           a.orientation_ == b.orientation_ && a.axis_factors_ == b.axis_factors_ &&
           a.inverse_axis_factors_ == b.inverse_axis_factors_;
}

}  // namespace Zav::geo2
