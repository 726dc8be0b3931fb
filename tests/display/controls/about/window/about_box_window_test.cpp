// The plain about box as a real window under Xvfb: the native texts show the
// caption, name and version line of the program's version block, the icon is
// drawn at the template's place, and the whole box is written as a PNG
// ($ZAV_ABOUT_SCREENSHOT, else a file in the temporary folder) to look at.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/stattext.h>
#include <wx/toplevel.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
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
#include "platform/win32/module_resources.h"
#include "platform/win32/version_info.h"
#include "tests/platform/ui/failing_assertions.h"
#include "tests/platform/ui/failing_toolkit_messages.h"
#include "tests/platform/ui/wx_session.h"
#include "tests/support/left_out_cases.h"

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

}  // namespace

int main(int argc, char** argv) {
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
