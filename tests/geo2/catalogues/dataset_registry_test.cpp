// The process-wide data objects: the predefined list read from a Setup
// folder, the catalogue entry test against the geoid file list, and the
// finders created once when several threads ask at once. The settings point
// into each test's temporary folder; the catalogue tests, which depend on the
// dataset and file list being first used, run in a fresh helper process.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>
#include <thread>

#include "geo2/catalogues/dataset_registry.h"
#include "geo2/catalogues/geoid_model_finder.h"
#include "geo2/base/settings.h"
#include "tests/foundation/files/temp_folder.h"
#include "tests/geo2/catalogues/catalogue_test_helpers.h"
#include "tests/support/helper_process.h"
#include "tests/support/scoped_environment.h"
#include "tests/geo2/catalogues/model_record_fixtures.h"
#include "tests/geo2/support/test_data.h"

namespace {
using Zav::geo2::settings;

// The settings and variables that point the registry at a folder.
void point_settings_at(const std::string& folder)
{
    ::setenv("ZAV_EPSG_DATABASE", (folder + "/none.db").c_str(), 1);
    ::unsetenv("ZAV_EPSG_SCRIPTS");
    settings::set_location(4, folder);
    settings::set_directory(4, "Setup");
    settings::set_directory(1, "Geoid");
}

class DatasetRegistry : public ::testing::Test {
protected:
    void SetUp() override
    {
        Zav::geo2::test::forget_model_lists();
        point_settings_at(temp_.str());
    }
    void TearDown() override
    {
        settings::set_locations({});
        settings::set_directories({});
        Zav::geo2::test::forget_model_lists();
    }
    zav_test::ScopedEnvironment environment_{"ZAV_EPSG_DATABASE", "ZAV_EPSG_SCRIPTS"};
    zav_test::TempFolder temp_;
};

// In a fresh process: the catalogue's model names, one a line, then "end";
// with "loaded" the file geoid list is loaded first.
ZAV_TEST_HELPER(catalogue_names_helper)
{
    point_settings_at(args.at(0));
    if (args.size() > 1 && args[1] == "loaded")
        Zav::geo2::wkt::file_geoid_models()->ensure_loaded();
    for (const auto& record : Zav::geo2::wkt::load_catalogue_geoid_models())
        zav_test::HelperSay(record->name);
    zav_test::HelperSay("end");
    return 0;
}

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

// Two catalogue models, 7 and 8, on NAD83; the real dataset linked into the
// Setup folder so that their texts carry the systems a record needs.
class CatalogueModels : public DatasetRegistry {
protected:
    bool set_up_catalogue()
    {
        const std::string database = Zav::geo2::test::epsg_database_file();
        if (database.empty())
            return false;
        temp_.Write("Setup/.keep", "");
        std::filesystem::create_symlink(database, temp_.str() + "/Setup/EPSGGeodeticDataset.db");
        temp_.Write("Geoid/GEOIDMODELS.xml",
                    "<?xml version=\"1.0\"?>\n<GEOIDMODELS>\n"
                    "<GeoidModel id=\"7\"><GeoidName>Catalogue Seven</GeoidName><FileDatum>NAD83</FileDatum>"
                    "<GeoidFile>seven.gtx</GeoidFile><FileOption>gtx</FileOption><CalcOption>bilinear</CalcOption>"
                    "</GeoidModel>\n"
                    "<GeoidModel id=\"8\"><GeoidName>Catalogue Eight</GeoidName><FileDatum>NAD83</FileDatum>"
                    "<GeoidFile>eight.gtx</GeoidFile><FileOption>gtx</FileOption><CalcOption>bilinear</CalcOption>"
                    "</GeoidModel>\n</GEOIDMODELS>\n");
        temp_.Write("Geoid/model.wkt",
                    Zav::geo2::wkt::test::geoid_definition("g.gtx", Zav::geo2::wkt::test::zav("7")));
        return true;
    }

    // The dataset is opened once per process and the file list loaded once,
    // so the names come from a process where both are first used.
    std::vector<std::string> catalogue_names(const std::string& mode = "")
    {
        zav_test::HelperProcess helper("catalogue_names_helper", {temp_.str(), mode});
        std::vector<std::string> names;
        while (auto line = helper.ReadLine(60000)) {
            if (*line == "end")
                break;
            names.push_back(*line);
        }
        EXPECT_EQ(helper.Wait(), 0);
        return names;
    }
};

TEST_F(CatalogueModels, ModelOfAWktFileIsListedWhenTheFileListIsNotLoaded)
{
    if (!set_up_catalogue())
        GTEST_SKIP() << "EPSG dataset not available: " << Zav::geo2::test::epsg_problem();
    EXPECT_EQ(catalogue_names(), (std::vector<std::string>{"Catalogue Seven", "Catalogue Eight"}));
}

TEST_F(CatalogueModels, ModelOfAWktFileIsLeftOutWhenTheFileListIsLoaded)
{
    if (!set_up_catalogue())
        GTEST_SKIP() << "EPSG dataset not available: " << Zav::geo2::test::epsg_problem();
    EXPECT_EQ(catalogue_names("loaded"), (std::vector<std::string>{"Catalogue Eight"}));
}

TEST_F(DatasetRegistry, NoCatalogueGivesNoCatalogueModels)
{
    EXPECT_TRUE(Zav::geo2::wkt::load_catalogue_geoid_models().empty());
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
