// The model file search over a temporary standard-folder tree (folders 25,
// 23 and 22) and project folders: names from data taken by their last part,
// the sub-folders, the search log, the current folder never consulted, the
// registry extensions and the numbered messages.
#include <gtest/gtest.h>

#include <string>

#include "foundation/settings/project_settings.h"
#include "legacy_geodesy/engine/model_file_search.h"
#include "tests/legacy_geodesy/support/legacy_geodesy_fixture.h"

namespace {

// Runs the geoid and shift file searches against files made with Touch and compares both the path
// found and the log text. The log lists the candidates that were missing, in the order they were
// tried, so it shows the search order as well as the result. In forms one such candidate, and
// StandardLog joins those of folders 25, 23 and 22, the order in which the standard folders are
// searched. The project search carries on after these with further places.
class ModelFileSearch : public zav_test::LegacyModelFolderTest {
protected:
    // The candidate the search forms in folder `generic` (backslash form).
    std::string In(const std::string& generic, const std::string& subfolder, const std::string& name) const
    {
        return Backslashed(generic) + "\\" + subfolder + "\\" + name;
    }
    // Each candidate ends in a line break, the last one too, so the project tests can append their
    // extra lines directly.
    std::string StandardLog(const std::string& subfolder, const std::string& name) const
    {
        return In(Folder25(), subfolder, name) + "\n" + In(Folder23(), subfolder, name) + "\n" +
               In(Folder22(), subfolder, name) + "\n";
    }
};

TEST_F(ModelFileSearch, NamesArePartsOfPaths)
{
    EXPECT_EQ(std::string(legacy_geodesy::GetFileNameFromPath("C:\\Data\\model.bin", false)), "model.bin");
    EXPECT_EQ(std::string(legacy_geodesy::GetFileNameFromPath("C:\\Data\\model.bin", true)), "model");
    // Only the last extension is removed.
    EXPECT_EQ(std::string(legacy_geodesy::GetFileNameFromPath("model.v1.bin", true)), "model.v1");
    // The dot belongs to the folder and must not be taken for the start of an extension.
    EXPECT_EQ(std::string(legacy_geodesy::GetFileNameFromPath("C:\\Data.d\\model", true)), "model");
    // An empty extension leaves the name's own one in place, but the folder is dropped all the
    // same.
    EXPECT_EQ(std::string(ReplaceFileExtension("C:\\Data\\model.bin", "")), "model.bin");
    EXPECT_EQ(std::string(ReplaceFileExtension("C:\\Data\\model.bin", ".gtx")), "model.gtx");
    // The dot is added when the new extension lacks it; ".gtx" above brings its own.
    EXPECT_EQ(std::string(ReplaceFileExtension("C:\\Data\\model.bin", "vkdvom")), "model.vkdvom");
    EXPECT_EQ(std::string(ReplaceFileExtension("model", "vkdvom")), "model.vkdvom");
    EXPECT_EQ(std::string(GetGeoidSubfolder("x.las")), "Geoid");
    // Only the exact extensions las and los, in any letter case, lead to NadCon. The near misses
    // "a.la" and "x.lasx" show that neither a shorter nor a longer extension matches.
    const struct {
        const char* name;
        const char* subfolder;
    } shifts[] = {{"conus.LAS", "NadCon"}, {"conus.los", "NadCon"}, {"grid.gsb", "Shift"},
                  {"grid", "Shift"},       {"a.la", "Shift"},       {"x.lasx", "Shift"}};
    for (const auto& s : shifts)
        EXPECT_EQ(std::string(GetShiftSubfolder(s.name)), s.subfolder) << s.name;
}

TEST_F(ModelFileSearch, GeoidFilesAreFoundInFolderOrderByTheirNameOnly)
{
    // The file exists in folders 23 and 22 but not in 25, so the search must return the one in 23
    // and log just the miss in 25.
    Touch(Folder23() + "/Geoid/model.bin");
    Touch(Folder22() + "/Geoid/model.bin");
    // Each spelling is cut down to model.bin at either kind of slash, so ".." parts cannot lead
    // the search out of its folders.
    const char* paths[] = {"model.bin", "C:\\Data\\model.bin", "a/../model.bin", "/etc/../model.bin"};
    for (const char* path : paths) {
        CString log;
        EXPECT_EQ(std::string(FindGeoidFileWithLog(path, log, "")), In(Folder23(), "Geoid", "model.bin")) << path;
        EXPECT_EQ(std::string(log), In(Folder25(), "Geoid", "model.bin") + "\n") << path;
    }
    Touch(Folder25() + "/GeoGeoid/model.bin");
    // The sub-folder argument loses its backslash, so "Geo\Geoid" becomes the single folder name
    // GeoGeoid.
    EXPECT_EQ(std::string(FindGeoidFile("model.bin", "Geo\\Geoid")), In(Folder25(), "GeoGeoid", "model.bin"));
}

TEST_F(ModelFileSearch, MissingGeoidFilesAreLoggedAndGivenBackBare)
{
    // Names ending in "dll" or "DLL" come back bare without a search, while the mixed spelling
    // "Dll" is searched and logged like any other file. Paths whose last part is empty, "." or
    // ".." leave no name, which gives an empty result and an empty log.
    const struct {
        const char* path;
        const char* result;
        bool logged;
    } cases[] = {
        {"model.dll", "model.dll", false},
        {"C:\\Models\\model.DLL", "model.DLL", false},
        {"model.Dll", "model.Dll", true},
        {"", "", false},
        {"C:\\Data\\..", "", false},
        {".", "", false},
        {"missing.gtx", "missing.gtx", true},
    };
    for (const auto& c : cases) {
        CString log;
        EXPECT_EQ(std::string(FindGeoidFileWithLog(c.path, log, nullptr)), c.result) << c.path;
        EXPECT_EQ(std::string(log), c.logged ? StandardLog("Geoid", c.result) : "") << c.path;
    }
}

TEST_F(ModelFileSearch, ProjectSearchLogsEveryCandidateInOrder)
{
    CProjectSettings project(false, 0);
    project.LoadFile(Backslashed(root_ + "/Project/survey.prj").c_str());  // sets the folder even without the file
    project.AlternateRootFolder = Backslashed(root_ + "/Alternate").c_str();
    // With the mask at zero the alternate root is tried, and before the project folder.
    project.FolderMask = 0;
    // A file of that name in the current folder (22 itself) is never taken.
    Touch(Folder22() + "/model.bin");
    CString log;
    // A miss gives an empty string here, unlike FindGeoidFileWithLog, which gives the bare name
    // back. The bare name still gets its own log line between the standard folders and the
    // project's.
    EXPECT_EQ(std::string(FindGeoidFileInProjectWithLog("X:\\model.bin", log, &project)), "");
    EXPECT_EQ(std::string(log), StandardLog("Geoid", "model.bin") + "model.bin\n" +
                                    In(root_ + "/Alternate", "Geoid", "model.bin") + "\n" +
                                    In(root_ + "/Project", "Geoid", "model.bin") + "\n");

    // With the folder's bit set, the alternate root is not tried.
    project.FolderMask = 0x80000;
    // The log is compared as a whole text, so it starts empty for each search.
    log = "";
    EXPECT_EQ(std::string(FindGeoidFileInProjectWithLog("model.bin", log, &project)), "");
    EXPECT_EQ(std::string(log),
              StandardLog("Geoid", "model.bin") + "model.bin\n" + In(root_ + "/Project", "Geoid", "model.bin") + "\n");

    // From here files are added from the last place searched to the first, and each new one must
    // win over those already there: the project folder, then the alternate root once the mask is
    // cleared, then folder 25. Adding them the other way round would prove nothing about
    // precedence.
    Touch(root_ + "/Project/Geoid/model.bin");
    EXPECT_EQ(std::string(FindGeoidFileInProject("model.bin", &project)), In(root_ + "/Project", "Geoid", "model.bin"));
    project.FolderMask = 0;
    Touch(root_ + "/Alternate/Geoid/model.bin");
    EXPECT_EQ(std::string(FindGeoidFileInProject("model.bin", &project)),
              In(root_ + "/Alternate", "Geoid", "model.bin"));
    Touch(Folder25() + "/Geoid/model.bin");
    EXPECT_EQ(std::string(FindGeoidFileInProject("model.bin", &project)), In(Folder25(), "Geoid", "model.bin"));

    // Without project settings only the standard folders count.
    log = "";
    EXPECT_EQ(std::string(FindGeoidFileInProjectWithLog("other.bin", log, nullptr)), "");
    EXPECT_EQ(std::string(log), StandardLog("Geoid", "other.bin") + "other.bin\n");
    EXPECT_EQ(std::string(FindGeoidFileInProject("model.bin", nullptr)), In(Folder25(), "Geoid", "model.bin"));
    EXPECT_EQ(std::string(FindGeoidFileInProject("other.bin", nullptr)), "");
    // An empty name ends the search at once, so not even the bare-name line is logged.
    log = "";
    EXPECT_EQ(std::string(FindGeoidFileInProjectWithLog("", log, &project)), "");
    EXPECT_EQ(std::string(log), "");
}

TEST_F(ModelFileSearch, ShiftFiles)
{
    // The extension picks the sub-folder: conus.LAS is found under NadCon, whereas grid.gsb and
    // the name without extension are found under Shift.
    Touch(Folder22() + "/NadCon/conus.LAS");
    Touch(Folder25() + "/Shift/grid.gsb");
    Touch(Folder23() + "/Shift/grid");
    Touch(Folder22() + "/grid.gsb");
    EXPECT_EQ(std::string(FindShiftFile("C:\\x\\conus.LAS", "")), In(Folder22(), "NadCon", "conus.LAS"));
    EXPECT_EQ(std::string(FindShiftFile("grid.gsb", nullptr)), In(Folder25(), "Shift", "grid.gsb"));
    EXPECT_EQ(std::string(FindShiftFile("grid", "")), In(Folder23(), "Shift", "grid"));
    // The backslash is dropped from the sub-folder here too, which turns "Sh\ift" into Shift.
    EXPECT_EQ(std::string(FindShiftFile("grid", "Sh\\ift")), In(Folder23(), "Shift", "grid"));
    EXPECT_EQ(std::string(FindShiftFile("missing.gsb", "")), "missing.gsb");
    EXPECT_EQ(std::string(FindShiftFile("", "")), "");
    EXPECT_EQ(std::string(FindExistingShiftFile("grid.gsb")), In(Folder25(), "Shift", "grid.gsb"));
    // Where FindShiftFile hands back the bare name of a missing file, this one returns an empty
    // string, so a caller can tell a miss from a hit.
    EXPECT_EQ(std::string(FindExistingShiftFile("missing.gsb")), "");
    EXPECT_EQ(std::string(FindExistingShiftFile("")), "");
    EXPECT_EQ(std::string(FindExistingShiftFile("..")), "");
}

TEST_F(ModelFileSearch, ProjectExtensionsFromTheRegistry)
{
    EXPECT_EQ(std::string(GetProjectGeoidFileExtension()), "vkdvom");
    EXPECT_EQ(std::string(GetProjectShiftFileExtension()), "vkdhom");
    // The defaults were read just before, so the new values appear only if each call looks in the
    // registry again instead of keeping an earlier answer.
    SetRegistryString("ProjectGeoidFileExt", "geo");
    SetRegistryString("ProjectShiftFileExt", "shf");
    EXPECT_EQ(std::string(GetProjectGeoidFileExtension()), "geo");
    EXPECT_EQ(std::string(GetProjectShiftFileExtension()), "shf");
}

TEST_F(ModelFileSearch, NumberedMessages)
{
    // These two numbers lie directly below and above the range 43000 to 43029 and must give an
    // empty text, not a neighbouring message.
    EXPECT_EQ(std::string(GetGeodesyMessage(42999)), "");
    EXPECT_EQ(std::string(GetGeodesyMessage(43030)), "");
    EXPECT_EQ(std::string(GetGeodesyMessage(43000)),
              "Please verify that Database Setup is using the correct geodetic datums and that the required geodetic "
              "files are found.\n\nFailure to do so may result in incorrect survey positioning.");
    // The texts are format strings, so the number and order of their %s places matter as much as
    // the wording; this one takes three.
    EXPECT_EQ(std::string(GetGeodesyMessage(43006)),
              "Geoid Model %s could not be found in the %s in the Sorim search paths.\n\n[%s]\n");
    EXPECT_EQ(std::string(GetGeodesyMessage(43007)),
              "Level Model %s could not be found in the %s in the Sorim search paths.\n\n[%s]\n");
    EXPECT_EQ(std::string(GetGeodesyMessage(43020)), "No Survey Datum defined");
    EXPECT_EQ(std::string(GetGeodesyMessage(43028)),
              "GNSS system requires WGS84 datum and \ndatum transformation between WGS84 and Survey Datum.");
    EXPECT_EQ(std::string(GetGeodesyMessage(43029)), "\n--File Found--\n%s\n\n--File(s) Not Found--\n%s");
    for (int number = 43000; number <= 43029; ++number)
        EXPECT_FALSE(GetGeodesyMessage(number).IsEmpty()) << number;

    // SetLogMessageBoxes returns the previous setting. The first call saves it, the second must
    // return the true just set, and the third returns false while putting the saved setting back
    // for later tests.
    const bool before = SetLogMessageBoxes(true);
    EXPECT_TRUE(SetLogMessageBoxes(false));
    EXPECT_FALSE(SetLogMessageBoxes(before));
}

}  // namespace
