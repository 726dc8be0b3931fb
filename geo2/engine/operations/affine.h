// The affine transform (EPSG 9624 "Affine Parametric"): one 4×4 matrix that
// carries out every linear datum transformation of the library. Its inverse
// is another affine holding the inverted matrix.
#pragma once

#include "geo2/engine/operations/affine_matrix.h"
#include "geo2/engine/operations/transform.h"

namespace Zav::geo2 {

class affine final : public transform {
public:
    /// The identity matrix.
    affine() = default;
    explicit affine(const affine_matrix& matrix) noexcept : matrix_(matrix) {}
    /// The matrix of affine_matrix_translation(t).
    explicit affine(const vertex& translation) noexcept : matrix_(affine_matrix_translation(translation)) {}

    vertex& apply(vertex& out, const vertex& in) const override { return matrix_.apply(out, in); }
    std::unique_ptr<transform> clone() const override { return std::make_unique<affine>(*this); }
    /// An affine of inverse_matrix(matrix()); throws geo_error for a singular
    /// block and creates nothing then.
    std::unique_ptr<transform> inverse() const override;
    const std::type_info& type_descriptor() const override { return typeid(affine); }
    std::int32_t epsg_code() const override { return 9624; }
    std::string name() const override { return "Affine Parametric"; }
    std::uint32_t tag() const override { return make_tag("affp"); }

    const affine_matrix& matrix() const noexcept { return matrix_; }

private:
    affine_matrix matrix_;
};

/// The affine of compose(a.matrix(), b.matrix()): b first, then a.
affine compose(const affine& a, const affine& b) noexcept;

}  // namespace Zav::geo2
