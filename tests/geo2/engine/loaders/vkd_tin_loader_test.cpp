// The vkd TIN reader over files written with the test vkd writer: the mesh
// and area layers by exact name, the first mesh, curved areas, layer names
// from the settings, bad files, and its registration.
#include <gtest/gtest.h>

#include "geo2/engine/loaders/loader_registry.h"
#include "geo2/engine/loaders/vkd_tin_loader.h"
#include "tests/geo2/engine/loaders/loader_test_support.h"
#include "tests/geo2/engine/models/tin_test_support.h"
#include "tests/geometry/sd_test_writer.h"

namespace {

using Zav::geo2::loader_registry;
using Zav::geo2::vkd::vkd_loader;
using namespace zav_test::tin;

// Tests build the bytes of a model file with the test writers and pass them to Load, which writes
// them to disk, reads them with a new vkd_loader and leaves the result in mesh_ and areas_ for
// comparison. Where the initial content of the area list or the state of the registry matters, a
// test uses its own loader instead. Layer names come from the settings and prototypes live in the
// shared registry, so the tests on these set up that state before they load or look up.
class VkdTinLoaderTest : public zav_test::LoaderTest {
 protected:
  // Loads the bytes written as a model file; the mesh and areas read land in
  // mesh_ and areas_.
  bool Load(const std::string& bytes) {
    vkd_loader loader;
    loader.set_file(WriteModel("tin.vkd", bytes));
    // Both results are emptied before the read: load leaves the area list untouched when it meets
    // no area, so a second Load in one test could otherwise pass on the results of the first.
    mesh_ = mesh();
    areas_.clear();
    const bool loaded = loader.load(mesh_, areas_);
    // The flag of the loader has to agree with the return value after failures too, so it is
    // checked on every Load rather than in a test of its own.
    EXPECT_EQ(loader.loaded(), loaded);
    return loaded;
  }

