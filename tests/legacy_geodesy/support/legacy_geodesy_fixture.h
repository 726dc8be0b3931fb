// Fixtures of the legacy geodesy tests: every test starts and ends without
// library defaults and with the "started geo2 here" flag clear; the model
// folder fixture adds a temporary standard-folder tree (the Windows folder
// variables point into it, the current folder serves as folder 22), a
// registry of its own and the newer geodesy library's start-up folders
// (settings file in Folder23(), no EPSG database). CTest runs each test in its own process.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/foundation/files/temp_folder.h"

namespace zav_test {

inline constexpr int kSavedVariables = 7;

class LegacyGeodesyTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

class LegacyModelFolderTest : public LegacyGeodesyTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The generic ("/") paths of the standard folders 25, 23 and 22.
    std::string Folder25() const { return root_ + "/Public/Documents/ZAV/Shared/Geo"; }
    std::string Folder23() const { return root_ + "/Common/ZAV/Geo"; }
    std::string Folder22() const { return root_ + "/Work"; }
    // The backslash form the folder service hands out for a generic path.
    static std::string Backslashed(std::string path);
    // Writes an empty file at the generic path `path` (parents created).
    static void Touch(const std::string& path);
    // Sets a string value in the suite's settings key of product 2, area 1.
    static void SetRegistryString(const char* name, const char* value);

    std::string root_;

private:
    TempFolder temp_;
    std::string savedDirectory_;
    std::optional<std::string> savedVariables_[kSavedVariables];
};

}  // namespace zav_test
