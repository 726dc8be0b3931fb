// The squared distance of two plane points: the triangulation and the area
// edits compare distances, which needs no square root.
#pragma once

#include "geometry/cg/vertex.h"

namespace Zav::cg {

inline double squared_distance(const vertex<double>& a, const vertex<double>& b) {
  const double dx = a.x - b.x;
  const double dy = a.y - b.y;
  return dx * dx + dy * dy;
}

}  // namespace Zav::cg
