// The geoid kinds: the shift definition each builds and what its change hook
// hands over (value kind, format, file, mask, interpolation, coordinate
// kind), clones without shift objects, the operations they give on grid and
// TIN files written by the tests, the factory's standard prototypes, and the
// bilinear EGM96 geoid on the shared test grid, read in place.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>

#include "geo2/engine/models/geoid_factory.h"
#include "geo2/engine/models/geoid_model.h"
#include "geo2/engine/models/grid_model_parameters.h"
#include "geo2/engine/models/model_settings.h"
#include "geo2/engine/models/geoid_kinds.h"
#include "geo2/engine/models/grid_height_shift.h"
#include "geo2/engine/loaders/loader_registry.h"
#include "geo2/engine/models/tin_shift_operation.h"
#include "geo2/engine/loaders/vkd_tin_loader.h"
#include "geo2/engine/operations/grid_height_operation.h"
#include "tests/geo2/engine/loaders/loader_test_support.h"
#include "tests/geo2/base/settings_test_support.h"
#include "tests/geo2/engine/models/tin_test_support.h"
#include "tests/geo2/support/grid_format_writers.h"
#include "tests/geo2/support/test_data.h"

namespace {

using namespace Zav::geo2;

// Degrees to radians, π/180. Tests state positions in degrees and convert them once, in Radians().
constexpr double kRadiansPerDegree = 0.017453292519943295;
// The mask that grid_mask_value() gives after reset_model_settings(). Whole numbers of this size
// are exact in a double, so the tests compare it with EXPECT_EQ rather than a tolerance.
constexpr double kBuiltInMask = -999.0;

// Takes longitude and latitude in degrees and stores them in radians under kind 0x0112; the height
// passes through unchanged. The defaults leave the point without a datum. The EGM96 test has to
// give both name and index, because the model's operation turns away points that lack its datum.
coordinate_point Radians(double lon, double lat, double h, const std::string& datum = "", int index = -1) {
  return coordinate_point(datum, index, 0x0112, {lon * kRadiansPerDegree, lat * kRadiansPerDegree, h});
}
// A point without a datum, of the kind that vkd networks get. Its x, y and z go in as given, with
// no conversion.
coordinate_point Metres(double x, double y, double z) { return coordinate_point("", -1, 0x1014, {x, y, z}); }

// The factory, the loader registry and the model settings are shared by the whole process, so the
// fixture resets them around each test. Without that, a prototype, loader or mask left by one test
// could decide the result of the next.
class GeoidKindsTest : public zav_test::LoaderTest {
 protected:
  void SetUp() override {
    LoaderTest::SetUp();
    loader_registry::release();
    // Comes after the release, so that the TIN loader is in the registry the test goes on to use.
    vkd::vkd_loader().register_loader();
    // The grid mask is the process's: start from the built-in one whatever
    // an earlier test configured.
    reset_model_settings();
  }
  // The shared objects go first and the base fixture is taken down last, the reverse of SetUp.
  void TearDown() override {
    geoid_factory::release();
    loader_registry::release();
    LoaderTest::TearDown();
  }

  // Parameters of model 7 on the file in the test's model folder.
  grid_model_parameters Parameters(const std::string& format, const std::string& file) const {
    // The false passed to the setters suppresses the change notification, so filling in parameters
    // runs no hook. Tests that want the hook call rebuild_shift(), ask for an operation, or use a
    // notifying setter.
    grid_model_parameters p;
    p.set_model_id(7, false);
    p.set_file_format(format, false);
    p.set_file_folder(Folder("models/Shift"), false);
    p.set_file_name(file, false);
    return p;
  }

