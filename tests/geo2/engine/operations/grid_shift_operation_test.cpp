// The grid height and position operations on grids the tests write: which
// sub-grid answers a point (a single parent's children are used), failure
// marks and policies for points no grid answers, the capped inverse, the
// no-data mask, copies and the value flags.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "geo2/base/geo_error.h"
#include "geo2/engine/models/grid_height_shift.h"
#include "geo2/engine/models/grid_position_shift.h"
#include "geo2/engine/operations/grid_height_operation.h"
#include "geo2/engine/operations/grid_position_operation.h"
#include "tests/geo2/engine/operations/grid_operations_test_support.h"

namespace {

using Zav::geo2::coordinate_point;
using Zav::geo2::geo_error;
using Zav::geo2::grid_height_operation;
using Zav::geo2::grid_position_operation;
using Zav::geo2::vertex;
using zav_test::kArcSecond;
using zav_test::kDegree;

// Drops the blanks that pad a sub-grid name to its fixed width, so that it compares equal to a
// plain literal.
std::string trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Supplies the two-level NTv2 file that most of these tests open, and a lookup that tells which of
// its grids answers a point.
class GridShiftOperationTest : public zav_test::GridOperationsTest {
 protected:
  // A parent over 0..4°E × 0..4°N (1° steps, 1" north) with a denser child
  // over 1..2° × 1..2° (0.25° steps, 3" north).
  std::string ParentAndChild() {
    zav_test::ntv2_file file;
    // Each grid has one constant shift, so the size of a result alone shows which grid made it: 1″
    // for the parent, 3″ for the child.
    file.sub_grids = {SubGrid("PARENT", "NONE", 0, 0, 4, 4, 1, 1, 0),
                      SubGrid("CHILD", "PARENT", 1, 1, 2, 2, 0.25, 3, 0)};
    WriteModel("parent_child.gsb", zav_test::ntv2_bytes(file));
    return "parent_child.gsb";
  }
  static std::string NameAt(const grid_position_operation& op, double lon, double lat) {
    // Asks the operation for the grid it would use, without converting the point; null means that
    // no grid holds it.
    const auto* s = op.shift_at({lon * kDegree, lat * kDegree, 0});
    return s ? trimmed(s->shift_name()) : "(none)";
  }
};

TEST_F(GridShiftOperationTest, KindsFlagsAndTypes) {
  const std::string file = ParentAndChild();
  grid_position_operation position(0x0212, 0, -1, "ntv2", {1, 1, 1}, 0, file, "");
  EXPECT_EQ(position.type(), 9);
  // The high byte of the kind is kept and the low byte ends as 0x1F: 0x0212 gives 0x021F here, and
  // 0x1014 gives 0x101F further down.
  EXPECT_EQ(position.value_flags(), 0x021F);
  // The degree bit 0x0200 is replaced by 0x0100, so both systems of the operation work in radians
  // although the grid's kind is 0x0212.
  EXPECT_EQ(position.source_system().kind(), 0x0112);
  EXPECT_EQ(position.target_system().kind(), 0x0112);
  EXPECT_TRUE(position.gives_positions());
  EXPECT_FALSE(position.gives_heights()) << "the 0x10 height bit alone is no height grid";

  WriteModel("h.gtx", zav_test::gtx_bytes({}));
  grid_height_operation height(0x1014, 0, -1, "gtx", {1, 1, 1}, 0, "h.gtx");
  EXPECT_EQ(height.type(), 10);
  // A height grid keeps the high byte as well, but its low byte becomes 0xF0.
  EXPECT_EQ(height.value_flags(), 0x10F0);
  EXPECT_EQ(height.source_system().kind(), 0x1014) << "only a degree bit is replaced";

  // The value-flag rule holds for a later kind too.
  height.set_coordinate_kind(0x0212);
  // Setting the kind must renew both the flags and the systems; a value left from construction
  // would still show 0x10F0 and 0x1014.
  EXPECT_EQ(height.value_flags(), 0x02F0);
  EXPECT_EQ(height.source_system().kind(), 0x0112);
  position.set_coordinate_kind(0x1014);
  EXPECT_EQ(position.value_flags(), 0x101F);

  // Modes 0 and 1 are accepted as they are and an unknown one becomes −1. The fallback comes back
  // as −1 when it equals the main mode, as in (1, 1), since it would add nothing.
  EXPECT_EQ(grid_position_operation::interpolation_mode(1), 1);
  EXPECT_EQ(grid_position_operation::interpolation_mode(0), 0);
  EXPECT_EQ(grid_position_operation::interpolation_mode(7), -1);
  EXPECT_EQ(grid_position_operation::fallback_mode(1, 0), 0);
  EXPECT_EQ(grid_position_operation::fallback_mode(0, -1), -1);
  EXPECT_EQ(grid_position_operation::fallback_mode(1, 1), -1);
}

// A file with one parent uses the child that holds the point (the child's
// border stays with the parent); outside every grid nothing is shifted and
// the point is marked failed, never passed on as valid.
TEST_F(GridShiftOperationTest, SingleParentIsDescendedIntoItsChild) {
  grid_position_operation op(0x0212, 0, -1, "ntv2", {1, 1, 1}, 0, ParentAndChild(), "");
  // The file holds two sub-grids, but only the root is listed; the child is reached through its
  // parent when a point is looked up.
  ASSERT_EQ(op.shifts().size(), 1u);
  const struct {
    double lon, lat;
    const char* grid;
    double north_shift;  // arc-seconds; NaN: none
  } rows[] = {
      {1.5, 1.5, "CHILD", 3},                                         // inside the child
      {1.0, 1.5, "PARENT", 1},                                        // the child's border
      {3.5, 3.5, "PARENT", 1},                                        // the parent alone
      {10, 10, "(none)", std::numeric_limits<double>::quiet_NaN()},  // outside everything
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.grid);
    EXPECT_EQ(NameAt(op, r.lon, r.lat), r.grid);
    // The NaN in the table doubles as the expected "not covered", so covers must agree with the
    // grid that shift_at names.
    EXPECT_EQ(op.covers({r.lon * kDegree, r.lat * kDegree, 0}, 0x0112), !std::isnan(r.north_shift));
    const coordinate_point out = op.forward(Radians(r.lon, r.lat, 5));
    if (std::isnan(r.north_shift)) {
      EXPECT_EQ(out.validity(), 0x010F);
      EXPECT_FALSE(out.valid());
      // The value alone looks like a good result, so callers have to test the validity mark to
      // tell a failed point from one with a zero shift.
      EXPECT_EQ(out.position().x, r.lon * kDegree) << "mode 1 passes the input through";
      const coordinate_point back = op.reverse(Radians(r.lon, r.lat, 5));
      EXPECT_EQ(back.validity(), 0x010F);
      continue;
    }
    ASSERT_TRUE(out.valid());
    // For the child row the latitude grows by 3″, about 1.454e-5 radians; had the parent answered,
    // the difference would be 1″.
    EXPECT_NEAR(out.position().y - r.lat * kDegree, r.north_shift * kArcSecond, 1e-13);
    EXPECT_NEAR(out.position().x, r.lon * kDegree, 1e-13);
    EXPECT_EQ(out.position().z, 5);
    // The shifted point still lies in the same grid, so reverse picks the same constant shift and
    // returns to the start.
    const coordinate_point back = op.reverse(out);
    ASSERT_TRUE(back.valid());
    EXPECT_NEAR(back.position().y, r.lat * kDegree, 1e-12);
  }
}

