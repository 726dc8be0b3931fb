// The project settings object: finding the file through the registry in
// both modes, what a failed load leaves and reports, the folder answers, the
// colour maps, and the link to "zav.project".
#include "foundation/settings/project_settings.h"
#include "foundation/settings/project_info_file.h"
#include "platform/win32/handles.h"
#include "platform/win32/message_box.h"
#include "platform/win32/synchronization.h"
#include "tests/foundation/settings/project_settings_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using zav_test::Bytes;
using zav_test::PutInt;

// Checks how a settings object finds its file, what a load changes, and how its folder, colour map
// and project information answers follow from that. Most tests write real bytes below the scratch
// folder, point a registry value at them or pass a path to LoadFile, and then compare the object's
// fields with the files on disk. The order matters: a constructor may itself load through the
// registry and create "zav.project", so the tests generally prepare their bytes before setting the
// value. Recorded message boxes are shared by the whole process and are cleared before each test.
class CProjectSettingsTest : public zav_test::ProjectSettingsTest {
 protected:
  // The base SetUp has to run first, because Disk() answers with the scratch folder made there.
  void SetUp() override {
    ProjectSettingsTest::SetUp();
    Zav::platform::clear_recorded_message_boxes();
    std::filesystem::create_directories(Disk("P1"));
  }

  // A settings file in P1 written by an object with these values.
  void WriteProject(const char* user, int option11 = 24, const char* description = "") {
    // Written() goes through "written.yht" in the scratch folder, so P1 receives nothing but the
    // finished settings file. The description is copied without a length check and must stay below
    // the 2048 bytes of the field.
    CProjectSettings writer(false, 0);
    writer.UserName = user;
    writer.Option11 = option11;
    std::strcpy(writer.Description, description);
    WriteBytes(Disk("P1/settings.yht"), Written(writer));
  }
};

TEST_F(CProjectSettingsTest, EachModeFindsItsFileThroughItsOwnRegistryValue) {
  for (const int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    // Option11 is 11 in the first round and 12 in the second, both different from the default 24,
    // so neither defaults nor the previous round's file can pass for this load.
    WriteProject("Surveyor", 11 + mode);
    std::filesystem::remove(Disk("P1/zav.project"));  // the writer's own load may have made it
    PointRegistryAt(Win("P1/settings.yht"), mode);
    PointRegistryAt(Win("nowhere/settings.yht"), 1 - mode);  // the other mode's value is not used

    CProjectSettings settings(false, mode);
    EXPECT_EQ(11 + mode, settings.Option11);
    EXPECT_STREQ("Surveyor", settings.UserName);
    EXPECT_EQ(Win("P1"), settings.GetProjectFolder().GetString());
    EXPECT_STREQ("P1", settings.GetProjectName());
    EXPECT_EQ(Win("P1/settings.yht"), settings.GetSettingsFilePath().GetString());
    // Only mode 0 creates the missing project-information file.
    EXPECT_EQ(mode == 0, std::filesystem::exists(Disk("P1/zav.project")));
  }
}

// A path given in the Linux form (a command line, a file dialog, a registry
// value written by a Linux tool) names the same project: its folder answers
// are right and "zav.project" goes beside the settings file, never into the
// current folder.
TEST_F(CProjectSettingsTest, LinuxFormPathsFindTheProjectFolder) {
  WriteProject("Surveyor");
  std::filesystem::remove(Disk("P1/zav.project"));
  // An empty folder becomes the current one during the load, so a "zav.project" written relative
  // to the current folder would be found there afterwards.
  std::filesystem::create_directories(Disk("cwd"));
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(Disk("cwd"));
  CProjectSettings settings(false, 0);
  const bool loaded = settings.LoadFile(Disk("P1/settings.yht").c_str());
  // The current folder belongs to the whole process, so it is restored before the checks and
  // before TearDown deletes the scratch folder. The load's result is kept in a variable for that
  // reason.
  std::filesystem::current_path(previous);

  EXPECT_TRUE(loaded);
  EXPECT_STREQ("Surveyor", settings.UserName);
  EXPECT_EQ(Win("P1"), settings.GetProjectFolder().GetString());
  EXPECT_STREQ("P1", settings.GetProjectName());
  EXPECT_EQ(Win("P1/settings.yht"), settings.GetSettingsFilePath().GetString());
  EXPECT_EQ(Win("P1") + "\\Settings\\Display\\", settings.GetFolder(0x200000, true).GetString());
  EXPECT_TRUE(std::filesystem::exists(Disk("P1/zav.project")));
  EXPECT_TRUE(std::filesystem::is_empty(Disk("cwd")));

  // The same slash path now arrives through the registry, and the object still answers in
  // backslash form.
  PointRegistryAt(Disk("P1/settings.yht"));
  CProjectSettings fromRegistry(false, 0);
  EXPECT_EQ(Win("P1/settings.yht"), fromRegistry.GetSettingsFilePath().GetString());
  EXPECT_EQ(Win("P1"), fromRegistry.GetProjectFolder().GetString());
}

