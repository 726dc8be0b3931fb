// Processes: starting the test executable again through CreateProcessA from
// a Windows command line (arguments split by the Windows rules, no shell, the
// command line handed back exactly, explicit or inherited environment,
// current folder), the process handle signalled at the end with the exit code
// kept, children reaped even when their handles were closed, OpenProcess as a
// liveness test, TerminateProcess, and the refused inputs.
#include "platform/win32/process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/environment_strings.h"
#include "platform/win32/handles.h"
#include "platform/win32/last_error.h"
#include "platform/win32/process_info.h"
#include "platform/win32/synchronization.h"
#include "platform/win32/threads.h"
#include "platform/win32/waits.h"
#include "tests/platform/win32/scratch_folder.h"
#include "tests/support/helper_process.h"

namespace {

// ---- Helpers that run in the started child ---------------------------------------

ZAV_TEST_HELPER(process_exit_with) { return std::stoi(args.at(0)); }

// The sleep outlasts the 20000 ms waits used on this child, so a wait that succeeds on it shows
// that it was terminated. It also bounds how long a child left behind can live.
ZAV_TEST_HELPER(process_sleep) {
  std::this_thread::sleep_for(std::chrono::seconds(60));
  return 0;
}

// GetEnvironmentVariableA returns 0 for a missing variable and, when the buffer is too small, the
// size it needs, which is why n at or above 256 is refused as well. A variable that is set but
// empty also gives 0 and so reads as "(unset)".
std::string Variable(const char* name) {
  char value[256];
  const DWORD n = GetEnvironmentVariableA(name, value, sizeof value);
  return n == 0 || n >= sizeof value ? "(unset)" : std::string(value, n);
}

// Writes what the child sees of itself into the file args[0], one item a line.
ZAV_TEST_HELPER(process_report) {
  std::ofstream out(args.at(0), std::ios::binary);
  out << "line=" << GetCommandLineA() << "\n";
  std::string joined;
  // Starts at 1 because args[0] is the report path. The brackets make the argument boundaries
  // visible: one argument with two blanks inside gives [two  words], two arguments would give
  // [two][words].
  for (size_t i = 1; i < args.size(); ++i) joined += "[" + args[i] + "]";
  out << "args=" << joined << "\n";
  out << "value=" << Variable("ZAV_PT_VALUE") << "\n";
  out << "parent=" << Variable("ZAV_PT_PARENT_ONLY") << "\n";
  // getcwd answers in the native form with forward slashes, so the test compares this item with a
  // DiskOf path and not with the backslash path it handed to CreateProcessA.
  char folder[4096];
  out << "cwd=" << (::getcwd(folder, sizeof folder) ? folder : "?") << "\n";
  return 0;
}

// ---- The test's side ---------------------------------------------------------------

// The test executable in the backslash form the platform gives out.
std::string Self() {
  char path[4096];
  const DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
  return std::string(path, n);
}

// The quotes keep a program path with blanks in one argument. The text in rest is appended as it
// stands, so a caller quotes its own arguments, as the report paths below are.
std::string HelperLine(const std::string& helper, const std::string& rest = "") {
  return "\"" + Self() + "\" --zav-helper " + helper + (rest.empty() ? "" : " " + rest);
}

// A started child whose handles are closed at the end.
struct Child {
  // Zeroed so that both handles are null and the id is 0 when the start is refused.
  PROCESS_INFORMATION info{};
  BOOL started = FALSE;
  DWORD error = 0;

