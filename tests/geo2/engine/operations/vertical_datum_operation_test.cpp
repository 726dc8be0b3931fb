// Vertical datum, engineering datum and fixed shift operations: separations
// from fixed offsets and geoid grids, the height bits, cached results, the
// model list, failures marked rather than given a separation of 0, and GIGS
// 5210 (Caspian and Baltic 1977 heights).
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>

#include "geo2/base/geo_error.h"
#include "geo2/engine/operations/engineering_datum_operation.h"
#include "geo2/engine/operations/fixed_shift_operation.h"
#include "geo2/engine/operations/grid_height_operation.h"
#include "geo2/engine/operations/vertical_datum_operation.h"
#include "tests/geo2/engine/operations/fakes.h"
#include "tests/geo2/engine/operations/grid_operations_test_support.h"
#include "tests/geo2/support/gigs_file.h"

namespace {

using namespace Zav::geo2;

// Points, operations and models all carry this name, which is how an operation without an index
// recognises its own points.
constexpr const char* kDatum = "ED50";

// Kind 0x1014 has height bit 0x10, for ellipsoidal heights; vertical() below uses 0x1024, with bit
// 0x20 instead. The other bits are the same. The default position is the centre of the grid used
// further down.
coordinate_point ellipsoidal(double z, double x = 500000, double y = 6000000) {
  return coordinate_point(kDatum, -1, 0x1014, {x, y, z});
}
coordinate_point vertical(double z, double x = 500000, double y = 6000000) {
  return coordinate_point(kDatum, -1, 0x1024, {x, y, z});
}

// Takes ownership, sets the name and hands the operation back, so construction and naming fit in
// one expression.
std::unique_ptr<vertical_datum_operation> named(std::unique_ptr<vertical_datum_operation> op) {
  op->set_name(kDatum);
  return op;
}

// A model that subtracts 10 m and counts its calls.
test::transform_operation counting_model(std::shared_ptr<std::atomic<int>> calls) {
  // Forward subtracts and reverse adds, and both add to one counter. The shared pointer lets a
  // test read the count while the model holds the transforms.
  return test::transform_operation(13, kind_any, kDatum, kDatum,
                                   std::make_unique<test::counting_shift>(vertex{0, 0, -10}, calls),
                                   std::make_unique<test::counting_shift>(vertex{0, 0, 10}, calls));
}

TEST(VerticalDatumOperation, FixedOffsetBothWays) {
  // The offset is added to an ellipsoidal height to give the vertical one: 50 - 10 = 40, and the
  // reverse restores 50.
  fixed_shift_operation offset({0, 0, -10}, kDatum, -1);
  auto op = named(std::make_unique<vertical_datum_operation>(std::vector<const operation*>{&offset}));
  EXPECT_EQ(op->type(), 2);
  const coordinate_point down = op->forward(ellipsoidal(50));
  ASSERT_TRUE(down.valid());
  EXPECT_EQ(down.position().z, 40);
  EXPECT_EQ(down.kind(), 0x1024);
  const coordinate_point up = op->reverse(down);
  ASSERT_TRUE(up.valid());
  EXPECT_EQ(up.position().z, 50);
  EXPECT_EQ(up.kind(), 0x1014);
  // The separation is the ellipsoidal minus the vertical height, so an offset of -10 reads as +10.
  EXPECT_EQ(op->separation(ellipsoidal(0)), 10.0);
}

TEST(VerticalDatumOperation, NoModelsSwitchesTheHeightBitOnly) {
  auto op = named(std::make_unique<vertical_datum_operation>());
  const coordinate_point down = op->forward(ellipsoidal(50));
  EXPECT_EQ(down.kind(), 0x1024);
  EXPECT_EQ(down.position().z, 50);
  EXPECT_TRUE(down.valid());
  // Both directions succeed without models: the height is taken as it is, and only its bit changes
  // from 0x20 to 0x10.
  EXPECT_EQ(op->reverse(vertical(7)).kind(), 0x1014);
  EXPECT_EQ(op->reverse(vertical(7)).position().z, 7);
}

TEST(VerticalDatumOperation, CachedResultAndTheModelList) {
  auto calls = std::make_shared<std::atomic<int>>(0);
  test::transform_operation model = counting_model(calls);
  auto op = named(std::make_unique<vertical_datum_operation>());
  // An added model is kept by address, not copied, so it must outlive its place in the list.
  // Adding it twice applies it twice, and null is ignored, which leaves two entries after three
  // calls.
  op->add_model_operation(&model);
  op->add_model_operation(&model);
  op->add_model_operation(nullptr);
  EXPECT_EQ(op->model_operations().size(), 2u);
  // Both entries apply: 50 - 10 - 10 = 30.
  EXPECT_EQ(op->forward(ellipsoidal(50)).position().z, 30);
  // Remembers the count and does not expect a fixed number, since only the absence of further
  // calls matters.
  const int after_first = *calls;
  EXPECT_EQ(op->forward(ellipsoidal(50)).position().z, 30);
  EXPECT_EQ(*calls, after_first) << "the same position reuses the cached target";
  op->remove_model_operation(&model);
  EXPECT_TRUE(op->model_operations().empty()) << "every duplicate removed";
  // A new height avoids the result kept for 50, so the emptied list really is evaluated and leaves
  // 51 unchanged.
  EXPECT_EQ(op->forward(ellipsoidal(51)).position().z, 51);

  // Built from a list it owns clones; a copy clones again.
  auto owning = named(std::make_unique<vertical_datum_operation>(std::vector<const operation*>{&model, nullptr}));
  ASSERT_EQ(owning->model_operations().size(), 1u);
  EXPECT_NE(owning->model_operations()[0], &model);
  const auto copy = owning->clone();
  EXPECT_EQ(copy->forward(ellipsoidal(50)).position().z, 40);
  // The list holds a clone, so removal needs the clone's address; passing the original model's
  // address would match nothing.
  owning->remove_model_operation(owning->model_operations()[0]);
  EXPECT_TRUE(owning->model_operations().empty());
}

TEST(VerticalDatumOperation, SelfTestsAndForeignPoints) {
  auto op = named(std::make_unique<vertical_datum_operation>());
  op->set_index(4);
  EXPECT_EQ(op->match_type_index(2, 4), op.get());
  EXPECT_EQ(op->match_type_kind_index(2, 0x0112, 4), op.get()) << "the kind is not looked at";
  EXPECT_EQ(op->match_type_index(3, 4), nullptr);
  EXPECT_EQ(op->match_type_kind_name(2, 0, kDatum), op.get());
  // Back to no index, so that the points below, which also have index -1, are matched by name.
  op->set_index(-1);
  // The source side takes ellipsoidal heights and the target side vertical ones, so the same
  // vertical point is refused by one and accepted by the other.
  EXPECT_FALSE(op->accepts_source(vertical(1)));
  EXPECT_TRUE(op->accepts_target(vertical(1)));
  const coordinate_point foreign("other", -1, 0x1014, {1, 2, 3});
  // A point of another system fails the input policy and is marked with 0x0100, unlike a missing
  // height value, which is marked with 0x0200. Under kThrow the same input raises an error
  // instead.
  EXPECT_EQ(op->forward(foreign).validity(), 0x010F);
  op->input_policy().set_mode(error_policy::kThrow);
  EXPECT_THROW(op->forward(foreign), geo_error);
}

// A geoid grid that does not cover the point fails the height: the result
// policy and the mark 0x200, not a separation of 0.
class VerticalDatumGridTest : public zav_test::GridOperationsTest {};

TEST_F(VerticalDatumGridTest, UncoveredPointFailsItsHeight) {
  zav_test::grid_spec g;
  // Three nodes at 1000 m spacing cover x from 499000 to 501000 and y from 5999000 to 6001000. The
  // default test position falls on the middle node, and the constant value of 40 gives 100 - 40 =
  // 60.
  g.columns = 3, g.rows = 3;
  g.x_min = 499000, g.y_min = 5999000, g.x_step = 1000, g.y_step = 1000;
  g.value = [](unsigned, unsigned) { return 40.0; };
  WriteModel("geoid.gtx", zav_test::gtx_bytes(g));
  grid_height_operation geoid(0x1014, 0, -1, "gtx", {1, 1, 1}, 0, "geoid.gtx");
  geoid.set_name(kDatum);
  auto op = named(std::make_unique<vertical_datum_operation>(std::vector<const operation*>{&geoid}));
  const coordinate_point covered = op->forward(ellipsoidal(100));
  ASSERT_TRUE(covered.valid());
  EXPECT_NEAR(covered.position().z, 60, 1e-9);
  EXPECT_NEAR(op->reverse(covered).position().z, 100, 1e-9);

  // Only x moves, to 900000, far beyond the grid's edge at 501000.
  const coordinate_point outside = op->forward(ellipsoidal(100, 900000));
  EXPECT_EQ(outside.validity(), 0x020F);
  EXPECT_EQ(outside.position().z, 100) << "mode 1 passes the height through, marked";
  // The result policy decides what a failed height looks like: passed through or NaN. The mark is
  // the same in both modes, so callers should test validity and not the number.
  op->result_policy().set_mode(error_policy::kQuietNaN);
  const coordinate_point nan = op->reverse(vertical(100, 900000));
  EXPECT_EQ(nan.validity(), 0x020F);
  EXPECT_TRUE(std::isnan(nan.position().z));
  // Only the height is replaced by NaN; the horizontal position survives.
  EXPECT_EQ(nan.position().x, 900000);

  // A model in another system needs the owner's conversion; without an
  // owner there is no value either.
  geoid.set_name("elsewhere");
  // The name is changed before this operation is built, because the list constructor clones the
  // model as it is at that moment.
  auto unreachable = named(std::make_unique<vertical_datum_operation>(std::vector<const operation*>{&geoid}));
  EXPECT_EQ(unreachable->forward(ellipsoidal(100)).validity(), 0x020F);
}

TEST(EngineeringDatumOperation, WithAndWithoutItsGrid) {
  // Null is allowed and means no shift: the position passes unchanged and only the kind is
  // altered.
  engineering_datum_operation bare(nullptr);
  EXPECT_EQ(bare.type(), 3);
  const coordinate_point in("", -1, 0x1014, {10, 20, 30});
  const coordinate_point out = bare.forward(in);
  EXPECT_EQ(out.position(), in.position());
  EXPECT_EQ(out.kind(), 0x101C) << "0x08 added to the point's kind";
  EXPECT_TRUE(out.valid());

  // The transform is a temporary destroyed at the end of this statement, so the operation must
  // have made its own copy for the later calls to work.
  engineering_datum_operation shifted(std::make_unique<test::counting_shift>(
                                          vertex{1, 2, 3}, std::make_shared<std::atomic<int>>(0))
                                          .get());
  const coordinate_point there = shifted.forward(in);
  EXPECT_EQ(there.position(), (vertex{11, 22, 33}));
  EXPECT_EQ(there.kind(), 0x101C);
  // The reverse subtracts the shift and clears 0x08 again, turning 0x1018 into 0x1010.
  const coordinate_point back = shifted.reverse(coordinate_point("", -1, 0x1018, {11, 22, 33}));
  EXPECT_EQ(back.position(), (vertex{10, 20, 30}));
  EXPECT_EQ(back.kind(), 0x1010);
  // A point that already carries 0x08 belongs to the target side and is refused as a source.
  EXPECT_FALSE(shifted.accepts_source(coordinate_point("", -1, 0x101C, {})));
  EXPECT_EQ(shifted.forward(coordinate_point("x", -1, 0x1014, {1, 1, 1})).validity(), 0x010F);
  const auto copy = shifted.clone();
  EXPECT_EQ(copy->forward(in).position(), (vertex{11, 22, 33}));
}

TEST(FixedShiftOperation, AnyKindOfItsSystem) {
  fixed_shift_operation op({1, 2, 3}, "S", 5);
  EXPECT_EQ(op.type(), 13);
  // The shift is added to all three components whatever the kind, so one operation serves each of
  // these kinds without converting anything.
  for (coordinate_kind kind : {0x0112, 0x1014, 0x1024, 0x1011}) {
    const coordinate_point out = op.forward(coordinate_point("", 5, kind, {10, 10, 10}));
    EXPECT_EQ(out.position(), (vertex{11, 12, 13})) << kind;
    EXPECT_TRUE(out.valid());
    EXPECT_EQ(op.reverse(out).position(), (vertex{10, 10, 10}));
  }
  // Index 6 does not match the operation's 5, so the input is rejected and marked.
  EXPECT_EQ(op.forward(coordinate_point("", 6, 0x1014, {10, 10, 10})).validity(), 0x010F);
  EXPECT_EQ(op.match_type_index(13, 5), &op);
  EXPECT_EQ(op.match_type_kind_name(13, 0, "S"), &op);
  EXPECT_EQ(op.match_type_index(2, 5), nullptr);
  fixed_shift_operation two({0, 0, 1}, "A", "B", 1, 2);
  // When source and target differ, a lookup by the target's index also finds the operation.
  EXPECT_EQ(two.match_type_index(13, 2), &two);
  op.release();
  // Releasing resets the offsets to zero, so read them before calling it.
  EXPECT_EQ(op.offsets(), (vertex{0, 0, 0}));
}

// GIGS 5210: Caspian heights are Baltic 1977 heights + 28 m. Caspian has no
// model, Baltic 1977 one fixed offset of 28 m; the chain runs Caspian ↔
// ellipsoidal ↔ Baltic.
TEST(VerticalDatumOperation, Gigs5210VerticalOffsets) {
  const auto path = test::find_gigs_file("GIGS_tfm_5210_VertOff_output");
  // The data file is optional, so its absence skips the test; a file that is found but cannot be
  // read fails it.
  if (!path) GTEST_SKIP() << "GIGS file GIGS_tfm_5210_VertOff_output not found under the shared data folder";
  const auto file = test::gigs_file::read(*path);
  ASSERT_TRUE(file);
  auto caspian = named(std::make_unique<vertical_datum_operation>());
  // The sign follows the forward direction: a Caspian height of 28 becomes ellipsoidal 28, then
  // Baltic 28 - 28 = 0. The other direction adds 28 back.
  fixed_shift_operation offset({0, 0, -28}, kDatum, -1);
  auto baltic = named(std::make_unique<vertical_datum_operation>(std::vector<const operation*>{&offset}));
  int rows = 0;
  for (const auto& row : file->rows()) {
    SCOPED_TRACE(row.text(0));
    const double caspian_height = row.number(3), baltic_height = row.number(5);
    if (file->direction(row) == "FORWARD") {
      // Without a model, the reverse step only relabels the Caspian height as ellipsoidal, which
      // is the kind the Baltic operation accepts as input.
      const coordinate_point h = caspian->reverse(vertical(caspian_height));
      const coordinate_point out = baltic->forward(h);
      ASSERT_TRUE(out.valid());
      EXPECT_NEAR(out.position().z, baltic_height, 0.01);
    } else {
      const coordinate_point h = baltic->reverse(vertical(baltic_height));
      const coordinate_point out = caspian->forward(h);
      ASSERT_TRUE(out.valid());
      EXPECT_NEAR(out.position().z, caspian_height, 0.01);
    }
    ++rows;
  }
  // Guards against a file that parses but yields almost no rows, in which case the loop would pass
  // without testing anything.
  EXPECT_GT(rows, 5);
}

}  // namespace
