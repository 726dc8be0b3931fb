// Grid shift transformations: the factories' file names and variants, the
// definition without a grid, the numbering of an OSTN operation, the OSTN
// chain over a test-written correction pair, and GIGS 5206 (NADCON) over
// the conus and alaska grids converted to .los/.las pairs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "geo2/engine/datums/ellipsoid_catalogue.h"
#include "geo2/engine/datums/prime_meridian.h"
#include "geo2/engine/datums/geodetic_datum.h"
#include "geo2/engine/models/model_settings.h"
#include "geo2/engine/models/shift_presets.h"
#include "geo2/engine/operations/identity.h"
#include "geo2/engine/operations/geodetic_datum_operation.h"
#include "geo2/engine/operations/grid_position_operation.h"
#include "geo2/engine/operations/operation_errors.h"
#include "geo2/engine/operations/transformation_grid.h"
#include "geo2/engine/operations/transformation_grid_operation.h"
#include "geo2/engine/projections/transverse_mercator.h"
#include "tests/geo2/engine/operations/fakes.h"
#include "tests/geo2/engine/operations/grid_operations_test_support.h"
#include "tests/geo2/support/gigs_file.h"
#include "tests/geo2/support/ground_distance.h"

namespace {

using namespace Zav::geo2;
using zav_test::kDegree;

// Adds nothing to the grid fixture, but gives the tests here a suite name and the OSTN and GIGS
// fixtures a common base.
class TransformationGridTest : public zav_test::GridOperationsTest {};

TEST_F(TransformationGridTest, FactoriesNameTheirFiles) {
  const struct {
    const char* name;
    bool nadcon;
    int variant;
    const char* first;
    const char* second;
  } rows[] = {
      {"CONUS", true, 1, "CONUS.los", "CONUS.las"},
      {"hpgn_md", true, 2, "hpgn_md.los", "hpgn_md.las"},
      {"MD_HPGN", true, 2, "MD_HPGN.los", "MD_HPGN.las"},
      {"a.las", true, 1, "a.las.los", "a.las"},
      {"b.LOS", true, 1, "b.LOS", "b.LOS.las"},
      {"X.GSB", false, 3, "X.GSB", ""},
      {"ntf_r93", false, 3, "ntf_r93.gsb", ""},
  };
  // An extension that already fits is kept, in either case, and the partner file gets its own
  // appended to the whole name: "a.las" pairs with "a.las.los". A name containing "hpgn" in any
  // case selects variant 2.
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    auto t = r.nadcon ? create_nadcon_transformation(r.name) : create_ntv2_transformation(r.name);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->variant(), r.variant);
    EXPECT_EQ(t->epsg_code(), r.nadcon ? 9613 : 9615);
    EXPECT_EQ(t->epsg_name(), r.nadcon ? "NADCON" : "NTv2");
    EXPECT_EQ(t->operation_type(), 6);
    EXPECT_FALSE(t->is_identity());
    // A grid shift cannot be given as a plain transform, so null is returned here. Callers have to
    // use create_operation() whenever is_identity() is false.
    EXPECT_EQ(t->create_transform(), nullptr);
    const shift_grid* g = t->get_shift_grid();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->x_file(), r.first);
    EXPECT_EQ(g->y_file(), r.second);
    EXPECT_EQ(g->value_kind(), 15);
    EXPECT_EQ(g->coordinate_kind(), 0x0212);
    EXPECT_EQ(t->working_kind(), 0x0212);
    EXPECT_EQ(g->grid_format(), r.nadcon ? 8 : 6);
    EXPECT_EQ(g->interpolation(), 0);
    if (r.nadcon) {
      EXPECT_EQ(g->scales(), (shift::scale_triple{1.0 / 3600, -1.0 / 3600, 1.0 / 3600}));
    }
  }
  // An empty name or a missing projection produces no definition at all, so the result of a
  // factory must be tested before use.
  EXPECT_EQ(create_nadcon_transformation(""), nullptr);
  EXPECT_EQ(create_ntv2_transformation(""), nullptr);
  EXPECT_EQ(create_ostn02_transformation(nullptr), nullptr);
  EXPECT_EQ(create_ostn15_transformation(nullptr), nullptr);
}

