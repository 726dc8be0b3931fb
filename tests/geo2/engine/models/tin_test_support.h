// Builders of the TIN tests and fuzz seeds: meshes in memory and vkd files
// (written with the test-only vkd writer) holding a mesh layer and an area
// layer, plus the fixture that registers the vkd TIN reader.
#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "geo2/engine/loaders/loader_registry.h"
#include "geo2/engine/models/tin_shift.h"
#include "geo2/engine/loaders/vkd_tin_loader.h"
#include "tests/geometry/vkd_test_writer.h"

namespace zav_test::tin {

using mesh = Zav::geo2::tin_shift::mesh;
using point3 = Zav::vertex3d<double, double>;
using corner_list = std::vector<std::array<unsigned, 3>>;

// A triangle-mesh block of the vertices and triangles.
inline std::string mesh_block(const std::vector<point3>& vertices, const corner_list& triangles) {
  using namespace zav_test::vkd;
  std::string v;
  for (const auto& p : vertices) v += f64s({p.x, p.y, p.z});
  std::string t;
  for (const auto& c : triangles) t += u32(c[0]) + u32(c[1]) + u32(c[2]);
  return level(make_tag("tmsh"), {block(make_tag("vtcs"), 0, v), block(make_tag("trgs"), 0, t)});
}

// An area block of rings (hole flag, x y pairs), each ring one 2D polyline;
// `arc` adds a circular arc to the first ring.
inline std::string area_block(const std::vector<std::pair<bool, std::vector<double>>>& rings, bool arc = false) {
  using namespace zav_test::vkd;
  std::vector<std::string> children;
  for (std::size_t i = 0; i < rings.size(); ++i) {
    children.push_back(block(make_tag("edge"), 0, u8(rings[i].first ? 1 : 0)));
    std::string xy;
    for (double value : rings[i].second) xy += f64(value);
    children.push_back(block(make_tag("glin"), 0, xy));
    if (arc && i == 0) children.push_back(block(make_tag("garc"), 0, f64s({0, 1, 2, 2, 0.5}) + u8(0)));
  }
  return level(make_tag("area"), children);
}

// A top-level group named `name` holding the blocks.
inline std::string layer(const std::string& name, const std::vector<std::string>& children) {
  using namespace zav_test::vkd;
  std::vector<std::string> all{block(make_tag("layr"), 0, name)};
  all.insert(all.end(), children.begin(), children.end());
  return level(make_tag("grup"), all);
}

// A whole file whose root group holds the blocks (the layers).
inline std::string vkd_file(const std::vector<std::string>& blocks) {
  using namespace zav_test::vkd;
  return header() + level(make_tag("grup"), blocks);
}

// The heights of the plane the tests correct with.
inline double plane(double x, double y) { return 3 + 0.01 * x - 0.02 * y; }

// A square of 4 vertices (side 10, heights on the plane) and its 2 triangles.
inline mesh square_mesh(bool with_triangles = true) {
  mesh m;
  for (auto [x, y] : std::vector<std::pair<double, double>>{{0, 0}, {10, 0}, {10, 10}, {0, 10}})
    m.vertices.emplace_back(x, y, plane(x, y));
  if (with_triangles) m.triangles = {{0, 1, 2}, {0, 2, 3}};
  return m;
}

// A jittered n x n lattice of spacing 1 with plane heights (no triangles);
// the jitter is a fixed hash of the node, below 0.3.
inline mesh lattice(unsigned n) {
  mesh m;
  m.vertices.reserve(std::size_t{n} * n);
  for (unsigned r = 0; r < n; ++r)
    for (unsigned c = 0; c < n; ++c) {
      const unsigned h = (r * 73856093u) ^ (c * 19349663u);
      const double jx = ((h % 1000) / 1000.0 - 0.5) * 0.6;
      const double jy = (((h / 1000) % 1000) / 1000.0 - 0.5) * 0.6;
      const double x = c + jx, y = r + jy;
      m.vertices.emplace_back(x, y, plane(x, y));
    }
  return m;
}

// The standard TIN file: the square's mesh in "GEOIDPOINTS" and, when asked,
// an area over its left half in "GEOIDAREA".
inline std::string square_file(bool with_area, bool with_triangles = true) {
  const mesh m = square_mesh(with_triangles);
  std::vector<std::string> blocks{layer("GEOIDPOINTS", {mesh_block(m.vertices, m.triangles)})};
  if (with_area) blocks.push_back(layer("GEOIDAREA", {area_block({{false, {0, 0, 5, 0, 5, 10, 0, 10}}})}));
  return vkd_file(blocks);
}

}  // namespace zav_test::tin
