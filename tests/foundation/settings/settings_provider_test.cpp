// The settings provider as programs meet it: each case starts the test
// program again under a Windows command line of its own (as the controller
// or a user would start the display), lets the provider choose its mode and
// stores there, and looks at the files and registry keys it leaves behind.
#include "foundation/settings/settings_provider.h"
#include "foundation/files/path_names.h"
#include "foundation/files/program_info.h"
#include "foundation/settings/project_settings.h"
#include "foundation/settings/registry_key_path.h"
#include "platform/mfc/exception.h"
#include "platform/mfc/ui_hooks.h"
#include "platform/win32/process_info.h"
#include "platform/win32/registry.h"
#include "tests/foundation/settings/project_settings_fixture.h"
#include "tests/support/helper_process.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace {

// The brackets mark where a value starts and ends, so an empty value or one with a trailing blank
// survives the trip through the pipe. Run() takes them off again.
void Say(const std::string& key, const CString& value) {
  zav_test::HelperSay(key + "=[" + value.GetString() + "]");
}
void Say(const std::string& key, bool value) { zav_test::HelperSay(key + "=[" + (value ? "yes" : "no") + "]"); }

// A provider for product 2, area 2 under the command line the test handed
// over; prints what it decided and what its stores are, and ends it.
void Describe() {
  auto provider = std::make_unique<CSettingsProvider>(2, 2);
  // The CString wrapper matters: a bare literal would convert to bool and pick the other Say,
  // which would print "yes" for either mode.
  Say("mode", CString(provider->IsFileMode() ? "file" : "registry"));
  Say("instance", provider->GetInstance());
  Say("folder", provider->GetSettingsFolderName());
  Say("own_folder", provider->GetOwnFolder());
  Say("own_file", provider->GetOwnFileName());
  Say("own_exists", provider->OwnFileExists());

  ISettingsProvider* first = provider->GetSettings("Toolbar settings");
  // Write through this store and report its path before asking for the next one. In file mode both
  // calls return the same object, so after the second call `first` stands for "Second" as well.
  first->WriteString("k", "one");
  Say("first_path", first->GetSectionPath());
  ISettingsProvider* second = provider->GetSettings("Second");
  second->WriteString("k", "two");
  Say("second_path", second->GetSectionPath());
  if (provider->IsFileMode()) Say("same_object", first == second);
  // The name follows the latest store request, so its place among the calls counts. Here it ends
  // in "Second"; after the shared store is fetched below, the section part is gone.
  Say("section_name", provider->GetRegistrySectionName());

  ISettingsProvider* shared = provider->GetSharedSettings("");
  shared->WriteString("s", "shared");
  Say("shared_path", shared->GetSectionPath());
  Say("section_name_after_shared", provider->GetRegistrySectionName());

  CString vej;
  provider->GetVejInstanceFolder(vej);
  Say("vej_instance", vej);
  Say("xul_instance", CString(provider->GetXulInstanceFolder().c_str()));
  // Ending the provider here puts its final writes ahead of the "end" line, so the files are
  // complete when the test reads them.
  provider.reset();
}

// File mode: an explicit save, a store made anew from its file, and the
// change to registry mode.
void SaveAndSwitch() {
  CSettingsProvider provider(2, 2);
  provider.GetSettings("A")->WriteInt("n", 5);
  Say("saved", provider.SaveOwnSettings());
  // Nothing was written since the first save, so this second call has nothing to store and returns
  // false.
  Say("saved_again", provider.SaveOwnSettings());
  int n = 0;
  // `n` starts at 0, so a 5 can come only from the store and not from a leftover of the write
  // above.
  Say("read_back", provider.GetSettings("A")->ReadInt("n", n) != FALSE && n == 5);
  // This change is left unsaved on purpose: the 6 can reach the file only if SetFileMode(false)
  // saves before it leaves file mode.
  provider.GetSettings("A")->WriteInt("n", 6);
  CString vej;
  Say("vej_before", provider.GetVejInstanceFolder(vej));
  provider.MakeVejInstanceFolder();
  Say("vej_after", provider.GetVejInstanceFolder(vej));
  provider.SetFileMode(false);
  Say("mode", CString(provider.IsFileMode() ? "file" : "registry"));
  Say("registry_path", provider.GetSettings("A")->GetSectionPath());
  Say("saved_in_registry_mode", provider.SaveOwnSettings());
}

