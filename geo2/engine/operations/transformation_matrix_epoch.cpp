// Time-dependent and time-specific Helmert-family definitions.
#include "geo2/engine/operations/transformation_matrix_epoch.h"

#include <cmath>

#include "geo2/engine/operations/decimal_year_source.h"
#include "geo2/engine/operations/vertex_scaling.h"

namespace Zav::geo2 {

namespace {

// Evaluates Helmert-family parameters at an epoch. The parameters at the reference epoch and their
// yearly rates are kept beside the inherited values in use, and update_constants() recomputes the
// latter as reference value plus rate times elapsed years. The inherited create_transform() reads
// only the values in use, so a change of epoch has to go through that step before a transform is
// built. Transforms built earlier do not follow. Unit changes, reversal and reset treat both sets,
// since otherwise the next evaluation would bring back outdated numbers. An epoch of 0 means none
// throughout.
double epoch_or_none(double epoch) noexcept
{
    return std::isfinite(epoch) ? epoch : 0.0;
}

// The rate is in the unit of the value per year, and dt is in years, negative before the reference
// epoch. A value of 0.1 with rate 0.002 gives 0.12 at dt = 10 and 0.08 at dt = -10.
vertex advance(const vertex& at_reference, const vertex& rate, double dt) noexcept
{
    return {at_reference.x + rate.x * dt, at_reference.y + rate.y * dt, at_reference.z + rate.z * dt};
}

}  // namespace

transformation_matrix_epoch::transformation_matrix_epoch(int mode, double reference_epoch, const vertex& translation,
                                                         const vertex& rotation, double scale_difference,
                                                         const unit_of_measure& length_unit,
                                                         const unit_of_measure& angle_unit,
                                                         const unit_of_measure& scale_unit, int convention, int form)
    : transformation_matrix(translation, rotation, scale_difference, length_unit, angle_unit, scale_unit, convention,
                            form)
{
    // No rates and no coordinate epoch: with zero rates the evaluation returns the given
    // parameters whatever the epoch of use.
    finish(mode, reference_epoch, 0.0, {}, {}, 0.0);
}

transformation_matrix_epoch::transformation_matrix_epoch(int mode, double reference_epoch, const vertex& translation,
                                                         const vertex& rotation, const vertex& evaluation_point,
                                                         double scale_difference, const unit_of_measure& length_unit,
                                                         const unit_of_measure& angle_unit,
                                                         const unit_of_measure& scale_unit, int convention, int form)
    : transformation_matrix(translation, rotation, evaluation_point, scale_difference, length_unit, angle_unit,
                            scale_unit, convention, form)
{
    finish(mode, reference_epoch, 0.0, {}, {}, 0.0);
}

// The rates share the units of their parameters, per year, so one length, angle and scale unit
// serves both sets.
transformation_matrix_epoch::transformation_matrix_epoch(
    int mode, double reference_epoch, double coordinate_epoch, const vertex& translation, const vertex& rotation,
    double scale_difference, const vertex& translation_rate, const vertex& rotation_rate, double scale_difference_rate,
    const unit_of_measure& length_unit, const unit_of_measure& angle_unit, const unit_of_measure& scale_unit,
    int convention, int form)
    : transformation_matrix(translation, rotation, scale_difference, length_unit, angle_unit, scale_unit, convention,
                            form)
{
    finish(mode, reference_epoch, coordinate_epoch, translation_rate, rotation_rate, scale_difference_rate);
}

// The evaluation point has no rate; it is the same at every epoch.
transformation_matrix_epoch::transformation_matrix_epoch(
    int mode, double reference_epoch, double coordinate_epoch, const vertex& translation, const vertex& rotation,
    const vertex& evaluation_point, double scale_difference, const vertex& translation_rate,
    const vertex& rotation_rate, double scale_difference_rate, const unit_of_measure& length_unit,
    const unit_of_measure& angle_unit, const unit_of_measure& scale_unit, int convention, int form)
    : transformation_matrix(translation, rotation, evaluation_point, scale_difference, length_unit, angle_unit,
                            scale_unit, convention, form)
{
    finish(mode, reference_epoch, coordinate_epoch, translation_rate, rotation_rate, scale_difference_rate);
}

// Common end of the constructors. It needs the base part complete, because it reads the parameters
// from the inherited fields and takes them as the values at the reference epoch.
void transformation_matrix_epoch::finish(int mode, double reference_epoch, double coordinate_epoch,
                                         const vertex& translation_rate, const vertex& rotation_rate,
                                         double scale_difference_rate)
{
    // Must come before update_constants(), which overwrites the inherited fields with the advanced
    // values.
    reference_translation_ = translation_;
    reference_rotation_ = rotation_;
    reference_scale_difference_ = scale_difference_;
    translation_rate_ = translation_rate;
    rotation_rate_ = rotation_rate;
    scale_difference_rate_ = scale_difference_rate;

    epoch_mode_ = mode;
    // NaN and infinity become 0 here, so the later tests against 0 also cover unusable epochs.
    reference_epoch_ = epoch_or_none(reference_epoch);
    coordinate_epoch = epoch_or_none(coordinate_epoch);
    epoch_of_use_ = 0;
    // Mode 3 is tied to its reference epoch: dt is 0, the parameters are used as given, and a
    // coordinate epoch passed in is ignored.
    if (epoch_mode_ == 3) {
        coordinate_epoch_ = epoch_of_use_ = reference_epoch_;
    } else if (coordinate_epoch != 0) {
        // With reference epoch 2010 and coordinate epoch 2020.5 the parameters are advanced by
        // 10.5 years.
        coordinate_epoch_ = epoch_of_use_ = coordinate_epoch;
    } else {
        // Mode 1 without a coordinate epoch is evaluated at today although
        // it reports itself as static.
        coordinate_epoch_ = 0;
        // Today's date is read once and stored, so the definition does not drift while it is in
        // use; a later set_coordinate_epoch(0) reads it again. In mode 0 or without a reference
        // epoch the stored 0 is never used, as update_constants() returns first.
        epoch_of_use_ = (epoch_mode_ != 0 && reference_epoch_ != 0) ? current_decimal_year() : 0.0;
    }
    update_constants();
}

std::unique_ptr<transformation> transformation_matrix_epoch::clone() const
{
    return std::make_unique<transformation_matrix_epoch>(*this);
}

bool transformation_matrix_epoch::is_epoch_dependent() const noexcept
{
    // Mode 2 needs only a reference epoch, while mode 1 also needs a coordinate epoch. Mode 3
    // never counts as dependent; is_epoch_specific() answers for it.
    return (epoch_mode_ == 2 && reference_epoch_ != 0) ||
           (epoch_mode_ == 1 && reference_epoch_ != 0 && coordinate_epoch_ != 0);
}

bool transformation_matrix_epoch::is_epoch_specific() const noexcept
{
    return epoch_mode_ == 3 && reference_epoch_ != 0;
}

std::int32_t transformation_matrix_epoch::epsg_code() const
{
    const bool dependent = is_epoch_dependent();
    // Mode 0, or a missing reference epoch, leaves an ordinary static definition, which reports
    // the base codes, for example 1033 for a position vector of variant 2.
    if (!dependent && !is_epoch_specific())
        return transformation_matrix::epsg_code();
    switch (variant()) {
    case 0:
    case 1:
    case 3: return 0;
    case 2:
        // Only the 7-parameter variant has codes of its own here, with one pair for the dependent
        // form and another for the specific form; variants 0, 1 and 3 give 0.
        if (dependent)
            return convention() != 0 ? 1053 : 1056;
        return convention() != 0 ? 1065 : 1066;
    default: return -1;
    }
}

std::string transformation_matrix_epoch::epsg_name() const
{
    if (!is_epoch_dependent() && !is_epoch_specific())
        return transformation_matrix::epsg_name();
    switch (variant()) {
    case 0: return "Identity";
    case 1: return "Geocentric Translations";
    case 2:
    // Variant 3 shares the plain names with variant 2, whereas the static form names it as
    // Molodensky-Badekas.
    case 3: return convention() != 0 ? "Position Vector" : "Coordinate Frame";
    default: return "unknown transformation";
    }
}

void transformation_matrix_epoch::reverse_parameters()
{
    // The base turns the values in use; the reference values and rates follow below. Changing the
    // sign of both makes a later evaluation give the negated value at any epoch: 0.1 + 0.002 · 10
    // = 0.12 becomes -0.1 - 0.002 · 10 = -0.12. Mode and epochs stay.
    transformation_matrix::reverse_parameters();
    negate_vertex(reference_translation_);
    negate_vertex(translation_rate_);
    negate_vertex(reference_rotation_);
    negate_vertex(rotation_rate_);
    reference_scale_difference_ = -reference_scale_difference_;
    scale_difference_rate_ = -scale_difference_rate_;
}

void transformation_matrix_epoch::reset()
{
    transformation_matrix::reset();
    // Clearing the values in use alone would not last, since the next update_constants() would
    // rebuild them from the reference values and rates.
    reference_translation_ = translation_rate_ = reference_rotation_ = rotation_rate_ = {};
    reference_scale_difference_ = scale_difference_rate_ = 0;
}

void transformation_matrix_epoch::parameters_changed()
{
    update_constants();
}

void transformation_matrix_epoch::update_constants()
{
    // Without a mode or a reference epoch there is no time span to advance over, so the values in
    // use stay as they are.
    if (epoch_mode_ == 0 || reference_epoch_ == 0)
        return;
    const double dt = epoch_of_use_ - reference_epoch_;
    if (dt == 0)
        return;
    // Starts from the reference values, not from the current ones, so repeated calls do not add
    // the rate twice. With 1.2 ppm, a rate of 0.1 ppm per year and dt = 5 the scale difference is
    // 1.7 ppm each time.
    translation_ = advance(reference_translation_, translation_rate_, dt);
    rotation_ = advance(reference_rotation_, rotation_rate_, dt);
    scale_difference_ = reference_scale_difference_ + scale_difference_rate_ * dt;
}

bool transformation_matrix_epoch::set_coordinate_epoch(double epoch)
{
    // Refused before anything is written, so false means the definition is unchanged.
    if (epoch_mode_ == 0 || reference_epoch_ == 0 || !std::isfinite(epoch))
        return false;
    if (epoch_mode_ == 3) {
        // Mode 3 moves its reference epoch along with the other two, so dt stays 0 and the
        // parameters are not advanced.
        reference_epoch_ = coordinate_epoch_ = epoch_of_use_ = epoch;
    } else if (epoch == 0) {
        // Epoch 0 removes the fixed coordinate epoch and turns to mode 2, evaluated at today's
        // date.
        epoch_mode_ = 2;
        coordinate_epoch_ = 0;
        epoch_of_use_ = current_decimal_year();
    } else {
        // A given epoch fixes the evaluation there, even if the definition was in mode 2 before.
        // As coordinate_epoch_ is then not 0, is_epoch_dependent() remains true.
        epoch_mode_ = 1;
        coordinate_epoch_ = epoch_of_use_ = epoch;
    }
    // Has to follow the assignments above, because dt is formed from the epochs they store.
    update_constants();
    return true;
}

// Each setter keeps the quantities: the base rescales the values in use,
// these the reference values and rates, by old factor over new factor.
#define ZAV_EPOCH_UNIT_SETTER(setter, unit_member, ARGS, CALL, RESCALE)                                              \
    void transformation_matrix_epoch::setter ARGS                                                                   \
    {                                                                                                                \
        const unit_of_measure before = unit_member;                                                                 \
        transformation_matrix::setter CALL;                                                                          \
        if (unit_member == before)                                                                                   \
            return;                                                                                                  \
        const double f = before.factor() / unit_member.factor();                                                     \
        RESCALE                                                                                                      \
    }

// Each use expands to one override. The old unit is saved first, the base setter then changes the
// unit and rescales the values in use, and the RESCALE statements apply the same ratio to the
// reference value and its rate. From metre to millimetre f is 1000, so 0.002 m per year becomes 2
// mm per year. Skipping the rates would mix units at the next evaluation. The argument lists are
// passed in parentheses so that their commas do not split the macro arguments.
ZAV_EPOCH_UNIT_SETTER(set_length_unit, length_unit_, (const std::string& name, double factor), (name, factor),
                      scale_vertex(reference_translation_, f);
                      scale_vertex(translation_rate_, f);)
ZAV_EPOCH_UNIT_SETTER(set_length_unit, length_unit_, (const unit_of_measure& unit), (unit),
                      scale_vertex(reference_translation_, f);
                      scale_vertex(translation_rate_, f);)
ZAV_EPOCH_UNIT_SETTER(set_angle_unit, angle_unit_, (const std::string& name, double factor), (name, factor),
                      scale_vertex(reference_rotation_, f);
                      scale_vertex(rotation_rate_, f);)
ZAV_EPOCH_UNIT_SETTER(set_angle_unit, angle_unit_, (const unit_of_measure& unit), (unit),
                      scale_vertex(reference_rotation_, f);
                      scale_vertex(rotation_rate_, f);)
ZAV_EPOCH_UNIT_SETTER(set_scale_unit, scale_unit_, (const std::string& name, double factor), (name, factor),
                      reference_scale_difference_ *= f;
                      scale_difference_rate_ *= f;)
ZAV_EPOCH_UNIT_SETTER(set_scale_unit, scale_unit_, (const unit_of_measure& unit), (unit),
                      reference_scale_difference_ *= f;
                      scale_difference_rate_ *= f;)

#undef ZAV_EPOCH_UNIT_SETTER

}  // namespace Zav::geo2
