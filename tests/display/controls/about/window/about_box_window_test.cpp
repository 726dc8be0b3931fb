// The plain about box as a real window under Xvfb: the native texts show the
// caption, name and version line of the program's version block, the icon is
// drawn at the template's place, and the whole box is written as a PNG
// ($ZAV_ABOUT_SCREENSHOT, else a file in the temporary folder) to look at.
// The support box's link, clicked while the desktop opener lingers, leaves
// the box answering: Escape closes it at once, and the opener is collected
// once it ends.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/stattext.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "display/controls/about_box.h"
#include "platform/mfc/dialog.h"
#include "platform/ui/app.h"
#include "platform/ui/dialog_host.h"
#include "platform/ui/raster_image.h"
#include "platform/ui/toolkit.h"
#include "platform/ui/wx_window_system.h"
#include "platform/ui/x_capture.h"
#include "platform/ui/opener_watch.h"
#include "platform/win32/desktop_opener.h"
#include "platform/win32/module_resources.h"
#include "platform/win32/shell_execute.h"
#include "platform/win32/version_info.h"
#include "tests/platform/ui/failing_assertions.h"
#include "tests/platform/ui/failing_toolkit_messages.h"
#include "tests/platform/ui/wx_session.h"
#include "tests/support/left_out_cases.h"
#include "tests/support/watched_run.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/unique_name.h"
#include "tools/time_scale.h"

namespace zav_test {

bool& WxStarted() {
  static bool started = false;
  return started;
}

}  // namespace zav_test

namespace {

void RunFor(int milliseconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (std::chrono::steady_clock::now() < end) {
    Zav::ui::PumpPending();
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) loop->DispatchTimeout(5);
  }
}

// Runs the toolkit until `done`, at most `milliseconds` (scaled); `done()`.
bool RunUntil(const std::function<bool()>& done, int milliseconds = 10000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(Zav::tools::ScaledMs(milliseconds));
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    Zav::ui::PumpPending();
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) loop->DispatchTimeout(5);
  }
  return true;
}

std::string NativeLabel(CDialog& dialog, int id) {
  auto* text = dynamic_cast<wxStaticText*>(Zav::ui::NativeControlOf(::GetDlgItem(dialog.m_hWnd, id)));
  return text != nullptr ? std::string(text->GetLabel().utf8_str()) : std::string("<no native text>");
}

TEST(AboutBoxWindow, ShowsTheVersionTextsAndTheProgramsIcon) {
  ZAV_REQUIRE_WX();
  VS_FIXEDFILEINFO fixed{};
  const auto block = Zav::platform::BuildVersionResource(
      fixed, {{"ProductVersion", "1.2.3"}, {"FileVersion", "2020.01.15.1"}, {"LegalCopyright", "(c) Test makers"}});
  Zav::platform::RegisterProgramResource(RT_VERSION, MAKEINTRESOURCE(1), block.data(), static_cast<DWORD>(block.size()));

  Zav::ui::InstallWxWindowSystem();
  Zav::ui::InstallWxDialogs();
  auto loop = std::make_unique<wxEventLoop>();
  auto active = std::make_unique<wxEventLoopActivator>(loop.get());
  wxInitAllImageHandlers();

  std::string title, name, version, copyright;
  bool windowed = false, captured = false;
  std::set<std::uint32_t> iconColours;
  std::vector<std::uint32_t> pixels;
  int width = 0, height = 0;
  Zav::platform::set_dialog_driver([&](CDialog& d) {
    windowed = d.IsWindowed();
    RunFor(400);
    Zav::ui::SyncWithServer();
    if (auto* top = dynamic_cast<wxTopLevelWindow*>(Zav::ui::WxWindowOf(d.m_hWnd))) {
      title = top->GetTitle().utf8_str();
    }
    name = NativeLabel(d, IDC_ABOUT_NAME);
    version = NativeLabel(d, IDC_ABOUT_VERSION);
    copyright = NativeLabel(d, IDC_ABOUT_COPYRIGHT);
    RECT all{};
    ::GetWindowRect(d.m_hWnd, &all);
    width = all.right - all.left;
    height = all.bottom - all.top;
    captured = Zav::ui::CaptureScreenArea(all.left, all.top, width, height, pixels);
    // The icon's place: 20 x 20 dialog units at (12, 12) of the client.
    RECT icon{12, 12, 32, 32};
    d.MapDialogRect(&icon);
    const wxPoint origin = Zav::ui::WxWindowOf(d.m_hWnd)->GetScreenPosition();
    std::vector<std::uint32_t> iconPixels;
    if (Zav::ui::CaptureScreenArea(origin.x + icon.left, origin.y + icon.top, icon.right - icon.left,
                                   icon.bottom - icon.top, iconPixels)) {
      iconColours.insert(iconPixels.begin(), iconPixels.end());
    }
    d.EndDialog(IDOK);
  });
  EXPECT_EQ(IDOK, ShowAboutBox("Echosounder Display", GetModulePath(nullptr)));
  Zav::platform::set_dialog_driver(nullptr);

  EXPECT_TRUE(windowed);
  EXPECT_EQ("About Echosounder Display", title);
  EXPECT_EQ("Echosounder Display", name);
  EXPECT_EQ("Version 1.2.3 (Build 2020.01.15.1)", version);
  EXPECT_EQ("(c) Test makers", copyright);
  EXPECT_GT(iconColours.size(), 1u) << "the icon's place is one flat colour";
  ASSERT_TRUE(captured);
  const char* wanted = std::getenv("ZAV_ABOUT_SCREENSHOT");
  const std::filesystem::path file =
      wanted != nullptr ? std::filesystem::path(wanted) : std::filesystem::temp_directory_path() / "zav_about_box.png";
  EXPECT_TRUE(Zav::ui::BitmapOfPixels(pixels, width, height).ConvertToImage().SaveFile(file.string(), wxBITMAP_TYPE_PNG));
  std::printf("about box screenshot: %s\n", file.string().c_str());

  RunFor(20);
  active.reset();
  loop.reset();
  Zav::ui::RemoveWxDialogs();
  Zav::platform::SetWindowSystem(nullptr);
}

