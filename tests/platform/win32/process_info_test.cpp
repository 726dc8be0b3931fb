// The program's description in Windows terms: module path and handle, the
// command line (handed over by a starter, or rebuilt) and its Windows
// splitting, the environment, machine and user names, and the version.
#include "platform/win32/process_info.h"

#include "platform/win32/code_page.h"
#include "platform/win32/error_text.h"
#include "platform/win32/nls.h"
#include "platform/win32/path_mapping.h"
#include "tests/support/helper_process.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using Zav::platform::JoinWindowsCommandLine;
using Zav::platform::SplitWindowsCommandLine;
using Args = std::vector<std::string>;

namespace {

// The arguments this process was started with.
Args OwnArguments() {
  // Linux gives the arguments here as raw bytes, each ended by a zero, so blanks and quotes inside
  // them need no decoding.
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  const std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Args arguments;
  // Cutting at each zero keeps empty arguments: the bytes a, 0, 0, b, 0 give "a", "" and "b". The
  // last zero moves start to raw.size(), which ends the loop without adding a further empty entry.
  for (std::size_t start = 0; start < raw.size();) {
    const std::size_t end = raw.find('\0', start);
    arguments.push_back(raw.substr(start, end - start));
    // If the final zero is absent, end is npos and end + 1 would wrap to 0, starting over from the
    // first argument forever.
    start = end == std::string::npos ? raw.size() : end + 1;
  }
  return arguments;
}

std::string EnvironmentValue(const char* name) {
  // With no buffer the call returns the size needed, terminator included, so a variable that is
  // set gives at least 1 and 0 is left for the unset case.
  const DWORD needed = GetEnvironmentVariableA(name, nullptr, 0);
  if (needed == 0) return "<unset>";
  std::string value(needed, '\0');
  // The second call returns the length without the terminator, so the resize drops the extra zero
  // byte: "value" needs 6 and ends with length 5.
  const DWORD length = GetEnvironmentVariableA(name, value.data(), needed);
  value.resize(length);
  return value;
}

std::string Expand(const char* text) {
  char buffer[512];
  const DWORD needed = ExpandEnvironmentStringsA(text, buffer, sizeof buffer);
  // The result counts the terminator and is also returned when the text does not fit, so a value
  // above the buffer size means buffer holds no usable text.
  return needed > 0 && needed <= sizeof buffer ? std::string(buffer) : "<failed>";
}

}  // namespace

// Prints the command line this helper process sees, and whether the hand-over
// variable was still in its environment.
ZAV_TEST_HELPER(print_command_line) {
  (void)args;
  // The tests read these lines in this order: the command line first, then the two verdicts on the
  // variable.
  zav_test::HelperSay(GetCommandLineA());
  zav_test::HelperSay(std::getenv(Zav::platform::kWindowsCommandLineVariable) == nullptr ? "removed" : "kept");
  char variable[64];
  // Asks again through the Windows call, since both views of the environment must agree that the
  // variable is gone. If it stayed, programs started from here would inherit it.
  zav_test::HelperSay(GetEnvironmentVariableA(Zav::platform::kWindowsCommandLineVariable, variable, sizeof variable) == 0
                          ? "removed"
                          : "kept");
  return 0;
}

TEST(CommandLine, SplitsByTheWindowsRules) {
  struct Case {
    const char* line;
    Args arguments;
  };
  // Backslashes are special only in front of a quote: an even number gives half as many and the
  // quote switches quoting, an odd number gives half, rounded down, and a literal quote. So three
  // before a quote become one backslash and a quote, while the three in a\\\b stay three. The
  // first word follows a simpler rule: a quoted program ends at its closing quote, even with no
  // blank after it.
  const Case cases[] = {
      {"prog a b", {"prog", "a", "b"}},
      {"\"C:\\Program Files\\x.exe\" \"hello there.txt\"", {"C:\\Program Files\\x.exe", "hello there.txt"}},
      {"C:\\p\\x.exe Main", {"C:\\p\\x.exe", "Main"}},
      {"x \"hello\\\"there\"", {"x", "hello\"there"}},
      {"x \"hello\\\\\"", {"x", "hello\\"}},
      {"x a\\\\\\b", {"x", "a\\\\\\b"}},
      {"x a\\\\\\\"b", {"x", "a\\\"b"}},
      {"x \"a\"\"b c\"", {"x", "a\"b", "c"}},  // "" inside quotes ends the quoted part
      {"x \"\"", {"x", ""}},
      {"x  a\t b  ", {"x", "a", "b"}},
      {"\"a\"b c", {"a", "b", "c"}},
      {"C:\\a\\\"b c", {"C:\\a\\\"b", "c"}},  // the program takes no escapes
      {"\"C:\\p\\x.exe\" \"Main\" \"Settings 1\"", {"C:\\p\\x.exe", "Main", "Settings 1"}},
  };
  for (const auto& c : cases) EXPECT_EQ(c.arguments, SplitWindowsCommandLine(c.line)) << c.line;
}

