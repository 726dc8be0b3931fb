// Helmert and Molodensky-Badekas matrices, parameter reversal and the
// geographic shift chains.
#include "geo2/engine/operations/helmert.h"

#include <cmath>

#include "geo2/engine/operations/geographic_geocentric.h"
#include "geo2/engine/operations/longitude_rotation.h"
#include "geo2/engine/operations/vertex_scaling.h"

namespace Zav::geo2 {

namespace {

// Linear part shared by the matrix builders and the parameter reversal, with no translation in it.
// Angles must already be in the unit the matrix functions take and ds a plain ratio, since the
// scale is 1 + ds. Any form other than the two tested gets the full z-y-x rotation.
affine_matrix block(double rx, double ry, double rz, double ds, int form) noexcept
{
    if (form == matrix_form_variant_rc)
        return affine_matrix_linear_helmert(rx, ry, rz, 1 + ds);
    if (form == matrix_form_helmert_ra)
        return compose(affine_matrix_scale(1 + ds), affine_matrix_small_rotation(rx, ry, rz));
    return compose(affine_matrix_scale(1 + ds), affine_matrix_rotation_zyx(rx, ry, rz));
}

// Only clears tiny values and rounds nothing else. A negative zero left by a negation becomes
// plain zero, and NaN passes through because its comparison is false.
double round_below(double value, double limit) noexcept
{
    return std::fabs(value) < limit ? 0.0 : value;
}

}  // namespace

affine helmert_rotation_scale(double rx, double ry, double rz, double ds, int form) noexcept
{
    return affine(block(rx, ry, rz, ds, form));
}

affine helmert_affine(const vertex& t, double rx, double ry, double rz, double ds, int form) noexcept
{
    return affine(compose(affine_matrix_translation(t), block(rx, ry, rz, ds, form)));
}

affine helmert_affine(const vertex& t, const vertex& r, double ds) noexcept
{
    return affine(compose(compose(affine_matrix_translation(t), affine_matrix_small_rotation(r)),
                          affine_matrix_scale(1 + ds)));
}

affine molodensky_badekas_affine(const vertex& p, const vertex& t, double rx, double ry, double rz, double ds,
                                 int form) noexcept
{
    // The rightmost matrix acts first: p is moved to the origin, rotated and scaled about there,
    // then moved back with t added. The point p itself therefore lands exactly on p + t.
    const affine_matrix shifted = compose(affine_matrix_translation(p), affine_matrix_translation(t));
    return affine(compose(compose(shifted, block(rx, ry, rz, ds, form)), affine_matrix_translation(-p.x, -p.y, -p.z)));
}

affine molodensky_badekas_affine(const vertex& p, const vertex& t, const vertex& r, double ds, int form) noexcept
{
    return molodensky_badekas_affine(p, t, r.x, r.y, r.z, ds, form);
}

void reverse_helmert_parameters(vertex& p, vertex& t, vertex& r, double& ds, double length_factor,
                                double angle_factor, double scale_factor, int convention, int form)
{
    scale_vertex(p, length_factor);
    scale_vertex(t, length_factor);
    scale_vertex(r, angle_factor);
    ds *= scale_factor;
    // The sign of r flips once for convention 0 and once for convention 1. Convention 0 flips it
    // here, so that block() below already sees the reversed rotation; convention 1 must wait until
    // after that use.
    if (convention == 0)
        negate_vertex(r);
    // NaN compares unequal to zero, so a NaN evaluation point takes the
    // first-order branch.
    if (form == matrix_form_variant_rc || p.x != 0 || p.y != 0 || p.z != 0) {
        ds = -ds;
        // The reverse turns about the image of the old point, so p must take in t before t is
        // negated: p.x = 100 and t.x = 5 give 105 and -5.
        p = {p.x + t.x, p.y + t.y, p.z + t.z};
        negate_vertex(t);
    } else {
        // Makes the new scale the exact reciprocal: ds = 0.25 gives -0.2, and 1.25 * 0.8 = 1. A ds
        // of -1 would divide by zero.
        ds = -ds / (1 + ds);
        const affine_matrix n = block(r.x, r.y, r.z, ds, form);
        vertex moved;
        n.apply(moved, t);
        // Solving x' = t + Mx for x leaves -M⁻¹t as translation, hence the old t goes through the
        // reversed matrix first.
        t = {-moved.x, -moved.y, -moved.z};
    }
    if (convention == 1)
        negate_vertex(r);
    // Must run before the units are restored, because its limits apply to the converted values.
    round_helmert_parameters(p, t, r, ds);
    scale_vertex(p, 1 / length_factor);
    scale_vertex(t, 1 / length_factor);
    scale_vertex(r, 1 / angle_factor);
    ds /= scale_factor;
}

void reverse_helmert_parameters(vertex& t, vertex& r, double& ds, double length_factor, double angle_factor,
                                double scale_factor, int convention, int form)
{
    vertex p;
    reverse_helmert_parameters(p, t, r, ds, length_factor, angle_factor, scale_factor, convention, form);
}

void reverse_scale_difference(double& ds, double factor) noexcept
{
    // Here ds stays in its own unit and factor turns it into a ratio: 250000 with factor 1e-6
    // gives -250000 / 1.25 = -200000.
    ds = -ds / (ds * factor + 1);
}

void round_helmert_parameters(vertex& p, vertex& t, vertex& r, double& ds) noexcept
{
    for (double* v : {&p.x, &p.y, &p.z, &t.x, &t.y, &t.z})
        *v = round_below(*v, 1e-6);
    for (double* v : {&r.x, &r.y, &r.z, &ds})
        *v = round_below(*v, 1e-9);
}

std::unique_ptr<combine> geographic_shift_chain(const ellipsoid& source, const transform& shift,
                                                const ellipsoid& target)
{
    // The chain holds a clone, so the caller keeps its own shift.
    return std::make_unique<combine>(std::make_unique<geographic_to_geocentric>(source), shift.clone(),
                                     std::make_unique<geocentric_to_geographic>(target));
}

std::unique_ptr<combine> geographic_shift_chain(const prime_meridian& source_meridian, const ellipsoid& source,
                                                const transform& shift, const ellipsoid& target,
                                                const prime_meridian& target_meridian)
{
    // The meridian rotations sit outermost because they act on longitudes, which exist only before
    // the geocentric step and after the return from it.
    return std::make_unique<combine>(std::make_unique<longitude_rotation>(source_meridian.longitude()),
                                     std::make_unique<geographic_to_geocentric>(source), shift.clone(),
                                     std::make_unique<geocentric_to_geographic>(target),
                                     std::make_unique<longitude_rotation>(-target_meridian.longitude()));
}

}  // namespace Zav::geo2
