// The localized help path (by the user-interface language, with English as
// the fallback), the application's help set-up and its two help calls, and
// the program's version texts read by key (in child processes, whose own
// version block each test replaces).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "display/framework/dsp_app.h"
#include "display/framework/file_version.h"
#include "display/framework/help_path.h"
#include "platform/ui/app.h"
#include "platform/win32/message_box.h"
#include "platform/win32/module_resources.h"
#include "platform/mfc/message_queue.h"
#include "platform/win32/nls.h"
#include "platform/win32/shell_execute.h"
#include "platform/win32/version_info.h"
#include "tests/display/framework/logged_lines.h"
#include "tests/support/helper_process.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/unique_name.h"
#include "tools/time_scale.h"

namespace fs = std::filesystem;

namespace {

constexpr LCID kGerman = 0x0407;
constexpr LCID kJapanese = 0x0411;
constexpr LCID kDutch = 0x0413;

std::string Backslashed(const fs::path& path) {
  std::string text = path.string();
  for (char& ch : text) {
    if (ch == '/') ch = '\\';
  }
  return text;
}

class HelpPath : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / zav_test::UniqueName("help");
    fs::create_directories(root_ / "Help");
  }
  void TearDown() override {
    std::error_code error;
    fs::remove_all(root_, error);
  }
  void Touch(const std::string& name) { std::ofstream(root_ / "Help" / name) << "chm"; }
  std::string Expected(const std::string& name) const { return Backslashed(root_) + "\\Help\\" + name; }
  // The application's path as MFC derives it from the program's.
  std::string AppPath() const { return Backslashed(root_) + "\\Survey.hlp"; }

  fs::path root_;
};

struct HelpCase {
  const char* name;
  LCID locale;
  std::vector<const char*> present;
  const char* result;
};

TEST_F(HelpPath, ChoosesTheLanguageThenEnglishThenTheUnsuffixedName) {
  const HelpCase cases[] = {
      {"German with its own file", kGerman, {"Survey-de.chm", "Survey-en.chm"}, "Survey-de.chm"},
      {"German with English only", kGerman, {"Survey-en.chm"}, "Survey-en.chm"},
      {"Japanese has no suffix", kJapanese, {"Survey-en.chm"}, "Survey-en.chm"},
      {"Japanese finds the unsuffixed file first", kJapanese, {"Survey-en.chm", "Survey.chm"}, "Survey.chm"},
      {"Dutch with nothing present", kDutch, {}, "Survey.chm"},
  };
  for (const auto& test : cases) {
    fs::remove_all(root_ / "Help");
    fs::create_directories(root_ / "Help");
    for (const char* name : test.present) Touch(name);
    Zav::platform::ScopedDefaultLocale locale(test.locale);
    EXPECT_EQ(Expected(test.result), std::string(GetLocalizedHelpPath(AppPath().c_str()))) << test.name;
  }
}

TEST(HelpSuffix, ByPrimaryLanguageOnly) {
  const std::pair<WORD, const char*> cases[] = {
      {4, "-zh"},  {7, "-de"},  {9, "-en"}, {10, "-es"}, {12, "-fr"}, {19, "-nl"}, {25, "-ru"},
      {16, ""},    {17, ""},    {0, ""},
      {0x0804, "-zh"},  // Chinese (PRC): the sub-language bits are ignored
      {0x0C0A, "-es"},  // Spanish (modern sort)
      {0x0419, "-ru"},
  };
  for (const auto& [id, suffix] : cases) EXPECT_STREQ(suffix, GetHelpLanguageSuffix(id)) << id;
}

// ---- the application's help ----