TEST(CommandLine, JoinedArgumentsSplitBackToThemselves) {
  // The hard cases for joining: an empty argument would vanish if written without quotes, a blank
  // or tab would split one argument in two, and backslashes matter when they end an argument or
  // precede a quote.
  const Args arguments = {"\\usr\\bin\\prog", "a b", "", "q\"uote", "back\\slash\\", "tail\\\\", "plain",
                          "\"quoted\"", "tab\there", "a\\\"b"};
  const std::string line = JoinWindowsCommandLine(arguments);
  EXPECT_EQ(arguments, SplitWindowsCommandLine(line)) << line;
  EXPECT_EQ("C:\\p\\x.exe \"a b\" a\\", JoinWindowsCommandLine({"C:\\p\\x.exe", "a b", "a\\"}));
  EXPECT_EQ("\"C:\\a b\\x.exe\" \"a b\\\\\"", JoinWindowsCommandLine({"C:\\a b\\x.exe", "a b\\"}));
}

TEST(CommandLine, CommandLineToArgvGivesOneBlock) {
  int count = 0;
  LPWSTR* arguments = CommandLineToArgvW(L"x \"a b\" c", &count);
  ASSERT_NE(nullptr, arguments);
  ASSERT_EQ(3, count);
  EXPECT_EQ(std::wstring(L"a b"), std::wstring(arguments[1]));
  // The array has a null entry after the last argument. The array and its texts are released
  // together by the single LocalFree below.
  EXPECT_EQ(nullptr, arguments[3]);
  LocalFree(arguments);

  arguments = CommandLineToArgvW(L"", &count);  // the program path alone
  ASSERT_NE(nullptr, arguments);
  ASSERT_EQ(1, count);
  char path[MAX_PATH * 4];
  GetModuleFileNameA(nullptr, path, sizeof path);
  // The module path comes as bytes of the ANSI code page, so it is widened by way of UTF-8 before
  // the comparison.
  EXPECT_EQ(Zav::platform::Utf8ToUtf16(Zav::platform::AnsiToUtf8(path)), std::wstring(arguments[0]));
  LocalFree(arguments);

  EXPECT_EQ(nullptr, CommandLineToArgvW(L"x", nullptr));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
}

TEST(CommandLine, RebuiltFromTheArgumentsOfThisProcess) {
  Args expected = OwnArguments();
  // Only the program path is expected in backslash form; slashes in the other arguments must
  // survive as they are.
  for (char& ch : expected[0]) {
    if (ch == '/') ch = '\\';
  }
  const std::string line = GetCommandLineA();
  EXPECT_EQ(expected, SplitWindowsCommandLine(line)) << line;
  EXPECT_EQ(Zav::platform::Utf8ToUtf16(Zav::platform::AnsiToUtf8(line)), std::wstring(GetCommandLineW()));
  // Compares the two pointers, not the characters: a caller may keep the address it got.
  EXPECT_EQ(GetCommandLineA(), GetCommandLineA());  // the same text for the process's life
}

