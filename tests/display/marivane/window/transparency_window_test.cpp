// The echo-sounder frame's transparency as a real window under Xvfb, in
// process, chosen through the transparency dialog as the user chooses it:
// each mode replaces the one before in either direction. A transparent
// background cuts exactly the key-coloured pixels of the view, the tool bar
// and the status bar out of the frame's X window and nothing else; a
// transparent window is opaque on screen (no compositor) and carries its
// opacity on the X window; a normal window is whole and opaque again.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include <stdlib.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "display/app/marivane/main_frame.h"
#include "display/app/marivane/marivane_app.h"
#include "display/app/marivane/marivane_doc.h"
#include "display/app/marivane/marivane_view.h"
#include "display/controls/dynamic_toolbar.h"
#include "display/framework/dia_dsp_transparency.h"
#include "display/framework/dsp_main_frame.h"
#include "foundation/settings/project_settings.h"
#include "platform/gdi/gdi.h"
#include "platform/mfc/dialog.h"
#include "platform/ui/app.h"
#include "platform/ui/frame_surface.h"
#include "platform/ui/wx_window_system.h"
#include "platform/ui/x_capture.h"
#include "platform/ui/toolkit.h"
#include "tests/platform/ui/failing_assertions.h"
#include "tests/platform/ui/failing_toolkit_messages.h"
#include "tests/platform/ui/wx_session.h"
#include "tests/platform/ui/x_window_state.h"
#include "tests/support/left_out_cases.h"
#include "tests/support/watched_run.h"
#include "tests/support/unique_name.h"
#include "tools/time_scale.h"

namespace zav_test {

bool& WxStarted()
{
    static bool started = false;
    return started;
}

} // namespace zav_test

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);

class TransparencyTestApp : public CDspApp {
public:
    TransparencyTestApp() : CDspApp("zav_marivane_transparency_window_tests") {}
    BOOL InitInstance() override
    {
        AddDocTemplate(new CSingleDocTemplate(CMarivaneApp::kDocTemplate, RUNTIME_CLASS(CMarivaneDoc),
                                              RUNTIME_CLASS(CMainFrame), RUNTIME_CLASS(CMarivaneView)));
        CCommandLineInfo info;
        return ProcessShellCommand(info);
    }
};

// Pumps until `done` holds or the limit (stretched on a slow machine) runs
// out; whether it held.
bool PumpUntil(const std::function<bool()>& done, int limitMs = 5000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(Zav::tools::ScaledMs(limitMs));
    for (;;) {
        Zav::ui::PumpPending();
        wxEventLoopBase::GetActive()->DispatchTimeout(10);
        if (done()) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
    }
}

// A transparency mode as the dialog offers it, and what the frame shows.
struct Mode {
    const char* name;
    int radio;
    int mode;
};

constexpr Mode kNormal{"normal window", CDiaDspTransparency::kNormalWindow, 0};
constexpr Mode kTranslucent{"transparent window", CDiaDspTransparency::kTransparentWindow, 1};
constexpr Mode kCutOut{"transparent background", CDiaDspTransparency::kTransparentBackground, 2};

// How one raster-painted child shows on screen against its own image.
struct ChildPixels {
    long keyed = 0;       // key-coloured pixels of the image
    long keyedShown = 0;  // of them, shown in the key colour
    long othersWrong = 0; // other pixels not shown as they are
};