TEST_F(CProjectSettingsTest, NoRegistryValueKeepsTheDefaultsSilently) {
  CProjectSettings settings(false, 0);
  EXPECT_TRUE(settings.GetSettingsFilePath().IsEmpty());
  EXPECT_TRUE(settings.GetProjectFolder().IsEmpty());
  EXPECT_EQ(kDefaultFolderMaskMode0, settings.FolderMask);
  // Without an argument LoadFile depends on the registry, and with no value there it returns
  // false.
  EXPECT_FALSE(settings.LoadFile());
  EXPECT_TRUE(Zav::platform::recorded_message_boxes().empty());
  // The project folder is empty, so the answer is just the subfolder name with its trailing
  // backslash.
  EXPECT_STREQ("\\Settings\\", settings.GetFolder(0x100000, true));
}

// A failed load reports only while ReportErrors is on, with the text that
// names the kind of failure.
TEST_F(CProjectSettingsTest, FailedLoadsAreReportedOnlyOnRequest) {
  struct Case {
    const char* name;
    std::size_t at;  // where to damage a good file (0: leave the file missing)
    BYTE value;
    const char* addition;
  };
  const Case cases[] = {
      {"version", zav_test::kVersionAt, 12, "\nIncompatible file version detected.\n"},
      {"range", zav_test::OptionAt(13), 99, "\nCorrupt YHT file detected.\n"},
      {"missing", 0, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = std::string(c.name) + ".yht";
    // The version byte is at offset 0, so the offset alone cannot mark the case without a file.
    // "version" has offset 0 and value 12 and is written; "missing" has 0 for both and is not.
    if (c.at != 0 || c.value != 0) {
      Bytes bytes = FreshBytes();
      // For "range" this replaces the lowest byte of a four-byte integer. With upper bytes of 00
      // it reads 99, with FF it reads -157; both lie outside -12 to 14.
      bytes[c.at] = c.value;
      WriteBytes(Disk(name), bytes);
    }
    CProjectSettings settings(false, 0);
    // Clearing after the constructor leaves the boxes of the explicit LoadFile calls as the ones
    // counted.
    Zav::platform::clear_recorded_message_boxes();
    EXPECT_FALSE(settings.LoadFile(Win(name).c_str()));
    EXPECT_TRUE(Zav::platform::recorded_message_boxes().empty());

    // The same file is loaded a second time with reporting on, and exactly one box must result.
    // Reset() then switches reporting off again.
    settings.ReportErrors = true;
    EXPECT_FALSE(settings.LoadFile(Win(name).c_str()));
    const auto boxes = Zav::platform::recorded_message_boxes();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_NE(std::string::npos, boxes[0].text.find(name)) << boxes[0].text;
    if (c.addition != nullptr) {
      EXPECT_NE(std::string::npos, boxes[0].text.find(c.addition)) << boxes[0].text;
    }
    settings.Reset();
    EXPECT_FALSE(settings.ReportErrors);
  }
}

// The file is not held open after a failed load, so the console can rewrite it.
TEST_F(CProjectSettingsTest, FailedLoadReleasesTheFile) {
  Bytes bytes = FreshBytes();
  // 15 is one above the upper bound of Option13, so the load fails after the file has been opened.
  PutInt(bytes, zav_test::OptionAt(13), 15);
  WriteBytes(Disk("P1/settings.yht"), bytes);
  CProjectSettings settings(false, 0);
  EXPECT_FALSE(settings.LoadFile(Win("P1/settings.yht").c_str()));
  CFile file;
  // The settings object is still alive here, so a handle it had kept would make this exclusive
  // open fail.
  EXPECT_TRUE(file.Open(Win("P1/settings.yht").c_str(), CFile::modeWrite | CFile::shareExclusive));
}

TEST_F(CProjectSettingsTest, FailedLoadDoesNotTouchTheProjectInformationFile) {
  // FreshBytes runs before the registry value is set, so its temporary object cannot create
  // "zav.project" in P1 and spoil the last check.
  Bytes bytes = FreshBytes();
  bytes[zav_test::kVersionAt] = 7;
  WriteBytes(Disk("P1/settings.yht"), bytes);
  PointRegistryAt(Win("P1/settings.yht"));
  CProjectSettings settings(false, 0);
  EXPECT_EQ(Win("P1"), settings.GetProjectFolder().GetString());
  EXPECT_FALSE(std::filesystem::exists(Disk("P1/zav.project")));
}

TEST_F(CProjectSettingsTest, ProjectFolderAndNameComeFromThePathEvenWhenTheOpenFails) {
  struct Case {
    const char* path;
    const char* folder;
    const char* name;
  };
  // The folder is what precedes the last backslash, and the name is the folder's last part without
  // its extension: "P1.v2" gives "P1". A path without a backslash gives two empty answers.
  const Case cases[] = {
      {"C:\\Projects\\P1\\settings", "C:\\Projects\\P1", "P1"},
      {"C:\\Projects\\P1.v2\\settings", "C:\\Projects\\P1.v2", "P1"},
      {"C:\\settings", "C:", "C:"},
      {"settings", "", ""},
  };
  // One object serves all cases, so each failed load must also replace the folder left by the one
  // before.
  CProjectSettings settings(false, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_FALSE(settings.LoadFile(c.path));
    EXPECT_STREQ(c.folder, settings.GetProjectFolder());
    EXPECT_STREQ(c.name, settings.GetProjectName());
  }
}

TEST_F(CProjectSettingsTest, FoldersComeFromTheProjectOrTheAlternateRoot) {
  struct Case {
    DWORD flag;
    const char* alternate;
    DWORD mask;
    bool trailing;
    const char* folder;
  };
  constexpr DWORD kAll = 0xFFFFFFFF;
  constexpr DWORD kNoGeoid = ~DWORD{0x80000};
  // A set mask bit keeps a folder in the project. A clear bit moves it to the alternate root,
  // provided that root is not empty and the folder can be shared: 0x80000 needs both. 0x1 and
  // 0x4000 are both named Database, yet 0x1 alone moves. Combined bits such as 0x3 name no
  // subfolder and give the project folder itself.
  const Case cases[] = {
      {0x200000, "", kAll, true, "C:\\Projects\\P1\\Settings\\Display\\"},
      {0x80000, "D:\\Shared", kNoGeoid, false, "D:\\Shared\\Geoid"},
      {0x80000, "D:\\Shared", kAll, false, "C:\\Projects\\P1\\Geoid"},
      {0x80000, "", kNoGeoid, false, "C:\\Projects\\P1\\Geoid"},
      {0x200, "D:\\Shared", 0, false, "C:\\Projects\\P1\\Export"},  // never shareable
      {0x4000, "D:\\Shared", 0, false, "C:\\Projects\\P1\\Database"},
      {0x1, "D:\\Shared", 0, false, "D:\\Shared\\Database"},
      {0x8000, "D:\\Shared", 0, false, "D:\\Shared\\DxfToTzm"},
      {0x3, "D:\\Shared", 0, false, "C:\\Projects\\P1"},
      {0x0, "D:\\Shared", 0, true, "C:\\Projects\\P1\\"},
      {0x80000000, "D:\\Shared", 0, false, "C:\\Projects\\P1"},
      {0x40000000, "", kAll, false, "C:\\Projects\\P1\\ZLB"},
  };
  CProjectSettings settings(false, 0);
  // The result is ignored because the path sets the project folder even when the file cannot be
  // opened.
  settings.LoadFile("C:\\Projects\\P1\\settings");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    settings.AlternateRootFolder = c.alternate;
    settings.FolderMask = c.mask;
    EXPECT_STREQ(c.folder, settings.GetFolder(c.flag, c.trailing));
  }
  EXPECT_STREQ("C:\\Projects\\P1\\Settings\\Display", settings.GetDisplaySettingsFolder(false));
  EXPECT_STREQ("\\Settings\\VesselTypes", CProjectSettings::GetSubfolderName(0x04000000));
  // 0x00300000 joins 0x100000 and 0x200000, which each name a folder alone; together they match
  // none.
  EXPECT_STREQ("", CProjectSettings::GetSubfolderName(0x00300000));
}