// Registry mode: a section of a provider for product 11, area 4 is deleted;
// the section of the same name for product 2, area 2 stays.
void DeleteSection() {
  // Both providers run under the same command line and so share the instance name. Their "Sec"
  // keys differ in product and area alone, which makes a deletion under the wrong pair visible.
  CSettingsProvider displays(2, 2);
  displays.GetSettings("Sec")->WriteInt("n", 1);
  CSettingsProvider processing(11, 4);
  processing.GetSettings("Sec")->WriteInt("n", 1);
  processing.DeleteSettingsSection("Sec");
}

// Entry point of the restarted program: args[0] is the settings event name, args[1] the scenario.
// The event name is set before a provider exists. A refusal counts as a normal outcome and exits
// with 0 like a full run, so the parent tells the two apart by the last line printed.
ZAV_TEST_HELPER(settings_provider) {
  Zav::project_settings::set_settings_event_name(args.at(0));
  try {
    const std::string& scenario = args.at(1);
    if (scenario == "describe") Describe();
    if (scenario == "save") SaveAndSwitch();
    if (scenario == "delete") DeleteSection();
  } catch (CInvalidArgException* error) {
    // MFC exceptions are thrown as pointers, and the handler that ends one has to release it with
    // Delete().
    error->Delete();
    zav_test::HelperSay("refused");
    return 0;
  }
  zav_test::HelperSay("end");
  return 0;
}

// Fixture that gives each case its own project folder and runs the helper in it. Cases read the
// returned map with operator[], where a key that was not printed yields an empty text, so they
// check "result" first.
class SettingsProviderTest : public zav_test::ProjectSettingsTest {
 protected:
  void SetUp() override {
    ProjectSettingsTest::SetUp();
    // The base class has to be set up first, since Win() and the registry belong to its
    // environment. The folder P1 of this path is the one under which the cases expect
    // Settings\Display.
    PointRegistryAt(Win("P1/settings.yht"));
  }

  // Runs a scenario under `command_line`: the lines it printed, by key;
  // "refused" or "end" under "result".
  std::map<std::string, std::string> Run(const std::string& command_line, const std::string& scenario) {
    ::setenv(Zav::platform::kWindowsCommandLineVariable, command_line.c_str(), 1);
    // The helper inherits the environment at its start, so the variable is set before this line
    // and removed right after it, which keeps it out of later runs.
    zav_test::HelperProcess helper("settings_provider", {EventName(), scenario});
    ::unsetenv(Zav::platform::kWindowsCommandLineVariable);
    std::map<std::string, std::string> lines;
    while (const auto line = helper.ReadLine()) {
      if (*line == "end" || *line == "refused") {
        lines["result"] = *line;
        break;
      }
      const auto equals = line->find('=');
      // The shortest valid line is "k=[]", with size equal to equals + 3. Anything shorter would
      // make the length below wrap around, as it is unsigned.
      if (equals == std::string::npos || line->size() < equals + 3) continue;
      // For "instance=[Main]" the '=' is at 8 and the size is 15, so this takes 15 - 8 - 3 = 4
      // characters from position 10: "Main". Searching for the first '=' lets the value itself
      // contain more of them.
      lines[line->substr(0, equals)] = line->substr(equals + 2, line->size() - equals - 3);
    }
    EXPECT_EQ(0, helper.Wait());
    return lines;
  }

