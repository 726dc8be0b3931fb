// Polynomial datum transformations on geographic coordinates (degrees): two
// bivariate polynomials in the differences from an evaluation point give
// the latitude and longitude shifts. The definition holds the coefficients
// in this library's order (see polynomial_layout.h), the scales, the area
// and an optional height transformation; its operation does the scaling,
// clamping and the iterative reverse. Two predefined definitions (Ireland,
// North Sea) come from factories.
#pragma once

#include <memory>
#include <vector>

#include "geo2/base/items/area_of_use.h"
#include "geo2/engine/operations/polynomial_layout.h"
#include "geo2/engine/operations/transformation.h"

namespace Zav::geo2 {

class transformation_polynomial : public transformation {
public:
    /// From arrays: coefficient_count(variant, degree) values copied from
    /// each of `a` and `b` (both must hold that many); the degree as given.
    /// The height transformation is kept as a clone when given and not an
    /// identity.
    transformation_polynomial(int variant, int degree, const double* a, const double* b,
                              const vertex& evaluation_point, double source_scale, double target_scale,
                              const area_of_use<double>& area, const transformation* height_transformation);
    /// From sequences: the degree from the length of `a`; both lists cut to
    /// the shorter length.
    transformation_polynomial(int variant, const std::vector<double>& a, const std::vector<double>& b,
                              const vertex& evaluation_point, double source_scale, double target_scale,
                              const area_of_use<double>& area, const transformation* height_transformation);
    transformation_polynomial(const transformation_polynomial& other);
    transformation_polynomial& operator=(const transformation_polynomial&) = delete;
    ~transformation_polynomial() override;

    /// Null when create_transform() is null; else a transformation_poly_
    /// operation with the transform, the offset by the negated evaluation
    /// point, the scales, the area and the height transformation's matrix
    /// operation, working in this definition's kind (0x0212).
    std::unique_ptr<operation> create_operation() const override;
    /// 5.
    int operation_type() const override;
    std::unique_ptr<transformation> clone() const override;
    /// Empty or unequal lists: identity (the operation then shifts nothing).
    /// Variant 11 of degree 2–6: polynomial<N>; variants 0 and 1 of degree
    /// 2–6: polynomial_N. Null otherwise, and null when the lists hold fewer
    /// coefficients than the degree needs (none is invented).
    std::unique_ptr<transform> create_transform() const override;
    bool is_identity() const override { return false; }
    std::int32_t epsg_code() const override;
    std::string epsg_name() const override;

    /// Replaces the height transformation by a clone of `height` (none when
    /// null or an identity).
    void set_height_transformation(const transformation* height);

    int degree() const noexcept { return degree_; }
    const vertex& evaluation_point() const noexcept { return evaluation_point_; }
    double source_scale() const noexcept { return source_scale_; }
    double target_scale() const noexcept { return target_scale_; }
    const std::vector<double>& coefficients_a() const noexcept { return coefficients_a_; }
    const std::vector<double>& coefficients_b() const noexcept { return coefficients_b_; }
    const area_of_use<double>& area() const noexcept { return area_; }
    const transformation* height_transformation() const noexcept { return height_transformation_.get(); }

private:
    transformation_polynomial(int variant, const vertex& evaluation_point, double source_scale, double target_scale,
                              const area_of_use<double>& area);

    std::int32_t degree_ = 0;
    vertex evaluation_point_;
    double source_scale_ = 1.0;
    std::vector<double> coefficients_a_;
    std::vector<double> coefficients_b_;
    double target_scale_ = 1.0;
    area_of_use<double> area_;
    std::unique_ptr<transformation> height_transformation_;
};

/// The OSi/OSNI polynomial of Ireland (variant 11, degree 3), with the
/// given height transformation kept by the usual rule.
std::unique_ptr<transformation_polynomial> make_ireland_polynomial(const transformation* height_transformation);
/// The ED50 → ED87 North Sea polynomial (variant 1, degree 4), world area.
std::unique_ptr<transformation_polynomial> make_north_sea_polynomial();

/// The North Sea coefficient lists (15 each; A the latitude shift, B the
/// longitude shift, in degrees, of U = latitude − 55°, V = longitude).
const std::vector<double>& north_sea_coefficients_a();
const std::vector<double>& north_sea_coefficients_b();

}  // namespace Zav::geo2
