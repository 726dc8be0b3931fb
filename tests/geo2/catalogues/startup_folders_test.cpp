// The start-up folders: the shell folders with the library's sub-folders and
// the 32-bit fallback of the settings folder, the project folders of the
// registry (bounded buffer, missing key and values), and the settings set-up
// with its path tokens. Shell folders, registry hive and settings live in
// temporary folders of each test.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "geo2/base/settings.h"
#include "geo2/catalogues/startup_folders.h"
#include "platform/win32/registry.h"
#include "tests/foundation/files/temp_folder.h"
#include "tests/geo2/base/settings_test_support.h"
#include "tests/platform/win32/registry_test_folder.h"
#include "tests/support/scoped_environment.h"

namespace {
using Zav::geo2::settings;

// The folder in the shell's backslash form.
std::string backslashed(std::string path)
{
    // Works on its own copy of the path and adds no final separator, so callers append the rest
    // beginning with a backslash.
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

// Points the shell folder variables into one temporary folder, on top of the registry set-up of
// the base class, so that the expected paths can be built from shell_ alone.
class StartupFolders : public zav_test::RegistryFolderTest {
protected:
    void SetUp() override
    {
        // GoogleTest calls only the overriding SetUp, so the base class's part has to be called
        // here, before a test writes to the registry.
        RegistryFolderTest::SetUp();
        // These are only paths. Neither folder is created here, because the fallback test depends
        // on which of them exist.
        common_ = (std::filesystem::path(shell_.str()) / "Common").string();
        common_x86_ = (std::filesystem::path(shell_.str()) / "Common86").string();
        ::setenv("PUBLIC", shell_.str().c_str(), 1);
        ::setenv("LOCALAPPDATA", (shell_.str() + "/Local").c_str(), 1);
        ::setenv("CommonProgramFiles", common_.c_str(), 1);
        ::unsetenv("CommonProgramFiles(x86)");
    }

    // An ASSERT that fails in here or in put leaves only that function. The calling test runs on
    // and fails later at its own checks.
    void write_values(const std::string& file, const std::string& support)
    {
        HKEY key = nullptr;
        // The call opens the key if it already exists, so a test can write again and overwrite the
        // earlier values.
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\ZAV", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                  nullptr),
                  ERROR_SUCCESS);
        put(key, "ProjectSettingsFile 9", file);
        put(key, "ProjectSupportFolder 9", support);
        RegCloseKey(key);
    }

    static void put(HKEY key, const char* name, const std::string& text)
    {
        // Stored with its terminating NUL, as the suite writes its strings.
        ASSERT_EQ(RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                 static_cast<DWORD>(text.size() + 1)),
                  ERROR_SUCCESS);
    }

    // Lists the four variables that SetUp and the tests change; a further one set by a test
    // belongs here as well.
    zav_test::ScopedEnvironment environment_{"PUBLIC", "LOCALAPPDATA", "CommonProgramFiles",

                                             "CommonProgramFiles(x86)"};

    zav_test::TempFolder shell_;
    std::string common_;
    std::string common_x86_;
};

TEST_F(StartupFolders, ProjectFoldersFromTheRegistry)
{
    // No key has been written yet, which gives two empty strings and no error.
    EXPECT_EQ(Zav::geo2::read_project_paths(), std::make_pair(std::string(), std::string()));

    write_values("C:\\Projects\\P1\\survey.prj", "D:\\Support");
    // The first value names a file, so its last part is dropped; the second is already a folder.
    // Both come back with forward slashes and one at the end.
    EXPECT_EQ(Zav::geo2::read_project_paths(), std::make_pair(std::string("C:/Projects/P1/"), std::string("D:/Support/")));

    // 259 characters and the NUL fill the 260-byte buffer; one more does not fit.
    const std::string fits = "S:\\" + std::string(256, 's');
    // The longest text that fits has 3 + 256 = 259 characters. This one has 260, which makes 261
    // bytes with the NUL.
    const std::string too_long = fits + "t";
    write_values("C:\\P\\x.prj", fits);
    EXPECT_EQ(Zav::geo2::read_project_paths().second, "S:/" + std::string(256, 's') + "/");
    write_values("C:\\P\\x.prj", too_long);
    // A value that is too long empties only its own folder; the other value is still read.
    EXPECT_EQ(Zav::geo2::read_project_paths(), std::make_pair(std::string("C:/P/"), std::string()));
    EXPECT_EQ(Zav::geo2::project_paths(), Zav::geo2::read_project_paths());
}

