// Geoids (coordinate kind, lazily built shift object, copies) and geoid
// models (the geoid they own, equality, fall-backs and the operation they hand
// out), with test geoids that open no grid file.
#include <gtest/gtest.h>

#include <vector>

#include "geo2/engine/models/geoid_factory.h"
#include "geo2/engine/models/geoid_model.h"
#include "geo2/engine/models/grid_model_parameters.h"
#include "geo2/engine/models/fixed_vertical_offset.h"
#include "geo2/engine/operations/fixed_shift_operation.h"
#include "tests/geo2/engine/models/test_geoids.h"

namespace {

using namespace Zav::geo2;
using zav_test::named_geoid;
using zav_test::test_geoid;

TEST(Geoid, CoordinateKindFollowsTheGridUnits) {
  // Unit codes and the coordinate kind each must give. Codes 1 and 2 share a kind, as do 3 and 4,
  // while -1, units not set, gives 0.
  const std::vector<std::pair<int, std::uint16_t>> table = {{-1, 0},     {0, 0x0112}, {1, 0x0212},
                                                            {2, 0x0212}, {3, 0x1014}, {4, 0x1014}};
  for (const auto& [units, kind] : table) {
    SCOPED_TRACE(units);
    test_geoid g;
    // Set without notification, so the units reach the shift object only through the rebuild that
    // follows.
    g.set_grid_units(units, false);
    g.rebuild_shift();
    ASSERT_NE(g.shift_object(), nullptr);
    EXPECT_EQ(g.shift_object()->coordinate_kind(), kind);
  }
}

// Follows the shift object through its life. It is absent at first, built by the first operation
// request, left out of copies, dropped by assignment, replaced by a rebuild and removed by a
// release.
TEST(Geoid, ShiftObjectIsBuiltWhenNeededAndNotCopied) {
  test_geoid g = named_geoid("G", 3);
  EXPECT_EQ(g.shift_object(), nullptr);
  EXPECT_EQ(g.operation_type(), 0) << "no shift object yet";
  ASSERT_NE(g.get_operation(), nullptr);
  ASSERT_NE(g.shift_object(), nullptr);
  // The test geoid's own operation type, distinct from the 10 and 12 of the real grid and TIN
  // kinds.
  EXPECT_EQ(g.operation_type(), 13);

  test_geoid copy(g);
  EXPECT_EQ(copy.shift_object(), nullptr);
  EXPECT_TRUE(copy.equals(g));

  test_geoid assigned;
  // The target gets a shift object first, otherwise the null check after the assignment would
  // prove nothing.
  assigned.rebuild_shift();
  assigned = g;
  EXPECT_EQ(assigned.shift_object(), nullptr) << "assignment drops the shift object";
  EXPECT_EQ(assigned.name(), "G");

  // Kept only to compare addresses. It must not be dereferenced after the rebuild, which replaces
  // the object.
  const shift* before = g.shift_object();
  g.rebuild_shift();
  EXPECT_NE(g.shift_object(), nullptr);
  EXPECT_NE(g.shift_object(), before);
  g.release_shift();
  EXPECT_EQ(g.shift_object(), nullptr);
}

// The factory is emptied and given a single test prototype under "bilinear", so models built from
// parameters open no grid file. Releasing it afterwards lets later tests start from the standard
// prototypes again.
class GeoidModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    geoid_factory::instance().clear();
    geoid_factory::instance().register_prototype("bilinear", test_geoid("bilinear"));
  }
  void TearDown() override { geoid_factory::release(); }

  static grid_model_parameters bilinear(int id) {
    grid_model_parameters p;
    p.set_model_id(id, false);
    p.set_interpolation("bilinear", false);
    p.set_name("geoid " + std::to_string(id));
    return p;
  }
};

TEST_F(GeoidModelTest, BuiltFromParametersThroughTheFactory) {
  const geoid_model model(bilinear(7), "NAP", 4, 1);
  ASSERT_TRUE(model.has_geoid());
  EXPECT_TRUE(model.is_valid());
  // The id is the geoid's. The qualified call below reads the model's own parameter set, which
  // stays at 0, and a model without a geoid answers -1.
  EXPECT_EQ(model.model_id(), 7);
  EXPECT_TRUE(model.has_model_id());
  EXPECT_EQ(model.model_kind(), 1);
  EXPECT_EQ(model.datum_name(), "NAP");
  EXPECT_EQ(model.datum_index(), 4);
  EXPECT_EQ(model.value_unit().factor(), 1.0);
  EXPECT_EQ(model.grid_model_item::model_id(), 0) << "the model's own set is apart from its geoid's";

  const geoid_model without(grid_model_parameters::unassigned(), "NAP", 4, 1);
  EXPECT_FALSE(without.has_geoid());
  EXPECT_FALSE(without.is_valid());
  EXPECT_EQ(without.model_id(), -1);
  EXPECT_EQ(geoid_model(without).create_operation(), nullptr);
  EXPECT_EQ(without.operation_type(), 0);
}

// Only the model id decides whether the geoid is replaced. With the same id 7 the held object
// stays, even though the new parameters carry another name; id 8 brings a new geoid.
TEST_F(GeoidModelTest, SetParametersKeepsTheGeoidOfTheSameModelId) {
  geoid_model model(bilinear(7), "NAP", 4, 1);
  const geoid* held = model.get_geoid();
  grid_model_parameters other = bilinear(7);
  other.set_name("quite different");
  model.set_parameters(other);
  EXPECT_EQ(model.get_geoid(), held);
  EXPECT_EQ(model.get_geoid()->name(), "geoid 7");
  model.set_parameters(bilinear(8));
  ASSERT_TRUE(model.has_geoid());
  EXPECT_EQ(model.model_id(), 8);
}