TEST_F(TransformationGridTest, VariantsAndTheEmptyDefinition) {
  const struct {
    int variant, code;
    const char* name;
  } rows[] = {{1, 9613, "NADCON"}, {2, 9613, "NADCON"}, {3, 9615, "NTv2"}, {13, 9615, "NTv2"},
              {11, 9633, "OSTN"},  {12, 9633, "OSTN"},  {4, -1, "unknown transformation"}};
  for (const auto& r : rows) {
    // Several variants share one EPSG method, so the code alone does not identify the variant: 1
    // and 2 are both 9613, 3 and 13 both 9615.
    const transformation_grid t(r.variant);
    EXPECT_EQ(t.epsg_code(), r.code) << r.variant;
    EXPECT_EQ(t.epsg_name(), r.name) << r.variant;
  }
  // Without a grid the variant still decides the code, but the definition acts as an identity:
  // type 0, a transform that copies its input, and no operation.
  const transformation_grid empty(3);
  EXPECT_EQ(empty.operation_type(), 0);
  EXPECT_TRUE(empty.is_identity());
  auto identity_transform = empty.create_transform();
  ASSERT_NE(identity_transform, nullptr);
  vertex out;
  identity_transform->apply(out, {1, 2, 3});
  EXPECT_EQ(out, (vertex{1, 2, 3}));
  EXPECT_EQ(empty.create_operation(), nullptr);

  // A projected grid needs both projections.
  const shift_ostn15 ostn;
  // Corrections on projected coordinates need a projection on either side of the grid. With none
  // or only one of them no operation is built.
  const transformation_grid half(12, &ostn);
  EXPECT_EQ(half.create_operation(), nullptr);
  const transverse_mercator tm;
  const transformation_grid only_source(12, &tm, &ostn, nullptr);
  EXPECT_EQ(only_source.create_operation(), nullptr);
  const identity not_a_projection;
  // An identity is a valid transform but not a map projection, so it is dropped and the target
  // stays null.
  const transformation_grid wrong(12, &tm, &ostn, &not_a_projection);
  EXPECT_EQ(wrong.target_projection(), nullptr) << "only map projections are kept";

  // A grid operation without its shift operation refuses to run.
  transformation_grid_operation bare(nullptr);
  EXPECT_THROW(bare.forward(coordinate_point("", -1, 0x1011, {1, 2, 3})), invalid_transformation);
  EXPECT_THROW(bare.reverse(coordinate_point("", -1, 0x1011, {1, 2, 3})), invalid_transformation);
}

// A transverse Mercator on the British grid's parameters, the OSTN02 pair
// written as constant corrections with one no-data cell, and an owner with
// GRS 1980 ("S") and Airy 1830 ("T") datum operations.
class OstnTest : public TransformationGridTest {
 protected:
  // Builds a small correction grid around one test point. The base set-up has to run first, since
  // WriteModel depends on the fixture it prepares.
  void SetUp() override {
    TransformationGridTest::SetUp();
    // The no-data node below is written as -999, which is recognised only while the global mask
    // value is the same.
    ASSERT_EQ(grid_mask_value(), -999.0);
    const transverse_mercator on_grs(predefined_ellipsoid_grs1980(), {-2 * kDegree, 49 * kDegree, 0},
                                     {400000, -100000, 0}, 0.9996012717);
    vertex en;
    on_grs.apply(en, {kLon * kDegree, kLat * kDegree, 0});
    // Rounding down to a whole kilometre and stepping back one more places the test point between
    // 1000 and 2000 metres from the corner on both axes. It is then inside the 4 km grid and well
    // away from the masked node.
    origin_ = {std::floor(en.x / 1000) * 1000 - 1000, std::floor(en.y / 1000) * 1000 - 1000, 0};
    zav_test::grid_spec g;
    g.columns = 5, g.rows = 5;
    g.x_min = origin_.x, g.y_min = origin_.y, g.x_step = 1000, g.y_step = 1000;
    g.value = [](unsigned, unsigned) { return 100.0; };
    WriteModel("OSTN02E.BIN", zav_test::east_north_bytes(g));
    // Only the north file has the no-data node, at the far corner. One masked component must be
    // enough to spoil the whole shift.
    g.value = [](unsigned c, unsigned r) { return c == 4 && r == 4 ? -999.0 : 50.0; };
    WriteModel("OSTN02N.BIN", zav_test::east_north_bytes(g));
    definition_ = create_ostn02_transformation(&on_grs);
    ASSERT_NE(definition_, nullptr);
    // The points in these tests carry index -1 as well, so they are matched to their datums by
    // name.
    definition_->source_datum().set_index(-1);
    grs_ = std::make_unique<geodetic_datum_operation>(predefined_ellipsoid_grs1980(), "S", prime_meridian(0));
    airy_ = std::make_unique<geodetic_datum_operation>(predefined_ellipsoid_airy1830(), "T", prime_meridian(0));
    // The owner holds bare pointers. The fixture's unique pointers keep the two datum operations
    // alive, and they are declared before the owner so that they outlive it.
    owner_.operations = {grs_.get(), airy_.get()};
  }
  static constexpr double kLon = -1.5, kLat = 52.5;
  vertex origin_;
  std::unique_ptr<transformation_grid> definition_;
  std::unique_ptr<geodetic_datum_operation> grs_, airy_;
  test::fake_owner owner_;
};