// args: the help folder's parent (backslash form).
ZAV_TEST_HELPER(help_app) {
  Zav::platform::ScopedDefaultLocale locale(kGerman);
  std::vector<std::string> calls;
  Zav::ui::SetHelpViewer([&calls](const std::string& path, UINT command, DWORD_PTR data) {
    calls.push_back(fs::path(path).filename().string() + " " + std::to_string(command) + " " + std::to_string(data));
    // The context is not in the file.
    return command != HH_HELP_CONTEXT ? Zav::ui::HelpAnswer::kShown : Zav::ui::HelpAnswer::kNoTopic;
  });
  CDspApp app("help_app");
  std::free(const_cast<char*>(app.m_pszHelpFilePath));
  app.m_pszHelpFilePath = ::strdup((args.at(0) + "\\Survey.hlp").c_str());
  if (!app.InitInstance()) return 2;
  zav_test::HelperSay("path:" + std::string(app.m_pszHelpFilePath));
  zav_test::HelperSay("type:" + std::to_string(app.m_eHelpType));
  const HWND window = app.HtmlHelp(42, HH_DISPLAY_TOC);
  for (const auto& call : calls) zav_test::HelperSay("call:" + call);
  zav_test::HelperSay(window != nullptr ? "window" : "no window");
  Zav::ui::SetHelpViewer(nullptr);
  return 0;
}

// args: the help folder's parent (backslash form), what the viewer answers
// ("shows" or "no viewer"). Asks for help twice, through Help Topics and
// through Help, and says what the viewer was given, what the user was told
// (one line per box, its line ends as '|') and what the log has.
ZAV_TEST_HELPER(help_faults) {
  Zav::platform::ScopedDefaultLocale locale(kGerman);
  zav_test::LoggedLines log;
  std::vector<std::string> viewed;
  const bool shows = args.at(1) == "shows";
  Zav::ui::SetHelpViewer([&](const std::string& path, UINT, DWORD_PTR) {
    viewed.push_back(path);
    return shows ? Zav::ui::HelpAnswer::kShown : Zav::ui::HelpAnswer::kNoViewer;
  });
  Zav::platform::clear_recorded_message_boxes();
  CDspApp app("help_faults");
  std::free(const_cast<char*>(app.m_pszHelpFilePath));
  app.m_pszHelpFilePath = ::strdup((args.at(0) + "\\Survey.hlp").c_str());
  if (!app.InitInstance()) return 2;
  app.OnHelpFinder();
  app.OnHelp();
  for (const auto& path : viewed) zav_test::HelperSay("viewer:" + path);
  for (const auto& box : Zav::platform::recorded_message_boxes()) {
    std::string text = box.text;
    std::replace(text.begin(), text.end(), '\n', '|');
    zav_test::HelperSay("box:" + text);
  }
  for (const auto& line : log.lines) zav_test::HelperSay("log:" + line);
  Zav::ui::SetHelpViewer(nullptr);
  return 0;
}

// Help that cannot be shown tells the user at each request, naming the file
// looked for and why, and the log has one line per cause; help that can is
// handed to the viewer with the file, silently.
TEST_F(HelpPath, HelpNotShownIsToldWithTheFileAndTheCause) {
  const std::string missing = (root_ / "Help" / "Survey.chm").string();
  const std::string german = (root_ / "Help" / "Survey-de.chm").string();
  const std::string notFound = "the help file " + missing + " was not found (No such file or directory)";
  const std::string noViewer = "no viewer for the help file " + german + " (xdg-open was not found on PATH)";
  struct Case {
    const char* name;
    bool present;
    const char* viewer;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"file missing",
       false,
       "shows",
       {"box:Help cannot be shown: the help file|" + missing + "|was not found (No such file or directory).",
        "box:Help cannot be shown: the help file|" + missing + "|was not found (No such file or directory).",
        "log:Display: Help: " + notFound}},
      {"viewer missing",
       true,
       "no viewer",
       {"viewer:" + german, "viewer:" + german, "viewer:" + german, "viewer:" + german,
        "box:Help cannot be shown: there is no program to show the help file|" + german +
            "|(the desktop's opener xdg-open was not found on PATH).",
        "box:Help cannot be shown: there is no program to show the help file|" + german +
            "|(the desktop's opener xdg-open was not found on PATH).",
        "log:Display: Help: " + noViewer}},
      {"both present", true, "shows", {"viewer:" + german, "viewer:" + german}},
  };
  for (const Case& test : cases) {
    fs::remove(german);
    if (test.present) Touch("Survey-de.chm");
    zav_test::HelperProcess child("help_faults", {Backslashed(root_), test.viewer});
    std::vector<std::string> lines;
    while (auto line = child.ReadLine()) lines.push_back(*line);
    EXPECT_EQ(0, child.Wait()) << test.name;
    EXPECT_EQ(test.expected, lines) << test.name;
  }
}

