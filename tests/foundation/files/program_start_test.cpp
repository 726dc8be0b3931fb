// Starting programs: the child receives exactly the arguments it was given
// (a blank keeps an argument whole, a quote cannot split it into two), gets
// the quoted command line back, sees the environment block it was handed, and
// writes to the standard handles it was handed. Children are real processes:
// system tools and the test executable itself as a helper.
#include "foundation/files/program_start.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>

#include "platform/win32/handles.h"
#include "platform/win32/last_error.h"
#include "platform/win32/pipe.h"
#include "platform/win32/path_mapping.h"
#include "platform/win32/process.h"
#include "platform/win32/process_info.h"
#include "platform/win32/waits.h"
#include "tests/foundation/files/temp_folder.h"
#include "tests/support/helper_process.h"
#include "tests/support/self_program.h"

// Prints the command line it got back, then each argument, then the variable
// named by the environment (if any), and ends with code 7.
ZAV_TEST_HELPER(echo_command_line) {
  std::printf("line:%s\n", GetCommandLineA());
  for (const std::string& argument : args) std::printf("arg:%s\n", argument.c_str());
  if (const char* probe = std::getenv("ZAV_PROBE")) std::printf("probe:%s\n", probe);
  return 7;
}

namespace {

// The test executable in Windows form, as StartProgram takes program paths.
using zav_test::SelfProgram;

DWORD WaitForExit(HANDLE process) {
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(process, 30000));
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(process, &code));
  CloseHandle(process);
  return code;
}

// Runs the echo helper with `extra` arguments and its output on a pipe; the
// lines it printed.
std::vector<std::string> EchoLines(const std::vector<std::string>& extra, LPVOID environment = nullptr) {
  HANDLE read_end = nullptr;
  HANDLE write_end = nullptr;
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  if (!CreatePipe(&read_end, &write_end, &inherit, 0)) return {"no pipe"};
  SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
  CStringArray arguments;
  arguments.Add("--zav-helper");
  arguments.Add("echo_command_line");
  for (const std::string& argument : extra) arguments.Add(argument.c_str());
  HANDLE process = StartProgram(SelfProgram(), arguments, environment, write_end, nullptr, nullptr);
  CloseHandle(write_end);
  std::string output;
  char buffer[4096];
  DWORD count = 0;
  while (process != INVALID_HANDLE_VALUE && ReadFile(read_end, buffer, sizeof buffer, &count, nullptr)) {
    output.append(buffer, count);
  }
  CloseHandle(read_end);
  if (process == INVALID_HANDLE_VALUE) return {"not started"};
  EXPECT_EQ(7u, WaitForExit(process));
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end = output.find('\n'); end != std::string::npos; end = output.find('\n', start)) {
    lines.push_back(output.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

TEST(StartProgram, OneArgumentArrivesWholeWhateverItHolds) {
  zav_test::TempFolder folder;
  // touch creates one file per argument it receives.
  const std::string names[] = {"plain", "with blank", "x\" \"y", "trailing\\", "quote\"", "a\\\"b"};
  for (const std::string& name : names) {
    const std::string disk = folder.str() + "/" + name;
    HANDLE process = StartProgram("\\usr\\bin\\touch", disk.c_str(), nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, process) << name;
    EXPECT_EQ(0u, WaitForExit(process)) << name;
    EXPECT_TRUE(boost::filesystem::exists(disk)) << name;
  }
  std::size_t created = 0;
  for (boost::filesystem::directory_iterator it(folder.path()), end; it != end; ++it) ++created;
  EXPECT_EQ(std::size(names), created);  // nothing was split off as a second argument
}

TEST(StartProgram, CommandLineQuotesTheProgramAndBlankArguments) {
  const std::vector<std::string> lines = EchoLines({"a", "b c", "d"});
  ASSERT_EQ(4u, lines.size());
  const std::string expected_line =
      std::string("line:\"") + SelfProgram().GetString() + "\" --zav-helper echo_command_line a \"b c\" d";
  EXPECT_EQ(expected_line, lines[0]);
  EXPECT_EQ((std::vector<std::string>{"arg:a", "arg:b c", "arg:d"}), std::vector<std::string>(lines.begin() + 1, lines.end()));
}

TEST(StartProgram, QuotesAndBackslashesCannotInjectArguments) {
  const std::vector<std::string> tricky = {"x\" \"y", "", "\"", "back\\slash\\", "tail\\\"", "a\\\\\" b"};
  const std::vector<std::string> lines = EchoLines(tricky);
  ASSERT_EQ(1 + tricky.size(), lines.size());
  for (std::size_t index = 0; index < tricky.size(); ++index) EXPECT_EQ("arg:" + tricky[index], lines[1 + index]);
}

TEST(StartProgram, ChildSeesTheEnvironmentBlock) {
  const char block[] = "ZAV_PROBE=42\0OTHER=x\0";  // the literal's own zero ends the block
  const std::vector<std::string> lines = EchoLines({}, const_cast<char*>(block));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ("probe:42", lines.back());
}

TEST(StartProgram, FailedStartsGiveTheInvalidHandle) {
  CStringArray none;
  const char* programs[] = {"\\no\\such\\program", "\\usr\\bin\\to\"uch", ""};
  for (const char* program : programs) {
    EXPECT_EQ(INVALID_HANDLE_VALUE, StartProgram(program, "x", nullptr)) << program;
    EXPECT_EQ(INVALID_HANDLE_VALUE, StartProgram(program, none, nullptr, nullptr, nullptr, nullptr)) << program;
  }
  EXPECT_EQ(INVALID_HANDLE_VALUE, StartProgram(nullptr, "x", nullptr));
}

}  // namespace
