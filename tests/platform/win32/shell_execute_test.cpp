// ShellExecuteA hands the opener only targets that exist, as absolute disk
// paths, or addresses as given; unknown verbs and failing openers are errors.
// A recording hook stands in for the desktop opener, so nothing is launched.
#include "platform/win32/shell_execute.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/win32/code_page.h"
#include "platform/win32/last_error.h"
#include "tests/platform/win32/scratch_folder.h"
#include "tests/support/scoped_environment.h"

namespace {

using Zav::platform::ShellOpenRequest;
using Zav::platform::Utf8ToUtf16;

// Exercises ShellExecuteA, ShellExecuteW and the PATH search for the desktop opener against files
// in a scratch folder. SetUp installs a hook that stores each request and answers with
// opener_succeeds_, so a test sees both what reached the opener and how its answer changes the
// result. The hook captures the fixture, so TearDown replaces it with an empty one before the
// fixture goes away. Result codes above 32 mean success, as in the Windows API, and lower ones
// name the error. The last test calls FindDesktopOpener directly and does not use the hook.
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
  // A null verb is accepted, and the bare file name is resolved against the directory argument.
  EXPECT_GT(Code(ShellExecuteA(nullptr, nullptr, "doc.txt", "ignored", Win().c_str(), 1)), 32);
  // Verbs match without regard to case; the request carries the lower-case form, as checked below.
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
  // An upper-case scheme counts as an address too, and none of these needs a file on disk.
  const char* addresses[] = {"https://example.org/a?b=c", "mailto:someone@example.org", "HTTP://x"};
  for (const char* address : addresses) {
    EXPECT_GT(Code(ShellExecuteA(nullptr, "open", address, nullptr, nullptr, 1)), 32) << address;
  }
  ASSERT_EQ(3u, requests_.size());
  EXPECT_EQ("https://example.org/a?b=c", requests_[0].target);
  // "C:\..." is a path with a drive, so a missing file is not found.
  EXPECT_EQ(SE_ERR_FNF, Code(ShellExecuteA(nullptr, "open", "C:\\no-such-file-here", nullptr, nullptr, 1)));
  // Still 3: the missing file was turned down before the hook was called.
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
  // The verb decides which error applies: explore wants a folder, so an existing file gives "path
  // not found", and it takes no addresses, so a URL is looked up as a file and not found. An
  // unsupported verb fails even though doc.txt exists.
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

  // Here the target is fine and the opener itself fails, so one request is recorded and the caller
  // still gets an error.
  opener_succeeds_ = false;
  EXPECT_EQ(SE_ERR_NOASSOC, Code(ShellExecuteA(nullptr, "open", Win("doc.txt").c_str(), nullptr, nullptr, 1)));
  EXPECT_EQ(1u, requests_.size());
}

// ---- the wide form ----

std::wstring Wide(const std::string& utf8) { return Utf8ToUtf16(utf8); }

TEST_F(ShellExecuteTest, WideTextsReachTheOpenerAsUtf8ThroughTheSameChecks) {
  // "Ünïcode Ж.txt": a name with a letter outside the ANSI code page.
  const std::string name = "\xC3\x9Cn\xC3\xAF" "code \xD0\x96.txt";
  std::filesystem::path disk(DiskOf(""));
  { std::ofstream(disk / name) << "x"; }
  const std::wstring folder = Wide(Win());
  EXPECT_GT(Code(ShellExecuteW(nullptr, L"open", (folder + L"\\" + Wide(name)).c_str(), nullptr, nullptr, 5)), 32);
  // The relative name and the directory both arrive as wide text and have to be converted before
  // they are joined.
  EXPECT_GT(Code(ShellExecuteW(nullptr, nullptr, Wide(name).c_str(), L"ignored", folder.c_str(), 1)), 32);
  // Each U+00E9 must come out as the two UTF-8 bytes C3 A9, with the rest of the address
  // unchanged.
  EXPECT_GT(Code(ShellExecuteW(nullptr, L"open", L"https://example.org/\x00E9t\x00E9", nullptr, nullptr, 1)), 32);
  ASSERT_EQ(3u, requests_.size());
  EXPECT_EQ((disk / name).string(), requests_[0].target);
  EXPECT_EQ(5, requests_[0].show);
  EXPECT_EQ((disk / name).string(), requests_[1].target);
  EXPECT_EQ("https://example.org/\xC3\xA9t\xC3\xA9", requests_[2].target);

  struct Case {
    const wchar_t* verb;
    std::wstring file;
    std::intptr_t result;
  };
  // The runas case names a file that exists in the folder, and the last case has a valid address,
  // so in both only the verb can cause the failure.
  const Case failures[] = {
      {L"open", Wide(Win("missing.txt")), SE_ERR_FNF},
      {L"open", L"", SE_ERR_FNF},
      {L"runas", Wide(name), SE_ERR_NOASSOC},
      {L"\x00F6pen", L"https://example.org", SE_ERR_NOASSOC},
  };
  for (const Case& c : failures) {
    EXPECT_EQ(c.result, Code(ShellExecuteW(nullptr, c.verb, c.file.c_str(), nullptr, folder.c_str(), 1)));
  }
  EXPECT_EQ(SE_ERR_FNF, Code(ShellExecuteW(nullptr, L"open", nullptr, nullptr, nullptr, 1)));
  // Still the 3 requests from the successful calls, so no failing call reached the hook.
  EXPECT_EQ(3u, requests_.size());
}

}  // namespace

namespace {

// The opener is xdg-open in the first folder of PATH that holds it as an
// executable file; empty and relative entries are never searched, so a
// program in the current folder does not run.
TEST_F(ShellExecuteTest, TheOpenerIsTheFirstExecutableXdgOpenOnPath) {
  const zav_test::ScopedEnvironment environment({"PATH"});
  for (const char* folder : {"none", "plain", "folder", "good", "second"}) MakeFolder(folder);
  // WriteFile sets no execute permission, so this entry has the right name but cannot be run.
  WriteFile("plain/xdg-open", "#!/bin/sh\n");
  // A folder usually carries execute permission, so checking that bit alone would wrongly accept
  // this one.
  MakeFolder("folder/xdg-open");
  for (const char* folder : {"good", "second"}) {
    WriteFile(std::string(folder) + "/xdg-open", "#!/bin/sh\n");
    std::filesystem::permissions(DiskOf(std::string(folder) + "/xdg-open"), std::filesystem::perms::owner_all);
  }
  // The current folder holds one too; relative entries must not find it.
  ASSERT_EQ(0, ::chdir(DiskOf("good").c_str()));
  struct Case {
    std::string path;
    std::string found;
  };
  // In the second case plain is not executable and folder holds only a directory, so second wins,
  // being listed before good. The trailing slash in the third must not produce a double slash. An
  // empty result means that no opener was found.
  const Case cases[] = {
      {DiskOf("none") + ":" + DiskOf("good"), DiskOf("good") + "/xdg-open"},
      {DiskOf("plain") + ":" + DiskOf("folder") + ":" + DiskOf("second") + ":" + DiskOf("good"),
       DiskOf("second") + "/xdg-open"},
      {DiskOf("second") + "/", DiskOf("second") + "/xdg-open"},
      {":.:" + DiskOf("none"), ""},
      {"good:../good", ""},
      {DiskOf("plain") + "::" + DiskOf("folder"), ""},
      {"", ""},
  };
  for (const Case& test : cases) {
    ::setenv("PATH", test.path.c_str(), 1);
    EXPECT_EQ(test.found, Zav::platform::FindDesktopOpener()) << test.path;
  }
}

}  // namespace