  // A GTX grid over 0..3° east, 0..2° north, 1° steps, its nodes
  // 100·row + column + 0.25, or `constant` everywhere when given.
  void WriteGtx(const std::string& name, double constant = NAN) {
    // NaN stands for "no constant given", which leaves 0 usable as a real constant. With the
    // default values the node at 1° E, 1° N holds 100·1 + 1 + 0.25 = 101.25. The quarter is exact
    // in the file's 32-bit floats, so results can be checked to 1e-9.
    zav_test::grid_spec g;
    if (!std::isnan(constant)) g.value = [constant](unsigned, unsigned) { return constant; };
    WriteModel(name, zav_test::gtx_bytes(g, true));
  }

  // A geoid of the kind with the parameters assigned and its shift built.
  template <class Kind>
  static std::unique_ptr<Kind> Built(const grid_model_item& parameters) {
    auto g = std::make_unique<Kind>();
    // The cast selects the assignment of the parameter set alone, so the object keeps its class.
    // This assignment leaves the shift object unbuilt, hence the explicit rebuild_shift() after
    // it.
    static_cast<grid_model_item&>(*g) = parameters;
    g->rebuild_shift();
    return g;
  }
};

// ---- what each hook writes --------------------------------------------------

TEST_F(GeoidKindsTest, HooksWriteTheirRowOfTheShiftObject) {
  struct row {
    const char* what;
    std::unique_ptr<geoid> kind;
    bool grid;
    // 0 for the bilinear kind, 1 for the spline kind, -1 for the two kinds that choose neither.
    int interpolation;  // the shift object's after the hook
  };
  // Filled by push_back because a row owns a unique_ptr and cannot be copied, which a braced
  // initializer list would require.
  std::vector<row> rows;
  rows.push_back({"grid", std::make_unique<geoid_grid>(), true, -1});
  rows.push_back({"bilinear", std::make_unique<geoid_grid_bilinear>(), true, 0});
  rows.push_back({"spline", std::make_unique<geoid_grid_spline>(), true, 1});
  rows.push_back({"tin", std::make_unique<geoid_tin>(), false, -1});
  for (row& r : rows) {
    SCOPED_TRACE(r.what);
    grid_model_parameters p = Parameters(r.grid ? "gtx" : "vkd", r.grid ? "h.gtx" : "net.vkdvom");
    // For the plain and bilinear grid kinds "spline" contradicts the expected -1 and 0, so a
    // parameter that leaked into the shift would show up as 1.
    p.set_interpolation(r.grid ? "spline" : "bilinear", false);  // the parameter never reaches the shift
    // The mask 5 and the scales 2, 3, 4 differ from what is expected below (-999 or 0, and 1, 1,
    // 1). A hook that copied them would therefore be caught.
    p.set_mask_value(5, false);
    p.set_scales({2, 3, 4}, false);
    static_cast<grid_model_item&>(*r.kind) = p;
    EXPECT_EQ(r.kind->shift_object(), nullptr) << "assignment builds no shift object";
    r.kind->rebuild_shift();
    const shift* s = r.kind->shift_object();
    ASSERT_NE(s, nullptr);
    // The same value kind is expected from all four classes, grid or TIN.
    EXPECT_EQ(s->value_kind(), 240);
    EXPECT_EQ(s->grid_format(), p.file_format());
    EXPECT_EQ(s->interpolation(), r.interpolation);
    EXPECT_EQ(s->scales(), (shift::scale_triple{1, 1, 1})) << "scales are not written";
    if (r.grid) {
      const auto* grid = dynamic_cast<const shift_grid*>(s);
      ASSERT_NE(grid, nullptr);
      EXPECT_EQ(grid->name(), "grid shift");
      EXPECT_EQ(grid->height_file(), Folder("models/Shift") + "h.gtx");
      // Only the height file is named; the file for x stays empty.
      EXPECT_EQ(grid->x_file(), "");
      EXPECT_EQ(grid->mask_value(), kBuiltInMask) << "the process-wide mask, not the parameter";
      // No grid units were set on these parameters, so the coordinate kind here comes with the
      // file format. The test of the grid units below covers the opposite case, units without a
      // format.
      EXPECT_EQ(s->coordinate_kind(), 0x0212) << "gtx grids are in degrees";
      EXPECT_EQ(r.kind->operation_type(), shift_grid::kGridHeightOperation);
    } else {
      const auto* tin = dynamic_cast<const shift_tin*>(s);
      ASSERT_NE(tin, nullptr);
      EXPECT_EQ(tin->file_name(), Folder("models/Shift") + "net.vkdvom");
      EXPECT_EQ(tin->mask_value(), 0) << "a TIN's mask is its height offset and is not written";
      EXPECT_EQ(s->coordinate_kind(), 0x1014) << "vkd networks are in metres";
      EXPECT_EQ(r.kind->operation_type(), shift_tin::kTinHeightOperation);
    }
  }
}

// For a spline geoid the mask parameter acts as a switch. Zero gives the shift object mask 0, and
// a non-zero value selects the process-wide mask instead of itself: 123.5 gives -999, not 123.5.
TEST_F(GeoidKindsTest, SplineMaskIsZeroOrTheConfiguredValue) {
  grid_model_parameters p = Parameters("gtx", "h.gtx");
  p.set_mask_value(0, false);
  auto unmasked = Built<geoid_grid_spline>(p);
  EXPECT_EQ(unmasked->grid_shift_object()->mask_value(), 0);
  EXPECT_EQ(unmasked->grid_shift_object()->interpolation(), 1);

  p.set_mask_value(123.5, false);
  EXPECT_EQ(Built<geoid_grid_spline>(p)->grid_shift_object()->mask_value(), kBuiltInMask);

  // Another configured value is taken as it is, whatever the parameter says.
  UseSettingsFile(zav_test::SettingsXml("<grid_mask_value>-32768</grid_mask_value>"));
  // Two steps are needed: settings::load() reads the file, and load_model_settings() then takes
  // the mask over into the value that grid_mask_value() returns.
  settings::load();
  load_model_settings();
  const double configured = grid_mask_value();
  UseSettingsFile(zav_test::SettingsXml("<grid_mask_value>-999</grid_mask_value>"));
  // The settings now say -999 again, but load_model_settings() has not been called, so the
  // process-wide mask is still -32768. The geoid built next must therefore show -32768, which
  // proves that the hook reads the process-wide value and not the settings.
  settings::load();
  auto masked = Built<geoid_grid_spline>(p);
  // Both masks are kept in locals, so the built-in mask can be restored before any expectation is
  // checked.
  const double seen = masked->grid_shift_object()->mask_value();
  load_model_settings();  // back to the built-in value for the other tests
  EXPECT_EQ(configured, -32768);
  EXPECT_EQ(seen, -32768);
  EXPECT_EQ(grid_mask_value(), kBuiltInMask);
}

// No file format is set here, so the units alone decide the kind. Each row runs through a grid
// kind and the TIN kind, which must agree.
TEST_F(GeoidKindsTest, CoordinateKindFollowsTheGridUnits) {
  struct row {
    const char* units;
    std::uint16_t kind;
  };
  const row rows[] = {{"", 0}, {"radians", 0x0112}, {"degrees", 0x0212}, {"metres", 0x1014}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.units);
    grid_model_parameters p;
    p.set_model_id(7, false);
    if (*r.units != 0) p.set_grid_units(r.units, false);
    // Guards the table itself: the units may read -1 only in the row without a name. A unit name
    // that left them unset would stop the test here instead of passing as the unset case.
    ASSERT_EQ(p.grid_units() == -1, *r.units == 0);
    EXPECT_EQ(Built<geoid_grid_bilinear>(p)->shift_object()->coordinate_kind(), r.kind);
    // A TIN shift starts in metres; unset units still give 0.
    EXPECT_EQ(Built<geoid_tin>(p)->shift_object()->coordinate_kind(), r.kind);
  }
}

