// The geoid factory: the kind chosen for a parameter set, the ".pro" model
// file renaming and the geoid model directory look-up, prototype ownership,
// release and use from several threads.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "geo2/engine/models/geoid_factory.h"
#include "geo2/engine/models/grid_model_parameters.h"
#include "geo2/base/settings.h"
#include "tests/foundation/files/temp_folder.h"
#include "tests/geo2/engine/models/test_geoids.h"

namespace {

using namespace Zav::geo2;
using zav_test::test_geoid;

// Checks which prototype the factory picks by filling it with test_geoid objects that carry a tag:
// create_geoid turns a parameter set into a key, clones the prototype under that key and fills in
// the clone, and tag_of reads back the tag, or "(null)" when nothing was made. The factory and the
// directory settings are shared by the whole process, so the fixture resets both around each test.
// The reference returned by tag_of is valid only as long as the geoid passed in, apart from the
// static text for null.
const std::string& tag_of(const std::unique_ptr<geoid>& g) {
  static const std::string none = "(null)";
  if (!g) return none;
  return dynamic_cast<const test_geoid&>(*g).tag();
}

class GeoidFactoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings::set_directories({});
    settings::set_locations({});
    geoid_factory& factory = geoid_factory::instance();
    // Clearing comes before registering, so that only the three tagged prototypes can answer and a
    // standard kind cannot stand in for one of them.
    factory.clear();
    factory.register_prototype("bilinear", test_geoid("bilinear"));
    factory.register_prototype("spline", test_geoid("spline"));
    factory.register_prototype("tin", test_geoid("tin"));
  }
  void TearDown() override {
    // Drops the tagged prototypes; the next use of instance starts again with the standard kinds,
    // so later tests do not meet these.
    geoid_factory::release();
    settings::set_directories({});
    settings::set_locations({});
  }

  // A parameter set without a model id gives no geoid whatever else is set, so the tests start
  // from one that has an id.
  static grid_model_parameters with_id(int id = 7) {
    grid_model_parameters p;
    p.set_model_id(id, false);
    return p;
  }
};

TEST_F(GeoidFactoryTest, KindChosenFromInterpolationFormatOrFileName) {
  struct row {
    const char* what;
    std::string interpolation, format, file;
    std::string kind;
  };
  // An interpolation name decides first: "spline" wins although the file is a gtx grid. Without
  // one, a vkd or pro format or a vkd or vkdvom file name leads to "tin", in upper case too. A
  // grid file alone gives nothing, as it does not tell bilinear from spline.
  const std::vector<row> rows = {
      {"spline interpolation", "spline", "", "egm08.gtx", "spline"},
      {"bilinear interpolation", "bilinear", "gtx", "", "bilinear"},
      {"tin interpolation", "tin", "", "", "tin"},
      {"vkd format", "", "vkd", "", "tin"},
      {"pro format", "", "pro", "", "tin"},
      {"vkdvom file", "", "", "net.VKDVOM", "tin"},
      {"vkd file", "", "", "net.vkd", "tin"},
      {"grid file alone", "", "", "egm08.gtx", "(null)"},
      {"nothing", "", "", "", "(null)"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    grid_model_parameters p = with_id();
    // Setters are called for filled columns only, so the other parameters keep their initial state
    // instead of being set to an empty text.
    if (!r.interpolation.empty()) p.set_interpolation(r.interpolation, false);
    if (!r.format.empty()) p.set_file_format(r.format, false);
    if (!r.file.empty()) p.set_file_name(r.file, false);
    const std::unique_ptr<geoid> made = create_geoid(p);
    EXPECT_EQ(tag_of(made), r.kind);
    if (made) {
      EXPECT_EQ(made->model_id(), 7);
      EXPECT_NE(made->shift_object(), nullptr) << "create builds the shift object";
    }
  }
}

TEST_F(GeoidFactoryTest, NoModelIdGivesNoGeoid) {
  grid_model_parameters p = grid_model_parameters::unassigned();
  p.set_interpolation("bilinear", false);
  EXPECT_EQ(create_geoid(p), nullptr);
}

TEST_F(GeoidFactoryTest, KeyWithoutPrototypeGivesNoGeoid) {
  // The key "spline" is still chosen, but no prototype answers to it; the result is null, not an
  // exception.
  geoid_factory::instance().clear();
  grid_model_parameters p = with_id();
  p.set_interpolation("spline", false);
  EXPECT_EQ(create_geoid(p), nullptr);
}

TEST_F(GeoidFactoryTest, ProFileBecomesVkdvomWithoutFolder) {
  grid_model_parameters p = with_id();
  // This folder belongs to the .pro file and must not be carried over to the renamed model, which
  // is looked for in the geoid directory. The fixture has left the directories empty, so nothing
  // is found.
  p.set_file_folder("/somewhere/else", false);
  p.set_file_name("model.PRO", false);
  const std::unique_ptr<geoid> made = create_geoid(p);
  ASSERT_EQ(tag_of(made), "tin");
  EXPECT_EQ(made->file_name(), "model.vkdvom");
  EXPECT_EQ(made->file_folder(), "") << "the converted model is not in the geoid directory";
}

TEST_F(GeoidFactoryTest, ProFileFoundInTheGeoidDirectory) {
  zav_test::TempFolder folder;
  // Only the converted model is created; model.PRO itself does not exist and is not needed. The
  // location ending in loc/ and the directory name Geoid set below combine to the folder of this
  // file.
  folder.Write("loc/Geoid/model.vkdvom");
  settings::set_locations({{0, folder.str() + "/loc/"}});
  settings::set_directories({{1, "Geoid"}});
  grid_model_parameters p = with_id();
  p.set_file_name("model.PRO", false);
  const std::unique_ptr<geoid> made = create_geoid(p);
  ASSERT_EQ(tag_of(made), "tin");
  EXPECT_EQ(made->file_name(), "model.vkdvom");
  EXPECT_EQ(made->file_folder(), settings::find_file_in_directory("model.vkdvom", 1));
  // Guards the comparison above, which would also hold if both look-ups had failed and given an
  // empty folder.
  EXPECT_NE(made->file_folder(), "");

  // A file that is set with its folder is left where it is.
  grid_model_parameters kept = with_id();
  kept.set_file_folder("/own/folder/", false);
  kept.set_file_name("model.vkdvom", false);
  EXPECT_EQ(create_geoid(kept)->file_folder(), "/own/folder/");
}

TEST_F(GeoidFactoryTest, ConvertProModelFile) {
  struct row {
    std::string file;
    bool converted;
    std::string result;
  };
  // Only the last extension counts and case is ignored: "a.tar.PRO" becomes "a.tar.vkdvom", while
  // "m.pro.gtx" stays as it is. A folder inside the file name, as in "dir/m.pro", is kept.
  const std::vector<row> rows = {
      {"a.tar.PRO", true, "a.tar.vkdvom"},
      {"dir/m.pro", true, "dir/m.vkdvom"},
      {"m.pro.gtx", false, "m.pro.gtx"},
      {"", false, ""},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.file);
    grid_model_parameters p = with_id();
    p.set_file_folder("/f/", false);
    p.set_file_name(r.file, false);
    EXPECT_EQ(convert_pro_model_file(p), r.converted);
    EXPECT_EQ(p.file_name(), r.result);
    // The separate folder is cleared only together with a conversion; a refused name leaves the
    // parameters unchanged.
    EXPECT_EQ(p.file_folder(), r.converted ? "" : "/f/");
  }
}

