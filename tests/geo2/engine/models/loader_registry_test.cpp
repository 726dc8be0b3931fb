// The loader registry: the eight built-in formats by exact name, first-wins
// registration against replacing adds, the TIN map, release and the
// recreation after it, and independent clones.
#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/xml/reader.h"
#include "geo2/engine/loaders/dsbb_loader.h"
#include "geo2/engine/loaders/gtx_loader.h"
#include "geo2/engine/loaders/loader_registry.h"
#include "geo2/engine/loaders/nrcan_loader.h"
#include "tests/geo2/engine/models/models_test_support.h"

namespace {

using Zav::geo2::loader_registry;

// A TIN reader that reads nothing, standing for the graphics-file one.
class test_tin_loader : public Zav::geo2::tin_loader {
 public:
  // The tag tells otherwise equal loaders apart, so a test can see which registration a look-up or
  // a clone came from.
  explicit test_tin_loader(int tag = 0) : tag_(tag) {}
  // Goes through the first-wins function, not the replacing add. The tests call this on
  // temporaries and read the registered loader afterwards, so they rely on the registry keeping a
  // copy of its own.
  void register_loader() override { Zav::geo2::register_tin_loader("vkd", *this); }
  // The copy carries the tag along: a clone of the prototype with tag 3 reports 3.
  std::unique_ptr<Zav::geo2::tin_loader> clone() const override { return std::make_unique<test_tin_loader>(*this); }
  bool load(mesh&, area_list&) override { return false; }
  int tag() const { return tag_; }

 private:
  int tag_;
};

// The registry is shared by the whole process, so it is released on both sides of each test;
// otherwise a prototype added or replaced by one test would be found by the next.
class LoaderRegistryTest : public zav_test::GridModelsTest {
 protected:
  // The base set-up comes first: the built-ins read the settings when the first look-up after this
  // release registers them, and by then the test's own settings must be in place.
  void SetUp() override {
    GridModelsTest::SetUp();
    loader_registry::release();
  }
  // Drops the prototypes made under this test's settings before the base class takes its set-up
  // down.
  void TearDown() override {
    loader_registry::release();
    GridModelsTest::TearDown();
  }
};

// Names are matched with their case: "gtx" is found, while "GTX" gives null from both the look-up
// and the clone, without an exception. The casts check for two formats that the name leads to the
// loader of its own type.
TEST_F(LoaderRegistryTest, BuiltInsByExactName) {
  for (const char* name : {"dsbb", "lldlld", "eednnd", "nadcon", "ngs", "nrcan", "ntv2", "gtx"}) {
    SCOPED_TRACE(name);
    EXPECT_NE(loader_registry::find_grid_loader(name), nullptr);
    EXPECT_TRUE(loader_registry::contains(name));
  }
  EXPECT_EQ(loader_registry::find_grid_loader("GTX"), nullptr);
  EXPECT_EQ(loader_registry::clone_grid_loader("GTX"), nullptr);
  EXPECT_NE(dynamic_cast<Zav::geo2::gtx_loader*>(loader_registry::find_grid_loader("gtx")), nullptr);
  EXPECT_NE(dynamic_cast<Zav::geo2::nrcan_loader*>(loader_registry::find_grid_loader("nrcan")), nullptr);
}

// The built-ins read the settings as they register: a settings file that
// does not parse fails that registration with the file's error. A refill
// that fails leaves the registry as it was; a first fill that fails leaves
// none, so that the lookup after the file is mended finds every built-in.
TEST_F(LoaderRegistryTest, ASettingsFileThatDoesNotParseLeavesNoRegistryWithoutItsBuiltIns) {
  // The end tag c does not match the open b, so the text is not well-formed XML.
  const std::string broken = "<geo_settings version=\"1\" date=\"2\"><a>1</a><b>2</c></geo_settings>";
  // This look-up does the first fill while the settings still parse. The pointer is kept so that
  // the later comparison proves the very same prototype survived, not an equal one made anew.
  const Zav::geo2::grid_loader* before = loader_registry::find_grid_loader("ntv2");
  ASSERT_NE(before, nullptr);
  UseSettingsFile(broken);
  Zav::geo2::settings::reset();
  EXPECT_THROW(loader_registry::register_builtin_loaders(), Zav::xml::reader::parse_error);
  EXPECT_EQ(loader_registry::find_grid_loader("ntv2"), before);

  // With the registry gone, the next look-up has to do the first fill itself, so the parse error
  // comes out of the look-up.
  loader_registry::release();
  EXPECT_THROW(loader_registry::find_grid_loader("ntv2"), Zav::xml::reader::parse_error);
  UseSettingsFile(zav_test::SettingsXml(""));
  Zav::geo2::settings::reset();
  // All eight names are tried because a failed first fill that left a partly filled registry
  // behind would show up as some names missing here.
  for (const char* name : {"dsbb", "lldlld", "eednnd", "nadcon", "ngs", "nrcan", "ntv2", "gtx"}) {
    SCOPED_TRACE(name);
    EXPECT_NE(loader_registry::find_grid_loader(name), nullptr);
  }
}

TEST_F(LoaderRegistryTest, RegisterKeepsTheFirstWhileAddReplaces) {
  Zav::geo2::grid_loader* builtin = loader_registry::find_grid_loader("dsbb");
  Zav::geo2::dsbb_loader other;
  // Scale 7 marks this loader; an untouched built-in has scale 1.
  other.set_value_settings(0, {7, 7, 7}, 0);
  Zav::geo2::register_grid_loader("dsbb", other);
  EXPECT_EQ(loader_registry::find_grid_loader("dsbb"), builtin);
  // Read through the pointer taken before the registration, so it shows that the first prototype
  // was neither replaced nor altered.
  EXPECT_EQ(builtin->scale_x(), 1);
  loader_registry::add_grid_loader("dsbb", other);
  // Looked up afresh, since the replacing add may have ended the life of the prototype that the
  // earlier pointer names.
  EXPECT_EQ(loader_registry::find_grid_loader("dsbb")->scale_x(), 7);
}

TEST_F(LoaderRegistryTest, TinMapAndRelease) {
  EXPECT_EQ(loader_registry::find_tin_loader("vkd"), nullptr);
  EXPECT_FALSE(loader_registry::contains("vkd"));
  test_tin_loader(1).register_loader();
  test_tin_loader(2).register_loader();
  auto* found = dynamic_cast<test_tin_loader*>(loader_registry::find_tin_loader("vkd"));
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->tag(), 1) << "the first registration stays";
  EXPECT_TRUE(loader_registry::contains("vkd"));
  // Grid and TIN loaders are kept apart: the name is unknown as a grid format although contains,
  // which covers both maps, reports it.
  EXPECT_EQ(loader_registry::find_grid_loader("vkd"), nullptr);
  loader_registry::add_tin_loader("vkd", test_tin_loader(3));
  // The temporary clone lives to the end of the full expression, so its tag can still be read
  // here.
  EXPECT_EQ(dynamic_cast<test_tin_loader*>(loader_registry::clone_tin_loader("vkd").get())->tag(), 3);

