// The TIN shift definition and the TIN height operation over vkd files in a
// temporary model folder: the round trip, failures through the policies,
// copies, missing readers and files, meshes that need or refuse a
// triangulation, and two threads on one operation.
#include <cmath>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "geo2/engine/loaders/loader.h"
#include "geo2/engine/loaders/loader_registry.h"
#include "geo2/engine/models/shift_tin.h"
#include "geo2/engine/models/tin_shift_operation.h"
#include "geo2/engine/loaders/vkd_tin_loader.h"
#include "geo2/engine/operations/coordinate_point.h"
#include "tests/geo2/engine/loaders/loader_test_support.h"
#include "tests/geo2/engine/models/tin_test_support.h"

namespace {

using Zav::geo2::coordinate_point;
using Zav::geo2::loader_registry;
using Zav::geo2::shift_tin;
using Zav::geo2::tin_height_operation;
using namespace zav_test::tin;

// Writes small vkd files, lets a shift definition turn each into a height operation, and checks
// the heights and failure flags that come back. Build is the usual path: the bytes become a model
// file, the definition picks the reader by format and the operation loads the mesh. The fixture's
// reader registry is shared state, so it is emptied around each test. Expected heights come from
// the plane the meshes were built on, which makes them independent of the triangle that answers.
constexpr int kVkdFormat = 20;
constexpr std::uint16_t kHeightFailed = 0x0200;

// The kind 0x1014 matches the operation's source system; a point of another kind goes to the input
// policy instead of the mesh.
coordinate_point Point(double x, double y, double z) { return coordinate_point("", -1, 0x1014, {x, y, z}); }

class TinOperationTest : public zav_test::LoaderTest {
 protected:
  // The registry is emptied before the vkd reader is added, so readers left by another test cannot
  // answer for the format. A test that wants no reader releases the registry again.
  void SetUp() override {
    LoaderTest::SetUp();
    loader_registry::release();
    Zav::geo2::vkd::vkd_loader().register_loader();
  }
  void TearDown() override {
    loader_registry::release();
    LoaderTest::TearDown();
  }

  // The operation of a TIN shift definition on the bytes written as a model.
  std::unique_ptr<tin_height_operation> Build(const std::string& bytes, const std::string& name = "tin.vkd") {
    shift_tin definition;
    definition.set_grid_format(kVkdFormat);
    // WriteModel has to run before create_operation, which opens the file by this name.
    definition.set_file_name(WriteModel(name, bytes));
    auto op = definition.create_operation();
    auto* tin = dynamic_cast<tin_height_operation*>(op.get());
    EXPECT_NE(tin, nullptr);
    // Ownership moves to the derived pointer returned below. Without this release both smart
    // pointers would delete the same operation. If the cast gives null, the expectation above
    // fails and the caller gets a null pointer.
    op.release();
    return std::unique_ptr<tin_height_operation>(tin);
  }