TEST_F(OstnTest, ProjectionsAroundTheCorrection) {
  EXPECT_EQ(definition_->variant(), 11);
  EXPECT_EQ(definition_->epsg_code(), 9633);
  EXPECT_EQ(definition_->source_projection()->ellipsoid().name(), "GRS 1980");
  EXPECT_EQ(definition_->target_projection()->ellipsoid().name(), "Airy 1830");
  auto built = definition_->create_operation();
  auto* op = dynamic_cast<transformation_grid_operation*>(built.get());
  ASSERT_NE(op, nullptr);
  EXPECT_EQ(op->type(), 6);
  EXPECT_EQ(op->source_system().kind(), 0x1011);
  // The numbers run through the whole chain: 0 is the geocentric input, 1 the source of the first
  // projection, 6 the target of the second and 7 the geocentric result. The grid shift sits
  // between the projections and answers for number 3.
  EXPECT_EQ(op->number_points(0), 8);
  EXPECT_EQ(op->source_number(), 0);
  EXPECT_EQ(op->source_projection_operation()->source_number(), 1);
  EXPECT_EQ(op->target_projection_operation()->target_number(), 6);
  EXPECT_EQ(op->target_number(), 7);
  EXPECT_EQ(op->match_point_number(3), op->shift_operation());
  EXPECT_TRUE(op->keeps_direction(geodetic_datum(), geodetic_datum()));

  op->set_owner(&owner_);
  op->set_source_name("S");
  op->set_target_name("T");
  // Expected: E + 100, N + 50 between the two projections.
  const vertex p{kLon * kDegree, kLat * kDegree, 30};
  vertex en, expected_geographic;
  definition_->source_projection()->apply(en, p);
  auto airy_reverse = definition_->target_projection()->inverse();
  // The expected position comes from the projections alone: the two constant corrections are added
  // to the GRS 1980 easting and northing, and the sum is unprojected on Airy. The height passes
  // through untouched.
  airy_reverse->apply(expected_geographic, {en.x + 100, en.y + 50, en.z});

  // The operation works between geocentric points, so the datum operations convert on both sides:
  // geographic to geocentric on GRS 1980 before it, and back to geographic on Airy 1830 after it.
  const coordinate_point geocentric = grs_->forward(coordinate_point("S", -1, 0x0112, p));
  const coordinate_point out = op->forward(geocentric);
  ASSERT_TRUE(out.valid()) << out.validity();
  const coordinate_point on_airy = airy_->reverse(out);
  // An angle of 1e-11 radians is well under a tenth of a millimetre on the ground.
  EXPECT_NEAR(on_airy.position().x, expected_geographic.x, 1e-11);
  EXPECT_NEAR(on_airy.position().y, expected_geographic.y, 1e-11);
  EXPECT_NEAR(on_airy.position().z, 30, 1e-6);
  // Geocentric coordinates are metres, so the way back through the grid must close within a
  // millimetre.
  const coordinate_point back = op->reverse(out);
  ASSERT_TRUE(back.valid());
  EXPECT_NEAR(back.position().x, geocentric.position().x, 1e-3);
  EXPECT_NEAR(back.position().y, geocentric.position().y, 1e-3);
  EXPECT_NEAR(back.position().z, geocentric.position().z, 1e-3);

  // The no-data cell: marked, not passed on as a valid shift.
  vertex masked_geographic;
  auto grs_reverse = definition_->source_projection()->inverse();
  // An offset of 3900 metres on both axes falls in the last cell, between 3000 and 4000, whose
  // outer corner is the masked node.
  grs_reverse->apply(masked_geographic, {origin_.x + 3900, origin_.y + 3900, 0});
  const coordinate_point masked = op->forward(grs_->forward(coordinate_point("S", -1, 0x0112, masked_geographic)));
  // The bit 0x0100 is tested by itself because the validity word may hold other bits too.
  EXPECT_EQ(masked.validity() & 0x0100, 0x0100);
  EXPECT_FALSE(masked.valid());
}

