// The framework's frame and view over headless window handles (the window
// layer's kept state, the thread's queue and timers, no window system): the
// timer codes and hints, the refresh timer and read-data event, always on
// top, transparency, menu and title with the view's clicks, and the suite
// message. The same behaviour is checked on real windows under Xvfb.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "display/framework/dia_dsp_refresh_rate.h"
#include "display/framework/dia_dsp_transparency.h"
#include "display/framework/dsp_app.h"
#include "display/framework/dsp_doc.h"
#include "display/framework/dsp_main_frame.h"
#include "display/framework/dsp_names.h"
#include "display/framework/dsp_view.h"
#include "foundation/settings/project_settings.h"
#include "platform/mfc/dialog.h"
#include "platform/mfc/message_queue.h"
#include "platform/mfc/modal_loop.h"
#include "platform/win32/synchronization.h"
#include "platform/win32/waits.h"
#include "tests/display/controls/bitmap_menu_test_support.h"
#include "tests/support/unique_name.h"
#include "tools/time_scale.h"

namespace {

// Records what the base frame calls on its derived class. The view writes into the same log, so
// one vector shows the order between a view update ("v" entries) and the timer hook ("h" entries).
class LoggingFrame : public CDspMainFrame {
public:
    LoggingFrame() : CDspMainFrame(R"(C:\P\marivane.exe Headless 1)") {}
    HMENU CreateMainMenu() override
    {
        ++menusMade;
        // An empty menu is enough here, because the tests compare menu handles and do not look at
        // the items of this menu.
        return CreateMenu();
    }
    void RefreshToolbars() override { ++toolbarRefreshes; }
    void LoadSettings(ISettingsProvider*) override { ++loads; }
    void SaveSettings(ISettingsProvider*) override { ++saves; }
    void OnTimerHook(UINT_PTR code) override { log.push_back("h" + std::to_string(code)); }
    void PostNcDestroy() override {} // the test owns the object
    std::vector<std::string> log;
    int loads = 0;
    int saves = 0;
    int menusMade = 0;
    int toolbarRefreshes = 0;
};

// Logs each hint into its frame's log and then passes it on. The draw methods are empty because
// these tests look at hints and clicks, not at pixels.
class LoggingView : public CDspView {
public:
    void OnUpdate(CView* sender, LPARAM hint, CObject* object) override
    {
        // The pointer is null until SetUp assigns it; hints that arrive earlier are passed on but
        // not logged.
        if (frame != nullptr) {
            frame->log.push_back("v" + std::to_string(hint));
        }
        // The base must still get the hint: the standalone test expects IsReady() to become true
        // through it.
        CDspView::OnUpdate(sender, hint, object);
    }
    void DrawBackground(CDC*) override {}
    void DrawData(CDC*) override {}
    LoggingFrame* frame = nullptr;
};

// Makes a window that exists only as a handle and gives it a handler that answers 0 to each
// message. The caller then subclasses the handle, and at the end has to forget its relation and
// clear its handler.
HWND NewHeadlessWindow()
{
    const HWND window = Zav::platform::new_headless_window_handle();
    Zav::platform::register_window_handler(window, [](UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
    return window;
}

// Removes the messages of one kind from the window's queue and returns them in order. A `message`
// of 0 makes both filter bounds zero, which PeekMessage takes as no filter, so TakePosted(window,
// 0) empties the window's queue.
std::vector<MSG> TakePosted(HWND window, UINT message)
{
    std::vector<MSG> taken;
    MSG msg{};
    while (PeekMessageA(&msg, window, message, message, PM_REMOVE)) {
        taken.push_back(msg);
    }
    return taken;
}

// Wires one document, frame and view together over two headless handles, with a settings folder of
// their own for each test. Frame and view are members of the fixture, so nothing may delete them;
// the document is on the heap and TearDown deletes it.
class HeadlessFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string folder = (std::filesystem::temp_directory_path() / "zav-dsp-headless-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so it needs the string's own writable
        // buffer.
        ASSERT_NE(nullptr, ::mkdtemp(folder.data()));
        // Kept only once the folder exists, so TearDown cannot be handed the unfilled pattern as a
        // path.
        folder_ = folder;
        ::setenv("ZAV_REGISTRY_DIR", folder_.c_str(), 1);
        Zav::project_settings::set_settings_event_name(zav_test::UniqueName("settings"));
        doc_ = new CDspDoc;
        frameWindow_ = NewHeadlessWindow();
        viewWindow_ = NewHeadlessWindow();
        // The view becomes the frame's child under AFX_IDW_PANE_FIRST, the id MFC uses for the
        // main pane of a frame.
        Zav::platform::set_window_relation(viewWindow_, frameWindow_, AFX_IDW_PANE_FIRST);
        // From here on a message sent to the handle reaches the C++ object, which is what Code()
        // and the SendMessage calls of the tests rely on.
        ASSERT_TRUE(frame_.SubclassWindow(frameWindow_));
        ASSERT_TRUE(view_.SubclassWindow(viewWindow_));
        view_.frame = &frame_;
        doc_->AddView(&view_);
        frame_.SetActiveView(&view_);
    }
    void TearDown() override
    {
        // The links are undone in the reverse order of SetUp. The document has to let go of the
        // view before it is deleted, since the view is a member that lives longer than the
        // document.
        frame_.SetActiveView(nullptr);
        if (doc_ != nullptr) {
            doc_->RemoveView(&view_);
            delete doc_;
        }
        view_.UnsubclassWindow();
        frame_.UnsubclassWindow();
        // Both objects give up their handles here, so their destructors, which run after TearDown,
        // have no window left to act on.
        view_.Detach();
        frame_.Detach();
        for (HWND window : {viewWindow_, frameWindow_}) {
            ::KillTimer(window, Zav::display::kRefreshTimerId);
            // The tests share one thread and so one message queue; a message left here could be
            // read by a later test.
            TakePosted(window, 0);
            Zav::platform::forget_window_relation(window);
            Zav::platform::register_window_handler(window, nullptr);
        }
        ::unsetenv("ZAV_REGISTRY_DIR");
        // With an error code remove_all does not throw, so a folder that cannot be removed does
        // not fail the test.
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    // Sends the code the way a timer would, as the wParam of WM_TIMER. SendMessage returns after
    // the handling, so the log is complete when Code() returns.
    void Code(UINT_PTR code) { frame_.SendMessage(WM_TIMER, code); }

    std::string folder_;
    CDspDoc* doc_ = nullptr;
    HWND frameWindow_ = nullptr;
    HWND viewWindow_ = nullptr;
    LoggingFrame frame_;
    LoggingView view_;
};

TEST_F(HeadlessFrame, CodesBecomeHintsAndTheRefreshTickOnlySetsTheEvent)
{
    EXPECT_FALSE(frame_.IsWindowVisible());
    for (UINT_PTR code : {1, 2, 3, 5, 6, 9}) {
        Code(code);
    }
    // Five of the six codes give two entries each, the view's hint before the frame's hook. Code 3
    // leaves no entry at all, which makes ten.
    EXPECT_EQ((std::vector<std::string>{"v1", "h1", "v2", "h2", "v5", "h5", "v6", "h6", "v9", "h9"}), frame_.log);
    EXPECT_TRUE(frame_.IsWindowVisible());
    EXPECT_EQ(1, frame_.m_bFirstShow);
    // The settings folder is new, so there is nothing to load: no LoadSettings call comes and
    // m_bFirstShow keeps its 1.
    EXPECT_EQ(0, frame_.loads);
    EXPECT_EQ(Zav::display::kRefreshTimerId, frame_.m_nRefreshTimer);
    ASSERT_NE(nullptr, frame_.m_pReadDataEvent);
    EXPECT_STREQ(Zav::display::ReadDataEventName(), frame_.m_pReadDataEvent->GetName());

    ::ResetEvent(frame_.m_pReadDataEvent->GetHandle());
    // The event was reset by hand just before, so the wait below can succeed only if this code set
    // it. The wait has a zero timeout and therefore only polls.
    Code(3);
    EXPECT_EQ(static_cast<DWORD>(WAIT_OBJECT_0), WaitForSingleObject(frame_.m_pReadDataEvent->GetHandle(), 0));
    // Still the ten entries from before: the second code 3 reached neither the view nor the hook.
    EXPECT_EQ(10u, frame_.log.size());

    // The refresh timer's ticks arrive as WM_TIMER 3 at the rate's interval.
    frame_.SetRefreshRate(10.0f);
    ::ResetEvent(frame_.m_pReadDataEvent->GetHandle());
    MSG tick{};
    bool ticked = false;
    // At a rate of 10 the interval is 100 ms, so a limit of 1000 ms, scaled for slow machines,
    // leaves room for several ticks before the test gives up.
    const ULONGLONG end = GetTickCount64() + Zav::tools::ScaledMs(1000);
    while (!ticked && GetTickCount64() < end) {
        Sleep(10);
        // The tick is taken from the queue and not dispatched, so this checks the timer itself.
        // WM_TIMER messages with another id are removed and skipped, and the loop goes on.
        ticked = PeekMessageA(&tick, frameWindow_, WM_TIMER, WM_TIMER, PM_REMOVE) && tick.wParam == 3;
    }
    EXPECT_TRUE(ticked);
}

// A close that waits for a modal dialog (the controller's exit while the user
// has one open) saves nothing yet; the window settings are saved once, when
// the close comes again after the dialog and the frame really closes.
TEST_F(HeadlessFrame, ACloseThatWaitsForADialogSavesTheSettingsOnceWhenTheFrameCloses)
{
    // Uses a frame and window of its own, because a real close may take the window away while
    // TearDown still works on the fixture's.
    LoggingFrame closing;
    const HWND window = NewHeadlessWindow();
    ASSERT_TRUE(closing.SubclassWindow(window));
    {
        // The object stands for an open dialog as long as it lives; the end of this scope is the
        // moment the dialog closes.
        const Zav::platform::ModalLoop dialog([] {});
        closing.SendMessage(WM_CLOSE);
        EXPECT_EQ(0, closing.saves) << "saved while the close waits for the dialog";
    }
    EXPECT_EQ(0, closing.saves);
    // The delayed close is posted, not sent. No message loop runs here, so the test takes it from
    // the queue and sends the close itself.
    ASSERT_EQ(1u, TakePosted(window, WM_CLOSE).size()) << "the close comes again after the dialog";
    closing.SendMessage(WM_CLOSE);
    EXPECT_EQ(1, closing.saves);
    // After the real close the object may already have lost its handle; the queue and the
    // registrations below are cleaned through the local copy.
    if (closing.m_hWnd != nullptr) {
        closing.UnsubclassWindow();
        closing.Detach();
    }
    TakePosted(window, 0);
    Zav::platform::forget_window_relation(window);
    Zav::platform::register_window_handler(window, nullptr);
}

TEST_F(HeadlessFrame, AfterTheWindowIsGoneOnlyTheHookHearsTheCodes)
{
    ::DestroyWindow(frameWindow_);
    // Entries written while the window was being destroyed do not count; only the two direct calls
    // below do.
    frame_.log.clear();
    // OnTimer is called directly, as there is no window left to send WM_TIMER to.
    frame_.OnTimer(5);
    frame_.OnTimer(1);
    EXPECT_EQ((std::vector<std::string>{"h5", "h1"}), frame_.log);
    // No code ran before the window went, so a null pointer shows that code 1 creates no event
    // without a window.
    EXPECT_EQ(nullptr, frame_.m_pReadDataEvent);
}

TEST_F(HeadlessFrame, AlwaysOnTopTransparencyAndTheSuiteMessageKeepTheirState)
{
    // The command is a toggle: the first one sets WS_EX_TOPMOST and the second clears it again.
    frame_.SendMessage(WM_COMMAND, Zav::display::kCmdAlwaysOnTop);
    EXPECT_TRUE(frame_.GetExStyle() & WS_EX_TOPMOST);
    frame_.SendMessage(WM_COMMAND, Zav::display::kCmdAlwaysOnTop);
    EXPECT_FALSE(frame_.GetExStyle() & WS_EX_TOPMOST);

    // In mode 2 the percentage has no effect: the flags hold the colour key alone, although 30 is
    // passed.
    frame_.SetTransparency(2, 30, 1, 0xFFFFFF);
    COLORREF key = 0;
    BYTE alpha = 0;
    DWORD flags = 0;
    ASSERT_TRUE(frame_.GetLayeredWindowAttributes(&key, &alpha, &flags));
    EXPECT_EQ(static_cast<DWORD>(LWA_COLORKEY), flags);
    EXPECT_EQ(0xFFFFFFu, key);
    frame_.SetTransparency(1, 80, 1, 0xFFFFFF);
    ASSERT_TRUE(frame_.GetLayeredWindowAttributes(&key, &alpha, &flags));
    // 80 percent transparent leaves 20 percent of 255, which is 51.
    EXPECT_EQ(51, alpha);
    frame_.SetTransparency(0, 80, 1, 0xFFFFFF);
    EXPECT_FALSE(frame_.GetExStyle() & WS_EX_LAYERED);

    // Empties the timer messages first, so that the single one counted below comes from the suite
    // message.
    TakePosted(frameWindow_, WM_TIMER);
    EXPECT_EQ(-1, frame_.SendMessage(CDspApp::GetZavMessage()));
    EXPECT_EQ(1, frame_.toolbarRefreshes);
    const std::vector<MSG> posted = TakePosted(frameWindow_, WM_TIMER);
    ASSERT_EQ(1u, posted.size());
    // The suite message is answered with -1 at once, and a WM_TIMER with code 10 is left in the
    // queue for later handling.
    EXPECT_EQ(10u, posted[0].wParam);
    EXPECT_NE(nullptr, ::GetMenu(frameWindow_));
}

TEST_F(HeadlessFrame, MenuAndTitleOffThenAClickDragsAndADoubleClickRestores)
{
    // The caption style is set first, because otherwise the check that the command removes it
    // would prove nothing.
    frame_.ModifyStyle(0, WS_CAPTION);
    frame_.SendMessage(WM_COMMAND, Zav::display::kCmdMenuAndTitle);
    EXPECT_EQ(0, frame_.m_bMenuAndTitle);
    EXPECT_FALSE(frame_.GetStyle() & WS_CAPTION);
    EXPECT_EQ(nullptr, ::GetMenu(frameWindow_));
    EXPECT_EQ(nullptr, frame_.m_hMenuDefault);

    // Without a title bar there is nothing to drag the window by, so a press in the view is turned
    // into a caption press that is posted to the frame.
    view_.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(15, 25));
    const std::vector<MSG> drags = TakePosted(frameWindow_, WM_NCLBUTTONDOWN);
    ASSERT_EQ(1u, drags.size());
    EXPECT_EQ(static_cast<WPARAM>(HTCAPTION), drags[0].wParam);

    view_.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(15, 25));
    // Drops any drag message that came with the double click, so that the last check counts only
    // the press after it.
    TakePosted(frameWindow_, WM_NCLBUTTONDOWN);
    EXPECT_EQ(1, frame_.m_bMenuAndTitle);
    EXPECT_TRUE(frame_.GetStyle() & WS_CAPTION);
    EXPECT_NE(nullptr, ::GetMenu(frameWindow_));
    EXPECT_EQ(::GetMenu(frameWindow_), frame_.m_hMenuDefault);
    view_.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(15, 25));
    // With the title back, a press in the view is an ordinary click again and must not start a
    // drag.
    EXPECT_TRUE(TakePosted(frameWindow_, WM_NCLBUTTONDOWN).empty());
}