TEST_F(CProjectSettingsTest, ColourMapsOfTheTable) {
  CProjectSettings settings(false, 0);
  std::strcpy(settings.CommonColourMap, "a.clr");
  std::strcpy(settings.ColourMapFolder, "C:\\Maps");
  std::strcpy(settings.ColourMapTable[2][3].path, "time.clr");
  // SingleColourMap is 1 by default, so entry (2, 3) answers with the common map although it has a
  // path of its own. Setting it to 0 brings out "time.clr".
  EXPECT_STREQ("C:\\Maps\\a.clr", settings.GetEntryPath(2, 3, true));
  EXPECT_STREQ("a.clr", settings.GetEntryPath(2, 3, false));
  settings.SingleColourMap = 0;
  EXPECT_STREQ("C:\\Maps\\time.clr", settings.GetEntryPath(2, 3, true));
  settings.ColourMapFolder[0] = '\0';
  // The separator is added even when the folder is empty.
  EXPECT_STREQ("\\time.clr", settings.GetEntryPath(2, 3, true));

  // Both start at 1, so the expected 0.0 must have been stored by the call.
  double minimum = 1;
  double maximum = 1;
  settings.GetEntryValues(0, 0, minimum, maximum);
  EXPECT_EQ(-25.0, minimum);
  EXPECT_EQ(0.0, maximum);
  settings.GetEntryValues(4, 5, minimum, maximum);
  EXPECT_EQ(-128.0, minimum);
  EXPECT_EQ(127.0, maximum);
  settings.GetEntryValues(4, 6, minimum, maximum);
  EXPECT_EQ(0.0, minimum);
  EXPECT_EQ(0.0, maximum);

  // The table has rows 0 to 4 and columns 0 to 6. The pairs step just past each upper end and
  // below row 0.
  for (const auto& [row, column] : {std::pair{5, 0}, std::pair{0, 7}, std::pair{-1, 0}}) {
    try {
      settings.GetEntryValues(row, column, minimum, maximum);
      ADD_FAILURE() << "entry " << row << "," << column << " was read";
    } catch (CInvalidArgException* error) {
      error->Delete();
    }
  }
}