  // A null environment lets the child inherit the parent's, a null folder leaves the current
  // folder alone. Both pointers are used during construction and not kept, so a temporary string
  // is enough for the caller.
  Child(const std::string& command_line, const char* environment = nullptr, const char* folder = nullptr,
        DWORD flags = CREATE_NEW_CONSOLE) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    // CreateProcessA takes a writable command line, hence the copy. With the terminator added, an
    // empty command line becomes a valid pointer to one NUL, which is a different input from the
    // null pointer tried in RefusedArguments.
    std::vector<char> line(command_line.begin(), command_line.end());
    line.push_back('\0');
    // Cleared first and read straight after the call, so that error belongs to this start and not
    // to an earlier failure in the thread.
    SetLastError(0);
    started = CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, flags,
                             const_cast<char*>(environment), folder, &startup, &info);
    error = GetLastError();
  }
  // Terminates before closing, because closing a handle does not end a process: process_sleep
  // would otherwise run on for its full minute. For a child that has already ended the call just
  // fails, and its result is ignored.
  ~Child() {
    if (!started) return;
    TerminateProcess(info.hProcess, 0);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
  }
  // The exit code after the end, or -1 when it does not end in time.
  long long Finish(DWORD milliseconds = 20000) const {
    // The return type is wider than DWORD so that -1 cannot be mistaken for an exit code: a child
    // ending with 0xFFFFFFFF gives 4294967295 here.
    if (WaitForSingleObject(info.hProcess, milliseconds) != WAIT_OBJECT_0) return -1;
    DWORD code = 0;
    GetExitCodeProcess(info.hProcess, &code);
    return code;
  }
};

// True once the process `pid` no longer exists at all (reaped, not a zombie).
bool GoneWithin(pid_t pid, std::chrono::milliseconds limit) {
  // Uses the steady clock, so a change of the system time can neither shorten nor stretch the
  // limit.
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    // Signal 0 delivers nothing and just checks that the id exists. A zombie still counts as
    // existing, so ESRCH appears once its parent has collected it. Other errors, such as EPERM,
    // mean that the process is there.
    if (::kill(pid, 0) != 0 && errno == ESRCH) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

std::map<std::string, std::string> ReadReport(const std::string& path) {
  std::map<std::string, std::string> items;
  std::ifstream in(path, std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    // Splits at the first equals sign, so a value may contain more of them, as a command line can.
    // A line without one is stored under itself with itself as value, since npos + 1 wraps to 0.
    const size_t equals = line.find('=');
    items[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return items;
}

TEST(Process, HandleIsSignalledAtTheEndAndKeepsTheExitCode) {
  Child child(HelperLine("process_exit_with", "42"));
  ASSERT_TRUE(child.started) << child.error;
  EXPECT_NE(nullptr, child.info.hProcess);
  EXPECT_NE(nullptr, child.info.hThread);
  EXPECT_NE(0u, child.info.dwProcessId);
  // On Linux the first thread of a process has the process id as its thread id, and the platform
  // passes that one number on in both fields.
  EXPECT_EQ(child.info.dwProcessId, child.info.dwThreadId);
  EXPECT_EQ(42, child.Finish());
  // The thread handle ends with the process; the child is reaped at once.
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(child.info.hThread, 0));
  // Checked while both handles are still open: holding a handle must not keep the native process
  // around as a zombie.
  EXPECT_TRUE(GoneWithin(static_cast<pid_t>(child.info.dwProcessId), std::chrono::milliseconds(2000)));
  // Asking again gives the same answer.
  DWORD code = 0;
  // The process has been reaped by now, so the system can no longer supply the code. It has to
  // come from what the process object stored.
  ASSERT_TRUE(GetExitCodeProcess(child.info.hProcess, &code));
  EXPECT_EQ(42u, code);
}

TEST(Process, ExitCodeIsStillActiveWhileTheProcessRuns) {
  Child child(HelperLine("process_sleep"));
  ASSERT_TRUE(child.started);
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeProcess(child.info.hProcess, &code));
  // STILL_ACTIVE is the ordinary number 259, so an exit code of 259 would look the same as a
  // running process. The timed-out wait below is the unambiguous answer.
  EXPECT_EQ(static_cast<DWORD>(STILL_ACTIVE), code);
  EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForSingleObject(child.info.hProcess, 20));
}

// Calls CreateProcessA directly because Child holds its handles until the end of the test, and
// here they must be closed while the child may still be running.
TEST(Process, ChildIsReapedEvenWhenAllItsHandlesWereClosed) {
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  std::string line = HelperLine("process_exit_with", "0");
  ASSERT_TRUE(CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info));
  ASSERT_TRUE(CloseHandle(info.hThread));
  ASSERT_TRUE(CloseHandle(info.hProcess));
  // The id is a plain number and outlives the handles. Nothing in the test waits for the child, so
  // its disappearance shows that the platform collects it without being asked.
  EXPECT_TRUE(GoneWithin(static_cast<pid_t>(info.dwProcessId), std::chrono::milliseconds(10000)));
}

