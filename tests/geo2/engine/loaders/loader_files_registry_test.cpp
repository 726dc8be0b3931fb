// Model file resolution (found only inside the model folders, never by a
// climbing, foreign absolute or working-directory name), the missing-file
// error, and the loader registry's prototypes.
#include <thread>
#include <vector>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "geo2/engine/loaders/ntv2_loader.h"
#include "geo2/engine/loaders/loader_registry.h"
#include "tests/geo2/engine/loaders/loader_test_support.h"
#include "tests/geo2/engine/loaders/ntv2_test_writer.h"

namespace {

using Zav::geo2::file_not_found;
using Zav::geo2::loader;
using Zav::geo2::loader_registry;
using Zav::geo2::ntv2_loader;

// Writes small NTv2 files into the fixture's folder tree and checks which names set_file accepts,
// what state a loader keeps when its path changes, and how loader_registry hands out prototypes. A
// name is resolved first, then the header is read and sized, then data is read; the tests stop
// that chain at different points. The quiet or loud mode is shared by all loaders, and the
// registry's entries are shared by all callers, so tests that change either depend on the fixtures
// to restore them.
class LoaderFilesTest : public zav_test::LoaderTest {};

TEST_F(LoaderFilesTest, MissingFileThrowsUnlessQuiet) {
  // The mode is set before the loader is constructed and asked for afterwards, because the fixture
  // has already switched the shared flag to quiet.
  zav_test::settings_value("loader_quiet_fail", "0");
  ntv2_loader loud;
  EXPECT_FALSE(loader::quiet_fail());
  try {
    loud.set_file("absent.gsb");
    FAIL() << "no error";
  } catch (const file_not_found& error) {
    // Both the message and path() carry the name as the caller gave it, without a folder in front.
    EXPECT_STREQ(error.what(), "geo2::error: file 'absent.gsb' cannot be found");
    EXPECT_EQ(error.path(), "absent.gsb");
  }
  EXPECT_FALSE(loud.file_exists());

  zav_test::settings_value("loader_quiet_fail", "1");
  ntv2_loader quiet;
  EXPECT_TRUE(loader::quiet_fail());
  EXPECT_FALSE(quiet.set_file("absent.gsb"));
  EXPECT_FALSE(quiet.file_exists());
  EXPECT_FALSE(quiet.read_header_and_size());
}

TEST_F(LoaderFilesTest, FoundNamesResolveToFolderPlusName) {
  const std::string full = WriteModel("x.gsb", zav_test::ntv2_bytes(zav_test::two_grid_file()));
  ntv2_loader first;
  ASSERT_TRUE(first.set_file("x.gsb"));
  EXPECT_EQ(first.path(), ModelPath("x.gsb"));
  EXPECT_TRUE(first.file_exists());
  ntv2_loader again;
  ASSERT_TRUE(again.set_file(first.path())) << "a full path inside the model folders is taken as given";
  EXPECT_EQ(again.path(), first.path());
  EXPECT_TRUE(again.read_header_and_size());
  // Compared as paths, not strings, so a differently written separator does not count as a
  // difference.
  EXPECT_EQ(boost::filesystem::path(first.path()), boost::filesystem::path(full));
}

// Each refused name has an existing file behind it; none may be opened.
TEST_F(LoaderFilesTest, NamesLeavingTheModelFoldersAreMissingFiles) {
  const std::string bytes = zav_test::ntv2_bytes(zav_test::two_grid_file());
  folder_.Write("x.gsb", bytes);            // beside "models"
  folder_.Write("models/x.gsb", bytes);     // in the location, outside "Shift"
  folder_.Write("outside/y.gsb", bytes);
  folder_.Write("cwd/only.gsb", bytes);
  // The working directory belongs to the whole process, so it is saved here and put back at the
  // end. The loop uses EXPECT, which carries on after a failure; an ASSERT would return with the
  // directory still changed.
  const boost::filesystem::path old_cwd = boost::filesystem::current_path();
  boost::filesystem::current_path(folder_.path() / "cwd");
  // Joined to "models/", "Shift/../../x.gsb" leads to the x.gsb beside "models". The sixth name
  // begins with the right folder and still ends outside it, so comparing prefixes alone would let
  // it through. The last would open from the working directory if it were tried as it stands.
  const std::string names[] = {"../x.gsb", "Shift/../../x.gsb", "Shift\\..\\..\\x.gsb",
                               folder_.str() + "/outside/y.gsb", Folder("models") + "x.gsb",
                               Folder("models/Shift") + "../x.gsb", "only.gsb"};
  for (const std::string& name : names) {
    zav_test::settings_value("loader_quiet_fail", "1");
    ntv2_loader quiet;
    EXPECT_FALSE(quiet.set_file(name)) << name;
    EXPECT_FALSE(quiet.file_exists()) << name;
    EXPECT_FALSE(quiet.read_header_and_size()) << name;
    EXPECT_FALSE(quiet.header_read()) << name;

    zav_test::settings_value("loader_quiet_fail", "0");
    ntv2_loader loud;
    EXPECT_THROW(loud.set_file(name), file_not_found) << name;
  }
  boost::filesystem::current_path(old_cwd);
}

TEST_F(LoaderFilesTest, NewPathClosesTheStreamSamePathKeepsIt) {
  WriteModel("a.gsb", zav_test::ntv2_bytes(zav_test::two_grid_file()));
  zav_test::ntv2_file other = zav_test::two_grid_file();
  // With one sub-grid here against two in a.gsb, grid_count() shows which file's header the loader
  // holds.
  other.sub_grids.resize(1);
  WriteModel("b.gsb", zav_test::ntv2_bytes(other));
  ntv2_loader loader;
  loader.set_file("a.gsb");
  loader.set_value_settings(0x000F, {1, 1, 1}, 0);
  ASSERT_TRUE(loader.read_header_and_size());
  std::vector<double> a, b;
  ASSERT_TRUE(loader.read_data(a, b));
  EXPECT_TRUE(loader.loaded());
  loader.set_file("a.gsb");
  EXPECT_TRUE(loader.loaded());
  loader.set_file("b.gsb");
  EXPECT_FALSE(loader.loaded());
  EXPECT_EQ(loader.grid_count(), 2) << "the header of an object is read once";
}

class LoaderRegistryTest : public zav_test::LoaderTest {
 protected:
  void TearDown() override {
    // Released before the base teardown, so the prototypes go while the fixture's settings are
    // still in place, and no replaced entry reaches the next test.
    loader_registry::release();
    LoaderTest::TearDown();
  }
};

TEST_F(LoaderRegistryTest, BuiltInNtv2ByExactName) {
  Zav::geo2::grid_loader* prototype = loader_registry::find_grid_loader("ntv2");
  ASSERT_NE(prototype, nullptr);
  EXPECT_NE(dynamic_cast<ntv2_loader*>(prototype), nullptr);
  EXPECT_EQ(loader_registry::find_grid_loader("ntv2"), prototype);
  EXPECT_EQ(loader_registry::find_grid_loader("NTV2"), nullptr);
  EXPECT_EQ(loader_registry::find_grid_loader("ntv"), nullptr);
  // A known value pins the 32-bit hash: 0x811c9dc5 xor 0x61 gives 0x811c9da4, and multiplying by
  // 0x01000193 modulo 2^32 gives 0xe40c292c.
  EXPECT_EQ(Zav::geo2::fnv1a_hash{}("a"), 0xe40c292cu);
}

TEST_F(LoaderRegistryTest, RegisterKeepsTheFirstAddReplaces) {
  Zav::geo2::grid_loader* builtin = loader_registry::find_grid_loader("ntv2");
  ntv2_loader other;
  // The scale of 7 marks this loader; the built-in one has 1, so scale_x() tells which of them a
  // lookup returns.
  other.set_value_settings(0x000F, {7, 7, 7}, 0);
  Zav::geo2::register_grid_loader("ntv2", other);
  EXPECT_EQ(loader_registry::find_grid_loader("ntv2"), builtin);
  EXPECT_NE(loader_registry::find_grid_loader("ntv2")->scale_x(), 7);

  // From here on the entry is looked up again instead of going through builtin, which points to
  // the one being replaced.
  loader_registry::add_grid_loader("ntv2", other);
  EXPECT_EQ(loader_registry::find_grid_loader("ntv2")->scale_x(), 7);
  Zav::geo2::register_grid_loader("mine", other);
  ASSERT_NE(loader_registry::find_grid_loader("mine"), nullptr);

  loader_registry::release();
  Zav::geo2::grid_loader* again = loader_registry::find_grid_loader("ntv2");
  ASSERT_NE(again, nullptr) << "the next use recreates the built-ins";
  EXPECT_EQ(again->scale_x(), 1);
  EXPECT_EQ(loader_registry::find_grid_loader("mine"), nullptr);
}

TEST_F(LoaderRegistryTest, ClonesOfThePrototypeAreIndependent) {
  WriteModel("two.gsb", zav_test::ntv2_bytes(zav_test::two_grid_file()));
  auto first = loader_registry::find_grid_loader("ntv2")->clone();
  auto second = loader_registry::find_grid_loader("ntv2")->clone();
  first->set_file("two.gsb");
  first->set_value_settings(0x000F, {1, 1, 1}, 0);
  ASSERT_TRUE(first->read_header_and_size());
  EXPECT_FALSE(second->header_read());
  EXPECT_FALSE(loader_registry::find_grid_loader("ntv2")->header_read());
  // The clone takes over the path and header, so it can select a sub-grid without set_file. Its
  // selection must not move first, which stays on PARENT.
  auto child = first->clone();
  child->select_grid(1);
  ASSERT_TRUE(child->read_header_and_size());
  EXPECT_EQ(child->grid_name(), "CHILD");
  EXPECT_EQ(first->grid_name(), "PARENT");
}

TEST_F(LoaderRegistryTest, RacingFirstUsesSetUpOnce) {
  // Empties the registry so that the threads meet the first-use set-up, not a finished one.
  loader_registry::release();
  std::vector<std::thread> threads;
  // Sized before the threads start: each writes only its own element, and the vector never
  // reallocates under them. The results are read after the joins.
  std::vector<Zav::geo2::grid_loader*> found(8);
  for (int i = 0; i < 8; ++i)
    threads.emplace_back([&found, i] { found[i] = loader_registry::find_grid_loader("ntv2"); });
  for (auto& thread : threads) thread.join();
  for (auto* prototype : found) EXPECT_EQ(prototype, found[0]);
  EXPECT_NE(found[0], nullptr);
}

}  // namespace
