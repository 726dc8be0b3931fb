// Matrix transformation definitions and the matrix operation.
#include "geo2/engine/operations/transformation_matrix.h"

#include <cmath>

#include "geo2/engine/operations/helmert.h"
#include "geo2/engine/operations/identity.h"
#include "geo2/engine/operations/tolerances.h"
#include "geo2/engine/operations/vertex_scaling.h"

namespace Zav::geo2 {

// Holds the Helmert-family parameters in the definition's own units and turns them into a runnable
// operation. The definition converts copies of its values to metres, radians and unitless scale
// only in create_transform(), so the stored numbers stay as entered or rescaled. A unit setter
// therefore goes through a matching rescale step that keeps the physical quantities.
// create_operation() hands the finished transform to transformation_matrix_operation, which owns
// it together with its inverse and runs points through one or the other.
transformation_matrix::transformation_matrix() : transformation(1, kind_geocentric_metres, 0, 0, 0, 1.0)
{
    length_unit_ = unit_of_measure::metre();
    angle_unit_ = unit_of_measure::arcsecond();
    scale_unit_ = unit_of_measure::part_per_million();
}

// The unit is assigned to the member directly, not through set_length_unit(), because the
// translation is already expressed in it; the setter would rescale the values.
transformation_matrix::transformation_matrix(const vertex& translation, const unit_of_measure& length_unit)
    : transformation_matrix()
{
    translation_ = translation;
    length_unit_ = length_unit;
    set_variant(1, false);
}

// Delegates with a zero evaluation point, so the rotation and scale act about the geocentre, then
// replaces the variant 3 left by the delegate with 2. epsg_code() and epsg_name() pick their
// answer by that variant.
transformation_matrix::transformation_matrix(const vertex& translation, const vertex& rotation,
                                             double scale_difference, const unit_of_measure& length_unit,
                                             const unit_of_measure& angle_unit, const unit_of_measure& scale_unit,
                                             int convention, int form)
    : transformation_matrix(translation, rotation, vertex{}, scale_difference, length_unit, angle_unit, scale_unit,
                            convention, form)
{
    set_variant(2, false);
}

transformation_matrix::transformation_matrix(const vertex& translation, const vertex& rotation,
                                             const vertex& evaluation_point, double scale_difference,
                                             const unit_of_measure& length_unit, const unit_of_measure& angle_unit,
                                             const unit_of_measure& scale_unit, int convention, int form)
    : transformation_matrix()
{
    translation_ = translation;
    rotation_ = rotation;
    evaluation_point_ = evaluation_point;
    scale_difference_ = scale_difference;
    convention_ = convention;
    form_ = form;
    length_unit_ = length_unit;
    angle_unit_ = angle_unit;
    scale_unit_ = scale_unit;
    set_variant(3, false);
    // Runs last because completing the units can change convention_ when the angle factor is
    // negative; an earlier call would be overwritten by the assignments above.
    complete_units();
}

std::unique_ptr<operation> transformation_matrix::create_operation() const
{
    return std::make_unique<transformation_matrix_operation>(create_transform());
}

int transformation_matrix::operation_type() const
{
    return operation_transformation_matrix;
}

std::unique_ptr<transformation> transformation_matrix::clone() const
{
    return std::make_unique<transformation_matrix>(*this);
}

std::unique_ptr<transform> transformation_matrix::create_transform() const
{
    // The evaluation point can be ignored here: without rotation or scale difference it cancels
    // out of the mapping, so zero t, r and ds leave a point where it was.
    if (is_identity())
        return std::make_unique<identity>();
    const double lf = length_unit_.factor(), af = angle_unit_.factor(), sf = scale_unit_.factor();
    // Works on copies, since the definition must keep its values in the stored units for later
    // calls, reversal and unit changes.
    vertex p = evaluation_point_, t = translation_, r = rotation_;
    scale_vertex(p, lf);
    scale_vertex(t, lf);
    // The builders take rotations in the coordinate-frame sense.
    scale_vertex(r, convention_ == 1 ? -af : af);
    // The scale difference is converted in the call: 20 parts per million becomes 20 · 1e-6 =
    // 0.00002. A rotation of 1 arc-second with convention 1 arrives here as about -4.848e-6
    // radian.
    return std::make_unique<affine>(molodensky_badekas_affine(p, t, r, scale_difference_ * sf, form_));
}

bool transformation_matrix::is_identity() const
{
    return negligible(translation_.x) && negligible(translation_.y) && negligible(translation_.z) &&
           negligible(rotation_.x) && negligible(rotation_.y) && negligible(rotation_.z) &&
           negligible(scale_difference_);
}

void transformation_matrix::reverse()
{
    // The base part turns first, then the numbers. reverse_parameters() is virtual, so a derived
    // definition with further values reverses those in the same call.
    transformation::reverse();
    reverse_parameters();
}

std::int32_t transformation_matrix::epsg_code() const
{
    switch (variant()) {
    case 0: return 0;
    case 1: return 1031;
    case 2: return convention_ != 0 ? 1033 : 1032;
    case 3: return convention_ != 0 ? 1061 : 1034;
    // Variant 11 reports the coordinate-frame code whatever the convention, unlike variant 2,
    // which chooses by convention_.
    case 11: return 1032;
    default: return -1;
    }
}

std::string transformation_matrix::epsg_name() const
{
    switch (variant()) {
    case 0: return "Identity";
    case 1: return "Geocentric Translations";
    case 2: return convention_ != 0 ? "Position Vector" : "Coordinate Frame";
    case 3:
        return convention_ != 0 ? "Molodensky-Badekas Position Vector" : "Molodensky-Badekas Coordinate Frame";
    case 11: return "Coordinate Frame";
    default: return "unknown transformation";
    }
}

void transformation_matrix::reverse_parameters()
{
    // The unit factors go along because the parameters are held in the definition's units, while
    // the reversal has to combine lengths with angles and scale.
    reverse_helmert_parameters(evaluation_point_, translation_, rotation_, scale_difference_, length_unit_.factor(),
                               angle_unit_.factor(), scale_unit_.factor(), convention_, form_);
}

void transformation_matrix::reset()
{
    // Variant 0 goes with the zeroed values, so epsg_code() gives 0 and create_transform() takes
    // the identity branch. Evaluation point, units, convention and form are kept.
    set_variant(0, false);
    translation_ = {};
    rotation_ = {};
    scale_difference_ = 0;
}

void transformation_matrix::rescale_length(const unit_of_measure& before)
{
    if (length_unit_ == before)
        return;
    // Expects the new unit to be in length_unit_ already. Going from metre to a foot of 0.3048 m
    // gives f = 1 / 0.3048, so 3.048 becomes 10.
    const double f = before.factor() / length_unit_.factor();
    scale_vertex(translation_, f);
    scale_vertex(evaluation_point_, f);
}

void transformation_matrix::rescale_angle(const unit_of_measure& before)
{
    if (angle_unit_ == before)
        return;
    // From arc-seconds to degrees the ratio is 1/3600, so a stored 7200 becomes 2.
    scale_vertex(rotation_, before.factor() / angle_unit_.factor());
}

void transformation_matrix::rescale_scale(const unit_of_measure& before)
{
    if (scale_unit_ == before)
        return;
    // From parts per million to parts per billion the ratio is 1e-6 / 1e-9 = 1000, so 0.5 becomes
    // 500.
    scale_difference_ *= before.factor() / scale_unit_.factor();
}

void transformation_matrix::set_length_unit(const std::string& name, double factor)
{
    // The old unit must be copied before the base setter overwrites the member, or the ratio
    // between old and new factor would be lost. The other unit setters follow the same order.
    const unit_of_measure before = length_unit_;
    transformation::set_length_unit(name, factor);
    rescale_length(before);
}

void transformation_matrix::set_length_unit(const unit_of_measure& unit)
{
    const unit_of_measure before = length_unit_;
    transformation::set_length_unit(unit);
    rescale_length(before);
}

void transformation_matrix::set_angle_unit(const std::string& name, double factor)
{
    const unit_of_measure before = angle_unit_;
    transformation::set_angle_unit(name, factor);
    rescale_angle(before);
}

void transformation_matrix::set_angle_unit(const unit_of_measure& unit)
{
    const unit_of_measure before = angle_unit_;
    transformation::set_angle_unit(unit);
    rescale_angle(before);
}

void transformation_matrix::set_scale_unit(const std::string& name, double factor)
{
    const unit_of_measure before = scale_unit_;
    transformation::set_scale_unit(name, factor);
    rescale_scale(before);
}

void transformation_matrix::set_scale_unit(const unit_of_measure& unit)
{
    const unit_of_measure before = scale_unit_;
    transformation::set_scale_unit(unit);
    rescale_scale(before);
}

void transformation_matrix::complete_angle_unit()
{
    // A negative factor stands for the position-vector sense. With convention 0 the product is
    // unchanged by the swap: create_transform() used r · af with af negative before, and uses r ·
    // -af with af positive afterwards.
    if (angle_unit_.factor() < 0) {
        angle_unit_.set_factor(-angle_unit_.factor());
        convention_ = 1;
    }
    transformation::complete_angle_unit();
}

void transformation_matrix::parameters_changed()
{
    complete_units();
}

// --- the operation -------------------------------------------------------------

transformation_matrix_operation::transformation_matrix_operation(std::unique_ptr<transform> forward)
    : transformation_operation(operation_transformation_matrix, kind_geocentric_metres, std::string(),
                               std::string())
{
    set_transform(std::move(forward));
}

transformation_matrix_operation::transformation_matrix_operation(const transformation& definition)
    : transformation_matrix_operation(definition.create_transform())
{
}

// Each operation owns its transforms exclusively, so a copy needs clones; the inverse is cloned
// too instead of being computed again.
transformation_matrix_operation::transformation_matrix_operation(const transformation_matrix_operation& other)
    : transformation_operation(other),
      forward_(other.forward_ ? other.forward_->clone() : nullptr),
      reverse_(other.reverse_ ? other.reverse_->clone() : nullptr)
{
}

void transformation_matrix_operation::release()
{
    forward_.reset();
    reverse_.reset();
}

std::unique_ptr<operation> transformation_matrix_operation::clone() const
{
    return std::make_unique<transformation_matrix_operation>(*this);
}

void transformation_matrix_operation::set_transform(std::unique_ptr<transform> forward)
{
    release();
    // The inverse is taken while the local pointer still owns the transform, and before either
    // member is assigned. If the inversion throws, both members stay empty, so a forward transform
    // never stands beside an inverse that belongs to another one.
    std::unique_ptr<transform> reverse = forward ? forward->inverse() : nullptr;
    forward_ = std::move(forward);
    reverse_ = std::move(reverse);
}

coordinate_point transformation_matrix_operation::forward(const coordinate_point& point)
{
    // Lends the raw pointer for the call only; ownership stays with the member.
    return run_forward(point, forward_.get());
}

coordinate_point transformation_matrix_operation::reverse(const coordinate_point& point)
{
    return run_reverse(point, reverse_.get());
}

}  // namespace Zav::geo2