TEST_F(GeoidFactoryTest, MakeLowerCasesFindIsExact) {
  geoid_factory& factory = geoid_factory::instance();
  const std::unique_ptr<geoid> made = factory.make("Bilinear");
  EXPECT_EQ(tag_of(made), "bilinear");
  EXPECT_NE(made.get(), factory.find("bilinear")) << "make clones";
  EXPECT_EQ(factory.find("Bilinear"), nullptr);
  // No prototype is registered as "pro": make lower-cases the key and then maps it to "tin".
  EXPECT_EQ(tag_of(factory.make("PRO")), "tin");
  EXPECT_EQ(factory.make(""), nullptr);

  // A key with upper case is stored as given and reached by find only.
  factory.register_prototype("Upper", test_geoid("upper"));
  EXPECT_NE(factory.find("Upper"), nullptr);
  EXPECT_EQ(factory.make("Upper"), nullptr);
}

TEST_F(GeoidFactoryTest, SecondPrototypeReplacesAndDestroysTheFirst) {
  geoid_factory& factory = geoid_factory::instance();
  const geoid* first = factory.find("tin");
  ASSERT_NE(first, nullptr);
  // A named object that outlives the count below. A temporary passed to register_prototype would
  // be destroyed at the end of that statement and add one to the number, hiding whether the old
  // prototype was destroyed.
  test_geoid second("second tin");
  const int before = zav_test::test_geoids_destroyed();
  factory.register_prototype("tin", second);
  EXPECT_EQ(zav_test::test_geoids_destroyed(), before + 1);
  EXPECT_EQ(tag_of(factory.make("tin")), "second tin");
}

TEST_F(GeoidFactoryTest, ReleaseLeavesWhatTheDefaultsRegister) {
  geoid_factory::release();
  geoid_factory& factory = geoid_factory::instance();
  // The standard kinds are registered again; the test prototypes are gone.
  for (const char* key : {"bilinear", "spline", "tin"}) {
    const geoid* prototype = factory.find(key);
    ASSERT_NE(prototype, nullptr) << key;
    // The standard kinds use the same three keys, so finding a prototype proves little; the failed
    // cast shows that it is not one of the fixture's.
    EXPECT_EQ(dynamic_cast<const test_geoid*>(prototype), nullptr) << key;
  }
  EXPECT_EQ(factory.find("Upper"), nullptr);
}

TEST_F(GeoidFactoryTest, CreateWhileAnotherThreadReleases) {
  std::atomic<bool> stop{false};
  grid_model_parameters p = with_id();
  p.set_interpolation("spline", false);
  auto creator = [&] {
    for (int i = 0; i < 2000 && !stop; ++i) {
      std::unique_ptr<geoid> g = create_geoid(p);
      // Depending on the moment, the clone comes from the tagged prototype or from a standard one,
      // and null is accepted too. Only the model id is therefore checked, which must be right
      // whichever prototype was used.
      if (g) {
        EXPECT_EQ(g->model_id(), 7);
      }
    }
  };
  std::thread a(creator), b(creator);
  std::thread c([&] {
    for (int i = 0; i < 200; ++i) {
      geoid_factory::release();
      geoid_factory::instance().register_prototype("spline", test_geoid("spline"));
    }
  });
  // The releasing thread is waited for first, so that stop does not end the creators while
  // releases are still running. The creators are joined before p and stop, which they hold by
  // reference, go out of scope.
  c.join();
  stop = true;
  a.join();
  b.join();
}

}  // namespace