TEST_F(StartupFolders, ValueWithoutTerminatorStaysBounded)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\ZAV", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // 260 bytes fill the buffer completely and leave no room for a NUL. The reader has to stop at
    // the buffer's size instead of looking for a terminator.
    const std::string full(260, 'a');
    ASSERT_EQ(RegSetValueExA(key, "ProjectSupportFolder 9", 0, REG_SZ, reinterpret_cast<const BYTE*>(full.data()), 260),
              ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(Zav::geo2::read_project_paths().second, full + "/");
}

TEST_F(StartupFolders, ShellFoldersWithTheLibrarySubFolders)
{
    // The support value exists but is empty. It has to stay an empty folder and not turn into "/".
    write_values("C:\\Projects\\P1\\survey.prj", "");
    const auto folders = Zav::geo2::default_folders();
    EXPECT_EQ(folders.public_folder, backslashed(shell_.str()) + "\\Documents\\ZAV\\Shared\\Geo\\");
    EXPECT_EQ(folders.settings_folder, backslashed(common_) + "\\ZAV\\Geo\\");
    EXPECT_EQ(folders.app_data_folder, backslashed(shell_.str()) + "\\Local\\ZAV\\");
    // Unlike the shell folders before it, the program folder has no separator at the end;
    // configure_settings adds one for its token.
    EXPECT_EQ(folders.program_folder, backslashed(std::filesystem::current_path().string()));
    // The project folders keep the forward slashes of the registry reader, while the shell folders
    // use backslashes.
    EXPECT_EQ(folders.project_folder, "C:/Projects/P1/");
    EXPECT_EQ(folders.support_folder, "");
}

TEST_F(StartupFolders, SettingsFolderFallsBackToTheExisting32BitFolder)
{
    // No 32-bit folder: the first path stays although it does not exist.
    ::setenv("CommonProgramFiles(x86)", common_x86_.c_str(), 1);
    EXPECT_EQ(Zav::geo2::default_folders().settings_folder, backslashed(common_) + "\\ZAV\\Geo\\");

    // Only the 32-bit common folder itself is created. That is enough for the fallback, although
    // ZAV\Geo below it does not exist.
    std::filesystem::create_directories(common_x86_);
    EXPECT_EQ(Zav::geo2::default_folders().settings_folder, backslashed(common_x86_) + "\\ZAV\\Geo\\");

    // An existing settings folder is kept.
    std::filesystem::create_directories(common_ + "/ZAV/Geo");
    // Both common folders exist now, and the first path wins again because its ZAV\Geo folder is
    // there.
    EXPECT_EQ(Zav::geo2::default_folders().settings_folder, backslashed(common_) + "\\ZAV\\Geo\\");
}

TEST_F(StartupFolders, ConfigureSettingsSetsTheTokensAfterTheFile)
{
    // Empties the directories first, so that no folder from an earlier test can answer for a
    // token.
    settings::set_directories({});
    Zav::geo2::geo2_folders folders;
    folders.settings_folder = shell_.str() + "/Settings/";
    folders.public_folder = shell_.str() + "\\Public\\";
    // Written without a final separator, while other folders have one and some mix both kinds of
    // slash. Setting the tokens has to bring them all to one form.
    folders.program_folder = "C:\\Program";
    folders.support_folder = "C:/Support/";
    folders.project_folder = "C:/Project/";
    folders.app_data_folder = "C:\\App\\";
    // Without a settings file the set-up fails before the tokens.
    EXPECT_FALSE(Zav::geo2::configure_settings(folders));

    shell_.Write("Settings/settings.xml", zav_test::SettingsXml(""));
    EXPECT_TRUE(Zav::geo2::configure_settings(folders));
    struct token_case {
        const char* token;
        std::string folder;
    };
    // Each folder is expected with forward slashes and exactly one at the end, so "C:\Program"
    // becomes "C:/Program/".
    const token_case cases[] = {
        {"$PUBLIC_PATH$", shell_.str() + "/Public/"}, {"$SETTINGS_PATH$", shell_.str() + "/Settings/"},
        {"$PROGRAM_PATH$", "C:/Program/"},           {"$SUPPORT_PATH$", "C:/Support/"},
        {"$PROJECT_PATH$", "C:/Project/"},           {"$APPDATA_PATH$", "C:/App/"},
    };
    // The "x" after the token shows that the folder joins directly to what follows, with neither a
    // missing nor a doubled slash.
    for (const auto& c : cases)
        EXPECT_EQ(settings::expand_path_tokens(std::string(c.token) + "x"), c.folder + "x") << c.token;
}

}  // namespace
