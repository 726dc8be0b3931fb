// Time-dependent and time-specific Helmert-family definitions: each of the
// seven parameters has a value at a reference epoch and a rate per year;
// the parameters in use are evaluated at the epoch of use and then act
// exactly like those of a transformation_matrix.
#pragma once

#include "geo2/engine/operations/epoch_item.h"
#include "geo2/engine/operations/transformation_matrix.h"

namespace Zav::geo2 {

class transformation_matrix_epoch : public transformation_matrix, public epoch_item {
public:
    /// 7 parameters without rates. Epochs: mode 3 takes t0 as coordinate
    /// epoch and epoch of use; otherwise the epoch of use is today when the
    /// mode and t0 are not 0. A non-finite epoch counts as 0.
    transformation_matrix_epoch(int mode, double reference_epoch, const vertex& translation, const vertex& rotation,
                                double scale_difference, const unit_of_measure& length_unit,
                                const unit_of_measure& angle_unit, const unit_of_measure& scale_unit, int convention,
                                int form);
    /// Molodensky-Badekas without rates.
    transformation_matrix_epoch(int mode, double reference_epoch, const vertex& translation, const vertex& rotation,
                                const vertex& evaluation_point, double scale_difference,
                                const unit_of_measure& length_unit, const unit_of_measure& angle_unit,
                                const unit_of_measure& scale_unit, int convention, int form);
    /// 7 parameters with rates; a non-zero coordinate epoch (modes other
    /// than 3) becomes the epoch of use.
    transformation_matrix_epoch(int mode, double reference_epoch, double coordinate_epoch, const vertex& translation,
                                const vertex& rotation, double scale_difference, const vertex& translation_rate,
                                const vertex& rotation_rate, double scale_difference_rate,
                                const unit_of_measure& length_unit, const unit_of_measure& angle_unit,
                                const unit_of_measure& scale_unit, int convention, int form);
    /// Molodensky-Badekas with rates (the form the WKT reader uses).
    transformation_matrix_epoch(int mode, double reference_epoch, double coordinate_epoch, const vertex& translation,
                                const vertex& rotation, const vertex& evaluation_point, double scale_difference,
                                const vertex& translation_rate, const vertex& rotation_rate,
                                double scale_difference_rate, const unit_of_measure& length_unit,
                                const unit_of_measure& angle_unit, const unit_of_measure& scale_unit, int convention,
                                int form);
    transformation_matrix_epoch(const transformation_matrix_epoch& other) = default;
    ~transformation_matrix_epoch() override = default;

    std::unique_ptr<transformation> clone() const override;
    /// Time-dependent: variant 2 → 1053 (position vector) / 1056; time-
    /// specific: 1065 / 1066; variants 0, 1, 3 → 0; others −1. Neither: as
    /// transformation_matrix.
    std::int32_t epsg_code() const override;
    std::string epsg_name() const override;
    bool is_time_dependent() const override { return true; }
    /// The parameters in use reversed as a transformation_matrix does, then
    /// the reference values and the rates negated.
    void reverse_parameters() override;
    /// As transformation_matrix, and reference values and rates 0.
    void reset() override;
    /// The evaluation at the epoch of use (no unit completion).
    void parameters_changed() override;

    /// The unit setters also rescale the reference values and rates.
    void set_length_unit(const std::string& name, double factor) override;
    void set_length_unit(const unit_of_measure& unit) override;
    void set_angle_unit(const std::string& name, double factor) override;
    void set_angle_unit(const unit_of_measure& unit) override;
    void set_scale_unit(const std::string& name, double factor) override;
    void set_scale_unit(const unit_of_measure& unit) override;

    /// False and nothing changed for mode 0, t0 0 or a non-finite epoch.
    /// Otherwise mode 3 moves t0 and both epochs to `epoch`; 0 switches to
    /// mode 2 at today; any other epoch to mode 1 at it. Then evaluates.
    bool set_coordinate_epoch(double epoch);

    /// Mode 2 with t0, or mode 1 with t0 and a coordinate epoch.
    bool is_epoch_dependent() const noexcept;
    /// Mode 3 with t0.
    bool is_epoch_specific() const noexcept;

    const vertex& reference_translation() const noexcept { return reference_translation_; }
    const vertex& translation_rate() const noexcept { return translation_rate_; }
    const vertex& reference_rotation() const noexcept { return reference_rotation_; }
    const vertex& rotation_rate() const noexcept { return rotation_rate_; }
    double reference_scale_difference() const noexcept { return reference_scale_difference_; }
    double scale_difference_rate() const noexcept { return scale_difference_rate_; }

private:
    void finish(int mode, double reference_epoch, double coordinate_epoch, const vertex& translation_rate,
                const vertex& rotation_rate, double scale_difference_rate);
    void update_constants();

    vertex reference_translation_;
    vertex translation_rate_;
    vertex reference_rotation_;
    vertex rotation_rate_;
    double reference_scale_difference_ = 0;
    double scale_difference_rate_ = 0;
};

}  // namespace Zav::geo2