  // An added grid loader joins the TIN one, so that the release can be seen to drop both while the
  // built-ins come back.
  loader_registry::add_grid_loader("mine", Zav::geo2::dsbb_loader());
  loader_registry::release();
  EXPECT_NE(loader_registry::find_grid_loader("nrcan"), nullptr) << "the next use recreates the built-ins";
  EXPECT_EQ(loader_registry::find_tin_loader("vkd"), nullptr);
  EXPECT_FALSE(loader_registry::contains("mine"));
  test_tin_loader(4).register_loader();
  EXPECT_NE(loader_registry::find_tin_loader("vkd"), nullptr);
}

TEST_F(LoaderRegistryTest, ClearAndBuiltInsAgain) {
  test_tin_loader().register_loader();
  loader_registry::add_grid_loader("mine", Zav::geo2::dsbb_loader());
  // Clearing differs from releasing: the emptied registry stays in use, so "gtx" is not found
  // afterwards, whereas a look-up after a release fills in the built-ins again.
  loader_registry::clear();
  EXPECT_FALSE(loader_registry::contains("gtx"));
  EXPECT_FALSE(loader_registry::contains("vkd"));
  // Both maps get an extra entry again, so that the refill below has something to remove.
  test_tin_loader().register_loader();
  loader_registry::add_grid_loader("mine", Zav::geo2::dsbb_loader());
  loader_registry::register_builtin_loaders();
  EXPECT_TRUE(loader_registry::contains("gtx"));
  EXPECT_FALSE(loader_registry::contains("mine")) << "both maps are emptied first";
  EXPECT_FALSE(loader_registry::contains("vkd"));
  EXPECT_EQ(&loader_registry::instance(), &loader_registry::instance());
}

TEST_F(LoaderRegistryTest, ClonesAreIndependent) {
  zav_test::grid_spec g;
  WriteModel("a.gtx", zav_test::gtx_bytes(g));
  auto first = Open("gtx", "a.gtx", {2, 2, 2});
  auto second = loader_registry::clone_grid_loader("gtx");
  // Must succeed, or the checks below that the other loaders have read no header would prove
  // nothing.
  ASSERT_TRUE(first->read_header_and_size());
  EXPECT_FALSE(second->header_read());
  EXPECT_EQ(second->scale_x(), 1);
  EXPECT_FALSE(loader_registry::find_grid_loader("gtx")->header_read());
}

// Clones taken while another thread replaces and releases the prototypes
// are whole loaders (ASan would see a prototype freed in mid-clone).
TEST_F(LoaderRegistryTest, ClonesRaceReplacementAndRelease) {
  std::atomic<bool> stop{false};
  std::vector<std::thread> cloners;
  std::atomic<int> clones{0};
  for (int t = 0; t < 3; ++t)
    cloners.emplace_back([&] {
      while (!stop) {
        auto grid = loader_registry::clone_grid_loader("dsbb");
        auto tin = loader_registry::clone_tin_loader("vkd");
        // Either clone may be null without being an error: after a release "vkd" stays unknown
        // until the next add.
        if (grid) ++clones;
        // The built-in has scale 1 and the replacement 7, so any other value would come from a
        // half-written prototype.
        if (grid && grid->scale_x() != 1 && grid->scale_x() != 7) ADD_FAILURE() << "torn prototype";
      }
    });
  Zav::geo2::dsbb_loader other;
  other.set_value_settings(0, {7, 7, 7}, 0);
  for (int i = 0; i < 300; ++i) {
    loader_registry::add_grid_loader("dsbb", other);
    loader_registry::add_tin_loader("vkd", test_tin_loader(i));
    // Releases at 0, 3, 6 and so on up to 297, which is 100 times, so the cloners also meet the
    // recreation of the built-ins and not just replacements.
    if (i % 3 == 0) loader_registry::release();
  }
  while (clones.load() == 0) std::this_thread::yield();
  // Set only after a clone has been counted, so threads that start slowly cannot leave the test
  // without one.
  stop = true;
  // The threads use the flag and the counter by reference, so they must end before these locals
  // do.
  for (auto& t : cloners) t.join();
  EXPECT_GT(clones.load(), 0);
}

}  // namespace
