// The 4×4 matrices of the linear datum transformations: the elementary frame
// rotations, scales and translations, their composition and the inverse of an
// affine map. Column-vector convention: element (row i, column j) lives at
// m[4j + i]; the fourth row is (0, 0, 0, 1) and never read.
#pragma once

#include "geo2/engine/operations/vertex.h"

namespace Zav::geo2 {

struct alignas(16) affine_matrix {
    double m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    /// Element of row i, column j.
    double at(int i, int j) const noexcept { return m[4 * j + i]; }
    /// x' = m0·x + m4·y + m8·z + m12, and so on; `out` may be `in`.
    vertex& apply(vertex& out, const vertex& in) const noexcept
    {
        const double x = in.x, y = in.y, z = in.z;
        out.x = m[0] * x + m[4] * y + m[8] * z + m[12];
        out.y = m[1] * x + m[5] * y + m[9] * z + m[13];
        out.z = m[2] * x + m[6] * y + m[10] * z + m[14];
        return out;
    }
};
static_assert(sizeof(affine_matrix) == 128);

/// How rotations and scale difference become the 3×3 block of a Helmert
/// matrix: 0 exact rotations R3·R2·R1 scaled (also every value but 1 and 2),
/// 1 the small-angle block scaled, 2 the small-angle block with 1 + ds on the
/// diagonal only.
enum matrix_form : int { matrix_form_affine_zyx = 0, matrix_form_helmert_ra = 1, matrix_form_variant_rc = 2 };

/// The identity block with the translation (tx, ty, tz).
affine_matrix affine_matrix_translation(double tx, double ty, double tz) noexcept;
affine_matrix affine_matrix_translation(const vertex& t) noexcept;
/// Diagonal s, s, s.
affine_matrix affine_matrix_scale(double s) noexcept;
affine_matrix affine_matrix_scale_xyz(double sx, double sy, double sz) noexcept;
affine_matrix affine_matrix_scale_xyz(const vertex& s) noexcept;
/// Frame rotations R1, R2, R3 (rows (1,0,0),(0,c,s),(0,−s,c) for R1).
affine_matrix affine_matrix_rotation_x(double angle) noexcept;
affine_matrix affine_matrix_rotation_y(double angle) noexcept;
affine_matrix affine_matrix_rotation_z(double angle) noexcept;
/// R3(a3)·R2(a2)·R1(a1).
affine_matrix affine_matrix_rotation_zyx(double a1, double a2, double a3) noexcept;
/// R1(a1)·R2(a2)·R3(a3).
affine_matrix affine_matrix_rotation_xyz(double a1, double a2, double a3) noexcept;
/// R3(a3)·R1(a2)·R3(a1).
affine_matrix affine_matrix_rotation_zxz(double a1, double a2, double a3) noexcept;
/// R3(a3)·R1(a1)·R2(a2).
affine_matrix affine_matrix_rotation_zxy(double a1, double a2, double a3) noexcept;
/// R3(a)·R1(−b)·R2(−c).
affine_matrix affine_matrix_rotation_zxy_negated(double a, double b, double c) noexcept;
/// Rows (1, rz, −ry), (−rz, 1, rx), (ry, −rx, 1).
affine_matrix affine_matrix_small_rotation(double rx, double ry, double rz) noexcept;
affine_matrix affine_matrix_small_rotation(const vertex& r) noexcept;
/// Rows (s, rz, −ry), (−rz, s, rx), (ry, −rx, s).
affine_matrix affine_matrix_linear_helmert(double rx, double ry, double rz, double s) noexcept;
/// Geocentric axis directions to east, north, up at (λ, φ) in radians.
affine_matrix affine_matrix_local_frame(double longitude, double latitude) noexcept;

/// The product A·B over all sixteen elements: B applies first, then A.
affine_matrix compose(const affine_matrix& a, const affine_matrix& b) noexcept;
/// The inverse affine map: L⁻¹ by the adjugate, t' = −L⁻¹·t, fourth row
/// (0, 0, 0, 1). Throws geo_error "geo2::inverse matrix has zero determinant"
/// when det L is exactly 0.0; a NaN determinant gives NaN elements.
affine_matrix inverse_matrix(const affine_matrix& a);

}  // namespace Zav::geo2
