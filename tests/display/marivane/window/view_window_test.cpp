// The depth plot as a real window under Xvfb, in process: a mouse move sent
// to the view writes the readout into the frame's panes 101 and 102, and a
// right-button release tracks context menu 133 at the screen point with the
// settings' check marks; at every tool-bar size the pointer over a drawn
// button picture finds that button; the main tool bar dragged off the frame
// by its gripper with the mouse floats in a window that never takes the
// keyboard, and the frame's keys (Alt+Enter, Alt+V, Ctrl+M) act at once
// after the drop and at the next start, without a click into the plot
// (also under the window managers the suite installs).
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include "display/app/dia_system_properties.h"
#include "display/app/marivane/command_set.h"
#include "display/app/marivane/main_frame.h"
#include "display/app/marivane/marivane_app.h"
#include "display/app/marivane/marivane_doc.h"
#include "display/app/marivane/marivane_view.h"
#include "display/controls/about_box.h"
#include "display/framework/bar_state_adapter.h"
#include "display/framework/dsp_main_frame.h"
#include "foundation/settings/project_settings.h"
#include "foundation/settings/settings_provider.h"
#include "platform/gdi/icons.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/system_look.h"
#include "platform/ui/native_menu.h"
#include "platform/ui/native_popup.h"
#include "platform/ui/toolkit.h"
#include "platform/ui/dialog_host.h"
#include "platform/mfc/dialog.h"
#include "platform/mfc/file_dialog.h"
#include "platform/mfc/property_sheet.h"
#include "platform/mfc/ui_hooks.h"
#include "platform/mfc/menu.h"
#include "platform/mfc/string_table.h"
#include "platform/suite/zav_resource_bitmaps.h"
#include "platform/ui/app.h"
#include "platform/ui/desktop_hooks.h"
#include "platform/ui/frame_surface.h"
#include "platform/ui/dialog_host.h"
#include "platform/ui/wx_window_system.h"
#include "platform/win32/line_text.h"
#include "tests/display/framework/logged_lines.h"
#include "tests/platform/ui/failing_assertions.h"
#include "tests/platform/ui/failing_toolkit_messages.h"
#include "tests/platform/ui/wx_session.h"
#include "tests/platform/ui/x_keyboard_watch.h"
#include "tests/platform/ui/x_typing_client.h"
#include "tests/platform/ui/x_window_state.h"
#include "tests/support/left_out_cases.h"
#include "tests/support/scoped_environment.h"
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

// The program's document, frame and view from its template, without the
// controller link the full start needs.
class ViewTestApp : public CDspApp {
public:
    explicit ViewTestApp(CRuntimeClass* frame) : CDspApp("zav_marivane_view_window_tests"), frame_(frame) {}
    BOOL InitInstance() override
    {
        AddDocTemplate(new CSingleDocTemplate(CMarivaneApp::kDocTemplate, RUNTIME_CLASS(CMarivaneDoc), frame_,
                                              RUNTIME_CLASS(CMarivaneView)));
        CCommandLineInfo info;
        return ProcessShellCommand(info);
    }

private:
    CRuntimeClass* frame_;
};

// The program's frame named on its command line as the controller starts
// the display ("Echo 1"), so that it stores its window settings and bar
// state at the close and reads them at the next start, whatever command
// line the test program got.
class NamedMainFrame : public CMainFrame {
    DECLARE_DYNCREATE(NamedMainFrame)

public:
    NamedMainFrame() : CMainFrame(R"(C:\P\marivane.exe Echo 1)") {}
};

IMPLEMENT_DYNCREATE(NamedMainFrame, CMainFrame)

void Pump(int milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
        Zav::ui::PumpPending();
        wxEventLoopBase::GetActive()->DispatchTimeout(5);
    }
}

// Pumps until `done` holds or the limit (stretched on a slow machine) runs
// out; whether it held.
bool PumpUntil(const std::function<bool()>& done, int limitMs = 5000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(Zav::tools::ScaledMs(limitMs));
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        Pump(20);
    }
    return true;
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
        app_ = std::make_unique<ViewTestApp>(frameClass_);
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
    // The frame class the document template makes.
    CRuntimeClass* frameClass_ = RUNTIME_CLASS(CMainFrame);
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
    int propertiesImages = 0;
    bool rawHasImage = true;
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
        if (auto* menu = dynamic_cast<CBitmapMenu*>(object)) {
            const CBitmapMenuData* properties = menu->FindDataByCommand(32772);
            propertiesImages = properties != nullptr && properties->m_imageList != nullptr
                                   ? properties->m_imageList->GetImageCount()
                                   : -1;
            int at = -1;
            CBitmapMenu* holder = menu->FindMenuWithCommand(32794, at);
            rawHasImage = holder != nullptr && holder->m_items.GetAt(at)->m_imageIndex >= 0;
        }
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
    EXPECT_EQ(3, propertiesImages) << "the command image with its lightened copy and shadow";
    EXPECT_FALSE(rawHasImage) << "a command outside the command set has no image";
}

// ---- Tool bars, menu images and icon of the frame -------------------------------------

UINT StoredToolbarSize()
{
    CSettingsProvider provider(2, 2);
    ISettingsProvider* settings = provider.GetSettings(CMainFrame::kToolbarSection);
    UINT value = 99;
    if (settings == nullptr || !settings->ReadUint(CMainFrame::kToolbarSizeKey, value)) {
        return 99;
    }
    return value;
}

class CheckRecorder : public CCmdUI {
public:
    void SetCheck(int check) override { checked = check; }
    void Enable(BOOL) override {}
    int checked = -1;
};

TEST_F(MarivaneViewWindow, TheMainToolBarIsDockedWithTheCommandButtons)
{
    Zav::UI::Customizable::CDynamicToolBar* bar = frame_->m_pMainToolbar;
    ASSERT_NE(nullptr, bar);
    EXPECT_EQ(1u, frame_->m_toolbars.size());
    EXPECT_EQ(static_cast<int>(AFX_IDW_TOOLBAR), bar->GetDlgCtrlID());
    EXPECT_EQ(bar, frame_->GetControlBar(AFX_IDW_TOOLBAR));
    EXPECT_FALSE(bar->IsFloating());
    EXPECT_NE(0, ::GetWindowLongA(bar->m_hWnd, GWL_STYLE) & WS_VISIBLE) << "shown with its frame";
    EXPECT_NE(0u, bar->GetBarStyle() & CBRS_TOOLTIPS);
    EXPECT_NE(0u, bar->GetBarStyle() & CBRS_FLYBY);
    EXPECT_EQ(12, bar->GetCount());
    std::vector<UINT> ids;
    bar->GetButtonIds(ids);
    EXPECT_EQ((std::vector<UINT>{32772, 32780, 32776, 32783, 32774, 32782, 32773, 32781, 57669}), ids);
    EXPECT_EQ(1, frame_->m_nToolbarSizeClass);
    EXPECT_EQ(31, bar->GetButtonSize().cx);
    EXPECT_EQ(24, bar->GetImageWidth());
    EXPECT_NE(0, frame_->SendMessage(WM_GETICON, ICON_SMALL, 0)) << "icon 128 is the small icon";
}

TEST_F(MarivaneViewWindow, HidingAndShowingMenuAndTitleRebuildsTheImageMenu)
{
    for (int round = 0; round < 2; ++round) {
        frame_->SendMessage(WM_COMMAND, Zav::display::kCmdMenuAndTitle, 0);
        EXPECT_EQ(nullptr, ::GetMenu(frame_->m_hWnd));
        frame_->SendMessage(WM_COMMAND, Zav::display::kCmdMenuAndTitle, 0);
        const HMENU bar = ::GetMenu(frame_->m_hWnd);
        ASSERT_NE(nullptr, bar);
        auto* view = dynamic_cast<CBitmapMenu*>(CMenu::FromHandlePermanent(::GetSubMenu(bar, 1)));
        ASSERT_NE(nullptr, view);
        const CBitmapMenuData* properties = view->FindDataByCommand(32772);
        ASSERT_NE(nullptr, properties);
        ASSERT_NE(nullptr, properties->m_imageList);
        EXPECT_EQ(3, properties->m_imageList->GetImageCount());
    }
    // The suite's resource message rebuilds icon, menu and bars as well.
    const int builds = frame_->m_nToolbarBuilds;
    frame_->SendMessage(CDspApp::GetZavMessage(), 0, 0);
    EXPECT_TRUE(PumpUntil([&] { return frame_->m_nToolbarBuilds > builds; }));
    EXPECT_NE(nullptr, frame_->m_pMainToolbar);
    ASSERT_NE(nullptr, ::GetMenu(frame_->m_hWnd));
}