// ---- clones and changes ---------------------------------------------------------

TEST_F(GeoidKindsTest, ClonesKeepTheClassAndParametersButNoShiftObject) {
  // The files named here are not written by this test. It checks only classes, parameters and
  // shift objects, so no operation has to succeed.
  std::vector<std::unique_ptr<geoid>> kinds;
  kinds.push_back(Built<geoid_grid>(Parameters("gtx", "a.gtx")));
  kinds.push_back(Built<geoid_grid_bilinear>(Parameters("gtx", "a.gtx")));
  kinds.push_back(Built<geoid_grid_spline>(Parameters("gtx", "a.gtx")));
  kinds.push_back(Built<geoid_tin>(Parameters("vkd", "a.vkdvom")));
  for (const auto& original : kinds) {
    // typeid on a reference to a polymorphic object gives the class of the object itself, so the
    // comparison below is between the actual kinds and not the common base.
    const geoid& source = *original;
    SCOPED_TRACE(typeid(source).name());
    ASSERT_NE(original->shift_object(), nullptr);
    const std::unique_ptr<geoid> copy = original->clone();
    const geoid& cloned = *copy;
    EXPECT_EQ(typeid(cloned), typeid(source));
    // Equality holds although only the original has a shift object at this point, so that object
    // takes no part in it.
    EXPECT_TRUE(copy->equals(*original));
    EXPECT_EQ(copy->shift_object(), nullptr);
    // Without a shift object the operation type is 0. It matches the original's only after the
    // request below has built one.
    EXPECT_EQ(copy->operation_type(), 0);
    // The first operation request builds the clone's own shift object.
    (void)copy->create_operation();
    ASSERT_NE(copy->shift_object(), nullptr);
    EXPECT_NE(copy->shift_object(), original->shift_object());
    EXPECT_EQ(copy->operation_type(), original->operation_type());
  }
}

