// The version reader on the running program's own version block: loading by
// default and by path, the string values of the U.S. English Unicode table,
// and what an unloaded reader answers.
#include "foundation/files/file_version_reader.h"

#include "platform/win32/process_info.h"
#include "platform/win32/version_resource.h"
#include "tests/foundation/files/files_test_tree.h"

#include <gtest/gtest.h>

#include <string>
#include "tests/support/cstring_text.h"

namespace {

using zav_test::S;

// A null module handle stands for the running program's own file.
std::string ModulePath() {
  char module[1024] = {};
  GetModuleFileNameA(nullptr, module, sizeof module);
  return module;
}

// An empty, a missing and a null path all fall back to the running program, and GetPath then gives
// the program's path instead of the one passed in.
TEST(FileVersionReader, LoadsTheProgramsOwnBlockForAnEmptyOrMissingPath) {
  const Zav::platform::VersionResourceTable& table = Zav::platform::ProgramVersionTable();
  for (const char* path : {"", "\\no\\such\\file.exe", static_cast<const char*>(nullptr)}) {
    CFileVersionReader reader;
    ASSERT_TRUE(reader.Load(path)) << (path ? path : "(null)");
    EXPECT_TRUE(reader.IsLoaded());
    EXPECT_EQ(ModulePath(), S(reader.GetPath()));
    // The old text makes sure that the value compared below was written by the reader.
    CString value("old");
    EXPECT_TRUE(reader.GetStringValue("ProductVersion", value));
    EXPECT_EQ(table.product_version, S(value));
    EXPECT_TRUE(reader.GetStringValue("FileVersion", value));
    EXPECT_EQ(table.file_version, S(value));
    EXPECT_TRUE(reader.GetStringValue("companyname", value));  // names ignore case
    EXPECT_EQ(table.company_name, S(value));
  }
}

// Free drops the version block but not the path, so Reload can load the same file again without
// being told its name. Between the two, a lookup fails and empties the value.
TEST(FileVersionReader, LoadsByTheProgramsPathAndReloads) {
  CFileVersionReader reader;
  ASSERT_TRUE(reader.Load(ModulePath().c_str()));
  reader.Free();
  EXPECT_FALSE(reader.IsLoaded());
  CString value("old");
  EXPECT_FALSE(reader.GetStringValue("ProductVersion", value));
  EXPECT_TRUE(value.IsEmpty());
  ASSERT_TRUE(reader.Reload());
  EXPECT_TRUE(reader.GetStringValue("ProductName", value));
  EXPECT_EQ(Zav::platform::ProgramVersionTable().product_name, S(value));
}

// The fallback to the program's own block does not apply to a file that exists: loading fails, yet
// the reader keeps the path it was given.
TEST(FileVersionReader, AFileWithoutAVersionBlock) {
  zav_test::WindowsTree tree;
  tree.File("data.bin", "no version here");
  CFileVersionReader reader;
  EXPECT_FALSE(reader.Load(tree.Path("data.bin")));
  EXPECT_FALSE(reader.IsLoaded());
  EXPECT_EQ(S(tree.Path("data.bin")), S(reader.GetPath()));
}

// A failed lookup empties the caller's value, both before anything is loaded and for a name the
// block does not have, so an old value cannot be mistaken for an answer. A null name is refused as
// well.
TEST(FileVersionReader, MissingValuesAndAnUnloadedReader) {
  CFileVersionReader reader;
  CString value("old");
  EXPECT_FALSE(reader.GetStringValue("ProductVersion", value));
  EXPECT_TRUE(value.IsEmpty());
  ASSERT_TRUE(reader.Load(""));
  value = "old";
  EXPECT_FALSE(reader.GetStringValue("NoSuchValue", value));
  EXPECT_TRUE(value.IsEmpty());
  EXPECT_FALSE(reader.GetStringValue(nullptr, value));
}

}  // namespace
