// Whole-key operations of the settings store: copying, deleting and
// migrating settings, the core-library folders and the install folder.
#include "foundation/settings/registry_settings_utilities.h"

#include "tests/foundation/settings/registry_settings_fixture.h"

#include <stdexcept>
#include <string>

namespace {

// Checks the free functions that work on whole settings keys, comparing what they return with what
// the raw hive holds. Most tests first write keys and values by full path, then call the function
// with the short names it takes, so the paths spelled out here also fix how those names map to
// keys. User settings lie under HKEY_CURRENT_USER, install records under HKEY_LOCAL_MACHINE, and
// the core folders under both. Steps within a test build on each other: later calls depend on the
// values and protection left by earlier ones.
class RegistrySettingsUtilitiesTest : public zav_test::RegistrySettingsTest {};

// Parent of the version sub-keys that GetInstallFolder searches, relative to HKEY_LOCAL_MACHINE.
// Tests append a backslash and a version such as 9.0.
const char kRecords[] = "SOFTWARE\\ZAV\\Survey manager";

}  // namespace

TEST_F(RegistrySettingsUtilitiesTest, CopySettingsCopiesTheSectionTree) {
  CZAVRegistry source("Marivane", 2, 2, HKEY_CURRENT_USER, 0);
  ASSERT_TRUE(source.WriteInt("a", 5));
  CZAVRegistry destination("Backup", 2, 2, HKEY_CURRENT_USER, 0);
  // The third argument becomes a section below the destination: display Backup and section
  // Marivane give Backup\Marivane\Settings, where the value must turn up.
  EXPECT_TRUE(CopySettings(source, destination, "Marivane"));
  const auto copied = Raw(HKEY_CURRENT_USER, "Software\\ZAV\\Sorim\\8.0\\Displays\\Backup\\Marivane\\Settings", "a");
  ASSERT_TRUE(copied);
  EXPECT_EQ((std::vector<BYTE>{5, 0, 0, 0}), copied->bytes);

  // The same key path: true only when there is nothing to copy.
  CZAVRegistry same("Marivane", 2, 2, HKEY_CURRENT_USER, 0);
  // A second object built with the same arguments has the same key path, so the check goes by path
  // and not by object identity. With a section name the target would lie below the source, and the
  // call refuses.
  EXPECT_TRUE(CopySettings(source, same, ""));
  EXPECT_FALSE(CopySettings(source, same, "X"));

  // A source whose key is gone.
  DeleteSettings("Marivane", 2, 2);
  // The source object still exists, but its key was deleted beneath it, so the copy has nothing to
  // open and reports failure.
  EXPECT_FALSE(CopySettings(source, destination, "Again"));
}

