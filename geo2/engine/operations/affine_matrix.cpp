// Matrix builders, the 4×4 product and the affine inverse.
#include "geo2/engine/operations/affine_matrix.h"

#include <cmath>

#include "geo2/base/geo_error.h"

namespace Zav::geo2 {

namespace {

// A matrix from the rows of its 3×3 block and a translation.
affine_matrix from_rows(double r00, double r01, double r02, double r10, double r11, double r12, double r20,
                        double r21, double r22, double tx = 0, double ty = 0, double tz = 0) noexcept
{
    // Arguments arrive row by row but are stored column by column, so r01 lands in m[4] and the
    // translation in m[12] to m[14].
    affine_matrix a;
    a.m[0] = r00, a.m[4] = r01, a.m[8] = r02, a.m[12] = tx;
    a.m[1] = r10, a.m[5] = r11, a.m[9] = r12, a.m[13] = ty;
    a.m[2] = r20, a.m[6] = r21, a.m[10] = r22, a.m[14] = tz;
    // apply never reads this row, but compose multiplies all sixteen elements, so translations
    // survive a product only with (0, 0, 0, 1) here.
    a.m[3] = 0, a.m[7] = 0, a.m[11] = 0, a.m[15] = 1;
    return a;
}

}  // namespace

affine_matrix affine_matrix_translation(double tx, double ty, double tz) noexcept
{
    return from_rows(1, 0, 0, 0, 1, 0, 0, 0, 1, tx, ty, tz);
}

affine_matrix affine_matrix_translation(const vertex& t) noexcept
{
    return affine_matrix_translation(t.x, t.y, t.z);
}

affine_matrix affine_matrix_scale(double s) noexcept
{
    return from_rows(s, 0, 0, 0, s, 0, 0, 0, s);
}

affine_matrix affine_matrix_scale_xyz(double sx, double sy, double sz) noexcept
{
    return from_rows(sx, 0, 0, 0, sy, 0, 0, 0, sz);
}

affine_matrix affine_matrix_scale_xyz(const vertex& s) noexcept
{
    return affine_matrix_scale_xyz(s.x, s.y, s.z);
}

affine_matrix affine_matrix_rotation_x(double angle) noexcept
{
    const double c = std::cos(angle), s = std::sin(angle);
    // The frame turns, so coordinates move the opposite way: for an angle of π/2, c is 0 and s is
    // 1, and (0, 1, 0) becomes (0, 0, -1) up to rounding.
    return from_rows(1, 0, 0, 0, c, s, 0, -s, c);
}

affine_matrix affine_matrix_rotation_y(double angle) noexcept
{
    const double c = std::cos(angle), s = std::sin(angle);
    return from_rows(c, 0, -s, 0, 1, 0, s, 0, c);
}

affine_matrix affine_matrix_rotation_z(double angle) noexcept
{
    const double c = std::cos(angle), s = std::sin(angle);
    return from_rows(c, s, 0, -s, c, 0, 0, 0, 1);
}

affine_matrix affine_matrix_rotation_zyx(double a1, double a2, double a3) noexcept
{
    // compose applies its right operand first, so a point turns about x, then y, then z. Rotations
    // do not commute, so the nesting order matters.
    return compose(compose(affine_matrix_rotation_z(a3), affine_matrix_rotation_y(a2)), affine_matrix_rotation_x(a1));
}

affine_matrix affine_matrix_rotation_xyz(double a1, double a2, double a3) noexcept
{
    return compose(compose(affine_matrix_rotation_x(a1), affine_matrix_rotation_y(a2)), affine_matrix_rotation_z(a3));
}

affine_matrix affine_matrix_rotation_zxz(double a1, double a2, double a3) noexcept
{
    return compose(compose(affine_matrix_rotation_z(a3), affine_matrix_rotation_x(a2)), affine_matrix_rotation_z(a1));
}

affine_matrix affine_matrix_rotation_zxy(double a1, double a2, double a3) noexcept
{
    return compose(compose(affine_matrix_rotation_z(a3), affine_matrix_rotation_x(a1)), affine_matrix_rotation_y(a2));
}

affine_matrix affine_matrix_rotation_zxy_negated(double a, double b, double c) noexcept
{
    // A negated angle gives the inverse rotation, so a point is turned back by c about y, back by
    // b about x, then forward by a about z.
    return compose(compose(affine_matrix_rotation_z(a), affine_matrix_rotation_x(-b)), affine_matrix_rotation_y(-c));
}

affine_matrix affine_matrix_small_rotation(double rx, double ry, double rz) noexcept
{
    // First-order form of affine_matrix_rotation_zyx: cosines become 1, sines become the angle and
    // products of angles drop out. The block is not exactly orthogonal; with only rz = 0.001 its
    // determinant is 1.000001, so the transpose is not its inverse.
    return from_rows(1, rz, -ry, -rz, 1, rx, ry, -rx, 1);
}

affine_matrix affine_matrix_small_rotation(const vertex& r) noexcept
{
    return affine_matrix_small_rotation(r.x, r.y, r.z);
}

affine_matrix affine_matrix_linear_helmert(double rx, double ry, double rz, double s) noexcept
{
    // s sits on the diagonal only and does not multiply the rotation terms, unlike a
    // small-rotation block composed with a scale.
    return from_rows(s, rz, -ry, -rz, s, rx, ry, -rx, s);
}

affine_matrix affine_matrix_local_frame(double longitude, double latitude) noexcept
{
    const double sl = std::sin(longitude), cl = std::cos(longitude);
    const double sp = std::sin(latitude), cp = std::cos(latitude);
    // The rows are the east, north and up unit vectors. At longitude 0 and latitude 0 they are (0,
    // 1, 0), (0, 0, 1) and (1, 0, 0), so geocentric x becomes up. No translation is included.
    return from_rows(-sl, cl, 0, -sp * cl, -sp * sl, cp, cp * cl, cp * sl, sp);
}

affine_matrix compose(const affine_matrix& a, const affine_matrix& b) noexcept
{
    affine_matrix c;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) {
            double sum = 0;
            // Row i of a meets column j of b. With a scale of 2 as a and a translation of 1 in x
            // as b, m[12] becomes 2; with the operands swapped it stays 1.
            for (int k = 0; k < 4; ++k)
                sum += a.m[4 * k + i] * b.m[4 * j + k];
            c.m[4 * j + i] = sum;
        }
    return c;
}

