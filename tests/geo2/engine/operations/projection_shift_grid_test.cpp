// A projection definition with a shift grid: the grid correction follows the
// map projection forward and is undone in reverse, copies convert alike,
// and setting, copying and clearing the grid keep the definition whole.
#include <gtest/gtest.h>

#include <cmath>

#include "geo2/engine/models/shift_presets.h"
#include "geo2/engine/projections/projection.h"
#include "geo2/engine/projections/transverse_mercator.h"
#include "tests/geo2/engine/operations/grid_operations_test_support.h"

namespace {

using namespace Zav::geo2;
using zav_test::kDegree;

// Builds a definition from a transverse Mercator and a shift grid, then checks its conversions and
// its ownership of the grid. SetUp projects one point, writes two small model files around the
// result and hands both parts to the definition. The conversion test compares against that plain
// projected position plus the constant corrections. The other test moves, swaps, assigns and
// clears definitions and looks at which grid and cached operation remain.
class ProjectionShiftGridTest : public zav_test::GridOperationsTest {
 protected:
  void SetUp() override {
    GridOperationsTest::SetUp();
    const transverse_mercator tm;
    // The uncorrected projected position, needed first because the grid is placed around it.
    tm.apply(en_, {3 * kDegree, 10 * kDegree, 0});
    zav_test::grid_spec g;
    g.columns = 4, g.rows = 4;
    // The first line lies 1500 below the floored position and the step is 1000, so lines fall at
    // -1500, -500 and 500 around it. The point lands between the second and third, away from the
    // edge.
    g.x_min = std::floor(en_.x) - 1500, g.y_min = std::floor(en_.y) - 1500, g.x_step = 1000, g.y_step = 1000;
    // The same value at every node, so interpolation gives 7 wherever the point falls in the grid.
    g.value = [](unsigned, unsigned) { return 7.0; };
    WriteModel("corr_e.bin", zav_test::east_north_bytes(g));
    g.value = [](unsigned, unsigned) { return -3.0; };
    WriteModel("corr_n.bin", zav_test::east_north_bytes(g));
    grid_.set_x_file("corr_e.bin");
    grid_.set_y_file("corr_n.bin");
    grid_.set_scales({-1, -1, -1});
    definition_.set_map_projection(tm);
    definition_.set_shift_grid(grid_);
  }
  vertex en_;
  shift_projected grid_;
  projection definition_{"TM with correction"};
};

TEST_F(ProjectionShiftGridTest, CorrectionFollowsTheProjection) {
  for (const projection* p : {&definition_}) {
    auto op = p->create_operation();
    ASSERT_NE(op, nullptr);
    const coordinate_point in("WGS 84", -1, 0x0112, {3 * kDegree, 10 * kDegree, 4});
    const coordinate_point out = op->forward(in);
    ASSERT_TRUE(out.valid());
    // The stored 7 and -3 are expected to be added to the projected coordinates as they are, with
    // the scales set to -1.
    EXPECT_NEAR(out.position().x, en_.x + 7, 1e-6);
    EXPECT_NEAR(out.position().y, en_.y - 3, 1e-6);
    const coordinate_point back = op->reverse(out);
    EXPECT_NEAR(back.position().x, 3 * kDegree, 1e-12);
    EXPECT_NEAR(back.position().y, 10 * kDegree, 1e-12);
  }
  const projection copy = definition_;
  ASSERT_NE(copy.get_shift_grid(), nullptr);
  EXPECT_NE(copy.get_shift_grid(), definition_.get_shift_grid());
  auto a = definition_.create_operation();
  auto b = copy.create_operation();
  // A slightly different point from the one SetUp projected. The original and the copy have to
  // agree exactly, not just within a tolerance.
  const coordinate_point in("WGS 84", -1, 0x0112, {3.0001 * kDegree, 10.0002 * kDegree, 0});
  EXPECT_EQ(a->forward(in).position(), b->forward(in).position());
}

TEST_F(ProjectionShiftGridTest, SettingCopyingAndClearing) {
  const shift_grid* held = definition_.get_shift_grid();
  definition_.set_shift_grid(*held);  // a copy of the grid already held
  // Fetched again instead of read through the earlier pointer, which the call may have left
  // pointing at a released grid.
  ASSERT_NE(definition_.get_shift_grid(), nullptr);
  EXPECT_TRUE(definition_.get_shift_grid()->full_equals(grid_));

  projection moved = std::move(definition_);
  EXPECT_NE(moved.get_shift_grid(), nullptr);
  projection other("other");
  other.swap(moved);
  EXPECT_NE(other.get_shift_grid(), nullptr);
  // The other definition had no grid, so after the swap the moved one has none.
  EXPECT_EQ(moved.get_shift_grid(), nullptr);
  projection assigned;
  assigned = other;
  EXPECT_TRUE(assigned.get_shift_grid()->full_equals(grid_));

  // Fills the cache first; otherwise the null check after the grid changes would pass without
  // proving anything.
  ASSERT_NE(assigned.get_operation(), nullptr);
  // A null pointer removes the grid, and the map projection is left alone.
  assigned.set_shift_grid(std::unique_ptr<shift_grid>());
  EXPECT_EQ(assigned.get_shift_grid(), nullptr);
  EXPECT_EQ(assigned.current_operation(), nullptr) << "a changed grid drops the cached operation";
  other.clear();
  EXPECT_EQ(other.get_shift_grid(), nullptr);
  EXPECT_EQ(other.get_map_projection(), nullptr);
  // With the map projection cleared as well, no operation can be built, so the result is null and
  // not an exception.
  EXPECT_EQ(other.create_operation(), nullptr);
}

}  // namespace
