// Engineering datums: what copies and moves take (reference items, grids,
// kinds), the grid kept only when it is an engineering grid, the one- and
// two-point definitions in any length unit, and the built operation following
// the grid.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "geo2/engine/datums/engineering_datum.h"
#include "geo2/engine/operations/engineering_datum_operation.h"

namespace {

using namespace Zav::geo2;

// The grid takes map coordinates in metres and gives local ones; it writes the result through its
// first argument.
vertex apply(const engineering_grid& grid, const vertex& in) {
  vertex out;
  grid.apply(out, in);
  return out;
}

void expect_near(const vertex& a, const vertex& b, double tolerance) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

// The datum of the two-point example: local (0, 0, 0) and (0, 100, 0) are map
// (1000, 2000, 0) and (1100, 2000, 0).
engineering_datum two_point_datum() {
  engineering_datum datum("Site");
  // The two local points come first, then their map positions, then the unit of them all. Both
  // pairs are 100 m apart, so the scale is 1; local y runs along map x, so the axes are turned by
  // 90 degrees.
  datum.define_by_two_points({0, 0, 0}, {0, 100, 0}, {1000, 2000, 0}, {1100, 2000, 0}, unit_of_measure::metre());
  return datum;
}

// Moves the references and the kind away from their defaults (empty names, index -1, kind 1), so
// that the tests can tell a value carried over from one freshly made.
engineering_datum with_references(const std::string& name) {
  engineering_datum datum = two_point_datum();
  datum.set_name(name);
  datum.first_reference().set_name("first");
  datum.second_reference().set_index(4);
  datum.transformation_reference().set_name("transformation");
  datum.set_kind(0);
  return datum;
}

TEST(EngineeringDatum, Defaults) {
  const engineering_datum datum("Site");
  EXPECT_EQ(datum.name(), "Site");
  EXPECT_EQ(datum.datum_name(), "Site");
  EXPECT_EQ(datum.kind(), 1);
  EXPECT_EQ(datum.grid(), nullptr);
  EXPECT_EQ(datum.operation_type(), 3);
  EXPECT_EQ(datum.unit().factor(), 1.0);

  // The braces matter: with parentheses this line would declare a function instead of a datum.
  const engineering_datum from_grid{engineering_grid()};
  EXPECT_EQ(from_grid.name(), "Engineering Grid");
  EXPECT_NE(from_grid.grid(), nullptr);
  const engineering_datum from_local("L", local_grid());
  EXPECT_EQ(from_local.grid(), nullptr) << "only an engineering grid is kept";
}

TEST(EngineeringDatum, TwoPointExample) {
  const engineering_datum datum = two_point_datum();
  ASSERT_NE(datum.grid(), nullptr);
  expect_near(apply(*datum.grid(), {1100, 2000, 0}), {0, 100, 0}, 1e-9);
  expect_near(apply(*datum.grid(), {1000, 2000, 0}), {0, 0, 0}, 1e-9);
}

TEST(EngineeringDatum, PointsInFeetGiveTheSameGrid) {
  const double ft = 0.3048;
  engineering_datum feet("Site");
  // The points go in as feet but the grid works in metres: 100 / 0.3048 is about 328.084 ft, yet
  // apply still takes 1100 and 2000 as metres.
  feet.define_by_two_points({0, 0, 0}, {0, 100 / ft, 0}, {1000 / ft, 2000 / ft, 0}, {1100 / ft, 2000 / ft, 0},
                            unit_of_measure::foot());
  ASSERT_NE(feet.grid(), nullptr);
  EXPECT_EQ(feet.unit().factor(), ft);
  const engineering_datum metres = two_point_datum();
  // The second and third points lie off the defining line, one with a height and one far from the
  // site, where a difference in rotation or scale would show most.
  for (const vertex& p : {vertex{1100, 2000, 0}, vertex{1234.5, 1987.25, 12}, vertex{0, 0, 0}}) {
    expect_near(apply(*feet.grid(), p), apply(*metres.grid(), p), 1e-9);
  }

  engineering_datum one("Site");
  // Again the local point comes before the map point: map (1000, 2000) m must become local (10,
  // 20) m.
  one.define_by_one_point({10 / ft, 20 / ft, 0}, {1000 / ft, 2000 / ft, 0}, {1, 1, 1}, {1, 1, 1}, 0, 0,
                          unit_of_measure::foot());
  ASSERT_NE(one.grid(), nullptr);
  expect_near(apply(*one.grid(), {1000, 2000, 0}), {10, 20, 0}, 1e-9);
}

TEST(EngineeringDatum, CopyTakesDefaultReferencesMoveKeepsThem) {
  engineering_datum source = with_references("A");
  const engineering_datum copy(source);
  EXPECT_EQ(copy.name(), "A");
  EXPECT_EQ(copy.kind(), 0);
  ASSERT_NE(copy.grid(), nullptr);
  EXPECT_NE(copy.grid(), source.grid());
  EXPECT_EQ(copy.first_reference().name(), "");
  EXPECT_EQ(copy.second_reference().index(), -1);
  EXPECT_EQ(copy.transformation_reference().name(), "");

  engineering_datum assigned = with_references("B");
  assigned.first_reference().set_name("kept");
  assigned = source;
  EXPECT_EQ(assigned.name(), "A");
  EXPECT_EQ(assigned.first_reference().name(), "kept") << "assignment keeps the target's references";

  // The address is noted before the move, since source gives the grid up. The new datum must take
  // over the same object and not clone it.
  const engineering_grid* grid = source.grid();
  const engineering_datum moved(std::move(source));
  EXPECT_EQ(moved.grid(), grid);
  EXPECT_EQ(moved.first_reference().name(), "first");
  EXPECT_EQ(moved.second_reference().index(), 4);
  EXPECT_EQ(moved.transformation_reference().name(), "transformation");
  EXPECT_EQ(moved.kind(), 0);
}

TEST(EngineeringDatum, MoveAssignmentExchangesGridsAndKinds) {
  engineering_datum a = with_references("A");
  engineering_datum b("B");
  // b gets a grid of its own first, so that an exchange can be told from a plain transfer, which
  // would leave a without one.
  b.define_by_one_point({0, 0, 0}, {5, 5, 0}, {1, 1, 1}, {1, 1, 1}, 0, 0, unit_of_measure::metre());
  const engineering_grid* grid_a = a.grid();
  const engineering_grid* grid_b = b.grid();
  b = std::move(a);
  EXPECT_EQ(b.grid(), grid_a);
  EXPECT_EQ(a.grid(), grid_b);
  EXPECT_EQ(b.name(), "A");
  EXPECT_EQ(b.kind(), 0);
  EXPECT_EQ(a.kind(), 1);
  EXPECT_EQ(b.first_reference().name(), "first");
}

TEST(EngineeringDatum, SetEngineeringGrid) {
  engineering_datum datum = two_point_datum();
  const local_grid other;
  // The two-point grid is gone as well: an unsuitable transform clears the datum instead of
  // leaving it unchanged.
  datum.set_engineering_grid(&other, true);
  EXPECT_EQ(datum.grid(), nullptr) << "a transform that is no engineering grid";

  const engineering_grid grid({1, 2, 0}, {100, 200, 0}, {1, 1, 1}, {1, 1, 1}, 0, 0);
  datum.set_engineering_grid(&grid, true);
  ASSERT_NE(datum.grid(), nullptr);
  EXPECT_NE(datum.grid(), &grid);
  const engineering_grid* held = datum.grid();
  // Old and new grid are the same object here, so freeing the old one before taking the new one
  // would leave a dangling pointer.
  datum.set_engineering_grid(held, false);
  EXPECT_EQ(datum.grid(), held) << "the grid already held";

  datum.set_engineering_grid(std::make_unique<engineering_grid>());
  EXPECT_NE(datum.grid(), nullptr);
  datum.clear_engineering_grid();
  EXPECT_EQ(datum.grid(), nullptr);
}

TEST(EngineeringDatum, BuiltOperationFollowsTheGrid) {
  engineering_datum datum = two_point_datum();
  // The operation is fetched once and used to the end of the test; each later change to datum has
  // to reach this same object.
  operation* op = datum.get_operation();
  ASSERT_NE(op, nullptr);
  EXPECT_EQ(op->type(), 3);
  op->set_name("E");
  const coordinate_point map("E", -1, 0x1014, {1100, 2000, 0});
  const coordinate_point before = op->forward(map);
  ASSERT_TRUE(before.valid());
  EXPECT_NEAR(before.position().y, 100, 1e-9);

  // The map distance stays 100 m while the local one becomes 50 m, so the scale is halved and the
  // same map point now gives y = 50.
  datum.define_by_two_points({0, 0, 0}, {0, 50, 0}, {1000, 2000, 0}, {1100, 2000, 0}, unit_of_measure::metre());
  const coordinate_point after = op->forward(map);
  ASSERT_TRUE(after.valid());
  EXPECT_NEAR(after.position().y, 50, 1e-9) << "the new definition reaches the built operation";

  datum.clear_engineering_grid();
  // After the grid is cleared op itself can still be used; it has only lost its transform.
  auto* engineering = dynamic_cast<engineering_datum_operation*>(op);
  ASSERT_NE(engineering, nullptr);
  EXPECT_EQ(engineering->forward_transform(), nullptr);
}

}  // namespace
