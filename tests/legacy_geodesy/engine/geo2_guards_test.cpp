// The guards of the newer geodesy library: the legacy side starts it only
// when nobody did, stops it only then, reloads it while it owns it, and
// catches a failing start-up. Every test runs in its own process, with the
// library's folders in a temporary tree.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "foundation/log/log.h"
#include "geo2/catalogues/geo2_startup.h"
#include "legacy_geodesy/engine/geo2_guards.h"
#include "legacy_geodesy/engine/geodetic_setup.h"
#include "tests/geo2/catalogues/model_record_fixtures.h"
#include "tests/legacy_geodesy/support/legacy_geodesy_fixture.h"

namespace {

// Checks two views of one shared library state against each other: geo2_initialised() tells
// whether the library runs, IsGeo2StartedByLegacy() whether the legacy side owns it. Calling
// geo2_initialize() directly gives a running library without an owner, while the legacy start
// functions give an owned one. Settings and model files must be written before the start or reload
// that is to read them. Several tests end with the library running, so TearDown releases it
// whoever started it.
class Geo2Guards : public zav_test::LegacyModelFolderTest {
protected:
    void TearDown() override
    {
        if (Zav::geo2::geo2_initialised())
            Zav::geo2::geo2_release();
        LegacyModelFolderTest::TearDown();
    }
    // The temporary stream closes at the end of its statement, so the text is on disk before a
    // start reads it. Truncation matters because one test writes the file twice.
    void WriteSettings(const std::string& text) const
    {
        Touch(Folder23() + "/settings.xml");
        std::ofstream(Folder23() + "/settings.xml", std::ios::binary | std::ios::trunc) << text;
    }
    void WriteGeoidModel() const
    {
        Touch(Folder23() + "/Geoid/model.wkt");
        std::ofstream(Folder23() + "/Geoid/model.wkt", std::ios::binary | std::ios::trunc)
            << Zav::geo2::wkt::test::geoid_definition("g.gtx", Zav::geo2::wkt::test::zav("42"));
    }
};

TEST_F(Geo2Guards, StartedByOtherCodeIsLeftRunning)
{
    Zav::geo2::geo2_initialize();
    StartGeo2Library();
    EXPECT_FALSE(IsGeo2StartedByLegacy());
    // With the library running but unowned, these calls must neither claim nor reload it; a claim
    // would let the stops below end it for the other code.
    EnsureGeo2Library();
    StartOrReloadGeo2Library();
    EXPECT_FALSE(IsGeo2StartedByLegacy());
    StopGeo2Library();
    StopGeo2LibraryIfStarted();
    EXPECT_TRUE(Zav::geo2::geo2_initialised());
}

TEST_F(Geo2Guards, StopWithoutOwnStartDoesNothing)
{
    StopGeo2Library();
    StopGeo2LibraryIfStarted();
    EXPECT_FALSE(Zav::geo2::geo2_initialised());
    EXPECT_FALSE(IsGeo2StartedByLegacy());
}

TEST_F(Geo2Guards, StartThenStop)
{
    const struct {
        void (*start)();
        void (*stop)();
    } pairs[] = {{StartGeo2Library, StopGeo2Library},
                 {EnsureGeo2Library, StopGeo2LibraryIfStarted},
                 {StartOrReloadGeo2Library, StopGeo2Library}};
    for (const auto& p : pairs) {
        p.start();
        EXPECT_TRUE(IsGeo2StartedByLegacy());
        EXPECT_TRUE(Zav::geo2::geo2_initialised());
        // For StartOrReloadGeo2Library this second call finds the library owned and so takes the
        // reload path.
        p.start();  // a second start changes nothing
        EXPECT_TRUE(IsGeo2StartedByLegacy());
        // One stop ends it after two starts: starts are not counted. The next pair relies on this
        // stopped state.
        p.stop();
        EXPECT_FALSE(IsGeo2StartedByLegacy());
        EXPECT_FALSE(Zav::geo2::geo2_initialised());
    }
}

TEST_F(Geo2Guards, ReleasingTheDefaultsStopsWhatTheLegacySideStarted)
{
    StartGeo2Library();
    ASSERT_TRUE(Zav::geo2::geo2_initialised());
    sGeodeticSetup setup{};
    // Clearing a setup also stops an owned library, a side effect callers must expect.
    EXPECT_TRUE(ClearGeodeticSetup(&setup));
    EXPECT_FALSE(Zav::geo2::geo2_initialised());
    EXPECT_FALSE(IsGeo2StartedByLegacy());

    Zav::geo2::geo2_initialize();
    ReleaseLibraryDefaults();
    EXPECT_TRUE(Zav::geo2::geo2_initialised());
}

TEST_F(Geo2Guards, StartOrReloadStartsOnceAndThenReloads)
{
    StartOrReloadGeo2Library();
    ASSERT_TRUE(IsGeo2StartedByLegacy());
    EXPECT_FALSE(HasGeo2VerticalModels());
    // A model file written after the start is seen only after the reload.
    WriteGeoidModel();
    EXPECT_FALSE(HasGeo2VerticalModels());
    StartOrReloadGeo2Library();
    EXPECT_TRUE(IsGeo2StartedByLegacy());
    EXPECT_TRUE(HasGeo2VerticalModels());
    EXPECT_FALSE(HasGeo2ShiftModels());
}

TEST_F(Geo2Guards, AFailingStartIsCaughtAndLogged)
{
    std::vector<std::string> warnings;
    QLog::SetLevel(2);
    QLog::SetMode(QLog::kModeSignal);
    auto connection = QLog::LogSignal.connect([&warnings](const CZAVTime&, QLog::eSeverity severity,
                                                          const std::string& text) {
        if (severity == QLog::Warning)
            warnings.push_back(text);
    });
    // Element a is closed as b and the root stays open, so parsing fails.
    WriteSettings("<?xml version=\"1.0\"?>\n<geo_settings version=\"1\" date=\"2026\">\n<a>1</a></b>");
    EXPECT_NO_THROW(StartGeo2Library());
    EXPECT_FALSE(IsGeo2StartedByLegacy());
    EXPECT_FALSE(Zav::geo2::geo2_initialised());
    // Nothing is owned after the failed start, so this call tries to start again and logs the
    // second warning.
    EXPECT_NO_THROW(StartOrReloadGeo2Library());
    EXPECT_FALSE(IsGeo2StartedByLegacy());
    // The handler refers to the local vector, so it must go before the test ends, also when the
    // next assertion returns early.
    connection.disconnect();
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[0].find("Geodesy library start-up failed: "), std::string::npos) << warnings[0];

    // Once the settings are sound, the next start succeeds.
    WriteSettings(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<geo_settings version=\"1.0\" date=\"2026-12-01\">\n"
        "</geo_settings>\n");
    StartGeo2Library();
    EXPECT_TRUE(IsGeo2StartedByLegacy());
}

}  // namespace
