// The local grid parameters: scale and angle-pair helpers, typed and
// numbered access with their given bits, and the one-point and two-point
// solutions of the effective values.
#include "geo2/engine/projections/local_grid_item.h"

#include <cmath>
#include <optional>

#include "foundation/text/string_conversion.h"
#include "geo2/base/items/world_area.h"
#include "geo2/engine/operations/tolerances.h"

namespace Zav::geo2 {

namespace {

using lg_pid = local_grid_parameter_id_t;

// The threshold below which a scale counts as absent. It equals the spacing of doubles just above
// 1, so a small but real scale such as 1e-6 is kept.
constexpr double kZero = 2.220446049250313e-16;
constexpr double kQuarterTurn = 1.5707963267948966;
// Shortest separation, in coordinate units, from which the two-point solution still derives a
// scale or an azimuth.
constexpr double kMinimumDistance = 1e-4;

// The negated comparison makes NaN count as zero too, so the scale helpers replace it as they do
// 0. With a plain <= test NaN would pass through them. Infinity is not zero.
bool is_zero(double s) noexcept { return !(std::fabs(s) > kZero); }

// An angle taken to degrees and back, as the angle pairs store it.

std::int32_t kind_of(std::int32_t i) noexcept
{
    // The kind steers three things: the decimals in get_parameter_text (4, 10 or 15 for kinds 1, 2
    // and 3), whether a change notifies (2 and 3), and whether non-finite values are refused (3).
    // Kind 0 means no numeric parameter; ids 42 to 47 fall through to it. A new id needs its range
    // here as well as its cases in the switches below.
    if (i < 8 || i > 48)
        return 0;
    if (i <= 13 || (i >= 20 && i <= 25) || i == 41 || i == 48)
        return 1;
    if ((i >= 17 && i <= 19) || (i >= 29 && i <= 31) || (i >= 35 && i <= 37))
        return 2;
    if ((i >= 14 && i <= 16) || (i >= 26 && i <= 28) || (i >= 32 && i <= 34) || (i >= 38 && i <= 40))
        return 3;
    return 0;
}

}  // namespace

// --- scale and angle helpers ---------------------------------------------------------

vertex normalised_scales(const vertex& s) noexcept
{
    // The order matters: y falls back on x after x itself has been repaired, so one given
    // horizontal scale serves both axes. {2, 0, 0} becomes {2, 2, 1} and {0, 0, 0} becomes {1, 1,
    // 1}.
    vertex out = s;
    if (is_zero(out.x))
        out.x = 1;
    if (is_zero(out.y))
        out.y = out.x;
    if (is_zero(out.z))
        out.z = 1;
    return out;
}

double normalised_scale(double s) noexcept
{
    return is_zero(s) ? 1.0 : s;
}

vertex reciprocal_scales(const vertex& s) noexcept
{
    // The same fallbacks as normalised_scales, applied while inverting: a missing y takes the
    // reciprocal already found for x. {4, 0, 0} gives {0.25, 0.25, 1}, and no division by zero
    // takes place.
    vertex out;
    out.x = is_zero(s.x) ? 1.0 : 1.0 / s.x;
    out.y = is_zero(s.y) ? out.x : 1.0 / s.y;
    out.z = is_zero(s.z) ? 1.0 : 1.0 / s.z;
    return out;
}

double reciprocal_scale(double s) noexcept
{
    return is_zero(s) ? 1.0 : 1.0 / s;
}

double mean_scale_of(const vertex& s) noexcept
{
    // The root mean square of the horizontal scales, z left out. For x = 1 and y = 7 it is sqrt((1
    // + 49) / 2) = 5, not the arithmetic mean 4; equal positive scales give back their own value.
    const vertex n = normalised_scales(s);
    return std::sqrt((n.x * n.x + n.y * n.y) / 2);
}

axis_pair axis_pair_of(double v) noexcept
{
    // The second member is the angle exactly as given; the first lies a quarter turn further on
    // and has gone through degrees and back. Comparing the first member with v + π/2 computed
    // directly may therefore differ in the last digits.
    return {through_degrees(v) + kQuarterTurn, v};
}

double smaller_of(const axis_pair& pair) noexcept
{
    // For a pair made by axis_pair_of this gives back the original angle, since the first member
    // is a quarter turn larger. A tie, or a NaN in either place, yields the first member.
    return pair.second < pair.first ? pair.second : pair.first;
}

// --- construction ---------------------------------------------------------------

local_grid_item::local_grid_item() : parameter_item(kLocalGridParameterCount) {}

local_grid_item& local_grid_item::operator=(const local_grid_item& other)
{
    // Self-assignment leaves early, so it triggers no parameters_changed.
    if (this == &other)
        return *this;
    geodetic_method_item::operator=(other);
    parameter_item::operator=(other);
    local_point_ = other.local_point_;
    local_point_2_ = other.local_point_2_;
    map_point_ = other.map_point_;
    map_point_2_ = other.map_point_2_;
    local_scales_ = other.local_scales_;
    map_scales_ = other.map_scales_;
    scales_ = other.scales_;
    local_axes_ = other.local_axes_;
    map_axes_ = other.map_axes_;
    axes_ = other.axes_;
    aux_factors_ = other.aux_factors_;
    vertical_offset_ = other.vertical_offset_;
    aux_length_ = other.aux_length_;
    // Copied directly rather than through set_method, which would mark the method as given.
    method_code_ = other.method_code_;
    // Last on purpose: whatever is rebuilt from the parameters must see the complete set of copied
    // fields, not a mixture of old and new.
    parameters_changed();
    return *this;
}

void local_grid_item::mark(std::initializer_list<id> ids, bool notify)
{
    bool affects = false;
    // The list must not be empty, because its first element is read before the loop.
    id highest = *ids.begin();
    for (id i : ids) {
        // The given bit is set whether or not notification is wanted. An id outside the range has
        // no bit but still takes part in the choice below.
        if (in_range(i))
            given_[index(i)] = true;
        affects = affects || notifies_change(i);
        if (static_cast<std::int32_t>(i) > static_cast<std::int32_t>(highest))
            highest = i;
    }
    // One call for the whole group, under its highest id, even when a different id of the group is
    // the one that notifies. Callers store their values before calling mark, so that the handler
    // reads the new ones.
    if (notify && affects)
        notify_parameter(highest);
}

// --- typed setters ------------------------------------------------------------------

void local_grid_item::set_local_origin(const vertex& point, bool notify)
{
    local_point_ = point;
    mark({lg_pid::local_x, lg_pid::local_y, lg_pid::local_z}, notify);
}

void local_grid_item::set_local_point_2(const vertex& point, bool notify)
{
    local_point_2_ = point;
    mark({lg_pid::local_x_2, lg_pid::local_y_2, lg_pid::local_z_2}, notify);
}

void local_grid_item::set_map_origin(const vertex& point, bool notify)
{
    map_point_ = point;
    mark({lg_pid::map_x, lg_pid::map_y, lg_pid::map_z}, notify);
}

void local_grid_item::set_map_point_2(const vertex& point, bool notify)
{
    map_point_2_ = point;
    mark({lg_pid::map_x_2, lg_pid::map_y_2, lg_pid::map_z_2}, notify);
}

void local_grid_item::set_local_scales(const vertex& scales, bool notify)
{
    // Normalised before storing, so zero or NaN components never reach the quotients of
    // solve_one_point through this setter. The z scale is stored as well, though only x and y are
    // marked.
    local_scales_ = normalised_scales(scales);
    mark({lg_pid::local_scale_x, lg_pid::local_scale_y}, notify);
}

void local_grid_item::set_local_scale(double s, bool notify)
{
    local_scales_ = {s, s, 1};
    mark({lg_pid::local_scale}, notify);
}

void local_grid_item::set_map_scales(const vertex& scales, bool notify)
{
    map_scales_ = normalised_scales(scales);
    mark({lg_pid::map_scale_x, lg_pid::map_scale_y}, notify);
}

void local_grid_item::set_map_scale(double s, bool notify)
{
    map_scales_ = {s, s, 1};
    mark({lg_pid::map_scale}, notify);
}

void local_grid_item::set_scale_vector(const vertex& scales, bool notify)
{
    // The effective scales are set directly, and the local and map scales are chosen so that their
    // quotient repeats them: for {2, 3, 1}, 2/1, 3/1 and 1/1. A later solve_one_point therefore
    // returns the same scales.
    local_scales_ = scales;
    scales_ = scales;
    map_scales_ = {1, 1, 1};
    mark({lg_pid::scale_x, lg_pid::scale_y}, notify);
}

void local_grid_item::set_uniform_scale(double s, bool notify)
{
    // The split of set_scale_vector again: the whole scale sits on the local side and the map side
    // is 1, so the quotient stays s.
    local_scales_ = {s, s, 1};
    scales_ = {s, s, 1};
    map_scales_ = {1, 1, 1};
    mark({lg_pid::scale}, notify);
}

void local_grid_item::set_local_axes(const axis_pair& axes, bool notify)
{
    local_axes_ = axes;
    mark({lg_pid::local_x_axis, lg_pid::local_y_axis}, notify);
}

void local_grid_item::set_local_azimuth(double angle, bool notify)
{
    local_axes_ = axis_pair_of(angle);
    mark({lg_pid::local_azimuth}, notify);
}

void local_grid_item::set_map_axes(const axis_pair& axes, bool notify)
{
    map_axes_ = axes;
    mark({lg_pid::map_x_axis, lg_pid::map_y_axis}, notify);
}

void local_grid_item::set_map_azimuth(double angle, bool notify)
{
    map_axes_ = axis_pair_of(angle);
    mark({lg_pid::map_azimuth}, notify);
}

void local_grid_item::set_axes(const axis_pair& axes, bool notify)
{
    // Only the effective pair changes. The local and map pairs keep their values, and a later
    // solve_one_point computes axes_ afresh from those.
    axes_ = axes;
    mark({lg_pid::x_axis, lg_pid::y_axis}, notify);
}

void local_grid_item::set_rotation(double angle, bool notify)
{
    // The three pairs are kept consistent: with local axes {π/2, 0} and map axes {angle + π/2,
    // angle}, the differences taken by solve_one_point are {angle, angle} again, up to the
    // rounding of the degree conversion.
    local_axes_ = {kQuarterTurn, 0};
    map_axes_ = axis_pair_of(angle);
    axes_ = {angle, angle};
    mark({lg_pid::rotation}, notify);
}

void local_grid_item::set_aux_factors(const axis_pair& factors, bool notify)
{
    aux_factors_ = factors;
    mark({lg_pid::aux_factor_x, lg_pid::aux_factor_y}, notify);
}

void local_grid_item::set_aux_factor(double value, bool notify)
{
    aux_factors_ = {value, value};
    mark({lg_pid::aux_factor}, notify);
}

void local_grid_item::set_vertical_offset(double offset, bool notify)
{
    local_point_.z = offset;
    map_point_.z = 0;
    vertical_offset_ = offset;
    mark({lg_pid::local_z, lg_pid::map_z}, notify);
}

void local_grid_item::set_aux_length(double value, bool notify)
{
    aux_length_ = value;
    mark({lg_pid::aux_length}, notify);
}

void local_grid_item::set_method(std::int32_t method, bool notify)
{
    // Setting the code already held does nothing at all: no given bit, no notification. A new code
    // does not solve anything either; that is left to solve_parameters.
    if (method == method_code_)
        return;
    method_code_ = method;
    mark({lg_pid::method}, notify);
}

// --- the definition methods ---------------------------------------------------------

void local_grid_item::solve_parameters(std::int32_t method)
{
    // Zero keeps the current method. A different code is adopted and marked without notification,
    // since parameters_changed runs below in any case.
    if (method != 0 && method != method_code_) {
        method_code_ = method;
        mark({lg_pid::method}, false);
    }
    // Any other method code leaves the effective scales, axes and offset as they were set.
    if (method_code_ == local_grid_one_point)
        solve_one_point();
    else if (method_code_ == local_grid_two_points)
        solve_two_points();
    parameters_changed();
}

void local_grid_item::solve_one_point()
{
    // scales_ has to be assigned first, because the vertical offset below reads its new z. Local
    // scale 3 over map scale 2 gives 1.5.
    scales_ = {local_scales_.x / map_scales_.x, local_scales_.y / map_scales_.y, local_scales_.z / map_scales_.z};
    // The rotation is map minus local, member by member. The local angle goes through degrees
    // first, matching what axis_pair_of does to the first member of a pair.
    axes_ = {map_axes_.first - through_degrees(local_axes_.first),
             map_axes_.second - through_degrees(local_axes_.second)};
    vertical_offset_ = map_point_.z - scales_.z * local_point_.z;
}

void local_grid_item::solve_two_points()
{
    const double dx = local_point_2_.x - local_point_.x, dy = local_point_2_.y - local_point_.y;
    const double dz = local_point_2_.z - local_point_.z;
    const double de = map_point_2_.x - map_point_.x, dn = map_point_2_.y - map_point_.y;
    const double dh = map_point_2_.z - map_point_.z;
    // Only the horizontal components enter the distances and azimuths; heights are handled
    // separately through dz and dh.
    const double local_distance = std::hypot(dx, dy);
    const double map_distance = std::hypot(de, dn);
    // Azimuths clockwise from the second axis.
    const double local_azimuth = std::atan2(dx, dy);
    const double map_azimuth = std::atan2(de, dn);
    // These defaults, unit scale and no rotation, remain when either pair of points nearly
    // coincides, where the quotient and the azimuth would be meaningless.
    double scale = 1;
    double angle = 0;
    // Written as negated comparisons, so NaN coordinates enter the branch and show up in the
    // result instead of being hidden behind the defaults.
    if (!(std::fabs(local_distance) < kMinimumDistance) && !(std::fabs(map_distance) < kMinimumDistance)) {
        // Example: local (0, 0) to (0, 200) and map (0, 0) to (100, 0) give distances 200 and 100,
        // so scale 2; the azimuths are 0 and π/2, so the rotation is π/2.
        scale = local_distance / map_distance;
        angle = map_azimuth - through_degrees(local_azimuth);
    }
    // Points at equal heights, in either system, give 1 and avoid a division by zero. dz = 10 with
    // dh = 20 gives 0.5; height differences of opposite sign give a negative value.
    const double sz = std::fabs(dz) < kMinimumDistance || std::fabs(dh) < kMinimumDistance ? 1.0 : dz / dh;
    // The two points alone decide the result: the stored local and map scales and axes are neither
    // used nor changed.
    scales_ = {scale, scale, sz};
    axes_ = {angle, angle};
    vertical_offset_ = map_point_.z - sz * local_point_.z;
}

// --- numbered access ------------------------------------------------------------------

std::int32_t local_grid_item::parameter_value_kind(id parameter) const
{
    return kind_of(static_cast<std::int32_t>(parameter));
}

bool local_grid_item::notifies_change(id parameter) const
{
    // Writing an id of another kind through mark sets its given bit but causes no notification by
    // itself.
    const std::int32_t kind = parameter_value_kind(parameter);
    return kind == 2 || kind == 3;
}

double local_grid_item::get_parameter_value(id parameter) const
{
    // The single-valued ids (local_scale, map_scale, scale, the azimuths, rotation, aux_factor)
    // are answered by accessors that condense a stored pair or triple. The method has no case and
    // so reads as 0; its value is available through get_parameter_text.
    switch (parameter) {
    case lg_pid::local_x: return local_point_.x;
    case lg_pid::local_y: return local_point_.y;
    case lg_pid::local_z: return local_point_.z;
    case lg_pid::local_x_2: return local_point_2_.x;
    case lg_pid::local_y_2: return local_point_2_.y;
    case lg_pid::local_z_2: return local_point_2_.z;
    case lg_pid::local_scale_x: return local_scales_.x;
    case lg_pid::local_scale_y: return local_scales_.y;
    case lg_pid::local_scale: return mean_local_scale();
    case lg_pid::local_x_axis: return local_axes_.first;
    case lg_pid::local_y_axis: return local_axes_.second;
    case lg_pid::local_azimuth: return local_azimuth();
    case lg_pid::map_x: return map_point_.x;
    case lg_pid::map_y: return map_point_.y;
    case lg_pid::map_z: return map_point_.z;
    case lg_pid::map_x_2: return map_point_2_.x;
    case lg_pid::map_y_2: return map_point_2_.y;
    case lg_pid::map_z_2: return map_point_2_.z;
    case lg_pid::map_scale_x: return map_scales_.x;
    case lg_pid::map_scale_y: return map_scales_.y;
    case lg_pid::map_scale: return mean_map_scale();
    case lg_pid::map_x_axis: return map_axes_.first;
    case lg_pid::map_y_axis: return map_axes_.second;
    case lg_pid::map_azimuth: return map_azimuth();
    case lg_pid::scale_x: return scales().x;
    case lg_pid::scale_y: return scales().y;
    case lg_pid::scale: return mean_scale();
    case lg_pid::x_axis: return axes_.first;
    case lg_pid::y_axis: return axes_.second;
    case lg_pid::rotation: return rotation();
    case lg_pid::aux_factor_x: return aux_factors_.first;
    case lg_pid::aux_factor_y: return aux_factors_.second;
    case lg_pid::aux_factor: return aux_factor();
    case lg_pid::vertical_offset: return vertical_offset_;
    case lg_pid::aux_length: return aux_length_;
    default: return 0;
    }
}

void local_grid_item::set_parameter_value(id parameter, double v, bool notify)
{
    // A non-finite scale is dropped silently, before anything is stored or marked. Kinds 1 and 2
    // are not filtered here.
    if (parameter_value_kind(parameter) == 3 && !std::isfinite(v))
        return;
    // Replaces one horizontal component, then optionally repairs the whole triple. Because of the
    // fallback to x, writing y = 0 into {2, 3, 1} gives {2, 2, 1}, not y = 1.
    const auto member = [&](vertex& triple, bool y, bool normalise) {
        (y ? triple.y : triple.x) = v;
        if (normalise)
            triple = normalised_scales(triple);
    };
    switch (parameter) {
    case lg_pid::local_x: local_point_.x = v; break;
    case lg_pid::local_y: local_point_.y = v; break;
    case lg_pid::local_z: local_point_.z = v; break;
    case lg_pid::local_x_2: local_point_2_.x = v; break;
    case lg_pid::local_y_2: local_point_2_.y = v; break;
    case lg_pid::local_z_2: local_point_2_.z = v; break;
    case lg_pid::local_scale_x:
    case lg_pid::local_scale_y:
        member(local_scales_, parameter == lg_pid::local_scale_y, true);
        // The two components count as given together, although only one was written. This case
        // returns because the marking after the switch is meant for point coordinates only.
        mark({lg_pid::local_scale_x, lg_pid::local_scale_y}, notify);
        return;
    case lg_pid::local_scale: set_local_scale(v, notify); return;
    case lg_pid::local_x_axis: local_axes_.first = v; mark({lg_pid::local_x_axis, lg_pid::local_y_axis}, notify); return;
    case lg_pid::local_y_axis: local_axes_.second = v; mark({lg_pid::local_x_axis, lg_pid::local_y_axis}, notify); return;
    case lg_pid::local_azimuth: set_local_azimuth(v, notify); return;
    case lg_pid::map_x: map_point_.x = v; break;
    case lg_pid::map_y: map_point_.y = v; break;
    case lg_pid::map_z: map_point_.z = v; break;
    case lg_pid::map_x_2: map_point_2_.x = v; break;
    case lg_pid::map_y_2: map_point_2_.y = v; break;
    case lg_pid::map_z_2: map_point_2_.z = v; break;
    case lg_pid::map_scale_x:
    case lg_pid::map_scale_y:
        member(map_scales_, parameter == lg_pid::map_scale_y, true);
        mark({lg_pid::map_scale_x, lg_pid::map_scale_y}, notify);
        return;
    case lg_pid::map_scale: set_map_scale(v, notify); return;
    case lg_pid::map_x_axis: map_axes_.first = v; mark({lg_pid::map_x_axis, lg_pid::map_y_axis}, notify); return;
    case lg_pid::map_y_axis: map_axes_.second = v; mark({lg_pid::map_x_axis, lg_pid::map_y_axis}, notify); return;
    case lg_pid::map_azimuth: set_map_azimuth(v, notify); return;
    case lg_pid::scale_x:
    case lg_pid::scale_y: {
        // Works on a copy of the effective scales and hands it to set_scale_vector, so that the
        // local and map scales follow. Writing scale_x = 5 into {2, 3, 1} stores {5, 3, 1}.
        vertex triple = scales_;
        member(triple, parameter == lg_pid::scale_y, false);
        set_scale_vector(triple, notify);
        return;
    }
    case lg_pid::scale: set_uniform_scale(v, notify); return;
    case lg_pid::x_axis: axes_.first = v; mark({lg_pid::x_axis, lg_pid::y_axis}, notify); return;
    case lg_pid::y_axis: axes_.second = v; mark({lg_pid::x_axis, lg_pid::y_axis}, notify); return;
    case lg_pid::rotation: set_rotation(v, notify); return;
    case lg_pid::aux_factor_x:
        aux_factors_.first = v;
        mark({lg_pid::aux_factor_x, lg_pid::aux_factor_y}, notify);
        return;
    case lg_pid::aux_factor_y:
        aux_factors_.second = v;
        mark({lg_pid::aux_factor_x, lg_pid::aux_factor_y}, notify);
        return;
    case lg_pid::aux_factor: set_aux_factor(v, notify); return;
    case lg_pid::vertical_offset: set_vertical_offset(v, notify); return;
    case lg_pid::aux_length: set_aux_length(v, notify); return;
    // Unknown ids, and the method id, leave without a given bit.
    default: return;
    }
    // The single coordinates of the four points mark their own triple.
    const std::int32_t i = static_cast<std::int32_t>(parameter);
    // Finds the first id of the triple, which relies on the point triples starting at 8 plus a
    // multiple of 3. Id 12 gives 12 - 4 % 3 = 11 and marks 11, 12 and 13. A new case that ends in
    // break must fit this numbering.
    const std::int32_t first = i - (i - 8) % 3;
    mark({static_cast<id>(first), static_cast<id>(first + 1), static_cast<id>(first + 2)}, notify);
}

void local_grid_item::set_parameter_text(id parameter, const std::string& text, bool notify)
{
    // The numeric reading goes first; only a text it does not take is offered to the method's text
    // fields, and then without the notify flag.
    if (set_number_text(parameter, text, notify))
        return;
    if (const auto field = alias_method_field(parameter))
        set_method_text(*field, text);
}

bool local_grid_item::is_parameter_set(id parameter) const
{
    if (const auto field = alias_method_field(parameter))
        if (const auto given = method_text_given(*field))
            return *given;
    // The horizontal coordinates of the first local and map points count as set even when nobody
    // has given them; their heights depend on the given bits.
    switch (parameter) {
    case lg_pid::local_x:
    case lg_pid::local_y:
    case lg_pid::map_x:
    case lg_pid::map_y: return true;
    default: return parameter_item::is_parameter_set(parameter);
    }
}

std::string local_grid_item::get_parameter_text(id parameter) const
{
    // Text fields are answered first, so an id that maps to one never reaches the numeric
    // formatting.
    if (const auto field = alias_method_field(parameter))
        return method_text(*field);
    switch (parameter) {
    case lg_pid::method:
        switch (method_code_) {
        case local_grid_one_point: return "ONE POINT";
        case local_grid_two_points: return "TWO POINTS";
        case local_grid_p6_right: return "P6 RIGHT";
        case local_grid_p6_left: return "P6 LEFT";
        default: return "default";
        }
    // Handled before the switch on the kind, so these factors are written with 4 decimals whatever
    // kind_of says about them.
    case lg_pid::aux_factor_x:
    case lg_pid::aux_factor_y:
    case lg_pid::aux_factor: return double_to_fixed_text(get_parameter_value(parameter), 4);
    default: break;
    }
    switch (parameter_value_kind(parameter)) {
    case 1: return double_to_fixed_text(get_parameter_value(parameter), 4);
    case 2: return double_to_fixed_text(get_parameter_value(parameter), 10);
    case 3: return double_to_fixed_text(get_parameter_value(parameter), 15);
    default: return "unknown parameter";
    }
}

void local_grid_item::units_from_kind()
{
    length_unit_ = unit_of_measure::metre();
    angle_unit_ = unit_of_measure::degree();
    scale_unit_ = unit_of_measure::unity();
}

void local_grid_item::reset_area()
{
    // The default area is put in place before check_area runs, so the check applies to the new
    // area and not to the old one.
    area_ = world_area();
    check_area();
}

bool operator==(const local_grid_item& a, const local_grid_item& b) noexcept
{
    // Effective values are compared as well as the inputs they come from, so an item not yet
    // solved can differ from a solved one with the same points. The offset and the auxiliary
    // length are compared without tolerance, and a NaN in either makes an item unequal even to its
    // own copy.
    return same_method_fields(a, b) &&
           a.local_point_ == b.local_point_ && a.local_point_2_ == b.local_point_2_ && a.map_point_ == b.map_point_ &&
           a.map_point_2_ == b.map_point_2_ && a.local_scales_ == b.local_scales_ &&
           a.map_scales_ == b.map_scales_ && a.scales_ == b.scales_ && a.local_axes_ == b.local_axes_ &&
           a.map_axes_ == b.map_axes_ && a.axes_ == b.axes_ && a.aux_factors_ == b.aux_factors_ &&
           a.vertical_offset_ == b.vertical_offset_ && a.aux_length_ == b.aux_length_ &&
           a.method_code_ == b.method_code_;
}

}  // namespace Zav::geo2
