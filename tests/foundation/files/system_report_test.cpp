// The system report: its tools' output between the fixed banners, the
// intermediate files deleted, the NOT FOUND and COULD NOT BE READ lines, no
// report without its folder, and the folder shown in the explorer view (a
// recording hook stands in for the desktop's opener).
#include "foundation/files/system_report.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include <boost/filesystem.hpp>

#include "platform/win32/shell_execute.h"
#include "tests/foundation/files/temp_folder.h"

namespace {

// The banners are compared character for character, line breaks included, and their lengths are
// used to cut the report into its parts. A change to the report's layout has to be made here too.
const std::string kDirectXBanner =
    " ==================== DirectX report (dxdiag) ====================================\n\n";
const std::string kSystemBanner =
    "\n\n\n\n\n\n ==================== MS System Information report (msinfo32) ====================\n\n";
const std::string kEndBanner =
    "\n\n\n\n\n\n ==================== END OF SYSTEM REPORT =======================================\n";

// Decides which result the display part can be held to: without an executable lspci the NOT FOUND
// line is expected.
bool DisplayToolInstalled() { return ::access("/usr/bin/lspci", X_OK) == 0; }

class SystemReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The hook captures this fixture and stores each open request in opened_, so tests can check
    // what was to be shown, or that nothing was.
    Zav::platform::set_shell_open_hook([this](const Zav::platform::ShellOpenRequest& request) {
      opened_.push_back(request);
      return true;
    });
  }
  // The hook holds a pointer to the fixture, so it must be cleared before the fixture is
  // destroyed; a later open would otherwise write into a dead vector.
  void TearDown() override { Zav::platform::set_shell_open_hook({}); }

  // A missing report reads as "", which then fails at the search for the first banner.
  std::string Report() const { return zav_test::ReadText(folder_.path() / "SystemReport.txt"); }

  zav_test::TempFolder folder_;
  std::vector<Zav::platform::ShellOpenRequest> opened_;
};

TEST_F(SystemReportTest, ToolOutputStandsBetweenTheBanners) {
  ASSERT_TRUE(CreateSystemReport(folder_.str().c_str()));
  const std::string report = Report();
  ASSERT_EQ(0u, report.find(kDirectXBanner));
  const std::size_t system = report.find(kSystemBanner);
  ASSERT_NE(std::string::npos, system);
  // Guards the unsigned subtraction in the next line, which would wrap for a report shorter than
  // the banner.
  ASSERT_GE(report.size(), kEndBanner.size());
  EXPECT_EQ(kEndBanner, report.substr(report.size() - kEndBanner.size()));

  const std::string display_part = report.substr(kDirectXBanner.size(), system - kDirectXBanner.size());
  // With the tool installed its output depends on the machine, so the text is compared only when
  // the tool is absent.
  if (!DisplayToolInstalled()) {
    EXPECT_EQ(" **** DirectX report NOT FOUND.", display_part);
  }
  // Takes what lies between the second banner and the last. If the report had 1000 characters, the
  // second banner began at 300 and both banners had 90, the part would start at 390 and be 520
  // long, ending at 910.
  const std::string system_part =
      report.substr(system + kSystemBanner.size(), report.size() - kEndBanner.size() - system - kSystemBanner.size());
  EXPECT_NE(std::string::npos, system_part.find("MemTotal"));  // the memory record came through
  EXPECT_NE(std::string::npos, system_part.find("Linux version"));

  EXPECT_FALSE(boost::filesystem::exists(folder_.path() / "dxdiagReport.txt"));
  EXPECT_FALSE(boost::filesystem::exists(folder_.path() / "msinfoReport.txt"));
  ASSERT_EQ(1u, opened_.size());
  EXPECT_EQ("explore", opened_[0].verb);
  // The target is expected with symbolic links resolved, so the test's own path goes through
  // canonical first.
  EXPECT_EQ(boost::filesystem::canonical(folder_.path()).string(), opened_[0].target);
}

TEST_F(SystemReportTest, IntermediateThatCannotBeOpenedIsReportedAsUnreadable) {
  folder_.MakeFolder("dxdiagReport.txt");  // exists, but no file to read
  ASSERT_TRUE(CreateSystemReport(folder_.str().c_str()));
  const std::string report = Report();
  // 39 is the length of the COULD NOT BE READ line, so the comparison ends right after the second
  // banner and leaves the system part out.
  EXPECT_EQ(kDirectXBanner + " **** DirectX report COULD NOT BE READ." + kSystemBanner,
            report.substr(0, kDirectXBanner.size() + 39 + kSystemBanner.size()));
}

TEST_F(SystemReportTest, NoReportWithoutItsFolder) {
  const std::string missing = folder_.str() + "/missing";
  EXPECT_FALSE(CreateSystemReport(missing.c_str()));
  EXPECT_FALSE(boost::filesystem::exists(missing));
  EXPECT_TRUE(opened_.empty());
}

}  // namespace