TEST_F(RegistrySettingsUtilitiesTest, DeletingSettingsSectionsAndValues) {
  MakeKey(HKEY_CURRENT_USER, "Software\\ZAV\\Sorim\\8.0\\Displays\\App\\Settings");
  MakeKey(HKEY_CURRENT_USER, "Software\\ZAV\\Sorim\\8.0\\Displays\\App\\Main\\Settings");
  // Two values at neighbouring levels, one on the section key and one on its Settings key, show
  // which level DeleteSettingsValue works on.
  PutString(HKEY_CURRENT_USER, "Software\\ZAV\\Sorim\\8.0\\Displays\\App\\Main", "direct", "x");
  PutString(HKEY_CURRENT_USER, "Software\\ZAV\\Sorim\\8.0\\Displays\\App\\Main\\Settings", "inner", "y");

  EXPECT_TRUE(SettingsKeyExists("App", 2, 2));
  EXPECT_FALSE(SettingsKeyExists("Nobody", 2, 2));

  // The value of the section key itself, not of its "\Settings" key.
  EXPECT_FALSE(DeleteSettingsValue("App", "Main", "inner", 2, 2));
  EXPECT_TRUE(DeleteSettingsValue("App", "Main", "direct", 2, 2));
  // A second deletion finds no value and returns false, as does a section that does not exist.
  EXPECT_FALSE(DeleteSettingsValue("App", "Main", "direct", 2, 2));
  EXPECT_FALSE(DeleteSettingsValue("App", "Missing", "direct", 2, 2));

  // The section goes together with the Settings key below it, while the application's own Settings
  // key stays.
  DeleteSettingsSection("App", "Main", 2, 2);
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, "Software\\ZAV\\Sorim\\8.0\\Displays\\App\\Main"));
  EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, "Software\\ZAV\\Sorim\\8.0\\Displays\\App\\Settings"));

  MakeKey(HKEY_CURRENT_USER, "Software\\ZAV\\Sorim\\8.0\\Displays\\App\\Other\\Settings");
  // The static member must have the same effect as the free function of that name.
  CZAVRegistry::DeleteSettingsSection("App", "Other", 2, 2);
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, "Software\\ZAV\\Sorim\\8.0\\Displays\\App\\Other"));

  DeleteSettings("App", 2, 2);
  EXPECT_FALSE(SettingsKeyExists("App", 2, 2));
  // Only the application's key is removed; the shared Displays parent stays for other
  // applications.
  EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, "Software\\ZAV\\Sorim\\8.0\\Displays"));
}

TEST_F(RegistrySettingsUtilitiesTest, ReadRegistryStringAndDword) {
  const std::string long_path(400, 'p');
  PutString(HKEY_LOCAL_MACHINE, "Software\\X", "path", long_path);
  const DWORD number = 0x01020304;
  Put(HKEY_LOCAL_MACHINE, "Software\\X", "number", REG_DWORD, &number, 4);
  const BYTE one = 9;
  Put(HKEY_LOCAL_MACHINE, "Software\\X", "short", REG_BINARY, &one, 1);
  const double eight = 1.0;
  Put(HKEY_LOCAL_MACHINE, "Software\\X", "long", REG_BINARY, &eight, 8);

  CString text("old");
  EXPECT_TRUE(ReadRegistryString(HKEY_LOCAL_MACHINE, "Software\\X", "path", text));
  EXPECT_EQ(CString(long_path.c_str()), text);  // read whole, not refused at 260 bytes
  text = "old";
  EXPECT_FALSE(ReadRegistryString(HKEY_LOCAL_MACHINE, "Software\\X", "none", text));
  EXPECT_FALSE(ReadRegistryString(HKEY_LOCAL_MACHINE, "Software\\Y", "path", text));
  // Neither failed read, for a missing value or a missing key, may touch the caller's text.
  EXPECT_STREQ("old", text);

  // The fill pattern shows which bytes a read really wrote.
  DWORD value = 0xAAAAAAAA;
  EXPECT_TRUE(ReadRegistryDword(HKEY_LOCAL_MACHINE, "Software\\X", "number", value));
  EXPECT_EQ(0x01020304u, value);
  value = 0xAAAAAAAA;
  EXPECT_TRUE(ReadRegistryDword(HKEY_LOCAL_MACHINE, "Software\\X", "short", value));
  // A one-byte value is accepted and replaces only the lowest byte: 0xAAAAAAAA with 9 read into it
  // gives 0xAAAAAA09. A caller that wants a clean number from short values must set it to zero
  // first.
  EXPECT_EQ(0xAAAAAA09u, value);
  // Eight bytes do not fit a DWORD, so the read is refused rather than cut.
  EXPECT_FALSE(ReadRegistryDword(HKEY_LOCAL_MACHINE, "Software\\X", "long", value));
  EXPECT_FALSE(ReadRegistryDword(HKEY_LOCAL_MACHINE, "Software\\Y", "number", value));
}

