// Tests of the used-file registry: resolution against the model folders (a
// temporary one, and the shared test grids read in place when present),
// one entry per missing name, status updates and the missing-file report.
#include <string>

#include <gtest/gtest.h>

#include "geo2/base/settings.h"
#include "geo2/crs/used_file_registry.h"
#include "tests/foundation/files/temp_folder.h"
#include "tests/geo2/support/test_data.h"

namespace {

using Zav::geo2::settings;
using Zav::geo2::used_file;
using Zav::geo2::used_file_registry;

// One model directory (id 1) that is the temporary folder itself.
class UsedFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The settings are static and shared by all tests. Emptying the locations leaves the
        // directory set next as the one configured place to search.
        settings::set_locations({});
        // The directory is given with its closing slash, so a resolved path equals what Found()
        // puts together.
        settings::set_directories({{1, folder_.str() + "/"}});
        folder_.Write("grid_x.las", "x");
        folder_.Write("grid_y.los", "y");
    }
    // Without this reset, later tests would still resolve names against this test's folder.
    void TearDown() override { settings::set_directories({}); }

    std::string Found(const std::string& name) const { return folder_.str() + "/" + name; }

    zav_test::TempFolder folder_;
};

TEST_F(UsedFileTest, EntryResolvesAgainstTheModelFolders)
{
    // Resolution happens in the constructor, so the directories must be set and the file written
    // before an entry is made.
    const used_file found("grid_x.las", 1);
    EXPECT_EQ(found.path, Found("grid_x.las"));
    EXPECT_EQ(found.status, used_file::kFound);
    EXPECT_EQ(found.kind, 1);
    EXPECT_GT(found.stamp, 0);

    const used_file missing("g.gtx", 3);
    EXPECT_EQ(missing.path, "g.gtx") << "no folder holds it: the bare name";
    EXPECT_EQ(missing.status, used_file::kNotFound);

    const used_file none;
    EXPECT_EQ(none.path, "");
    EXPECT_EQ(none.stamp, 0);
    EXPECT_EQ(none.status, 0);
    EXPECT_EQ(none.kind, 0);
}

// A repeated add is recognised by comparing the name given with the stored paths. "g.gtx" is
// stored as it stands and matches, so it is held once. "grid_x.las" is stored with its folder and
// does not match, so it is added twice: 1 + 2 = 3 entries.
TEST_F(UsedFileTest, MissingNameIsHeldOnceFoundNameTwice)
{
    used_file_registry r;
    r.add("g.gtx", 3);
    r.add("g.gtx", 3);
    EXPECT_EQ(r.size(), 1u) << "a missing file's path is the name given";
    EXPECT_EQ(r.report(), "g.gtx not found. ");

    r.add("grid_x.las", 1);
    r.add("grid_x.las", 1);
    EXPECT_EQ(r.size(), 3u) << "a found file's path is not the name given";
    EXPECT_EQ(r.entries()[1].path, r.entries()[2].path);
}

TEST_F(UsedFileTest, ReportListsMissingFilesInOrder)
{
    used_file_registry r;
    EXPECT_EQ(r.report(), "");
    r.add("a.gsb", 1);
    r.add("grid_y.los", 2);
    r.add("b.gtx", 3);
    EXPECT_EQ(r.report(), "a.gsb not found. b.gtx not found. ");
    EXPECT_EQ(r.count_missing(), 2);

    used_file broken;
    // The && makes sure index is read only after find has filled it in. The entry received is a
    // copy, so the registry changes only when update is called.
    ASSERT_TRUE([&] {
        int index = -1;
        return r.find(Found("grid_y.los"), broken, index) && index == 1;
    }());
    broken.status = used_file::kFileError;
    r.update(broken);
    EXPECT_EQ(r.size(), 3u) << "update overwrites the entry of the same path";
    EXPECT_EQ(r.report(), "a.gsb not found. " + Found("grid_y.los") + " file error. b.gtx not found. ");
    // A file error counts as missing as well, so the count rises from 2 to 3 although this file
    // was found.
    EXPECT_EQ(r.count_missing(), 3);

    used_file other;
    other.path = "new.gsb";
    other.status = used_file::kFileError;
    r.update(other);
    EXPECT_EQ(r.size(), 4u) << "an unknown path is appended";
}

// Kinds 1 and 2 count as horizontal files and kind 3 as a height file. The kind alone is not
// enough: a found file of kind 3 reports nothing missing.
TEST_F(UsedFileTest, FindersAndMissingKinds)
{
    struct Case {
        const char* what;
        const char* name;
        int kind;
        bool horizontal_missing;
        bool height_missing;
    };
    const Case cases[] = {
        {"missing geoid only", "geoid.gtx", 3, false, true},
        {"missing latitude file only", "lat.los", 2, true, false},
        {"missing longitude file only", "lon.las", 1, true, false},
        {"found x file", "grid_x.las", 1, false, false},
        {"found file of kind 3", "grid_y.los", 3, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        used_file_registry r;
        r.add(c.name, c.kind);
        EXPECT_EQ(r.horizontal_file_missing(), c.horizontal_missing);
        EXPECT_EQ(r.height_file_missing(), c.height_missing);
    }

    used_file_registry r;
    r.add("grid_x.las", 1);
    r.add("h.gtx", 3);
    used_file entry;
    int index = -1;
    EXPECT_TRUE(r.find_by_kind(3, entry, index));
    EXPECT_EQ(index, 1);
    EXPECT_EQ(entry.path, "h.gtx");
    EXPECT_FALSE(r.find_by_kind(2, entry, index));
    // The entry is stored under its full path, so the bare name used to add it does not find it;
    // path_of_kind gives the stored path.
    EXPECT_FALSE(r.find("grid_x.las", entry, index)) << "find compares the stored path";
    EXPECT_EQ(r.path_of_kind(1), Found("grid_x.las"));
    EXPECT_EQ(r.path_of_kind(2), "");
    r.clear();
    EXPECT_EQ(r.size(), 0u);
}

// The shared test grids as the model folder: a real grid file is found.
TEST(UsedFileSharedGrids, ConusIsFoundWithItsFullPath)
{
    const auto grids = Zav::geo2::test::shared_data_path("grids");
    if (!grids)
        GTEST_SKIP() << "shared test grids not available (../shared/data/grids)";
    settings::set_locations({});
    settings::set_directories({{1, grids->generic_string() + "/"}});
    const used_file conus("conus", 1);
    EXPECT_EQ(conus.path, grids->generic_string() + "/conus");
    EXPECT_EQ(conus.status, used_file::kFound);
    // This test has no fixture to reset the shared settings. The checks above are EXPECTs, which
    // carry on after a failure, so this line is still reached.
    settings::set_directories({});
}

}  // namespace