TEST_F(HeadlessFrame, TheStandaloneStartUsesTimerFifteenAndNoEvent)
{
    Code(14);
    EXPECT_EQ(1, frame_.m_bStandalone);
    // This timer has another id than the one TearDown kills, so the test has to kill it itself
    // before it ends.
    EXPECT_EQ(Zav::display::kStandaloneRefreshTimerId, frame_.m_nRefreshTimer);
    EXPECT_EQ(nullptr, frame_.m_pReadDataEvent);
    EXPECT_TRUE(view_.IsReady());
    ::KillTimer(frameWindow_, Zav::display::kStandaloneRefreshTimerId);
}

} // namespace

// The refresh-rate and transparency commands show their dialogs with the
// frame's values; OK applies what the user chose, Cancel leaves everything.
// Each transparency mode replaces the window's layered state of the one
// before, in either direction: a transparent window has only the alpha, a
// transparent background only the colour key, a normal window neither; each
// change gives the views hint 6.
TEST_F(HeadlessFrame, EachTransparencyModeReplacesTheLayeredStateBefore)
{
    // Each sequence starts from mode 0. They cover leaving both transparent modes, changing
    // between them in both directions, and setting the same mode twice, as in {2, 2, 0, 0}.
    const std::vector<std::vector<int>> sequences = {{2, 0}, {1, 0}, {1, 2}, {2, 1}, {1, 2, 1, 0}, {2, 2, 0, 0}};
    for (const std::vector<int>& sequence : sequences) {
        std::string path = "0";
        for (const int mode : sequence) {
            path += " -> " + std::to_string(mode);
            // Cleared before each change, so exactly one "v6" must come from this step, even when
            // the mode stays the same.
            frame_.log.clear();
            frame_.SetTransparency(mode, 30, 1, RGB(10, 20, 30));
            EXPECT_EQ((std::vector<std::string>{"v6"}), frame_.log) << path;
            COLORREF key = 0;
            BYTE alpha = 0;
            DWORD flags = 0;
            const BOOL layered = frame_.GetLayeredWindowAttributes(&key, &alpha, &flags);
            EXPECT_EQ(mode != 0, (frame_.GetExStyle() & WS_EX_LAYERED) != 0) << path;
            EXPECT_EQ(mode != 0, layered != FALSE) << path;
            if (mode == 1) {
                EXPECT_EQ(static_cast<DWORD>(LWA_ALPHA), flags) << path;
                // 30 percent transparent leaves 70 percent of 255, that is 178.5, cut to 178.
                EXPECT_EQ(178, alpha) << path;
            } else if (mode == 2) {
                EXPECT_EQ(static_cast<DWORD>(LWA_COLORKEY), flags) << path;
                EXPECT_EQ(RGB(10, 20, 30), key) << path;
            }
        }
        // Brings the window back to normal for the next sequence; the hint it logs is cleared by
        // that sequence's first step.
        frame_.SetTransparency(0, 30, 1, 0xFFFFFF);
    }
}