// Staged steps and the answers gathered from the held operations, on an
// NTv2 transformation between two named datums.
TEST_F(TransformationGridTest, StagedStepsAndGatheredAnswers) {
  zav_test::ntv2_file file;
  file.sub_grids = {SubGrid("ALL", "NONE", 0, 0, 4, 4, 1, 2, 1)};
  WriteModel("staged.gsb", zav_test::ntv2_bytes(file));
  auto definition = create_ntv2_transformation("staged");
  ASSERT_EQ(definition->get_shift_grid()->x_file(), "staged.gsb");
  auto built = definition->create_operation();
  // The definition hands back a general operation; the staged calls below exist on the derived
  // class, hence the cast.
  auto& op = static_cast<transformation_grid_operation&>(*built);
  geodetic_datum_operation from(predefined_ellipsoid_grs1980(), "S", prime_meridian(0));
  geodetic_datum_operation to(predefined_ellipsoid_grs1980(), "T", prime_meridian(0));
  test::fake_owner owner;
  owner.operations = {&from, &to};
  op.set_owner(&owner);
  op.set_source_name("S");
  op.set_target_name("T");
  // There are four numbers here against eight for OSTN, as no projections surround the shift and
  // each would add two. The last number, 3, belongs to the operation itself, and a number past the
  // end has no owner.
  EXPECT_EQ(op.number_points(0), 4);
  EXPECT_EQ(op.match_point_number(1), op.shift_operation());
  EXPECT_EQ(op.match_point_number(3), &op);
  EXPECT_EQ(op.match_point_number(9), nullptr);

  const coordinate_point start = from.forward(coordinate_point("S", -1, 0x0112, {1.5 * kDegree, 1.5 * kDegree, 9}));
  const coordinate_point whole = op.forward(start);
  ASSERT_TRUE(whole.valid());
  // The run above left its results in the operation. They have to be dropped, or the staged steps
  // could be answered from them instead of being computed.
  op.invalidate();
  EXPECT_FALSE(op.has_result_named("T", 0x1011));

  coordinate_point walking = start;
  // The point is changed in place: it enters as number 0 and leaves as the geocentric point of
  // "T". Taking the stages must give exactly the same position as forward().
  EXPECT_TRUE(op.advance_named(walking, 0, "T", 0x1011));
  EXPECT_EQ(walking.position(), whole.position());
  EXPECT_TRUE(op.has_result_named("T", 0x1011));
  EXPECT_TRUE(op.has_result_named("T", 0x0112)) << "the shift operation's target";
  // A chain asks whether an operation serves a system before it reads the
  // results it holds for it: the systems of the held operations count.
  EXPECT_TRUE(op.has_result(-1, 0x0112));
  EXPECT_TRUE(op.serves(-1, 0x0112));
  EXPECT_TRUE(op.serves_named("T", 0x0112));
  std::vector<int> numbers;
  // At least two results are expected, since the held operations contribute theirs beside the
  // final one.
  EXPECT_GE(op.collect_valid_numbers(numbers), 2u);

  // The way back starts from number 3, the last of this operation, and again rewrites the point in
  // place. It must return to the start within a micrometre.
  EXPECT_TRUE(op.retreat_named(walking, 3, "S", 0x1011));
  EXPECT_NEAR(walking.position().x, start.position().x, 1e-6);
  EXPECT_NEAR(walking.position().y, start.position().y, 1e-6);
  EXPECT_NEAR(walking.position().z, start.position().z, 1e-6);
  EXPECT_FALSE(op.advance_named(walking, 5, "T", 0x1011)) << "past this operation's numbers";

  // Outside the grid: the shift's mark reaches the result.
  const coordinate_point far = from.forward(coordinate_point("S", -1, 0x0112, {20 * kDegree, 1.5 * kDegree, 9}));
  // The longitude of 20 degrees is off the grid. The outer operation must carry the mark through
  // its later steps, or the unshifted point would look like a result.
  EXPECT_EQ(op.forward(far).validity() & 0x0100, 0x0100);
  EXPECT_EQ(op.reverse(far).validity() & 0x0100, 0x0100);
  // A foreign point: the input policy, marked.
  EXPECT_EQ(op.forward(coordinate_point("X", -1, 0x1011, {1, 2, 3})).validity(), 0x010F);
  EXPECT_TRUE(op.keeps_direction(geodetic_datum(), geodetic_datum()));
}

