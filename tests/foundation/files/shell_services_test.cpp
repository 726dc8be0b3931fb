// The shell services hand the desktop's opener web addresses, folders and
// documents only; programs, launchers, other schemes and missing paths never
// reach it. A recording hook stands in for the opener.
#include "foundation/files/shell_services.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>

#include "platform/win32/shell_execute.h"
#include "tests/foundation/files/files_test_tree.h"

namespace {

using Zav::platform::ShellOpenRequest;

// GoogleTest builds a new fixture for each test, so opened_ starts empty and the exact counts
// below hold whatever order the tests run in.
class ShellServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The hook's true result stands for a successful open, so a request that reaches it can be
    // reported as opened without starting a desktop program.
    Zav::platform::set_shell_open_hook([this](const ShellOpenRequest& request) {
      opened_.push_back(request);
      return true;
    });
  }
  // The hook captures this fixture's address, so it has to be cleared before the fixture is
  // destroyed; a later open would otherwise write into a dead vector.
  void TearDown() override { Zav::platform::set_shell_open_hook({}); }

  zav_test::WindowsTree tree_;
  std::vector<ShellOpenRequest> opened_;
};

TEST_F(ShellServicesTest, WebAddressesFoldersAndDocumentsAreOpened) {
  tree_.File("report.pdf", "%PDF");
  tree_.Folder("folder");
  EXPECT_TRUE(OpenWithShell("https://example.org/page"));
  // An upper-case scheme must pass as well.
  EXPECT_TRUE(OpenWithShell("HTTP://example.org"));
  EXPECT_TRUE(OpenWithShell(tree_.Path("report.pdf")));
  EXPECT_TRUE(OpenWithShell(tree_.Path("folder")));
  ASSERT_EQ(4u, opened_.size());
  EXPECT_EQ("https://example.org/page", opened_[0].target);
  // The call passes the Windows form of the path, but the request must carry the disk path.
  // Entries 0 and 1 are the web addresses.
  EXPECT_EQ(tree_.Disk("report.pdf").string(), opened_[2].target);
  EXPECT_EQ(tree_.Disk("folder").string(), opened_[3].target);
  for (const ShellOpenRequest& request : opened_) {
    EXPECT_EQ("open", request.verb);
    EXPECT_EQ(SW_SHOW, request.show);
  }
}

TEST_F(ShellServicesTest, ProgramsAndOtherTargetsNeverReachTheOpener) {
  tree_.File("tool.EXE", "MZ");
  tree_.File("start.desktop", "[Desktop Entry]");
  tree_.File("run.sh", "#!/bin/sh");
  tree_.File("plain", "#!/bin/sh");
  // The name has no extension to judge by, so the test sets the owner's execute permission.
  boost::filesystem::permissions(tree_.Disk("plain"), boost::filesystem::owner_all);  // executable
  const std::string targets[] = {
      tree_.Path("tool.EXE").GetString(), tree_.Path("start.desktop").GetString(), tree_.Path("run.sh").GetString(),
      tree_.Path("plain").GetString(),    tree_.Path("missing.pdf").GetString(),   "file:///etc/passwd",
      "mailto:someone@example.org",       "javascript:alert(1)",                   "",
  };
  for (const std::string& target : targets) EXPECT_FALSE(OpenWithShell(target.c_str())) << target;
  EXPECT_FALSE(OpenWithShell(nullptr));
  // A false result alone could also follow a failed open; the empty record shows that no request
  // was made.
  EXPECT_TRUE(opened_.empty());
}

TEST_F(ShellServicesTest, MakerPagesAreSecureAddressesShownNormally) {
  // ShellExecute's convention: the returned handle is really a number, and only values above 32
  // mean success.
  EXPECT_GT(reinterpret_cast<std::intptr_t>(OpenMakerWebSite()), 32);
  EXPECT_GT(reinterpret_cast<std::intptr_t>(OpenIssueTracker()), 32);
  ASSERT_EQ(2u, opened_.size());
  EXPECT_EQ(kMakerWebSite, opened_[0].target);
  EXPECT_EQ(kIssueTrackerWebSite, opened_[1].target);
  EXPECT_EQ(0u, opened_[1].target.rfind("https://", 0));
  EXPECT_EQ(SW_SHOWNORMAL, opened_[0].show);
}

}  // namespace