TEST_F(RegistrySettingsUtilitiesTest, MigrateSettingsCopiesVersion7OnlyWhen8IsMissing) {
  PutString(HKEY_CURRENT_USER, "Software\\ZAV\\Sorim\\7.0\\Displays\\App\\Settings", "v", "seven");

  MigrateSettings(1);  // only product 2 migrates
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, "Software\\ZAV\\Sorim\\8.0"));

  MigrateSettings(2);
  const auto migrated = Raw(HKEY_CURRENT_USER, "Software\\ZAV\\Sorim\\8.0\\Displays\\App\\Settings", "v");
  ASSERT_TRUE(migrated);

  // Both exist: nothing changes.
  PutString(HKEY_CURRENT_USER, "Software\\ZAV\\Sorim\\7.0\\Displays\\App\\Settings", "v", "changed");
  // A value found only under 7.0 shows that a second run does not merge in what is missing either.
  PutString(HKEY_CURRENT_USER, "Software\\ZAV\\Sorim\\7.0", "added", "x");
  MigrateSettings(2);
  const auto unchanged = Raw(HKEY_CURRENT_USER, "Software\\ZAV\\Sorim\\8.0\\Displays\\App\\Settings", "v");
  ASSERT_TRUE(unchanged);
  // The first migrated text is kept, five letters and the terminating null.
  EXPECT_EQ(std::string("seven", 6), std::string(unchanged->bytes.begin(), unchanged->bytes.end()));
  EXPECT_FALSE(Raw(HKEY_CURRENT_USER, "Software\\ZAV\\Sorim\\8.0", "added"));
}

TEST_F(RegistrySettingsUtilitiesTest, MigrateSettingsWithoutVersion7DoesNothing) {
  MigrateSettings(2);
  // Not even an empty 8.0 key may be left behind, since its presence would stop a later migration.
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, "Software\\ZAV\\Sorim\\8.0"));
}

TEST_F(RegistrySettingsUtilitiesTest, CoreDataFolder) {
  CString folder("none");
  EXPECT_FALSE(GetCoreDataFolder(folder));
  EXPECT_FALSE(GetMachineCoreDataFolder(folder));

  PutString(HKEY_LOCAL_MACHINE, "Software\\ZAV\\Dravik\\2.0", "ZAV_DRAVIK2_DATA", "M:\\Data");
  EXPECT_TRUE(GetCoreDataFolder(folder));  // the user has none: the machine's
  EXPECT_STREQ("M:\\Data", folder);

  // With both present the user's folder wins, while the machine getter goes on reading the
  // machine's.
  PutString(HKEY_CURRENT_USER, "Software\\ZAV\\Dravik\\2.0", "ZAV_DRAVIK2_DATA", "U:\\Data");
  EXPECT_TRUE(GetCoreDataFolder(folder));
  EXPECT_STREQ("U:\\Data", folder);
  EXPECT_TRUE(GetMachineCoreDataFolder(folder));
  EXPECT_STREQ("M:\\Data", folder);

  // One call changes both roots: the two getters, which differed just before, now agree.
  EXPECT_TRUE(SetCoreDataFolder("N:\\New"));
  EXPECT_TRUE(GetMachineCoreDataFolder(folder));
  EXPECT_STREQ("N:\\New", folder);
  EXPECT_TRUE(GetCoreDataFolder(folder));
  EXPECT_STREQ("N:\\New", folder);

  // Without rights on the machine the user's write still counts.
  Zav::platform::set_registry_root_write_protected(HKEY_LOCAL_MACHINE, true);
  EXPECT_TRUE(SetCoreDataFolder("P:\\Mine"));
  EXPECT_TRUE(GetCoreDataFolder(folder));
  EXPECT_STREQ("P:\\Mine", folder);
  EXPECT_TRUE(GetMachineCoreDataFolder(folder));
  EXPECT_STREQ("N:\\New", folder);
}

