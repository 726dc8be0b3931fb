// Starting and releasing the geodesy library. Every test starts and ends
// with the library released, no path tokens, empty settings tables and the
// model lists not loaded; shell folders, registry hive, working directory and
// EPSG database point into the test's temporary folder.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>

#include "geo2/catalogues/geo2_startup.h"
#include "geo2/catalogues/geoid_model_finder.h"
#include "geo2/base/settings.h"
#include "geo2/engine/loaders/loader_registry.h"
#include "platform/win32/registry.h"
#include "tests/foundation/files/temp_folder.h"
#include "tests/geo2/catalogues/catalogue_test_helpers.h"
#include "tests/geo2/catalogues/model_record_fixtures.h"
#include "tests/geo2/base/settings_test_support.h"
#include "tests/platform/win32/registry_test_folder.h"
#include "tests/support/scoped_environment.h"

namespace {
using Zav::geo2::settings;

// Brings a path to the form in which the settings tables give folders back: forward slashes and
// one slash at the end. "D:\Support" becomes "D:/Support/", a path already ending in a slash gains
// none, and "" becomes "/".
std::string generic(const std::string& path)
{
    std::string out = path;
    for (char& c : out)
        if (c == '\\')
            c = '/';
    // The empty test has to come first, since back() on an empty string is undefined.
    if (out.empty() || out.back() != '/')
        out += '/';
    return out;
}

class Geo2Startup : public zav_test::RegistryFolderTest {
protected:
    // An ASSERT that fails in here ends the set-up and skips the test body, but TearDown still
    // runs.
    void SetUp() override
    {
        RegistryFolderTest::SetUp();
        root_ = temp_.str();
        ::setenv("PUBLIC", root_.c_str(), 1);
        ::setenv("LOCALAPPDATA", (root_ + "/Local").c_str(), 1);
        ::setenv("CommonProgramFiles", (root_ + "/Common").c_str(), 1);
        ::unsetenv("CommonProgramFiles(x86)");
        ::setenv("ZAV_EPSG_DATABASE", (root_ + "/none.db").c_str(), 1);
        ::unsetenv("ZAV_EPSG_SCRIPTS");
        // chdir fails on a folder that does not exist, so it is created first.
        std::filesystem::create_directories(root_ + "/Work");
        ASSERT_EQ(::chdir((root_ + "/Work").c_str()), 0);
        // Written with the closing slash because the tests compare location 4 with it as a whole
        // string.
        settings_folder_ = root_ + "/Common/ZAV/Geo/";
        // Done before the test as well as after it, since another test of the same process may
        // have left tables or lists filled.
        forget_library_state();
    }

    void TearDown() override
    {
        forget_library_state();
        RegistryFolderTest::TearDown();
    }

    // The library released, and the settings and model lists as at the
    // process's start (the settings file path aside).
    static void forget_library_state()
    {
        // Also reached with nothing started: SetUp calls it before the first start, and TearDown
        // calls it again after tests that have already released the library.
        Zav::geo2::geo2_release();
        settings::reset();
        settings::forget_path_tokens();
        settings::set_locations({});
        settings::set_directories({});
        Zav::geo2::test::forget_model_lists();
    }

    // Puts the two project values into the registry. The first is the path of a project file, of
    // which location 1 keeps only the folder: "C:\Projects\P1\survey.prj" gives "C:/Projects/P1/".
    // The second is a folder and becomes location 2. A later call opens the existing key and
    // overwrites both values, which the refresh tests rely on.
    void write_project(const std::string& file, const std::string& support)
    {
        HKEY key = nullptr;
        // A failure here returns from this helper only; the calling test goes on.
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\ZAV", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                  nullptr),
                  ERROR_SUCCESS);
        // The length of a REG_SZ value counts the terminating null, hence the size plus one: 8
        // bytes for the seven characters of "F:\Help".
        RegSetValueExA(key, "ProjectSettingsFile 9", 0, REG_SZ, reinterpret_cast<const BYTE*>(file.c_str()),
                       static_cast<DWORD>(file.size() + 1));
        RegSetValueExA(key, "ProjectSupportFolder 9", 0, REG_SZ, reinterpret_cast<const BYTE*>(support.c_str()),
                       static_cast<DWORD>(support.size() + 1));
        RegCloseKey(key);
    }

