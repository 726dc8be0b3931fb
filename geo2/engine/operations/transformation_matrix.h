// Helmert-family datum transformations in the geocentric domain: identity,
// geocentric translations, position-vector and coordinate-frame 7-parameter
// and Molodensky-Badekas 10-parameter transformations. Parameters stay in the
// definition's units; the affine transform that carries the mapping is built
// from them, and the matrix operation applies it and its inverse.
#pragma once

#include <memory>

#include "geo2/engine/operations/transformation.h"
#include "geo2/engine/operations/transformation_operation.h"

namespace Zav::geo2 {

class transformation_matrix : public transformation {
public:
    /// Identity (variant 0): all zero, coordinate frame, form 0; units metre,
    /// arc-second, part per million.
    transformation_matrix();
    /// Geocentric translations (variant 1) in the given length unit.
    transformation_matrix(const vertex& translation, const unit_of_measure& length_unit);
    /// 7 parameters (variant 2); convention 1 position vector, 0 coordinate
    /// frame; form the matrix form. The units are taken without rescaling and
    /// then completed (a negative angle factor turns into its magnitude with
    /// convention 1).
    transformation_matrix(const vertex& translation, const vertex& rotation, double scale_difference,
                          const unit_of_measure& length_unit, const unit_of_measure& angle_unit,
                          const unit_of_measure& scale_unit, int convention, int form);
    /// Molodensky-Badekas (variant 3) about the evaluation point.
    transformation_matrix(const vertex& translation, const vertex& rotation, const vertex& evaluation_point,
                          double scale_difference, const unit_of_measure& length_unit,
                          const unit_of_measure& angle_unit, const unit_of_measure& scale_unit, int convention,
                          int form);
    transformation_matrix(const transformation_matrix& other) = default;
    ~transformation_matrix() override = default;

    /// A transformation_matrix_operation holding create_transform().
    std::unique_ptr<operation> create_operation() const override;
    /// 4.
    int operation_type() const override;
    std::unique_ptr<transformation> clone() const override;
    /// An identity when is_identity(); else the Molodensky-Badekas affine of
    /// the parameters in metres, radians (negated for position vector) and
    /// unitless.
    std::unique_ptr<transform> create_transform() const override;
    /// Each of t, r and ds at most 2^−52 in stored units; NaN gives false; the
    /// evaluation point and the variant do not count.
    bool is_identity() const override;
    /// The base reversal, then reverse_parameters().
    void reverse() override;
    /// By variant: 0 → 0, 1 → 1031, 2 → 1033/1032, 3 → 1061/1034 (position
    /// vector/coordinate frame), 11 → 1032, other → −1.
    std::int32_t epsg_code() const override;
    std::string epsg_name() const override;
    virtual bool is_time_dependent() const { return false; }
    /// The parameters of the reverse transformation (variant, convention and
    /// form stay).
    virtual void reverse_parameters();
    /// Variant 0; translation, rotation and scale difference 0; the rest
    /// stays.
    virtual void reset();

    /// The unit setters rescale the values of their unit class by old factor
    /// over new factor when the unit changed, so they keep their quantities.
    void set_length_unit(const std::string& name, double factor) override;
    void set_length_unit(const unit_of_measure& unit) override;
    void set_angle_unit(const std::string& name, double factor) override;
    void set_angle_unit(const unit_of_measure& unit) override;
    void set_scale_unit(const std::string& name, double factor) override;
    void set_scale_unit(const unit_of_measure& unit) override;
    /// A negative factor becomes its magnitude and the convention 1, then the
    /// usual completion.
    void complete_angle_unit() override;
    /// complete_units().
    void parameters_changed() override;

    const vertex& translation() const noexcept { return translation_; }
    const vertex& rotation() const noexcept { return rotation_; }
    const vertex& evaluation_point() const noexcept { return evaluation_point_; }
    double scale_difference() const noexcept { return scale_difference_; }
    int convention() const noexcept { return convention_; }
    int form() const noexcept { return form_; }

private:
    void rescale_length(const unit_of_measure& before);
    void rescale_angle(const unit_of_measure& before);
    void rescale_scale(const unit_of_measure& before);

protected:
    // The parameters in use; the time-dependent form evaluates them.
    vertex translation_;
    vertex rotation_;
    vertex evaluation_point_;
    double scale_difference_ = 0;
    std::int32_t convention_ = 0;
    std::int32_t form_ = 0;
};

class transformation_matrix_operation final : public transformation_operation {
public:
    /// Type 4, 0x1011 on both sides, empty names. Takes the transform over
    /// and inverts it at once (what the inversion throws passes through and
    /// nothing is built); a null transform leaves both directions empty.
    explicit transformation_matrix_operation(std::unique_ptr<transform> forward);
    /// The same with the definition's create_transform().
    explicit transformation_matrix_operation(const transformation& definition);
    /// The operation part and clones of the transforms present.
    transformation_matrix_operation(const transformation_matrix_operation& other);
    ~transformation_matrix_operation() override = default;

    /// Drops both transforms.
    void release() override;
    std::unique_ptr<operation> clone() const override;
    /// Drops both, then as construction.
    void set_transform(std::unique_ptr<transform> forward);
    /// invalid_transformation without a forward transform (nothing changes);
    /// else the cached forward pattern.
    coordinate_point forward(const coordinate_point& point) override;
    coordinate_point reverse(const coordinate_point& point) override;

    const transform* forward_transform() const noexcept { return forward_.get(); }
    const transform* reverse_transform() const noexcept { return reverse_.get(); }

private:
    std::unique_ptr<transform> forward_;
    std::unique_ptr<transform> reverse_;
};

}  // namespace Zav::geo2