// ---- the desktop's opener as the help viewer ----

// Lets this thread's queue run (the opener's watch ticks there) until `done`
// or the scaled time is up; returns `done()`.
bool RunQueueUntil(const std::function<bool()>& done, DWORD milliseconds = 10000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(Zav::tools::ScaledMs(milliseconds));
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    MSG message{};
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// Lets an opener waiting at the gate (a named pipe it reads) go on: opens
// the pipe for writing once the opener has it open for reading, and closes
// it, so its read ends. False when no opener came to the gate in time.
bool OpenGate(const std::string& gate) {
  int descriptor = -1;
  RunQueueUntil([&] {
    descriptor = ::open(gate.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    return descriptor >= 0 || errno != ENXIO;
  });
  if (descriptor < 0) return false;
  ::close(descriptor);
  return true;
}

// args: the help folder's parent (backslash form), PATH for the program,
// the opener's gate ("-" when it has none). Asks for help twice, through
// Help Topics and through Help, each time letting the program run until the
// opener it started is no longer watched; says whether each request came
// back before the opener's time was up, what the opener was given (its
// argument count, then each argument), what the user was told and what the
// log has.
ZAV_TEST_HELPER(help_opener) {
  const zav_test::ScopedEnvironment environment({"PATH"});
  ::setenv("PATH", args.at(1).c_str(), 1);
  Zav::platform::ScopedDefaultLocale locale(kGerman);
  zav_test::LoggedLines log;
  Zav::platform::clear_recorded_message_boxes();
  CDspApp app("help_opener");
  std::free(const_cast<char*>(app.m_pszHelpFilePath));
  app.m_pszHelpFilePath = ::strdup((args.at(0) + "\\Survey.hlp").c_str());
  if (!app.InitInstance()) return 2;
  for (const bool topics : {true, false}) {
    const auto start = std::chrono::steady_clock::now();
    if (topics) {
      app.OnHelpFinder();
    } else {
      app.OnHelp();
    }
    const bool waited = std::chrono::steady_clock::now() - start >=
                        std::chrono::milliseconds(Zav::platform::kDesktopOpenerWaitMilliseconds);
    zav_test::HelperSay(waited ? "request waited for the opener" : "request came back");
    if (args.at(2) != "-" && !OpenGate(args.at(2))) zav_test::HelperSay("no opener came to the gate");
    if (!RunQueueUntil([] { return Zav::ui::WatchedHelpViewers() == 0; })) zav_test::HelperSay("opener still watched");
  }
  std::ifstream given(fs::path(args.at(1)) / "arguments");
  for (std::string line; std::getline(given, line);) zav_test::HelperSay("opener:" + line);
  for (const auto& box : Zav::platform::recorded_message_boxes()) {
    std::string text = box.text;
    std::replace(text.begin(), text.end(), '\n', '|');
    zav_test::HelperSay("box:" + text);
  }
  for (const auto& line : log.lines) zav_test::HelperSay("log:" + line);
  return 0;
}

// A help folder whose path has spaces and characters a shell would act on,
// and a folder for PATH that holds a stand-in xdg-open or none.
class HelpOpener : public HelpPath {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / (zav_test::UniqueName("help") + " a  b $(x) `y` 'q' ;& >z");
    fs::create_directories(root_ / "Help");
    bin_ = fs::temp_directory_path() / zav_test::UniqueName("help-bin");
    fs::create_directories(bin_);
  }
  void TearDown() override {
    HelpPath::TearDown();
    std::error_code error;
    fs::remove_all(bin_, error);
  }
  // A stand-in opener that writes down its arguments, waits at its gate and
  // ends with `exit_code`.
  void WriteOpener(int exit_code) {
    ASSERT_EQ(0, ::mkfifo((bin_ / "gate").c_str(), 0600));
    WriteScript("#!/bin/sh\n"
                "d=\"${0%/*}\"\n"
                "{ printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } >> \"$d/arguments\"\n"
                "read -r go < \"$d/gate\"\n"
                "exit " +
                std::to_string(exit_code) + "\n");
  }
  void WriteScript(const std::string& text) {
    std::ofstream(bin_ / "xdg-open") << text;
    fs::permissions(bin_ / "xdg-open", fs::perms::owner_all);
  }

  fs::path bin_;
};

// Help goes to xdg-open found on PATH, as one argument however its path is
// written, without the request waiting for it; a missing file, a missing
// opener, an opener that cannot start and one that fails after the request
// came back are told to the user at each request, naming the file and the
// cause, and logged once per cause.
TEST_F(HelpOpener, TheOpenerOnPathTakesTheFileAndWhatKeepsHelpClosedIsTold) {
  const std::string missing = (root_ / "Help" / "Survey.chm").string();
  const std::string german = (root_ / "Help" / "Survey-de.chm").string();
  const std::string opener = (bin_ / "xdg-open").string();
  const std::string back = "request came back";
  const std::string notShown = "box:Help cannot be shown: the viewer could not open the help file|" + german + "|(";
  const std::string notShownLog = "log:Display: Help: the viewer could not open the help file " + german + " (";
  const std::string failed = "xdg-open ended with exit code 4: the action failed";
  const std::string notStarted = opener + " could not be started: No such file or directory";
  enum class Opener { kNone, kShows, kFails, kBroken };
  struct Case {
    const char* name;
    bool present;
    Opener opener;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"file missing",
       false,
       Opener::kShows,
       {back, back, "box:Help cannot be shown: the help file|" + missing + "|was not found (No such file or directory).",
        "box:Help cannot be shown: the help file|" + missing + "|was not found (No such file or directory).",
        "log:Display: Help: the help file " + missing + " was not found (No such file or directory)"}},
      {"no opener on PATH",
       true,
       Opener::kNone,
       {back, back,
        "box:Help cannot be shown: there is no program to show the help file|" + german +
            "|(the desktop's opener xdg-open was not found on PATH).",
        "box:Help cannot be shown: there is no program to show the help file|" + german +
            "|(the desktop's opener xdg-open was not found on PATH).",
        "log:Display: Help: no viewer for the help file " + german + " (xdg-open was not found on PATH)"}},
      {"opener shows it", true, Opener::kShows, {back, back, "opener:1", "opener:" + german, "opener:1",
                                                  "opener:" + german}},
      {"opener fails after the request",
       true,
       Opener::kFails,
       {back, back, "opener:1", "opener:" + german, "opener:1", "opener:" + german, notShown + failed + ").",
        notShown + failed + ").", notShownLog + failed + ")"}},
      {"opener cannot start",
       true,
       Opener::kBroken,
       {back, back, notShown + notStarted + ").", notShown + notStarted + ").", notShownLog + notStarted + ")"}},
  };
  for (const Case& test : cases) {
    fs::remove_all(bin_);
    fs::create_directories(bin_);
    fs::remove(german);
    if (test.present) Touch("Survey-de.chm");
    if (test.opener == Opener::kShows) WriteOpener(0);
    if (test.opener == Opener::kFails) WriteOpener(4);
    if (test.opener == Opener::kBroken) WriteScript("#!/nonexistent/interpreter\n");
    const bool gated = test.present && (test.opener == Opener::kShows || test.opener == Opener::kFails);
    zav_test::HelperProcess child("help_opener",
                                  {Backslashed(root_), bin_.string(), gated ? (bin_ / "gate").string() : "-"});
    std::vector<std::string> lines;
    while (auto line = child.ReadLine(30000)) lines.push_back(*line);
    EXPECT_EQ(0, child.Wait()) << test.name;
    EXPECT_EQ(test.expected, lines) << test.name;
  }
}