TEST_F(GeoidKindsTest, NotifiedFileChangeAfterTheOperationMovesTheHeightFile) {
  WriteGtx("a.gtx");
  WriteGtx("b.gtx", 7.0);
  geoid_grid_bilinear g;
  static_cast<grid_model_item&>(g) = Parameters("gtx", "a.gtx");
  // No rebuild_shift() is needed before this, as asking for an operation builds the shift object
  // when there is none.
  const std::unique_ptr<operation> first = g.create_operation();
  ASSERT_NE(first, nullptr);
  EXPECT_NEAR(first->forward(Radians(1, 1, 500)).position().z, 500 - 101.25, 1e-9);

  g.set_file_name("b.gtx");  // notified: the hook runs on the existing shift object
  EXPECT_EQ(g.grid_shift_object()->height_file(), Folder("models/Shift") + "b.gtx");
  // A new operation is requested after the change. It reads the constant 7 from b.gtx, so 500
  // becomes 493.
  const std::unique_ptr<operation> second = g.create_operation();
  EXPECT_NEAR(second->forward(Radians(1, 1, 500)).position().z, 493, 1e-9);

  // c.gtx does not exist, which does no harm here because no operation is asked for afterwards.
  g.set_file_name("c.gtx", false);  // not notified: the shift object keeps b.gtx
  EXPECT_EQ(g.grid_shift_object()->height_file(), Folder("models/Shift") + "b.gtx");
}

// ---- the operations the kinds hand out -------------------------------------------

