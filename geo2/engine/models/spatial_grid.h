// Zav::spatial_grid, a uniform grid of cells over a rectangle in which every
// triangle of a mesh is listed in each cell its plan bounding box touches.
// The TIN shift uses it to test only the triangles near a point.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <vector>

#include "geometry/cg/triangle_mesh.h"
#include "geometry/cg/vertex.h"

namespace Zav {

// Cells are row-major: cell (column, row) is entry column + row * columns.
// There is one more cell than intervals on each axis, so a point on the
// maximum edge has a cell of its own. The mesh is borrowed and must outlive
// the index; the index is read-only after construction and may be read from
// several threads.
template <class Cell = std::vector<unsigned int>, class Point = Zav::vertex<double>,
          class Mesh = Zav::cg::triangle_mesh<Zav::vertex3d<double, double>, unsigned int>>
class spatial_grid : public std::vector<Cell> {
 public:
  // (nx + 1) * (ny + 1) cells over (x_min, y_min)-(x_max, y_max), then every
  // triangle registered in mesh order, so each list ascends. Throws
  // std::invalid_argument "spatial_grid: illegal stride" when the cell width
  // or height is zero or not finite (nx or ny 0, an empty or infinite
  // rectangle).
  spatial_grid(const Mesh& mesh, double x_min, double y_min, double x_max, double y_max, unsigned nx, unsigned ny)
      : mesh_(&mesh) {
    width_ = (x_max - x_min) / nx;
    height_ = (y_max - y_min) / ny;
    if (width_ == 0 || height_ == 0 || !std::isfinite(width_) || !std::isfinite(height_))
      throw std::invalid_argument("spatial_grid: illegal stride");
    columns_ = nx + 1;
    rows_ = ny + 1;
    this->resize(static_cast<std::size_t>(columns_) * rows_);
    origin_x_ = x_min;
    origin_y_ = y_min;
    cover_x_min_ = x_min;
    cover_y_min_ = y_min;
    cover_x_max_ = origin_x_ + nx * width_;
    cover_y_max_ = origin_y_ + (rows_ - 1) * height_;
    const auto& vertices = mesh.vertices;
    for (std::size_t i = 0; i < mesh.triangles.size(); ++i) {
      const auto& t = mesh.triangles[i];
      double bx0 = vertices[t[0]].x, bx1 = bx0, by0 = vertices[t[0]].y, by1 = by0;
      for (int k = 1; k < 3; ++k) {
        bx0 = std::min<double>(bx0, vertices[t[k]].x);
        bx1 = std::max<double>(bx1, vertices[t[k]].x);
        by0 = std::min<double>(by0, vertices[t[k]].y);
        by1 = std::max<double>(by1, vertices[t[k]].y);
      }
      unsigned c0 = column_of(bx0), c1 = column_of(bx1);
      unsigned r0 = row_of(by0), r1 = row_of(by1);
      if (c0 > c1) std::swap(c0, c1);
      if (r0 > r1) std::swap(r0, r1);
      for (unsigned r = r0; r <= r1; ++r)
        for (unsigned c = c0; c <= c1; ++c) (*this)[c + static_cast<std::size_t>(r) * columns_].push_back(i);
    }
  }

  spatial_grid(const spatial_grid&) = default;
  spatial_grid& operator=(const spatial_grid&) = default;
  virtual ~spatial_grid() = default;

  // A copy of the list of the cell holding p, bounds inclusive; an empty
  // list outside the rectangle (or for a NaN coordinate).
  Cell cell_triangles(const Point& p) const {
    if (!(p.x >= cover_x_min_ && p.x <= cover_x_max_ && p.y >= cover_y_min_ && p.y <= cover_y_max_)) return Cell();
    return (*this)[column_of(p.x) + static_cast<std::size_t>(row_of(p.y)) * columns_];
  }

  unsigned columns() const noexcept { return columns_; }
  unsigned rows() const noexcept { return rows_; }
  double cell_width() const noexcept { return width_; }
  double cell_height() const noexcept { return height_; }
  const Mesh& mesh() const noexcept { return *mesh_; }

 private:
  // Cell numbers are clamped in floating point before the conversion, so a
  // box far beyond the rectangle (or a NaN) never overflows an integer.
  static unsigned clamp_index(double value, unsigned count) {
    if (!(value > 0)) return 0;
    const double last = static_cast<double>(count - 1);
    return value >= last ? count - 1 : static_cast<unsigned>(value);
  }
  unsigned column_of(double x) const { return clamp_index(std::floor((x - origin_x_) / width_), columns_); }
  unsigned row_of(double y) const { return clamp_index(std::floor((y - origin_y_) / height_), rows_); }

  unsigned columns_ = 0;
  unsigned rows_ = 0;
  double origin_x_ = 0;
  double origin_y_ = 0;
  double width_ = 0;
  double height_ = 0;
  double cover_x_min_ = 0;
  double cover_y_min_ = 0;
  double cover_x_max_ = 0;
  double cover_y_max_ = 0;
  const Mesh* mesh_;
};

}  // namespace Zav
