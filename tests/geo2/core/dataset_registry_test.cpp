// The process-wide data objects: the predefined list read from a Setup
// folder, the catalogue entry test against the geoid file list, and the
// finders created once when several threads ask at once. Every test runs in a
// process of its own; the settings point into its temporary folder.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>
#include <thread>

#include "geo2/core/dataset_registry.h"
#include "geo2/core/models/geoid_model_finder.h"
#include "geo2/core/settings.h"
#include "tests/foundation/files/temp_folder.h"
#include "tests/geo2/core/models/model_record_fixtures.h"

namespace {
using Zav::geo2::settings;

class DatasetRegistry : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::setenv("ZAV_EPSG_DATABASE", (temp_.str() + "/none.db").c_str(), 1);
        ::unsetenv("ZAV_EPSG_SCRIPTS");
        settings::set_location(4, temp_.str());
        settings::set_directory(4, "Setup");
        settings::set_directory(1, "Geoid");
    }
    zav_test::TempFolder temp_;
};

TEST_F(DatasetRegistry, PredefinedFileKeepsTheLinesThatParse)
{
    temp_.Write("Setup/predefined_info.wkt", "# set-ups\n\n1|4326|0|0| WGS 84 |x|0|0\n2|4326|0|0|short\n");
    const auto records = Zav::geo2::wkt::load_predefined_infos();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]->name, "WGS 84");
}

TEST_F(DatasetRegistry, NoPredefinedFileGivesAnEmptyList)
{
    EXPECT_TRUE(Zav::geo2::wkt::load_predefined_infos().empty());
}

TEST_F(DatasetRegistry, CatalogueEntryTestAsksTheLoadedFileListOnly)
{
    temp_.Write("Geoid/model.wkt", Zav::geo2::wkt::test::geoid_definition("g.gtx", Zav::geo2::wkt::test::zav("-7")));
    EXPECT_FALSE(Zav::geo2::wkt::listed_in_geoid_files(-7)) << "the file list was loaded by the test";
    Zav::geo2::wkt::file_geoid_models()->ensure_loaded();
    EXPECT_TRUE(Zav::geo2::wkt::listed_in_geoid_files(-7));
    EXPECT_FALSE(Zav::geo2::wkt::listed_in_geoid_files(7));
}

TEST_F(DatasetRegistry, ThreadsGetOneFinder)
{
    Zav::geo2::wkt::geoid_model_finder* first = nullptr;
    Zav::geo2::wkt::geoid_model_finder* second = nullptr;
    std::thread a([&] { first = Zav::geo2::wkt::geoid_model_finder::instance(); });
    std::thread b([&] { second = Zav::geo2::wkt::geoid_model_finder::instance(); });
    a.join();
    b.join();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(Zav::geo2::shared_epsg_dataset(), Zav::geo2::shared_epsg_dataset());
}

}  // namespace
