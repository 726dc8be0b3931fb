// Special folders: the Windows variable when set (in either path form), else
// the XDG folders, else the Windows-like tree under the user's data folder;
// always in backslash form, created on request.
#include "platform/win32/special_folders.h"

#include "platform/win32/path_mapping.h"
#include "tests/platform/win32/scratch_folder.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Each test runs against a private set of environment variables: the Windows and XDG names are
// cleared first, then the roots are pointed into the scratch folder. `DiskOf` supplies the form
// put into the environment, and `Win` the backslash form the queries are expected to return for
// the same folder.
class SpecialFolders : public zav_test::ScratchFolderTest {
 protected:
  void SetUp() override {
    ScratchFolderTest::SetUp();
    // Nothing of the host's own settings may leak into a test.
    for (const char* name : {"USERPROFILE", "APPDATA", "LOCALAPPDATA", "PROGRAMDATA", "ALLUSERSPROFILE", "PUBLIC",
                             "ProgramFiles", "ProgramFiles(x86)", "CommonProgramFiles", "CommonProgramFiles(x86)",
                             "windir", "SystemRoot", "XDG_DOCUMENTS_DIR", "XDG_DESKTOP_DIR"}) {
      SetEnv(name, nullptr);
    }
    // The three roots differ, so an expected path also tells which variable it came from:
    // `Win("config")` can only stem from XDG_CONFIG_HOME, not from HOME or XDG_DATA_HOME.
    SetEnv("HOME", DiskOf("home").c_str());
    SetEnv("XDG_DATA_HOME", DiskOf("data").c_str());
    SetEnv("XDG_CONFIG_HOME", DiskOf("config").c_str());
  }

  // The folder's path text and the call's result.
  std::string Folder(int csidl, HRESULT* result = nullptr) {
    // The marker text tells a call that empties the buffer from one that leaves it alone; the
    // unknown-folder test relies on this when it expects "".
    char path[MAX_PATH] = "untouched";
    const HRESULT hr = SHGetFolderPathA(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path);
    if (result != nullptr) *result = hr;
    return path;
  }
};

}  // namespace

TEST_F(SpecialFolders, XdgFoldersAndTheWindowsLikeTree) {
  struct Case {
    int csidl;
    std::string expected;
  };
  const Case cases[] = {
      {CSIDL_PROFILE, Win("home")},
      {CSIDL_LOCAL_APPDATA, Win("data")},
      {CSIDL_APPDATA, Win("config")},
      {CSIDL_PERSONAL, Win("home\\Documents")},
      {CSIDL_DESKTOPDIRECTORY, Win("home\\Desktop")},
      {CSIDL_COMMON_APPDATA, Win("data\\ProgramData")},
      {CSIDL_COMMON_DOCUMENTS, Win("data\\Public\\Documents")},
      {CSIDL_PROGRAM_FILES, Win("data\\Program Files")},
      {CSIDL_PROGRAM_FILES_COMMON, Win("data\\Program Files\\Common Files")},
      {CSIDL_PROGRAM_FILES_COMMONX86, Win("data\\Program Files (x86)\\Common Files")},
      {CSIDL_WINDOWS, Win("data\\Windows")},
      {CSIDL_SYSTEM, Win("data\\Windows\\System32")},
  };
  // CSIDL_FLAG_DONT_VERIFY asks for the path alone, since none of these folders is created here.
  for (const auto& c : cases) EXPECT_EQ(c.expected, Folder(c.csidl | CSIDL_FLAG_DONT_VERIFY)) << c.csidl;
}

TEST_F(SpecialFolders, WindowsVariablesWinInEitherForm) {
  SetEnv("LOCALAPPDATA", DiskOf("local").c_str());
  EXPECT_EQ(Win("local"), Folder(CSIDL_LOCAL_APPDATA | CSIDL_FLAG_DONT_VERIFY));
  // Cleared first, so that the mixed-case name below is the only one that can supply the value.
  SetEnv("LOCALAPPDATA", nullptr);
  SetEnv("LocalAppData", DiskOf("mixed").c_str());  // names ignore case, as on Windows
  EXPECT_EQ(Win("mixed"), Folder(CSIDL_LOCAL_APPDATA | CSIDL_FLAG_DONT_VERIFY));
  SetEnv("LocalAppData", nullptr);
  // The value carries a drive and a trailing backslash; the expected result has neither, so both
  // must be dropped.
  const std::string windows_form = "C:" + Win("winform") + "\\";
  SetEnv("LOCALAPPDATA", windows_form.c_str());
  EXPECT_EQ(Win("winform"), Folder(CSIDL_LOCAL_APPDATA | CSIDL_FLAG_DONT_VERIFY));
  // Documents has no Windows variable of its own here and follows the profile, which now comes
  // from USERPROFILE instead of HOME.
  SetEnv("USERPROFILE", DiskOf("profile").c_str());
  EXPECT_EQ(Win("profile\\Documents"), Folder(CSIDL_PERSONAL | CSIDL_FLAG_DONT_VERIFY));
  SetEnv("CommonProgramFiles", DiskOf("common").c_str());
  EXPECT_EQ(Win("common"), Folder(CSIDL_PROGRAM_FILES_COMMON | CSIDL_FLAG_DONT_VERIFY));
  SetEnv("PUBLIC", DiskOf("public").c_str());
  EXPECT_EQ(Win("public\\Documents"), Folder(CSIDL_COMMON_DOCUMENTS | CSIDL_FLAG_DONT_VERIFY));
  SetEnv("APPDATA", "relative\\folder");  // not a full path: ignored
  EXPECT_EQ(Win("config"), Folder(CSIDL_APPDATA | CSIDL_FLAG_DONT_VERIFY));
}

