// A system-report tool that never ends: its run gives up after the time it
// is given, or at once when the run goes without a Finish, ends the tool and
// says in the debugger output which tool it gave up; the tool's file stays
// for the report.
#include "foundation/files/tool_run.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "foundation/files/file_checks.h"
#include "platform/win32/debug_output.h"
#include "tests/foundation/files/temp_folder.h"
#include "tests/support/joined_thread.h"
#include "tools/time_scale.h"

namespace {

// A shell that writes one line and then waits for ever.
const ReportTool kEndlessTool{"\\usr\\bin\\sh", {"-c", "echo started; exec sleep 100000"}};

class EndlessTool : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = Zav::platform::set_debug_output_sink([this](const char* text) { lines_.emplace_back(text); });
  }
  void TearDown() override { Zav::platform::set_debug_output_sink(previous_); }

  CString File() const { return (folder_.str() + "/out.txt").c_str(); }

  zav_test::TempFolder folder_;
  std::vector<std::string> lines_;
  Zav::platform::DebugOutputSink previous_;
};

TEST_F(EndlessTool, IsEndedAfterItsTimeOrAtOnceWithoutFinishWithALine) {
  const struct {
    const char* name;
    bool finish;  // Finish(200) first; otherwise only the run's end
    std::string line;
  } cases[] = {
      {"Finish", true, "System report: \\usr\\bin\\sh did not end within 200 ms; it was ended\n"},
      {"the run's end", false, "System report: \\usr\\bin\\sh did not end within 0 ms; it was ended\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    lines_.clear();
    {
      ReportToolRun run(kEndlessTool, File());
      ASSERT_TRUE(run.Started());
      if (c.finish) run.Finish(200);
    }
    EXPECT_EQ(std::vector<std::string>{c.line}, lines_);
    ASSERT_TRUE(FileExists(File()));
  }
}

// A tool that ends at once and leaves a child of its own writing into the
// output as fast as it can, without end (its process id in a file, so the
// test ends it, also when it fails): Finish gives the copier a short grace,
// stops it and says so, instead of reading as long as the child writes. A
// watchdog ends the child should Finish not return within the bound, so
// that a Finish that would wait for ever fails the case instead. The
// watchdog is joined however the case ends.
TEST_F(EndlessTool, AChildLeftWritingDoesNotHoldFinish) {
  const std::string pid_file = folder_.str() + "/writer.pid";
  const std::string script = "(exec yes more) & echo $! > '" + pid_file + "'; exit 0";
  const ReportTool tool{"\\usr\\bin\\sh", {"-c", script.c_str()}};
  const auto end_the_writer = [&pid_file] {
    std::ifstream in(pid_file);
    long pid = 0;
    if (in >> pid && pid > 1) ::kill(static_cast<pid_t>(pid), SIGKILL);
  };
  // The grace of 100 ms and the machine's share.
  const long long bound = Zav::tools::ScaledMs(1500);
  std::atomic<bool> finished{false};
  // Joined also when a failed ASSERT below ends the case early: the
  // watchdog then ends the writer at once.
  zav_test::JoinedThread watchdog(
      [&] {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(4 * bound);
        while (!finished.load() && std::chrono::steady_clock::now() < limit) {
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        end_the_writer();
      },
      [&] { finished = true; });
  ReportToolRun run(tool, File());
  ASSERT_TRUE(run.Started());
  const auto start = std::chrono::steady_clock::now();
  run.Finish(static_cast<DWORD>(Zav::tools::ScaledMs(10000)));
  const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  finished = true;
  watchdog.Join();
  // The tool itself ends at once; the child writes on until it is ended.
  EXPECT_LT(waited.count(), bound);
  ASSERT_EQ(1u, lines_.size());
  EXPECT_EQ("System report: the output of \\usr\\bin\\sh was still held open 100 ms after it ended; the rest was left\n",
            lines_[0]);
  ASSERT_TRUE(FileExists(File()));
}

}  // namespace