TEST_F(MarivaneViewWindow, TheDockedBarPaintsItsOwnFrameAndGripper)
{
    Zav::UI::Customizable::CDynamicToolBar* bar = frame_->m_pMainToolbar;
    ASSERT_NE(nullptr, bar);
    RECT window{};
    bar->GetWindowRect(&window);
    const int height = window.bottom - window.top;
    ASSERT_GT(height, 20);
    bar->SendMessage(WM_NCPAINT, 1, 0);
    CWindowDC dc(bar);
    ASSERT_NE(nullptr, dc.m_hDC);
    const COLORREF shadow = GetSysColor(COLOR_3DSHADOW);
    for (int x = 3; x <= 6; ++x) {
        EXPECT_EQ(shadow, dc.GetPixel(x, 6)) << x;
    }
    EXPECT_EQ(Zav::UI::Customizable::CDynamicToolBar::FrameColour(), dc.GetPixel(7, 6));
    EXPECT_EQ(shadow, dc.GetPixel(20, 0));
    EXPECT_EQ(shadow, dc.GetPixel(20, height - 2));
}

TEST_F(MarivaneViewWindow, UpdateIconFreesTheSmallIconItReplacesButNotTheBigOne)
{
    auto smallIcon = [this] { return reinterpret_cast<HICON>(frame_->SendMessage(WM_GETICON, ICON_SMALL, 0)); };
    auto alive = [](HICON icon) {
        ICONINFO info{};
        if (!::GetIconInfo(icon, &info)) {
            return false;
        }
        ::DeleteObject(info.hbmColor);
        ::DeleteObject(info.hbmMask);
        return true;
    };
    // A frame whose small icon is still the big one: that one must survive.
    const HICON big = ::LoadIconA(AfxGetInstanceHandle(), MAKEINTRESOURCEA(CMainFrame::kIconResource));
    ASSERT_NE(nullptr, big);
    frame_->SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
    frame_->SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(big));
    frame_->UpdateIcon();
    const HICON first = smallIcon();
    EXPECT_NE(big, first);
    EXPECT_TRUE(alive(big));
    frame_->UpdateIcon();
    EXPECT_NE(first, smallIcon());
    EXPECT_FALSE(alive(first)) << "the replaced small icon is freed";
    EXPECT_TRUE(alive(smallIcon()));
}

TEST_F(MarivaneViewWindow, ToolbarSizeLargeIsStoredRebuiltDockedAndChecked)
{
    frame_->DockControlBar(frame_->m_pMainToolbar, AFX_IDW_DOCKBAR_LEFT);
    ASSERT_EQ(static_cast<UINT>(AFX_IDW_DOCKBAR_LEFT), frame_->m_pMainToolbar->DockSide());
    frame_->SendMessage(WM_COMMAND, 32788, 0);
    Pump(30);
    EXPECT_EQ(2u, StoredToolbarSize());
    EXPECT_EQ(2, frame_->m_nToolbarSizeClass);
    Zav::UI::Customizable::CDynamicToolBar* bar = frame_->m_pMainToolbar;
    ASSERT_NE(nullptr, bar);
    EXPECT_EQ(39, bar->GetButtonSize().cx);
    EXPECT_EQ(39, bar->GetButtonSize().cy);
    EXPECT_EQ(32, bar->GetImageWidth());
    EXPECT_FALSE(bar->IsFloating());
    EXPECT_EQ(static_cast<UINT>(AFX_IDW_DOCKBAR_LEFT), bar->DockSide()) << "the docking is kept";
    EXPECT_EQ(1u, frame_->m_toolbars.size()) << "the old bars are gone";
    for (UINT id = 32786; id <= 32789; ++id) {
        CheckRecorder state;
        state.m_nID = id;
        ASSERT_TRUE(frame_->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &state, nullptr));
        EXPECT_EQ(id == 32788 ? 1 : 0, state.checked) << id;
    }
}

TEST_F(MarivaneViewWindow, AStoredSizeOutsideTheMenuCountsAsMedium)
{
    {
        CSettingsProvider provider(2, 2);
        provider.GetSettings(CMainFrame::kToolbarSection)->WriteUint(CMainFrame::kToolbarSizeKey, 9);
    }
    frame_->m_nToolbarSizeClass = 3;
    ASSERT_TRUE(frame_->CreateToolbars(true));
    EXPECT_EQ(1, frame_->m_nToolbarSizeClass);
    EXPECT_EQ(31, frame_->m_pMainToolbar->GetButtonSize().cx);
    struct Case {
        UINT stored;
        int sizeClass;
    };
    for (const Case c : {Case{0, 0}, Case{3, 3}, Case{4, 1}, Case{0xFFFFFFFFu, 1}}) {
        EXPECT_EQ(c.sizeClass, CMainFrame::UsableToolbarSize(c.stored)) << c.stored;
    }
    const std::pair<int, int> palettes[] = {{0, 2}, {1, 0}, {2, 1}, {3, 3}, {7, 0}};
    for (const auto& [scheme, palette] : palettes) {
        EXPECT_EQ(palette, CMainFrame::ToolbarPaletteFor(scheme)) << scheme;
    }
}

TEST_F(MarivaneViewWindow, CodeTenRebuildsTheToolBars)
{
    const int builds = frame_->m_nToolbarBuilds;
    frame_->m_nToolbarSizeClass = 3;
    frame_->SendMessage(WM_TIMER, CMainFrame::kCodeRefreshToolbars, 0);
    ASSERT_NE(nullptr, frame_->m_pMainToolbar);
    EXPECT_GT(frame_->m_nToolbarBuilds, builds);
    EXPECT_EQ(3u, StoredToolbarSize());
    EXPECT_EQ(55, frame_->m_pMainToolbar->GetButtonSize().cx);
}

// ---- The tool bar under the mouse -------------------------------------------------------

// Where the bar's raster shows the picture of `icon` at `size` (the image
// size of the bar's class) in the images a bar of the project's palette
// holds: the top-left corner in window coordinates, or (-1, -1).
POINT FindDrawnIcon(HWND bar, int icon, SIZE size)
{
    constexpr DWORD kKey = 0xFF00FF;
    CProjectSettings project(false, 1);
    const int palette = CMainFrame::ToolbarPaletteFor(project.GetRecord().ColourPalette);
    const std::vector<DWORD> picture =
        CZavResourceBitmaps::RenderPixels(icon, size.cx, size.cy, ImageListNormal, palette, kKey);
    const HDC image = Zav::ui::ClientImageOf(bar);
    RECT window{};
    ::GetWindowRect(bar, &window);
    for (int top = 0; top + size.cy <= window.bottom - window.top; ++top) {
        for (int left = 0; left + size.cx <= window.right - window.left; ++left) {
            bool same = true;
            int covered = 0;
            for (int y = 0; y < size.cy && same; ++y) {
                for (int x = 0; x < size.cx && same; ++x) {
                    const DWORD p = picture[static_cast<std::size_t>(y * size.cx + x)];
                    if (p == kKey) {
                        continue;
                    }
                    ++covered;
                    same = ::GetPixel(image, left + x, top + y) == RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
                }
            }
            if (same && covered > 0) {
                return POINT{left, top};
            }
        }
    }
    return POINT{-1, -1};
}

