// The program's name, folder, command line and environment: the text rules
// as tables, and the whole path through a helper process started with a
// command line of its own.
#include "foundation/files/program_info.h"

#include "platform/win32/nls.h"
#include "platform/win32/process_info.h"
#include "tests/support/helper_process.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include "tests/support/cstring_text.h"

namespace {

using zav_test::S;

TEST(ProgramInfo, ProgramFileNameAndFolderOfAModulePath) {
  struct Case {
    const char* path;
    const char* name;
    const char* name_without_extension;
    const char* folder;
  };
  const Case cases[] = {
      {"C:\\p\\x.y.exe", "x.y.exe", "x.y", "C:\\p\\"},
      {"\\usr\\bin\\marivane", "marivane", "marivane", "\\usr\\bin\\"},
      {"C:x.exe", "x.exe", "x", "C:"},                // no backslash: after the colon
      {"x.exe", "x.exe", "x", "x.exe"},               // neither: the whole path is the folder
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(c.name, S(Zav::program_text::ProgramFileNameOf(c.path, true)));
    EXPECT_EQ(c.name_without_extension, S(Zav::program_text::ProgramFileNameOf(c.path, false)));
    EXPECT_EQ(c.folder, S(Zav::program_text::ProgramFolderOf(c.path, true)));
    EXPECT_EQ(c.path, S(Zav::program_text::ProgramFolderOf(c.path, false)));
  }
}

TEST(ProgramInfo, CommandLineArgumentsOfACommandLine) {
  struct Case {
    const char* line;
    const char* arguments;
  };
  const Case cases[] = {
      // Three quoted items: the display name, the second-last of them.
      {"\"C:\\p\\display.exe\" \"Main\" \"Survey 1\"", "Main"},
      {"\"\\usr\\bin\\marivane\" \"Main\" \"Survey 1\"", "Main"},
      {"C:\\p\\x.exe Main", "Main"},
      {"C:\\p\\x.EXE Main", ""},                        // ".exe" is looked for as written
      {"\"C:\\p\\x.exe\" \"Main\"", "\"Main\""},         // four quotes: the ".exe" rule keeps them
      {"\"C:\\p\\x.exe\"   a b", "a b"},
      {"C:\\p\\x.exe", ""},
      // A Linux program has no ".exe": what follows its token.
      {"\\usr\\bin\\marivane Main", "Main"},
      {"\\usr\\bin\\marivane   Main two", "Main two"},
      {"\"\\opt\\my app\\marivane\" Main", "Main"},
      {"\\usr\\bin\\marivane", ""},
      {"\\usr\\bin\\marivane run.exe now", "run.exe now"},  // an argument's ".exe" does not count
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.arguments, S(Zav::program_text::CommandLineArgumentsOf(c.line))) << c.line;
  }
  EXPECT_EQ("", S(Zav::program_text::CommandLineArgumentsOf(nullptr)));
}

ZAV_TEST_HELPER(print_program_info) {
  zav_test::HelperSay("arguments=" + S(GetCommandLineArguments()));
  CStringArray items;
  items.Add("kept");
  const bool split = SplitCommandLine(items);
  zav_test::HelperSay("split=" + std::string(split ? "1" : "0") + " count=" + std::to_string(items.GetSize()));
  for (INT_PTR i = 0; i < items.GetSize(); ++i) zav_test::HelperSay("item=" + S(items[i]));
  return 0;
}

TEST(ProgramInfo, CommandLineOfARunningProgram) {
  // The last argument keeps the line from ending in a quote (six quotes and a
  // closing one would pick the display name instead).
  zav_test::HelperProcess helper("print_program_info", {"Main", "two words", "say \"hi\"", "end"});
  const auto arguments = helper.ReadLine();
  ASSERT_TRUE(arguments.has_value());
  // The rebuilt Windows form: the program token, then the helper's own
  // arguments, quoted where they need it.
  EXPECT_NE(std::string::npos, arguments->find("print_program_info Main \"two words\"")) << *arguments;
  EXPECT_EQ(0u, arguments->find("arguments=--zav-helper")) << *arguments;

  const auto split = helper.ReadLine();
  ASSERT_TRUE(split.has_value());
  EXPECT_EQ("split=1 count=8", *split);  // "kept", the program, --zav-helper, the name and four arguments
  std::string items;
  for (int i = 0; i < 8; ++i) items += helper.ReadLine().value_or("?") + "|";
  EXPECT_NE(std::string::npos, items.find("item=kept|item=\\")) << items;
  EXPECT_NE(std::string::npos, items.find("|item=Main|item=two words|item=say hi|item=end|")) << items;  // quotes removed
  EXPECT_EQ(0, helper.Wait());
}

TEST(ProgramInfo, ProgramPathMatchesTheModulePath) {
  char module[1024] = {};
  ASSERT_GT(GetModuleFileNameA(nullptr, module, sizeof module), 0u);
  const std::string path = module;
  EXPECT_EQ(path, S(GetProgramFolder(false)));
  const std::string folder = S(GetProgramFolder(true));
  const std::string name = S(GetProgramFileName(true));
  EXPECT_EQ(path, folder + name);
  EXPECT_EQ('\\', folder.back());
  EXPECT_EQ("zav_foundation_files_tests", name);
  EXPECT_EQ("zav_foundation_files_tests", S(GetProgramFileName(false)));
}

TEST(ProgramInfo, EnvironmentStrings) {
  ::setenv("ZAV_PROGRAM_INFO_TEST", "value \xc3\xa4", 1);
  EXPECT_EQ("value \xe4", S(GetEnvironmentString("ZAV_PROGRAM_INFO_TEST")));  // as ANSI text
  const std::string long_value(1000, 'v');
  ::setenv("ZAV_PROGRAM_INFO_LONG", long_value.c_str(), 1);
  EXPECT_EQ(long_value, S(GetEnvironmentString("ZAV_PROGRAM_INFO_LONG")));
  ::unsetenv("ZAV_PROGRAM_INFO_TEST");
  ::unsetenv("ZAV_PROGRAM_INFO_LONG");
  EXPECT_EQ("", S(GetEnvironmentString("ZAV_PROGRAM_INFO_TEST")));
  EXPECT_EQ("", S(GetEnvironmentString("")));
  EXPECT_EQ("", S(GetEnvironmentString(nullptr)));
}

TEST(ProgramInfo, UserUiLanguageIsTheSystemsDefault) {
  EXPECT_EQ(GetUserDefaultUILanguage(), GetUserUiLanguage());
}

}  // namespace