// --- GIGS 5206 ----------------------------------------------------------------

// The largest horizontal miss in metres between a published position
// (degrees) and a result (radians), longitudes compared across ±180°.
double miss(double lon, double lat, const vertex& got) {
  // The Clarke 1866 figure is built once, on the first call, and shared by all later ones.
  static const ellipsoid figure = ellipsoid::from_semi_minor_axis(6378206.4, 6356583.8);
  // The longitude difference is wrapped before it is added back: a result of -179.9 against a
  // published 179.9 counts as 0.2 degrees and not 359.8.
  const double dlon = Zav::geo2::test::wrap_longitude_difference(got.x - lon * kDegree);
  const auto d = Zav::geo2::test::ground_distance(figure, lon * kDegree, lat * kDegree, 0, lon * kDegree + dlon,
                                                  got.y, 0);
  // The larger component is taken, not the length of the two together: 0.03 north and 0.03 east
  // give 0.03.
  return std::max(std::fabs(d.north), std::fabs(d.east));
}

// The rows of a GIGS grid transformation file (5206, 5207): each through the
// grid operation `choose` gives for its input point (radians), in its
// direction; "should fail" rows end marked 0x100, except the rows listed as
// answered (no published value to compare). 0.03 m, 0.04 m for the
// published 5206-47, and the round trip through 1000 cycles within 0.006 m.
template <class Choose>
void run_grid_rows(const Zav::geo2::test::gigs_file& file, Choose choose, const std::vector<std::string>& answered,
                   int& checked, int& failed_rows) {
  for (const auto& row : file.rows()) {
    const std::string id = row.text(0);
    SCOPED_TRACE(id);
    const bool forward = file.direction(row) == "FORWARD";
    // Columns 1 and 2 hold latitude and longitude in the first system, 3 and 4 in the second. A
    // reverse row reads its input from the second pair and is compared with the first.
    const std::size_t in = forward ? 1 : 3, out = forward ? 3 : 1;
    const double lat = row.number(in), lon = row.number(in + 1);
    // The file gives latitude first, whereas the callback and the points take longitude first and
    // in radians.
    operation* op = choose(lon * kDegree, lat * kDegree);
    // A failed ASSERT leaves only this function and not the calling test, so the two counters may
    // then cover just part of the file.
    ASSERT_NE(op, nullptr);
    const coordinate_point p("", -1, 0x0112, {lon * kDegree, lat * kDegree, 0});
    const coordinate_point result = forward ? op->forward(p) : op->reverse(p);
    const bool listed = std::find(answered.begin(), answered.end(), id) != answered.end();
    // Column 7 says whether the row is meant to fail. A listed row skips this branch, has to be
    // valid, and is then left without a comparison.
    if (row.text(7) == "TRUE" && !listed) {
      EXPECT_EQ(result.validity() & 0x0100, 0x0100);
      ++failed_rows;
      continue;
    }
    ASSERT_TRUE(result.valid()) << "answered, the edge included";
    if (listed) continue;
    const double tolerance = id == "GIGS-5206-47" ? 0.04 : 0.03;
    EXPECT_LT(miss(row.number(out + 1), row.number(out), result.position()), tolerance);
    ++checked;
    if (file.round_trip(row)) {
      coordinate_point q = p;
      // Each cycle starts from the result of the previous one, so small errors add up. To stay
      // within 0.006 metres after 1000 cycles, a steady drift must be below 6 micrometres a cycle.
      for (int i = 0; i < 1000; ++i) {
        q = op->forward(q);
        q = op->reverse(q);
      }
      EXPECT_LT(miss(lon, lat, q.position()), 0.006);
    }
  }
}