TEST_F(GridShiftOperationTest, OverlappingRootsPreferTheOneHoldingThePointInside) {
  zav_test::ntv2_file file;
  // The two roots share 1..2°E, and their shifts of 1″ and 2″ tell them apart.
  file.sub_grids = {SubGrid("FIRST", "NONE", 0, 0, 2, 2, 0.5, 1, 0), SubGrid("SECOND", "NONE", 1, 0, 3, 2, 0.5, 2, 0)};
  WriteModel("two_roots.gsb", zav_test::ntv2_bytes(file));
  grid_position_operation op(0x0212, 0, -1, "ntv2", {1, 1, 1}, 0, "two_roots.gsb", "");
  // Neither grid is the other's parent, so both stay in the list and the operation has to choose
  // between them for every point.
  ASSERT_EQ(op.shifts().size(), 2u);
  EXPECT_EQ(NameAt(op, 2, 1), "SECOND") << "on the first's border, inside the second";
  EXPECT_EQ(NameAt(op, 1.5, 1), "FIRST") << "inside both: the first";
  EXPECT_EQ(NameAt(op, 0.5, 1), "FIRST");
  const coordinate_point out = op.forward(Radians(2, 1));
  // The conversion itself must follow the same choice as the lookup: 2″ means that the second grid
  // was used.
  EXPECT_NEAR(out.position().y - 1 * kDegree, 2 * kArcSecond, 1e-13);
}

