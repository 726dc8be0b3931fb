// The about boxes driven headless: their caption, version line, copyright
// and acknowledgement texts from a version block that a helper process
// registers as its own, the program's icon, the support texts, and the
// support link, which hands only web addresses to the shell.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/controls/about_box.h"
#include "foundation/files/shell_services.h"
#include "platform/mfc/dialog.h"
#include "platform/win32/module_resources.h"
#include "platform/win32/process_info.h"
#include "platform/win32/shell_execute.h"
#include "platform/win32/version_info.h"
#include "tests/support/helper_process.h"

namespace {

using Zav::platform::DialogClick;
using Zav::platform::ShellOpenRequest;

// Line breaks written out, so a text is one helper line.
std::string Escaped(const CString& text) {
  std::string out;
  // Going character by character turns a CR LF pair into the four characters \r\n. A raw line feed
  // would split one text over two helper lines and shift the positions the tests read.
  for (const char ch : std::string(text)) {
    if (ch == '\r') {
      out += "\\r";
    } else if (ch == '\n') {
      out += "\\n";
    } else {
      out += ch;
    }
  }
  return out;
}

std::string Text(CDialog& dialog, int id) {
  CString text;
  dialog.GetDlgItemText(id, text);
  return Escaped(text);
}

bool HasIcon(CDialog& dialog) {
  // STM_GETICON returns the icon handle held by the static control, and zero when it has none.
  return ::SendMessage(::GetDlgItem(dialog.m_hWnd, IDC_ABOUT_ICON), STM_GETICON, 0, 0) != 0;
}

// The program's version block: product 1.2.3, file 2020.01.15.1, a copyright
// and, for "special", the special build "B".
void RegisterBlock(const std::string& kind) {
  if (kind == "none") {
    // An empty block of size 0 stands for a program without version information.
    Zav::platform::RegisterProgramResource(RT_VERSION, MAKEINTRESOURCE(1), "", 0);
    return;
  }
  // The fixed part stays all zero, so the numbers the tests expect can come only from the strings
  // below.
  VS_FIXEDFILEINFO fixed{};
  std::vector<std::pair<std::string, std::string>> strings = {
      {"ProductVersion", "1.2.3"}, {"FileVersion", "2020.01.15.1"}, {"LegalCopyright", "(c) Test makers"}};
  if (kind == "special") strings.push_back({"SpecialBuild", "B"});
  const auto block = Zav::platform::BuildVersionResource(fixed, strings);
  Zav::platform::RegisterProgramResource(RT_VERSION, MAKEINTRESOURCE(1), block.data(), static_cast<DWORD>(block.size()));
}

// args: block kind ("full", "special", "none"), box ("plain", "info", "ex",
// "extra"), then the box's argument: icon index (plain), version (info),
// flags (ex) or extra text (extra); and optionally a module path.
ZAV_TEST_HELPER(about) {
  // The block must be registered before the box opens. It belongs to this process, so each run
  // starts without the block of an earlier case.
  RegisterBlock(args.at(0));
  const std::string& box = args.at(1);
  const std::string& arg = args.at(2);
  const CString path = args.size() > 3 ? CString(args[3].c_str()) : GetModulePath(nullptr);
  std::vector<std::string> lines;
  Zav::platform::set_dialog_driver([&](CDialog& d) {
    CString caption;
    d.GetWindowText(caption);
    lines.push_back("caption=" + Escaped(caption));
    lines.push_back("name=" + Text(d, IDC_ABOUT_NAME));
    lines.push_back("version=" + Text(d, IDC_ABOUT_VERSION));
    if (d.GetTemplateId() == IDD_ABOUTBOX_EX) {
      lines.push_back("info=" + Text(d, IDC_ABOUT_INFO_TEXT));
    } else {
      lines.push_back("copyright=" + Text(d, IDC_ABOUT_COPYRIGHT));
    }
    lines.push_back(std::string("icon=") + (HasIcon(d) ? "yes" : "no"));
    if (d.GetTemplateId() == IDD_ABOUTBOX_INFO) {
      std::string support = Text(d, IDC_ABOUT_SUPPORT_TITLE) + "|" + Text(d, IDC_ABOUT_LINK);
      // The control ids of the three regions and of the three phones must each be consecutive,
      // since they are reached by adding i.
      for (int i = 0; i < 3; ++i) support += "|" + Text(d, IDC_ABOUT_REGION1 + i) + "|" + Text(d, IDC_ABOUT_PHONE1 + i);
      lines.push_back("support=" + support);
    }
    // Clicking OK ends the box, and its IDOK becomes the result reported below as 1.
    DialogClick(d, IDOK);
  });
  INT_PTR result = 0;
  if (box == "plain") {
    // "default" takes the overload without an icon index; any other argument must be a number, or
    // std::stoi throws.
    result = arg == "default" ? ShowAboutBox("Echo", path) : ShowAboutBox("Echo", path, std::stoi(arg));
  } else if (box == "info") {
    // An empty argument takes the overload without a version, which shows the product version of
    // the block.
    result = arg.empty() ? ShowAboutBoxInfo("Echo", path) : ShowAboutBoxInfo("Echo", path, arg.c_str());
  } else if (box == "ex") {
    result = ShowAboutBoxEx("Echo", path, std::stoi(arg));
  } else {
    // A text picks the overload for extra text, whereas the int in the branch above picks the one
    // for flags.
    result = ShowAboutBoxEx("Echo", path, arg.c_str());
  }
  // The lines are sent only after the box has closed, so the result is the last one and
  // lines.back() finds it.
  for (const std::string& line : lines) zav_test::HelperSay(line);
  zav_test::HelperSay("result=" + std::to_string(result));
  return 0;
}

// Runs one box in a child and returns its lines. The exit code is checked with EXPECT because
// ASSERT cannot be used in a function that returns a value; callers therefore check the line count
// before they index.
std::vector<std::string> RunAbout(const std::vector<std::string>& args) {
  zav_test::HelperProcess child("about", args);
  std::vector<std::string> lines;
  while (auto line = child.ReadLine()) lines.push_back(*line);
  EXPECT_EQ(0, child.Wait());
  return lines;
}

// The string is escaped just as the helper escapes its texts, so the two can be compared directly.
// A string that fails to load is reported with its id.
std::string Loaded(UINT id) {
  CString text;
  EXPECT_TRUE(text.LoadString(id)) << id;
  return Escaped(text);
}

struct VersionCase {
  const char* name;
  std::vector<std::string> args;
  std::string version;
  std::string copyright;
};

TEST(AboutBox, VersionLinesAndCopyrightFromTheModulesVersionBlock) {
  // A given version replaces only the product version: with 9.9 the build still comes from the
  // block. Without a block the fixed words remain around empty values, hence the two spaces in
  // "Version  (Build )".
  const VersionCase cases[] = {
      {"product and file version", {"full", "plain", "default"}, "Version 1.2.3 (Build 2020.01.15.1)",
       "(c) Test makers"},
      {"special build", {"special", "plain", "default"}, "Version 1.2.3 (Build 2020.01.15.1) (B)", "(c) Test makers"},
      {"no version block", {"none", "plain", "default"}, "Version  (Build )", ""},
      {"info box, given version", {"full", "info", "9.9"}, "Version 9.9 (Build 2020.01.15.1)", "(c) Test makers"},
      {"info box, product version", {"special", "info", ""}, "Version 1.2.3 (Build 2020.01.15.1) (B)",
       "(c) Test makers"},
      {"info box, no block", {"none", "info", "9.9"}, "Version 9.9 (Build )", ""},
  };
  for (const VersionCase& c : cases) {
    const auto lines = RunAbout(c.args);
    // Four texts, the icon and the result make six lines, the fewest a plain box gives.
    ASSERT_GE(lines.size(), 6u) << c.name;
    EXPECT_EQ("caption=About Echo", lines[0]) << c.name;
    EXPECT_EQ("name=Echo", lines[1]) << c.name;
    EXPECT_EQ("version=" + c.version, lines[2]) << c.name;
    EXPECT_EQ("copyright=" + c.copyright, lines[3]) << c.name;
    EXPECT_EQ("result=1", lines.back()) << c.name;
  }
}

TEST(AboutBox, TheExtendedBoxAppendsTheChosenAcknowledgementsAfterTheCopyright) {
  // Each acknowledgement is the string with the higher id followed by the one with the lower id,
  // then a line break in escaped form.
  const std::string first = Loaded(50701) + Loaded(50700) + "\\r\\n";
  const std::string second = Loaded(50703) + Loaded(50702) + "\\r\\n";
  const std::string third = Loaded(50705) + Loaded(50704) + "\\r\\n";
  struct Case {
    std::vector<std::string> args;
    std::string info;
  };
  const Case cases[] = {
      {{"full", "extra", ""}, "(c) Test makers\\r\\n\\r\\n"},
      {{"full", "ex", "8"}, "(c) Test makers\\r\\n\\r\\n"},
      {{"full", "ex", "0"}, "(c) Test makers\\r\\n\\r\\n"},
      {{"full", "ex", "1"}, "(c) Test makers\\r\\n\\r\\n" + first},
      {{"full", "ex", "6"}, "(c) Test makers\\r\\n\\r\\n" + second + third},
      {{"full", "extra", "Thanks to all."}, "(c) Test makers\\r\\n\\r\\nThanks to all.\\r\\n"},
      {{"none", "ex", "1"}, "\\r\\n\\r\\n" + first},
  };
  for (const Case& c : cases) {
    const auto lines = RunAbout(c.args);
    ASSERT_GE(lines.size(), 5u) << c.args[2];
    EXPECT_EQ("info=" + c.info, lines[3]) << c.args[2];
    // The extended box always shows the product version.
    EXPECT_EQ(c.args[0] == "none" ? "version=Version  (Build )" : "version=Version 1.2.3 (Build 2020.01.15.1)",
              lines[2]);
    EXPECT_EQ("icon=yes", lines[4]);
  }
}

TEST(AboutBox, TheIconIsTheProgramsIconOfTheGivenIndex) {
  struct Case {
    std::vector<std::string> args;
    const char* icon;
  };
  const Case cases[] = {
      {{"full", "plain", "0"}, "icon=yes"},
      {{"full", "plain", "3"}, "icon=no"},       // the program has one icon
      {{"full", "plain", "0", "/bin/sh"}, "icon=no"},  // not the program's file
  };
  for (const Case& c : cases) {
    const auto lines = RunAbout(c.args);
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(c.icon, lines[4]) << c.args[2];
  }
  // Another module's path shows that module's (missing) version block.
  const auto other = RunAbout({"full", "plain", "0", "/bin/sh"});
  // The block was registered for the program, so it does not show for another file's path. at()
  // throws if the child gave too few lines.
  EXPECT_EQ("version=Version  (Build )", other.at(2));
}

TEST(AboutBox, TheInfoBoxShowsTheSupportTextsOfTheStringTable) {
  const auto lines = RunAbout({"full", "info", ""});
  ASSERT_GE(lines.size(), 6u);
  // Joined in the same order and with the same bars as the helper's support line, so the string
  // ids must be consecutive as well.
  std::string expected = Loaded(IDS_ABOUT_SUPPORT_TITLE) + "|" + Loaded(IDS_ABOUT_LINK);
  for (UINT i = 0; i < 3; ++i) expected += "|" + Loaded(IDS_ABOUT_REGION1 + i) + "|" + Loaded(IDS_ABOUT_PHONE1 + i);
  EXPECT_EQ("support=" + expected, lines[5]);
  // The comparison above would pass with any text in the table, so the title and the link's target
  // are also checked against fixed values.
  EXPECT_EQ("Support Information:", Loaded(IDS_ABOUT_SUPPORT_TITLE));
  EXPECT_NE(std::string::npos, Loaded(IDS_ABOUT_LINK).find(std::string("href=\"") + kMakerWebSite + "\""));
}

// ---- the support link, in process ----

class AboutLink : public testing::Test {
 protected:
  void SetUp() override {
    // The hook takes each request and answers true, so no browser starts. It holds this fixture's
    // address, so it has to be removed before the fixture goes.
    Zav::platform::set_shell_open_hook([this](const ShellOpenRequest& request) {
      requests_.push_back(request);
      return true;
    });
  }
  void TearDown() override {
    Zav::platform::set_shell_open_hook({});
    // The driver refers to locals of the test body, which are gone by now, so it must not stay
    // installed.
    Zav::platform::set_dialog_driver(nullptr);
  }
  std::vector<ShellOpenRequest> requests_;
};

TEST_F(AboutLink, OnlyWebAddressesOfTheLinkReachTheShell) {
  struct Case {
    const char* markup;  // null: the string table's link
    const char* opened;  // null: nothing handed to the shell
  };
  // The scheme is matched without regard to case, but the address is passed on as written. A
  // scheme with nothing after it is refused like the other schemes and plain paths.
  const Case cases[] = {
      {nullptr, kMakerWebSite},
      {"<a href=\"HTTP://example.org/x\">x</a>", "HTTP://example.org/x"},
      {"<a href=\"\">empty</a>", nullptr},
      {"no link at all", nullptr},
      {"<a href=\"ftp://example.org/file\">ftp</a>", nullptr},
      {"<a href=\"file:///bin/sh\">a program</a>", nullptr},
      {"<a href=\"https://\">scheme only</a>", nullptr},
      {"<a href=\"/usr/bin/xterm\">a path</a>", nullptr},
  };
  for (const Case& c : cases) {
    // The cases share one list, so requests of the previous case must go before the counts below
    // mean anything.
    requests_.clear();
    Zav::platform::set_dialog_driver([&](CDialog& d) {
      // The markup is replaced once the box is up and before the click; a null markup leaves the
      // link from the string table.
      if (c.markup != nullptr) d.SetDlgItemText(IDC_ABOUT_LINK, c.markup);
      DialogClick(d, IDC_ABOUT_LINK);
      DialogClick(d, IDOK);
    });
    // IDOK comes from the second click, so clicking the link did not end the box with another
    // result.
    EXPECT_EQ(IDOK, ShowAboutBoxInfo("Echo", GetModulePath(nullptr)));
    if (c.opened == nullptr) {
      EXPECT_TRUE(requests_.empty()) << (c.markup ? c.markup : "table");
      continue;
    }
    ASSERT_EQ(1u, requests_.size()) << (c.markup ? c.markup : "table");
    EXPECT_EQ("open", requests_[0].verb);
    EXPECT_EQ(c.opened, requests_[0].target);
    EXPECT_EQ(SW_SHOWNORMAL, requests_[0].show);
  }
}

TEST(AboutBoxShow, EveryOverloadShowsItsOwnBox) {
  std::vector<UINT> shown;
  Zav::platform::set_dialog_driver([&](CDialog& d) {
    shown.push_back(d.GetTemplateId());
    DialogClick(d, IDOK);
  });
  const CString path = GetModulePath(nullptr);
  EXPECT_EQ(IDOK, ShowAboutBox("A", path));
  // The literal 0 is an int, so it matches an int parameter before a pointer one.
  EXPECT_EQ(IDOK, ShowAboutBox("A", path, 0));
  EXPECT_EQ(IDOK, ShowAboutBoxInfo("A", path));
  EXPECT_EQ(IDOK, ShowAboutBoxInfo("A", path, 0));
  EXPECT_EQ(IDOK, ShowAboutBoxInfo("A", path, "1.0"));
  EXPECT_EQ(IDOK, ShowAboutBoxInfo("A", path, "1.0", 0));
  EXPECT_EQ(IDOK, ShowAboutBoxEx("A", path, 1));
  EXPECT_EQ(IDOK, ShowAboutBoxEx("A", path, "extra"));
  // A null name and path are accepted and still show the plain box.
  EXPECT_EQ(IDOK, ShowAboutBox(nullptr, nullptr));
  // The driver holds a reference to the local list, so it is removed before the test returns.
  Zav::platform::set_dialog_driver(nullptr);
  // One id per call, in call order: 50706 is the plain box, 50715 the info box and 50712 the
  // extended one.
  const std::vector<UINT> expected = {50706, 50706, 50715, 50715, 50715, 50715, 50712, 50712, 50706};
  EXPECT_EQ(expected, shown);
}

TEST(AboutBoxShow, GetModulePathGivesTheProgramsPath) {
  char own[1024] = {};
  ASSERT_GT(GetModuleFileNameA(nullptr, own, sizeof own), 0u);
  EXPECT_EQ(std::string(own), std::string(GetModulePath(nullptr)));
  // The program's own module handle gives the same path as a null handle.
  EXPECT_EQ(std::string(own), std::string(GetModulePath(GetModuleHandleA(nullptr))));
}

}  // namespace