  mesh mesh_;
  Zav::geo2::tin_loader::area_list areas_;
};

TEST_F(VkdTinLoaderTest, ReadsTheMeshAndTheAreas) {
  ASSERT_TRUE(Load(square_file(true)));
  EXPECT_EQ(mesh_.vertices, square_mesh().vertices);
  EXPECT_EQ(mesh_.triangles, square_mesh().triangles);
  ASSERT_EQ(areas_.size(), 1u);
  ASSERT_EQ(areas_[0].size(), 1u);
  EXPECT_FALSE(areas_[0][0].hole);
  EXPECT_EQ(areas_[0][0].vertices.size(), 4u);
  // The second vertex pins the order of the points as well as their values; a count of 4 alone
  // would not notice a reordered ring.
  EXPECT_EQ(areas_[0][0].vertices[1], (Zav::vertex<double>(5, 0)));
}

TEST_F(VkdTinLoaderTest, TakesTheFirstMeshAlsoInsideNestedGroups) {
  const mesh a = square_mesh();
  const std::vector<point3> other{{0, 0, 9}, {1, 0, 9}, {0, 1, 9}};
  const std::string nested = zav_test::vkd::level(zav_test::vkd::make_tag("grup"),
                                                  {mesh_block(a.vertices, a.triangles)});
  // Position in the layer decides, not depth: the nested mesh comes first here and wins over the
  // direct one. The next load swaps the two, and then the direct mesh is taken.
  ASSERT_TRUE(Load(vkd_file({layer("GEOIDPOINTS", {nested, mesh_block(other, {{0, 1, 2}})})})));
  EXPECT_EQ(mesh_.vertices, a.vertices);
  ASSERT_TRUE(Load(vkd_file({layer("GEOIDPOINTS", {mesh_block(other, {{0, 1, 2}}), nested})})));
  EXPECT_EQ(mesh_.vertices, other);
}

TEST_F(VkdTinLoaderTest, AreasKeepHolesAndCurvedAreasBecomeEmpty) {
  const mesh m = square_mesh();
  // Ring coordinates are x, y pairs, so six numbers make three points. The first area has an outer
  // ring and a hole; the second is marked as curved by the trailing true and must keep its place
  // as an empty entry, which is why two areas are expected below.
  const std::string areas = layer(
      "GEOIDAREA", {area_block({{false, {0, 0, 10, 0, 10, 10}}, {true, {1, 1, 2, 1, 2, 2}}}),
                    area_block({{false, {0, 0, 5, 0, 5, 5}}}, true)});
  ASSERT_TRUE(Load(vkd_file({layer("GEOIDPOINTS", {mesh_block(m.vertices, m.triangles)}), areas})));
  ASSERT_EQ(areas_.size(), 2u);
  ASSERT_EQ(areas_[0].size(), 2u);
  EXPECT_TRUE(areas_[0][1].hole);
  EXPECT_TRUE(areas_[1].empty());
}

TEST_F(VkdTinLoaderTest, ReadsTheVkdDataOfATaggedDataContainer) {
  ASSERT_TRUE(Load(zav_test::sd::vkd_container(square_file(true))));
  EXPECT_EQ(mesh_.triangles.size(), 2u);
  EXPECT_EQ(areas_.size(), 1u);
  // A container whose first tags are others holds no layer.
  using namespace zav_test::sd;
  // Tag 1600 announces 4 bytes and "abcd" supplies them, so the container is well formed and the
  // load fails for want of a layer, not because of a wrong length.
  EXPECT_FALSE(Load(header() + tag(77, 0) + tag(1600, 4) + "abcd" + end_tag()));
}

TEST_F(VkdTinLoaderTest, LayerNamesMatchExactly) {
  const mesh m = square_mesh();
  for (const char* name : {"geoidpoints", "GEOIDPOINTS ", "GEOIDPOINT", ""})
    EXPECT_FALSE(Load(vkd_file({layer(name, {mesh_block(m.vertices, m.triangles)})}))) << '"' << name << '"';
  // The first top-level element of the name holds the mesh layer.
  EXPECT_FALSE(Load(vkd_file({layer("GEOIDPOINTS", {}), layer("GEOIDPOINTS", {mesh_block(m.vertices, m.triangles)})})));
}

TEST_F(VkdTinLoaderTest, LayerNamesComeFromTheSettings) {
  zav_test::settings_value("geoid_layer_name", "HEIGHTS");
  zav_test::settings_value("area_layer_name", "LIMITS");
  const mesh m = square_mesh();
  // The names from the settings replace the default ones instead of adding to them, so the file
  // that loads in the other tests is refused here.
  EXPECT_FALSE(Load(square_file(true)));
  ASSERT_TRUE(Load(vkd_file({layer("LIMITS", {area_block({{false, {0, 0, 5, 0, 5, 5}}})}),
                             layer("HEIGHTS", {mesh_block(m.vertices, m.triangles)})})));
  EXPECT_EQ(areas_.size(), 1u);
}

TEST_F(VkdTinLoaderTest, MissingAreaLayerGivesTheMeshWithoutAreas) {
  vkd_loader loader;
  loader.set_file(WriteModel("tin.vkd", square_file(false)));
  mesh m;
  // The list starts with one ring, and the fixture's Load is not used because it would clear it. A
  // size of 1 afterwards shows that the loader neither empties the list nor appends to it.
  Zav::geo2::tin_loader::area_list areas{{Zav::cg::ring{{{0, 0}, {1, 0}, {1, 1}}, false}}};
  EXPECT_TRUE(loader.load(m, areas));
  EXPECT_EQ(areas.size(), 1u);  // untouched: no area was met
  EXPECT_EQ(m.triangles.size(), 2u);
}

TEST_F(VkdTinLoaderTest, PointsOnlyOrBadFilesGiveFalse) {
  using namespace zav_test::vkd;
  // An element with a single 3D position is valid content for a layer but holds no mesh, so the
  // load must give false.
  const std::string icon = level(make_tag("icon"), {block(make_tag("pos3"), 0, f64s({1, 2, 3}))});
  EXPECT_FALSE(Load(vkd_file({layer("GEOIDPOINTS", {icon})})));
  const std::string whole = square_file(true);
  // The cuts run from an empty file to one that lacks just its last 3 bytes, so a file whose end
  // alone is missing must be refused too.
  for (std::size_t cut : {std::size_t{0}, std::size_t{5}, std::size_t{20}, whole.size() / 2, whole.size() - 3})
    EXPECT_FALSE(Load(whole.substr(0, cut))) << cut;
  EXPECT_FALSE(Load("not a graphics file at all"));
  vkd_loader missing;
  missing.set_file("no such file.vkd");
  mesh m;
  Zav::geo2::tin_loader::area_list areas;
  EXPECT_FALSE(missing.load(m, areas));
}

TEST_F(VkdTinLoaderTest, RegistersOnePrototypeUntilTheRegistryIsReleased) {
  // Starts from a known state, as another test may have left a vkd prototype behind.
  loader_registry::release();
  EXPECT_EQ(loader_registry::find_tin_loader("vkd"), nullptr);
  vkd_loader().register_loader();
  Zav::geo2::tin_loader* first = loader_registry::find_tin_loader("vkd");
  ASSERT_NE(first, nullptr);
  EXPECT_NE(dynamic_cast<vkd_loader*>(first), nullptr);
  // A second registration keeps the prototype already there, so a pointer obtained earlier by
  // find_tin_loader stays the current one.
  vkd_loader().register_loader();
  EXPECT_EQ(loader_registry::find_tin_loader("vkd"), first);
  auto clone = loader_registry::clone_tin_loader("vkd");
  EXPECT_NE(dynamic_cast<vkd_loader*>(clone.get()), nullptr);
  loader_registry::release();
  EXPECT_EQ(loader_registry::find_tin_loader("vkd"), nullptr);
  // The gtx grid loader is found again straight after a release, while vkd comes back only by an
  // explicit register_loader.
  EXPECT_NE(loader_registry::find_grid_loader("gtx"), nullptr);
  vkd_loader().register_loader();
  EXPECT_NE(loader_registry::find_tin_loader("vkd"), nullptr);
  loader_registry::release();
}

}  // namespace