  // Asks for both signs of failure: the height bit has to be set and the point has to count as
  // invalid.
  static bool Failed(const coordinate_point& p) { return (p.validity() & kHeightFailed) != 0 && !p.valid(); }
};

// A value kind other than heights turns the operation type to 0, and create_operation then returns
// null instead of throwing. Equality covers the file name and the scales, so two definitions of
// one file still differ once a scale changes.
TEST(ShiftTinTest, DefinitionBuildsTheHeightOperationOnlyForHeights) {
  shift_tin definition;
  EXPECT_EQ(definition.name(), "TIN shift");
  EXPECT_EQ(definition.shift_kind(), 1);
  EXPECT_EQ(definition.value_kind(), 240);
  EXPECT_EQ(definition.coordinate_kind(), 0x1014);
  EXPECT_EQ(definition.operation_type(), 12);
  definition.set_value_kind(15);
  EXPECT_EQ(definition.operation_type(), 0);
  EXPECT_EQ(definition.create_operation(), nullptr);

  shift_tin a, b;
  a.set_file_name("one.vkd");
  b.set_file_name("two.vkd");
  EXPECT_FALSE(a.equals(b));
  b.set_file_name("one.vkd");
  EXPECT_TRUE(a.equals(b));
  const auto copy = a.clone();
  ASSERT_NE(dynamic_cast<shift_tin*>(copy.get()), nullptr);
  EXPECT_EQ(dynamic_cast<shift_tin*>(copy.get())->file_name(), "one.vkd");
  b.set_scales({1, 1, 2});
  EXPECT_FALSE(a.equals(b));
}

TEST_F(TinOperationTest, ForwardThenReverseReturnsTheHeight) {
  auto op = Build(square_file(true));
  EXPECT_EQ(op->type(), 12);
  EXPECT_EQ(op->unit_flags(), 0x10F0);
  EXPECT_EQ(op->format_name(), "vkd");
  EXPECT_EQ(op->source_system().kind(), 0x1014);
  EXPECT_EQ(op->tin().model().triangles.size(), 2u);
  EXPECT_EQ(op->tin().areas().size(), 1u);
  // The last two points are corners of the area, so its border counts as inside. At (2, 3) the
  // plane gives 3 + 0.02 - 0.06 = 2.96 and forward turns 100 into 97.04. The plan position stays
  // as it was, so reverse finds the same correction and adds it back.
  for (auto [x, y] : std::vector<std::pair<double, double>>{{2, 3}, {4.5, 9}, {0, 0}, {5, 10}}) {
    const coordinate_point there = op->forward(Point(x, y, 100));
    ASSERT_TRUE(there.valid()) << x << " " << y;
    EXPECT_NEAR(there.position().z, 100 - plane(x, y), 1e-12);
    EXPECT_EQ(there.position().x, x);
    const coordinate_point back = op->reverse(there);
    ASSERT_TRUE(back.valid());
    EXPECT_NEAR(back.position().z, 100, 1e-9);
  }
}

// The three modes differ in what a miss leaves behind: 1 keeps the input height, 2 replaces the
// height with NaN but keeps x and y, and 3 throws. The first two also flag the point as failed.
TEST_F(TinOperationTest, PointsOutsideGoToTheResultPolicy) {
  auto op = Build(square_file(true));
  // (8, 2) lies in a triangle but outside the area.
  op->result_policy().set_mode(1);
  coordinate_point out = op->forward(Point(8, 2, 100));
  EXPECT_TRUE(Failed(out));
  EXPECT_EQ(out.position().z, 100);
  out = op->reverse(Point(8, 2, 50));
  EXPECT_TRUE(Failed(out));
  EXPECT_EQ(out.position().z, 50);

  op->result_policy().set_mode(2);
  out = op->forward(Point(8, 3, 100));
  EXPECT_TRUE(Failed(out));
  EXPECT_TRUE(std::isnan(out.position().z));
  EXPECT_EQ(out.position().x, 8);

  op->result_policy().set_mode(3);
  EXPECT_THROW(op->forward(Point(20, 3, 100)), Zav::geo2::geo_error);
  EXPECT_THROW(op->reverse(Point(8, 4, 100)), Zav::geo2::geo_error);
  // A point served after the failures is corrected again.
  EXPECT_TRUE(op->forward(Point(1, 1, 100)).valid());
}

// The kind 0x0112 differs from the source kind, so the general failure bit is tested here, not the
// height bit that a miss in the mesh sets.
TEST_F(TinOperationTest, ForeignPointGoesToTheInputPolicy) {
  auto op = Build(square_file(true));
  const coordinate_point out = op->forward(coordinate_point("", -1, 0x0112, {0.1, 0.2, 3}));
  EXPECT_NE(out.validity() & coordinate_point::kFailed, 0);
  EXPECT_FALSE(out.valid());
}

// The original is destroyed before the copy is used, so the copy cannot lean on its loader or
// mesh. Cloning goes through the loader: once release has dropped it, a further clone has no file
// to read and fails each point it is given.
TEST_F(TinOperationTest, CopyReadsTheFileAgainAndOutlivesTheOriginal) {
  auto op = Build(square_file(true));
  auto copy = op->clone();
  const std::string path = op->loader()->path();
  op.reset();
  const coordinate_point out = copy->forward(Point(2, 3, 100));
  ASSERT_TRUE(out.valid());
  EXPECT_NEAR(out.position().z, 100 - plane(2, 3), 1e-12);
  auto* tin = dynamic_cast<tin_height_operation*>(copy.get());
  ASSERT_NE(tin, nullptr);
  EXPECT_EQ(tin->loader()->path(), path);
  tin->release();
  EXPECT_EQ(tin->loader(), nullptr);
  // Without a loader the copy starts empty.
  const auto empty = tin->clone();
  EXPECT_TRUE(Failed(empty->forward(Point(2, 4, 100))));
}

// The bytes describe a good mesh; only the registry is empty. Creation still succeeds, with a null
// loader and no triangles, and the failure shows up point by point in both directions.
TEST_F(TinOperationTest, WithoutTheVkdReaderEveryPointFails) {
  const std::string bytes = square_file(false);
  loader_registry::release();
  auto op = Build(bytes);
  EXPECT_EQ(op->loader(), nullptr);
  EXPECT_FALSE(op->tin().has_triangles());
  EXPECT_TRUE(Failed(op->forward(Point(2, 3, 100))));
  EXPECT_TRUE(Failed(op->reverse(Point(2, 3, 100))));
}

TEST_F(TinOperationTest, PointOnlyMeshIsTriangulatedOnLoad) {
  auto op = Build(square_file(false, false));
  EXPECT_EQ(op->tin().model().triangles.size(), 2u);
  // The plane at (7, 2) is 3 + 0.07 - 0.04 = 3.03, so a height of 0 comes out as -3.03.
  const coordinate_point out = op->forward(Point(7, 2, 0));
  ASSERT_TRUE(out.valid());
  EXPECT_NEAR(out.position().z, -plane(7, 2), 1e-12);

  // A distance limit below every edge keeps the triangulation; an angle
  // limit of 90 then removes the right-angled triangles.
  zav_test::settings_value("tin_link_distance_m", "1");
  zav_test::settings_value("tin_link_angle_deg", "90");
  auto pruned = Build(square_file(false, false), "pruned.vkd");
  EXPECT_FALSE(pruned->tin().has_triangles());
}

TEST_F(TinOperationTest, UnusableMeshesLeaveTheTinEmpty) {
  const std::vector<point3> line{{0, 0, 1}, {1, 1, 1}, {2, 2, 1}, {3, 3, 1}};
  auto collinear = Build(vkd_file({layer("GEOIDPOINTS", {mesh_block(line, {})})}));
  EXPECT_FALSE(collinear->tin().has_triangles());
  EXPECT_TRUE(Failed(collinear->forward(Point(1, 1, 0))));

  // The width from -1e308 to 1e308 is 2e308, beyond the largest double, so it becomes infinite and
  // no grid cell size can be derived from it.
  const std::vector<point3> far{{-1e308, 0, 1}, {1e308, 0, 1}, {0, 1e308, 1}};
  auto unindexable = Build(vkd_file({layer("GEOIDPOINTS", {mesh_block(far, {{0, 1, 2}})})}), "far.vkd");
  EXPECT_FALSE(unindexable->tin().has_triangles());

  auto not_a_file = Build("garbage", "garbage.vkd");
  // A loader exists even for garbage, because the format and not the content selects it. Callers
  // must look at has_triangles to learn whether a mesh was read.
  EXPECT_NE(not_a_file->loader(), nullptr);
  EXPECT_FALSE(not_a_file->tin().has_triangles());
  EXPECT_TRUE(Failed(not_a_file->forward(Point(1, 1, 0))));
}

TEST_F(TinOperationTest, CurvedAreasAreDropped) {
  const mesh m = square_mesh();
  auto op = Build(vkd_file({layer("GEOIDPOINTS", {mesh_block(m.vertices, m.triangles)}),
                            layer("GEOIDAREA", {area_block({{false, {0, 0, 5, 0, 5, 5}}}, true)})}));
  EXPECT_TRUE(op->tin().areas().empty());
  // The corners of the dropped area, (0, 0), (5, 0) and (5, 5), do not enclose (8, 2). The point
  // is valid because an operation without areas answers wherever a triangle lies.
  EXPECT_TRUE(op->forward(Point(8, 2, 0)).valid());
}

TEST_F(TinOperationTest, MissingFileThrowsOnlyWithoutQuietFail) {
  shift_tin definition;
  definition.set_grid_format(kVkdFormat);
  definition.set_file_name("missing.vkd");
  auto quiet = definition.create_operation();
  ASSERT_NE(quiet, nullptr);
  EXPECT_TRUE(Failed(quiet->forward(Point(1, 1, 0))));
  // The switch belongs to the loader class and not to this definition, so the same definition that
  // just gave a failing operation now throws.
  Zav::geo2::loader::set_quiet_fail(false);
  EXPECT_THROW(definition.create_operation(), Zav::geo2::file_not_found);
}

TEST_F(TinOperationTest, TwoThreadsGetTheSingleThreadedResults) {
  mesh points = lattice(40);
  auto op = Build(vkd_file({layer("GEOIDPOINTS", {mesh_block(points.vertices, {})})}));
  ASSERT_TRUE(op->tin().has_triangles());
  const auto convert = [&](int first, std::vector<double>& out) {
    for (int i = 0; i < 2000; ++i) {
      // Both coordinates stay in [1, 38). The lattice nodes run from 0 to 39 with a jitter below
      // 0.3, so each point has a triangle. The offsets start the runs apart, at (8.3, 4.1) and
      // (15.6, 7.2), which makes the threads want different triangles from the one operation.
      const double x = 1 + std::fmod(first * 7.3 + i * 0.731, 37), y = 1 + std::fmod(first * 3.1 + i * 1.37, 37);
      const coordinate_point r = op->forward(Point(x, y, 10));
      // A failed point is stored as NaN, which equals nothing, so a failure in a thread also
      // breaks the exact comparison below.
      out.push_back(r.valid() ? r.position().z : std::nan(""));
    }
  };
  std::vector<double> single_a, single_b, a, b;
  convert(1, single_a);
  convert(2, single_b);
  // Each thread fills its own vector; only the operation is shared. The vectors may be read only
  // after both joins.
  std::thread ta([&] { convert(1, a); });
  std::thread tb([&] { convert(2, b); });
  ta.join();
  tb.join();
  ASSERT_EQ(a.size(), single_a.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_FALSE(std::isnan(single_a[i]));
    EXPECT_EQ(a[i], single_a[i]);
    EXPECT_EQ(b[i], single_b[i]);
  }
}

}  // namespace