  // The helper is this same program started again, so the name worked out here matches the one the
  // provider puts into its file names.
  static std::string ProgramName() {
    return RemoveFileExtension(GetFileNameFromPath(GetProgramFolder(false), false)).GetString();
  }
  std::string DisplayFolder() const { return Win("P1") + "\\Settings\\Display\\"; }
  // The stores' key lies one level below the path that GetSectionPath reports, hence the added
  // "\Settings". Cases that compare reported paths call BuildKeyPath directly instead.
  static std::string KeyPath(int product, int area, const std::string& name) {
    return std::string(BuildKeyPath(AfxGetAppName(), name.c_str(), product, area).GetString()) + "\\Settings";
  }
  // Opens the key without creating it, so the check leaves the registry as it was. Any failure to
  // open counts as absent.
  static bool KeyExists(const std::string& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
  }
};

const char kFileModeLine[] = "\"C:\\Sorim\\Marivane.exe\" \"Main\" \"Display1\"";

TEST_F(SettingsProviderTest, ThreeQuotedItemsRunInFileMode) {
  auto facts = Run(kFileModeLine, "describe");
  ASSERT_EQ("end", facts["result"]);
  EXPECT_EQ("file", facts["mode"]);
  EXPECT_EQ("Main", facts["instance"]);
  EXPECT_EQ("Display1", facts["folder"]);
  EXPECT_EQ(DisplayFolder() + "Display1", facts["own_folder"]);
  EXPECT_EQ("Settings." + ProgramName() + ".Main.xml", facts["own_file"]);
  EXPECT_EQ("no", facts["own_exists"]);
  EXPECT_EQ("yes", facts["same_object"]);
  // The Vej and Xul folders end in a backslash, while own_folder above does not.
  EXPECT_EQ(DisplayFolder() + "Display1\\Vej\\Main\\", facts["vej_instance"]);
  EXPECT_EQ(DisplayFolder() + "Display1\\Xul\\Main\\", facts["xul_instance"]);

  // The provider's end wrote both files, every section of the own one.
  const std::string own = ReadText(Disk("P1/Settings/Display/Display1/Settings." + ProgramName() + ".Main.xml"));
  EXPECT_NE(std::string::npos, own.find("one"));
  EXPECT_NE(std::string::npos, own.find("two"));
  const std::string shared = ReadText(Disk("P1/Settings/Display/Shared/Settings." + ProgramName() + ".Shared.xml"));
  EXPECT_NE(std::string::npos, shared.find("shared"));

  // A second start finds its own file.
  EXPECT_EQ("yes", Run(kFileModeLine, "describe")["own_exists"]);
}

TEST_F(SettingsProviderTest, TrailingBlankAfterTheLastQuoteRunsInRegistryMode) {
  auto facts = Run(std::string(kFileModeLine) + " ", "describe");
  ASSERT_EQ("end", facts["result"]);
  EXPECT_EQ("registry", facts["mode"]);
  // With the blank at the end the line is no longer split into quoted items: everything after the
  // program becomes the instance, quotes and blank included.
  EXPECT_EQ("\"Main\" \"Display1\" ", facts["instance"]);
  EXPECT_EQ("", facts["own_folder"]);
  EXPECT_FALSE(std::filesystem::exists(Disk("P1/Settings")));
}

TEST_F(SettingsProviderTest, UnquotedInstanceNamesTheRegistryStores) {
  auto facts = Run("C:\\Sorim\\Marivane.exe Main", "describe");
  ASSERT_EQ("end", facts["result"]);
  EXPECT_EQ("registry", facts["mode"]);
  EXPECT_EQ("Main", facts["instance"]);
  const std::string app = AfxGetAppName();
  EXPECT_EQ(std::string(BuildKeyPath(app.c_str(), "Main\\Toolbar settings", 2, 2).GetString()),
            facts["first_path"]);
  EXPECT_EQ(std::string(BuildKeyPath(app.c_str(), "Main\\Second", 2, 2).GetString()), facts["second_path"]);
  EXPECT_EQ(app + "\\Main\\Second", facts["section_name"]);
  // The shared store's key leaves out the instance: it is "Shared", not "Main\Shared".
  EXPECT_EQ(std::string(BuildKeyPath(app.c_str(), "Shared", 2, 2).GetString()), facts["shared_path"]);
  EXPECT_EQ(app + "\\Main", facts["section_name_after_shared"]);
  EXPECT_TRUE(KeyExists(KeyPath(2, 2, "Main\\Toolbar settings")));
  EXPECT_FALSE(std::filesystem::exists(Disk("P1/Settings")));
}