TEST(CommandLine, AChildGetsItsHandedOverCommandLineBack) {
  const std::string handed_over = "\"C:\\Program Files\\ZAV\\marivane.exe\" \"Main\" \"Display 1\"";
  ::setenv(Zav::platform::kWindowsCommandLineVariable, handed_over.c_str(), 1);
  // The child gets the environment as it is when it starts, so the variable is set before this
  // line and removed right after it, which keeps it away from helpers started later.
  zav_test::HelperProcess helper("print_command_line");
  ::unsetenv(Zav::platform::kWindowsCommandLineVariable);
  EXPECT_EQ(handed_over, helper.ReadLine().value_or("<none>"));
  EXPECT_EQ("removed", helper.ReadLine().value_or("<none>"));
  EXPECT_EQ("removed", helper.ReadLine().value_or("<none>"));
  EXPECT_EQ(0, helper.Wait());
}

TEST(CommandLine, AChildWithoutHandOverGetsItsArgumentsQuoted) {
  zav_test::HelperProcess helper("print_command_line", {"with blank", "quote\"d", "plain"});
  const std::string line = helper.ReadLine().value_or("<none>");
  const Args arguments = SplitWindowsCommandLine(line);
  // The words that select the helper come before the three given arguments, so only the tail is
  // compared. This check keeps end() - 3 inside the vector.
  ASSERT_GE(arguments.size(), 3u) << line;
  const Args tail(arguments.end() - 3, arguments.end());
  EXPECT_EQ((Args{"with blank", "quote\"d", "plain"}), tail) << line;
  // Splitting would also accept quotes around the blank alone, so the text itself is checked for
  // quotes around the whole argument.
  EXPECT_NE(std::string::npos, line.find("\"with blank\"")) << line;
  EXPECT_EQ(std::string::npos, arguments[0].find('/')) << line;  // the program in backslash form
  EXPECT_EQ(0, helper.Wait());
}

TEST(ProgramInfo, ModulePathAndHandle) {
  char path[MAX_PATH * 4];
  const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
  // The expected path comes from the kernel's link to the running program, independent of the call
  // under test.
  const std::string expected = Zav::platform::ToWindowsPath(std::filesystem::read_symlink("/proc/self/exe").string());
  EXPECT_EQ(expected, std::string(path, length));
  EXPECT_EQ('\\', path[0]);

  char small[5];
  // When the buffer is too small the call returns the buffer's size, not the length needed, and
  // stores a cut text with its zero: 5 bytes hold 4 characters.
  EXPECT_EQ(5u, GetModuleFileNameA(nullptr, small, sizeof small));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER), GetLastError());
  EXPECT_EQ(expected.substr(0, 4), std::string(small));

  const HMODULE own = GetModuleHandleA(nullptr);
  ASSERT_NE(nullptr, own);
  EXPECT_EQ(length, GetModuleFileNameA(own, path, sizeof path));
  // The module is found by its bare file name too, and the .EXE ending may be added although the
  // Linux file name has none.
  const std::string name = expected.substr(expected.find_last_of('\\') + 1);
  EXPECT_EQ(own, GetModuleHandleA(name.c_str()));
  EXPECT_EQ(own, GetModuleHandleA((name + ".EXE").c_str()));
  EXPECT_EQ(nullptr, GetModuleHandleA("USER32.DLL"));
  EXPECT_EQ(static_cast<DWORD>(ERROR_MOD_NOT_FOUND), GetLastError());
  EXPECT_EQ(0u, GetModuleFileNameA(reinterpret_cast<HMODULE>(0x1234), path, sizeof path));
}

TEST(ProgramInfo, SystemCallsLookedUpAtRunTime) {
  // As code does that asks for a call newer systems added, with a fallback.
  const HMODULE system = GetModuleHandleA("KERNEL32.DLL");
  ASSERT_NE(nullptr, system);
  EXPECT_EQ(system, GetModuleHandleA("kernel32"));
  using LanguageCall = LANGID (*)();
  // GetProcAddress gives an untyped function pointer, so the cast must match the real signature
  // before the call is made.
  const auto call = reinterpret_cast<LanguageCall>(GetProcAddress(system, "GetUserDefaultUILanguage"));
  ASSERT_NE(nullptr, call);
  EXPECT_EQ(GetUserDefaultUILanguage(), call());
  EXPECT_EQ(nullptr, GetProcAddress(system, "NoSuchCall"));
  EXPECT_EQ(static_cast<DWORD>(ERROR_PROC_NOT_FOUND), GetLastError());
  // Windows callers pass an ordinal as a small number in place of the name pointer. It has to be
  // recognized before it is read as text, since address 12 is no string.
  EXPECT_EQ(nullptr, GetProcAddress(system, reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(12))));  // an ordinal
  EXPECT_EQ(nullptr, GetProcAddress(reinterpret_cast<HMODULE>(0x1234), "GetUserDefaultUILanguage"));
  EXPECT_EQ(static_cast<DWORD>(ERROR_MOD_NOT_FOUND), GetLastError());
}

