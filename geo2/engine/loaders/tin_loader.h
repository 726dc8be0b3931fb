// Zav::geo2::tin_loader, the base of the readers of triangle-network height
// models: a model file's triangles with their 3D vertices and the areas the
// network covers. Concrete readers register a prototype in the loader
// registry's TIN map, as the grid formats do in theirs.
#pragma once

#include <memory>
#include <vector>

#include "geo2/engine/loaders/loader.h"
#include "geometry/cg/ring.h"
#include "geometry/cg/triangle_mesh.h"
#include "geometry/cg/vertex.h"

namespace Zav::geo2 {

class tin_loader : public loader {
 public:
  using mesh = Zav::cg::triangle_mesh<Zav::vertex3d<double, double>, unsigned>;
  // Each area is a list of rings (outer boundary and holes).
  using area_list = std::vector<std::vector<Zav::cg::ring>>;

  tin_loader() = default;
  tin_loader(const tin_loader& other) = default;
  ~tin_loader() override = default;

  // Registers a prototype of the concrete reader under its format name
  // (register_tin_loader keeps an earlier one).
  void register_loader() override = 0;
  // A new reader of the same concrete type copied from this one.
  virtual std::unique_ptr<tin_loader> clone() const = 0;
  // Reads the file at the current path into `triangles` and `areas`; true
  // when the model was read.
  virtual bool load(mesh& triangles, area_list& areas) = 0;
};

// Registers the prototype under the name unless one is registered already;
// the registry stores a clone.
void register_tin_loader(const std::string& name, const tin_loader& prototype);

}  // namespace Zav::geo2