TEST_F(GridShiftOperationTest, FailurePoliciesAndForeignPoints) {
  grid_position_operation op(0x0212, 0, -1, "ntv2", {1, 1, 1}, 0, ParentAndChild(), "");
  op.result_policy().set_mode(Zav::geo2::error_policy::kQuietNaN);
  coordinate_point out = op.forward(Radians(10, 10, 3));
  EXPECT_EQ(out.validity(), 0x010F);
  // In this mode the height is lost too, although a position grid does not shift it, while the
  // validity mark stays readable.
  EXPECT_TRUE(std::isnan(out.position().x) && std::isnan(out.position().y) && std::isnan(out.position().z));
  op.result_policy().set_mode(Zav::geo2::error_policy::kThrow);
  EXPECT_THROW(op.forward(Radians(11, 10, 3)), geo_error);
  EXPECT_THROW(op.reverse(Radians(11, 10, 3)), geo_error);

  // A point of another system: the input policy, with the same mark.
  const coordinate_point foreign("other", -1, 0x0112, {1.5 * kDegree, 1.5 * kDegree, 0});
  // The result policy is still set to throw, yet this call returns: a foreign point is handled by
  // the input policy, which has its own mode.
  out = op.forward(foreign);
  EXPECT_EQ(out.validity(), 0x010F);
  EXPECT_EQ(out.position().x, foreign.position().x);
  op.input_policy().set_mode(Zav::geo2::error_policy::kThrow);
  EXPECT_THROW(op.forward(foreign), geo_error);
}

TEST_F(GridShiftOperationTest, UnknownFormats) {
  try {
    // The position operation loads its grid in the constructor and throws there, so no half-built
    // object is left behind.
    grid_position_operation op(0x0212, 0, -1, "nosuch", {1, 1, 1}, 0, "a", "");
    FAIL() << "no loader for the format";
  } catch (const geo_error& e) {
    EXPECT_STREQ(e.what(), "grid_2d_loader::create - Could not create loader for format: 'nosuch'");
  }
  // The height operation treats the same unknown format differently: construction succeeds with an
  // empty shift list, and every later conversion is marked as failed.
  grid_height_operation height(0x0212, 0, -1, "nosuch", {1, 1, 1}, 0, "a");
  EXPECT_EQ(height.shifts().size(), 0u);
  EXPECT_EQ(height.shift(0), nullptr);
  const coordinate_point out = height.forward(Radians(1, 1, 10));
  EXPECT_EQ(out.validity(), 0x020F) << "a height grid marks 0x200";
  // The height comes back as it went in, so only the mark shows that nothing was applied.
  EXPECT_EQ(out.position().z, 10);
  // With no shift to judge them, values are refused.
  EXPECT_FALSE(height.check_values({1.0}));
}