// At start-up and after each choice of View > Toolbar Size, every button's
// picture is drawn where the bar finds that button under the pointer: the
// pointer over each drawn picture shows that command's prompt, and a click
// on the drawn Display Colors picture opens Display Colors.
TEST_F(MarivaneViewWindow, AtEverySizeTheMouseFindsTheButtonWhosePictureItIsOver)
{
    if (auto* top = dynamic_cast<wxTopLevelWindow*>(Zav::ui::WxWindowOf(frame_->m_hWnd))) {
        top->Raise();
    }
    wxUIActionSimulator user;
    // -1: the bar as the frame built it at start-up (Medium); then Small,
    // Large, Extra Large and Medium again as the menu chooses them.
    for (const int choice : {-1, 0, 2, 3, 1}) {
        SCOPED_TRACE(choice);
        if (choice >= 0) {
            frame_->SendMessage(WM_COMMAND, CMainFrame::kCmdToolbarSmall + static_cast<UINT>(choice), 0);
        }
        const int sizeClass = choice >= 0 ? choice : 1;
        ASSERT_EQ(sizeClass, frame_->m_nToolbarSizeClass);
        Zav::UI::Customizable::CDynamicToolBar* bar = frame_->m_pMainToolbar;
        ASSERT_NE(nullptr, bar);
        app_->OnIdle(0); // the buttons of handled commands are enabled
        const SIZE image = CZavResourceBitmaps::ImageSize(sizeClass);
        std::vector<UINT> ids;
        bar->GetButtonIds(ids);
        ASSERT_EQ(9u, ids.size());
        CCommandSet commands;
        // Until the bar has painted every button's picture.
        PumpUntil([&] {
            for (const UINT id : ids) {
                std::string name;
                int icon = 0;
                int type = 0;
                if (!commands.GetCommand(id, name, icon, type) || FindDrawnIcon(bar->m_hWnd, icon, image).x < 0) {
                    return false;
                }
            }
            return true;
        });
        RECT window{};
        bar->GetWindowRect(&window);
        for (const UINT id : ids) {
            SCOPED_TRACE(id);
            std::string name;
            int icon = 0;
            int type = 0;
            ASSERT_TRUE(commands.GetCommand(id, name, icon, type));
            const POINT drawn = FindDrawnIcon(bar->m_hWnd, icon, image);
            ASSERT_GE(drawn.x, 0) << "the picture is not on the bar";
            const POINT centre{window.left + drawn.x + image.cx / 2, window.top + drawn.y + image.cy / 2};
            user.MouseMove(centre.x, centre.y);
            CString prompt = AfxFindString(id);
            if (prompt.Find('\n') >= 0) {
                prompt = prompt.Left(prompt.Find('\n'));
            }
            PumpUntil([&] { return prompt == Pane(ID_SEPARATOR); });
            EXPECT_STREQ(static_cast<LPCSTR>(prompt), static_cast<LPCSTR>(Pane(ID_SEPARATOR)))
                << "the pointer over the picture at " << drawn.x << " finds another button";
            if (id != 32781) {
                continue;
            }
            UINT opened = 0;
            Zav::platform::set_dialog_driver([&](CDialog& dialog) {
                opened = dialog.GetTemplateId();
                Zav::platform::DialogClick(dialog, IDCANCEL);
            });
            user.MouseClick();
            PumpUntil([&] { return opened != 0; });
            Zav::platform::set_dialog_driver(nullptr);
            EXPECT_EQ(143u, opened) << "a click on the drawn Display Colors picture";
        }
    }
}

TEST_F(MarivaneViewWindow, TheMainMenuShowsTheCommandImages)
{
    // The menu as the application gives it to the frame.
    if (const HMENU loaded = ::GetMenu(frame_->m_hWnd)) {
        ::SetMenu(frame_->m_hWnd, nullptr);
        ::DestroyMenu(loaded);
    }
    const HMENU made = frame_->CreateMainMenu();
    ASSERT_NE(nullptr, made);
    ::SetMenu(frame_->m_hWnd, made);
    frame_->m_hMenuDefault = made;
    const HMENU bar = ::GetMenu(frame_->m_hWnd);
    ASSERT_NE(nullptr, bar);
    auto* view = dynamic_cast<CBitmapMenu*>(CMenu::FromHandlePermanent(::GetSubMenu(bar, 1)));
    ASSERT_NE(nullptr, view);
    const CBitmapMenuData* properties = view->FindDataByCommand(32772);
    ASSERT_NE(nullptr, properties);
    ASSERT_NE(nullptr, properties->m_imageList);
    EXPECT_EQ(3, properties->m_imageList->GetImageCount());
    int cx = 0;
    int cy = 0;
    ImageList_GetIconSize(properties->m_imageList->m_hImageList, &cx, &cy);
    EXPECT_EQ(16, cx);
    EXPECT_EQ(15, cy);
    for (int i = 0; i < ::GetMenuItemCount(bar); ++i) {
        auto* popup = dynamic_cast<CBitmapMenu*>(CMenu::FromHandlePermanent(::GetSubMenu(bar, i)));
        ASSERT_NE(nullptr, popup);
        int at = -1;
        EXPECT_EQ(nullptr, popup->FindMenuWithCommand(57669, at)) << "context help is not in menu 128";
    }
    // The frame's own items follow the status-bar item in View.
    int statusBar = -1;
    for (int i = 0; i < ::GetMenuItemCount(view->m_hMenu); ++i) {
        if (::GetMenuItemID(view->m_hMenu, i) == ID_VIEW_STATUS_BAR) {
            statusBar = i;
        }
    }
    ASSERT_GE(statusBar, 0);
    EXPECT_NE(0u, ::GetMenuState(view->m_hMenu, static_cast<UINT>(statusBar + 1), MF_BYPOSITION) & MF_SEPARATOR);
    EXPECT_EQ(Zav::display::kCmdAlwaysOnTop, ::GetMenuItemID(view->m_hMenu, statusBar + 2));

    // The native menu bar: item 32772 carries exactly the record's image, an
    // item without an image carries none.
    wxFrame* window = dynamic_cast<wxFrame*>(Zav::ui::WxWindowOf(frame_->m_hWnd));
    ASSERT_NE(nullptr, window);
    wxMenuBar* menus = window->GetMenuBar();
    ASSERT_NE(nullptr, menus);
    Zav::ui::NativeMenuBridge* bridge = Zav::ui::MenuBridgeOf(frame_->m_hWnd);
    ASSERT_NE(nullptr, bridge);
    std::function<wxMenuItem*(wxMenu*, UINT)> find = [&](wxMenu* menu, UINT command) -> wxMenuItem* {
        for (wxMenuItem* item : menu->GetMenuItems()) {
            if (item->GetSubMenu() != nullptr) {
                if (wxMenuItem* inner = find(item->GetSubMenu(), command)) {
                    return inner;
                }
            } else if (bridge->CommandOf(item->GetId()) == command) {
                return item;
            }
        }
        return nullptr;
    };
    wxMenuItem* native = find(menus->GetMenu(1), 32772);
    ASSERT_NE(nullptr, native);
    const wxBitmap shown = native->GetBitmap();
    ASSERT_TRUE(shown.IsOk());
    int position = -1;
    CBitmapMenu* holder = view->FindMenuWithCommand(32772, position);
    int width = 0;
    int height = 0;
    std::vector<DWORD> expected;
    ASSERT_TRUE(CBitmapMenu::ItemImagePixels(holder->m_hMenu, position, width, height, expected));
    ASSERT_EQ(width, shown.GetWidth());
    ASSERT_EQ(height, shown.GetHeight());
    const wxImage pixels = shown.ConvertToImage();
    int opaque = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const DWORD want = expected[static_cast<size_t>(y) * width + x];
            const bool visible = pixels.HasAlpha() ? pixels.GetAlpha(x, y) != 0 : !pixels.IsTransparent(x, y);
            ASSERT_EQ((want >> 24) != 0, visible) << x << "," << y;
            if (!visible) {
                continue;
            }
            ++opaque;
            ASSERT_EQ((want >> 16) & 0xFF, pixels.GetRed(x, y)) << x << "," << y;
            ASSERT_EQ((want >> 8) & 0xFF, pixels.GetGreen(x, y)) << x << "," << y;
            ASSERT_EQ(want & 0xFF, pixels.GetBlue(x, y)) << x << "," << y;
        }
    }
    EXPECT_GT(opaque, 20);
    wxMenuItem* exit = find(menus->GetMenu(0), ID_APP_EXIT);
    ASSERT_NE(nullptr, exit);
    EXPECT_FALSE(exit->GetBitmap().IsOk()) << "Exit has no command image";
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

// The controller's exit closes the frame from the worker (a posted WM_CLOSE)
// while the user has a dialog open: the dialog ends with Cancel, the command
// that opened it finishes with its document whole, and the frame closes
// after that.
TEST_F(MarivaneViewWindow, AFrameClosedUnderAnOpenDialogClosesOnceTheDialogHasEnded)
{
    bool endedByTheClose = false;
    Zav::platform::set_dialog_driver([&](CDialog& dialog) {
        frame_->SendMessage(WM_CLOSE);
        endedByTheClose = dialog.IsEnded();
    });
    frame_->SendMessage(WM_COMMAND, 32781); // Display Colors, on the document
    Zav::platform::set_dialog_driver(nullptr);
    EXPECT_TRUE(endedByTheClose) << "the close ends the open dialog";
    ASSERT_EQ(frame_, app_->m_pMainWnd) << "the frame waits for the command to return";
    app_->Run(); // the close comes again through the program's own loop
    EXPECT_EQ(nullptr, app_->m_pMainWnd);
}

