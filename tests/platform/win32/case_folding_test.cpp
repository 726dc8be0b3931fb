// Unicode's simple case folding: known pairs of several scripts, letters that
// fold to one other letter only, and a folding that is its own fixed point;
// the Unicode version the table is of, and the script that writes the table,
// which gives it again only from Unicode data of that version.
#include "platform/win32/case_folding.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "tools/time_scale.h"

extern char** environ;

using Zav::platform::SimpleCaseFold;

TEST(CaseFolding, KnownPairsFold) {
  struct Case {
    char32_t from;
    char32_t to;
  };
  const Case cases[] = {
      {U'A', U'a'},       {U'z', U'z'},       {U'\u00C4', U'\u00E4'},  // Ä
      {U'\u00D7', U'\u00D7'},                                        // × has no case
      {U'\u00DF', U'\u00DF'},                                        // ß: only full folding gives "ss"
      {U'\u1E9E', U'\u00DF'},                                        // capital sharp s
      {U'\u0130', U'\u0130'},                                        // İ folds only in Turkish
      {U'\u00B5', U'\u03BC'},                                        // micro sign
      {U'\u0178', U'\u00FF'},                                        // Ÿ
      {U'\u0160', U'\u0161'},                                        // Š
      {U'\u041A', U'\u043A'},  {U'\u040A', U'\u045A'},  {U'\u0401', U'\u0451'},  // К Њ Ё
      {U'\u03A3', U'\u03C3'},  {U'\u03C2', U'\u03C3'},                // Σ ς
      {U'\u212A', U'k'},       {U'\u2126', U'\u03C9'},                // Kelvin, Ohm
      {U'\u01C5', U'\u01C6'},                                        // the title-case Dž
      {U'\u13F8', U'\u13F0'},                                        // Cherokee folds to its capitals
      {U'\U00010400', U'\U00010428'},                                // Deseret
      {U'\u5730', U'\u5730'},  {U'\uFFFF', U'\uFFFF'},  {char32_t{0x110000}, char32_t{0x110000}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(static_cast<unsigned>(c.to), static_cast<unsigned>(SimpleCaseFold(c.from)))
        << std::hex << static_cast<unsigned>(c.from);
  }
}

TEST(CaseFolding, AFoldedCharacterFoldsToItself) {
  for (char32_t c = 0; c < 0x110000; ++c) {
    const char32_t folded = SimpleCaseFold(c);
    ASSERT_EQ(static_cast<unsigned>(folded), static_cast<unsigned>(SimpleCaseFold(folded)))
        << std::hex << static_cast<unsigned>(c);
  }
}

// The table is that of Unicode 14.0.0: letters Unicode 14.0 gave case pairs
// (Python 3.10's Unicode 13.0 folds them to themselves) fold, and letters it
// had not yet assigned, which later versions pair (Cyrillic TJE, the rams-horn
// capital), fold to themselves. A table written from other Unicode data
// differs here.
TEST(CaseFolding, TheTableIsOfUnicode14) {
  EXPECT_STREQ("14.0.0", Zav::platform::CaseFoldingUnicodeVersion());
  struct Case {
    char32_t from;
    char32_t to;
  };
  const Case cases[] = {
      {U'\u2C2F', U'\u2C5F'},          // Glagolitic caudate chrivi, new in 14.0
      {U'\uA7C0', U'\uA7C1'},          // Old Polish o, new in 14.0
      {U'\uA7D0', U'\uA7D1'},          // closed insular g, new in 14.0
      {U'\U00010570', U'\U00010597'},  // Vithkuqi, new in 14.0
      {U'\u1C89', U'\u1C89'},          // unassigned in 14.0
      {U'\uA7CB', U'\uA7CB'},          // unassigned in 14.0
  };
  for (const Case& c : cases) {
    EXPECT_EQ(static_cast<unsigned>(c.to), static_cast<unsigned>(Zav::platform::SimpleCaseFold(c.from)))
        << std::hex << static_cast<unsigned>(c.from);
  }
}

// What a program run with an argument vector wrote and how it ended; the
// run is bounded and a program that overstays it is killed.
struct ScriptRun {
  bool started = false;
  int spawn_error = 0;
  int status = -1;
  std::string out;
  std::string err;
};

ScriptRun RunScript(const std::string& script) {
  ScriptRun run;
  int out_pipe[2];
  int err_pipe[2];
  if (::pipe2(out_pipe, O_CLOEXEC) != 0) return run;
  if (::pipe2(err_pipe, O_CLOEXEC) != 0) {
    ::close(out_pipe[0]);
    ::close(out_pipe[1]);
    return run;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);
  std::string program = "python3";
  std::string argument = script;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  run.spawn_error = ::posix_spawnp(&pid, "python3", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out_pipe[1]);
  ::close(err_pipe[1]);
  run.started = run.spawn_error == 0;
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(Zav::tools::ScaledMs(120000));
  pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
  std::string* texts[2] = {&run.out, &run.err};
  int open_pipes = run.started ? 2 : 0;
  while (open_pipes > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      ::kill(pid, SIGKILL);
      break;
    }
    if (::poll(fds, 2, static_cast<int>(left.count())) < 0 && errno != EINTR) break;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[65536];
      const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        texts[i]->append(buffer, static_cast<std::size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        fds[i].fd = -1;
        --open_pipes;
      }
    }
  }
  ::close(out_pipe[0]);
  ::close(err_pipe[0]);
  if (run.started) {
    while (::waitpid(pid, &run.status, 0) < 0 && errno == EINTR) {
    }
  }
  return run;
}

// The script writes the table in the repository again, byte for byte, on a
// Python whose Unicode data is of the table's version; on any other it
// refuses, saying both versions, and writes no table.
TEST(CaseFolding, TheScriptWritesTheTableOnlyFromItsUnicodeVersion) {
  const std::string source = ZAV_SOURCE_DIR;
  const ScriptRun run = RunScript(source + "/scripts/case_folding_table.py");
  if (!run.started) {
    ASSERT_EQ(ENOENT, run.spawn_error) << std::strerror(run.spawn_error);
    GTEST_SKIP() << "no python3 on PATH to run the script with";
  }
  ASSERT_TRUE(WIFEXITED(run.status)) << "the script did not end by itself: " << run.err;
  std::ifstream in(source + "/platform/win32/case_folding_table.inc", std::ios::binary);
  const std::string table{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  ASSERT_FALSE(table.empty());
  if (WEXITSTATUS(run.status) == 0) {
    EXPECT_EQ(table, run.out) << run.err;
    EXPECT_EQ("", run.err);
    return;
  }
  EXPECT_EQ("", run.out) << "no table from other Unicode data";
  EXPECT_NE(std::string::npos, run.err.find("the table is made for Unicode 14.0.0")) << run.err;
  EXPECT_NE(std::string::npos, run.err.find("this Python's Unicode data is version ")) << run.err;
  EXPECT_EQ(std::string::npos, run.err.find("version 14.0.0;")) << "refused only for another version: " << run.err;
}