TEST(ProgramInfo, EnvironmentNamesIgnoreCase) {
  ASSERT_TRUE(SetEnvironmentVariableA("ZAV_Info_Test", "value"));
  EXPECT_EQ("value", EnvironmentValue("ZAV_INFO_TEST"));
  EXPECT_EQ("value", EnvironmentValue("zav_info_test"));
  // The new spelling replaces the old entry instead of joining it. The case-sensitive std::getenv
  // shows this: it finds ZAV_INFO_TEST and no longer ZAV_Info_Test.
  ASSERT_TRUE(SetEnvironmentVariableA("ZAV_INFO_TEST", "other"));  // replaces, whatever the case
  EXPECT_STREQ("other", std::getenv("ZAV_INFO_TEST"));
  EXPECT_EQ(nullptr, std::getenv("ZAV_Info_Test"));
  // A null value deletes the variable, again whatever the case of its name.
  ASSERT_TRUE(SetEnvironmentVariableA("zav_info_test", nullptr));
  EXPECT_EQ("<unset>", EnvironmentValue("ZAV_INFO_TEST"));
  EXPECT_EQ(static_cast<DWORD>(ERROR_ENVVAR_NOT_FOUND), GetLastError());
  // The equals sign separates name and value in the environment, so it cannot be part of a name;
  // an empty name is refused as well.
  EXPECT_FALSE(SetEnvironmentVariableA("A=B", "x"));
  EXPECT_FALSE(SetEnvironmentVariableA("", "x"));
}

TEST(ProgramInfo, EnvironmentValuesAndBuffers) {
  ASSERT_TRUE(SetEnvironmentVariableA("ZAV_INFO_ANSI", "caf\xE9"));
  EXPECT_STREQ("caf\xC3\xA9", std::getenv("ZAV_INFO_ANSI"));  // UTF-8 in the Linux environment
  EXPECT_EQ("caf\xE9", EnvironmentValue("ZAV_INFO_ANSI"));
  char buffer[4];
  // The size is counted in ANSI bytes: four letters and the zero make 5, one more than the buffer
  // holds. The UTF-8 form stored in the environment would need 6.
  EXPECT_EQ(5u, GetEnvironmentVariableA("ZAV_INFO_ANSI", buffer, sizeof buffer));  // needs 5 with the zero
  ASSERT_TRUE(SetEnvironmentVariableA("ZAV_INFO_EMPTY", ""));
  // An empty and an unset variable both return 0 and differ only in the last error. A stale error
  // is planted first, so the test fails if the call does not reset it.
  SetLastError(ERROR_ACCESS_DENIED);
  EXPECT_EQ(0u, GetEnvironmentVariableA("ZAV_INFO_EMPTY", buffer, sizeof buffer));
  EXPECT_EQ(static_cast<DWORD>(ERROR_SUCCESS), GetLastError());  // empty, not unset
  SetEnvironmentVariableA("ZAV_INFO_ANSI", nullptr);
  SetEnvironmentVariableA("ZAV_INFO_EMPTY", nullptr);
}

