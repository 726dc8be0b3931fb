// The legacy geodesy fixtures: defaults and guard flag reset around each
// test, and the temporary folder tree with its own registry.
#include "tests/legacy_geodesy/support/legacy_geodesy_fixture.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "foundation/settings/zav_registry.h"
#include "legacy_geodesy/datums/geo_point.h"
#include "legacy_geodesy/engine/geo2_guards.h"
#include "platform/win32/registry.h"

namespace zav_test {

namespace {

// Keeps process-wide state from leaking between geodesy tests: the library's defaults and started
// flag, and for the folder fixture also the environment and the current directory. Set-up saves
// the old values and then points everything into a temporary tree; tear-down restores them and
// resets the library last. A saved value sits at the same index as its name in this array, so both
// loops depend on the order staying fixed and on the count matching.
constexpr const char* kVariables[kSavedVariables] = {
    "PUBLIC", "CommonProgramFiles", "CommonProgramFiles(x86)", Zav::platform::kRegistryFolderVariable,
    "LOCALAPPDATA", "ZAV_EPSG_DATABASE", "ZAV_EPSG_SCRIPTS"};

void ResetLibraryState()
{
    StopGeo2LibraryIfStarted();
    ResetGeo2StartedFlag();
    DeleteDefaultSpheroid();
    DeleteDefaultProjection();
}

}  // namespace

void LegacyGeodesyTest::SetUp() { ResetLibraryState(); }

void LegacyGeodesyTest::TearDown() { ResetLibraryState(); }

void LegacyModelFolderTest::SetUp()
{
    LegacyGeodesyTest::SetUp();
    // An unset variable leaves its slot empty, which tear-down tells apart from one set to an
    // empty string: the first is unset again, the second restored.
    for (int i = 0; i < kSavedVariables; ++i)
        if (const char* value = std::getenv(kVariables[i]))
            savedVariables_[i] = value;
    root_ = temp_.str();
    std::filesystem::create_directories(root_ + "/Public/Documents");
    std::filesystem::create_directories(root_ + "/Common");
    std::filesystem::create_directories(root_ + "/Work");
    std::filesystem::create_directories(root_ + "/Registry");
    ::setenv("PUBLIC", (root_ + "/Public").c_str(), 1);
    ::setenv("CommonProgramFiles", (root_ + "/Common").c_str(), 1);
    ::unsetenv("CommonProgramFiles(x86)");
    ::setenv(Zav::platform::kRegistryFolderVariable, (root_ + "/Registry").c_str(), 1);
    // The newer geodesy library's start-up: its own local folder and no EPSG
    // database.
    ::setenv("LOCALAPPDATA", (root_ + "/Local").c_str(), 1);
    ::setenv("ZAV_EPSG_DATABASE", (root_ + "/none.db").c_str(), 1);
    ::unsetenv("ZAV_EPSG_SCRIPTS");
    savedDirectory_ = std::filesystem::current_path().string();
    // Needs the Work folder created above. A failure here skips the test body, but TearDown still
    // runs and restores what was saved.
    ASSERT_EQ(::chdir(Folder22().c_str()), 0);
}

void LegacyModelFolderTest::TearDown()
{
    // Leaves the temporary tree before temp_ is destroyed with the fixture.
    if (!savedDirectory_.empty())
        (void)::chdir(savedDirectory_.c_str());
    for (int i = 0; i < kSavedVariables; ++i) {
        if (savedVariables_[i])
            ::setenv(kVariables[i], savedVariables_[i]->c_str(), 1);
        else
            ::unsetenv(kVariables[i]);
    }
    LegacyGeodesyTest::TearDown();
}

std::string LegacyModelFolderTest::Backslashed(std::string path)
{
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

void LegacyModelFolderTest::Touch(const std::string& path)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The unnamed stream closes at the end of the statement, so the one-byte file is complete on
    // return.
    std::ofstream(path, std::ios::binary) << "x";
}

void LegacyModelFolderTest::SetRegistryString(const char* name, const char* value)
{
    CZAVRegistry registry(2, 1, HKEY_CURRENT_USER, 0);
    // A failed write ends only this helper; the calling test is marked failed but carries on.
    ASSERT_TRUE(registry.WriteString(name, value));
}

}  // namespace zav_test