TEST(Process, WaitForMultipleObjectsSeesTheProcessEnd) {
  HANDLE never = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  Child child(HelperLine("process_exit_with", "5"));
  ASSERT_TRUE(child.started);
  // The event is never set and comes first, so the expected result is WAIT_OBJECT_0 + 1: the index
  // of the process handle and not just a success value.
  const HANDLE handles[2] = {never, child.info.hProcess};
  EXPECT_EQ(WAIT_OBJECT_0 + 1, WaitForMultipleObjects(2, handles, FALSE, 20000));
  CloseHandle(never);
}

class ProcessStart : public zav_test::ScratchFolderTest {};

TEST_F(ProcessStart, ChildGetsItsWindowsCommandLineBackAndTheArgumentsSplitByWindowsRules) {
  const std::string report = DiskOf("report.txt");
  // Doubled blanks, quoted blanks, an escaped quote and shell syntax that no
  // shell may ever see.
  const std::string line = HelperLine("process_report", "\"" + report +
                                                            "\"  \"two  words\" a\\\"b ; touch " + DiskOf("hit") +
                                                            " \"$(touch " + DiskOf("hit") + ")\"");
  Child child(line);
  ASSERT_TRUE(child.started) << child.error;
  // Waiting for the end comes before reading, because the child's report is complete once its
  // stream has been closed on the way out.
  ASSERT_EQ(0, child.Finish());
  const auto items = ReadReport(report);
  // The whole line must match, doubled blanks and quotes included. Joining the split arguments
  // again could not reproduce it.
  EXPECT_EQ(line, items.at("line"));
  // The report path is args[0] and is left out. Outside quotes a backslash before a quote yields
  // the quote itself, so a\"b arrives as a"b, while the quoted $(touch ...) stays one argument
  // with its blank.
  EXPECT_EQ("[two  words][a\"b][;][touch][" + DiskOf("hit") + "][$(touch " + DiskOf("hit") + ")]",
            items.at("args"));
  // A shell anywhere on the way would have run one of the two touch commands and created this
  // file.
  EXPECT_FALSE(Exists("hit"));
}

TEST_F(ProcessStart, AnEnvironmentBlockIsTheChildsWholeEnvironment) {
  SetEnv("ZAV_PT_PARENT_ONLY", "parent");
  const std::string report = DiskOf("report.txt");
  // ANSI text in the block reaches the child and comes back as ANSI.
  const char block[] = "ZAV_PT_VALUE=caf\xe9 au lait\0OTHER=1\0";
  // The block ends with an empty entry: the NUL written after OTHER=1 closes that entry, and the
  // one the compiler adds to the literal closes the block.
  Child child(HelperLine("process_report", "\"" + report + "\""), block);
  ASSERT_TRUE(child.started) << child.error;
  ASSERT_EQ(0, child.Finish());
  const auto items = ReadReport(report);
  EXPECT_EQ("caf\xe9 au lait", items.at("value"));
  // The parent set this variable before the start, so its absence in the child shows that the
  // block replaces the inherited environment and is not merged into it.
  EXPECT_EQ("(unset)", items.at("parent"));
  // The parent's own environment is untouched.
  EXPECT_EQ("(unset)", Variable("ZAV_PT_VALUE"));
  EXPECT_EQ("parent", Variable("ZAV_PT_PARENT_ONLY"));
}

TEST_F(ProcessStart, WithoutABlockTheChildInheritsTheParentsEnvironment) {
  SetEnv("ZAV_PT_PARENT_ONLY", "parent");
  const std::string report = DiskOf("report.txt");
  Child child(HelperLine("process_report", "\"" + report + "\""));
  ASSERT_TRUE(child.started) << child.error;
  ASSERT_EQ(0, child.Finish());
  EXPECT_EQ("parent", ReadReport(report).at("parent"));
}