// Every modal loop the display's code can open (a dialog, a property sheet,
// the file chooser, a message box, a context menu) waits for the user; the
// controller's exit (WM_CLOSE posted by the worker) arrives through that
// loop, ends it with Cancel (a menu choosing nothing), and the frame closes
// only once the code that opened it has returned, its document whole.
struct ModalEntry {
    const char* name;
    INT_PTR (*open)(CWnd* frame);
    INT_PTR cancelled = IDCANCEL;
};

// The program's windows as it runs them: dialogs, the file chooser, message
// boxes and menus are windows that wait for the user.
class MarivaneViewWindowNative : public MarivaneViewWindow {
protected:
    void SetUp() override
    {
        MarivaneViewWindow::SetUp();
        Zav::ui::InstallDesktopHooks();
        Zav::ui::InstallWxDialogs();
        Zav::ui::InstallNativeFileChooser();
        Zav::ui::InstallNativePopupChooser();
        Zav::platform::set_dialogs_wait_for_user(true);
    }
    void TearDown() override
    {
        Zav::platform::set_dialogs_wait_for_user(false);
        Zav::platform::set_file_chooser_hook(nullptr);
        Zav::ui::RemoveWxDialogs();
        Zav::ui::RemoveDesktopHooks();
        MarivaneViewWindow::TearDown();
    }
};

class MarivaneViewWindowModal : public MarivaneViewWindowNative, public ::testing::WithParamInterface<ModalEntry> {
protected:
    // WM_CLOSE from another thread, as the worker posts it on the controller's exit.
    void PostCloseAsTheWorkerDoes()
    {
        const HWND frame = frame_->m_hWnd;
        std::thread([frame] { ::PostMessage(frame, WM_CLOSE, 0, 0); }).join();
    }
};

TEST_P(MarivaneViewWindowModal, TheControllersExitEndsTheOpenLoopAndClosesAfterIt)
{
    PostCloseAsTheWorkerDoes();
    EXPECT_EQ(GetParam().cancelled, GetParam().open(frame_));
    ASSERT_EQ(frame_, app_->m_pMainWnd) << "the frame waits for the code that opened the loop";
    EXPECT_EQ(doc_, frame_->GetActiveDocument());
    EXPECT_EQ(view_, frame_->GetActiveView());
    app_->Run();
    EXPECT_EQ(nullptr, app_->m_pMainWnd);
    EXPECT_EQ(std::vector<std::string>{}, Zav::platform::recorded_dialog_failures());
    Zav::platform::clear_recorded_dialog_failures();
}

INSTANTIATE_TEST_SUITE_P(
    Loops, MarivaneViewWindowModal,
    ::testing::Values(
        ModalEntry{"Dialog",
                   [](CWnd* frame) {
                       CDialog dialog(130, frame);
                       return dialog.DoModal();
                   }},
        ModalEntry{"PropertySheet",
                   [](CWnd* frame) {
                       CPropertyPage page(130);
                       CPropertySheet sheet("Sheet", frame);
                       sheet.AddPage(&page);
                       return sheet.DoModal();
                   }},
        ModalEntry{"FileDialog",
                   [](CWnd* frame) {
                       CFileDialog dialog(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST, "All files (*.*)|*.*||", frame);
                       return dialog.DoModal();
                   }},
        ModalEntry{"MessageBox",
                   [](CWnd*) { return static_cast<INT_PTR>(AfxMessageBox("Go on?", MB_YESNOCANCEL)); }},
        ModalEntry{"ContextMenu",
                   [](CWnd* frame) {
                       CMenu menu;
                       menu.CreatePopupMenu();
                       menu.AppendMenu(MF_STRING, 40001, "Item");
                       RECT shown{};
                       frame->GetWindowRect(&shown);
                       return static_cast<INT_PTR>(
                           menu.TrackPopupMenu(TPM_RETURNCMD, shown.left + 60, shown.top + 60, frame));
                   },
                   0}),
    [](const ::testing::TestParamInfo<ModalEntry>& info) { return std::string(info.param.name); });

// A dialog whose code opens another one after the close ended the first:
// the later one answers Cancel at once and is never shown, so the exit does
// not wait for a person.
TEST_P(MarivaneViewWindowModal, ALoopOpenedWhileTheCloseWaitsAnswersCancelAtOnce)
{
    int driven = 0;
    INT_PTR inner = 0;
    INT_PTR later = 0;
    Zav::platform::set_dialog_driver([&](CDialog& dialog) {
        ++driven;
        if (driven == 1) { // View Properties: its code opens a dialog, then another
            CDialog first(130, frame_);
            inner = first.DoModal();
            EXPECT_TRUE(dialog.IsEnded()) << "the close ended the outer dialog too";
            later = GetParam().open(frame_);
        } else if (driven == 2) { // the close arrives through this dialog's loop
            PostCloseAsTheWorkerDoes();
            EXPECT_TRUE(PumpUntil([&] { return dialog.IsEnded(); }));
        }
    });
    frame_->SendMessage(WM_COMMAND, 32772);
    Zav::platform::set_dialog_driver(nullptr);
    EXPECT_EQ(2, driven) << "the dialog opened after the close was never shown";
    EXPECT_EQ(IDCANCEL, inner);
    EXPECT_EQ(GetParam().cancelled, later);
    ASSERT_EQ(frame_, app_->m_pMainWnd);
    EXPECT_EQ(doc_, frame_->GetActiveDocument());
    app_->Run();
    EXPECT_EQ(nullptr, app_->m_pMainWnd);
    Zav::platform::clear_recorded_dialog_failures();
}

