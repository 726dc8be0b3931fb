// The plain triangle mesh shared by the CAD model and the geodesy TIN models:
// a vertex list and a list of triangles given as three vertex indices each.
#pragma once

#include <array>
#include <vector>

namespace Zav::cg {

// Vertices of type V and triangles of three indices of type I (counted from
// 0), in the order stored. Nothing checks the indices against the vertices;
// the graphics-file reader does before it hands a mesh out.
template <class V, class I>
struct triangle_mesh {
  std::vector<V> vertices;
  std::vector<std::array<I, 3>> triangles;
};

}  // namespace Zav::cg