TEST_F(SpecialFolders, UserDirsFileNamesTheDocumentsFolder) {
  MakeFolder("config");
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // first query reads it.
  std::ofstream(DiskOf("config/user-dirs.dirs")) << "# written by xdg-user-dirs-update\n"
                                                    "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
                                                    "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n";
  EXPECT_EQ(Win("home\\Dokumente"), Folder(CSIDL_PERSONAL | CSIDL_FLAG_DONT_VERIFY));
  EXPECT_EQ(Win("home\\Schreibtisch"), Folder(CSIDL_DESKTOPDIRECTORY | CSIDL_FLAG_DONT_VERIFY));
  // The environment variable outranks the entry for the same folder in the file.
  SetEnv("XDG_DOCUMENTS_DIR", DiskOf("docs").c_str());
  EXPECT_EQ(Win("docs"), Folder(CSIDL_PERSONAL | CSIDL_FLAG_DONT_VERIFY));
}

TEST_F(SpecialFolders, MissingFoldersAreReportedOrCreated) {
  HRESULT result = E_FAIL;
  // A missing folder still yields its path, with S_FALSE, which is a success code; the query
  // itself creates nothing.
  EXPECT_EQ(Win("data\\Public\\Documents"), Folder(CSIDL_COMMON_DOCUMENTS, &result));
  EXPECT_EQ(S_FALSE, result);
  EXPECT_FALSE(Exists("data/Public"));

  EXPECT_EQ(Win("data\\Public\\Documents"), Folder(CSIDL_COMMON_DOCUMENTS | CSIDL_FLAG_CREATE, &result));
  EXPECT_EQ(S_OK, result);
  EXPECT_TRUE(std::filesystem::is_directory(DiskOf("data/Public/Documents")));
  // Asked again without the create flag: S_OK now shows that the folder was found on disk.
  Folder(CSIDL_COMMON_DOCUMENTS, &result);
  EXPECT_EQ(S_OK, result);

  char path[MAX_PATH];
  // This call answers FALSE for a missing folder. It has to come before the creating call below,
  // which makes the folder.
  EXPECT_FALSE(SHGetSpecialFolderPathA(nullptr, path, CSIDL_APPDATA, FALSE));
  EXPECT_TRUE(SHGetSpecialFolderPathA(nullptr, path, CSIDL_APPDATA, TRUE));
  EXPECT_EQ(Win("config"), std::string(path));
  EXPECT_TRUE(std::filesystem::is_directory(DiskOf("config")));

  // A plain file stands where a parent folder is needed, so creation below it must fail.
  WriteFile("blocker");
  SetEnv("LOCALAPPDATA", DiskOf("blocker/below").c_str());
  Folder(CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE, &result);
  EXPECT_TRUE(FAILED(result));
}

TEST_F(SpecialFolders, UnknownFoldersAndBadArguments) {
  HRESULT result = S_OK;
  // The result starts as S_OK, so E_FAIL can only have been set by the call.
  EXPECT_EQ("", Folder(0x0077, &result));
  EXPECT_EQ(E_FAIL, result);
  EXPECT_EQ(E_INVALIDARG, SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, nullptr));
}

TEST_F(SpecialFolders, DiskPathsOfAnyLengthBelowPathMax) {
  // The query into a MAX_PATH buffer refuses a long folder; the disk-path
  // query takes it up to PATH_MAX - 1 characters, without the trailing "/".
  const std::string data = DiskOf("data");
  EXPECT_EQ(data, Zav::platform::SpecialFolderDiskPath(CSIDL_LOCAL_APPDATA | CSIDL_FLAG_DONT_VERIFY));
  EXPECT_EQ(data, Zav::platform::UserDataDiskFolder());
  struct Case {
    std::size_t length;
    bool taken;
  };
  // 300 is already beyond MAX_PATH (260) but well below PATH_MAX; the next two lengths sit on
  // either side of the limit.
  for (const Case& c : {Case{300, true}, Case{PATH_MAX - 1, true}, Case{PATH_MAX, false}, Case{4936, false}}) {
    SCOPED_TRACE(c.length);
    std::string local = DiskOf("local");
    while (local.size() < c.length) local += "/" + std::string(150, 'a');
    // The loop adds pieces of 151 characters and overshoots, so the path is cut to the exact
    // length. If the cut falls just after a "/", that character is replaced, as it would otherwise
    // be dropped as a trailing separator and leave the path one short.
    local.resize(c.length);
    if (local.back() == '/') local.back() = 'b';
    // The variable is one character longer than the folder, so at PATH_MAX - 1 the limit must
    // apply after the "/" is removed.
    SetEnv("LOCALAPPDATA", (local + "/").c_str());
    HRESULT result = S_OK;
    Folder(CSIDL_LOCAL_APPDATA | CSIDL_FLAG_DONT_VERIFY, &result);
    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE), result);
    // Asked without CSIDL_FLAG_DONT_VERIFY although the folder was never made: a missing folder
    // still gives its path here.
    const std::optional<std::string> folder = Zav::platform::SpecialFolderDiskPath(CSIDL_LOCAL_APPDATA);
    if (c.taken) {
      EXPECT_EQ(local, folder);
    } else {
      EXPECT_EQ(std::nullopt, folder);
    }
    // The user's data folder keeps following XDG_DATA_HOME, whatever LOCALAPPDATA holds.
    EXPECT_EQ(data, Zav::platform::UserDataDiskFolder());
  }
  EXPECT_EQ(std::nullopt, Zav::platform::SpecialFolderDiskPath(0x0077));
}