    // The relative path has to match the CommonProgramFiles value of SetUp, so that the file lands
    // in settings_folder_, where the start looks for it.
    void write_settings(const std::string& content) { temp_.Write("Common/ZAV/Geo/settings.xml", content); }

    // Declared first so that the working folder is given back after the
    // temporary folder it pointed into is gone.
    zav_test::ScopedEnvironment environment_{"PUBLIC", "LOCALAPPDATA", "CommonProgramFiles",
                                             "CommonProgramFiles(x86)", "ZAV_EPSG_DATABASE", "ZAV_EPSG_SCRIPTS"};
    zav_test::TempFolder temp_;
    // The path of temp_ as text, filled in SetUp; the environment values and expected folders are
    // built on it.
    std::string root_;
    std::string settings_folder_;
};

TEST_F(Geo2Startup, WithoutSettingsFileTheDefaultFoldersServe)
{
    // Written before the start, because the start takes locations 1 and 2 from the registry.
    write_project("C:\\Projects\\P1\\survey.prj", "D:\\Support");
    EXPECT_FALSE(Zav::geo2::geo2_initialised());
    Zav::geo2::geo2_initialize();
    EXPECT_TRUE(Zav::geo2::geo2_initialised());
    // Location 5 is the working directory. It is asked from the system instead of being built from
    // root_, as the two spellings differ when the temporary path runs through a symbolic link.
    const std::pair<int, std::string> expected[] = {
        {1, "C:/Projects/P1/"},
        {2, "D:/Support/"},
        {3, generic(root_ + "/Documents/ZAV/Shared/Geo/")},
        {4, settings_folder_},
        {5, generic(std::filesystem::current_path().string())},
        {6, generic(root_ + "/Local/ZAV/")},
    };
    for (const auto& [id, folder] : expected)
        EXPECT_EQ(settings::location(id), folder) << id;
    EXPECT_EQ(settings::directory_name(1), "Geoid/");
    EXPECT_EQ(settings::directory_name(2), "Shift/");
    EXPECT_EQ(settings::directory_name(3), "NadCon/");
    EXPECT_EQ(settings::directory_name(4), "Setup/");
    // The second argument is the fallback, so 10 is what a setting that was not given yields; the
    // restart test gets 20 from its file through the same call.
    EXPECT_EQ(settings::get_int("geoid_max_size_mb", 10), 10);
    EXPECT_NE(Zav::geo2::loader_registry::find_tin_loader("vkd"), nullptr);

    // A registry change moves locations 1 and 2, not the tokens.
    write_project("E:\\Other\\x.prj", "F:\\Help");
    Zav::geo2::refresh_project_paths();
    EXPECT_EQ(settings::location(1), "E:/Other/");
    EXPECT_EQ(settings::location(2), "F:/Help/");
    // Without a settings file no token was set, and the refresh sets none.
    EXPECT_EQ(settings::expand_path_tokens("$PROJECT_PATH$"), "$PROJECT_PATH$");
}

TEST_F(Geo2Startup, SettingsFileWithOnlyTheSettingsPath)
{
    // A file that names its paths replaces the default set: of the six locations of the previous
    // test only 4, from this element, and 6 are present after the start.
    write_settings(zav_test::SettingsXml("<paths><settings>$SETTINGS_PATH$</settings></paths>"));
    Zav::geo2::geo2_initialize();
    EXPECT_TRUE(Zav::geo2::geo2_initialised());
    const auto locations = settings::locations();
    // Fatal, because the lines below index both elements.
    ASSERT_EQ(locations.size(), 2u);
    EXPECT_EQ(locations[0].first, 4);
    EXPECT_EQ(locations[0].second, settings_folder_);
    EXPECT_EQ(locations[1].first, 6);

    // The refresh moves locations 1 and 2; the tokens keep the folders of the start.
    write_project("E:\\Other\\x.prj", "F:\\Help");
    Zav::geo2::refresh_project_paths();
    EXPECT_EQ(settings::location(1), "E:/Other/");
    EXPECT_EQ(settings::location(2), "F:/Help/");
    // No project was in the registry at the start, so the token is known but empty and expands to
    // nothing. Without a settings file it is unknown and stays in the text as it is.
    EXPECT_EQ(settings::expand_path_tokens("$PROJECT_PATH$"), "");
}