TEST_F(ProcessStart, ChildRunsInTheGivenFolder) {
  MakeFolder("work");
  const std::string report = DiskOf("report.txt");
  // The temporary from Win lives until the end of this declaration, which is long enough because
  // the constructor is the sole user of the folder.
  Child child(HelperLine("process_report", "\"" + report + "\""), nullptr, Win("work").c_str());
  ASSERT_TRUE(child.started) << child.error;
  ASSERT_EQ(0, child.Finish());
  // getcwd resolves symbolic links, so this comparison relies on DiskOf giving a path without any.
  EXPECT_EQ(DiskOf("work"), ReadReport(report).at("cwd"));
}

TEST_F(ProcessStart, RefusedStartsSetTheWindowsError) {
  WriteFile("not-executable", "#!/bin/sh\nexit 0\n");
  // Named here because the case table keeps a bare pointer to the text, which must stay valid
  // throughout the loop.
  const std::string missing_folder = Win("missing");
  struct Case {
    const char* fault;
    std::string line;
    const char* folder;
    DWORD flags;
    DWORD error;
  } cases[] = {
      {"no such program", Win("nothing-here") + " x", nullptr, 0, ERROR_FILE_NOT_FOUND},
      {"no such program on the search path", "zav-no-such-program-anywhere", nullptr, 0, ERROR_FILE_NOT_FOUND},
      {"file without execute permission", Win("not-executable"), nullptr, 0, ERROR_ACCESS_DENIED},
      {"empty command line", "", nullptr, 0, ERROR_INVALID_PARAMETER},
      {"current folder that does not exist", HelperLine("process_exit_with", "0"), missing_folder.c_str(), 0,
       ERROR_DIRECTORY},
      {"suspended start", HelperLine("process_exit_with", "0"), nullptr, CREATE_SUSPENDED, ERROR_NOT_SUPPORTED},
  };
  for (const Case& c : cases) {
    // A refused start leaves nothing to release, and the destructor returns at once in that case.
    Child child(c.line, nullptr, c.folder, c.flags);
    EXPECT_FALSE(child.started) << c.fault;
    EXPECT_EQ(c.error, child.error) << c.fault;
  }
}

TEST(Process, RefusedArguments) {
  std::string line = HelperLine("process_exit_with", "0");
  PROCESS_INFORMATION info{};
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  EXPECT_FALSE(CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
  EXPECT_FALSE(CreateProcessA(nullptr, nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
  // Without this flag the standard handle fields are not looked at, so the flag is what makes the
  // bad value below count.
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = reinterpret_cast<HANDLE>(0x7ffc);  // no pipe handle
  EXPECT_FALSE(CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), GetLastError());
}

TEST(Process, ProgramIsFoundWithoutExeAndByBareNameInTheProgramsFolder) {
  const std::string self = Self();
  // The part after the last backslash, so the search has to find the program in the running
  // program's own folder.
  const std::string bare = self.substr(self.find_last_of('\\') + 1);
  for (const std::string& program : {"\"" + self + ".EXE\"", bare, bare + ".exe"}) {
    Child child(program + " --zav-helper process_exit_with 3");
    ASSERT_TRUE(child.started) << program << " " << child.error;
    EXPECT_EQ(3, child.Finish()) << program;
  }
}

TEST(Process, ApplicationNameNamesTheProgramAndTheCommandLineStaysWhole) {
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  // The first word names no program. With an application name given it is just the child's
  // argument zero, and exit code 9 shows that the words after it still reached the helper.
  std::string line = "anything --zav-helper process_exit_with 9";
  ASSERT_TRUE(CreateProcessA(Self().c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                             &info));
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(info.hProcess, 20000));
  DWORD code = 0;
  GetExitCodeProcess(info.hProcess, &code);
  EXPECT_EQ(9u, code);
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
}

TEST(Process, TerminateProcessEndsTheChildWithTheGivenCode) {
  Child child(HelperLine("process_sleep"));
  ASSERT_TRUE(child.started);
  ASSERT_TRUE(TerminateProcess(child.info.hProcess, 77));
  // Also makes sure that the process has ended before the second TerminateProcess below, whose
  // refusal depends on that.
  EXPECT_EQ(77, child.Finish());
  // An ended process cannot be terminated again.
  SetLastError(0);
  EXPECT_FALSE(TerminateProcess(child.info.hProcess, 1));
  EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), GetLastError());
}

