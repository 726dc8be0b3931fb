// The depth plot as a real window under Xvfb, in process: a mouse move sent
// to the view writes the readout into the frame's panes 101 and 102, and a
// right-button release tracks context menu 133 at the screen point with the
// settings' check marks.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "display/app/marivane/main_frame.h"
#include "display/app/marivane/marivane_app.h"
#include "display/app/marivane/marivane_doc.h"
#include "display/app/marivane/marivane_view.h"
#include "foundation/settings/project_settings.h"
#include "platform/mfc/dialog.h"
#include "platform/mfc/menu.h"
#include "platform/ui/app.h"
#include "platform/ui/wx_window_system.h"
#include "tests/platform/ui/wx_session.h"
#include "tests/support/unique_name.h"

namespace zav_test {

bool& WxStarted()
{
    static bool started = false;
    return started;
}

} // namespace zav_test

namespace {

// The program's document, frame and view from its template, without the
// controller link the full start needs.
class ViewTestApp : public CDspApp {
public:
    ViewTestApp() : CDspApp("zav_marivane_view_window_tests") {}
    BOOL InitInstance() override
    {
        AddDocTemplate(new CSingleDocTemplate(CMarivaneApp::kDocTemplate, RUNTIME_CLASS(CMarivaneDoc),
                                              RUNTIME_CLASS(CMainFrame), RUNTIME_CLASS(CMarivaneView)));
        CCommandLineInfo info;
        return ProcessShellCommand(info);
    }
};

void Pump(int milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
        Zav::ui::PumpPending();
        wxEventLoopBase::GetActive()->DispatchTimeout(5);
    }
}

class MarivaneViewWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZAV_REQUIRE_WX();
        std::string folder = (std::filesystem::temp_directory_path() / "zav-marivane-view-XXXXXX").string();
        ASSERT_NE(nullptr, ::mkdtemp(folder.data()));
        folder_ = folder;
        ::setenv("ZAV_REGISTRY_DIR", folder_.c_str(), 1);
        Zav::project_settings::set_settings_event_name(zav_test::UniqueName("settings"));
        Zav::ui::InstallWxWindowSystem();
        loop_ = std::make_unique<wxEventLoop>();
        active_ = std::make_unique<wxEventLoopActivator>(loop_.get());
        app_ = std::make_unique<ViewTestApp>();
        ASSERT_TRUE(app_->InitInstance());
        frame_ = dynamic_cast<CMainFrame*>(app_->m_pMainWnd);
        ASSERT_NE(nullptr, frame_);
        view_ = dynamic_cast<CMarivaneView*>(frame_->GetActiveView());
        ASSERT_NE(nullptr, view_);
        doc_ = dynamic_cast<CMarivaneDoc*>(frame_->GetActiveDocument());
        ASSERT_NE(nullptr, doc_);
        doc_->m_ProjectSettings.Option10 = 2;
        doc_->m_ViewProperties.VP_Unit = 0;
        doc_->m_ViewProperties.VP_Mode = 0;
        // The plot rectangle of a 600 x 400 client area, as a paint leaves it.
        view_->SetClientArea(600, 400);
        CDC memory;
        ASSERT_TRUE(memory.CreateCompatibleDC(nullptr));
        CBitmap bitmap;
        ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&memory, 600, 400));
        CBitmap* old = memory.SelectObject(&bitmap);
        view_->DrawBackground(&memory);
        memory.SelectObject(old);
        view_->SetDepthWindow(0, 20);
        Pump(60);
    }
    void TearDown() override
    {
        Zav::platform::SetPopupChooser({});
        if (app_ != nullptr && app_->m_pMainWnd != nullptr) {
            app_->m_pMainWnd->SendMessage(WM_CLOSE);
            app_->Run();
        }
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
    CString Pane(UINT id) const
    {
        return frame_->m_wndStatusBar.GetPaneText(frame_->m_wndStatusBar.CommandToIndex(id));
    }
    void Move(int x, int y)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(60)); // past the readout's 50 ms
        view_->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    }

    std::string folder_;
    std::unique_ptr<wxEventLoop> loop_;
    std::unique_ptr<wxEventLoopActivator> active_;
    std::unique_ptr<ViewTestApp> app_;
    CMainFrame* frame_ = nullptr;
    CMarivaneView* view_ = nullptr;
    CMarivaneDoc* doc_ = nullptr;
};