TEST_F(Geo2Startup, StartReleaseStartReadsTheSettingsAgain)
{
    write_settings(zav_test::SettingsXml("<geoid_max_size_mb>20</geoid_max_size_mb>"));
    Zav::geo2::geo2_initialize();
    EXPECT_EQ(settings::get_int("geoid_max_size_mb", 10), 20);
    Zav::geo2::geo2_release();
    EXPECT_FALSE(Zav::geo2::geo2_initialised());
    // Replaced while the library is released; the 30 below can only come from reading the file a
    // second time.
    write_settings(zav_test::SettingsXml("<geoid_max_size_mb>30</geoid_max_size_mb>"));
    Zav::geo2::geo2_initialize();
    EXPECT_TRUE(Zav::geo2::geo2_initialised());
    EXPECT_EQ(settings::get_int("geoid_max_size_mb", 10), 30);
    // The release dropped the loader registry, so the second start has to fill it again.
    EXPECT_NE(Zav::geo2::loader_registry::find_tin_loader("vkd"), nullptr);
}

TEST_F(Geo2Startup, BrokenSettingsFileLeavesTheLibraryNotStarted)
{
    // The closing tag "b" matches no open element and the root is never closed, so parsing fails
    // and the start throws.
    write_settings("<?xml version=\"1.0\"?>\n<geo_settings version=\"1\" date=\"2026\">\n<a>1</a></b>");
    EXPECT_ANY_THROW(Zav::geo2::geo2_initialize());
    EXPECT_FALSE(Zav::geo2::geo2_initialised());
    write_settings(zav_test::SettingsXml(""));
    // The failed start needs no release before the next attempt; a readable file is enough.
    Zav::geo2::geo2_initialize();
    EXPECT_TRUE(Zav::geo2::geo2_initialised());
}

TEST_F(Geo2Startup, ReloadSeesNewModelFilesAndReleaseWithoutObjectKeepsLists)
{
    Zav::geo2::geo2_initialize();
    // The pointer is used across both releases below: a release empties the finder's list but
    // leaves the finder itself in place.
    auto* finder = Zav::geo2::wkt::geoid_model_finder::instance();
    EXPECT_TRUE(finder->files().empty());
    temp_.Write("Common/ZAV/Geo/Geoid/model.wkt",
                Zav::geo2::wkt::test::geoid_definition("g.gtx", Zav::geo2::wkt::test::zav("42")));
    // The list was read before the file existed and is kept, so the new file shows only after the
    // reload.
    EXPECT_TRUE(finder->files().empty());
    Zav::geo2::reload_model_lists();
    EXPECT_EQ(finder->files().size(), 1u);

    Zav::geo2::geo2_release();
    EXPECT_TRUE(finder->files().empty());
    // Fills the list by hand while the library is released, which gives the second release
    // something to leave alone.
    finder->load();
    ASSERT_EQ(finder->files().size(), 1u);
    // Without a start-up object only the factory and loader registry go.
    Zav::geo2::geo2_release();
    EXPECT_EQ(finder->files().size(), 1u);
}

TEST_F(Geo2Startup, ConcurrentStartAndReleaseStaySound)
{
    write_settings(zav_test::SettingsXml(""));
    // Each thread does 20 rounds, so 40 starts and 40 releases interleave. The state read in
    // between depends on the other thread and is therefore not checked.
    auto worker = [] {
        for (int i = 0; i < 20; ++i) {
            Zav::geo2::geo2_initialize();
            (void)Zav::geo2::geo2_initialised();
            Zav::geo2::geo2_release();
        }
    };
    std::thread a(worker);
    std::thread b(worker);
    a.join();
    b.join();
    // Holds for each interleaving, because both threads end with a release and have been joined by
    // now.
    EXPECT_FALSE(Zav::geo2::geo2_initialised());
}

}  // namespace