class Gigs5206Test : public TransformationGridTest {
 protected:
  struct grid {
    std::string name;
    zav_test::ctable2_grid table;
    bool holds(double lon, double lat) const {
      // The nodes lie on the edges themselves, so n columns span n - 1 steps. The comparisons
      // include the edges.
      const double west = table.lon_min, east = west + (table.columns - 1) * table.lon_step;
      const double south = table.lat_min, north = south + (table.rows - 1) * table.lat_step;
      return lon >= west && lon <= east && lat >= south && lat <= north;
    }
  };
  // Reads a shared grid and writes it as the pair that create_nadcon_transformation(name) will
  // look for. A false result means the grid is absent or unreadable, and the caller can skip the
  // test.
  bool Convert(const std::string& name, grid& out) {
    const auto path = Zav::geo2::test::shared_data_path("grids/" + name);
    if (!path || !zav_test::read_ctable2(path->string(), out.table)) return false;
    const auto pair = zav_test::ctable2_to_nadcon(out.table);
    WriteNadcon(name + ".los", pair.first);
    WriteNadcon(name + ".las", pair.second);
    out.name = name;
    return true;
  }
};

TEST_F(Gigs5206Test, NadconRows) {
  const auto path = Zav::geo2::test::find_gigs_file("GIGS_tfm_5206_Nadcon_output");
  if (!path) GTEST_SKIP() << "GIGS file GIGS_tfm_5206_Nadcon_output not found under the shared data folder";
  grid conus, alaska;
  if (!Convert("conus", conus) || !Convert("alaska", alaska))
    GTEST_SKIP() << "conus and alaska absent from the shared grids folder (../shared/data/grids/)";
  const auto file = Zav::geo2::test::gigs_file::read(*path);
  ASSERT_TRUE(file);

  // The shift pointer refers to an object inside op and does not own it. It stays good when a
  // built is returned or moved, because the operation itself stays in place on the heap, but it
  // must not outlive op.
  struct built {
    std::unique_ptr<transformation_grid> definition;
    std::unique_ptr<operation> op;
    operation* shift = nullptr;
  };
  const auto build = [](const std::string& name) {
    built b;
    b.definition = create_nadcon_transformation(name);
    b.op = b.definition->create_operation();
    b.shift = static_cast<transformation_grid_operation&>(*b.op).shift_operation();
    return b;
  };
  built conus_op = build("conus"), alaska_op = build("alaska");
  ASSERT_NE(conus_op.shift, nullptr);
  const ellipsoid clarke = ellipsoid::from_semi_minor_axis(6378206.4, 6356583.8);

  int checked = 0, failed_rows = 0;
  // Points inside conus use that grid, and all others go to alaska. A point in neither is
  // therefore sent to a grid that does not hold it and comes back marked, as the "should fail"
  // rows require.
  run_grid_rows(*file, [&](double lon, double lat) { return conus.holds(lon, lat) ? conus_op.shift : alaska_op.shift; },
                {"GIGS-5206-16"}, checked, failed_rows);
  // The minimum counts guard against a test that passes without comparing anything, for instance
  // if the columns were misread and few rows qualified.
  EXPECT_GT(checked, 30);
  EXPECT_GE(failed_rows, 5);

  // A few rows through the whole transformation operation, between Clarke
  // 1866 and GRS 1980 geocentric points.
  geodetic_datum_operation nad27(clarke, "NAD27", prime_meridian(0));
  geodetic_datum_operation nad83(predefined_ellipsoid_grs1980(), "NAD83", prime_meridian(0));
  test::fake_owner owner;
  owner.operations = {&nad27, &nad83};
  // Both operations share one owner and one pair of datum names; only their grids differ.
  for (built* b : {&conus_op, &alaska_op}) {
    b->op->set_owner(&owner);
    b->op->set_source_name("NAD27");
    b->op->set_target_name("NAD83");
  }
  const struct {
    double lat27, lon27, lat83, lon83;
    built* op;
  } whole[] = {{70, -142, 69.9998422, -142.0026922, &alaska_op},
               {45, -112, 44.9999197, -112.0008022, &conus_op},
               {29.2833333, -90.5177778, 29.2835592, -90.5178639, &conus_op}};
  for (const auto& w : whole) {
    const coordinate_point geocentric =
        nad27.forward(coordinate_point("NAD27", -1, 0x0112, {w.lon27 * kDegree, w.lat27 * kDegree, 0}));
    // The route is geographic to geocentric on NAD27, then the grid operation, then back to
    // geographic on NAD83, where the published position applies.
    const coordinate_point there = w.op->op->forward(geocentric);
    ASSERT_TRUE(there.valid());
    const coordinate_point geographic = nad83.reverse(there);
    EXPECT_LT(miss(w.lon83, w.lat83, geographic.position()), 0.03);
    // The return trip starts from the computed geocentric point and not from the published one, so
    // it tests whether the operation undoes itself.
    const coordinate_point back = nad27.reverse(w.op->op->reverse(there));
    EXPECT_LT(miss(w.lon27, w.lat27, back.position()), 0.03);
  }
}