TEST_F(SettingsProviderTest, NoArgumentsGiveTheProgramKeyAlone) {
  auto facts = Run("C:\\Sorim\\Marivane.exe", "describe");
  ASSERT_EQ("end", facts["result"]);
  EXPECT_EQ("", facts["instance"]);
  // The instance and section are joined with a backslash even when the instance is empty, so ""
  // and "Second" give "\Second".
  EXPECT_EQ(std::string(BuildKeyPath(AfxGetAppName(), "\\Second", 2, 2).GetString()), facts["second_path"]);
}

// Names that would leave the display-settings folder, or the instance's
// registry key, are refused.
TEST_F(SettingsProviderTest, NamesThatAreNotSinglePathComponentsAreRefused) {
  // Quoted lines test the instance and the folder name in file mode, unquoted ones the instance in
  // registry mode. Parent steps, separators, a colon and empty names are each covered.
  const char* const lines[] = {
      "\"C:\\Sorim\\Marivane.exe\" \"..\\..\\Elsewhere\" \"Display1\"",
      "\"C:\\Sorim\\Marivane.exe\" \"Main\" \"..\"",
      "\"C:\\Sorim\\Marivane.exe\" \"Main\" \".\"",
      "\"C:\\Sorim\\Marivane.exe\" \"Main\" \"a/b\"",
      "\"C:\\Sorim\\Marivane.exe\" \"Main\" \"\"",
      "\"C:\\Sorim\\Marivane.exe\" \"Ma:in\" \"Display1\"",
      "C:\\Sorim\\Marivane.exe Main\\Other",
      "C:\\Sorim\\Marivane.exe ..",
      "\"C:\\Sorim\\Marivane.exe\" \"\"\"\"",  // file mode with two items
  };
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    EXPECT_EQ("refused", Run(line, "describe")["result"]);
  }
  // A refusal has to come before any folder is made, both in the project and at the place the
  // first line points to.
  EXPECT_FALSE(std::filesystem::exists(Disk("P1/Settings")));
  EXPECT_FALSE(std::filesystem::exists(Disk("Elsewhere")));
}

TEST_F(SettingsProviderTest, FileModeSavesOnRequestAndSwitchesToTheRegistry) {
  auto facts = Run(kFileModeLine, "save");
  ASSERT_EQ("end", facts["result"]);
  EXPECT_EQ("yes", facts["saved"]);
  EXPECT_EQ("no", facts["saved_again"]);
  EXPECT_EQ("yes", facts["read_back"]);
  EXPECT_EQ("no", facts["vej_before"]);
  EXPECT_EQ("yes", facts["vej_after"]);
  EXPECT_TRUE(std::filesystem::is_directory(Disk("P1/Settings/Display/Display1/Vej/Main")));
  EXPECT_EQ("registry", facts["mode"]);
  EXPECT_EQ(std::string(BuildKeyPath(AfxGetAppName(), "Main\\A", 2, 2).GetString()), facts["registry_path"]);
  EXPECT_EQ("no", facts["saved_in_registry_mode"]);
  // The switch saved the file store's last change.
  const std::string own = ReadText(Disk("P1/Settings/Display/Display1/Settings." + ProgramName() + ".Main.xml"));
  // The explicit save earlier stored 5, and 6 was written after it.
  EXPECT_NE(std::string::npos, own.find('6'));
}

TEST_F(SettingsProviderTest, DeleteSettingsSectionUsesTheProvidersOwnProductAndArea) {
  ASSERT_EQ("end", Run("C:\\Sorim\\Marivane.exe Main", "delete")["result"]);
  EXPECT_FALSE(KeyExists(KeyPath(11, 4, "Main\\Sec")));
  EXPECT_TRUE(KeyExists(KeyPath(2, 2, "Main\\Sec")));
}

}  // namespace