// A shift whose correction is k − x sends the fixed-point iteration back and
// forth between two estimates: it stops after twenty corrections on the
// estimate it started from and keeps the input height.
TEST_F(GridShiftOperationTest, InverseStopsAfterTwentyCorrections) {
  zav_test::grid_spec g;
  // Both estimates of the cycle, 3 and 10, must lie on the grid (columns 0 to 12); leaving it
  // would end the iteration for another reason.
  g.columns = 13, g.rows = 5;
  g.value = [](unsigned c, unsigned) { return 10.0 - c; };
  WriteModel("x.gtx", zav_test::gtx_bytes(g));
  // A zero grid for y, so that only x moves during the iteration.
  g.value = [](unsigned, unsigned) { return 0.0; };
  WriteModel("y.gtx", zav_test::gtx_bytes(g));
  grid_position_operation op(0x1014, 0, -1, "gtx", {1, 1, 1}, 0, "x.gtx", "y.gtx");
  const coordinate_point in("", -1, 0x1014, {3, 2, 7});
  // With k = 10 and an input of 3 the next estimate is 3 + (10 − x): from 3 it gives 10, from 10
  // it gives 3 again, and so on without end. The cap is what ends the loop.
  const coordinate_point back = op.reverse(in);
  // Reaching the cap is not reported as a failure, so the result counts as valid.
  ASSERT_TRUE(back.valid());
  EXPECT_NEAR(back.position().x, 3, 1e-9) << "no convergence: the starting estimate after an even count";
  EXPECT_EQ(back.position().z, 7);

  // A well-behaved correction converges to the true inverse.
  g.value = [](unsigned c, unsigned r) { return 0.1 * c + 0.05 * r; };
  WriteModel("x2.gtx", zav_test::gtx_bytes(g));
  grid_position_operation smooth(0x1014, 0, -1, "gtx", {1, 1, 1}, 0, "x2.gtx", "y.gtx");
  const coordinate_point there = smooth.forward(coordinate_point("", -1, 0x1014, {4.3, 2.2, 1}));
  const coordinate_point home = smooth.reverse(there);
  EXPECT_NEAR(home.position().x, 4.3, 1e-4);
  // The y grid is zero, so y returns almost exactly, whereas x is only as good as the point at
  // which the iteration stops.
  EXPECT_NEAR(home.position().y, 2.2, 1e-12);
}

// A loader that reports its no-data value and no value range gives every
// shift a mask of that value, kept by the list's copies and the operation's.
TEST_F(GridShiftOperationTest, NoDataMaskReachesTheStoredShifts) {
  zav_test::grid_spec g;
  g.columns = 4, g.rows = 4;
  // Only one corner node has no data, so the same grid offers both a cell that must fail and cells
  // that must work.
  g.value = [](unsigned c, unsigned r) { return c == 0 && r == 0 ? -999.0 : 2.0; };
  WriteModel("masked.ngs", zav_test::ngs_bytes(g));
  grid_height_operation op(0x1014, 0, -1, "ngs", {1, 1, 1}, -999, "masked.ngs");
  ASSERT_EQ(op.shifts().size(), 1u);
  EXPECT_EQ(op.no_data_value(), -999);
  EXPECT_FALSE(op.check_values({-999.0}));
  EXPECT_TRUE(op.check_values({2.0}));
  const auto copy = op.clone();
  // clone returns a pointer to a base type, hence the cast; the reference is valid only as long as
  // copy is.
  auto& copied = static_cast<grid_height_operation&>(*copy);
  for (grid_height_operation* o : {&op, &copied}) {
    // The cell of this point touches the masked corner. Without the mask, −999 would be blended
    // into the height and give a wrong but plausible-looking result.
    EXPECT_EQ(o->forward(coordinate_point("", -1, 0x1014, {0.2, 0.2, 50})).validity(), 0x020F);
    const coordinate_point good = o->forward(coordinate_point("", -1, 0x1014, {2.5, 2.5, 50}));
    ASSERT_TRUE(good.valid());
    // Every node of this cell holds 2, and forward subtracts it: 50 − 2 = 48.
    EXPECT_NEAR(good.position().z, 48, 1e-9);
    const coordinate_point back = o->reverse(good);
    EXPECT_NEAR(back.position().z, 50, 1e-9);
  }
  EXPECT_EQ(copied.shifts().size(), 1u);
}