affine_matrix inverse_matrix(const affine_matrix& a)
{
    auto l = [&a](int i, int j) { return a.m[4 * j + i]; };
    const double det = l(0, 0) * (l(1, 1) * l(2, 2) - l(1, 2) * l(2, 1)) -
                       l(0, 1) * (l(1, 0) * l(2, 2) - l(1, 2) * l(2, 0)) +
                       l(0, 2) * (l(1, 0) * l(2, 1) - l(1, 1) * l(2, 0));
    // Only an exact zero is refused. A nearly singular block passes and can give huge elements,
    // and a NaN determinant compares unequal and spreads into the result.
    if (det == 0.0)
        throw geo_error("geo2::inverse matrix has zero determinant");
    const double f = 1.0 / det;
    // Each element is a cofactor of the transposed position, with its sign folded into the order
    // of the subtraction.
    const double i00 = (l(1, 1) * l(2, 2) - l(1, 2) * l(2, 1)) * f;
    const double i01 = (l(0, 2) * l(2, 1) - l(0, 1) * l(2, 2)) * f;
    const double i02 = (l(0, 1) * l(1, 2) - l(0, 2) * l(1, 1)) * f;
    const double i10 = (l(1, 2) * l(2, 0) - l(1, 0) * l(2, 2)) * f;
    const double i11 = (l(0, 0) * l(2, 2) - l(0, 2) * l(2, 0)) * f;
    const double i12 = (l(0, 2) * l(1, 0) - l(0, 0) * l(1, 2)) * f;
    const double i20 = (l(1, 0) * l(2, 1) - l(1, 1) * l(2, 0)) * f;
    const double i21 = (l(0, 1) * l(2, 0) - l(0, 0) * l(2, 1)) * f;
    const double i22 = (l(0, 0) * l(1, 1) - l(0, 1) * l(1, 0)) * f;
    const double tx = a.m[12], ty = a.m[13], tz = a.m[14];
    // Solving p' = L·p + t for p gives L⁻¹·p' − L⁻¹·t, so the translation goes through the
    // inverted block: scale 2 with tx = 6 yields 0.5·x − 3.
    return from_rows(i00, i01, i02, i10, i11, i12, i20, i21, i22, -(i00 * tx + i01 * ty + i02 * tz),
                     -(i10 * tx + i11 * ty + i12 * tz), -(i20 * tx + i21 * ty + i22 * tz));
}

}  // namespace Zav::geo2
