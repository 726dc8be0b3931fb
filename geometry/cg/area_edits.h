// Edits of areas: orientation, inversion, splitting into single-outline
// areas, snapping vertices onto nearby edges, removing degenerate vertices
// and offsetting by a distance.
#pragma once

#include <vector>

#include "geometry/cg/ring.h"

namespace Zav::cg {

// Outer rings counter-clockwise, holes clockwise (y up), in place.
void orient_rings(area& a);

// Every ring's hole flag negated and its vertex order reversed, in place.
void invert_area(area& a);
// invert_area on a copy.
area inverted_copy(const area& a);

// One area per outer ring, sorted by signed ring area, largest first (stable).
// Each hole goes to the first area but the last that holds the hole's first
// vertex (boundaries counting as inside), else to the last area. An area
// without outer rings gives an empty list.
std::vector<area> split_into_areas(const area& a);

// Inserts into every edge (including the closing edge) each vertex of the
// area that lies nearer than t to the edge but farther than t from both of
// its ends, in order of distance from the edge's start; candidates on the
// closing edge go before the first vertex. Points are compared exactly; the
// inserted points do not become candidates themselves.
void snap_vertices(area& a, double t);

// snap_vertices, then removal of vertices whose triangle with their
// neighbours has an area below 1e-15 (rings keep at least 3 vertices), then
// the union of the area with itself. Throws what area_binary_operation throws
// (a non-finite coordinate); the area is then unchanged.
void clean_area(area& a, double t);

// Moves every vertex of a ring of at least 3 vertices to the miter point at
// distance d to the right of the direction of travel, using its neighbours'
// unmoved positions. The miter factor 1/cos of the half turn is limited to 10,
// so a vertex moves at most 10 |d| along its bisector (a ring turning straight
// back would otherwise move it to infinity).
void offset_ring(ring& r, double d);

// orient_rings, offset_ring on every ring by d (positive grows outer rings
// and shrinks holes), then the union of the area with itself. Throws what
// area_binary_operation throws (also for a non-finite d); the area is then
// unchanged.
void offset_area(area& a, double d);

}  // namespace Zav::cg