TEST_F(HeadlessFrame, RefreshRateAndTransparencyCommandsOpenTheirDialogs)
{
    frame_.m_fRefreshRate = 3.0f;
    frame_.m_nColorKind = 1;
    CString shownRate;
    // The driver plays the user while the command is being handled, so when SendMessage returns
    // the dialog has been answered and closed.
    Zav::platform::set_dialog_driver([&](CDialog& d) {
        // The text is read before anything is typed, so it is the frame's own value: 3.0 shows as
        // "3".
        d.GetDlgItemText(CDiaDspRefreshRate::kRateEdit, shownRate);
        Zav::platform::DialogType(d, CDiaDspRefreshRate::kRateEdit, "2.5");
        Zav::platform::DialogClick(d, IDCANCEL);
    });
    frame_.SendMessage(WM_COMMAND, Zav::display::kCmdRefreshRate);
    EXPECT_STREQ("3", shownRate.GetString());
    EXPECT_FLOAT_EQ(3.0f, frame_.m_fRefreshRate);

    Zav::platform::set_dialog_driver([](CDialog& d) {
        Zav::platform::DialogType(d, CDiaDspRefreshRate::kRateEdit, "2.5");
        Zav::platform::DialogClick(d, IDOK);
    });
    frame_.SendMessage(WM_COMMAND, Zav::display::kCmdRefreshRate);
    EXPECT_FLOAT_EQ(2.5f, frame_.m_fRefreshRate);
    EXPECT_NE(0u, frame_.m_nRefreshTimer);

    frame_.m_nTransparencyMode = 0;
    frame_.m_nTransparencyPercent = 30;
    frame_.m_crTransparencyColor = 0xFFFFFF;
    int shownMode = -1;
    Zav::platform::set_dialog_driver([&](CDialog& d) {
        // The cast relies on kCmdTransparency opening this dialog class; no other dialog may come
        // up while this driver is set.
        shownMode = static_cast<CDiaDspTransparency&>(d).m_nMode;
        Zav::platform::DialogClick(d, CDiaDspTransparency::kTransparentWindow);
        Zav::platform::DialogClick(d, IDCANCEL);
    });
    frame_.SendMessage(WM_COMMAND, Zav::display::kCmdTransparency);
    EXPECT_EQ(0, shownMode);
    EXPECT_EQ(0, frame_.m_nTransparencyMode);
    EXPECT_FALSE(frame_.GetExStyle() & WS_EX_LAYERED);

    frame_.log.clear();
    Zav::platform::set_dialog_driver([](CDialog& d) {
        Zav::platform::DialogClick(d, CDiaDspTransparency::kTransparentWindow);
        Zav::platform::DialogType(d, CDiaDspTransparency::kPercentEdit, "80");
        Zav::platform::DialogClick(d, IDOK);
    });
    frame_.SendMessage(WM_COMMAND, Zav::display::kCmdTransparency);
    // Without this the driver would stay set and answer a dialog opened by a later test.
    Zav::platform::set_dialog_driver(nullptr);
    EXPECT_EQ(1, frame_.m_nTransparencyMode);
    EXPECT_EQ(80, frame_.m_nTransparencyPercent);
    // Only the mode and the percentage were changed in the dialog, so OK must hand the colour back
    // as it was.
    EXPECT_EQ(0xFFFFFFu, frame_.m_crTransparencyColor);
    COLORREF key = 0;
    BYTE alpha = 0;
    DWORD flags = 0;
    ASSERT_TRUE(frame_.GetLayeredWindowAttributes(&key, &alpha, &flags));
    EXPECT_EQ(51, alpha);
    EXPECT_EQ((std::vector<std::string>{"v6"}), frame_.log);
}

