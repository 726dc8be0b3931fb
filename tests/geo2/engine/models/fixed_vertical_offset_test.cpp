// Fixed vertical offsets and the equality rule of vertical models: units,
// validity (NaN and infinite offsets refused), matching by datum index or
// name, clear, accuracy fall-back and the fixed shift operation.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "geo2/engine/models/model_settings.h"
#include "geo2/engine/models/fixed_vertical_offset.h"
#include "geo2/engine/operations/fixed_shift_operation.h"

namespace {

using namespace Zav::geo2;

// A fixed offset is built from a value, a unit, a datum name and a datum index, and is held in the
// base unit from then on. Its validity decides whether an operation can be made from it, and
// matches compares two models by offset and datum. The tests follow this path from construction to
// the shift operation, then cover clearing, copying and the accuracy.
TEST(FixedVerticalOffset, ValueInAUnitAndItsOperation) {
  // 25 units of 0.01 are stored as 0.25, and the unit reported afterwards has factor 1; applying
  // the unit again would scale the value twice.
  fixed_vertical_offset offset(25, unit_of_measure(0.01, 1), "Baltic", 3);
  EXPECT_DOUBLE_EQ(offset.offset(), 0.25);
  EXPECT_TRUE(offset.is_valid());
  EXPECT_EQ(offset.model_kind(), 2);
  EXPECT_EQ(offset.operation_type(), 13);
  EXPECT_EQ(offset.value_unit().factor(), 1.0);
  operation* op = offset.get_operation();
  ASSERT_NE(op, nullptr);
  auto* shift = dynamic_cast<fixed_shift_operation*>(op);
  ASSERT_NE(shift, nullptr);
  EXPECT_EQ(shift->offsets().x, 0.0);
  EXPECT_EQ(shift->offsets().y, 0.0);
  // The operation carries the offset with its sign turned: 0.25 becomes a z shift of −0.25, with x
  // and y left at 0.
  EXPECT_DOUBLE_EQ(shift->offsets().z, -0.25);
  EXPECT_EQ(op->system_name(), "Baltic");
  EXPECT_EQ(op->datum_index(), 3);
  EXPECT_EQ(offset.get_operation(), op) << "kept by the builder";
}

TEST(FixedVerticalOffset, UnsetNanAndInfiniteOffsetsAreInvalid) {
  const double inf = std::numeric_limits<double>::infinity();
  for (fixed_vertical_offset offset :
       {fixed_vertical_offset(), fixed_vertical_offset(std::nan(""), "A", 1), fixed_vertical_offset(inf, "A", 1),
        fixed_vertical_offset(-inf, "A", 1)}) {
    SCOPED_TRACE(offset.offset());
    EXPECT_FALSE(offset.is_valid());
    EXPECT_EQ(offset.operation_type(), 0);
    EXPECT_EQ(offset.create_operation(), nullptr);
    EXPECT_EQ(offset.get_operation(), nullptr);
  }
  EXPECT_EQ(fixed_vertical_offset().model_kind(), 2);
  // Name and index agree here, but NaN is not equal to itself, so two invalid offsets do not
  // match.
  EXPECT_FALSE(fixed_vertical_offset(std::nan(""), "A", 1).matches(fixed_vertical_offset(std::nan(""), "A", 1)));
}

TEST(FixedVerticalOffset, Matching) {
  struct row {
    const char* what;
    fixed_vertical_offset a, b;
    bool match;
  };
  // Equal offsets are needed in any case: 1.0 against 1.5 fails in spite of index 5 on both sides.
  // After that a shared index is enough, even with different names; with index −1, or with 4
  // against 5, equal names decide. Without index and name there is nothing to match by.
  const std::vector<row> rows = {
      {"index 5, names differ", {1.0, "A", 5}, {1.0, "B", 5}, true},
      {"index 5, offsets differ", {1.0, "A", 5}, {1.5, "A", 5}, false},
      {"own index -1, equal names", {1.0, "A", -1}, {1.0, "A", 7}, true},
      {"own index -1, names differ", {1.0, "A", -1}, {1.0, "B", 5}, false},
      {"indexes differ, equal names", {1.0, "A", 4}, {1.0, "A", 5}, true},
      {"no index, no name", {1.0, "", -1}, {1.0, "", -1}, false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(r.a.matches(r.b), r.match);
  }
  const fixed_vertical_offset nameless(1.0, "", -1);
  EXPECT_FALSE(nameless.matches(fixed_vertical_offset(nameless))) << "not even a copy of itself";
}

TEST(FixedVerticalOffset, ClearLeavesKindZero) {
  fixed_vertical_offset offset(2.0, "A", 5);
  const fixed_vertical_offset other(2.0, "A", 5);
  ASSERT_TRUE(offset.matches(other));
  // A cleared model differs from a default-constructed one: its kind drops to 0, while the default
  // keeps kind 2.
  offset.clear();
  EXPECT_EQ(offset.model_kind(), 0);
  EXPECT_TRUE(std::isnan(offset.offset()));
  EXPECT_EQ(offset.datum_index(), -1);
  EXPECT_EQ(offset.datum_name(), "");
  EXPECT_FALSE(offset.matches(other));
  // The comparison is made from both sides, since matches looks at the index of the object it is
  // called on and could give a different answer the other way round.
  EXPECT_FALSE(other.matches(offset));
}

TEST(FixedVerticalOffset, CopyCloneAndAssignment) {
  const fixed_vertical_offset offset(3.5, "A", 2);
  const std::unique_ptr<vertical_model> clone = offset.clone();
  ASSERT_NE(dynamic_cast<fixed_vertical_offset*>(clone.get()), nullptr);
  EXPECT_TRUE(clone->matches(offset));
  fixed_vertical_offset assigned;
  assigned = offset;
  EXPECT_EQ(assigned.offset(), 3.5);
  EXPECT_EQ(assigned.datum_name(), "A");
  EXPECT_TRUE(assigned.matches(offset));
}

TEST(FixedVerticalOffset, AccuracyFallsBackToTheDefault) {
  fixed_vertical_offset offset(1.0, "A", 1);
  offset.set_accuracy(0.02, false);
  EXPECT_EQ(offset.accuracy(), 0.02);
  // Zero and negative values both count as not set. The 0.02 from before must not survive, and the
  // expected value is read from grid_default_accuracy so that the test follows the settings.
  offset.set_accuracy(0, false);
  EXPECT_EQ(offset.accuracy(), grid_default_accuracy());
  offset.set_accuracy(-1, false);
  EXPECT_EQ(offset.accuracy(), grid_default_accuracy());
}

}  // namespace