// Select > Echosounders..., "Color palette", "...": the user types the
// colour map's full path into the toolkit's file chooser and presses Enter,
// then OK. The map lies in a folder whose name holds a backslash, which is
// part of that name. The dialog names the file, the document keeps the path
// as chosen, and the map chosen is the map loaded: the depth bar runs from
// blue through green to red instead of the grey of an empty scale. Then a
// file that is no colour map (random bytes) is chosen the same way: its
// path is kept and said once, and the bar keeps the colours of the map
// chosen before.
TEST_F(MarivaneViewWindowNative, AColourMapChosenInTheFileChooserColoursTheDepthBar)
{
    const zav_test::ScopedEnvironment environment({"GSETTINGS_BACKEND"});
    ::setenv("GSETTINGS_BACKEND", "memory", 0); // no session bus under Xvfb
    // A folder of each run's own: the display says a map that does not
    // load once per process and path, so a repeat of the case in the same
    // process must choose another path to hear it said.
    static int runs = 0;
    // Letters the simulated keyboard types without Shift.
    const std::string maps = (std::filesystem::temp_directory_path() /
                              ("zav-maps-" + std::to_string(::getpid()) + "-" + std::to_string(++runs)))
                                 .string();
    const std::string folder = maps + "/depth\\maps";
    std::filesystem::create_directories(folder);
    const std::string map = folder + "/test.clr";
    std::ofstream(map) << "0 0 0 255 10 0 255 0\n10 0 255 0 20 255 0 0\n";
    const std::string noise = folder + "/noise.clr";
    std::ofstream(noise, std::ios::binary) << std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\x01\x9c 7 7", 22);
    struct Remove {
        std::string maps;
        ~Remove()
        {
            std::error_code ignored;
            std::filesystem::remove_all(maps, ignored);
        }
    } remove{maps};
    // The map chosen before lies in the test's own folder, where the chooser
    // starts; the user types the new one's path from there. The chooser's
    // completion then lists only folders of the test's own: in the system's
    // temporary folder other programs remove entries all the time, and the
    // toolkit loses the texts it made for an entry removed while its list
    // is shown (a leak at the program's end).
    const std::string before = maps + "/before.clr";
    std::ofstream(before) << "0 0 0 255 20 255 0 0\n";
    doc_->m_strColorMapPath = before.c_str();
    doc_->m_ViewProperties.VP_StartDepth = 0;
    doc_->m_ViewProperties.VP_Range = 20;
    doc_->m_ViewProperties.VP_RainbowColor = 0;

    // Chooses `typed` (the path from the folder of the map chosen before,
    // where the chooser starts, as the user types it) through the dialog and
    // the chooser; the file name the dialog then shows.
    const auto choose = [&](const std::string& typed, const std::string& path) {
        bool typed_in = false;
        int enters = 0;
        int since = 0; // ticks since the last Enter
        const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(Zav::tools::ScaledMs(15000));
        wxTimer user;
        user.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            wxFileDialog* chooser = Zav::ui::OpenFileChooser();
            if (chooser == nullptr) {
                return;
            }
            if (std::chrono::steady_clock::now() > limit) {
                ADD_FAILURE() << "the chooser is still open with " << chooser->GetPath().utf8_string();
                chooser->EndModal(wxID_CANCEL);
                return;
            }
            wxUIActionSimulator keys;
            if (!typed_in) {
                if (zav_test::KeysGoTo(Zav::ui::FrameXWindow(*chooser))) {
                    typed_in = true;
                    keys.Char('l', wxMOD_CONTROL); // the chooser's location field
                    keys.Char('a', wxMOD_CONTROL); // all of what it holds, typed over
                    keys.Text(typed.c_str());
                }
            } else if (chooser->GetPath().utf8_string() == path && (enters == 0 || ++since == 10)) {
                // The field holds the whole path; an Enter that only closed its
                // completion list is followed by another while the chooser stays.
                ++enters;
                since = 0;
                keys.Char(WXK_RETURN);
            }
        });
        user.Start(100);
        CString shown;
        Zav::platform::set_dialog_driver([&](CDialog& d) {
            Zav::platform::DialogClick(d, IDC_SP_COLOR_PALETTE);
            Zav::platform::DialogClick(d, IDC_SP_BROWSE); // returns when the chooser has ended
            d.GetDlgItemText(IDC_SP_COLORMAP_FILE, shown);
            Zav::platform::DialogClick(d, IDOK);
        });
        frame_->SendMessage(WM_COMMAND, 32780);
        Zav::platform::set_dialog_driver(nullptr);
        user.Stop();
        EXPECT_TRUE(typed_in) << "the file chooser never had the keyboard";
        EXPECT_GT(enters, 0) << "the chooser's location field never held the path";
        return std::string(shown.GetString());
    };
    // The bar as the view paints it, at its top, middle and bottom.
    const auto bar = [&]() {
        CDC memory;
        EXPECT_TRUE(memory.CreateCompatibleDC(nullptr));
        const HDC screen = ::GetDC(nullptr);
        CBitmap bitmap;
        bitmap.Attach(::CreateCompatibleBitmap(screen, 600, 400)); // 32 bits, as the screen
        ::ReleaseDC(nullptr, screen);
        CBitmap* old = memory.SelectObject(&bitmap);
        view_->DrawBackground(&memory);
        const CRect rect = view_->GetDepthScaleRect();
        EXPECT_GT(rect.Height(), 20);
        const int x = rect.CenterPoint().x;
        const std::vector<COLORREF> pixels = {memory.GetPixel(x, rect.top + 1), memory.GetPixel(x, rect.CenterPoint().y),
                                              memory.GetPixel(x, rect.bottom - 2)};
        memory.SelectObject(old);
        return pixels;
    };

    EXPECT_EQ("test.clr", choose("depth\\maps/test.clr", map));
    EXPECT_STREQ(map.c_str(), doc_->m_strColorMapPath.GetString());
    EXPECT_EQ(1, doc_->m_ViewProperties.VP_RainbowColor);
    ASSERT_EQ(2, doc_->m_ColorScale.GetRangeCount()) << "the chosen map was not loaded";
    // Blue at one end, red at the other, green in the middle, grey nowhere.
    const std::vector<COLORREF> coloured = bar();
    ASSERT_EQ(3u, coloured.size());
    const COLORREF top = coloured[0];
    const COLORREF middle = coloured[1];
    const COLORREF bottom = coloured[2];
    const auto blue = [](COLORREF c) { return GetBValue(c) > 200 && GetRValue(c) < 50; };
    const auto red = [](COLORREF c) { return GetRValue(c) > 200 && GetBValue(c) < 50; };
    EXPECT_TRUE((blue(top) && red(bottom)) || (red(top) && blue(bottom))) << std::hex << top << " " << bottom;
    EXPECT_GT(GetGValue(middle), 200) << std::hex << middle;

    zav_test::LoggedLines log;
    // The chooser starts in the folder of the map chosen before.
    EXPECT_EQ("noise.clr", choose("noise.clr", noise));
    EXPECT_STREQ(noise.c_str(), doc_->m_strColorMapPath.GetString()) << "the choice was not kept";
    EXPECT_EQ(1, doc_->m_ViewProperties.VP_RainbowColor);
    EXPECT_EQ(2, doc_->m_ColorScale.GetRangeCount());
    EXPECT_EQ(coloured, bar()) << "the bar lost the colours of the map chosen before";
    EXPECT_EQ(1, std::count_if(log.lines.begin(), log.lines.end(), [&noise](const std::string& line) {
                  return line.find(Zav::platform::EscapeLineText(noise)) != std::string::npos &&
                         line.find("cannot be loaded (line 1 ") != std::string::npos;
              })) << ::testing::PrintToString(log.lines);
    EXPECT_EQ(std::vector<std::string>{}, Zav::platform::recorded_dialog_failures());
    Zav::platform::clear_recorded_dialog_failures();
}

// ---- The menus under the keyboard ----------------------------------------------------

// Until the X server has handled every key sent so far and the program has
// handled what followed from them: the simulator waits for the server on its
// own connection, a round trip on the toolkit's brings in the events, and
// the queues are drained until idle.
void Settle()
{
    for (int round = 0; round < 2; ++round) {
        Zav::ui::SyncWithServer();
        Zav::ui::PumpPending();
    }
}

// Keys through the X server with the frame holding the keyboard, as a window
// manager gives it to the active window, and the pointer over the plot.
class MenuKeys {
public:
    MenuKeys(CMainFrame& frame, CMarivaneView& view) : view_(view.m_hWnd)
    {
        auto* top = dynamic_cast<wxTopLevelWindow*>(Zav::ui::WxWindowOf(frame.m_hWnd));
        if (top != nullptr) {
            top->Raise();
        }
        RECT plot{};
        ::GetWindowRect(view.m_hWnd, &plot);
        user_.MouseMove((plot.left + plot.right) / 2, (plot.top + plot.bottom) / 2);
        if (wxWindow* shown = Zav::ui::WxWindowOf(view.m_hWnd)) {
            shown->SetFocus();
        }
        Settle();
        // Until the keys go to the view (what each test then checks is the
        // keys' effect).
        PumpUntil([&] { return ViewHasTheKeyboard(); });
    }
    void Press(int key, int modifiers = wxMOD_NONE)
    {
        user_.Char(key, modifiers);
        Settle();
    }
    // A right click where the pointer is.
    void RightClick()
    {
        user_.MouseClick(wxMOUSE_BTN_RIGHT);
        Settle();
    }
    // The view has the focus, and the X server sends the keys to its window.
    bool ViewHasTheKeyboard() const
    {
        wxWindow* view = Zav::ui::WxWindowOf(view_);
        auto* top = view != nullptr ? dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(view)) : nullptr;
        return top != nullptr && wxWindow::FindFocus() == view && zav_test::KeysGoTo(Zav::ui::FrameXWindow(*top));
    }

private:
    HWND view_;
    wxUIActionSimulator user_;
};

// Presses `keys` one by one from a timer while a modal menu runs its own loop.
class KeysWhileModal {
public:
    explicit KeysWhileModal(std::vector<int> keys) : keys_(std::move(keys))
    {
        timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            if (next_ < keys_.size()) {
                wxUIActionSimulator().Char(keys_[next_++]);
            } else {
                timer_.Stop();
            }
        });
    }
    void Start() { timer_.Start(250); }
    bool Done() const { return next_ == keys_.size(); }

private:
    std::vector<int> keys_;
    std::size_t next_ = 0;
    wxTimer timer_;
};

