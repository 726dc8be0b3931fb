// The geometric elements that lines and area edges are made of: polylines in
// 2D and 3D, circular arcs in 2D and 3D, elliptical arcs and splines, with
// their element visitors. Angles are radians from +y towards +x.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include <boost/ptr_container/ptr_vector.hpp>

#include "geometry/cg/vertex.h"

namespace Zav::cad::geom {

class visitor;
class modifying_visitor;

// Abstract base of the elements; no data.
class primitive {
 public:
  primitive() = default;
  primitive(const primitive&) = default;
  primitive& operator=(const primitive&) = default;
  virtual ~primitive() = default;

  virtual std::unique_ptr<primitive> clone() const = 0;
  virtual void accept(visitor& v) const = 0;
  virtual void accept(modifying_visitor& v) = 0;
};

inline primitive* new_clone(const primitive& p) { return p.clone().release(); }

// Per-vertex value arrays of an element, keyed by attribute tag, in vertex
// order. Their length is not tied to the vertex count.
class vertex_attributes : public primitive {
 public:
  std::unordered_map<std::uint32_t, std::vector<std::int32_t>> integer_values;
  std::unordered_map<std::uint32_t, std::vector<double>> real_values;
};

// A polyline: the per-vertex arrays and the vertices in order.
template <class V>
class line_base : public vertex_attributes, public std::vector<V> {};

class line : public line_base<Zav::vertex<double>> {
 public:
  std::unique_ptr<primitive> clone() const override;
  void accept(visitor& v) const override;
  void accept(modifying_visitor& v) override;
};

class line_3d : public line_base<Zav::vertex3d<double, double>> {
 public:
  std::unique_ptr<primitive> clone() const override;
  void accept(visitor& v) const override;
  void accept(modifying_visitor& v) override;
};

// A circular arc in the plane; start and end points are derived by the reader.
class arc : public vertex_attributes {
 public:
  std::unique_ptr<primitive> clone() const override;
  void accept(visitor& v) const override;
  void accept(modifying_visitor& v) override;

  double start_angle = 0.0;
  double end_angle = 0.0;
  double radius = 0.0;
  double centre_x = 0.0;
  double centre_y = 0.0;
  bool flag = false;
  Zav::vertex<double> start_point;
  Zav::vertex<double> end_point;
};

// A circular arc with heights; the centre's z is the mean of both ends'.
class arc_3d : public vertex_attributes {
 public:
  std::unique_ptr<primitive> clone() const override;
  void accept(visitor& v) const override;
  void accept(modifying_visitor& v) override;

  double start_angle = 0.0;
  double end_angle = 0.0;
  double centre_x = 0.0;
  double centre_y = 0.0;
  double centre_z = 0.0;
  double radius = 0.0;
  bool flag = false;
  Zav::vertex3d<double, double> start_point;
  Zav::vertex3d<double, double> end_point;
};

// An elliptical arc, kept as its seven stored values; nothing is derived
// from them, so the start and end points stay 0.
class elliptical_arc : public vertex_attributes {
 public:
  std::unique_ptr<primitive> clone() const override;
  void accept(visitor& v) const override;
  void accept(modifying_visitor& v) override;

  double values[7] = {};
  bool flag = false;
  Zav::vertex<double> start_point;
  Zav::vertex<double> end_point;
};

// A spline: control points and knots; degree = knots - control points - 1.
class spline : public primitive {
 public:
  std::unique_ptr<primitive> clone() const override;
  void accept(visitor& v) const override;
  void accept(modifying_visitor& v) override;

  std::vector<Zav::vertex3d<double, double>> control_points;
  std::vector<double> knots;
  std::map<std::uint32_t, std::vector<std::int32_t>> integer_values;
  std::map<std::uint32_t, std::vector<double>> real_values;
  std::int32_t degree = 0;
};

// The owning element vector of a line or an area edge (null refused).
class primitive_vector : public boost::ptr_vector<primitive> {
 public:
  // Appends a new empty 2D polyline and returns it.
  line& add_line();
};

// Element visitors: each element's accept calls the operation of its kind.
class visitor {
 public:
  virtual ~visitor() = default;
  virtual void visit(const spline&) {}
  virtual void visit(const elliptical_arc&) {}
  virtual void visit(const arc_3d&) {}
  virtual void visit(const arc&) {}
  virtual void visit(const line_3d&) {}
  virtual void visit(const line&) {}
};

class modifying_visitor {
 public:
  virtual ~modifying_visitor() = default;
  virtual void visit(spline&) {}
  virtual void visit(elliptical_arc&) {}
  virtual void visit(arc_3d&) {}
  virtual void visit(arc&) {}
  virtual void visit(line_3d&) {}
  virtual void visit(line&) {}
};

}  // namespace Zav::cad::geom
