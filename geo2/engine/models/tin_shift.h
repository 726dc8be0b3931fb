// Zav::geo2::tin_shift, the height correction of a triangulated irregular
// network: (x, y, z) becomes (x, y, z - N) with N the height, at (x, y), of
// the plane through the triangle holding the point; and reverse_tin_shift,
// its twin that adds N.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "geo2/engine/models/bounded_shift.h"
#include "geo2/engine/models/spatial_grid.h"
#include "geometry/cg/ring.h"
#include "geometry/cg/triangle_mesh.h"
#include "geometry/cg/vertex.h"

namespace Zav::geo2 {

// The mesh (vertex z = the correction), optional areas limiting where it
// answers, a spatial index of the triangles and the current triangle.
// Threads: prepare moves the current triangle that apply uses, so one shift
// serves one thread at a time; callers that share one lock around the
// prepare-apply pair (the TIN operation does).
class tin_shift : public bounded_shift {
 public:
  using mesh = Zav::cg::triangle_mesh<Zav::vertex3d<double, double>, unsigned int>;
  using area_list = std::vector<Zav::cg::area>;
  using triangle = std::array<Zav::vertex3d<double, double>, 3>;

  // Empty mesh, no index, no areas, zero current triangle, index -1.
  tin_shift();
  // The base, the mesh and the areas, then rebuild().
  tin_shift(const tin_shift& other);
  tin_shift& operator=(const tin_shift&) = delete;
  ~tin_shift() override;

  // (x, y, z - h) with h the height of the current triangle's plane at
  // (x, y); containment is not tested (prepare chose the triangle). Throws
  // undefined_result with the point when the triangle has no plane height
  // (corners collinear in plan, a normal of length 0 or not finite).
  vertex& apply(vertex& out, const vertex& in) const override;
  std::unique_ptr<transform> clone() const override;
  // A reverse_tin_shift over the same mesh with every vertex height negated.
  std::unique_ptr<transform> inverse() const override;
  coordinate_kind source_kind() const override { return 0x1014; }
  coordinate_kind target_kind() const override { return 0x1014; }
  const std::type_info& type_descriptor() const override { return typeid(tin_shift); }
  std::uint32_t tag() const override { return make_tag("ftin"); }

  // False without triangles or outside (contains). Otherwise the current
  // triangle, then the triangles of the point's index cell (or all of them
  // without an index) are tested with the tolerance of `kind`; each becomes
  // current before its test. On a miss triangle 0 becomes current and the
  // answer is false. The point is not changed.
  bool prepare(vertex& point, coordinate_kind kind) override;
  // The rectangle, and with areas: inside one of them, boundary included.
  bool contains(const vertex& v) const override;
  // The rectangle exclusive, and with areas: inside one, boundary excluded.
  bool strictly_inside(const vertex& v) const override;

  // Copies the mesh and the areas (each only when it is not this shift's
  // own), then rebuild(). Throws geo_error "tin_shift::set_model - invalid
  // mesh" for a non-finite vertex coordinate or a triangle index beyond the
  // vertices; the shift then keeps its previous state.
  void set_model(const mesh& triangles, const area_list& areas);
  // Triangulates the vertices (at least 3) and, with `prune`, removes long
  // and flat triangles ("tin_link_distance_m", "tin_link_angle_deg"); then
  // drops the areas and rebuilds. Passes on the triangulation's
  // std::runtime_error, leaving no triangles.
  void prepare_mesh(bool prune);
  // Rectangle from all vertices, triangle 0 current, a new spatial index
  // sized so a cell of the covered part holds about ten triangles. Throws
  // std::invalid_argument from the index for a rectangle it cannot divide.
  void rebuild();

  bool has_triangles() const noexcept { return !mesh_.triangles.empty(); }
  void clear_areas() noexcept { areas_.clear(); }
  const mesh& model() const noexcept { return mesh_; }
  const area_list& areas() const noexcept { return areas_; }
  const spatial_grid<>* index() const noexcept { return index_.get(); }
  int current_index() const noexcept { return current_index_; }
  const triangle& current_triangle() const noexcept { return current_; }
  // Searches every triangle instead of the index cell (a reference for
  // tests and benchmarks); the index is kept.
  void set_brute_force(bool on) noexcept { brute_force_ = on; }

  // Point-in-triangle test with tolerance t: the signed distances to the
  // three edges (divided by the edges' 3D lengths) all >= -t or all <= t.
  static bool triangle_contains(const triangle& corners, double x, double y, double t);
  // The comparison tolerance of a coordinate kind's unit bits.
  static double kind_tolerance(coordinate_kind kind);

 protected:
  // Negates every vertex height (the reverse twin's data), then rebuilds.
  void negate_heights();

 private:
  friend class reverse_tin_shift;
  bool test_triangle(std::size_t index, double x, double y, double t);
  void set_current(std::size_t index);
  void triangulate();

  mesh mesh_;
  std::unique_ptr<spatial_grid<>> index_;
  area_list areas_;
  triangle current_{};
  int current_index_ = -1;
  bool brute_force_ = false;
};

// The reverse twin: the same mesh with negated heights, so the same apply
// adds the forward correction back.
class reverse_tin_shift : public tin_shift {
 public:
  reverse_tin_shift() = default;
  reverse_tin_shift(const reverse_tin_shift& other) = default;
  // A copy of the forward shift with its heights negated.
  explicit reverse_tin_shift(const tin_shift& forward);

  std::unique_ptr<transform> clone() const override;
  // A tin_shift with the heights negated back.
  std::unique_ptr<transform> inverse() const override;
  const std::type_info& type_descriptor() const override { return typeid(reverse_tin_shift); }
  std::uint32_t tag() const override { return make_tag("rtin"); }
};

}  // namespace Zav::geo2