TEST_F(RegistrySettingsUtilitiesTest, CoreProgramFolder) {
  CString folder;
  EXPECT_FALSE(GetCoreProgramFolder(folder));
  PutString(HKEY_LOCAL_MACHINE, "Software\\ZAV\\Dravik\\2.0", "ZAV_DRAVIK2_PATH", "M:\\Bin");
  EXPECT_TRUE(GetCoreProgramFolder(folder));
  EXPECT_STREQ("M:\\Bin", folder);
  EXPECT_TRUE(SetCoreProgramFolder("U:\\Bin"));
  EXPECT_TRUE(GetCoreProgramFolder(folder));
  EXPECT_STREQ("U:\\Bin", folder);
  const auto machine = Raw(HKEY_LOCAL_MACHINE, "Software\\ZAV\\Dravik\\2.0", "ZAV_DRAVIK2_PATH");
  ASSERT_TRUE(machine);
  EXPECT_EQ(REG_SZ, machine->type);
}

TEST_F(RegistrySettingsUtilitiesTest, GetInstallFolderPicksTheGreatestVersionBelowTheBound) {
  // The versions must be compared by number, part by part: as text, 10.0 would sort before 8.5.
  for (const char* version : {"8.5", "9.0", "9.2.1", "10.0"}) {
    PutString(HKEY_LOCAL_MACHINE, std::string(kRecords) + "\\" + version, "InstallDir",
              std::string("C:\\Install\\") + version);
  }
  struct Case {
    const char* lowest;
    const char* bound;
    const char* folder;
  };
  // The lowest version is included and the bound is not. From 9.0 to 10.0 the candidates are 9.0
  // and 9.2.1, so 9.2.1 wins; with bound 9.2 only 9.0 is left, as 9.2.1 is already above it. An
  // empty bound sets no upper limit. From 7.0 to 8.0 nothing matches, as 8.5 is too high, and the
  // result is empty.
  const Case cases[] = {
      {"9.0", "10.0", "C:\\Install\\9.2.1"},
      {"9.0", "", "C:\\Install\\10.0"},
      {"11.0", "", ""},                       // tries the sub-key "11.0", which does not exist
      {"", "", "C:\\Install\\10.0"},
      {"9.0", "9.2", "C:\\Install\\9.0"},
      {"8", "8.6", "C:\\Install\\8.5"},
      {"7.0", "8.0", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.folder, GetInstallFolder(10, c.lowest, c.bound)) << c.lowest << " .. " << c.bound;
  }
}

TEST_F(RegistrySettingsUtilitiesTest, GetInstallFolderMissingPartsGiveEmpty) {
  EXPECT_EQ("", GetInstallFolder(10, "9.0", ""));  // no records key
  // The version key now exists but has no folder value, which gives the same empty answer as no
  // records at all.
  MakeKey(HKEY_LOCAL_MACHINE, std::string(kRecords) + "\\9.0");
  EXPECT_EQ("", GetInstallFolder(10, "9.0", ""));  // no "InstallDir"
  const std::string long_dir = "C:\\" + std::string(300, 'd');
  PutString(HKEY_LOCAL_MACHINE, std::string(kRecords) + "\\9.0", "InstallDir", long_dir);
  EXPECT_EQ(long_dir, GetInstallFolder(10, "9.0", ""));  // read whole
}

TEST_F(RegistrySettingsUtilitiesTest, GetInstallFolderServesOnlyProduct10) {
  // A matching record exists, so the exception can only come from the product number.
  PutString(HKEY_LOCAL_MACHINE, std::string(kRecords) + "\\9.0", "InstallDir", "C:\\X");
  for (int product : {0, 2, 11}) {
    try {
      GetInstallFolder(product, "9.0", "");
      // Reached only when nothing was thrown; the failure names the product and the loop goes on
      // to the next.
      ADD_FAILURE() << product;
    } catch (const std::exception& error) {
      EXPECT_STREQ("This function is not yet implemented for the passed product", error.what());
    }
  }
}