// ---- Bitmap-menu popups ------------------------------------------------------------------------

namespace {

// A bar "File" {Open, "Show &Status"} as a bitmap menu from a registered template.
void LoadSmallBitmapBar(CBitmapMenu& bar)
{
    constexpr UINT kId = 46900;
    bitmap_menu_test::RegisterMenu(kId, bitmap_menu_test::MenuTemplate()
                                            .Popup(u"File", true)
                                            .Item(101, u"Open")
                                            .Item(103, u"Show &Status", true)
                                            .Bytes());
    // A fatal assertion leaves only this helper, not the test that called it, so callers check the
    // popup they get before using it.
    ASSERT_TRUE(bar.LoadMenuResource(kId));
}

} // namespace

TEST_F(HeadlessFrame, OpeningABitmapPopupSynchronisesItButNotTheSystemMenu)
{
    CBitmapMenu bar;
    LoadSmallBitmapBar(bar);
    auto* file = dynamic_cast<CBitmapMenu*>(bar.GetSubMenu(0));
    ASSERT_NE(nullptr, file);
    // The item is put straight into the Windows menu, between the two others, so the object's own
    // list still has two entries until the popup is synchronised.
    ASSERT_TRUE(file->InsertMenu(1, MF_BYPOSITION | MF_STRING, 49015, "Always on Top"));

    // The high word of lParam tells whether the popup is the system menu; TRUE here must leave the
    // list alone.
    frame_.SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(file->m_hMenu), MAKELPARAM(0, TRUE));
    EXPECT_EQ(2, file->m_items.GetSize()) << "the system menu is left alone";

    frame_.SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(file->m_hMenu), MAKELPARAM(0, FALSE));
    // Now the list has three entries with the new one at its place, index 1. The item has become
    // owner-drawn, yet its text can still be read.
    ASSERT_EQ(3, file->m_items.GetSize());
    EXPECT_EQ(49015u, file->m_items.GetAt(1)->m_commandId);
    EXPECT_NE(0u, file->GetMenuState(49015, MF_BYCOMMAND) & MF_OWNERDRAW);
    CString text;
    file->GetMenuString(49015, text, MF_BYCOMMAND);
    EXPECT_STREQ("Always on Top", text.GetString());

    CMenu foreign;
    ASSERT_TRUE(foreign.CreatePopupMenu());
    ASSERT_TRUE(foreign.AppendMenu(MF_STRING, 7, "Plain"));
    frame_.SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(foreign.m_hMenu), MAKELPARAM(0, FALSE));
    EXPECT_EQ(0u, foreign.GetMenuState(7, MF_BYCOMMAND) & MF_OWNERDRAW) << "not a bitmap-menu popup";
}

