// The ring and area types of the area operations: an area is any number of
// outlines, each an outer ring or a hole, in any order and orientation.
#pragma once

#include <vector>

#include "geometry/cg/vertex.h"

namespace Zav::cg {

// One closed outline: the first vertex is not repeated at the end. `hole`
// marks a hole; orientation is free unless an operation says otherwise.
struct ring {
  std::vector<vertex<double>> vertices;
  bool hole = false;

  friend bool operator==(const ring&, const ring&) = default;
};

// An area: outer rings and holes in any order.
using area = std::vector<ring>;

}  // namespace Zav::cg