TEST_F(CProjectSettingsTest, SetDefaultColourRangesKeepsPathsKindsAndColumn6) {
  CProjectSettings settings(false, 0);
  std::strcpy(settings.ColourMapTable[1][0].path, "depth.clr");
  settings.ColourMapTable[1][0].kind = 3;
  // 5 differs from the default minimum 0, so the reset shows; the 9 in column 6 must survive the
  // same call.
  settings.ColourMapTable[1][0].minimum = 5;
  settings.ColourMapTable[1][6].minimum = 9;
  settings.SetDefaultColourRanges();
  EXPECT_STREQ("depth.clr", settings.ColourMapTable[1][0].path);
  EXPECT_EQ(3, settings.ColourMapTable[1][0].kind);
  EXPECT_EQ(0.0, settings.ColourMapTable[1][0].minimum);
  EXPECT_EQ(655.0, settings.ColourMapTable[1][0].maximum);
  EXPECT_EQ(9.0, settings.ColourMapTable[1][6].minimum);
}

TEST_F(CProjectSettingsTest, ProjectInformationValuesReplaceTheFilesAfterALoad) {
  WriteProject("file user", 24, "file description");
  const std::string longDescription(3000, 'd');
  WriteText(Disk("P1/zav.project"), "<?xml version=\"1.0\"?>\n<user>info user</user>\n<description>" +
                                        longDescription + "</description>\n<crs_wkt>WKT</crs_wkt>\n");
  PointRegistryAt(Win("P1/settings.yht"));
  CProjectSettings settings(false, 0);
  EXPECT_STREQ("info user", settings.UserName);
  // Description holds 2048 bytes, so the 3000 characters are cut to 2047 plus the closing NUL.
  EXPECT_EQ(std::string(2047, 'd'), settings.Description);
  EXPECT_STREQ("WKT", settings.CrsWkt);
  EXPECT_STREQ("", settings.SurveyType);  // absent there: the file's value stays
}