TEST_F(GridShiftOperationTest, CopiesRebuildTheirShiftsAndConvertAlike) {
  grid_position_operation op(0x0212, 0, -1, "ntv2", {1, 1, 1}, 0, ParentAndChild(), "");
  const auto copy = op.clone();
  auto& copied = static_cast<grid_position_operation&>(*copy);
  ASSERT_EQ(copied.shifts().size(), 1u);
  // The copy must own its shifts. Sharing them would tie its results to the lifetime of the
  // original's, which release drops.
  EXPECT_NE(copied.shift(0), op.shift(0));
  EXPECT_EQ(NameAt(copied, 1.5, 1.5), "CHILD");
  // Compared exactly, because both read the same nodes from the same file and do the same
  // arithmetic.
  EXPECT_EQ(copied.forward(Radians(1.5, 1.7)).position().y, op.forward(Radians(1.5, 1.7)).position().y);
  EXPECT_EQ(op.shift(99), op.shift(0)) << "out of range: the first";
  // The file's ellipsoids decide the direction.
  EXPECT_TRUE(op.from_ellipsoid_matches(Zav::geo2::ellipsoid::from_semi_minor_axis(6378206.4, 6356583.8), 0.001));
  EXPECT_TRUE(op.to_ellipsoid_matches(Zav::geo2::ellipsoid::from_semi_minor_axis(6378137.0, 6356752.314), 0.001));
  // The source ellipsoid offered as the target must be refused: the semi-major axes differ by 69.4
  // m against a tolerance of 0.001.
  EXPECT_FALSE(op.to_ellipsoid_matches(Zav::geo2::ellipsoid::from_semi_minor_axis(6378206.4, 6356583.8), 0.001));
  op.release();
  EXPECT_EQ(op.shifts().size(), 0u);
  // After release the operation can still be called; a point that the child answered before is now
  // marked like any point outside the grids.
  EXPECT_EQ(op.forward(Radians(1.5, 1.5)).validity(), 0x010F);
}

TEST_F(GridShiftOperationTest, NodeQueries) {
  grid_position_operation op(0x0212, 0, -1, "ntv2", {1, 1, 1}, 0, ParentAndChild(), "");
  std::vector<double> node;
  // Index 0 is the parent, the only listed shift, and its nodes stand 1° apart from 0°, so node
  // (1, 1) is at 1°E 1°N.
  ASSERT_TRUE(op.read_existing_node(0, 1, 1, node));
  // Longitude and latitude in radians come first, followed by the two shift values that are
  // checked below.
  ASSERT_EQ(node.size(), 4u);
  EXPECT_NEAR(node[0], 1 * kDegree, 1e-12);
  EXPECT_NEAR(node[1], 1 * kDegree, 1e-12);
  EXPECT_TRUE(op.check_values({node[2], node[3]}));
  EXPECT_TRUE(op.read_node(0, 1, 1, node));
  // The parent has five nodes each way, so an index of 100 is refused instead of being clamped to
  // the edge.
  EXPECT_FALSE(op.read_node(0, 100, 1, node));
  Zav::geo2::node_range range;
  ASSERT_TRUE(op.read_nodes_around({3.5 * kDegree, 3.5 * kDegree, 0}, range));
  // 3.5° lies between nodes 3 and 4, and the range starts at the lower one in both directions.
  EXPECT_EQ(range.first_column, 3u);
  EXPECT_EQ(range.first_row, 3u);
  // A longitude of 30° is far east of the grid, so there are no surrounding nodes, and the call
  // returns false.
  EXPECT_FALSE(op.read_nodes_around({30 * kDegree, 3.5 * kDegree, 0}, range));
}

}  // namespace