// args: PATH for the program, the folder to open (disk path), the opener's
// gate. Opens the folder with ShellExecuteA as the crash dialog's Open
// Folder does, lets the program run until the opener is no longer watched,
// and says whether the call came back before the opener's time was up and
// above 32, what the user was told and what the log has.
ZAV_TEST_HELPER(shell_opener) {
  const zav_test::ScopedEnvironment environment({"PATH"});
  ::setenv("PATH", args.at(0).c_str(), 1);
  zav_test::LoggedLines log;
  Zav::platform::clear_recorded_message_boxes();
  CDspApp app("shell_opener");
  if (!app.InitInstance()) return 2;
  const auto start = std::chrono::steady_clock::now();
  const auto result = reinterpret_cast<INT_PTR>(
      ShellExecuteA(nullptr, "open", args.at(1).c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  const bool waited = std::chrono::steady_clock::now() - start >=
                      std::chrono::milliseconds(Zav::platform::kDesktopOpenerWaitMilliseconds);
  zav_test::HelperSay(waited ? "call waited for the opener" : "call came back");
  zav_test::HelperSay(result > 32 ? "started" : "not started: " + std::to_string(result));
  if (!OpenGate(args.at(2))) zav_test::HelperSay("no opener came to the gate");
  if (!RunQueueUntil([] { return Zav::ui::WatchedHelpViewers() == 0; })) zav_test::HelperSay("opener still watched");
  for (const auto& box : Zav::platform::recorded_message_boxes()) {
    std::string text = box.text;
    std::replace(text.begin(), text.end(), '\n', '|');
    zav_test::HelperSay("box:" + text);
  }
  for (const auto& line : log.lines) zav_test::HelperSay("log:" + line);
  return 0;
}

// What ShellExecuteA opens goes to the opener without the call waiting for
// it; an opener that fails after the call came back is told as a help
// viewer that failed is: a box naming the target and the cause, and a line
// in the log.
TEST_F(HelpOpener, ShellExecuteDoesNotWaitAndAnOpenerThatFailsLaterIsTold) {
  const std::string folder = (root_ / "Help").string();
  const std::string failed = "xdg-open ended with exit code 2: the file was not found";
  const struct {
    int exit_code;
    std::vector<std::string> expected;
  } cases[] = {
      {0, {"call came back", "started"}},
      {2,
       {"call came back", "started", "box:The desktop's opener could not open|" + folder + "|(" + failed + ").",
        "log:Display: Open: the desktop's opener could not open " + folder + " (" + failed + ")"}},
  };
  for (const auto& test : cases) {
    fs::remove_all(bin_);
    fs::create_directories(bin_);
    WriteOpener(test.exit_code);
    zav_test::HelperProcess child("shell_opener", {bin_.string(), folder, (bin_ / "gate").string()});
    std::vector<std::string> lines;
    while (auto line = child.ReadLine(30000)) lines.push_back(*line);
    EXPECT_EQ(0, child.Wait()) << test.exit_code;
    EXPECT_EQ(test.expected, lines) << test.exit_code;
  }
}

TEST_F(HelpPath, TheApplicationTakesTheLocalizedPathAndTriesTheContextThenTheTopic) {
  Touch("Survey-de.chm");
  zav_test::HelperProcess child("help_app", {Backslashed(root_)});
  std::vector<std::string> lines;
  while (auto line = child.ReadLine()) lines.push_back(*line);
  EXPECT_EQ(0, child.Wait());
  const std::vector<std::string> expected = {
      "path:" + Expected("Survey-de.chm"),
      "type:1",
      "call:Survey-de.chm 15 42",
      "call:Survey-de.chm 0 0",
      "window",
  };
  EXPECT_EQ(expected, lines);
}

// ---- the program's version texts ----

std::vector<BYTE> Block(WORD codePage) {
  VS_FIXEDFILEINFO fixed{};
  fixed.dwProductVersionMS = (4u << 16) | 2u;
  fixed.dwProductVersionLS = (7u << 16) | 9u;
  return Zav::platform::BuildVersionResource(
      fixed, {{"ProductVersion", "4.2.7.9"}, {"LegalCopyright", "(c) Survey people"}, {"CompanyName", "ZAV"}}, 0x0409,
      codePage);
}

// args: "e4" (a block of the second translation only), "none", "damaged", "missing".
ZAV_TEST_HELPER(file_version) {
  const std::string& kind = args.at(0);
  if (kind == "e4") {
    const auto block = Block(1252);
    Zav::platform::RegisterProgramResource(RT_VERSION, MAKEINTRESOURCE(1), block.data(), static_cast<DWORD>(block.size()));
  } else if (kind == "none") {
    Zav::platform::RegisterProgramResource(RT_VERSION, MAKEINTRESOURCE(1), "", 0);
  } else if (kind == "damaged") {
    auto block = Block(1200);
    block.resize(block.size() / 3);  // the root claims more than is there
    Zav::platform::RegisterProgramResource(RT_VERSION, MAKEINTRESOURCE(1), block.data(), static_cast<DWORD>(block.size()));
  } else if (kind == "missing") {
    CFileVersion version;
    zav_test::HelperSay(std::string("open:") + (version.Open("/nonexistent/program.exe") ? "true" : "false"));
    return 0;
  }
  CFileVersion version;
  zav_test::HelperSay("product:" + std::string(version.GetProductVersion()));
  zav_test::HelperSay("translations:" + std::to_string(version.GetTranslationCount()) + " " +
                      std::string(version.GetTranslation(0)));
  zav_test::HelperSay("copyright:" + std::string(version.GetLegalCopyright()));
  std::string all;
  for (const CString& text : {version.GetComments(), version.GetCompanyName(), version.GetFileDescription(),
                              version.GetFileVersion(), version.GetInternalName(), version.GetLegalTrademarks(),
                              version.GetOriginalFilename(), version.GetPrivateBuild(), version.GetProductName(),
                              version.GetSpecialBuild()}) {
    all += std::string(text) + "|";
  }
  zav_test::HelperSay("others:" + all);
  int major = -1, minor = -1, build = -1, revision = -1;
  const BOOL fixed = version.GetFixedProductVersion(major, minor, build, revision);
  zav_test::HelperSay("fixed:" + std::to_string(fixed) + " " + std::to_string(major) + "." + std::to_string(minor) +
                      "." + std::to_string(build) + "." + std::to_string(revision));
  return 0;
}

std::vector<std::string> RunVersionChild(const std::string& kind) {
  zav_test::HelperProcess child("file_version", {kind});
  std::vector<std::string> lines;
  while (auto line = child.ReadLine()) lines.push_back(*line);
  EXPECT_EQ(0, child.Wait());
  return lines;
}

TEST(FileVersion, ASecondTranslationHitBecomesTheOnlyTranslation) {
  const std::vector<std::string> expected = {
      "product:4.2.7.9",
      "translations:1 040904E4",
      "copyright:(c) Survey people",
      "others:|ZAV|||||||||",
      "fixed:1 4.2.7.9",
  };
  EXPECT_EQ(expected, RunVersionChild("e4"));
}

TEST(FileVersion, NoBlockOrADamagedBlockGivesEmptyTextsAndZeros) {
  for (const char* kind : {"none", "damaged"}) {
    const std::vector<std::string> expected = {
        "product:",
        "translations:2 040904B0",
        "copyright:",
        "others:||||||||||",
        "fixed:0 0.0.0.0",
    };
    EXPECT_EQ(expected, RunVersionChild(kind)) << kind;
  }
}

TEST(FileVersion, OpeningAMissingFileFails) {
  EXPECT_EQ(std::vector<std::string>{"open:false"}, RunVersionChild("missing"));
}

}  // namespace