TEST(Process, OpenProcessIsALivenessTest) {
  Child child(HelperLine("process_sleep"));
  ASSERT_TRUE(child.started);
  const DWORD pid = child.info.dwProcessId;

  HANDLE opened = OpenProcess(PROCESS_ALL_ACCESS, FALSE, pid);
  ASSERT_NE(nullptr, opened);
  // Ends the child through the first handle and observes it through the second, so that both are
  // seen to share one state.
  ASSERT_TRUE(TerminateProcess(child.info.hProcess, 12));
  // The opened handle is the same process object: it ends and knows the code.
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(opened, 20000));
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeProcess(opened, &code));
  EXPECT_EQ(12u, code);
  CloseHandle(opened);

  // Once it has ended, its id opens nothing.
  SetLastError(0);
  // The handles in child are still open here, so the id is refused because the process has ended
  // and not because its object is gone.
  EXPECT_EQ(nullptr, OpenProcess(PROCESS_ALL_ACCESS, FALSE, pid));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
  EXPECT_EQ(nullptr, OpenProcess(PROCESS_ALL_ACCESS, FALSE, 0));
}

TEST(Process, OpenProcessOfAnotherProgramsProcessNoticesItsEnd) {
  // Started by the test support, not by CreateProcessA: not one of the
  // platform's children.
  zav_test::HelperProcess other("process_sleep");
  // Asked for with SYNCHRONIZE alone, yet the exit code query and the termination below are
  // expected to work through it: the requested access does not narrow the handle.
  HANDLE opened = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(other.Pid()));
  ASSERT_NE(nullptr, opened);
  EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForSingleObject(opened, 30));
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeProcess(opened, &code));
  EXPECT_EQ(static_cast<DWORD>(STILL_ACTIVE), code);
  ASSERT_TRUE(TerminateProcess(opened, 31));
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(opened, 20000));
  ASSERT_TRUE(GetExitCodeProcess(opened, &code));
  EXPECT_EQ(31u, code);
  // The same death seen from the real parent. SIGKILL is 9, so the test support reports 137, while
  // the 31 given to TerminateProcess is known through the platform's handle.
  EXPECT_EQ(128 + SIGKILL, other.Wait());
  CloseHandle(opened);
}

TEST(Process, OwnProcessIsAliveThroughEveryHandle) {
  HANDLE own = OpenProcess(PROCESS_ALL_ACCESS, FALSE, GetCurrentProcessId());
  ASSERT_NE(nullptr, own);
  EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForSingleObject(own, 0));
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeProcess(own, &code));
  EXPECT_EQ(static_cast<DWORD>(STILL_ACTIVE), code);
  CloseHandle(own);
  // GetCurrentProcess gives a pseudo handle that needs no closing, unlike the one from OpenProcess
  // above.
  ASSERT_TRUE(GetExitCodeProcess(GetCurrentProcess(), &code));
  EXPECT_EQ(static_cast<DWORD>(STILL_ACTIVE), code);
}

TEST(Process, OtherHandlesAreNotProcesses) {
  HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  DWORD code = 0;
  SetLastError(0);
  // The event is a valid open handle of the wrong kind, so this covers the check of the object's
  // type and not that of the handle value.
  EXPECT_FALSE(GetExitCodeProcess(event, &code));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), GetLastError());
  EXPECT_FALSE(TerminateProcess(event, 0));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), GetLastError());
  CloseHandle(event);
}

TEST_F(ProcessStart, EnvironmentStringsAreOneBlockOfTheCurrentEnvironment) {
  SetEnv("ZAV_PT_BLOCK", "in the block");
  LPCH block = GetEnvironmentStringsA();
  ASSERT_NE(nullptr, block);
  bool found = false;
  const char* entry = block;
  // Entries lie end to end and an empty one ends the block: "A=1", "B=2" start at offsets 0 and 4,
  // and the NUL at 8 stops the loop. The walk uses its own pointer because block must be freed by
  // its start.
  for (; *entry != '\0'; entry += std::strlen(entry) + 1) found = found || std::string(entry) == "ZAV_PT_BLOCK=in the block";
  EXPECT_TRUE(found);
  EXPECT_TRUE(FreeEnvironmentStringsA(block));
  EXPECT_FALSE(FreeEnvironmentStringsA(nullptr));
}

}  // namespace
