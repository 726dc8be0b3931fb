// Helmert (7-parameter) and Molodensky-Badekas (10-parameter) matrices in
// the three matrix forms, the reversal of their parameters, and the chains
// that carry a geocentric transform between two geographic datums. Builders
// work in metres, radians and unitless scale differences, rotations in the
// coordinate-frame sense.
#pragma once

#include <memory>

#include "geo2/engine/datums/ellipsoid.h"
#include "geo2/engine/datums/prime_meridian.h"
#include "geo2/engine/operations/affine.h"
#include "geo2/engine/operations/combine.h"

namespace Zav::geo2 {

/// The 3×3 block of `form` (matrix_form) for rotations and scale
/// difference, translation 0.
affine helmert_rotation_scale(double rx, double ry, double rz, double ds, int form) noexcept;
/// X' = M·X + t with M the block of `form`.
affine helmert_affine(const vertex& t, double rx, double ry, double rz, double ds, int form) noexcept;
/// X' = T(t)·K(r)·S(1 + ds): the small-angle block (form 1).
affine helmert_affine(const vertex& t, const vertex& r, double ds) noexcept;
/// X' = M·(X − p) + t + p, built as T(p)·T(t)·M·T(−p).
affine molodensky_badekas_affine(const vertex& p, const vertex& t, double rx, double ry, double rz, double ds,
                                 int form) noexcept;
affine molodensky_badekas_affine(const vertex& p, const vertex& t, const vertex& r, double ds, int form) noexcept;

/// Turns the parameters of a Helmert or Molodensky-Badekas transformation,
/// in the units of its definition (factors to metres, radians, unitless),
/// into those of its reverse, in place. `convention` 1 position vector, 0
/// coordinate frame. The first-order reversal (ds and t negated, p + t)
/// applies to form 2 and to a non-zero (or NaN) evaluation point; otherwise
/// ds → −ds/(1 + ds) and t → −N·t with N the reversed block. Components
/// below 1e-6 m (p, t) and 1e-9 (r, ds) become 0.
void reverse_helmert_parameters(vertex& p, vertex& t, vertex& r, double& ds, double length_factor,
                                double angle_factor, double scale_factor, int convention, int form);
/// The same with p taken as (0, 0, 0).
void reverse_helmert_parameters(vertex& t, vertex& r, double& ds, double length_factor, double angle_factor,
                                double scale_factor, int convention, int form);
/// ds → −ds / (ds·factor + 1), ds in a unit of the given factor.
void reverse_scale_difference(double& ds, double factor) noexcept;
/// The rounding of the reversal alone, in base units.
void round_helmert_parameters(vertex& p, vertex& t, vertex& r, double& ds) noexcept;

/// Geographic (radians) on `source` → geocentric → `shift` → geographic on
/// `target`; the chain holds clones.
std::unique_ptr<combine> geographic_shift_chain(const ellipsoid& source, const transform& shift,
                                                const ellipsoid& target);
/// The same preceded by the rotation onto Greenwich from the source meridian
/// and followed by the rotation onto the target meridian.
std::unique_ptr<combine> geographic_shift_chain(const prime_meridian& source_meridian, const ellipsoid& source,
                                                const transform& shift, const ellipsoid& target,
                                                const prime_meridian& target_meridian);

}  // namespace Zav::geo2