// A stand-in xdg-open first on PATH that writes its process id and then
// lingers at a gate (a named pipe) until the test opens it, as an opener
// that runs a viewer in the foreground does; the folder goes at the end.
class LingeringOpener {
 public:
  LingeringOpener()
      : folder_(std::filesystem::temp_directory_path() / zav_test::UniqueName("about_opener")),
        environment_({"PATH"}) {
    std::filesystem::create_directories(folder_);
    gate_ = (folder_ / "gate").string();
    ready_ = ::mkfifo(gate_.c_str(), 0600) == 0;
    const std::filesystem::path opener = folder_ / "xdg-open";
    std::ofstream(opener) << "#!/bin/sh\n"
                          << "echo \"$1\" > '" << (folder_ / "target").string() << "'\n"
                          << "echo $$ > '" << (folder_ / "pid").string() << "'\n"
                          << "read -r go < '" << gate_ << "'\n";
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    ::setenv("PATH", (folder_.string() + ":/usr/bin:/bin").c_str(), 1);
  }
  ~LingeringOpener() {
    Open();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  LingeringOpener(const LingeringOpener&) = delete;
  LingeringOpener& operator=(const LingeringOpener&) = delete;

  bool ready() const { return ready_; }
  // The opener's process id once it has written it, else -1.
  pid_t Pid() const {
    std::ifstream in(folder_ / "pid");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (text.empty() || text.back() != '\n') return -1;
    return static_cast<pid_t>(std::stol(text));
  }
  std::string Target() const {
    std::ifstream in(folder_ / "target");
    std::string line;
    std::getline(in, line);
    return line;
  }
  // Lets a lingering opener end: the gate opened for writing and closed.
  // False when no opener holds it open for reading.
  bool Open() const {
    const int descriptor = ::open(gate_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) return false;
    ::close(descriptor);
    return true;
  }

 private:
  std::filesystem::path folder_;
  zav_test::ScopedEnvironment environment_;
  std::string gate_;
  bool ready_ = false;
};

// Whether process `pid` is there and has not ended (a zombie has ended).
bool StillRuns(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(in, line)) return false;
  const std::size_t close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
}

