// Vertical datums: the add rule (duplicates, invalid models), fixed offsets,
// finding models, renaming, copies, the transformation name, the built
// operation kept in step with the model list, and GIGS 5210 (Caspian and
// Baltic 1977 heights, a fixed offset of 28 m).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "geo2/engine/datums/vertical_datum.h"
#include "geo2/engine/models/geoid_factory.h"
#include "geo2/engine/models/geoid_model.h"
#include "geo2/engine/models/grid_model_parameters.h"
#include "geo2/engine/models/fixed_vertical_offset.h"
#include "geo2/engine/operations/vertical_datum_operation.h"
#include "tests/geo2/engine/models/test_geoids.h"
#include "tests/geo2/support/gigs_file.h"

namespace {

using namespace Zav::geo2;
using zav_test::named_geoid;
using zav_test::test_geoid;

// The operations of the datum's models, in model order.
std::vector<operation*> model_operations_of(const vertical_datum& datum) {
  std::vector<operation*> ops;
  // Models without a current operation are left out, so the result can be shorter than the model
  // list. The pointers are only borrowed and go stale when their model is removed.
  for (const auto& model : datum.models())
    if (operation* op = model->current_operation()) ops.push_back(op);
  return ops;
}

// Asks the datum for its operation and returns a reference to the list inside it, so the result
// follows later changes and must not outlive the operation. If the operation is missing or of
// another type, the test fails but carries on with an empty list.
const std::vector<operation*>& built_list(vertical_datum& datum) {
  auto* op = dynamic_cast<vertical_datum_operation*>(datum.get_operation());
  EXPECT_NE(op, nullptr);
  // Static, because the function returns a reference and a local list would be gone by then.
  static const std::vector<operation*> none;
  return op ? op->model_operations() : none;
}

// A test point with the name and index that configured() gives the operation, "D" and 1. Only z
// matters to the checks. The default kind is the one used for forward calls.
coordinate_point height(double z, int kind = 0x1014) { return coordinate_point("D", 1, kind, {500000, 6000000, z}); }

// The datum's operation named for system "D", index 1, as the coordinate
// manager configures it.
operation* configured(vertical_datum& datum) {
  operation* op = datum.get_operation();
  if (op != nullptr) {
    op->set_name("D");
    op->set_index(1);
  }
  return op;
}

// An index of -1 stands for "not set". A new datum takes its one name at both levels, as a
// geodetic datum does, and counts in metres.
TEST(VerticalDatum, Defaults) {
  const vertical_datum datum("MSL");
  EXPECT_EQ(datum.name(), "MSL");
  EXPECT_EQ(datum.datum_name(), "MSL");
  EXPECT_EQ(datum.unit().factor(), 1.0);
  EXPECT_EQ(datum.unit().name(), unit_of_measure::metre().name());
  EXPECT_EQ(datum.reference_datum_index(), -1);
  EXPECT_EQ(datum.transformation_reference().index(), -1);
  EXPECT_EQ(datum.operation_type(), 2);
  EXPECT_TRUE(datum.models().empty());
}

// The list built here is used throughout, so the order matters: a geoid model first, then two
// equal offsets. Refused models return null and must leave the list as it was.
TEST(VerticalDatum, AddRule) {
  vertical_datum datum("MSL");
  const test_geoid g = named_geoid("EGM", 1);
  EXPECT_NE(datum.add_geoid_model(&g, "MSL", 2, 1), nullptr);
  EXPECT_EQ(datum.add_geoid_model(&g, "MSL", 2, 1), nullptr) << "the same geoid model twice";
  EXPECT_NE(datum.add_fixed_offset(1.0, "MSL", 2), nullptr);
  EXPECT_NE(datum.add_fixed_offset(1.0, "MSL", 2), nullptr) << "offsets may repeat";
  EXPECT_EQ(datum.models().size(), 3u);

  // Models that can build nothing are refused.
  EXPECT_EQ(datum.add_geoid_model(static_cast<const geoid*>(nullptr), "MSL", 2, 11), nullptr);
  EXPECT_EQ(datum.add_geoid_model(grid_model_parameters::unassigned(), "MSL", 2, 1), nullptr);
  EXPECT_EQ(datum.add_fixed_offset(std::nan(""), "MSL", 2), nullptr);
  EXPECT_EQ(datum.add_fixed_offset(std::numeric_limits<double>::infinity(), "MSL", 2), nullptr);
  EXPECT_EQ(datum.add_model(fixed_vertical_offset()), nullptr);
  EXPECT_EQ(datum.add_model(geoid_model()), nullptr);
  // The old offsets are removed before the new one is examined, so a refused value still costs the
  // datum its offsets.
  EXPECT_EQ(datum.set_fixed_offset(std::nan(""), "MSL", 2), nullptr);
  EXPECT_EQ(datum.fixed_offset(-1), 0.0) << "set_fixed_offset removed both offsets and added none";
  // Both offsets are put back behind the geoid model, so the list holds three again and the first
  // offset stands at position 1, where the searches below expect it.
  datum.add_fixed_offset(1.0, "MSL", 2);
  datum.add_fixed_offset(1.0, "MSL", 2);
  EXPECT_EQ(datum.models().size(), 3u);

  EXPECT_NE(datum.find_geoid_model(&g, "MSL", 2), nullptr);
  // Two models match, and the first one in the list is returned.
  EXPECT_EQ(datum.find_fixed_offset(1.0, "MSL", 2), datum.models()[1].get());
  // The value is converted before comparing: 100 units of 0.01 m make the stored 1.0 m.
  EXPECT_EQ(datum.find_fixed_offset(100.0, unit_of_measure(0.01, 1), "MSL", 2), datum.models()[1].get());
  EXPECT_EQ(datum.find_fixed_offset(2.0, "MSL", 2), nullptr);
}

TEST(VerticalDatum, FixedOffsets) {
  vertical_datum datum("MSL");
  const test_geoid g = named_geoid("EGM", 1);
  // The geoid model is placed between the two offsets on purpose, so that positions in the model
  // list and numbers among the offsets differ.
  datum.add_fixed_offset(1.5, "MSL", 2);
  datum.add_geoid_model(&g, "MSL", 2, 1);
  datum.add_fixed_offset(2.0, "MSL", 2);
  // Index -1 asks for the sum, 1.5 + 2.0 = 3.5. Other indexes count fixed offsets only, so index 1
  // is the 2.0 at list position 2. An index past the last offset gives 0.0, which cannot be told
  // apart from an offset of zero.
  EXPECT_EQ(datum.fixed_offset(-1), 3.5);
  EXPECT_EQ(datum.fixed_offset(0), 1.5);
  EXPECT_EQ(datum.fixed_offset(1), 2.0);
  EXPECT_EQ(datum.fixed_offset(2), 0.0);
  const unit_of_measure foot(0.3048, 1);
  // The sum is kept in metres and divided by the unit's factor: 3.5 / 0.3048 is about 11.48 feet.
  EXPECT_DOUBLE_EQ(datum.fixed_offset(-1, foot), 3.5 / 0.3048);

  // The new value comes first and the one to remove second. The replacement goes to the end of the
  // list, so 2.0 moves up to index 0 and 4.0 becomes index 1.
  EXPECT_NE(datum.replace_fixed_offset(4.0, 1.5, "MSL", 2), nullptr);
  EXPECT_EQ(datum.fixed_offset(0), 2.0);
  EXPECT_EQ(datum.fixed_offset(1), 4.0);

  // Both offsets, 2.0 and 4.0, give way to a single 5.0, leaving two models with the geoid model.
  EXPECT_NE(datum.set_fixed_offset(5.0, "MSL", 2), nullptr);
  ASSERT_EQ(datum.models().size(), 2u);
  EXPECT_EQ(datum.models()[0]->model_kind(), 1) << "the geoid model stays";
  EXPECT_EQ(datum.fixed_offset(-1), 5.0);

  // An offset given in feet is stored in metres: 10 * 0.3048 = 3.048.
  datum.set_fixed_offset(10.0, foot, "MSL", 2);
  EXPECT_DOUBLE_EQ(datum.fixed_offset(0), 3.048);
  // Kind 2 is the fixed offset and kind 1 the geoid model, which is the one that remains.
  datum.remove_models_of_kind(2);
  EXPECT_EQ(datum.models().size(), 1u);
}

TEST(VerticalDatum, FindModelByFileOrId) {
  vertical_datum datum("MSL");
  test_geoid g = named_geoid("G", 1);
  // The datum returns the model it has stored under a general type. The cast gives access to the
  // file name and model id, and the changes made through it affect the stored model.
  auto* network = dynamic_cast<geoid_model*>(datum.add_geoid_model(&g, "MSL", 2, 1));
  ASSERT_NE(network, nullptr);
  network->set_file_name("a.vkdvom", false);
  network->set_model_id(33, false);
  g.set_name("H");
  auto* grid = dynamic_cast<geoid_model*>(datum.add_geoid_model(&g, "NAP", 3, 1));
  ASSERT_NE(grid, nullptr);
  grid->set_file_name("b.gtx", false);
  grid->set_model_id(44, false);

  // Which key counts depends on the model's file. The .vkdvom model is found by file name although
  // the id -5 is wrong, while the .gtx model is found by id with no file name given.
  EXPECT_EQ(datum.find_model(-5, "a.vkdvom", "MSL", 2), network) << "network files by name";
  EXPECT_EQ(datum.find_model(33, "other.vkdvom", "MSL", 2), nullptr) << "not by id";
  EXPECT_EQ(datum.find_model(44, "", "NAP", 3), grid) << "grids by id";
  EXPECT_EQ(datum.find_model(44, "b.gtx", "NAP", 4), nullptr) << "index must agree";
  EXPECT_EQ(datum.find_model(44, "b.gtx", "nap", 3), nullptr) << "name must agree exactly";
  // The geoid was created with id 1, but the search compares the model's own id, 44.
  EXPECT_EQ(datum.find_model(1, "", "NAP", 3), nullptr) << "the geoid's id does not count";
}

TEST(VerticalDatum, RenameDatumReference) {
  vertical_datum datum("MSL");
  datum.set_reference_datum_name("WGS 84");
  datum.add_fixed_offset(1.0, "WGS 84", 2);
  datum.add_fixed_offset(2.0, "ED50", 3);
  // Renaming to the same name must change nothing.
  datum.rename_datum_reference("WGS 84", "WGS 84");
  EXPECT_EQ(datum.reference_datum_name(), "WGS 84");
  // The rename reaches the datum's own reference and the models that bear the old name. The model
  // on ED50 keeps its name, so references to other datums are not swept along.
  datum.rename_datum_reference("WGS 84", "ETRS89");
  EXPECT_EQ(datum.reference_datum_name(), "ETRS89");
  EXPECT_EQ(datum.models()[0]->datum_name(), "ETRS89");
  EXPECT_EQ(datum.models()[1]->datum_name(), "ED50");
}

TEST(VerticalDatum, StatusReachesTheModels) {
  vertical_datum datum("MSL");
  datum.add_fixed_offset(1.0, "MSL", 2);
  // Setting the status on the datum also writes it to the model already in the list.
  datum.set_status(11);
  EXPECT_EQ(datum.status(), 11);
  EXPECT_EQ(datum.models()[0]->status(), 11);
}

TEST(VerticalDatum, CopiesKeepRepeatedOffsetsAndLeaveOutInvalidModels) {
  vertical_datum datum("MSL");
  datum.set_reference_datum_name("WGS 84");
  datum.transformation_reference().set_name("T");
  // Two equal offsets show whether copying drops duplicates: the sum must be 4.0, not 2.0.
  datum.add_fixed_offset(2.0, "MSL", 2);
  datum.add_fixed_offset(2.0, "MSL", 2);
  const vertical_datum copy(datum);
  EXPECT_EQ(copy.models().size(), 2u);
  EXPECT_EQ(copy.fixed_offset(-1), 4.0);
  EXPECT_EQ(copy.reference_datum_name(), "WGS 84");
  EXPECT_EQ(copy.transformation_reference().name(), "T");
  // The copy has model objects of its own, so changing or destroying one datum leaves the other's
  // models alone.
  EXPECT_NE(copy.models()[0].get(), datum.models()[0].get());

  vertical_datum assigned("other");
  assigned.add_fixed_offset(9.0, "x", 1);
  // Assignment replaces the target's models rather than adding to them. If the old offset stayed,
  // the sum would be 13.0 in place of 4.0.
  assigned = datum;
  EXPECT_EQ(assigned.name(), "MSL");
  EXPECT_EQ(assigned.fixed_offset(-1), 4.0);

  assigned.clear();
  EXPECT_TRUE(assigned.models().empty());
  EXPECT_EQ(assigned.reference_datum_name(), "");
  EXPECT_EQ(assigned.datum_name(), "");
  EXPECT_EQ(assigned.transformation_reference().name(), "");
  EXPECT_EQ(assigned.name(), "MSL") << "the item's own name stays";
}

// Supplies the starting point for the naming tests: a datum with separately chosen outer and datum
// names, either of which may be empty, and the reference "WGS 84". Models are added by each test.
class TransformationNameTest : public ::testing::Test {
 protected:
  static vertical_datum with(const std::string& name, const std::string& datum_name) {
    vertical_datum datum(name);
    datum.set_datum_name(datum_name);
    datum.set_reference_datum_name("WGS 84");
    return datum;
  }
};

TEST_F(TransformationNameTest, TheExample) {
  vertical_datum datum = with("MSL", "");
  const test_geoid g = named_geoid("EGM - Global", 1);
  ASSERT_NE(datum.add_geoid_model(&g, "WGS 84", 0, 1), nullptr);
  ASSERT_NE(datum.add_fixed_offset(0.5, "MSL", 5), nullptr);
  // The geoid's name is split at " - ": "EGM" goes into the brackets and "Global" fills the empty
  // datum name. The outer name "MSL" is already set and stays, and "height" is put after it.
  // Offsets appear in the brackets as the word "offset".
  datum.build_transformation_name();
  EXPECT_EQ(datum.transformation_reference().name(), "WGS 84 to MSL height (EGM + offset)");
  EXPECT_EQ(datum.datum_name(), "Global");
  EXPECT_EQ(datum.name(), "MSL");
}

TEST_F(TransformationNameTest, AllNamesSetChangeNothing) {
  vertical_datum datum = with("MSL", "Mean Sea Level");
  datum.transformation_reference().set_name("given");
  const test_geoid g = named_geoid("EGM - Global", 1);
  datum.add_geoid_model(&g, "WGS 84", 0, 1);
  // The method only fills names that are empty, so a datum with all three set comes out unchanged.
  datum.build_transformation_name();
  EXPECT_EQ(datum.transformation_reference().name(), "given");
  EXPECT_EQ(datum.name(), "MSL");
  EXPECT_EQ(datum.datum_name(), "Mean Sea Level");
}

TEST_F(TransformationNameTest, AllEmptyTakeTheGeoidsParts) {
  vertical_datum datum = with("", "");
  const test_geoid g = named_geoid("EGM - Global - 2008", 1);
  // With no datum name on the model, the text before "to" falls back on the datum's reference
  // name, "WGS 84".
  datum.add_geoid_model(&g, "", -1, 11);
  datum.build_transformation_name();
  EXPECT_EQ(datum.name(), "EGM");
  // Only the first two parts of the geoid's name are used, for the outer and the datum name. The
  // third, "2008", appears in none of the results.
  EXPECT_EQ(datum.datum_name(), "Global");
  EXPECT_EQ(datum.transformation_reference().name(), "WGS 84 to EGM height (EGM)");
}

TEST_F(TransformationNameTest, NoSecondHeight) {
  vertical_datum datum = with("NAP height", "NAP");
  datum.add_fixed_offset(1.0, "NAP", 1);
  // A name that already contains "height", in capitals or not, does not get the word a second
  // time. Without any models the brackets are left out as well.
  datum.build_transformation_name();
  EXPECT_EQ(datum.transformation_reference().name(), "WGS 84 to NAP height (offset)");
  vertical_datum bare = with("Ordnance HEIGHT", "x");
  bare.build_transformation_name();
  EXPECT_EQ(bare.transformation_reference().name(), "WGS 84 to Ordnance HEIGHT");
}

TEST_F(TransformationNameTest, TwoGeoidModelsTheLastOneWins) {
  vertical_datum datum = with("", "");
  const test_geoid a = named_geoid("A - First", 1), b = named_geoid("B - Second", 2);
  ASSERT_NE(datum.add_geoid_model(&a, "ED50", 1, 1), nullptr);
  ASSERT_NE(datum.add_geoid_model(&b, "ETRS89", 1, 12), nullptr);
  // The names were empty at the start, so each geoid model in turn fills them and the last, "B -
  // Second", remains. The source side works the other way: it keeps the first model's datum, ED50,
  // in preference to the reference name. The brackets list both geoids in model order.
  datum.build_transformation_name();
  EXPECT_EQ(datum.name(), "B");
  EXPECT_EQ(datum.datum_name(), "Second");
  EXPECT_EQ(datum.transformation_reference().name(), "ED50 to B height (A + B)");
}

// The built operation holds one operation per model in model order through
// every change of the list (ASan watches the removed ones).
TEST(VerticalDatumOperationList, FollowsTheModels) {
  // Held by pointer so that the test can destroy the datum at a chosen moment, at its end.
  auto datum = std::make_unique<vertical_datum>("MSL");
  const test_geoid g = named_geoid("G", 1, 3.0);
  datum->add_fixed_offset(1.0, "D", 1);
  // This call makes the datum build its operation. The changes below therefore act on an operation
  // that already exists and has to be kept up to date.
  ASSERT_NE(configured(*datum), nullptr);
  // The lists are compared by pointer, so the built operation must hold the models' own operations
  // in the same order, not copies.
  EXPECT_EQ(built_list(*datum), model_operations_of(*datum));
  ASSERT_EQ(built_list(*datum).size(), 1u);

  datum->add_geoid_model(&g, "D", 1, 1);
  datum->add_fixed_offset(2.0, "D", 1);
  EXPECT_EQ(built_list(*datum).size(), 3u);
  EXPECT_EQ(built_list(*datum), model_operations_of(*datum));

  // The first offset, 1.0, goes, and the geoid model and the offset of 2.0 remain. The operation
  // must drop its pointer too, or it would refer to a destroyed model.
  datum->remove_model(datum->models()[0].get());
  EXPECT_EQ(built_list(*datum), model_operations_of(*datum));
  EXPECT_EQ(built_list(*datum).size(), 2u);

  // The offset 2.0 is swapped for 4.0 behind the geoid model, so the count stays at two although
  // one operation has been replaced.
  datum->set_fixed_offset(4.0, "D", 1);
  EXPECT_EQ(built_list(*datum), model_operations_of(*datum));
  EXPECT_EQ(built_list(*datum).size(), 2u);

  datum->replace_fixed_offset(5.0, 4.0, "D", 1);
  EXPECT_EQ(built_list(*datum), model_operations_of(*datum));

  auto* op = dynamic_cast<vertical_datum_operation*>(configured(*datum));
  ASSERT_NE(op, nullptr);
  // Forward subtracts each model in turn: 50 - 3 - 5 = 42.
  EXPECT_EQ(op->forward(height(50)).position().z, 42) << "geoid 3 m and offset 5 m";

  datum->clear();
  EXPECT_TRUE(built_list(*datum).empty());
  // The operation fetched before clear() is used again here, so clearing must empty it and not
  // delete it. With no models left, the height passes through unchanged.
  EXPECT_EQ(op->forward(height(50)).position().z, 50);

  // One model is added again so that the destructor has both a built operation and a model to take
  // down.
  datum->add_fixed_offset(1.0, "D", 1);
  datum.reset();  // the built operation goes before the models
}

TEST(VerticalDatumOperationList, TenMetresBothWaysAndAfterAssignment) {
  vertical_datum datum("MSL");
  datum.add_fixed_offset(10.0, "D", 1);
  operation* op = configured(datum);
  ASSERT_NE(op, nullptr);
  EXPECT_EQ(op->type(), 2);
  const coordinate_point down = op->forward(height(50));
  ASSERT_TRUE(down.valid());
  // Forward takes the offset off, 50 - 10 = 40, and reverse adds it back. The forward result is
  // handed to reverse as it is, so it must already be a point that reverse accepts.
  EXPECT_EQ(down.position().z, 40);
  EXPECT_EQ(op->reverse(down).position().z, 50);

  vertical_datum assigned("other");
  assigned.add_fixed_offset(3.0, "D", 1);
  // The operation is built before the assignment, so assigning has to deal with an existing list.
  // A leftover 3.0 would give 37, and the new offset counted twice would give 30.
  ASSERT_NE(assigned.get_operation(), nullptr);
  assigned = datum;
  operation* assigned_op = configured(assigned);
  ASSERT_NE(assigned_op, nullptr);
  EXPECT_EQ(assigned_op->forward(height(50)).position().z, 40) << "each model counted once";

  // Copying twice shows that a copy of a copy can still build a working operation of its own with
  // a single 10 m offset.
  const vertical_datum copy(datum);
  vertical_datum copied(copy);
  EXPECT_EQ(configured(copied)->forward(height(50)).position().z, 40);
}

// GIGS 5210: Caspian heights are Baltic 1977 heights + 28 m. The datum's
// fixed offset of 28 m takes Caspian heights (as source heights) to Baltic
// heights forward and back in reverse.
TEST(VerticalDatumGigs, Gigs5210VerticalOffset) {
  const auto path = test::find_gigs_file("GIGS_tfm_5210_VertOff_output");
  if (!path) GTEST_SKIP() << "GIGS file GIGS_tfm_5210_VertOff_output not found under the shared data folder";
  const auto file = test::gigs_file::read(*path);
  ASSERT_TRUE(file);

  const std::string system = "Pulkovo 1942";
  const int index = 4;
  vertical_datum baltic("Baltic 1977");
  // Forward subtracts the offset, so a Caspian height h becomes the Baltic height h - 28, and
  // reverse adds the 28 m again.
  ASSERT_NE(baltic.add_fixed_offset(28.0, system, index), nullptr);
  operation* op = baltic.get_operation();
  ASSERT_NE(op, nullptr);
  // The operation and the points made below share this system name and index.
  op->set_name(system);
  op->set_index(index);
  auto point = [&](double z, int kind) { return coordinate_point(system, index, kind, {50.609559, 41.0, z}); };

  int rows = 0;
  for (const auto& row : file->rows()) {
    SCOPED_TRACE(row.text(0));
    const double caspian = row.number(3), baltic_height = row.number(5);
    // Each row states its direction. Forward rows go from column 3 to column 5, the others from
    // column 5 to column 3, with the point kind changed to suit the starting side.
    if (file->direction(row) == "FORWARD") {
      const coordinate_point out = op->forward(point(caspian, 0x1014));
      ASSERT_TRUE(out.valid());
      EXPECT_NEAR(out.position().z, baltic_height, 0.01);
    } else {
      const coordinate_point out = op->reverse(point(baltic_height, 0x1024));
      ASSERT_TRUE(out.valid());
      EXPECT_NEAR(out.position().z, caspian, 0.01);
    }
    if (row.text(9).find("Round Trip") != std::string::npos) {
      coordinate_point p = point(caspian, 0x1014);
      // Each result is the input of the next round, so an error that grows from round to round
      // would build up over the 1000 trips and exceed 0.006 m.
      for (int i = 0; i < 1000; ++i) p = op->reverse(op->forward(p));
      ASSERT_TRUE(p.valid());
      EXPECT_NEAR(p.position().z, caspian, 0.006);
    }
    ++rows;
  }
  // A minimum number of rows keeps an almost empty file from passing as a success.
  EXPECT_GT(rows, 5);
}

}  // namespace
