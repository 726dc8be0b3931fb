// The CAD primitives: groups (the tree's inner nodes, layers at the root),
// points, lines, areas, point clouds, triangle meshes and text labels. A tree
// owns its nodes; clone() makes a deep, independent copy.
#pragma once

#include <cstdint>
#include <istream>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <boost/filesystem/path.hpp>
#include <boost/ptr_container/ptr_vector.hpp>

#include "geometry/cad/geom_primitives.h"
#include "geometry/cad/primitive.h"
#include "geometry/cad/visitor.h"
#include "geometry/cg/triangle_mesh.h"
#include "geometry/cg/vertex.h"

namespace Zav::cad {

// A node of the tree: owns its children in order (null refused).
class group : public primitive, public boost::ptr_vector<primitive> {
 public:
  group() = default;
  group(const group&) = default;
  // Reads the vkd graphics file at file (plain or held in a tagged-data
  // container) with read_vkd_file; its errors propagate.
  explicit group(const boost::filesystem::path& file);
  // Reads the vkd data at offset of stream (header checked; length <= 0
  // means to the stream's end) with the top-level read.
  group(std::istream& stream, std::int32_t offset, std::int64_t length);

  std::unique_ptr<primitive> clone() const override;
  // enter(group); when true, accept of every child in order, then leave(group).
  void accept(visitor& v) const override;
  void accept(modifying_visitor& v) override;
  int kind() const override { return kGroupKind; }
};

// A single point; (0, 0, 0) when new.
class point_3d : public primitive, public Zav::vertex3d<double, double> {
 public:
  std::unique_ptr<primitive> clone() const override;
  void accept(visitor& v) const override;
  void accept(modifying_visitor& v) override;
  int kind() const override { return kPoint3dKind; }
};

// A drawn line made of geometric elements.
class line : public primitive, public geom::primitive_vector {
 public:
  std::unique_ptr<primitive> clone() const override;
  void accept(visitor& v) const override;
  void accept(modifying_visitor& v) override;
  int kind() const override { return kLineKind; }

  // True when one of its 2D or 3D polylines has a vertex and its first and
  // last vertex are equal or closer than 1e-4 (squared distance below 1e-8).
  virtual bool is_closed() const;
};

// One boundary of an area: its elements in order and whether it bounds a hole.
struct area_edge : geom::primitive_vector {
  bool hole = false;
};

// A surface bounded by edges, in file order.
class area : public primitive, public std::list<area_edge> {
 public:
  std::unique_ptr<primitive> clone() const override;
  void accept(visitor& v) const override;
  void accept(modifying_visitor& v) override;
  int kind() const override { return kAreaKind; }
};

// A set of points, with per-point value tables that no block of the format fills.
class point_cloud : public primitive, public std::vector<Zav::vertex3d<double, double>> {
 public:
  std::unique_ptr<primitive> clone() const override;
  void accept(visitor& v) const override;
  void accept(modifying_visitor& v) override;
  int kind() const override { return kPointCloudKind; }

  std::map<std::uint32_t, std::vector<std::uint8_t>> byte_values;
  std::map<std::uint32_t, std::vector<std::int32_t>> integer_values;
  std::map<std::uint32_t, std::vector<float>> float_values;
  std::map<std::uint32_t, std::vector<double>> double_values;
  std::map<std::uint32_t, std::vector<std::string>> text_values;
};

// A triangulated surface: the plain mesh plus the primitive's attributes.
class triangle_mesh : public Zav::cg::triangle_mesh<Zav::vertex3d<double, double>, unsigned int>, public primitive {
 public:
  std::unique_ptr<primitive> clone() const override;
  void accept(visitor& v) const override;
  void accept(modifying_visitor& v) override;
  int kind() const override { return kTriangleMeshKind; }
};

// A text placed in the drawing.
class text_label : public primitive {
 public:
  std::unique_ptr<primitive> clone() const override;
  void accept(visitor& v) const override;
  void accept(modifying_visitor& v) override;
  int kind() const override { return kTextLabelKind; }

  Zav::vertex3d<double, double> position;
  std::string text;
  std::int32_t font_code_1 = 0;
  std::int32_t font_code_2 = 0;
  float font_size = 10.0f;
  std::int32_t alignment = 0;
  float angle = 0.0f;
  Zav::vertex<double> offset;
  bool flag_1 = false;
  bool flag_2 = true;
  double absh = 0.0;
};

}  // namespace Zav::cad