// Whether process `pid` is gone for good: ended and collected.
bool Collected(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

// The user clicks the support box's link while the desktop opener lingers,
// then presses Escape: the box ends before the opener would have been
// waited for, while the opener still runs, and the opener, once it ends, is
// collected; watched as a program watches its openers.
TEST(AboutBoxWindow, EscapeClosesTheBoxAtOnceWhileTheLinksOpenerLingers) {
  ZAV_REQUIRE_WX();
  LingeringOpener opener;
  ASSERT_TRUE(opener.ready()) << "no named pipe for the opener's gate";
  ASSERT_TRUE(RunUntil([] { return Zav::platform::DesktopOpenersLetGo() == 0; }))
      << "openers of an earlier case still run";
  Zav::ui::InstallWxWindowSystem();
  Zav::ui::InstallWxDialogs();
  Zav::ui::WatchShellOpeners(true);
  auto loop = std::make_unique<wxEventLoop>();
  auto active = std::make_unique<wxEventLoopActivator>(loop.get());

  pid_t pid = -1;
  bool ranAtTheEnd = false;
  std::chrono::milliseconds clickToEnd{-1};
  Zav::platform::set_dialog_driver([&](CDialog& d) {
    RunFor(300);
    Zav::ui::SyncWithServer();
    wxWindow* link = Zav::ui::NativeControlOf(::GetDlgItem(d.m_hWnd, IDC_ABOUT_LINK));
    ASSERT_NE(nullptr, link) << "the box shows no link";
    const wxRect at = link->GetScreenRect();
    wxUIActionSimulator user;
    user.MouseMove(at.x + 10, at.y + at.height / 2);
    Zav::ui::SyncWithServer();
    RunFor(50);
    const auto clicked = std::chrono::steady_clock::now();
    user.MouseClick();
    Zav::ui::SyncWithServer();
    ASSERT_TRUE(RunUntil([&] { return (pid = opener.Pid()) > 0; })) << "the click never started the opener";
    user.Char(WXK_ESCAPE);
    Zav::ui::SyncWithServer();
    ASSERT_TRUE(RunUntil([&] { return d.IsEnded(); })) << "Escape never closed the box";
    clickToEnd = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - clicked);
    ranAtTheEnd = StillRuns(pid);
    if (!d.IsEnded()) d.EndDialog(IDCANCEL);
  });
  EXPECT_EQ(IDCANCEL, ShowAboutBoxInfo("Echosounder Display", GetModulePath(nullptr)));
  Zav::platform::set_dialog_driver(nullptr);

  EXPECT_EQ("https://www.zav-survey.example/", opener.Target());
  EXPECT_TRUE(ranAtTheEnd) << "the opener had ended when the box closed";
  EXPECT_GE(clickToEnd.count(), 0);
  EXPECT_LT(clickToEnd, std::chrono::milliseconds(Zav::platform::kDesktopOpenerWaitMilliseconds))
      << "the box answered Escape only after " << clickToEnd.count() << " ms: the click waited for the opener";
  // The opener ends; nothing is left of it, and no watch stays.
  EXPECT_TRUE(RunUntil([&] { return opener.Open(); })) << "the opener never waited at its gate";
  EXPECT_TRUE(RunUntil([&] {
    return Zav::ui::WatchedOpeners() == 0 && Zav::platform::DesktopOpenersLetGo() == 0 && pid > 0 && Collected(pid);
  }, 15000)) << "the opener was not collected after it ended";
  EXPECT_TRUE(Zav::platform::recorded_dialog_failures().empty());

  RunFor(20);
  active.reset();
  loop.reset();
  Zav::ui::WatchShellOpeners(false);
  Zav::ui::RemoveWxDialogs();
  Zav::platform::SetWindowSystem(nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  zav_test::RunTheCasesInAWatchedChild(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  zav_test::LeaveOutTheCasesThePassNames();
  zav_test::FailTestsOnToolkitAssertions();
  zav_test::FailTestsOnToolkitMessages();
  const char* display = std::getenv("DISPLAY");
  if (display != nullptr && *display != '\0') {
    int wxArgc = 1;
    char name[] = "zav_about_box_window_tests";
    char* wxArgv[] = {name, nullptr};
    Zav::ui::ChooseX11Backend(); // as the display does, in any session
    wxApp::SetInstance(new wxApp());  // owned and deleted by wxEntryCleanup
    zav_test::WxStarted() = wxEntryStart(wxArgc, wxArgv);
  }
  const int result = RUN_ALL_TESTS();
  if (zav_test::WxStarted()) wxEntryCleanup();
  return result;
}