TEST_F(TransformationGridTest, Gigs5207NeedsTheFullGrids) {
  // The check for the grids comes first, since the test compares against published values that
  // only the full grids can reproduce.
  if (!Have("grids/A66 National (13.09.01).gsb") || !Have("grids/NTv2_0.gsb"))
    GTEST_SKIP() << "GIGS 5207 needs \"A66 National (13.09.01).gsb\" and the full Canadian \"NTv2_0.gsb\" in "
                    "../shared/data/grids/ (ntv2_0_downsampled.gsb is resampled and cannot stand in)";
  // Part 1: AGD66 to GDA94 on the Australian grid; part 2: NAD27 to NAD83 on
  // the Canadian one.
  const struct {
    const char* stem;
    const char* grid;
  } parts[] = {{"GIGS_tfm_5207_NTv2_output_part1", "A66 National (13.09.01).gsb"},
               {"GIGS_tfm_5207_NTv2_output_part2", "NTv2_0.gsb"}};
  for (const auto& part : parts) {
    SCOPED_TRACE(part.stem);
    const auto path = Zav::geo2::test::find_gigs_file(part.stem);
    if (!path) GTEST_SKIP() << "GIGS file " << part.stem << " not found under the shared data folder";
    const auto file = Zav::geo2::test::gigs_file::read(*path);
    ASSERT_TRUE(file);
    auto definition = create_ntv2_transformation(part.grid);
    auto op = definition->create_operation();
    // Only the inner shift operation is used: the rows are geographic on both sides, while the
    // whole operation expects geocentric points. The pointer remains valid as long as op lives.
    operation* shift = static_cast<transformation_grid_operation&>(*op).shift_operation();
    ASSERT_NE(shift, nullptr);
    int checked = 0, failed_rows = 0;
    // One grid covers a whole part, so the callback ignores the position, and no row is exempt
    // from the "should fail" rule.
    run_grid_rows(*file, [&](double, double) { return shift; }, {}, checked, failed_rows);
    EXPECT_GT(checked, 0);
  }
}

}  // namespace