TEST_F(GeoidKindsTest, GridGeoidGivesTheGridHeightOperationOnItsFile) {
  WriteGtx("a.gtx");
  // Both interpolations share one set of expected heights, because the point checked is a grid
  // node, where spline and bilinear alike give the stored value.
  for (const bool spline : {false, true}) {
    SCOPED_TRACE(spline ? "spline" : "bilinear");
    std::unique_ptr<geoid_grid> g;
    if (spline)
      g = std::make_unique<geoid_grid_spline>();
    else
      g = std::make_unique<geoid_grid_bilinear>();
    static_cast<grid_model_item&>(*g) = Parameters("gtx", "a.gtx");
    const std::unique_ptr<operation> op = g->create_operation();
    auto* heights = dynamic_cast<grid_height_operation*>(op.get());
    ASSERT_NE(heights, nullptr);
    EXPECT_EQ(heights->type(), 10);
    EXPECT_EQ(heights->interpolation_code(), spline ? 1 : 0);
    ASSERT_EQ(heights->shifts().size(), 1u);
    const coordinate_point there = heights->forward(Radians(2, 1, 300));
    ASSERT_TRUE(there.valid());
    // Row 1, column 2 holds 100 + 2 + 0.25 = 102.25. Forward subtracts it from the height and
    // reverse adds it back, so 300 returns.
    EXPECT_NEAR(there.position().z, 300 - 102.25, 1e-9);
    EXPECT_NEAR(heights->reverse(there).position().z, 300, 1e-9);
    // The grid ends at 3° east, so 10° has no value and the result is an invalid point, not an
    // unshifted one.
    EXPECT_FALSE(heights->forward(Radians(10, 1, 300)).valid()) << "outside the grid";
  }
}

// The network counterpart of the grid test: forward subtracts the helper's plane value at the same
// x and y, and reverse restores the height. The points are in metres, the kind vkd networks have.
TEST_F(GeoidKindsTest, TinGeoidGivesTheTinHeightOperationOnItsFile) {
  WriteModel("square.vkd", zav_test::tin::square_file(false));
  auto g = Built<geoid_tin>(Parameters("vkd", "square.vkd"));
  const std::unique_ptr<operation> op = g->create_operation();
  auto* tin = dynamic_cast<tin_height_operation*>(op.get());
  ASSERT_NE(tin, nullptr);
  EXPECT_EQ(tin->type(), 12);
  EXPECT_EQ(tin->tin().model().triangles.size(), 2u);
  const coordinate_point there = tin->forward(Metres(2, 3, 50));
  ASSERT_TRUE(there.valid());
  EXPECT_NEAR(there.position().z, 50 - zav_test::tin::plane(2, 3), 1e-9);
  EXPECT_NEAR(tin->reverse(there).position().z, 50, 1e-9);
  EXPECT_FALSE(tin->forward(Metres(20, 3, 50)).valid()) << "outside the network";
}

TEST_F(GeoidKindsTest, WindowEdgeReachesTheGridLoaders) {
  WriteGtx("a.gtx");
  geoid_grid_bilinear g;
  static_cast<grid_model_item&>(g) = Parameters("gtx", "a.gtx");
  g.set_window_edge(3);
  // The returned pointer is not owned by the test. It is used again after the second
  // set_window_edge(), so both checks look at the loader of one and the same operation.
  auto* op = dynamic_cast<grid_height_operation*>(g.current_operation());
  ASSERT_NE(op, nullptr) << "the operation is built on the way";
  ASSERT_NE(op->height_shift(0), nullptr);
  EXPECT_EQ(op->height_shift(0)->loader()->window_half_edge(), 3u);
  g.set_window_edge(-1);
  EXPECT_EQ(op->height_shift(0)->loader()->window_half_edge(), 3u) << "a negative edge is ignored";

  // No operation: nothing happens, nothing is cached.
  geoid_grid_bilinear empty;
  grid_model_parameters p = Parameters("gtx", "a.gtx");
  // Format -1 means none, which leaves the geoid without an operation to pass the edge on to. The
  // test passes if the call simply returns.
  p.set_file_format(-1, false);
  static_cast<grid_model_item&>(empty) = p;
  empty.set_window_edge(2);
  SUCCEED();
}

// ---- the factory's standard prototypes ---------------------------------------------