TEST_F(MarivaneViewWindow, MouseMoveWritesTheReadoutIntoItsPanes)
{
    const CRect& plot = view_->GetPlotRect();
    ASSERT_GT(plot.Height(), 2);
    Move(plot.CenterPoint().x, plot.top + plot.Height() / 2);
    EXPECT_STREQ("Depth: 10.00 m", Pane(CMainFrame::kIndicatorDepth).GetString());
    EXPECT_EQ(0, Pane(CMainFrame::kIndicatorPosition).Find("Time: "));

    CString outside;
    ASSERT_TRUE(outside.LoadString(101));
    Move(2, 2);
    EXPECT_STREQ(outside.GetString(), Pane(CMainFrame::kIndicatorDepth).GetString());
    EXPECT_STREQ("", Pane(CMainFrame::kIndicatorPosition).GetString());
}

TEST_F(MarivaneViewWindow, RightButtonTracksTheContextMenuAtTheScreenPoint)
{
    doc_->m_ViewProperties.VP_Grid = 1;
    doc_->m_ViewProperties.VP_Lines = 0;
    int tracked = 0;
    POINT at{};
    UINT grid = 0;
    UINT lines = 0;
    HMENU shown = nullptr;
    bool bitmapMenu = false;
    bool registered = false;
    CString autoRange;
    Zav::platform::SetPopupChooser([&](HMENU popup, UINT, int x, int y) -> UINT {
        ++tracked;
        at = {x, y};
        grid = GetMenuState(popup, 32776, MF_BYCOMMAND);
        lines = GetMenuState(popup, 32774, MF_BYCOMMAND);
        shown = popup;
        CMenu* object = CMenu::FromHandlePermanent(popup);
        bitmapMenu = object != nullptr && object->IsKindOf(RUNTIME_CLASS(CBitmapMenu));
        registered = CBitmapMenu::IsBitmapMenuPopup(popup);
        object->GetMenuString(32773, autoRange, MF_BYCOMMAND);
        return 0;
    });
    view_->SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(30, 40));
    ASSERT_EQ(1, tracked);
    EXPECT_TRUE(bitmapMenu) << "the first popup of a bitmap menu is tracked";
    EXPECT_TRUE(registered);
    EXPECT_STREQ("Auto Range", autoRange.GetString()) << "the owner-drawn item keeps its text for the native menu";
    EXPECT_NE(0u, grid & MF_OWNERDRAW);
    EXPECT_FALSE(CBitmapMenu::IsBitmapMenuPopup(shown)) << "the menu is gone when the handler ends";
    EXPECT_FALSE(::IsMenu(shown));
    POINT expected{30, 40};
    ::ClientToScreen(view_->GetSafeHwnd(), &expected);
    EXPECT_EQ(expected.x, at.x);
    EXPECT_EQ(expected.y, at.y);
    EXPECT_NE(0u, grid & MF_CHECKED);
    EXPECT_EQ(0u, lines & MF_CHECKED);
}

// The settings dialogs open from the frame's menu commands: the document's
// view properties, echosounders and view colours, the frame's refresh rate
// and transparency.
TEST_F(MarivaneViewWindow, MenuCommandsOpenTheSettingsDialogs)
{
    struct Case {
        UINT command;
        UINT dialog;
    };
    const Case cases[] = {{32772, 130}, {32780, 141}, {32781, 143}, {49017, 49004}, {49019, 49005}};
    HMENU menu = ::GetMenu(frame_->GetSafeHwnd());
    ASSERT_NE(nullptr, menu);
    for (const Case& c : cases) {
        EXPECT_NE(static_cast<UINT>(-1), GetMenuState(menu, c.command, MF_BYCOMMAND)) << c.command;
        UINT opened = 0;
        Zav::platform::set_dialog_driver([&](CDialog& dialog) {
            opened = dialog.GetTemplateId();
            Zav::platform::DialogClick(dialog, IDCANCEL);
        });
        frame_->SendMessage(WM_COMMAND, c.command);
        Zav::platform::set_dialog_driver(nullptr);
        EXPECT_EQ(c.dialog, opened) << c.command;
    }
}

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    const char* display = std::getenv("DISPLAY");
    if (display != nullptr && *display != '\0') {
        int wxArgc = 1;
        char name[] = "zav_marivane_view_window_tests";
        char* wxArgv[] = {name, nullptr};
        wxApp::SetInstance(new wxApp());
        zav_test::WxStarted() = wxEntryStart(wxArgc, wxArgv);
    }
    const int result = RUN_ALL_TESTS();
    if (zav_test::WxStarted()) {
        wxEntryCleanup();
    }
    return result;
}
