// Measurements of areas and the point tests against them, with the exact
// boundary rules the TIN models rely on when they decide where a shift holds.
#pragma once

#include "geometry/cg/ring.h"

namespace Zav::cg {

// Signed area by the shoelace formula: positive for counter-clockwise rings
// (y up), 0 for rings of fewer than 3 vertices.
double ring_area(const ring& r);

// Net area: |ring_area| of outer rings added, of holes subtracted.
double area_size(const area& a);

// area_size(a) >= 0.
bool area_is_positive(const area& a);

// True when p equals a vertex exactly or lies on an edge (exact comparisons:
// horizontal edges by x range, others by their x at p.y).
bool point_on_ring(const vertex<double>& p, const ring& r);

// Parity of the crossings of the horizontal ray to the left of p with the
// ring's edges; false when p lies on a horizontal edge or exactly on an edge.
bool point_crosses_ring(const vertex<double>& p, const ring& r);

// Parity over all rings: each ring toggles when p is on its boundary and that
// ring kind's boundary counts (skip flag false), or else when p crosses it.
bool point_in_rings(const vertex<double>& p, const area& a, bool skip_outer, bool skip_hole);

// point_in_rings, reversed when the net area is negative (an area of holes
// only holds the far plane). False for an area without rings.
bool point_in_area(const vertex<double>& p, const area& a, bool skip_outer, bool skip_hole);

}  // namespace Zav::cg