class MarivaneTransparency : public ::testing::TestWithParam<std::vector<Mode>> {
protected:
    void SetUp() override
    {
        ZAV_REQUIRE_WX();
        std::string folder = (std::filesystem::temp_directory_path() / "zav-marivane-transparency-XXXXXX").string();
        ASSERT_NE(nullptr, ::mkdtemp(folder.data()));
        folder_ = folder;
        ::setenv("ZAV_REGISTRY_DIR", folder_.c_str(), 1);
        Zav::project_settings::set_settings_event_name(zav_test::UniqueName("settings"));
        Zav::ui::InstallWxWindowSystem();
        loop_ = std::make_unique<wxEventLoop>();
        active_ = std::make_unique<wxEventLoopActivator>(loop_.get());
        app_ = std::make_unique<TransparencyTestApp>();
        ASSERT_TRUE(app_->InitInstance());
        frame_ = dynamic_cast<CMainFrame*>(app_->m_pMainWnd);
        ASSERT_NE(nullptr, frame_);
        view_ = dynamic_cast<CMarivaneView*>(frame_->GetActiveView());
        ASSERT_NE(nullptr, view_);
        ASSERT_NE(nullptr, frame_->m_pMainToolbar);
        frame_->SetWindowPos(nullptr, 10, 10, 640, 480, SWP_NOZORDER);
        frame_->ShowWindow(SW_SHOWNORMAL);
        frame_->RecalcLayout();
        ASSERT_TRUE(PumpUntil([this] { return XWindow() != 0 && ::IsWindowVisible(view_->m_hWnd); }));
    }
    void TearDown() override
    {
        Zav::platform::set_dialog_driver(nullptr);
        if (app_ != nullptr && app_->m_pMainWnd != nullptr) {
            app_->m_pMainWnd->SendMessage(WM_CLOSE);
            app_->Run();
        }
        // The toolkit deletes a closed frame when idle; until then it stays on
        // screen, where the next test's cut-out pixels would show it.
        EXPECT_TRUE(PumpUntil([] {
            wxTheApp->ProcessIdle();
            return wxTopLevelWindows.IsEmpty();
        }));
        app_.reset();
        active_.reset();
        loop_.reset();
        Zav::platform::SetWindowSystem(nullptr);
        ::unsetenv("ZAV_REGISTRY_DIR");
        std::error_code ignored;
        if (!folder_.empty()) {
            std::filesystem::remove_all(folder_, ignored);
        }
    }
    unsigned long XWindow() const
    {
        auto* top = dynamic_cast<wxTopLevelWindow*>(Zav::ui::WxWindowOf(frame_->m_hWnd));
        return top != nullptr ? Zav::ui::FrameXWindow(*top) : 0;
    }
    // Chooses `mode` in the transparency dialog (key colour White, 30 %) and
    // presses OK.
    void Choose(const Mode& mode)
    {
        bool driven = false;
        Zav::platform::set_dialog_driver([&](CDialog& dialog) {
            Zav::platform::DialogClick(dialog, mode.radio);
            Zav::platform::DialogClick(dialog, IDOK);
            driven = true;
        });
        frame_->SendMessage(WM_COMMAND, Zav::display::kCmdTransparency);
        Zav::platform::set_dialog_driver(nullptr);
        ASSERT_TRUE(driven) << mode.name;
        ASSERT_EQ(mode.mode, frame_->m_nTransparencyMode) << mode.name;
        ASSERT_EQ(kWhite, frame_->m_crTransparencyColor);
        ASSERT_EQ(30, frame_->m_nTransparencyPercent);
    }
    // The child's image, as far as it lies inside the frame's window,
    // against the screen; false when the screen cannot be read.
    bool Read(HWND child, ChildPixels& read) const
    {
        read = ChildPixels{};
        wxWindow* window = Zav::ui::WxWindowOf(child);
        auto* top = dynamic_cast<wxTopLevelWindow*>(Zav::ui::WxWindowOf(frame_->m_hWnd));
        const HDC image = Zav::ui::ClientImageOf(child);
        wxRect frame;
        if (window == nullptr || top == nullptr || image == nullptr || !window->IsShownOnScreen() ||
            !Zav::ui::FrameBounds(*top, frame.x, frame.y, frame.width, frame.height)) {
            return false;
        }
        const wxRect whole(window->GetScreenPosition(), window->GetSize());
        const wxRect part = whole.Intersect(frame);
        std::vector<std::uint32_t> shot;
        if (part.IsEmpty() || !Zav::ui::CaptureScreenArea(part.x, part.y, part.width, part.height, shot)) {
            return false;
        }
        const wxPoint from = part.GetPosition() - whole.GetPosition();
        for (int y = 0; y < part.height; ++y) {
            for (int x = 0; x < part.width; ++x) {
                const COLORREF c = GetPixel(image, from.x + x, from.y + y);
                const std::uint32_t rgb = (static_cast<std::uint32_t>(GetRValue(c)) << 16) |
                                          (static_cast<std::uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
                const bool asItIs = shot[static_cast<std::size_t>(y) * part.width + x] == rgb;
                if (c == kWhite) {
                    ++read.keyed;
                    read.keyedShown += asItIs;
                } else {
                    read.othersWrong += !asItIs;
                }
            }
        }
        return true;
    }
    // Waits until the frame's X window and the screen show `mode`, then
    // checks each part of it.
    void Expect(const Mode& mode)
    {
        const bool cut = mode.mode == 2;
        const std::optional<std::uint32_t> opacity =
            mode.mode == 1 ? std::optional<std::uint32_t>(zav_test::OpacityOfAlpha(Zav::display::TransparencyAlpha(30)))
                           : std::nullopt;
        const struct {
            const char* name;
            HWND window;
        } children[] = {{"view", view_->m_hWnd},
                        {"tool bar", frame_->m_pMainToolbar->m_hWnd},
                        {"status bar", frame_->m_wndStatusBar.m_hWnd}};
        zav_test::XWindowState x;
        ChildPixels shown[3];
        auto matches = [&] {
            x = zav_test::ReadXWindowState(XWindow()).value_or(zav_test::XWindowState{});
            if (x.shaped != cut || x.opacity != opacity || (x.shape_area < x.window_area) != cut) {
                return false;
            }
            long white = 0; // none until the frame's parts have painted
            for (int i = 0; i < 3; ++i) {
                if (!Read(children[i].window, shown[i]) || shown[i].othersWrong != 0 ||
                    shown[i].keyedShown != (cut ? 0 : shown[i].keyed)) {
                    return false;
                }
                white += shown[i].keyed;
            }
            return white > 0;
        };
        EXPECT_TRUE(PumpUntil(matches)) << mode.name;
        EXPECT_EQ(cut, x.shaped) << mode.name << ": the frame's shape";
        EXPECT_EQ(cut, x.shape_area < x.window_area) << mode.name;
        EXPECT_EQ(opacity, x.opacity) << mode.name << ": the frame's opacity";
        long keyed = 0;
        for (int i = 0; i < 3; ++i) {
            keyed += shown[i].keyed;
            EXPECT_EQ(0, shown[i].othersWrong) << mode.name << ", " << children[i].name << ": pixels shown wrongly";
            EXPECT_EQ(cut ? 0 : shown[i].keyed, shown[i].keyedShown)
                << mode.name << ", " << children[i].name << ": white pixels on screen";
        }
        EXPECT_GT(keyed, 0) << "the frame has white pixels to cut out";
    }

    std::string folder_;
    std::unique_ptr<wxEventLoop> loop_;
    std::unique_ptr<wxEventLoopActivator> active_;
    std::unique_ptr<TransparencyTestApp> app_;
    CMainFrame* frame_ = nullptr;
    CMarivaneView* view_ = nullptr;
};

TEST_P(MarivaneTransparency, EachModeReplacesTheOneBefore)
{
    Expect(kNormal);
    for (const Mode& mode : GetParam()) {
        Choose(mode);
        if (HasFatalFailure()) {
            return;
        }
        Expect(mode);
    }
}

INSTANTIATE_TEST_SUITE_P(Sequences, MarivaneTransparency,
                         ::testing::Values(std::vector<Mode>{kCutOut, kNormal}, std::vector<Mode>{kTranslucent, kNormal},
                                           std::vector<Mode>{kTranslucent, kCutOut, kTranslucent, kNormal},
                                           std::vector<Mode>{kCutOut, kTranslucent, kCutOut}));

} // namespace

int main(int argc, char** argv)
{
    zav_test::RunTheCasesInAWatchedChild(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    zav_test::LeaveOutTheCasesThePassNames();
    zav_test::FailTestsOnToolkitAssertions();
    zav_test::FailTestsOnToolkitMessages();
    const char* display = std::getenv("DISPLAY");
    if (display != nullptr && *display != '\0') {
        int wxArgc = 1;
        char name[] = "zav_marivane_transparency_window_tests";
        char* wxArgv[] = {name, nullptr};
        Zav::ui::ChooseX11Backend(); // as the display does, in any session
        wxApp::SetInstance(new wxApp()); // owned and deleted by wxEntryCleanup
        zav_test::WxStarted() = wxEntryStart(wxArgc, wxArgv);
    }
    const int result = RUN_ALL_TESTS();
    if (zav_test::WxStarted()) {
        wxEntryCleanup();
    }
    return result;
}