TEST_F(GeoidKindsTest, FactoryHoldsTheThreeKindsAfterRelease) {
  // After a release, the next instance() brings a factory that already holds the standard
  // prototypes; nothing is registered here.
  geoid_factory::release();
  geoid_factory& factory = geoid_factory::instance();
  EXPECT_NE(dynamic_cast<const geoid_grid_bilinear*>(factory.find("bilinear")), nullptr);
  EXPECT_NE(dynamic_cast<const geoid_grid_spline*>(factory.find("spline")), nullptr);
  EXPECT_NE(dynamic_cast<const geoid_tin*>(factory.find("tin")), nullptr);
  EXPECT_EQ(factory.find("bilinear")->shift_object(), nullptr) << "prototypes hold no shift object";

  struct row {
    const char* what;
    std::string interpolation, format, file;
    // A reference, since type_info objects cannot be copied. Those that typeid yields live until
    // the program ends, so it cannot dangle.
    const std::type_info& kind;
  };
  // Rows one and two choose by interpolation. The last two leave it unset and become TIN geoids,
  // one through the format "vkd", the other through the .PRO ending of the file name alone.
  const row rows[] = {
      {"spline", "spline", "gtx", "h.gtx", typeid(geoid_grid_spline)},
      {"bilinear", "bilinear", "gtx", "h.gtx", typeid(geoid_grid_bilinear)},
      {"vkd format", "", "vkd", "net.vkdvom", typeid(geoid_tin)},
      {"pro file", "", "", "net.PRO", typeid(geoid_tin)},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    grid_model_parameters p;
    p.set_model_id(3, false);
    if (!r.interpolation.empty()) p.set_interpolation(r.interpolation, false);
    if (!r.format.empty()) p.set_file_format(r.format, false);
    p.set_file_name(r.file, false);
    // Unlike the prototypes and clones, a geoid from create_geoid() arrives with its shift object
    // already built, even though the file it names was never written.
    const std::unique_ptr<geoid> made = create_geoid(p);
    ASSERT_NE(made, nullptr);
    const geoid& kind = *made;
    EXPECT_EQ(typeid(kind), r.kind);
    ASSERT_NE(made->shift_object(), nullptr);
    EXPECT_EQ(made->shift_object()->value_kind(), 240);
  }
}

// ---- the EGM96 test grid ------------------------------------------------------------

// A big-endian GTX file's header and one node value, read from its bytes.
struct gtx_file {
  // Latitude and longitude of the node in row 0, column 0, and the steps between nodes, all in
  // degrees as the test below uses them.
  double lat0 = 0, lon0 = 0, dlat = 0, dlon = 0;
  std::int32_t rows = 0, columns = 0;
  std::string bytes;

  // Copies the eight bytes in reverse, which gives a double in the byte order of a little-endian
  // host. Going through memcpy avoids reading a double from an unaligned character address.
  static double be_double(const char* p) {
    unsigned char raw[8];
    for (int i = 0; i < 8; ++i) raw[i] = static_cast<unsigned char>(p[7 - i]);
    double v;
    std::memcpy(&v, raw, 8);
    return v;
  }
  // Built by shifting, so the result does not depend on the host's byte order: the bytes 0, 0, 1,
  // 44 give 256 + 44 = 300. The cast to unsigned char keeps bytes from 0x80 up from being
  // sign-extended into the higher bits.
  static std::uint32_t be_u32(const char* p) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(p[i]);
    return v;
  }
  // Loads the whole file and takes the 40-byte header apart: four doubles, then two 32-bit counts.
  // A file that cannot be opened leaves no bytes and so gives false.
  bool read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (bytes.size() < 40) return false;
    lat0 = be_double(&bytes[0]), lon0 = be_double(&bytes[8]);
    dlat = be_double(&bytes[16]), dlon = be_double(&bytes[24]);
    rows = static_cast<std::int32_t>(be_u32(&bytes[32]));
    columns = static_cast<std::int32_t>(be_u32(&bytes[36]));
    // The length must match the counts exactly, at four bytes a node. node() does no range check
    // of its own and relies on this. Widening each count first keeps the product out of 32-bit
    // arithmetic.
    return bytes.size() == 40 + 4 * std::size_t(rows) * std::size_t(columns);
  }
  // The node value of the row (from the south) and column.
  double node(int row, int column) const {
    const std::uint32_t raw = be_u32(&bytes[40 + 4 * (std::size_t(row) * columns + column)]);
    float v;
    std::memcpy(&v, &raw, 4);
    return v;
  }
};

