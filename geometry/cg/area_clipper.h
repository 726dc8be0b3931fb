// Boolean operations on areas (intersection, difference, exclusive-or,
// union) by a scanbeam clipper. Operands may hold rings in any order and
// orientation; parity decides what is inside.
#pragma once

#include "geometry/cg/ring.h"

namespace Zav::cg {

// Operation codes of area_binary_operation.
enum area_operation : int {
  area_operation_intersection = 0,
  area_operation_difference = 1,  // subject minus clip
  area_operation_xor = 2,
  area_operation_union = 3,
};

// result = subject (op) clip. The result has clockwise outer rings and
// counter-clockwise holes (y up), rings cut where they pass a vertex twice and
// no ring below 3 vertices. result may be the same object as an operand.
// Empty without work when the subject is empty and (the clip is empty or op is
// 0 or 1), or when the clip is empty and op is 0.
// Throws std::runtime_error "malformed area given as input to area binary
// operation" for a non-finite coordinate, an unknown op, or input whose edges
// ask for a merge without both polygons; result is then unchanged.
// Each call owns its node pools: calls on different threads share nothing.
void area_binary_operation(int op, const area& subject, const area& clip, area& result);

// area_binary_operation with a as subject and b as clip, into a new area.
area area_intersection(const area& a, const area& b);
area area_difference(const area& a, const area& b);
area area_xor(const area& a, const area& b);
area area_union(const area& a, const area& b);

// False when either area is empty; else whether their intersection has a ring.
bool areas_overlap(const area& a, const area& b);

}  // namespace Zav::cg