TEST_F(HeadlessFrame, MnemonicsOfBitmapPopupsComeFromTheirTexts)
{
    CBitmapMenu bar;
    LoadSmallBitmapBar(bar);
    const HMENU file = ::GetSubMenu(bar.m_hMenu, 0);
    // 's' matches the S marked in "Show &Status" without regard to case. The low word of the
    // answer is that item's position, 1, and the high word tells Windows to execute it.
    EXPECT_EQ(MAKELRESULT(1, MNC_EXECUTE),
              frame_.SendMessage(WM_MENUCHAR, MAKEWPARAM('s', MF_POPUP), reinterpret_cast<LPARAM>(file)));
    EXPECT_EQ(0, frame_.SendMessage(WM_MENUCHAR, MAKEWPARAM('q', MF_POPUP), reinterpret_cast<LPARAM>(file)));

    CMenu foreign;
    ASSERT_TRUE(foreign.CreatePopupMenu());
    ASSERT_TRUE(foreign.AppendMenu(MF_STRING, 7, "&Save"));
    // The text "&Save" would match 's', so the 0 shows that the frame looks only into bitmap-menu
    // popups.
    EXPECT_EQ(0, frame_.SendMessage(WM_MENUCHAR, MAKEWPARAM('s', MF_POPUP), reinterpret_cast<LPARAM>(foreign.m_hMenu)))
        << "a foreign popup gets the default answer";
}

