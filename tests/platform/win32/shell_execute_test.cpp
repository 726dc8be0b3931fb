// ShellExecuteA hands the opener only targets that exist, as absolute disk
// paths, or addresses as given; unknown verbs and failing openers are errors.
// A recording hook stands in for the desktop opener, so nothing is launched.
#include "platform/win32/shell_execute.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/win32/last_error.h"
#include "tests/platform/win32/scratch_folder.h"

namespace {

using Zav::platform::ShellOpenRequest;

class ShellExecuteTest : public zav_test::ScratchFolderTest {
 protected:
  void SetUp() override {
    ScratchFolderTest::SetUp();
    Zav::platform::set_shell_open_hook([this](const ShellOpenRequest& request) {
      requests_.push_back(request);
      return opener_succeeds_;
    });
  }
  void TearDown() override {
    Zav::platform::set_shell_open_hook({});
    ScratchFolderTest::TearDown();
  }
  static std::intptr_t Code(HINSTANCE result) { return reinterpret_cast<std::intptr_t>(result); }

  std::vector<ShellOpenRequest> requests_;
  bool opener_succeeds_ = true;
};

TEST_F(ShellExecuteTest, ExistingTargetsGoToTheOpenerAsAbsolutePaths) {
  WriteFile("doc.txt");
  MakeFolder("sub");
  EXPECT_GT(Code(ShellExecuteA(nullptr, "open", Win("doc.txt").c_str(), nullptr, nullptr, 5)), 32);
  EXPECT_GT(Code(ShellExecuteA(nullptr, nullptr, "doc.txt", "ignored", Win().c_str(), 1)), 32);
  EXPECT_GT(Code(ShellExecuteA(nullptr, "EXPLORE", Win("sub").c_str(), nullptr, nullptr, 1)), 32);
  ASSERT_EQ(3u, requests_.size());
  EXPECT_EQ("open", requests_[0].verb);
  EXPECT_EQ(DiskOf("doc.txt"), requests_[0].target);
  EXPECT_EQ(5, requests_[0].show);
  EXPECT_EQ(DiskOf("doc.txt"), requests_[1].target);  // relative to the directory given
  EXPECT_EQ("explore", requests_[2].verb);
  EXPECT_EQ(DiskOf("sub"), requests_[2].target);
}

TEST_F(ShellExecuteTest, AddressesPassUnchangedAndDriveLettersAreNotSchemes) {
  const char* addresses[] = {"https://example.org/a?b=c", "mailto:someone@example.org", "HTTP://x"};
  for (const char* address : addresses) {
    EXPECT_GT(Code(ShellExecuteA(nullptr, "open", address, nullptr, nullptr, 1)), 32) << address;
  }
  ASSERT_EQ(3u, requests_.size());
  EXPECT_EQ("https://example.org/a?b=c", requests_[0].target);
  // "C:\..." is a path with a drive, so a missing file is not found.
  EXPECT_EQ(SE_ERR_FNF, Code(ShellExecuteA(nullptr, "open", "C:\\no-such-file-here", nullptr, nullptr, 1)));
  EXPECT_EQ(3u, requests_.size());
}

TEST_F(ShellExecuteTest, FailuresNeverReachTheOpener) {
  WriteFile("doc.txt");
  struct Case {
    const char* verb;
    std::string file;
    std::intptr_t result;
    DWORD error;
  };
  const Case cases[] = {
      {"open", Win("missing.txt"), SE_ERR_FNF, ERROR_FILE_NOT_FOUND},
      {"open", "", SE_ERR_FNF, ERROR_FILE_NOT_FOUND},
      {"explore", Win("doc.txt"), SE_ERR_PNF, ERROR_PATH_NOT_FOUND},
      {"explore", "https://example.org", SE_ERR_FNF, ERROR_FILE_NOT_FOUND},
      {"runas", Win("doc.txt"), SE_ERR_NOASSOC, ERROR_NO_ASSOCIATION},
      {"print", Win("doc.txt"), SE_ERR_NOASSOC, ERROR_NO_ASSOCIATION},
  };
  for (const Case& c : cases) {
    SetLastError(0);
    EXPECT_EQ(c.result, Code(ShellExecuteA(nullptr, c.verb, c.file.c_str(), nullptr, nullptr, 1))) << c.verb;
    EXPECT_EQ(c.error, GetLastError()) << c.verb << " " << c.file;
  }
  EXPECT_EQ(SE_ERR_FNF, Code(ShellExecuteA(nullptr, "open", nullptr, nullptr, nullptr, 1)));
  EXPECT_TRUE(requests_.empty());

  opener_succeeds_ = false;
  EXPECT_EQ(SE_ERR_NOASSOC, Code(ShellExecuteA(nullptr, "open", Win("doc.txt").c_str(), nullptr, nullptr, 1)));
  EXPECT_EQ(1u, requests_.size());
}

}  // namespace
