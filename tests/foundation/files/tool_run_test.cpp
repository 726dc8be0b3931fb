// A system-report tool that never ends: its run gives up after the time it
// is given, or at once when the run goes without a Finish, ends the tool and
// says in the debugger output which tool it gave up; the tool's file stays
// for the report.
#include "foundation/files/tool_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/files/file_checks.h"
#include "platform/win32/debug_output.h"
#include "tests/foundation/files/temp_folder.h"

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

}  // namespace