TEST_F(CProjectSettingsTest, Mode0CreatesTheMissingProjectInformationFromTheLoadedValues) {
  CProjectSettings writer(false, 0);
  writer.UserName = "Ann";
  writer.JobNumber = "J-1";
  std::strcpy(writer.SurveyType, "Singlebeam");
  std::strcpy(writer.Description, "Harbour");
  WriteBytes(Disk("P1/settings.yht"), Written(writer));
  PointRegistryAt(Win("P1/settings.yht"));
  { CProjectSettings settings(false, 0); }
  // The object above has already gone out of scope, so this reads what its constructor left on
  // disk.
  const Zav::project_info_file info(Disk("P1/zav.project"));
  EXPECT_EQ("Ann", info.get_user().value_or("-"));
  EXPECT_EQ("J-1", info.get_job_number().value_or("-"));
  EXPECT_EQ("Singlebeam", info.get_survey_type().value_or("-"));
  EXPECT_EQ("Harbour", info.get_description().value_or("-"));
  // "-" stands for an absent element, so the empty string here proves that the element was written
  // without text.
  EXPECT_EQ("", info.get_crs_wkt().value_or("-"));
}

TEST_F(CProjectSettingsTest, MalformedProjectInformationChangesNothingAndIsNotRewritten) {
  WriteProject("file user");
  // The user element is complete but the description is left open. One bad element rejects the
  // whole file, so "info user" is not taken either.
  const std::string malformed = "<user>info user</user><description>";
  WriteText(Disk("P1/zav.project"), malformed);
  PointRegistryAt(Win("P1/settings.yht"));
  CProjectSettings settings(false, 0);
  EXPECT_STREQ("file user", settings.UserName);
  EXPECT_EQ(malformed, ReadText(Disk("P1/zav.project")));
}

TEST_F(CProjectSettingsTest, RunTimeClassCreatesAWatchingMode0Object) {
  // The object is created by class name and owned by the unique_ptr; the downcast pointer below
  // merely borrows it.
  std::unique_ptr<CObject> object(CRuntimeClass::CreateObject("CProjectSettings"));
  ASSERT_NE(nullptr, object);
  auto* settings = DYNAMIC_DOWNCAST(CProjectSettings, object.get());
  ASSERT_NE(nullptr, settings);
  EXPECT_EQ(0, settings->GetMode());
  EXPECT_EQ(11u, RUNTIME_CLASS(CProjectSettings)->m_wSchema);
  // OpenEventA opens an existing event and does not create one, so a handle proves that the living
  // object made it. The name is unique to this test.
  HANDLE event = OpenEventA(SYNCHRONIZE, FALSE, EventName().c_str());
  EXPECT_NE(nullptr, event) << "the watcher's event";
  if (event != nullptr) CloseHandle(event);
}

}  // namespace
