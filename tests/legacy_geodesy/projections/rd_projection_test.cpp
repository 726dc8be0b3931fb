// The RD projection with and without its correction library: a test
// plug-in (a fixed offset and its exact reverse) in a plug-in folder of the
// test's own, a second one without the reverse function, and a library of
// the same name outside the plug-in folder that must not be loaded.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include <boost/filesystem.hpp>

#include "legacy_geodesy/datums/spheroid.h"
#include "legacy_geodesy/projections/proj_rdnaptrans.h"
#include "platform/win32/dynamic_library.h"
#include "platform/win32/process_info.h"
#include "tests/foundation/files/temp_folder.h"
#include "tests/legacy_geodesy/projections/projection_test_support.h"
#include "tests/legacy_geodesy/support/legacy_geodesy_fixture.h"

namespace {

using namespace legacy_projection_test;

constexpr const char* kLibraryFile = "RDNAPTRANS2004.so";

class RdProjection : public zav_test::LegacyGeodesyTest {
protected:
    void SetUp() override
    {
        LegacyGeodesyTest::SetUp();
        if (const char* saved = std::getenv(Zav::platform::kPluginFolderVariable))
            savedPluginFolder_ = saved;
        plugins_ = temp_.MakeFolder("plugins");
        ::setenv(Zav::platform::kPluginFolderVariable, plugins_.string().c_str(), 1);
    }
    void TearDown() override
    {
        if (savedPluginFolder_)
            ::setenv(Zav::platform::kPluginFolderVariable, savedPluginFolder_->c_str(), 1);
        else
            ::unsetenv(Zav::platform::kPluginFolderVariable);
        LegacyGeodesyTest::TearDown();
    }
    // Links the built plug-in into `folder` under the library's name.
    static void Install(const boost::filesystem::path& folder, const char* builtPlugin)
    {
        boost::filesystem::create_symlink(builtPlugin, folder / kLibraryFile);
    }
    std::unique_ptr<CProjection> Rd(int selectorA = 0, int selectorB = 0)
    {
        const auto p = Parameters(52.15616056, 5.387638889, 155000, 463000, 0.9999079);
        return std::unique_ptr<CProjection>(
            CreateProjection(14, 0, selectorA, selectorB, p.data(), nullptr, bessel_.get()));
    }
    std::unique_ptr<CProjection> Stereo()
    {
        return Make(10, Parameters(52.15616056, 5.387638889, 155000, 463000, 0.9999079), bessel_.get());
    }

    zav_test::TempFolder temp_;
    boost::filesystem::path plugins_;
    std::optional<std::string> savedPluginFolder_;
    std::unique_ptr<CSpheroid> bessel_ =
        std::make_unique<CSpheroid>("Bessel 1841", 6377397.155, 0, 299.1528128, 1.0, 1.0);
};

TEST_F(RdProjection, PluginCorrectsBothWays)
{
    Install(plugins_, ZAV_RD_TEST_PLUGIN);
    // Positive correction-grid selectors never give the RD type a grid.
    auto rd = Rd(1, 1);
    auto stereo = Stereo();
    ASSERT_TRUE(dynamic_cast<const ProjRDNAPTRANS&>(*rd).HasLibrary());
    for (const auto& [lat, lon] : {std::pair{53.0, 6.0}, {51.5, 4.0}, {52.2, 5.4}}) {
        const Grid plain = Forward(*stereo, lat * kDeg, lon * kDeg);
        const Grid corrected = Forward(*rd, lat * kDeg, lon * kDeg);
        EXPECT_DOUBLE_EQ(corrected.easting, plain.easting + 1000);
        EXPECT_DOUBLE_EQ(corrected.northing, plain.northing - 500);
        const Geo back = Inverse(*rd, corrected.easting, corrected.northing);
        EXPECT_NEAR(back.latitude, lat * kDeg, 1e-12);
        EXPECT_NEAR(back.longitude, lon * kDeg, 1e-12);
    }
}

TEST_F(RdProjection, MissingReverseFunctionLeavesThatDirection)
{
    Install(plugins_, ZAV_RD_TEST_PLUGIN_PARTIAL);
    auto rd = Rd();
    auto stereo = Stereo();
    const Grid corrected = Forward(*rd, 53 * kDeg, 6 * kDeg);
    EXPECT_DOUBLE_EQ(corrected.easting, Forward(*stereo, 53 * kDeg, 6 * kDeg).easting + 1000);
    // The reverse is the plain stereographic of the corrected point.
    const Geo back = Inverse(*rd, corrected.easting, corrected.northing);
    const Geo plain = Inverse(*stereo, corrected.easting, corrected.northing);
    EXPECT_EQ(back.latitude, plain.latitude);
    EXPECT_EQ(back.longitude, plain.longitude);
}

TEST_F(RdProjection, LibraryOutsideThePluginFolderIsNotLoaded)
{
    // The same library in the current folder and in a folder of the search
    // path variable, none in the plug-in folder.
    const boost::filesystem::path current = temp_.MakeFolder("current");
    const boost::filesystem::path searched = temp_.MakeFolder("searched");
    Install(current, ZAV_RD_TEST_PLUGIN);
    Install(searched, ZAV_RD_TEST_PLUGIN);
    const std::string savedDirectory = boost::filesystem::current_path().string();
    boost::filesystem::current_path(current);
    const char* savedPath = std::getenv("LD_LIBRARY_PATH");
    const std::string savedPathText = savedPath != nullptr ? savedPath : "";
    ::setenv("LD_LIBRARY_PATH", searched.string().c_str(), 1);
    auto rd = Rd();
    if (savedPath != nullptr)
        ::setenv("LD_LIBRARY_PATH", savedPathText.c_str(), 1);
    else
        ::unsetenv("LD_LIBRARY_PATH");
    boost::filesystem::current_path(savedDirectory);

    EXPECT_FALSE(dynamic_cast<const ProjRDNAPTRANS&>(*rd).HasLibrary());
    auto stereo = Stereo();
    const Grid a = Forward(*rd, 53 * kDeg, 6 * kDeg);
    const Grid b = Forward(*stereo, 53 * kDeg, 6 * kDeg);
    EXPECT_EQ(a.easting, b.easting);
    EXPECT_EQ(a.northing, b.northing);
}

TEST_F(RdProjection, DestructionReleasesTheLibrary)
{
    Install(plugins_, ZAV_RD_TEST_PLUGIN);
    auto rd = Rd();
    EXPECT_NE(GetModuleHandleA("RDNAPTRANS2004.dll"), nullptr);
    rd.reset();
    EXPECT_EQ(GetModuleHandleA("RDNAPTRANS2004.dll"), nullptr);
}

} // namespace