TEST_F(MarivaneViewWindow, TheMenuBarOpensWithAltLetterAndChoosesWithArrowsAndEnter)
{
    MenuKeys keys(*frame_, *view_);
    // Escape closes the opened menu and chooses nothing.
    keys.Press('v', wxMOD_ALT);
    keys.Press(WXK_ESCAPE);
    keys.Press(WXK_ESCAPE);
    EXPECT_EQ(99u, StoredToolbarSize()) << "nothing chosen";
    // "&View", "Toolbar &Size" (the second item), its third item "Large".
    keys.Press('v', wxMOD_ALT);
    keys.Press(WXK_DOWN);
    keys.Press(WXK_RIGHT);
    keys.Press(WXK_DOWN);
    keys.Press(WXK_DOWN);
    keys.Press(WXK_RETURN);
    PumpUntil([&] { return StoredToolbarSize() == 2u; });
    EXPECT_EQ(2u, StoredToolbarSize());
    EXPECT_EQ(2, frame_->m_nToolbarSizeClass);
}

// After every dialog, ended with Escape from the keyboard alone, the view
// has the keyboard again: Ctrl+T hides and shows the tool bar and Alt+Enter
// opens View Properties without a click into the plot.
TEST_F(MarivaneViewWindow, AfterEveryDialogTheAcceleratorsReachTheFrameAgain)
{
    Zav::platform::clear_recorded_dialog_failures();
    // The dialogs as windows, as the program shows them.
    Zav::ui::InstallWxDialogs();
    struct Headless {
        ~Headless() { Zav::ui::RemoveWxDialogs(); }
    } headless;
    MenuKeys keys(*frame_, *view_);
    const auto toolbarShown = [&] {
        return (::GetWindowLongA(frame_->m_pMainToolbar->m_hWnd, GWL_STYLE) & WS_VISIBLE) != 0;
    };
    // Ctrl+T twice: hidden and shown again.
    const auto toggleToolbar = [&](const std::string& after) {
        ASSERT_TRUE(toolbarShown()) << after;
        keys.Press('t', wxMOD_CONTROL);
        EXPECT_TRUE(PumpUntil([&] { return !toolbarShown(); })) << "Ctrl+T after " << after;
        keys.Press('t', wxMOD_CONTROL);
        EXPECT_TRUE(PumpUntil([&] { return toolbarShown(); })) << "Ctrl+T again after " << after;
    };
    std::vector<UINT> opened;
    // Every dialog ends with the Escape key as the user presses it.
    Zav::platform::set_dialog_driver([&](CDialog& dialog) {
        opened.push_back(dialog.GetTemplateId());
        EXPECT_TRUE(PumpUntil([&] { return ::IsWindowVisible(dialog.m_hWnd) != FALSE; }));
        keys.Press(WXK_ESCAPE);
        EXPECT_TRUE(PumpUntil([&] { return dialog.IsEnded(); })) << "Escape did not reach the dialog";
    });
    toggleToolbar("the start");
    struct Case {
        UINT command; // 0: the About box
        UINT dialog;
        const char* name;
    };
    const Case cases[] = {{0, 0, "About"},
                          {32772, 130, "View Properties"},
                          {32780, 141, "System Properties"},
                          {32781, 143, "Display Colors"},
                          {49017, 49004, "Refresh Rate"},
                          {49019, 49005, "Transparency"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        opened.clear();
        if (c.command == 0) {
            ShowAboutBox("Echosounder Display", "marivane");
        } else {
            frame_->SendMessage(WM_COMMAND, c.command);
        }
        ASSERT_EQ(1u, opened.size()) << "the dialog did not open";
        if (c.dialog != 0) {
            EXPECT_EQ(c.dialog, opened.front());
        }
        EXPECT_TRUE(PumpUntil([&] { return keys.ViewHasTheKeyboard(); })) << "the view lost the keyboard";
        toggleToolbar(c.name);
        opened.clear();
        keys.Press(WXK_RETURN, wxMOD_ALT);
        EXPECT_TRUE(PumpUntil([&] { return !opened.empty(); })) << "Alt+Enter after " << c.name;
        EXPECT_EQ(std::vector<UINT>{130}, opened) << "Alt+Enter opens View Properties";
        EXPECT_TRUE(PumpUntil([&] { return keys.ViewHasTheKeyboard(); }));
    }
    Zav::platform::set_dialog_driver(nullptr);
    EXPECT_TRUE(Zav::platform::recorded_dialog_failures().empty());
}

// The view opens its menu on the right button only (as it always did); once
// open, the menu is the keyboard's.
TEST_F(MarivaneViewWindow, TheContextMenuAnswersArrowsEnterAndEscape)
{
    Zav::ui::InstallNativePopupChooser();
    int shown = 0;
    int closed = 0;
    UINT chosen = 0;
    Zav::platform::PopupChooser native = Zav::platform::SetPopupChooser({});
    Zav::platform::SetPopupChooser([&](HMENU popup, UINT flags, int x, int y) {
        ++shown;
        chosen = native(popup, flags, x, y);
        ++closed;
        return chosen;
    });
    doc_->m_ViewProperties.VP_Grid = 1;
    MenuKeys keys(*frame_, *view_);
    // A right click with `sequence` typed into the menu it opens; true once
    // the menu took every key and was closed again.
    const auto rightClickTyping = [&](std::vector<int> sequence) {
        const int before = closed;
        KeysWhileModal inside(std::move(sequence));
        inside.Start();
        keys.RightClick();
        return PumpUntil([&] { return inside.Done() && closed > before; });
    };
    {
        // Escape: the menu closes and nothing changes.
        EXPECT_TRUE(rightClickTyping({WXK_DOWN, WXK_ESCAPE})) << "the menu did not take the keys";
        EXPECT_EQ(1, shown) << "the right button shows the menu";
        EXPECT_EQ(0u, chosen);
        EXPECT_EQ(1, doc_->m_ViewProperties.VP_Grid);
    }
    {
        // "Appearance" (the second item), its first item "Show &Grid".
        EXPECT_TRUE(rightClickTyping({WXK_DOWN, WXK_DOWN, WXK_RIGHT, WXK_RETURN})) << "the menu did not take the keys";
        EXPECT_EQ(2, shown);
        EXPECT_EQ(32776u, chosen) << "Show Grid";
        PumpUntil([&] { return doc_->m_ViewProperties.VP_Grid == 0; });
        EXPECT_EQ(0, doc_->m_ViewProperties.VP_Grid);
    }
}


// ---- The main tool bar dragged off the frame -----------------------------------------

// The top-level window's X window; 0 when it has none.
unsigned long XWindowOf(HWND window)
{
    auto* top = dynamic_cast<wxTopLevelWindow*>(Zav::ui::WxWindowOf(window));
    return top != nullptr ? Zav::ui::FrameXWindow(*top) : 0;
}

// The user drags the main tool bar off the frame by its gripper with the
// mouse, through the X server, as on a desktop: the frame has the keyboard
// (the window manager gave it, or without one the user's session), and the
// pointer, buttons and keys go through XTest.
class MarivaneToolBarDrop : public MarivaneViewWindow {
protected:
    MarivaneToolBarDrop() { frameClass_ = RUNTIME_CLASS(NamedMainFrame); }
    void SetUp() override
    {
        MarivaneViewWindow::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        ASSERT_NE(nullptr, frame_->m_pMainToolbar);
        ASSERT_FALSE(frame_->m_pMainToolbar->IsFloating());
        ShowWithTheKeyboard();
    }
    // Shows the frame as the display shows itself at a start (with the
    // window settings and bar state stored, if any), until it is on screen
    // (framed, where a window manager runs) with its client laid out below
    // the menu bar the toolkit adds after the first show, and has the
    // keyboard.
    void ShowWithTheKeyboard()
    {
        frame_->LoadWindowSettings();
        frameX_ = XWindowOf(frame_->m_hWnd);
        ASSERT_NE(0u, frameX_);
        ASSERT_TRUE(PumpUntil([&] {
            zav_test::SettleWindowManager(Zav::tools::ScaledMs(1000));
            auto* top = dynamic_cast<wxFrame*>(Zav::ui::WxWindowOf(frame_->m_hWnd));
            const wxMenuBar* menus = top != nullptr ? top->GetMenuBar() : nullptr;
            const std::optional<zav_test::RootRect> shown = zav_test::RectOnRoot(frameX_);
            RECT client{};
            ::GetClientRect(frame_->m_hWnd, &client);
            const bool framed = !zav_test::WindowManagerRuns() || zav_test::InsideAFrame(frameX_);
            return zav_test::WindowViewable(frameX_) && framed && menus != nullptr && shown &&
                   menus->GetSize().y > 1 && client.bottom - client.top == shown->height - menus->GetSize().y;
        })) << "the frame was never shown with its client below its menu bar";
        if (!zav_test::WindowManagerRuns()) {
            // Nobody else gives a window the keyboard: the user's session
            // gave it to the frame.
            ASSERT_TRUE(zav_test::SetInputFocus(frameX_));
        }
        ASSERT_TRUE(PumpUntil([&] { return zav_test::ActiveWithTheKeys(frameX_); }))
            << "the frame never had the keyboard: the keys go to it " << zav_test::KeysGoTo(frameX_)
            << ", active window " << zav_test::ActiveWindow() << ", the frame's " << frameX_;
    }
    // Closes the display (it stores its window settings and bar state) and
    // starts it again in the same folders.
    void Restart()
    {
        app_->m_pMainWnd->SendMessage(WM_CLOSE);
        app_->Run();
        app_ = std::make_unique<ViewTestApp>(frameClass_);
        ASSERT_TRUE(app_->InitInstance());
        frame_ = dynamic_cast<CMainFrame*>(app_->m_pMainWnd);
        ASSERT_NE(nullptr, frame_);
        ASSERT_NE(nullptr, frame_->m_pMainToolbar);
        ShowWithTheKeyboard();
    }
    // The window the main bar floats in; 0 while it docks.
    unsigned long FloatingX() const
    {
        const HWND holder = ::GetParent(frame_->m_pMainToolbar->m_hWnd);
        return holder != nullptr && holder != frame_->m_hWnd ? XWindowOf(holder) : 0;
    }
    // Until the main bar floats in a window of its own on screen (framed,
    // where a window manager runs); that window, 0 when it never came.
    unsigned long UntilFloatingOnScreen()
    {
        unsigned long floating = 0;
        PumpUntil([&] {
            zav_test::SettleWindowManager(Zav::tools::ScaledMs(1000));
            floating = frame_->m_pMainToolbar->IsFloating() ? FloatingX() : 0;
            return floating != 0 && zav_test::WindowViewable(floating) &&
                   (!zav_test::WindowManagerRuns() || zav_test::InsideAFrame(floating));
        });
        return floating != 0 && zav_test::WindowViewable(floating) ? floating : 0;
    }
    // A point on the bar's gripper: before its client, inside its border.
    CPoint Gripper() const
    {
        RECT bar{};
        ::GetWindowRect(frame_->m_pMainToolbar->m_hWnd, &bar);
        return CPoint(bar.left + 4, (bar.top + bar.bottom) / 2);
    }
    // The user presses the left button at `from`, drags to `to` and lets
    // go there (screen points).
    void Drag(const CPoint& from, const CPoint& to)
    {
        CDockContext* drag = frame_->m_pMainToolbar->m_pDockContext;
        ASSERT_NE(nullptr, drag);
        wxUIActionSimulator mouse;
        ASSERT_TRUE(mouse.MouseMove(from.x, from.y));
        ASSERT_TRUE(PumpUntil([&] { return wxGetMousePosition() == wxPoint(from.x, from.y); }))
            << "the pointer never came to the gripper";
        ASSERT_TRUE(mouse.MouseDown());
        ASSERT_TRUE(PumpUntil([&] { return drag->m_bDragging != FALSE; }))
            << "the press on the gripper at (" << from.x << "," << from.y << ") started no drag";
        // The bar follows the pointer through a point on the way and to the
        // end, each judged once the server has the pointer there.
        for (const CPoint& at : {CPoint((from.x + to.x) / 2, (from.y + to.y) / 2), to}) {
            ASSERT_TRUE(mouse.MouseMove(at.x, at.y));
            ASSERT_TRUE(PumpUntil([&] { return wxGetMousePosition() == wxPoint(at.x, at.y); }))
                << "the pointer never came to (" << at.x << "," << at.y << ")";
            ASSERT_TRUE(PumpUntil([&] { return CPoint(drag->m_ptLast) == at; }))
                << "the drag never reached (" << at.x << "," << at.y << "): it last saw (" << drag->m_ptLast.x << ","
                << drag->m_ptLast.y << "), dragging " << drag->m_bDragging << ", the bar holds the pointer "
                << (::GetCapture() == frame_->m_pMainToolbar->m_hWnd);
        }
        ASSERT_TRUE(mouse.MouseUp());
        ASSERT_TRUE(PumpUntil([&] { return drag->m_bDragging == FALSE; })) << "the release never ended the drag";
    }
    // Until the keys the user types act in the frame: it is the active
    // window and the X server sends them to it.
    bool UntilTheFrameHasTheKeys()
    {
        Zav::ui::SyncWithServer();
        zav_test::SettleWindowManager(Zav::tools::ScaledMs(5000));
        return PumpUntil([&] { return zav_test::ActiveWithTheKeys(frameX_); });
    }
    // The user time top-level `window` gives the window manager: its
    // _NET_WM_USER_TIME, else that of the window its
    // _NET_WM_USER_TIME_WINDOW names; none when it gives none.
    static std::optional<unsigned long> UserTimeOf(unsigned long window)
    {
        if (const std::optional<unsigned long> own = zav_test::CardinalProperty(window, "_NET_WM_USER_TIME")) {
            return own;
        }
        const std::vector<unsigned long> kept = zav_test::PropertyItems(window, "_NET_WM_USER_TIME_WINDOW", "WINDOW");
        return kept.size() == 1 ? zav_test::CardinalProperty(kept.front(), "_NET_WM_USER_TIME") : std::nullopt;
    }
    std::string WhereTheKeysGo(unsigned long floating) const
    {
        std::ostringstream text;
        text << "the keys go to the frame " << zav_test::KeysGoTo(frameX_) << ", to the floating bar "
             << zav_test::KeysGoTo(floating) << "; active window " << zav_test::ActiveWindow() << ", the frame's "
             << frameX_ << ", the bar's " << floating;
        return text.str();
    }
    // The frame has the keyboard, never the floating bar's window, and the
    // frame's keys act at once, without a click into the plot: Alt+Enter
    // opens View Properties (Escape ends it), Alt+V opens the View menu
    // (Escape closes it), Ctrl+M takes menu bar and title away and brings
    // them back. `watch` has watched the frame since before the bar's
    // window came.
    void ExpectTheFramesKeysActAtOnce(unsigned long floating, zav_test::KeyboardWatch& watch)
    {
        constexpr unsigned long kReturn = 0xff0d;
        constexpr unsigned long kEscape = 0xff1b;
        constexpr unsigned long kKeyM = 0x006d;
        constexpr unsigned long kKeyV = 0x0076;
        constexpr unsigned long kControlL = 0xffe3;
        constexpr unsigned long kAltL = 0xffe9;
        watch.Watch(floating);
        if (zav_test::ManagerSupports("_NET_WM_USER_TIME")) {
            // It mapped asking the window manager for no focus (the toolkit
            // tells the time only to a manager that reads it).
            EXPECT_EQ(std::optional<unsigned long>(0), UserTimeOf(floating)) << "_NET_WM_USER_TIME";
        }
        EXPECT_TRUE(UntilTheFrameHasTheKeys()) << "with the bar floating " << WhereTheKeysGo(floating);
        EXPECT_FALSE(zav_test::KeysGoTo(floating));
        EXPECT_FALSE(watch.LostTheFocus(frameX_)) << "the frame lost the X focus: " << watch.Seen();
        EXPECT_FALSE(watch.WasActive(floating)) << "the floating bar became active: " << watch.Seen();

        // Alt+Enter: View Properties, ended with Escape.
        Zav::ui::InstallWxDialogs();
        struct WithoutDialogs {
            ~WithoutDialogs()
            {
                Zav::platform::set_dialog_driver(nullptr);
                Zav::ui::RemoveWxDialogs();
            }
        } withoutDialogs;
        std::vector<UINT> opened;
        Zav::platform::set_dialog_driver([&](CDialog& dialog) {
            opened.push_back(dialog.GetTemplateId());
            const unsigned long shown = XWindowOf(dialog.m_hWnd);
            EXPECT_TRUE(PumpUntil([&] { return zav_test::ActiveWithTheKeys(shown); }))
                << "the dialog never had the keyboard";
            EXPECT_TRUE(zav_test::PressKeyThroughServer(kEscape));
            EXPECT_TRUE(PumpUntil([&] { return dialog.IsEnded(); })) << "Escape did not reach the dialog";
            if (!dialog.IsEnded()) {
                dialog.EndDialog(IDCANCEL);
            }
        });
        ASSERT_TRUE(zav_test::PressKeyThroughServer(kReturn, {kAltL}));
        EXPECT_TRUE(PumpUntil([&] { return !opened.empty(); })) << "Alt+Enter opened nothing";
        EXPECT_EQ(std::vector<UINT>{130}, opened) << "Alt+Enter opens View Properties";
        Zav::platform::set_dialog_driver(nullptr);
        EXPECT_TRUE(Zav::platform::recorded_dialog_failures().empty());
        EXPECT_TRUE(UntilTheFrameHasTheKeys()) << "after View Properties " << WhereTheKeysGo(floating);
        AfterTheStep("View Properties ended with Escape", floating);

        // Alt+V: the View menu opens; Escape closes it.
        auto* top = dynamic_cast<wxFrame*>(Zav::ui::WxWindowOf(frame_->m_hWnd));
        ASSERT_NE(nullptr, top);
        wxString openedMenu;
        int menusOpen = 0;
        const auto menuOpened = [&](wxMenuEvent& event) {
            ++menusOpen;
            if (event.GetMenu() != nullptr && openedMenu.empty()) {
                openedMenu = event.GetMenu()->GetTitle();
            }
            event.Skip();
        };
        const auto menuClosed = [&](wxMenuEvent& event) {
            --menusOpen;
            event.Skip();
        };
        top->Bind(wxEVT_MENU_OPEN, menuOpened);
        top->Bind(wxEVT_MENU_CLOSE, menuClosed);
        ASSERT_TRUE(zav_test::PressKeyThroughServer(kKeyV, {kAltL}));
        const bool menuShown = PumpUntil([&] { return menusOpen > 0; });
        EXPECT_TRUE(menuShown) << "Alt+V opened no menu";
        if (menuShown) {
            EXPECT_TRUE(zav_test::PressKeyThroughServer(kEscape));
            EXPECT_TRUE(PumpUntil([&] { return menusOpen <= 0; })) << "Escape left the menu open";
        }
        top->Unbind(wxEVT_MENU_OPEN, menuOpened);
        top->Unbind(wxEVT_MENU_CLOSE, menuClosed);
        EXPECT_TRUE(UntilTheFrameHasTheKeys()) << "after the View menu " << WhereTheKeysGo(floating);
        AfterTheStep("the View menu closed with Escape", floating);

        // Ctrl+M twice: menu bar and title away and back.
        for (const int menuAndTitle : {0, 1}) {
            ASSERT_TRUE(zav_test::PressKeyThroughServer(kKeyM, {kControlL}));
            EXPECT_TRUE(PumpUntil([&] { return frame_->m_bMenuAndTitle == menuAndTitle; }))
                << "Ctrl+M never reached the frame";
            EXPECT_EQ(menuAndTitle == 1, ::GetMenu(frame_->m_hWnd) != nullptr);
            EXPECT_TRUE(UntilTheFrameHasTheKeys()) << "after Ctrl+M " << WhereTheKeysGo(floating);
            AfterTheStep(menuAndTitle == 0 ? "Ctrl+M took menu and title away" : "Ctrl+M brought them back",
                         floating);
        }
        EXPECT_TRUE(frame_->m_pMainToolbar->IsFloating());
        EXPECT_FALSE(watch.WasActive(floating)) << "the floating bar became active: " << watch.Seen();
        EXPECT_FALSE(watch.TookTheFocus(floating)) << "the floating bar took the X focus: " << watch.Seen();
    }

    // What a case checks after each step of ExpectTheFramesKeysActAtOnce
    // (the step's name, the floating bar's window); nothing unless set.
    void AfterTheStep(const char* step, unsigned long floating)
    {
        if (afterTheStep_) {
            SCOPED_TRACE(step);
            afterTheStep_(floating);
        }
    }

    unsigned long frameX_ = 0;
    std::function<void(unsigned long floating)> afterTheStep_;
    // The bar state stored at the close and read at the next start, as the
    // display keeps it.
    Zav::display::ScopedBarStateAdapter barState_;
};

// Dropped off the frame, the main tool bar floats in a window of its own
// that never takes the keyboard, neither at the drop nor at the next start,
// where it comes back floating: the frame stays the active window with the
// keys, and its accelerators and menu keys act at once.
TEST_F(MarivaneToolBarDrop, TheFramesKeysActAtOnceAfterTheDropAndAtTheNextStartAndTheBarNeverTakesThem)
{
    zav_test::KeyboardWatch watch;
    ASSERT_TRUE(watch.Ready());
    watch.Watch(frameX_);
    RECT outer{};
    ::GetWindowRect(frame_->m_hWnd, &outer);
    const wxSize screen = wxGetDisplaySize();
    // Well off the frame: beside it where the screen has room, else below it.
    const CPoint drop = outer.right + 260 < screen.x ? CPoint(outer.right + 60, outer.top + 120)
                                                     : CPoint(outer.left + 80, outer.bottom + 60);
    ASSERT_LT(drop.y + 60, screen.y) << "the frame leaves no room on the screen to drop the bar off it";
    Drag(Gripper(), drop);
    ASSERT_TRUE(frame_->m_pMainToolbar->IsFloating()) << "let go off the frame, the bar still docks";
    const unsigned long floating = UntilFloatingOnScreen();
    ASSERT_NE(0u, floating) << "the bar's window never came on screen";
    {
        SCOPED_TRACE("after the drop");
        ExpectTheFramesKeysActAtOnce(floating, watch);
    }

    zav_test::KeyboardWatch again;
    ASSERT_TRUE(again.Ready());
    Restart();
    if (HasFatalFailure()) {
        return;
    }
    again.Watch(frameX_);
    const unsigned long back = UntilFloatingOnScreen();
    ASSERT_NE(0u, back) << "at the next start the bar does not float on screen: floating "
                        << frame_->m_pMainToolbar->IsFloating() << ", its window " << FloatingX() << ", viewable "
                        << zav_test::WindowViewable(FloatingX());
    SCOPED_TRACE("at the next start");
    ExpectTheFramesKeysActAtOnce(back, again);
}

// Dropped over the frame, the main tool bar floats above it and stays above
// it through every hand-back of the keyboard: the end of View Properties
// (Alt+Enter, Escape), of the View menu and both Ctrl+M. Its own tool
// window never counts as a window that covers the frame, and a frame the
// display raises takes it along (without a window manager nobody else
// does).
TEST_F(MarivaneToolBarDrop, ABarDroppedOverTheFrameStaysAboveItThroughEveryHandBack)
{
    zav_test::KeyboardWatch watch;
    ASSERT_TRUE(watch.Ready());
    watch.Watch(frameX_);
    RECT client{};
    ::GetClientRect(frame_->m_hWnd, &client);
    CPoint middle((client.left + client.right) / 2, (client.top + client.bottom) / 2);
    ::ClientToScreen(frame_->m_hWnd, &middle);
    Drag(Gripper(), middle);
    ASSERT_TRUE(frame_->m_pMainToolbar->IsFloating()) << "let go in the middle of the frame, the bar docks";
    const unsigned long floating = UntilFloatingOnScreen();
    ASSERT_NE(0u, floating) << "the bar's window never came on screen";
    const auto aboveTheFrame = [&](unsigned long bar) {
        return PumpUntil([&] { return zav_test::StackedAbove(bar, frameX_); });
    };
    ASSERT_TRUE(aboveTheFrame(floating)) << "the dropped bar never lay above the frame";
    afterTheStep_ = [&](unsigned long bar) {
        EXPECT_TRUE(aboveTheFrame(bar)) << "the floating bar lies under its frame";
    };
    ExpectTheFramesKeysActAtOnce(floating, watch);
}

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
        char name[] = "zav_marivane_view_window_tests";
        char* wxArgv[] = {name, nullptr};
        Zav::ui::ChooseX11Backend(); // as the display does, in any session
        wxApp::SetInstance(new wxApp());
        zav_test::WxStarted() = wxEntryStart(wxArgc, wxArgv);
    }
    const int result = RUN_ALL_TESTS();
    if (zav_test::WxStarted()) {
        wxEntryCleanup();
    }
    return result;
}