TEST_F(GeoidKindsTest, Egm96BilinearGeoidOnTheSharedGrid) {
  const auto grids = test::shared_data_path("grids/egm96_15_downsampled.gtx");
  if (!grids) GTEST_SKIP() << "shared grids folder absent (../shared/data/grids/)";
  gtx_file file;
  ASSERT_TRUE(file.read(grids->string()));

  // The geoid model folder is the shared grids folder; the factory finds the
  // file there.
  const auto data = test::shared_data_dir();
  // Location and directory are joined under the same key 1, so the location needs its closing
  // slash for the file name to resolve.
  settings::set_locations({{1, boost::filesystem::path(data->string()).generic_string() + "/"}});
  settings::set_directories({{1, "grids/"}});
  grid_model_parameters p;
  p.set_model_id(96, false);
  p.set_name("EGM96");
  p.set_interpolation("bilinear", false);
  p.set_file_format("gtx", false);
  p.set_file_name("egm96_15_downsampled.gtx", false);
  const geoid_model model(p, "EGM96 height", 4, vertical_model::kGeoidModel);
  ASSERT_TRUE(model.has_geoid());
  ASSERT_NE(dynamic_cast<const geoid_grid_bilinear*>(model.get_geoid()), nullptr);
  // Compared as paths rather than strings, so that the style of the separators does not matter.
  EXPECT_EQ(boost::filesystem::path(model.get_geoid()->file_path()), boost::filesystem::path(grids->string()));

  const std::unique_ptr<operation> op = model.create_operation();
  ASSERT_NE(op, nullptr);
  EXPECT_EQ(model.operation_type(), 10);

  // At grid nodes h becomes h - N, N as the file stores it. The operation
  // carries the model's datum, so the points are of that datum.
  const auto at = [](double lon, double lat, double h) { return Radians(lon, lat, h, "EGM96 height", 4); };
  // Radians() is called here without datum name and index, which the operation does not accept.
  EXPECT_FALSE(op->forward(Radians(0.375, 0.5006944444, 250)).valid()) << "a point of another datum";
  const struct {
    int row, column;
  } nodes[] = {{90, 180}, {130, 100}, {20, 300}, {175, 5}};
  for (const auto& n : nodes) {
    const double lon = file.lon0 + n.column * file.dlon;
    const double lat = file.lat0 + n.row * file.dlat;
    // N comes straight from the file's bytes through gtx_file, so the expected height does not
    // depend on the loader under test.
    const double N = file.node(n.row, n.column);
    SCOPED_TRACE(testing::Message() << "node at " << lon << ", " << lat << ": N " << N);
    const coordinate_point there = op->forward(at(lon, lat, 250));
    ASSERT_TRUE(there.valid());
    // At a node the neighbours have zero weight in the bilinear formula, so the stored value is
    // the whole shift.
    EXPECT_NEAR(there.position().z, 250 - N, 1e-9);
    const coordinate_point back = op->reverse(there);
    ASSERT_TRUE(back.valid());
    EXPECT_NEAR(back.position().z, 250, 1e-9);
  }

  // Between nodes: the bilinear value PROJ's vgridshift gives on this file
  // at 10.3° E, 45.7° N (N = 44.978424065123).
  const coordinate_point between = op->forward(at(10.3, 45.7, 100));
  ASSERT_TRUE(between.valid());
  EXPECT_NEAR(between.position().z, 100 - 44.978424065123, 1e-9);
}

}  // namespace
