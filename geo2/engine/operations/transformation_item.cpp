// Typed and numbered access to the parameters of a transformation.
#include "geo2/engine/operations/transformation_item.h"

#include "geo2/base/wkt/precision.h"

#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

#include "foundation/text/string_conversion.h"
#include "geo2/base/items/world_area.h"

namespace Zav::geo2 {

namespace {

// Scales of this size or smaller are refused. Just above it the reciprocal is about 4.5e15, still
// a finite number.
constexpr double kScaleFloor = 2.220446049250313e-16;

using tr_pid = transformation_parameter_id_t;

bool is_one_of(tr_pid p, std::initializer_list<tr_pid> ids)
{
    for (tr_pid i : ids)
        if (i == p)
            return true;
    return false;
}

// The parameters that are the definition's shared method fields.
std::optional<method_text_field> shared_field(tr_pid parameter) noexcept
{
    // What the parameters call linear and angular the method fields call length and angle. An
    // empty answer tells the callers to go on to the parameters this class handles itself.
    switch (parameter) {
    case tr_pid::name: return method_text_field::name;
    case tr_pid::status: return method_text_field::status;
    case tr_pid::authority_name: return method_text_field::authority_name;
    case tr_pid::authority_code: return method_text_field::authority_code;
    case tr_pid::method_authority_name: return method_text_field::method_authority_name;
    case tr_pid::method_code: return method_text_field::method_code;
    case tr_pid::linear_unit_name: return method_text_field::length_unit_name;
    case tr_pid::angular_unit_name: return method_text_field::angle_unit_name;
    case tr_pid::scale_unit_name: return method_text_field::scale_unit_name;
    case tr_pid::linear_unit_factor: return method_text_field::length_unit_factor;
    case tr_pid::angular_unit_factor: return method_text_field::angle_unit_factor;
    case tr_pid::scale_unit_factor: return method_text_field::scale_unit_factor;
    default: return std::nullopt;
    }
}

}  // namespace

transformation_item::transformation_item() : parameter_item(kTransformationParameterCount) {}

// The type and kind are stored directly, while offsets and scale go through their setters and are
// marked as given. A scale that set_scale() refuses, such as 0, leaves the member at its initial
// value. Nothing is notified during construction.
transformation_item::transformation_item(int type, coordinate_kind kind, double x, double y, double z, double scale)
    : parameter_item(kTransformationParameterCount), transformation_type_(type), working_kind_(kind)
{
    set_offsets(x, y, z, false);
    set_scale(scale, false);
}

transformation_item::transformation_item(int type, coordinate_kind kind, const datum_ellipsoid& source,
                                         const datum_ellipsoid& target, double x, double y, double z, double scale)
    : transformation_item(type, kind, x, y, z, scale)
{
    set_source_ellipsoid(source, false);
    set_target_ellipsoid(target, false);
}

// The reciprocal is worked out again from the copied scale instead of being copied, and the scale
// is then marked in the body, whatever its state in the other item.
transformation_item::transformation_item(const transformation_item& other)
    : geodetic_method_item(other),
      parameter_item(other),
      source_ellipsoid_(other.source_ellipsoid_),
      target_ellipsoid_(other.target_ellipsoid_),
      transformation_type_(other.transformation_type_),
      working_kind_(other.working_kind_),
      offsets_(other.offsets_),
      scale_(other.scale_),
      inverse_scale_(1.0 / other.scale_),
      accuracy_(other.accuracy_),
      variant_(other.variant_),
      spare_value_(other.spare_value_)
{
    mark_parameter_set(tr_pid::scale, false);
}

// Assigning an item to itself returns early and so reports no change.
transformation_item& transformation_item::operator=(const transformation_item& other)
{
    if (this == &other)
        return *this;
    geodetic_method_item::operator=(other);
    parameter_item::operator=(other);
    source_ellipsoid_ = other.source_ellipsoid_;
    target_ellipsoid_ = other.target_ellipsoid_;
    transformation_type_ = other.transformation_type_;
    working_kind_ = other.working_kind_;
    offsets_ = other.offsets_;
    accuracy_ = other.accuracy_;
    variant_ = other.variant_;
    spare_value_ = other.spare_value_;
    // Uses the setter so that the reciprocal follows the scale and the parameter is marked, but
    // silently, because the change is reported once below.
    set_scale(other.scale_, false);
    // Has to stay last, so that whoever reacts to the change finds all fields already assigned.
    parameters_changed();
    return *this;
}

// The value is stored before the mark is set, so a notification sent by the mark already finds the
// new ellipsoid. The other setters keep the same order.
void transformation_item::set_source_ellipsoid(const datum_ellipsoid& ellipsoid, bool notify)
{
    source_ellipsoid_ = ellipsoid;
    mark_parameter_set(tr_pid::source_ellipsoid, notify);
}

void transformation_item::set_target_ellipsoid(const datum_ellipsoid& ellipsoid, bool notify)
{
    target_ellipsoid_ = ellipsoid;
    mark_parameter_set(tr_pid::target_ellipsoid, notify);
}

void transformation_item::set_transformation_type(int type, bool notify)
{
    transformation_type_ = type;
    mark_parameter_set(tr_pid::transformation_type, notify);
}

// Only the kind is stored here; taking the matching unit over is the separate step of
// units_from_kind().
void transformation_item::set_working_kind(coordinate_kind kind, bool notify)
{
    working_kind_ = kind;
    mark_parameter_set(tr_pid::working_kind, notify);
}

// The three offsets are stored and marked as given together, even when only one of them differs.
void transformation_item::set_offsets(double x, double y, double z, bool notify)
{
    offsets_ = {x, y, z};
    set_given(tr_pid::offset_x, tr_pid::offset_y, tr_pid::offset_z, notify);
}

// The negated comparison also catches NaN, for which every ordering test is false, and the second
// test catches infinity. A refused value changes nothing and is not marked, so 0 is ignored while
// -1 is accepted. For 2 the reciprocal becomes 0.5; the two fields must change together.
void transformation_item::set_scale(double value, bool notify)
{
    // A non-finite scale would turn every coordinate into NaN marked valid.
    if (!(std::fabs(value) > kScaleFloor) || !std::isfinite(value))
        return;
    scale_ = value;
    inverse_scale_ = 1.0 / value;
    mark_parameter_set(tr_pid::scale, notify);
}

void transformation_item::set_accuracy(double value, bool notify)
{
    accuracy_ = value;
    mark_parameter_set(tr_pid::accuracy, notify);
}

// Setting the value already held returns before the mark, so it neither notifies nor counts the
// parameter as given. The type, kind and accuracy setters mark in that case too.
void transformation_item::set_variant(int value, bool notify)
{
    if (value == variant_)
        return;
    variant_ = value;
    mark_parameter_set(tr_pid::variant, notify);
}

void transformation_item::set_spare_value(int value, bool notify)
{
    if (value == spare_value_)
        return;
    spare_value_ = value;
    mark_parameter_set(tr_pid::spare_value, notify);
}

// Parameters without a case here also give 0, variant and spare value among them, so a 0 does not
// tell whether the parameter has a numeric value.
double transformation_item::get_parameter_value(id parameter) const
{
    switch (parameter) {
    case tr_pid::offset_x: return offsets_.x;
    case tr_pid::offset_y: return offsets_.y;
    case tr_pid::offset_z: return offsets_.z;
    case tr_pid::scale: return scale_;
    case tr_pid::accuracy: return accuracy_;
    default: return 0;
    }
}

// One offset is changed by passing the other two through unchanged, which marks all three as
// given. Parameters without a case are ignored without an error.
void transformation_item::set_parameter_value(id parameter, double value, bool notify)
{
    switch (parameter) {
    case tr_pid::offset_x: set_offsets(value, offsets_.y, offsets_.z, notify); break;
    case tr_pid::offset_y: set_offsets(offsets_.x, value, offsets_.z, notify); break;
    case tr_pid::offset_z: set_offsets(offsets_.x, offsets_.y, value, notify); break;
    case tr_pid::scale: set_scale(value, notify); break;
    case tr_pid::accuracy: set_accuracy(value, notify); break;
    default: break;
    }
}

void transformation_item::set_parameter_text(id parameter, const std::string& text, bool notify)
{
    // Number texts are tried first, and a true answer means the text has been dealt with. The
    // shared method fields come next, and the switch sees only what is left.
    if (set_number_text(parameter, text, notify))
        return;
    if (const auto field = shared_field(parameter)) {
        set_method_text(*field, text);
        // The name and status keep given flags of their own here.
        if (*field == method_text_field::name || *field == method_text_field::status)
            mark_parameter_set(parameter, notify);
        return;
    }
    switch (parameter) {
    case tr_pid::transformation_type: set_transformation_type(str_to_int(text, 0), notify); break;
    case tr_pid::working_kind: set_working_kind(static_cast<coordinate_kind>(str_to_int(text, 0)), notify); break;
    default: break;
    }
}

bool transformation_item::is_parameter_set(id parameter) const
{
    // A shared field may have no given state of its own; the inner optional is then empty and the
    // question falls through to the flags kept here, as it can for the name and status.
    if (const auto field = shared_field(parameter))
        if (const auto given = method_text_given(*field))
            return *given;
    switch (parameter) {
    // Both ellipsoids are members and have a value from construction on, so they count as set even
    // if no setter was called.
    case tr_pid::source_ellipsoid:
    case tr_pid::target_ellipsoid: return true;
    default: return parameter_item::is_parameter_set(parameter);
    }
}

std::string transformation_item::get_parameter_text(id parameter) const
{
    if (const auto field = shared_field(parameter))
        return method_text(*field);
    switch (parameter) {
    case tr_pid::source_ellipsoid: return source_ellipsoid_.name();
    case tr_pid::target_ellipsoid: return target_ellipsoid_.name();
    case tr_pid::transformation_type: return std::to_string(transformation_type_);
    // The kind is written in decimal, so 0x1011 becomes 4113.
    case tr_pid::working_kind: return std::to_string(working_kind_);
    case tr_pid::offset_x: return wkt::fixed_text(offsets_.x, 4);
    case tr_pid::offset_y: return wkt::fixed_text(offsets_.y, 4);
    case tr_pid::offset_z: return wkt::fixed_text(offsets_.z, 4);
    // The scale gets 15 decimals where the lengths get 4, because it usually lies close to 1: with
    // four decimals 1.0000012 would read as 1.
    case tr_pid::scale: return wkt::fixed_text(scale_, 15);
    case tr_pid::accuracy: return wkt::fixed_text(accuracy_, 4);
    case tr_pid::variant: return std::to_string(variant_);
    case tr_pid::spare_value: return std::to_string(spare_value_);
    default: return "unknown parameter";
    }
}

// The third offset is grouped with the accuracy, not with the first two offsets. Parameters
// without a case, variant and spare value included, give 0.
std::int32_t transformation_item::parameter_value_kind(id parameter) const
{
    switch (parameter) {
    case tr_pid::offset_x:
    case tr_pid::offset_y: return 2;
    case tr_pid::offset_z:
    case tr_pid::accuracy: return 1;
    case tr_pid::scale: return 3;
    default: return 0;
    }
}

bool transformation_item::notifies_change(id parameter) const
{
    return is_one_of(parameter, {tr_pid::source_ellipsoid, tr_pid::target_ellipsoid});
}

// The high byte of the kind selects the unit, so 0x1011 is reduced to 0x1000 and sets the metre.
// Just one of the two units changes; the other keeps its value. A kind with no unit bit, or with
// several such as 0x3000, matches no case and leaves both units alone.
void transformation_item::units_from_kind()
{
    switch (working_kind_ & 0xFF00) {
    case 0x0100:
        set_angle_unit(unit_of_measure("radian", "rad", unit_of_measure::angle, 1.0, authority("EPSG", 9101)));
        break;
    case 0x0200: set_angle_unit(unit_of_measure::degree()); break;
    case 0x0400:
        // The factor is radians per grad: 200 grads make a half turn, so 100 grads times pi / 200
        // is a right angle.
        set_angle_unit(unit_of_measure("grad", "gon", unit_of_measure::angle, std::numbers::pi / 200,
                                       authority("EPSG", 9105)));
        break;
    case 0x1000: set_length_unit(unit_of_measure::metre()); break;
    case 0x2000:
        set_length_unit(unit_of_measure("foot", "ft", unit_of_measure::length, 0.3048, authority("EPSG", 9002)));
        break;
    case 0x4000:
        set_length_unit(unit_of_measure("US survey foot", "ftUS", unit_of_measure::length, 0.304800609601219,
                                        authority("EPSG", 9003)));
        break;
    case 0x8000:
        // With the factor 1.0, lengths in this unit have the same numbers as in metres.
        set_length_unit(unit_of_measure("survey unit", "", unit_of_measure::length, 1.0, authority("ZAV", 9000)));
        break;
    default: break;
    }
}

// The area is checked again after the replacement, so that the check applies to the fresh area and
// not to the former one.
void transformation_item::reset_area()
{
    area_ = world_area();
    check_area();
}

// Numbers are compared exactly, without a tolerance, so offsets that differ in the last bit make
// two items unequal. The reciprocal of the scale is left out because it follows from the scale. A
// NaN accuracy, which its setter accepts, makes an item unequal even to itself.
bool operator==(const transformation_item& a, const transformation_item& b) noexcept
{
    return same_method_fields(a, b) &&
           a.source_ellipsoid_ == b.source_ellipsoid_ && a.target_ellipsoid_ == b.target_ellipsoid_ &&
           a.transformation_type_ == b.transformation_type_ && a.working_kind_ == b.working_kind_ &&
           a.offsets_ == b.offsets_ && a.scale_ == b.scale_ && a.accuracy_ == b.accuracy_ &&
           a.variant_ == b.variant_ && a.spare_value_ == b.spare_value_;
}

}  // namespace Zav::geo2