// Kind and datum must agree, and the geoids count only when both models have one. Equal indices
// match even under different names. An index of -1 on one side leaves the names to decide, and two
// empty names never match, not even between identical models.
TEST_F(GeoidModelTest, Equality) {
  const test_geoid a = named_geoid("A", 1), b = named_geoid("B", 2);
  const geoid_model with_a(&a, "NAP", 4, 1), with_b(&b, "NAP", 4, 1), without(nullptr, "NAP", 4, 1);
  EXPECT_TRUE(with_a.equals(without)) << "one without geoid: kind and datum decide";
  EXPECT_TRUE(without.equals(with_a));
  EXPECT_FALSE(with_a.equals(with_b));
  EXPECT_TRUE(with_a.equals(geoid_model(&a, "other name", 4, 1))) << "same index";
  EXPECT_FALSE(with_a.equals(geoid_model(&a, "NAP", 4, 11))) << "other kind";
  EXPECT_TRUE(geoid_model(&a, "NAP", -1, 1).equals(geoid_model(&a, "NAP", 9, 1))) << "same name";
  EXPECT_FALSE(geoid_model(&a, "", -1, 1).equals(geoid_model(&a, "", -1, 1))) << "no datum at all";
  const fixed_vertical_offset offset(1.0, "NAP", 4);
  EXPECT_FALSE(with_a.equals(offset));
  EXPECT_FALSE(offset.matches(with_a));
}

TEST_F(GeoidModelTest, NamesAndAccuracyFallBack) {
  test_geoid g = named_geoid("", 1);
  g.set_accuracy(0, false);
  geoid_model model(&g, "MSL", 2, 1);
  // The qualified call writes the model's own parameter set. That accuracy is used only while the
  // geoid's is 0; once the geoid has 0.5, the 0.25 is passed over.
  model.grid_model_item::set_accuracy(0.25, false);
  EXPECT_EQ(model.display_name(), "MSL");
  EXPECT_EQ(model.accuracy(), 0.25);
  g.set_name("EGM");
  g.set_accuracy(0.5, false);
  // The changed geoid is handed in again, and the model then answers with its name and accuracy
  // instead of the fall-backs.
  model.set_geoid(&g);
  EXPECT_EQ(model.display_name(), "EGM");
  EXPECT_EQ(model.accuracy(), 0.5);
}

TEST_F(GeoidModelTest, OperationCarriesTheDatumIndexAndName) {
  const test_geoid g = named_geoid("G", 1, 12.5);
  geoid_model model(&g, "Baltic", 6, 1);
  // The operation belongs to the model; the test only looks at it and must not delete it.
  operation* op = model.get_operation();
  ASSERT_NE(op, nullptr);
  EXPECT_EQ(op->datum_index(), 6);
  EXPECT_EQ(op->system_name(), "Baltic");
  EXPECT_EQ(model.operation_type(), 13);
  auto* shift_op = dynamic_cast<fixed_shift_operation*>(op);
  ASSERT_NE(shift_op, nullptr);
  // The geoid's 12.5 appears negated, because forward turns h into h - N.
  EXPECT_EQ(shift_op->offsets().z, -12.5);
}

TEST_F(GeoidModelTest, SetGeoidKeepsTheSamePointerUnlessForced) {
  const test_geoid g = named_geoid("G", 1);
  geoid_model model(&g, "NAP", 4, 1);
  geoid* held = model.get_geoid();
  model.set_geoid(held);
  EXPECT_EQ(model.get_geoid(), held);
  // Forcing replaces the geoid with a fresh copy made from the very object being replaced, so the
  // copy has to be taken before the old one goes. From here on, held serves only as an address to
  // compare.
  model.set_geoid(held, true);
  ASSERT_TRUE(model.has_geoid());
  EXPECT_NE(model.get_geoid(), held);
  EXPECT_EQ(model.get_geoid()->name(), "G");
  model.set_geoid(nullptr);
  EXPECT_FALSE(model.has_geoid());
  model.set_geoid(&g);
  // With true, the release also resets the model kind to 0 and the datum index to -1, besides
  // dropping the geoid.
  model.release_geoid(true);
  EXPECT_FALSE(model.has_geoid());
  EXPECT_EQ(model.model_kind(), 0);
  EXPECT_EQ(model.datum_index(), -1);
}

TEST_F(GeoidModelTest, CloneAndAssignmentAreDeep) {
  const test_geoid g = named_geoid("G", 1);
  // Kind 11, unlike the 1 of the assignment target below, shows that the kind is copied too.
  geoid_model model(&g, "NAP", 4, 11);
  const std::unique_ptr<vertical_model> clone = model.clone();
  auto* cloned = dynamic_cast<geoid_model*>(clone.get());
  ASSERT_NE(cloned, nullptr);
  ASSERT_TRUE(cloned->has_geoid());
  EXPECT_NE(cloned->get_geoid(), model.get_geoid());
  EXPECT_TRUE(cloned->equals(model));
  EXPECT_EQ(cloned->model_kind(), 11);

  geoid_model assigned(nullptr, "other", 1, 1);
  assigned = model;
  ASSERT_TRUE(assigned.has_geoid());
  EXPECT_NE(assigned.get_geoid(), model.get_geoid());
  EXPECT_EQ(assigned.datum_name(), "NAP");
  EXPECT_EQ(assigned.model_kind(), 11);
  // Renames the source's geoid after the assignment. The target still reads "G", so the two share
  // no object.
  model.get_geoid()->set_name("changed");
  EXPECT_EQ(assigned.get_geoid()->name(), "G");
}

}  // namespace