TEST(ProgramInfo, ExpandingEnvironmentStrings) {
  SetEnvironmentVariableA("ZAV_INFO_ROOT", "C:\\Data");
  EXPECT_EQ("C:\\Data\\sub", Expand("%ZAV_INFO_ROOT%\\sub"));
  EXPECT_EQ("C:\\Data\\sub", Expand("%zav_info_root%\\sub"));
  EXPECT_EQ("%ZAV_INFO_NOPE%\\x", Expand("%ZAV_INFO_NOPE%\\x"));
  // The percent sign that closes an unknown name is not used up but may open the next one. Here
  // %ZAV_INFO_NOPE is copied as it stands, its closing sign starts %ZAV_INFO_ROOT%, which becomes
  // C:\Data, and the last sign stays as text.
  EXPECT_EQ("%ZAV_INFO_NOPEC:\\Data%", Expand("%ZAV_INFO_NOPE%ZAV_INFO_ROOT%%"));
  EXPECT_EQ("100%", Expand("100%"));
  EXPECT_EQ("%%", Expand("%%"));
  char small[4] = "abc";
  // C:\Data\sub has 11 characters, and the zero makes 12.
  EXPECT_EQ(12u, ExpandEnvironmentStringsA("%ZAV_INFO_ROOT%\\sub", small, sizeof small));
  EXPECT_STREQ("abc", small);  // too small: left alone, the size needed returned
  EXPECT_EQ(0u, ExpandEnvironmentStringsA(nullptr, small, sizeof small));
  SetEnvironmentVariableA("ZAV_INFO_ROOT", nullptr);
}

TEST(ProgramInfo, ComputerAndUserNames) {
  char name[64];
  DWORD size = sizeof name;
  ASSERT_TRUE(GetComputerNameA(name, &size));
  EXPECT_EQ(std::strlen(name), size);
  EXPECT_LE(size, static_cast<DWORD>(MAX_COMPUTERNAME_LENGTH));
  EXPECT_EQ(nullptr, std::strchr(name, '.'));
  for (const char* ch = name; *ch; ++ch) EXPECT_FALSE(*ch >= 'a' && *ch <= 'z') << name;
  // One byte has room only for the terminator, so the call must fail and put the size needed into
  // tiny. That size counts the zero, while the size from the successful call did not, hence size +
  // 1.
  DWORD tiny = 1;
  EXPECT_FALSE(GetComputerNameA(name, &tiny));
  EXPECT_EQ(static_cast<DWORD>(ERROR_BUFFER_OVERFLOW), GetLastError());
  EXPECT_EQ(size + 1, tiny);

  // The size is both input and output. The earlier call left the name's length in it, so the full
  // capacity is set again.
  size = sizeof name;
  ASSERT_TRUE(GetUserNameA(name, &size));
  EXPECT_EQ(std::strlen(name) + 1, size);  // this one counts the zero
  EXPECT_GT(std::strlen(name), 0u);
  tiny = 1;
  EXPECT_FALSE(GetUserNameA(name, &tiny));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER), GetLastError());
  // No + 1 here, unlike the computer name: the successful call already counted the zero.
  EXPECT_EQ(size, tiny);
}

TEST(ProgramInfo, WindowsVersionIsTenWorkstation) {
  OSVERSIONINFOEXA extended{};
  // The size field must be filled in before the call, since it tells which of the two structures
  // the caller passed. The cast below works because the extended one begins with the fields of the
  // basic one.
  extended.dwOSVersionInfoSize = sizeof extended;
  ASSERT_TRUE(GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&extended)));
  EXPECT_EQ(10u, extended.dwMajorVersion);
  EXPECT_EQ(0u, extended.dwMinorVersion);
  EXPECT_EQ(Zav::platform::kWindowsBuildNumber, extended.dwBuildNumber);
  EXPECT_EQ(static_cast<DWORD>(VER_PLATFORM_WIN32_NT), extended.dwPlatformId);
  EXPECT_EQ(VER_NT_WORKSTATION, extended.wProductType);
  EXPECT_STREQ("", extended.szCSDVersion);

  OSVERSIONINFOA basic{};
  basic.dwOSVersionInfoSize = sizeof basic;
  ASSERT_TRUE(GetVersionExA(&basic));
  EXPECT_EQ(10u, basic.dwMajorVersion);
  // 100 is the size of neither structure, so the call must refuse it.
  basic.dwOSVersionInfoSize = 100;
  EXPECT_FALSE(GetVersionExA(&basic));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER), GetLastError());

  // GetVersion packs the version into one number: the major version in the lowest byte, the minor
  // in the next, the build in the upper 16 bits. For 10.0 the lower half is 0x000A.
  const DWORD packed = GetVersion();
  EXPECT_EQ(10u, packed & 0xFF);
  EXPECT_EQ(0u, (packed >> 8) & 0xFF);
  EXPECT_EQ(Zav::platform::kWindowsBuildNumber, packed >> 16);
}
