// The plain point types of the geometry library: a 2D vertex and the 3D vertex
// derived from it. The CAD model, the triangle meshes and the triangulation
// hold their points in these; they are values without invariants.
#pragma once

namespace Zav {

// A point in the plane; (0, 0) when default-constructed.
template <class T>
struct vertex {
  T x{};
  T y{};

  vertex() = default;
  vertex(T x_value, T y_value) : x(x_value), y(y_value) {}

  friend bool operator==(const vertex& a, const vertex& b) { return a.x == b.x && a.y == b.y; }
};

// A point in space: the plane vertex and a height of its own type;
// (0, 0, 0) when default-constructed. Equal when all three coordinates are.
template <class T, class Z>
struct vertex3d : vertex<T> {
  Z z{};

  vertex3d() = default;
  vertex3d(T x_value, T y_value, Z z_value) : vertex<T>(x_value, y_value), z(z_value) {}

  friend bool operator==(const vertex3d& a, const vertex3d& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
  }
};

}  // namespace Zav