TEST_F(HeadlessFrame, PopupItemsAreMeasuredByTheMainMenuObject)
{
    CBitmapMenu bar;
    LoadSmallBitmapBar(bar);
    auto* file = dynamic_cast<CBitmapMenu*>(bar.GetSubMenu(0));
    ASSERT_NE(nullptr, file);
    // A popup item inside "File": its item id is the popup's handle.
    auto* more = new CBitmapMenu; // owned by `file`
    ASSERT_TRUE(more->CreatePopupMenu());
    ASSERT_TRUE(file->AppendItem(L"More", MF_POPUP, reinterpret_cast<UINT_PTR>(more->m_hMenu)));
    frame_.m_mainMenu.m_imageWidth = 40; // tells the measurer apart

    // Windows gives a popup item's handle as its id, and the field has only 32 bits, hence the
    // cast. Index 2 is the item just appended after "Open" and "Show &Status".
    MEASUREITEMSTRUCT popupItem{ODT_MENU, 0, static_cast<UINT>(reinterpret_cast<UINT_PTR>(more->m_hMenu)), 0, 0,
                                reinterpret_cast<ULONG_PTR>(file->m_items.GetAt(2))};
    // Copied before any measuring, so both structures start with zero sizes and differ only in who
    // measures them.
    MEASUREITEMSTRUCT expected = popupItem;
    frame_.m_mainMenu.MeasureItem(&expected);
    frame_.SendMessage(WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&popupItem));
    EXPECT_EQ(expected.itemWidth, popupItem.itemWidth);
    EXPECT_EQ(expected.itemHeight, popupItem.itemHeight);
    MEASUREITEMSTRUCT byPopup = expected;
    file->MeasureItem(&byPopup);
    // The popup object still has its own image width, so its result differs from that of the main
    // menu object with 40.
    EXPECT_NE(byPopup.itemWidth, popupItem.itemWidth) << "not the popup's own measure";

    MEASUREITEMSTRUCT command{ODT_MENU, 0, 101, 0, 0, reinterpret_cast<ULONG_PTR>(file->m_items.GetAt(0))};
    frame_.SendMessage(WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&command));
    EXPECT_EQ(0u, command.itemWidth) << "a command item of a menu the window does not show: base handling";
}

