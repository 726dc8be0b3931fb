// The TIN reader of the suite's vkd graphics files: the mesh layer holds the
// triangle mesh whose vertex heights are the corrections, the area layer the
// polygons where the TIN holds. Also the two CAD visitors that collect them.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "geo2/engine/loaders/tin_loader.h"
#include "geometry/cad/primitives.h"
#include "geometry/cad/visitor.h"
#include "geometry/cg/ring.h"

namespace Zav::cad {

// Takes the first triangle mesh met (nested groups included) and ignores
// the rest.
class mesh_visitor : public visitor {
 public:
  void visit(const triangle_mesh& mesh) override;

  bool found = false;
  std::vector<Zav::vertex3d<double, double>> vertices;
  std::vector<std::array<unsigned int, 3>> triangles;
};

// Converts every area met into a list of rings, one per edge with its hole
// flag, made of the edge's 2D polylines; an area holding any other element
// (arcs, splines, 3D lines) converts to an empty area.
class area_visitor : public visitor {
 public:
  void visit(const area& a) override;

  bool found = false;
  std::vector<std::vector<Zav::cg::ring>> areas;
};

// The top-level child of `root` whose "name" text attribute is exactly
// `name` (length and bytes); throws std::runtime_error "no group element
// named '<name>' found" when none is.
const primitive& find_named_element(const group& root, const std::string& name);

}  // namespace Zav::cad

namespace Zav::geo2::vkd {

class vkd_loader : public tin_loader {
 public:
  vkd_loader() = default;
  vkd_loader(const vkd_loader& other) = default;
  ~vkd_loader() override = default;

  // Registers a default vkd_loader under "vkd" (an earlier one stays).
  void register_loader() override;
  std::unique_ptr<tin_loader> clone() const override;
  // Reads the file at the loader's path. The layers are named by the
  // settings "geoid_layer_name" and "area_layer_name" (process-wide
  // defaults "GEOIDPOINTS", "GEOIDAREA"). The mesh layer's first triangle
  // mesh replaces `triangles` and sets the loaded flag; the areas met in the
  // area layer replace `areas` when there is at least one. Nothing escapes:
  // an unreadable file or a missing layer ends the reading, and the answer
  // is the loaded flag (true when only the area layer failed).
  bool load(mesh& triangles, area_list& areas) override;
};

}  // namespace Zav::geo2::vkd
