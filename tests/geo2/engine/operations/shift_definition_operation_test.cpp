// The operations that grid-shift definitions build: what they hand the grid
// operations (scales, codes, files), which kind of operation by value kind,
// and the cached operation dropped when the definition changes.
#include <gtest/gtest.h>

#include "geo2/engine/models/shift_presets.h"
#include "geo2/engine/operations/grid_height_operation.h"
#include "geo2/engine/operations/grid_position_operation.h"
#include "tests/geo2/engine/operations/grid_operations_test_support.h"

namespace {

using Zav::geo2::coordinate_point;
using Zav::geo2::grid_height_operation;
using Zav::geo2::grid_position_operation;
using Zav::geo2::shift;
using Zav::geo2::shift_grid;
using Zav::geo2::shift_nadcon;

// Tests write a pair under a stem, build a definition on its two files and measure the shift
// through NorthShift. Constant node values make the expected shift the same wherever the point
// falls in the grid.
class ShiftDefinitionOperationTest : public zav_test::GridOperationsTest {
 protected:
  // A NADCON pair of 24 × 3 nodes over 0..23°E × 0..2°N with constant
  // arc-seconds (longitude, latitude).
  void WritePair(const std::string& stem, double lon_seconds, double lat_seconds) {
    // One grid layout serves both files, and only the value function is swapped between the two
    // writes. The .los and .las files therefore have matching nodes, as a pair needs.
    zav_test::grid_spec g;
    g.columns = 24, g.rows = 3;
    g.value = [=](unsigned, unsigned) { return lon_seconds; };
    WriteNadcon(stem + ".los", zav_test::nadcon_bytes(g));
    g.value = [=](unsigned, unsigned) { return lat_seconds; };
    WriteNadcon(stem + ".las", zav_test::nadcon_bytes(g));
  }
  static double NorthShift(Zav::geo2::operation& op) {
    // The point lies inside the grid and halfway between nodes in both directions. Subtracting the
    // input latitude and dividing by one arc-second turns the result back into the unit the file
    // was written in.
    const coordinate_point out = op.forward(Radians(5.5, 1.5));
    EXPECT_TRUE(out.valid());
    return (out.position().y - 1.5 * zav_test::kDegree) / zav_test::kArcSecond;
  }
};

TEST_F(ShiftDefinitionOperationTest, NadconPairGetsItsScalesInOrder) {
  WritePair("a", 0, 2);
  shift_nadcon definition("a.los", "a.las");
  auto* op = dynamic_cast<grid_position_operation*>(definition.get_operation());
  ASSERT_NE(op, nullptr);
  // A factor of 1/3600 turns arc-seconds into degrees. Of the three scales only the second is
  // negative, so swapping entries would reverse the direction of a shift.
  EXPECT_EQ(op->scales()[0], 1.0 / 3600);
  EXPECT_EQ(op->scales()[1], -1.0 / 3600);
  EXPECT_EQ(op->scales()[2], 1.0 / 3600);
  EXPECT_EQ(op->format_name(), "nadcon");
  EXPECT_EQ(op->value_flags(), 0x021F);
  ASSERT_EQ(op->shifts().size(), 1u);
  // Only the size of the shift is compared here; its sign is left open by fabs.
  EXPECT_NEAR(std::fabs(NorthShift(*op)), 2, 1e-9);
  EXPECT_EQ(definition.get_operation(), op) << "built once, then cached";
}

TEST_F(ShiftDefinitionOperationTest, InterpolationGivesTheFallbackCode) {
  WritePair("a", 0, 2);
  const struct {
    int interpolation, fallback;
  } rows[] = {{1, 0}, {0, -1}, {-1, -1}};
  for (const auto& r : rows) {
    shift_nadcon definition("a.los", "a.las");
    definition.set_interpolation(r.interpolation);
    auto op = definition.create_operation();
    auto* grid = dynamic_cast<grid_position_operation*>(op.get());
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->interpolation_code(), r.interpolation);
    EXPECT_EQ(grid->fallback_code(), r.fallback) << r.interpolation;
  }
}

TEST_F(ShiftDefinitionOperationTest, ValueKindChoosesTheOperation) {
  // A definition with nothing set has no value kind to build from and gives a null pointer, so
  // callers have to test the result.
  EXPECT_EQ(shift_grid().create_operation(), nullptr);
  shift_grid height;
  height.set_value_kind(shift::kHeightValues);
  height.set_coordinate_kind(0x0212);
  height.set_grid_format(9);  // whatever the format, a height operation
  // The test never writes this file, and the operation is still created: a missing grid does not
  // stop the definition from building it.
  height.set_height_file("none.gtx");
  auto op = height.create_operation();
  ASSERT_NE(dynamic_cast<grid_height_operation*>(op.get()), nullptr);
  EXPECT_EQ(op->type(), 10);
}

// A definition changed after its first use builds its operation anew.
TEST_F(ShiftDefinitionOperationTest, ChangesDropTheCachedOperation) {
  WritePair("a", 0, 2);
  WritePair("b", 0, 5);
  shift_nadcon definition("a.los", "a.las");
  EXPECT_NEAR(std::fabs(NorthShift(*definition.get_operation())), 2, 1e-9);
  // The operation is fetched again after the setters instead of being kept in a variable, because
  // a change drops the cached object and an earlier pointer must not be used afterwards.
  definition.set_x_file("b.los");
  definition.set_y_file("b.las");
  EXPECT_NEAR(std::fabs(NorthShift(*definition.get_operation())), 5, 1e-9);

  shift_nadcon other("a.los", "a.las");
  // This call fills the cache of other with the 2-second operation. Reading 5 seconds after the
  // assignment shows that the assignment discarded it and did not just copy the file names.
  ASSERT_NE(other.get_operation(), nullptr);
  other = definition;
  EXPECT_NEAR(std::fabs(NorthShift(*other.get_operation())), 5, 1e-9);

  const shift_nadcon copy = definition;
  EXPECT_EQ(copy.current_operation(), nullptr) << "a copy starts without an operation";
  // A change of the mask value alone is enough to drop the cache. The check uses
  // current_operation(), which reports what is held, since get_operation() would build a new one.
  definition.set_mask_value(-5);
  EXPECT_EQ(definition.current_operation(), nullptr);
}

}  // namespace