TEST_F(HeadlessFrame, DrawItemReachesThePopupsOwnObject)
{
    CBitmapMenu bar;
    LoadSmallBitmapBar(bar);
    auto* file = dynamic_cast<CBitmapMenu*>(bar.GetSubMenu(0));
    ASSERT_NE(nullptr, file);
    CDC canvas;
    // A new memory DC holds a 1 x 1 monochrome bitmap, so a 32-bit bitmap has to be selected
    // before colours can be read back.
    canvas.CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    bitmap.CreateBitmap(100, 30, 1, 32, nullptr);
    CBitmap* previous = canvas.SelectObject(&bitmap);
    // Fills the canvas with a colour of its own, so the two pixels checked below must have been
    // painted by the draw message.
    canvas.FillSolidRect(0, 0, 100, 30, RGB(1, 2, 3));
    // For a menu item the hwndItem field carries the menu handle, which is how the frame can find
    // the popup the item belongs to.
    DRAWITEMSTRUCT draw{ODT_MENU, 0, 101, ODA_DRAWENTIRE, ODS_CHECKED, reinterpret_cast<HWND>(file->m_hMenu),
                        canvas.m_hDC, RECT{0, 0, 100, 22}, reinterpret_cast<ULONG_PTR>(file->m_items.GetAt(0))};
    frame_.SendMessage(WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw));
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), canvas.GetPixel(4, 3)) << "the check box of the flat look";
    EXPECT_EQ(GetSysColor(COLOR_MENUTEXT), canvas.GetPixel(9, 9)) << "the mark";
    // The bitmap is destroyed before the DC, as it was declared later, and a bitmap that is still
    // selected cannot be deleted.
    canvas.SelectObject(previous);
}
