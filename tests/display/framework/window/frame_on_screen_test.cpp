// The frame as the X server and a window manager hold it, driven by the
// user's keys: Ctrl+M takes the title bar (the decorations hint a window
// manager reads) and the menu bar away at the same outer size, so the client
// area grows by them, and brings both back; the flag stored clear keeps the
// window undecorated at its stored outer rectangle at the next start; Ctrl+A
// switched off puts the window behind another client's window it covered,
// where it was and as active as it was; a tool bar dragged off the frame by
// its gripper floats in a tool window of the frame's, titled with its name,
// at the drop point and showing all of it, never taking the keyboard from
// the frame, whose accelerators act at once, and comes back so at the next
// start. Run without a window manager and under openbox, xfwm4, metacity and
// fluxbox.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/gdicmn.h>
#include <wx/menu.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "display/framework/dsp_names.h"
#include "platform/ui/frame_placement.h"
#include "platform/ui/frame_surface.h"
#include "platform/ui/keyboard_policy.h"
#include "platform/ui/toolkit.h"
#include "platform/ui/wx_window_system.h"
#include "platform/ui/x_server_answer.h"
#include "platform/ui/x_user_presses.h"
#include "tests/display/framework/window/frame_test_hooks.h"
#include "tests/display/framework/window/frame_window_fixture.h"
#include "tests/display/framework/window/held_events.h"
#include "tests/display/framework/window/window_state_reads.h"
#include "tests/platform/ui/x_typing_client.h"
#include "tests/platform/ui/x_window_state.h"
#include "tests/support/scoped_notice_sink.h"
#include "tests/support/silent_x_server.h"
#include "tools/time_scale.h"

namespace {

using namespace zav_dsp_test;

constexpr int kMotifDecorations = 2; // the decorations field of _MOTIF_WM_HINTS
constexpr unsigned long kKeyM = 0x006d;      // XK_m
constexpr unsigned long kControlL = 0xffe3;  // XK_Control_L

unsigned long XWindowOf(CWnd* window)
{
    auto* top = dynamic_cast<wxTopLevelWindow*>(Zav::ui::WxWindowOf(window->m_hWnd));
    return top != nullptr ? Zav::ui::FrameXWindow(*top) : 0;
}

// The frame extents the window manager gives the window (left, right, top,
// bottom); none without one.
std::vector<unsigned long> Extents(unsigned long window)
{
    return zav_test::PropertyItems(window, "_NET_FRAME_EXTENTS", "CARDINAL");
}

std::vector<unsigned long> MotifHints(unsigned long window)
{
    return zav_test::PropertyItems(window, "_MOTIF_WM_HINTS", "_MOTIF_WM_HINTS");
}

// The window's outer rectangle as the X server shows it: its client
// window's place and size with the frame extents around, where a window
// manager frames it (one may leave the extents of its frame on a window it
// no longer frames).
std::optional<CRect> OuterOnScreen(unsigned long window)
{
    const std::optional<zav_test::RootRect> client = zav_test::RectOnRoot(window);
    if (!client) {
        return std::nullopt;
    }
    std::vector<unsigned long> extents;
    if (zav_test::InsideAFrame(window)) {
        extents = Extents(window);
    }
    extents.resize(4, 0);
    return CRect(client->x - static_cast<LONG>(extents[0]), client->y - static_cast<LONG>(extents[2]),
                 client->x + client->width + static_cast<LONG>(extents[1]),
                 client->y + client->height + static_cast<LONG>(extents[3]));
}

// A floating bar's window as the X server and the window manager hold it.
struct FloatingWindow {
    unsigned long window = 0;
    CPoint corner;     // its outer corner
    CSize client;      // its client's size
    unsigned long owner = 0;
    std::string title;
    bool utility = false;
    bool above = false; // stacked above the frame
    bool viewable = false;
    std::size_t extents = 0; // items of its frame extents
    CPoint known;            // where the program has it
    CSize whole;             // the bar's floating size
    unsigned long frame = 0; // the frame's window
};

std::string Describe(const FloatingWindow& shown, const CPoint& corner)
{
    std::ostringstream text;
    text << "wanted at (" << corner.x << "," << corner.y << "): window " << shown.window << " at (" << shown.corner.x
         << "," << shown.corner.y << "), client " << shown.client.cx << " x " << shown.client.cy << ", owner "
         << shown.owner << ", title \"" << shown.title << "\", utility " << shown.utility << ", above the frame "
         << shown.above << ", viewable " << shown.viewable << ", extents " << shown.extents << ", known at ("
         << shown.known.x << "," << shown.known.y << "), bar " << shown.whole.cx << " x " << shown.whole.cy
         << ", frame " << shown.frame;
    return text.str();
}

// The normal rectangle GetWindowPlacement gives (what the program stores
// at its end).
CRect NormalRectOf(CWnd& frame)
{
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    if (!frame.GetWindowPlacement(&placement)) {
        return CRect();
    }
    return CRect(placement.rcNormalPosition);
}

std::string Describe(const CRect& r)
{
    std::ostringstream text;
    text << r.left << "," << r.top << " " << r.Width() << " x " << r.Height();
    return text.str();
}

// The window manager stopped for as long as this lives (a busy manager,
// late with all it is asked meanwhile), continued when it goes, also when
// an assertion ends the case.
class StoppedWindowManager {
public:
    explicit StoppedWindowManager(pid_t manager) : manager_(manager), stopped_(::kill(manager, SIGSTOP) == 0) {}
    ~StoppedWindowManager()
    {
        if (stopped_) {
            ::kill(manager_, SIGCONT);
        }
    }
    StoppedWindowManager(const StoppedWindowManager&) = delete;
    StoppedWindowManager& operator=(const StoppedWindowManager&) = delete;
    bool Stopped() const { return stopped_; }

private:
    pid_t manager_;
    bool stopped_;
};

class FrameOnScreen : public FrameWindow {
protected:
    // The window manager's process, as tests/support/with_window_manager
    // names it to the command.
    void WindowManagerProcess(pid_t& manager)
    {
        const char* named = std::getenv("ZAV_TEST_WINDOW_MANAGER_PID");
        ASSERT_NE(nullptr, named) << "the window manager's process is not named (tests/support/with_window_manager)";
        manager = static_cast<pid_t>(std::strtol(named, nullptr, 10));
        ASSERT_GT(manager, 0) << "the window manager's process is named '" << named << "'";
    }
    // StartAt, then waits until the placement has settled there; `window`
    // is the frame's X window and `client` its client's rectangle on the root.
    void StartSettledAt(const CRect& place, unsigned long& window, zav_test::RootRect& client)
    {
        ASSERT_NO_FATAL_FAILURE(StartAt(place));
        window = XWindowOf(frame_);
        const std::optional<zav_test::RootRect> onRoot = zav_test::RectOnRoot(window);
        ASSERT_TRUE(onRoot.has_value());
        client = *onRoot;
        ASSERT_TRUE(RunUntil([&] { return Zav::ui::FramePlacementSettled(frame_->m_hWnd); },
                             Zav::tools::ScaledMs(10000)))
            << "the placement never settled";
    }
    // Tells the frame, as a manager that maximises it may before it sets
    // the state, a size as high as the work area with its borders and
    // `wider` than `outer`, its client's top at `clientTop`; returns once
    // the toolkit has taken the size in.
    void TellAWorkAreaHighSize(unsigned long window, const zav_test::RootRect& client, const CRect& outer, int wider,
                               int clientTop)
    {
        const wxRect area = wxDisplay(0U).GetClientArea();
        const int borders = outer.Height() - client.height;
        const CSize told(outer.Width() + wider, area.height);
        ASSERT_TRUE(zav_test::SendConfigureSteps(window, {{client.x, clientTop, client.width + wider, area.height - borders}}));
        ASSERT_TRUE(RunUntil([&] { return WindowRectOf(frame_).Size() == told; }, Zav::tools::ScaledMs(5000)))
            << "the frame never took in the size told";
    }
    static bool MaximisedOnServer(unsigned long window)
    {
        return zav_test::HasAtom(window, "_NET_WM_STATE", "_NET_WM_STATE_MAXIMIZED_VERT") &&
               zav_test::HasAtom(window, "_NET_WM_STATE", "_NET_WM_STATE_MAXIMIZED_HORZ");
    }
    // Asks the manager to un-maximise `window` and waits until the server
    // shows it normal at `outer` (not the toolkit's corner, which xfwm4's
    // change of frame extents with the state may leave behind a while).
    void UnMaximiseTo(unsigned long window, const CRect& outer)
    {
        ASSERT_TRUE(zav_test::AskMaximisedElsewhere(window, false));
        EXPECT_TRUE(RunUntil(
            [&] {
                zav_test::SettleWindowManager(Zav::tools::ScaledMs(1000));
                return !MaximisedOnServer(window) && OuterOnScreen(window) == std::optional<CRect>(outer);
            },
            Zav::tools::ScaledMs(5000)))
            << "un-maximised to the wrong place: " << Where();
    }
    // Starts the display, shows it (code 1), moves it to `place` once a
    // window manager that runs has framed it, and waits until the X server
    // shows it there.
    void StartAt(const CRect& place)
    {
        Start(kRegistryLine);
        Code(1);
        ASSERT_TRUE(RunUntil(
            [&] {
                const unsigned long window = XWindowOf(frame_);
                return zav_test::WindowViewable(window) &&
                       (!zav_test::WindowManagerRuns() || Extents(window).size() == 4);
            },
            Zav::tools::ScaledMs(5000)))
            << "the window was never shown";
        frame_->MoveWindow(place.left, place.top, place.Width(), place.Height());
        ASSERT_TRUE(Settled(place)) << "the window never came to its place";
    }
    // Until the window lies at `outer` on the screen and the program sees it
    // there (and its window manager has answered what it was asked).
    bool Settled(const CRect& outer, int milliseconds = 5000)
    {
        return RunUntil(
            [&] {
                zav_test::SettleWindowManager(Zav::tools::ScaledMs(1000));
                const std::optional<CRect> shown = OuterOnScreen(XWindowOf(frame_));
                return shown && *shown == outer && WindowRectOf(frame_) == outer;
            },
            Zav::tools::ScaledMs(milliseconds));
    }
    // Where the X server shows the window and where the program has it.
    std::string Where()
    {
        std::ostringstream text;
        const std::optional<CRect> shown = OuterOnScreen(XWindowOf(frame_));
        const CRect seen = shown.value_or(CRect());
        const CRect known = WindowRectOf(frame_);
        text << "shown at " << seen.left << "," << seen.top << " " << seen.Width() << " x " << seen.Height()
             << ", the program has " << known.left << "," << known.top << " " << known.Width() << " x "
             << known.Height();
        return text.str();
    }
    // Starts the display at `outer`, takes title and menu away (Ctrl+M) and
    // ends it, which stores it so; `decorated` gets the window's decorations
    // hint as it was shown.
    void StoreWithoutTitleAndMenu(const CRect& outer, std::vector<unsigned long>* decorated = nullptr)
    {
        ASSERT_NO_FATAL_FAILURE(StartAt(outer));
        if (decorated != nullptr) {
            *decorated = MotifHints(XWindowOf(frame_));
            ASSERT_EQ(5u, decorated->size());
            ASSERT_NE(0u, (*decorated)[kMotifDecorations]) << "the window starts decorated";
        }
        PressCtrl('m');
        ASSERT_TRUE(RunUntil([&] { return frame_->m_bMenuAndTitle == 0; }, Zav::tools::ScaledMs(3000)));
        ASSERT_TRUE(Settled(outer)) << Where();
        Close(); // saves
    }
    // The user presses Ctrl+`key` in the frame: it has the X focus, the keys
    // go through the X server.
    void PressCtrl(char key)
    {
        ASSERT_TRUE(zav_test::SetInputFocus(XWindowOf(frame_)));
        ASSERT_TRUE(RunUntil([&] { return zav_test::KeysGoTo(XWindowOf(frame_)); }, Zav::tools::ScaledMs(3000)));
        wxUIActionSimulator().Char(key, wxMOD_CONTROL);
    }
    FloatingWindow Floating()
    {
        FloatingWindow shown;
        const HWND holder = ::GetParent(frame_->tools.m_hWnd);
        if (holder == nullptr || holder == frame_->m_hWnd) {
            return shown;
        }
        shown.window = XWindowOf(CWnd::FromHandle(holder));
        if (const std::optional<CRect> outer = OuterOnScreen(shown.window)) {
            shown.corner = outer->TopLeft();
        }
        if (const std::optional<zav_test::RootRect> client = zav_test::RectOnRoot(shown.window)) {
            shown.client = CSize(client->width, client->height);
        }
        shown.owner = zav_test::TransientFor(shown.window);
        shown.title = zav_test::WindowTitle(shown.window);
        shown.utility = zav_test::HasAtom(shown.window, "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_UTILITY");
        shown.above = zav_test::StackedAbove(shown.window, XWindowOf(frame_));
        shown.viewable = zav_test::WindowViewable(shown.window);
        shown.extents = Extents(shown.window).size();
        shown.known = frame_->tools.FloatPosition();
        shown.whole = frame_->tools.CalcFixedLayout(FALSE, TRUE);
        shown.frame = XWindowOf(frame_);
        return shown;
    }
    // Until the bar floats in its own window at `corner` as the wanted
    // window: owned by the frame, titled with the bar's name, a utility
    // window above the frame, its client the bar's whole floating size.
    bool FloatsAt(const CPoint& corner, FloatingWindow& shown)
    {
        return RunUntil(
            [&] {
                zav_test::SettleWindowManager(Zav::tools::ScaledMs(1000));
                if (!frame_->tools.IsFloating()) {
                    return false;
                }
                shown = Floating();
                const bool framed = !zav_test::WindowManagerRuns() || shown.extents == 4;
                return shown.window != 0 && shown.viewable && framed && shown.known == corner &&
                       shown.corner == corner && shown.client == shown.whole && shown.owner == shown.frame &&
                       shown.title == kToolBarName && shown.utility && shown.above;
            },
            Zav::tools::ScaledMs(5000));
    }
    // The user presses the left button at `from`, drags to `to` and lets go
    // there (screen points), as the X server sees a mouse.
    void Drag(const CPoint& from, const CPoint& to)
    {
        wxUIActionSimulator mouse;
        ASSERT_TRUE(mouse.MouseMove(from.x, from.y));
        ASSERT_TRUE(RunUntil([&] { return wxGetMousePosition() == wxPoint(from.x, from.y); },
                             Zav::tools::ScaledMs(3000)))
            << "the pointer never came to the gripper";
        ASSERT_TRUE(mouse.MouseDown());
        ASSERT_TRUE(RunUntil([&] { return frame_->tools.m_pDockContext->m_bDragging != FALSE; },
                             Zav::tools::ScaledMs(3000)))
            << "the press on the gripper at (" << from.x << "," << from.y << ") started no drag";
        // The bar follows the pointer through a point on the way and to the end.
        for (const CPoint& at : {CPoint((from.x + to.x) / 2, (from.y + to.y) / 2), to}) {
            ASSERT_TRUE(mouse.MouseMove(at.x, at.y));
            ASSERT_TRUE(RunUntil([&] { return CPoint(frame_->tools.m_pDockContext->m_ptLast) == at; },
                                 Zav::tools::ScaledMs(3000)))
                << "the drag never reached (" << at.x << "," << at.y << ")";
        }
        ASSERT_TRUE(mouse.MouseUp());
        ASSERT_TRUE(RunUntil([&] { return frame_->tools.m_pDockContext->m_bDragging == FALSE; },
                             Zav::tools::ScaledMs(3000)))
            << "the release never ended the drag";
    }
    // Without a window manager nobody gives a window the keyboard (the
    // keys follow the pointer): the user's session has given it to the
    // frame, as the X input focus.
    void KeysToTheFrameWithoutAManager()
    {
        if (!zav_test::WindowManagerRuns()) {
            ASSERT_TRUE(zav_test::SetInputFocus(XWindowOf(frame_)));
        }
    }
    // The floating bar's window never takes the keyboard: the frame keeps
    // it, with the focus on a window of its own, so the frame's
    // accelerators act at once, without a click into it first (Ctrl+M
    // twice: title and menu away and back).
    void ExpectTheKeysStayWithTheFrame(const FloatingWindow& shown, const char* when)
    {
        SCOPED_TRACE(when);
        const unsigned long window = XWindowOf(frame_);
        Zav::ui::SyncWithServer();
        EXPECT_TRUE(zav_test::SettleWindowManager(Zav::tools::ScaledMs(5000))) << "the window manager did not answer";
        EXPECT_TRUE(RunUntil([&] { return zav_test::ActiveWithTheKeys(window); }, Zav::tools::ScaledMs(3000)))
            << "the frame lost the keyboard: the keys go to the floating bar " << zav_test::KeysGoTo(shown.window)
            << ", active window " << zav_test::ActiveWindow() << ", the bar's " << shown.window << ", the frame's "
            << window;
        EXPECT_FALSE(zav_test::KeysGoTo(shown.window));
        EXPECT_NE(shown.window, zav_test::ActiveWindow());
        const CRect outer = WindowRectOf(frame_);
        for (const int menuAndTitle : {0, 1}) {
            ASSERT_TRUE(zav_test::PressKeyThroughServer(kKeyM, {kControlL}));
            EXPECT_TRUE(RunUntil([&] { return frame_->m_bMenuAndTitle == menuAndTitle; }, Zav::tools::ScaledMs(3000)))
                << "Ctrl+M never reached the frame";
            EXPECT_TRUE(Settled(outer)) << "the frame's outer rectangle changed";
        }
    }
    // A point on the bar's gripper (before its client, inside its border),
    // once the frame's layout holds for the window as shown: the toolkit
    // adds the menu bar after the first show, and the bars move down by it.
    CPoint Gripper()
    {
        EXPECT_TRUE(RunUntil(
            [&] {
                auto* top = dynamic_cast<wxFrame*>(Zav::ui::WxWindowOf(frame_->m_hWnd));
                const wxMenuBar* menus = top != nullptr ? top->GetMenuBar() : nullptr;
                const std::optional<zav_test::RootRect> shown = zav_test::RectOnRoot(XWindowOf(frame_));
                return menus != nullptr && shown && menus->GetSize().y > 1 &&
                       ClientRectOf(frame_).Height() == shown->height - menus->GetSize().y;
            },
            Zav::tools::ScaledMs(3000)))
            << "the frame's client never lay below its menu bar";
        const CRect bar = WindowRectOf(&frame_->tools);
        return CPoint(bar.left + 4, bar.top + bar.Height() / 2);
    }
};

TEST_F(FrameOnScreen, CtrlMTakesTitleAndMenuAwayAtTheSameOuterSizeAndBringsThemBack)
{
    const CRect outer(200, 150, 800, 600);
    StartAt(outer);
    const unsigned long window = XWindowOf(frame_);
    const std::vector<unsigned long> hints = MotifHints(window);
    ASSERT_EQ(5u, hints.size());
    ASSERT_NE(0u, hints[kMotifDecorations]) << "the window starts decorated";
    const std::vector<unsigned long> extents = Extents(window);
    const CRect client = ClientRectOf(frame_);
    ASSERT_NE(nullptr, ::GetMenu(frame_->m_hWnd));
    ASSERT_LT(client.Height(), outer.Height()) << "the menu bar (and a title bar) take their rows";

    PressCtrl('m');
    ASSERT_TRUE(RunUntil([&] { return frame_->m_bMenuAndTitle == 0; }, Zav::tools::ScaledMs(3000)))
        << "Ctrl+M never reached the frame";
    EXPECT_EQ(nullptr, ::GetMenu(frame_->m_hWnd));
    EXPECT_TRUE(RunUntil([&] { return MotifHints(window).size() == 5 && MotifHints(window)[kMotifDecorations] == 0; },
                         Zav::tools::ScaledMs(3000)))
        << "the window manager is never asked for an undecorated window";
    std::vector<unsigned long> undecorated = hints;
    undecorated[kMotifDecorations] = 0;
    EXPECT_EQ(undecorated, MotifHints(window)) << "only the decorations change";
    if (zav_test::WindowManagerRuns()) {
        EXPECT_TRUE(RunUntil(
            [&] { return Extents(window) == std::vector<unsigned long>(4, 0) || !zav_test::InsideAFrame(window); },
            Zav::tools::ScaledMs(5000)))
            << "the window manager keeps a frame around the window";
    }
    EXPECT_TRUE(Settled(outer)) << "the outer rectangle changed: " << Where();
    // Title bar, borders and menu bar gone: the client area is the whole window.
    EXPECT_TRUE(RunUntil([&] { return ClientRectOf(frame_) == CRect(0, 0, outer.Width(), outer.Height()); }))
        << "client " << ClientRectOf(frame_).Width() << " x " << ClientRectOf(frame_).Height();

    PressCtrl('m');
    ASSERT_TRUE(RunUntil([&] { return frame_->m_bMenuAndTitle == 1; }, Zav::tools::ScaledMs(3000)));
    EXPECT_NE(nullptr, ::GetMenu(frame_->m_hWnd));
    EXPECT_TRUE(RunUntil([&] { return MotifHints(window) == hints; }, Zav::tools::ScaledMs(3000)));
    EXPECT_TRUE(RunUntil([&] { return Extents(window) == extents; }, Zav::tools::ScaledMs(5000)));
    EXPECT_TRUE(Settled(outer)) << "the outer rectangle changed: " << Where();
    EXPECT_TRUE(RunUntil([&] { return ClientRectOf(frame_) == client; }))
        << "client " << ClientRectOf(frame_).Width() << " x " << ClientRectOf(frame_).Height();
}

// A busy window manager handles the decorations' change late: the frame
// asked its outer rectangle at once, which the manager, stopped meanwhile,
// then grants the old frame before it takes the frame away or puts one
// around the window again (metacity keeps the client where it was then).
// The outer rectangle stays all the same, each way.
TEST_F(FrameOnScreen, CtrlMKeepsTheOuterRectangleWhenTheWindowManagerHandlesItLate)
{
    if (!zav_test::WindowManagerRuns()) {
        GTEST_SKIP() << "no window manager runs to be late";
    }
    pid_t manager = 0;
    ASSERT_NO_FATAL_FAILURE(WindowManagerProcess(manager));
    const CRect outer(200, 150, 800, 600);
    StartAt(outer);
    const unsigned long window = XWindowOf(frame_);
    for (const int menuAndTitle : {0, 1}) {
        SCOPED_TRACE(menuAndTitle == 0 ? "taken away" : "brought back");
        {
            // Stopped until the program has asked all it asks at once.
            const StoppedWindowManager stopped(manager);
            ASSERT_TRUE(stopped.Stopped());
            PressCtrl('m');
            ASSERT_TRUE(RunUntil([&] { return frame_->m_bMenuAndTitle == menuAndTitle; }, Zav::tools::ScaledMs(3000)))
                << "Ctrl+M never reached the frame";
            // Undecorated, the client takes the whole outer rectangle at
            // once: asked before the manager has read the change.
            ASSERT_TRUE(RunUntil(
                [&] {
                    const std::vector<unsigned long> hints = MotifHints(window);
                    return hints.size() == 5 && (hints[kMotifDecorations] != 0) == (menuAndTitle == 1) &&
                           (menuAndTitle == 1 || ClientRectOf(frame_) == CRect(0, 0, outer.Width(), outer.Height()));
                },
                Zav::tools::ScaledMs(3000)))
                << "the program never asked for the new decorations";
            Zav::ui::SyncWithServer();
        }
        EXPECT_TRUE(Settled(outer)) << "the outer rectangle changed: " << Where();
        EXPECT_TRUE(RunUntil([&] { return Zav::ui::FramePlacementSettled(frame_->m_hWnd); }, Zav::tools::ScaledMs(6000)))
            << "the placement never settled";
    }
}

// The program places its frame while a busy window manager has yet to
// handle a change of its decorations (Ctrl+M; the manager is stopped until
// the program has asked all it asks): the frame ends where the program
// asked it last, not at the outer rectangle it had at the change, each way
// and for a move as for a change of size alone.
TEST_F(FrameOnScreen, APlaceTheProgramAsksWhileTheWindowManagerHandlesCtrlMLateIsKept)
{
    if (!zav_test::WindowManagerRuns()) {
        GTEST_SKIP() << "no window manager runs to be late";
    }
    pid_t manager = 0;
    ASSERT_NO_FATAL_FAILURE(WindowManagerProcess(manager));
    struct Ask {
        const char* what;
        CRect place;
        bool sizeOnly;
    };
    const CRect outer(200, 150, 800, 600);
    const Ask asks[] = {
        {"moved and sized", CRect(320, 220, 1020, 720), false},
        {"sized alone", CRect(320, 220, 940, 700), true},
    };
    StartAt(outer);
    const unsigned long window = XWindowOf(frame_);
    for (const Ask& ask : asks) {
        for (const int menuAndTitle : {0, 1}) {
            SCOPED_TRACE(std::string(ask.what) + (menuAndTitle == 0 ? ", title taken away" : ", title brought back"));
            {
                const StoppedWindowManager stopped(manager);
                ASSERT_TRUE(stopped.Stopped());
                PressCtrl('m');
                ASSERT_TRUE(RunUntil([&] { return frame_->m_bMenuAndTitle == menuAndTitle; },
                                     Zav::tools::ScaledMs(3000)))
                    << "Ctrl+M never reached the frame";
                ASSERT_TRUE(RunUntil(
                    [&] {
                        const std::vector<unsigned long> hints = MotifHints(window);
                        return hints.size() == 5 && (hints[kMotifDecorations] != 0) == (menuAndTitle == 1);
                    },
                    Zav::tools::ScaledMs(3000)))
                    << "the program never asked for the new decorations";
                if (ask.sizeOnly) {
                    // The corner it has, asked first while the manager still
                    // answers.
                    frame_->SetWindowPos(nullptr, 0, 0, ask.place.Width(), ask.place.Height(),
                                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
                } else {
                    frame_->MoveWindow(ask.place.left, ask.place.top, ask.place.Width(), ask.place.Height());
                }
                Zav::ui::SyncWithServer();
            }
            const CRect wanted = ask.sizeOnly ? CRect(outer.TopLeft(), ask.place.Size()) : ask.place;
            EXPECT_TRUE(Settled(wanted)) << "asked " << Describe(wanted) << ": " << Where();
            EXPECT_TRUE(RunUntil([&] { return Zav::ui::FramePlacementSettled(frame_->m_hWnd); },
                                 Zav::tools::ScaledMs(6000)))
                << "the placement never settled";
            EXPECT_EQ(wanted, NormalRectOf(*frame_)) << "the normal rectangle is " << Describe(NormalRectOf(*frame_));
            frame_->MoveWindow(outer.left, outer.top, outer.Width(), outer.Height());
            ASSERT_TRUE(Settled(outer)) << "never back at the start: " << Where();
        }
    }
}

TEST_F(FrameOnScreen, StoredWithoutTitleAndMenuTheNextStartIsUndecoratedAtTheStoredRectangle)
{
    const CRect outer(160, 120, 760, 570);
    ASSERT_NO_FATAL_FAILURE(StoreWithoutTitleAndMenu(outer));

    Start(kRegistryLine);
    Code(1);
    EXPECT_EQ(0, frame_->m_bMenuAndTitle);
    EXPECT_EQ(nullptr, ::GetMenu(frame_->m_hWnd));
    const unsigned long window = XWindowOf(frame_);
    EXPECT_TRUE(RunUntil([&] { return MotifHints(window).size() == 5 && MotifHints(window)[kMotifDecorations] == 0; },
                         Zav::tools::ScaledMs(3000)));
    EXPECT_TRUE(Settled(outer)) << "shown elsewhere: " << Where();
    EXPECT_TRUE(RunUntil([&] { return ClientRectOf(frame_) == CRect(0, 0, outer.Width(), outer.Height()); }));

    // Back with title and menu at the same outer rectangle.
    PressCtrl('m');
    ASSERT_TRUE(RunUntil([&] { return frame_->m_bMenuAndTitle == 1; }, Zav::tools::ScaledMs(3000)));
    EXPECT_TRUE(RunUntil([&] { return MotifHints(window).size() == 5 && MotifHints(window)[kMotifDecorations] != 0; },
                         Zav::tools::ScaledMs(3000)));
    EXPECT_TRUE(Settled(outer)) << Where();
    EXPECT_LT(ClientRectOf(frame_).Height(), outer.Height());
}

// Stored without title and menu, the next start takes the decorations away
// as the frame is shown, before the window manager has framed it. A
// manager that reads them as it frames the window and misses their change
// meanwhile frames it with them: here it is stopped until the program has
// asked, and reads the decorations the window was shown with, written back
// for it. The program sets them once more after the manager's word, and
// the frame is undecorated at the stored rectangle.
TEST_F(FrameOnScreen, DecorationsTheWindowManagerMissedAtTheStartAreTakenAwayOnceMore)
{
    if (!zav_test::WindowManagerRuns()) {
        GTEST_SKIP() << "no window manager runs to miss a change";
    }
    pid_t manager = 0;
    ASSERT_NO_FATAL_FAILURE(WindowManagerProcess(manager));
    const CRect outer(160, 120, 760, 570);
    std::vector<unsigned long> decorated;
    ASSERT_NO_FATAL_FAILURE(StoreWithoutTitleAndMenu(outer, &decorated));

    unsigned long window = 0;
    {
        // Stopped until the old decorations are on the window.
        const StoppedWindowManager stopped(manager);
        ASSERT_TRUE(stopped.Stopped());
        Start(kRegistryLine);
        Code(1);
        window = XWindowOf(frame_);
        ASSERT_TRUE(RunUntil(
            [&] { return MotifHints(window).size() == 5 && MotifHints(window)[kMotifDecorations] == 0; },
            Zav::tools::ScaledMs(3000)))
            << "the program never asked for no decorations";
        Zav::ui::SyncWithServer();
        ASSERT_TRUE(zav_test::SetPropertyItems(window, "_MOTIF_WM_HINTS", "_MOTIF_WM_HINTS", decorated));
    }
    EXPECT_TRUE(RunUntil(
        [&] {
            return zav_test::WindowViewable(window) && MotifHints(window).size() == 5 &&
                   MotifHints(window)[kMotifDecorations] == 0;
        },
        Zav::tools::ScaledMs(5000)))
        << "the decorations were never taken away once more";
    EXPECT_TRUE(Settled(outer)) << "shown elsewhere: " << Where();
    EXPECT_TRUE(RunUntil([&] { return ClientRectOf(frame_) == CRect(0, 0, outer.Width(), outer.Height()); }))
        << "client " << ClientRectOf(frame_).Width() << " x " << ClientRectOf(frame_).Height();
}

// A frame whose title and menu go (Ctrl+M) is asked back at its outer
// rectangle once the manager's frame went. Frame extents the manager set
// for that frame that reach the toolkit late, just before the ask, come not
// off the size asked: the frame is undecorated at its outer rectangle. The
// late word is made to come then by the placement's hook.
TEST_F(FrameOnScreen, FrameExtentsHeardLateComeNotOffTheOuterRectangleAskedAgain)
{
    if (!zav_test::WindowManagerRuns()) {
        GTEST_SKIP() << "no window manager runs to tell frame extents";
    }
    const CRect outer(160, 120, 760, 570);
    ASSERT_NO_FATAL_FAILURE(StartAt(outer));
    const std::vector<unsigned long> framed = Extents(XWindowOf(frame_));
    ASSERT_EQ(4u, framed.size()) << "the manager set no frame extents";
    ASSERT_NE(std::vector<unsigned long>(4, 0), framed) << "the manager's frame has no extents";

    // Told once, as a late property change of the manager's would be.
    int late[4] = {0, 0, 0, 0};
    std::copy(framed.begin(), framed.end(), late);
    int told = 0;
    Zav::test::SetOuterAskHook([&](HWND handle) {
        auto* top = dynamic_cast<wxTopLevelWindow*>(Zav::ui::WxWindowOf(handle));
        if (top != nullptr && told++ == 0) {
            Zav::ui::TellFrameDecorations(*top, late);
        }
    });
    struct HookGuard {
        ~HookGuard() { Zav::test::SetOuterAskHook({}); }
    } guard;
    PressCtrl('m');
    ASSERT_TRUE(RunUntil([&] { return frame_->m_bMenuAndTitle == 0; }, Zav::tools::ScaledMs(3000)));
    ASSERT_TRUE(RunUntil([&] { return told > 0; }, Zav::tools::ScaledMs(5000)))
        << "the outer rectangle was never asked again";
    EXPECT_TRUE(Settled(outer)) << "the outer rectangle changed: " << Where();
    EXPECT_TRUE(RunUntil([&] { return ClientRectOf(frame_) == CRect(0, 0, outer.Width(), outer.Height()); }))
        << "client " << ClientRectOf(frame_).Width() << " x " << ClientRectOf(frame_).Height();
}

// Started at its stored place (at the screen's corner, where a window
// manager's frame is widest apart from the client), Ctrl+M again and again
// keeps the outer rectangle: its size and its corner.
TEST_F(FrameOnScreen, CtrlMAfterAStartKeepsTheOuterSizeAndCornerEachTime)
{
    for (const CRect outer : {CRect(0, 0, 1024, 768), CRect(240, 180, 1040, 780)}) {
        SCOPED_TRACE(testing::Message() << "at " << outer.left << "," << outer.top);
        StartAt(outer);
        Close(); // saves
        Start(kRegistryLine);
        Code(1);
        ASSERT_TRUE(Settled(outer)) << "not started at the stored place";
        for (int press = 1; press <= 4; ++press) {
            const int menuAndTitle = press % 2 == 0 ? 1 : 0;
            PressCtrl('m');
            ASSERT_TRUE(RunUntil([&] { return frame_->m_bMenuAndTitle == menuAndTitle; }, Zav::tools::ScaledMs(3000)));
            const bool settled = Settled(outer);
            const std::optional<CRect> shown = OuterOnScreen(XWindowOf(frame_));
            const CRect seen = shown.value_or(CRect());
            EXPECT_TRUE(settled) << "Ctrl+M " << press << ": shown at " << seen.left << "," << seen.top << " "
                                 << seen.Width() << " x " << seen.Height() << ", the program has "
                                 << WindowRectOf(frame_).left << "," << WindowRectOf(frame_).top << " "
                                 << WindowRectOf(frame_).Width() << " x " << WindowRectOf(frame_).Height();
            if (menuAndTitle == 0) {
                EXPECT_TRUE(RunUntil(
                    [&] { return ClientRectOf(frame_) == CRect(0, 0, outer.Width(), outer.Height()); }))
                    << "Ctrl+M " << press << ": client " << ClientRectOf(frame_).Width() << " x "
                    << ClientRectOf(frame_).Height();
            }
        }
        Close();
    }
}

// A window as large as the screen: without its title and menu it covers the
// whole screen, which some managers take as an old program's full screen
// (metacity holds it there, unframed, when the decorations come back). Each
// Ctrl+M keeps the outer rectangle, and the title comes back framed, in no
// full screen the program never asked for.
TEST_F(FrameOnScreen, CtrlMOnAWindowTheScreensSizeKeepsItAndBringsTheTitleBackEachTime)
{
    const wxSize screen = wxGetDisplaySize();
    const CRect outer(0, 0, screen.GetWidth(), screen.GetHeight());
    StartAt(outer);
    const unsigned long window = XWindowOf(frame_);
    const std::vector<unsigned long> hints = MotifHints(window);
    const CRect client = ClientRectOf(frame_);
    for (int press = 1; press <= 4; ++press) {
        SCOPED_TRACE(testing::Message() << "Ctrl+M " << press);
        const int menuAndTitle = press % 2 == 0 ? 1 : 0;
        PressCtrl('m');
        ASSERT_TRUE(RunUntil([&] { return frame_->m_bMenuAndTitle == menuAndTitle; }, Zav::tools::ScaledMs(3000)));
        const bool settled = Settled(outer);
        const CRect seen = OuterOnScreen(window).value_or(CRect());
        EXPECT_TRUE(settled) << "shown at " << seen.left << "," << seen.top << " " << seen.Width() << " x "
                             << seen.Height();
        if (menuAndTitle == 0) {
            EXPECT_TRUE(RunUntil([&] { return ClientRectOf(frame_) == CRect(0, 0, outer.Width(), outer.Height()); }))
                << "client " << ClientRectOf(frame_).Width() << " x " << ClientRectOf(frame_).Height();
            continue;
        }
        EXPECT_TRUE(RunUntil([&] { return MotifHints(window) == hints; }, Zav::tools::ScaledMs(3000)));
        if (zav_test::WindowManagerRuns()) {
            EXPECT_TRUE(RunUntil(
                [&] {
                    return zav_test::InsideAFrame(window) &&
                           !zav_test::HasAtom(window, "_NET_WM_STATE", "_NET_WM_STATE_FULLSCREEN");
                },
                Zav::tools::ScaledMs(5000)))
                << "the title is not back: framed " << zav_test::InsideAFrame(window) << ", full screen "
                << zav_test::HasAtom(window, "_NET_WM_STATE", "_NET_WM_STATE_FULLSCREEN");
        }
        EXPECT_TRUE(Settled(outer));
        EXPECT_TRUE(RunUntil([&] { return ClientRectOf(frame_) == client; }))
            << "client " << ClientRectOf(frame_).Width() << " x " << ClientRectOf(frame_).Height();
    }
}

TEST_F(FrameOnScreen, AlwaysOnTopSwitchedOffGoesBehindAnotherClientsWindow)
{
    // Another program's window, then the display over part of it.
    zav_test::TypingClient other("another program", 400, 300, 500, 400);
    ASSERT_TRUE(other.Ready());
    ASSERT_TRUE(other.UntilMapped(Zav::tools::ScaledMs(5000)));
    const CRect outer(100, 100, 700, 550);
    StartAt(outer);
    const unsigned long window = XWindowOf(frame_);
    // The display came up while the other program had the keyboard, which
    // it leaves there: a manager that places such a window below the active
    // one (metacity) shows it under the other. The user clicks into it
    // where the other does not cover it, and it comes up.
    const CRect view = WindowRectOf(view_);
    wxUIActionSimulator mouse;
    ASSERT_TRUE(mouse.MouseMove(view.left + 20, view.top + 20));
    ASSERT_TRUE(RunUntil([&] { return wxGetMousePosition() == wxPoint(view.left + 20, view.top + 20); },
                         Zav::tools::ScaledMs(3000)));
    ASSERT_TRUE(mouse.MouseClick());
    ASSERT_TRUE(RunUntil([&] { return zav_test::StackedAbove(window, other.window()); }, Zav::tools::ScaledMs(3000)));

    PressCtrl('a');
    ASSERT_TRUE(RunUntil([&] { return frame_->m_bAlwaysOnTop == 1; }, Zav::tools::ScaledMs(3000)));
    if (zav_test::WindowManagerRuns()) {
        EXPECT_TRUE(RunUntil([&] { return zav_test::HasAtom(window, "_NET_WM_STATE", "_NET_WM_STATE_ABOVE"); },
                             Zav::tools::ScaledMs(3000)));
    }
    EXPECT_TRUE(zav_test::StackedAbove(window, other.window()));
    const unsigned long active = zav_test::ActiveWindow();

    PressCtrl('a');
    ASSERT_TRUE(RunUntil([&] { return frame_->m_bAlwaysOnTop == 0; }, Zav::tools::ScaledMs(3000)));
    EXPECT_TRUE(RunUntil([&] { return zav_test::StackedAbove(other.window(), window); }, Zav::tools::ScaledMs(3000)))
        << "switched off, the display stays above the window it covered";
    EXPECT_FALSE(zav_test::HasAtom(window, "_NET_WM_STATE", "_NET_WM_STATE_ABOVE"));
    EXPECT_TRUE(Settled(outer)) << "lowering moved or sized the window";
    // The keyboard stays with the display, below: also under a window
    // manager that passes the focus on as its active window goes down
    // (xfwm4 gives it to the window now on top).
    Zav::ui::SyncWithServer();
    EXPECT_TRUE(zav_test::SettleWindowManager(Zav::tools::ScaledMs(5000))) << "the window manager did not answer";
    EXPECT_TRUE(RunUntil([&] { return zav_test::KeysGoTo(window) && zav_test::ActiveWindow() == active; },
                         Zav::tools::ScaledMs(3000)))
        << "lowering changed which window is active or has the keys";
    EXPECT_TRUE(zav_test::StackedAbove(other.window(), window)) << "keeping the keyboard raised the display again";
}

// Always on Top switched off while the X server takes new connections and
// never answers them, as the watch on the user's presses meets it (the
// watch asked of such a server): the display's UI thread goes on after the
// watch's small bound at most, never waiting out the server's seconds, and
// the give-up is said once where the program's notices go (its log and
// standard error). The same switch with a server that answers is measured
// beside it, in the same session: what the bound covers is the display's
// own share.
TEST_F(FrameOnScreen, AlwaysOnTopOffWithAServerThatNeverAnswersHoldsTheDisplayNoLongerThanTheWatchsBound)
{
    zav_test::SilentXServer silent;
    ASSERT_TRUE(silent.IsListening()) << "no display number with a free socket name from 2000 on";
    std::mutex lock;
    std::vector<std::string> notices;
    const zav_test::ScopedNoticeSink sink([&](const std::string& line) {
        const std::lock_guard hold(lock);
        notices.push_back(line);
    });
    const auto said = [&] {
        const std::lock_guard hold(lock);
        return notices;
    };
    std::string watched = std::getenv("DISPLAY") != nullptr ? std::getenv("DISPLAY") : "";
    Zav::ui::KeyboardJudgementHooks hooks;
    hooks.press_watch_server = [&watched] { return watched; };
    Zav::ui::SetKeyboardJudgementHooks(hooks);
    struct PlainJudgements {
        ~PlainJudgements() { Zav::ui::SetKeyboardJudgementHooks({}); }
    } plain;
    StartAt(CRect(100, 100, 700, 550));
    using Clock = std::chrono::steady_clock;
    // The longest and the shortest the switch off took the UI thread, over
    // three rounds of on and off.
    const auto switchOff = [&](long long& shortest, long long& longest) {
        shortest = 1000000;
        longest = 0;
        for (int round = 0; round < 3; ++round) {
            frame_->SendMessage(WM_COMMAND, Zav::display::kCmdAlwaysOnTop);
            ASSERT_EQ(1, frame_->m_bAlwaysOnTop);
            Zav::ui::SyncWithServer();
            const auto start = Clock::now();
            frame_->SendMessage(WM_COMMAND, Zav::display::kCmdAlwaysOnTop);
            const long long took =
                std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
            ASSERT_EQ(0, frame_->m_bAlwaysOnTop);
            shortest = std::min(shortest, took);
            longest = std::max(longest, took);
            ASSERT_TRUE(RunUntil([] { return !Zav::ui::KeepingTheKeyboardAfterALower(); }, Zav::tools::ScaledMs(5000)));
        }
    };
    long long answeredShortest = 0;
    long long answeredLongest = 0;
    ASSERT_NO_FATAL_FAILURE(switchOff(answeredShortest, answeredLongest));
    watched = silent.DisplayName();
    long long silentShortest = 0;
    long long silentLongest = 0;
    ASSERT_NO_FATAL_FAILURE(switchOff(silentShortest, silentLongest));
    std::cout << "Always on Top off took the UI thread " << answeredShortest << " to " << answeredLongest
              << " ms with a server that answers, " << silentShortest << " to " << silentLongest
              << " ms with one that never does\n";
    EXPECT_LT(silentLongest, 3 * answeredShortest + Zav::ui::kUserPressWatchWaitMs + Zav::tools::ScaledMs(100))
        << "the display waited for the server that never answers";
    const std::string line = "The watch on the user's presses: the X server on DISPLAY=" + silent.DisplayName() +
                             " took the connection but did not answer within " +
                             std::to_string(Zav::ui::kXServerAnswerMs) + " ms; given up";
    EXPECT_TRUE(RunUntil([&] { return !said().empty(); }, Zav::tools::ScaledMs(2 * Zav::ui::kXServerAnswerMs + 2000)));
    EXPECT_EQ(std::vector<std::string>{line}, said());
}

// A window manager tells the frame of every step of a drag (a synthetic
// ConfigureNotify each, with its new place on the root): the frame follows
// them, its placement kept up to date from what the server reported,
// without asking it anything per step. What the toolkit's connection asks
// meanwhile (the toolkit's own requests, a property read again after the
// manager changed it) stays well below two a step; asking the server at
// each step took three to fifteen.
TEST_F(FrameOnScreen, AHundredStepsOfADragAskTheServerNothingPerStep)
{
    if (!zav_test::WindowManagerRuns()) {
        GTEST_SKIP() << "no window manager runs: none reports the steps of a drag";
    }
    const CRect outer(200, 150, 800, 600);
    StartAt(outer);
    const unsigned long window = XWindowOf(frame_);
    const std::optional<zav_test::RootRect> client = zav_test::RectOnRoot(window);
    ASSERT_TRUE(client.has_value());
    constexpr int kSteps = 100;
    std::vector<zav_test::ConfigureStep> steps;
    for (int step = 1; step <= kSteps; ++step) {
        steps.push_back({client->x + step, client->y + step / 2, client->width, client->height});
    }
    const CPoint last(outer.left + kSteps, outer.top + kSteps / 2);
    Zav::ui::SyncWithServer();
    const unsigned long before = zav_test::ToolkitRequestsSoFar();
    const unsigned long readBefore = zav_test::WindowStateReadsSoFar();
    ASSERT_TRUE(zav_test::SendConfigureSteps(window, steps));
    EXPECT_TRUE(RunUntil([&] { return WindowRectOf(frame_).TopLeft() == last; }, Zav::tools::ScaledMs(5000)))
        << "the frame never followed the drag";
    const unsigned long requests = zav_test::ToolkitRequestsSoFar() - before;
    const unsigned long reads = zav_test::WindowStateReadsSoFar() - readBefore;
    std::cout << "a drag of " << kSteps << " steps made " << requests << " X requests, " << reads
              << " of them reads of the window's state\n";
    EXPECT_LT(requests, static_cast<unsigned long>(2 * kSteps)) << "requests made per step of the drag";
}

// A window manager tells the frame of every step of a drag of its edge (a
// synthetic ConfigureNotify each, with its new size), and the toolkit takes
// in each before the next: the frame follows them, its normal rectangle
// kept from what the server reported, without reading the window's state
// from the server per step (each read a round trip: its state, its frame
// extents, the running manager; four or more a step when a new size was
// judged with the state asked now). The toolkit's own requests for each
// step (its layout and the paint of the new size, sent without waiting)
// are told, not judged. Once the drag is over, the normal rectangle is the
// size the drag ended at.
TEST_F(FrameOnScreen, AHundredStepsOfAResizeDragReadNothingFromTheServerPerStep)
{
    if (!zav_test::WindowManagerRuns()) {
        GTEST_SKIP() << "no window manager runs: none reports the steps of a drag";
    }
    const CRect outer(200, 150, 800, 600);
    StartAt(outer);
    const unsigned long window = XWindowOf(frame_);
    const std::optional<zav_test::RootRect> client = zav_test::RectOnRoot(window);
    ASSERT_TRUE(client.has_value());
    constexpr int kSteps = 100;
    // The asked place's watch, which reads the server as it looks, is over.
    ASSERT_TRUE(RunUntil([&] { return Zav::ui::FramePlacementSettled(frame_->m_hWnd); }, Zav::tools::ScaledMs(10000)))
        << "the placement never settled";
    Zav::ui::SyncWithServer();
    const unsigned long before = zav_test::ToolkitRequestsSoFar();
    const unsigned long readBefore = zav_test::WindowStateReadsSoFar();
    CSize size = outer.Size();
    for (int step = 1; step <= kSteps; ++step) {
        const zav_test::ConfigureStep at{client->x, client->y, client->width + 2 * step, client->height + step};
        size = CSize(outer.Width() + 2 * step, outer.Height() + step);
        ASSERT_TRUE(zav_test::SendConfigureSteps(window, {at}));
        ASSERT_TRUE(RunUntil([&] { return WindowRectOf(frame_).Size() == size; }, Zav::tools::ScaledMs(5000)))
            << "the frame never followed step " << step << " of the drag";
    }
    const unsigned long reads = zav_test::WindowStateReadsSoFar() - readBefore;
    const unsigned long requests = zav_test::ToolkitRequestsSoFar() - before;
    std::cout << "a resize drag of " << kSteps << " steps read the window's state " << reads << " times in "
              << requests << " X requests\n";
    EXPECT_LT(reads, static_cast<unsigned long>(kSteps / 4)) << "reads of the window's state per step of the drag";

    // Held until no maximised state followed it, then the normal one.
    const CRect ended(outer.TopLeft(), size);
    EXPECT_TRUE(RunUntil([&] { return Zav::ui::FramePlacementSettled(frame_->m_hWnd); }, Zav::tools::ScaledMs(5000)))
        << "the size the drag ended at was held on";
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    ASSERT_TRUE(frame_->GetWindowPlacement(&placement));
    EXPECT_EQ(ended, CRect(placement.rcNormalPosition))
        << "the normal rectangle is " << placement.rcNormalPosition.left << "," << placement.rcNormalPosition.top
        << " " << placement.rcNormalPosition.right - placement.rcNormalPosition.left << " x "
        << placement.rcNormalPosition.bottom - placement.rcNormalPosition.top << ", not where the drag ended";
}


// A window manager may tell a window its maximised size ahead of the change
// (the server's window not that size yet) and before it sets the
// maximised state (fluxbox), and the program may store its placement (its
// end) just then: a new size a maximise gives (as high as the work area),
// which the placement holds apart, is not the normal rectangle while the
// server's window has another. A new size after it that no maximise gives
// proves the frame normal, and is the normal rectangle at once.
TEST_F(FrameOnScreen, ASizeHeardJustBeforeThePlacementIsStoredIsNotTheNormalRectangleYet)
{
    if (!zav_test::WindowManagerRuns()) {
        GTEST_SKIP() << "no window manager runs: none tells the frame a size of its own";
    }
    const CRect outer(200, 150, 800, 600);
    unsigned long window = 0;
    zav_test::RootRect client{};
    ASSERT_NO_FATAL_FAILURE(StartSettledAt(outer, window, client));
    ASSERT_NO_FATAL_FAILURE(TellAWorkAreaHighSize(window, client, outer, 40, client.y));
    EXPECT_TRUE(Zav::ui::FramePlacementHoldsANewSize(frame_->m_hWnd)) << "a size a maximise gives was not held";
    const CRect stored = NormalRectOf(*frame_);
    EXPECT_EQ(outer, stored) << "a size heard of just now is the normal rectangle: " << Describe(stored);

    const CSize normal(outer.Width() + 40, outer.Height() + 30);
    ASSERT_TRUE(zav_test::SendConfigureSteps(window, {{client.x, client.y, client.width + 40, client.height + 30}}));
    ASSERT_TRUE(RunUntil([&] { return WindowRectOf(frame_).Size() == normal; }, Zav::tools::ScaledMs(5000)))
        << "the frame never took in the size told";
    EXPECT_TRUE(RunUntil([&] { return Zav::ui::FramePlacementSettled(frame_->m_hWnd); }, Zav::tools::ScaledMs(5000)))
        << "the size told was held on";
    EXPECT_EQ(CRect(outer.TopLeft(), normal), NormalRectOf(*frame_))
        << "a size no maximise gives is not the normal rectangle: " << Describe(NormalRectOf(*frame_));
}

// A window manager may tell a window its maximised size before it sets the
// maximised state (fluxbox). The frame hears of a new size while the server
// still holds it normal, and the manager maximises it before the display
// took that size as the normal rectangle (the test runs none of the
// toolkit's events and timers until the server holds the window maximised):
// the size never becomes the normal rectangle, and un-maximising gives the
// frame back its earlier place and size, which stay its normal rectangle.
TEST_F(FrameOnScreen, ASizeToldJustBeforeAMaximiseNeverBecomesTheNormalRectangle)
{
    if (!zav_test::WindowManagerRuns()) {
        GTEST_SKIP() << "only a window manager maximises the window as the user asks it";
    }
    const CRect outer(200, 150, 800, 600);
    unsigned long window = 0;
    zav_test::RootRect client{};
    ASSERT_NO_FATAL_FAILURE(StartSettledAt(outer, window, client));

    // As high as the work area with the frame's borders: a size a maximise gives.
    ASSERT_NO_FATAL_FAILURE(TellAWorkAreaHighSize(window, client, outer, 300, client.y));
    ASSERT_TRUE(zav_test::AskMaximisedElsewhere(window, true));
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(Zav::tools::ScaledMs(5000));
    while (!MaximisedOnServer(window) && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(MaximisedOnServer(window)) << "the window manager never maximised the window";
    EXPECT_TRUE(RunUntil([&] { return frame_->IsZoomed() && Zav::ui::FramePlacementSettled(frame_->m_hWnd); },
                         Zav::tools::ScaledMs(5000)))
        << "the display never heard of the maximise";

    UnMaximiseTo(window, outer);
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    ASSERT_TRUE(frame_->GetWindowPlacement(&placement));
    EXPECT_EQ(outer, CRect(placement.rcNormalPosition))
        << "the normal rectangle is " << placement.rcNormalPosition.left << "," << placement.rcNormalPosition.top
        << " " << placement.rcNormalPosition.right - placement.rcNormalPosition.left << " x "
        << placement.rcNormalPosition.bottom - placement.rcNormalPosition.top;
}

// A window manager may tell a window its maximised size long before it
// sizes the window and sets the maximised state (a busy fluxbox). The test
// tells the frame the size of its work area's height while the server holds
// it normal at its old size, runs the toolkit's events and timers for some
// seconds meanwhile (the held size's look finds the server's window at
// another size), and only then lets the manager maximise it: the size was
// held all that time, never the normal rectangle, and un-maximising gives
// the frame back its earlier place and size, which stay its normal
// rectangle.
TEST_F(FrameOnScreen, AMaximisedSizeToldLongBeforeItsStateNeverBecomesTheNormalRectangle)
{
    if (!zav_test::WindowManagerRuns()) {
        GTEST_SKIP() << "only a window manager maximises the window as the user asks it";
    }
    const CRect outer(200, 150, 800, 600);
    unsigned long window = 0;
    zav_test::RootRect client{};
    ASSERT_NO_FATAL_FAILURE(StartSettledAt(outer, window, client));

    // As high as the work area with the frame's borders: a size a maximise gives.
    ASSERT_NO_FATAL_FAILURE(TellAWorkAreaHighSize(window, client, outer, 100, 0));
    ASSERT_TRUE(Zav::ui::FramePlacementHoldsANewSize(frame_->m_hWnd)) << "a size a maximise gives was not held";
    // The toolkit's events and timers run: nothing but the server's state
    // after the size may take it as normal.
    EXPECT_FALSE(RunUntil([&] { return !Zav::ui::FramePlacementHoldsANewSize(frame_->m_hWnd); },
                          Zav::tools::ScaledMs(3000)))
        << "the size told was taken with no state reported after it: " << Describe(NormalRectOf(*frame_));
    EXPECT_EQ(outer, NormalRectOf(*frame_)) << "a size told before its state is the normal rectangle";

    ASSERT_TRUE(zav_test::AskMaximisedElsewhere(window, true));
    EXPECT_TRUE(RunUntil([&] { return MaximisedOnServer(window) && frame_->IsZoomed(); }, Zav::tools::ScaledMs(5000)))
        << "the window manager never maximised the window";
    EXPECT_EQ(outer, NormalRectOf(*frame_)) << "maximised, the normal rectangle is " << Describe(NormalRectOf(*frame_));

    UnMaximiseTo(window, outer);
    EXPECT_EQ(outer, NormalRectOf(*frame_)) << "un-maximised, the normal rectangle is "
                                            << Describe(NormalRectOf(*frame_));
}

// The user maximises the frame through the window manager and at once the
// program stores its placement (its end), before the toolkit has read the
// events that tell it (the test runs none of them until then): the
// placement tells the state the manager holds at the server, maximised,
// with the normal rectangle the frame had.
TEST_F(FrameOnScreen, AMaximiseTheToolkitHasNotHeardOfYetIsThePlacementsShowState)
{
    if (!zav_test::WindowManagerRuns()) {
        GTEST_SKIP() << "only a window manager maximises the window as the user asks it";
    }
    const CRect outer(200, 150, 800, 600);
    StartAt(outer);
    const unsigned long window = XWindowOf(frame_);
    ASSERT_TRUE(RunUntil([&] { return Zav::ui::FramePlacementSettled(frame_->m_hWnd); }, Zav::tools::ScaledMs(10000)))
        << "the placement never settled";
    const auto maximisedOnServer = [&] {
        return zav_test::HasAtom(window, "_NET_WM_STATE", "_NET_WM_STATE_MAXIMIZED_VERT") &&
               zav_test::HasAtom(window, "_NET_WM_STATE", "_NET_WM_STATE_MAXIMIZED_HORZ");
    };
    ASSERT_TRUE(zav_test::AskMaximisedElsewhere(window, true));
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(Zav::tools::ScaledMs(5000));
    while (!maximisedOnServer() && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(maximisedOnServer()) << "the window manager never maximised the window";
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    ASSERT_TRUE(frame_->GetWindowPlacement(&placement));
    EXPECT_EQ(static_cast<UINT>(SW_SHOWMAXIMIZED), placement.showCmd);
    EXPECT_EQ(outer, CRect(placement.rcNormalPosition));

    // Un-maximised before the next case, where the server shows it.
    EXPECT_TRUE(RunUntil([&] { return frame_->IsZoomed() != FALSE; }, Zav::tools::ScaledMs(5000)));
    ASSERT_TRUE(zav_test::AskMaximisedElsewhere(window, false));
    EXPECT_TRUE(RunUntil(
        [&] {
            zav_test::SettleWindowManager(Zav::tools::ScaledMs(1000));
            return !maximisedOnServer() && !frame_->IsZoomed() && OuterOnScreen(window) == std::optional<CRect>(outer);
        },
        Zav::tools::ScaledMs(5000)))
        << "un-maximised to the wrong place: " << Where();
}

// Another client sizes the frame to fill the work area one way, as the user
// does who drags an edge to the screen's edge (edge snapping makes the size
// exact), and the server reports no change of the frame's state after it
// (the test holds its _NET_WM_STATE changes back from the toolkit, as from
// a manager that sets none then): the size is held apart only until the
// placement's next look at the server, which holds the frame normal at it.
// It is the normal rectangle, and a maximise and restore after it give it
// back, as the user left it.
TEST_F(FrameOnScreen, ASizeThatFillsTheWorkAreaOneWayIsTheNormalRectangleOnceTheServerHoldsItNormal)
{
    const CRect outer(200, 150, 800, 600);
    unsigned long window = 0;
    zav_test::RootRect client{};
    ASSERT_NO_FATAL_FAILURE(StartSettledAt(outer, window, client));
    const zav_test::RootRect area = zav_test::WorkArea();
    const CSize borders(outer.Width() - client.width, outer.Height() - client.height);
    struct Case {
        const char* what;
        CRect resized;
    };
    const Case cases[] = {
        {"the work area's full height", CRect(outer.left, area.y, outer.right, area.y + area.height)},
        {"the work area's full width", CRect(area.x, outer.top, area.x + area.width, outer.bottom)},
    };
    for (const Case& sized : cases) {
        SCOPED_TRACE(sized.what);
        const CRect& resized = sized.resized;
        {
            zav_test::HeldEvents held;
            ASSERT_TRUE(held.HoldPropertyChanges(window, "_NET_WM_STATE"));
            ASSERT_TRUE(zav_test::MoveResizeElsewhere(window, resized.left, resized.top,
                                                      resized.Width() - borders.cx, resized.Height() - borders.cy));
            ASSERT_TRUE(Settled(resized)) << "never sized so: " << Where();
            EXPECT_FALSE(MaximisedOnServer(window)) << "the manager took the size for a maximise";
            EXPECT_TRUE(RunUntil([&] { return Zav::ui::FramePlacementSettled(frame_->m_hWnd); },
                                 Zav::tools::ScaledMs(5000)))
                << "the size was held on: the normal rectangle is " << Describe(NormalRectOf(*frame_));
            EXPECT_EQ(resized, NormalRectOf(*frame_)) << "the normal rectangle is " << Describe(NormalRectOf(*frame_));
        }
        if (zav_test::WindowManagerRuns()) {
            ASSERT_TRUE(zav_test::AskMaximisedElsewhere(window, true));
            ASSERT_TRUE(RunUntil(
                [&] {
                    return MaximisedOnServer(window) && frame_->IsZoomed() &&
                           Zav::ui::FramePlacementSettled(frame_->m_hWnd);
                },
                Zav::tools::ScaledMs(5000)))
                << "the window manager never maximised the window: " << Where();
            EXPECT_EQ(resized, NormalRectOf(*frame_)) << "maximised, the normal rectangle is "
                                                      << Describe(NormalRectOf(*frame_));
            ASSERT_NO_FATAL_FAILURE(UnMaximiseTo(window, resized));
            EXPECT_TRUE(Settled(resized)) << "restored: " << Where();
            EXPECT_TRUE(RunUntil([&] { return Zav::ui::FramePlacementSettled(frame_->m_hWnd); },
                                 Zav::tools::ScaledMs(5000)))
                << "the placement never settled after the restore";
            EXPECT_TRUE(Settled(resized)) << "after the restore: " << Where();
            EXPECT_EQ(resized, NormalRectOf(*frame_)) << "restored, the normal rectangle is "
                                                      << Describe(NormalRectOf(*frame_));
        }
        frame_->MoveWindow(outer.left, outer.top, outer.Width(), outer.Height());
        ASSERT_TRUE(Settled(outer)) << "never back at " << Describe(outer) << ": " << Where();
        ASSERT_TRUE(RunUntil([&] { return Zav::ui::FramePlacementSettled(frame_->m_hWnd); },
                             Zav::tools::ScaledMs(5000)));
    }
}

// The user maximises the frame and restores it through the window manager,
// and what the manager tells of the restored frame comes late. The toolkit
// took in the maximised frame's extents (a manager may set them before the
// maximised state: the test holds the state back until the toolkit has
// them), and the program asks its normal rectangle again before it hears
// where the manager put the frame (the test holds those events back, as a
// busy toolkit reads them late), while the restored frame's extents are
// still unheard by
//   - the toolkit: the test holds their change back too;
//   - the server: a manager may set them only after the restored state
//     (openbox), and a busy one after the program has seen that state (the
//     placement's hook puts the maximised frame's extents back on the window
//     just before the program reads them, once the manager is done).
// Either way the frame comes back at the place and size it had and stays
// there, and that is its normal rectangle.
TEST_F(FrameOnScreen, ARestoreWhoseFrameExtentsComeLateGivesTheFrameBackItsSize)
{
    if (!zav_test::WindowManagerRuns()) {
        GTEST_SKIP() << "only a window manager maximises the window as the user asks it";
    }
    const CRect outer(200, 150, 1224, 918);
    unsigned long window = 0;
    zav_test::RootRect client{};
    ASSERT_NO_FATAL_FAILURE(StartSettledAt(outer, window, client));
    auto* top = dynamic_cast<wxFrame*>(Zav::ui::WxWindowOf(frame_->m_hWnd));
    ASSERT_NE(nullptr, top);
    const auto toolkitExtents = [&] {
        const auto& told = top->m_decorSize;
        return std::vector<unsigned long>{
            static_cast<unsigned long>(told.left), static_cast<unsigned long>(told.right),
            static_cast<unsigned long>(told.top), static_cast<unsigned long>(told.bottom)};
    };
    const std::vector<unsigned long> normalExtents = Extents(window);
    ASSERT_EQ(4u, normalExtents.size()) << "the manager set no frame extents";
    const auto restoredOnServer = [&] {
        zav_test::SettleWindowManager(Zav::tools::ScaledMs(1000));
        const std::optional<zav_test::RootRect> now = zav_test::RectOnRoot(window);
        return !MaximisedOnServer(window) && now && now->x == client.x && now->y == client.y &&
               now->width == client.width && now->height == client.height;
    };
    struct Case {
        const char* late;
        bool extentsHeldFromTheToolkit;
        bool extentsLateOnTheServer;
    };
    const Case cases[] = {
        {"to the toolkit", true, false},
        {"on the server", false, true},
    };
    for (const Case& restore : cases) {
        SCOPED_TRACE(std::string("the restored frame's extents late ") + restore.late);
        std::vector<unsigned long> maximisedExtents;
        {
            zav_test::HeldEvents held;
            ASSERT_TRUE(held.HoldPropertyChanges(window, "_NET_WM_STATE"));
            ASSERT_TRUE(zav_test::AskMaximisedElsewhere(window, true));
            ASSERT_TRUE(RunUntil(
                [&] {
                    zav_test::SettleWindowManager(Zav::tools::ScaledMs(1000));
                    return MaximisedOnServer(window);
                },
                Zav::tools::ScaledMs(5000)))
                << "the window manager never maximised the window";
            maximisedExtents = Extents(window);
            if (maximisedExtents != normalExtents) {
                ASSERT_TRUE(RunUntil([&] { return toolkitExtents() == maximisedExtents; }, Zav::tools::ScaledMs(5000)))
                    << "the toolkit never took in the maximised frame's extents "
                    << ::testing::PrintToString(maximisedExtents) << " (it has "
                    << ::testing::PrintToString(toolkitExtents()) << ")";
            }
        }
        if (maximisedExtents == normalExtents) {
            GTEST_SKIP() << "this window manager gives a maximised frame the extents of a normal one, "
                         << ::testing::PrintToString(normalExtents) << ": no other extents can come off the size asked";
        }
        ASSERT_TRUE(RunUntil(
            [&] {
                return MaximisedOnServer(window) && frame_->IsZoomed() &&
                       Zav::ui::FramePlacementSettled(frame_->m_hWnd);
            },
            Zav::tools::ScaledMs(5000)))
            << "the window manager never maximised the window: " << Where();
        int asked = 0;
        bool restoredBeforeTheAsk = false;
        bool putBack = false;
        Zav::test::SetNormalAskHook([&](HWND) {
            if (asked++ != 0 || !restore.extentsLateOnTheServer) {
                return;
            }
            // Once the manager is done with its restore, so that nothing of
            // its own comes after the extents put back (asked of the server
            // alone: the program is inside its own step).
            const auto end =
                std::chrono::steady_clock::now() + std::chrono::milliseconds(Zav::tools::ScaledMs(5000));
            while (!(restoredBeforeTheAsk = restoredOnServer()) && std::chrono::steady_clock::now() < end) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            putBack = zav_test::SetPropertyItems(window, "_NET_FRAME_EXTENTS", "CARDINAL", maximisedExtents) &&
                      Extents(window) == maximisedExtents;
        });
        struct HookGuard {
            ~HookGuard() { Zav::test::SetNormalAskHook({}); }
        } guard;
        {
            zav_test::HeldEvents held;
            ASSERT_TRUE(held.HoldConfigures(window));
            if (restore.extentsHeldFromTheToolkit) {
                ASSERT_TRUE(held.HoldPropertyChanges(window, "_NET_FRAME_EXTENTS"));
            }
            // The program hears of the restore at the first event of the
            // frame's after the state (the toolkit makes none of a restore
            // itself): the restored frame's extents, held until the toolkit
            // has the state, as a manager that sets them after it (openbox)
            // tells them, whatever this manager's order.
            zav_test::HeldEvents extentsAfterTheState;
            if (restore.extentsLateOnTheServer) {
                ASSERT_TRUE(extentsAfterTheState.HoldPropertyChanges(window, "_NET_FRAME_EXTENTS"));
            }
            ASSERT_TRUE(zav_test::AskMaximisedElsewhere(window, false));
            if (restore.extentsLateOnTheServer) {
                ASSERT_TRUE(RunUntil([&] { return !frame_->IsZoomed(); }, Zav::tools::ScaledMs(5000)))
                    << "the toolkit never heard of the restore: " << Where();
                // Held or still to come (a manager that sets them after
                // the state): either way after it.
                extentsAfterTheState.Release();
            }
            if (restore.extentsHeldFromTheToolkit) {
                EXPECT_TRUE(RunUntil(
                    [&] { return restoredOnServer() && !frame_->IsZoomed(); }, Zav::tools::ScaledMs(5000)))
                    << "the window manager never restored the window: " << Where();
                // The toolkit reads the manager's first answer only now,
                // before its new frame extents and the rest.
                ASSERT_TRUE(RunUntil([&] { return held.HandOverTheFirstConfigure(); }, Zav::tools::ScaledMs(5000)))
                    << "the manager's restore moved and sized nothing";
            }
            // The toolkit has the rectangle asked, until it reads the
            // extents put back on the server.
            EXPECT_TRUE(RunUntil(
                [&] { return asked > 0 && (restore.extentsLateOnTheServer || WindowRectOf(frame_) == outer); },
                Zav::tools::ScaledMs(5000)))
                << "the program never asked its normal rectangle while the manager's answers were unheard: "
                << Where();
            EXPECT_LT(0, held.Held()) << "nothing the manager told of its restore came late";
            if (restore.extentsLateOnTheServer) {
                ASSERT_TRUE(restoredBeforeTheAsk) << "the window manager never restored the window: " << Where();
                ASSERT_TRUE(putBack) << "the maximised frame's extents could not be put back on the window";
                // The manager's own, late.
                ASSERT_TRUE(zav_test::SetPropertyItems(window, "_NET_FRAME_EXTENTS", "CARDINAL", normalExtents));
            }
        }
        EXPECT_TRUE(RunUntil([&] { return Zav::ui::FramePlacementSettled(frame_->m_hWnd); },
                             Zav::tools::ScaledMs(5000)))
            << "the placement never settled after the restore";
        EXPECT_TRUE(Settled(outer)) << "restored: " << Where();
        EXPECT_EQ(outer, NormalRectOf(*frame_)) << "the normal rectangle is " << Describe(NormalRectOf(*frame_));
        EXPECT_EQ(normalExtents, toolkitExtents()) << "the toolkit kept other frame extents";
    }
}

// Another top-level window of the program's, made at `asked` and shown:
// where the X server shows it and where the program has it, once a window
// manager has framed it.
struct MadeWindow {
    std::optional<CRect> shown;
    CRect known;
};
MadeWindow MakeAndShowAnotherWindow(const CRect& asked)
{
    MadeWindow made;
    CWnd other;
    if (!other.CreateEx(0, "AfxWnd", "another window", WS_OVERLAPPEDWINDOW, asked.left, asked.top, asked.Width(),
                        asked.Height(), nullptr, nullptr)) {
        return made;
    }
    // Placed as the program places its dialogs and tool windows before it
    // shows them.
    other.SetWindowPos(nullptr, asked.left, asked.top, asked.Width(), asked.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    other.ShowWindow(SW_SHOWNOACTIVATE);
    const unsigned long window = XWindowOf(&other);
    RunUntil(
        [&] {
            zav_test::SettleWindowManager(Zav::tools::ScaledMs(1000));
            made.shown = OuterOnScreen(window);
            made.known = WindowRectOf(&other);
            return zav_test::WindowViewable(window) && Extents(window).size() == 4 && made.shown == asked &&
                   made.known == asked;
        },
        Zav::tools::ScaledMs(5000));
    other.DestroyWindow();
    return made;
}

std::string Describe(const MadeWindow& made)
{
    std::ostringstream text;
    const CRect shown = made.shown.value_or(CRect());
    text << "shown at " << shown.left << "," << shown.top << " " << shown.Width() << " x " << shown.Height()
         << ", the program has " << made.known.left << "," << made.known.top << " " << made.known.Width() << " x "
         << made.known.Height();
    return text.str();
}

// wx starts each new top-level window with the frame extents of its record
// for the window's kind of decorations (and turns each reported move into
// an outer corner with them); the toolkit fills the record with whatever
// extents it hears while it counts a window normal, such as a maximised
// frame's a manager sets before its state (xfwm4, fluxbox). The display
// keeps the record (toolkit_extents_record.h): filled with other extents
// (the test tells a window of the kind odd ones), it is put right before
// the next window is made, which comes up where and as large as asked. So
// this fails where the record is not kept (a toolkit version it was not
// checked against) or no longer does its job.
TEST_F(FrameOnScreen, ANewWindowStartsWithTheFrameExtentsTheManagerGivesANormalOne)
{
    if (!zav_test::WindowManagerRuns()) {
        GTEST_SKIP() << "without a window manager no window has frame extents";
    }
    const CRect outer(200, 150, 800, 600);
    unsigned long window = 0;
    zav_test::RootRect client{};
    ASSERT_NO_FATAL_FAILURE(StartSettledAt(outer, window, client));
    const std::vector<unsigned long> normal = Extents(window);
    ASSERT_EQ(4u, normal.size());
    {
        CWnd other;
        ASSERT_TRUE(other.CreateEx(0, "AfxWnd", "another window", WS_OVERLAPPEDWINDOW, 900, 200, 300, 200, nullptr,
                                   nullptr));
        other.ShowWindow(SW_SHOWNOACTIVATE);
        const unsigned long otherWindow = XWindowOf(&other);
        ASSERT_TRUE(RunUntil([&] { return zav_test::WindowViewable(otherWindow) && Extents(otherWindow).size() == 4; },
                             Zav::tools::ScaledMs(5000)))
            << "the other window was never framed";
        auto* top = dynamic_cast<wxTopLevelWindow*>(Zav::ui::WxWindowOf(other.m_hWnd));
        ASSERT_NE(nullptr, top);
        const int odd[4] = {static_cast<int>(normal[0]) + 7, static_cast<int>(normal[1]) + 7,
                            static_cast<int>(normal[2]) + 7, static_cast<int>(normal[3]) + 7};
        Zav::ui::TellFrameDecorations(*top, odd);
        other.DestroyWindow();
    }
    const CRect asked(150, 160, 550, 460);
    const MadeWindow made = MakeAndShowAnotherWindow(asked);
    EXPECT_TRUE(made.shown == asked && made.known == asked) << "made after the record held odd extents: "
                                                            << Describe(made);
}

// The user maximises the frame through the window manager and restores it,
// then takes title and menu away and brings them back (Ctrl+M): the frame
// stays where the server shows it and the program has it there, its normal
// rectangle is that place, and a top-level window made while it is
// maximised and after it is restored starts where and as large as asked. (A
// manager may change a window's frame extents before it sets its maximised
// state: the toolkit then keeps the maximised frame's borders for every
// window after.)
TEST_F(FrameOnScreen, AMaximiseAndRestoreLeaveEveryWindowsPlaceAndSizeAsTheScreenShowsThem)
{
    if (!zav_test::WindowManagerRuns()) {
        GTEST_SKIP() << "only a window manager maximises the window as the user asks it";
    }
    const CRect outer(200, 150, 1000, 750);
    StartAt(outer);
    const unsigned long window = XWindowOf(frame_);
    const auto maximisedOnServer = [&] { return MaximisedOnServer(window); };
    const auto maximise = [&](bool maximised) {
        ASSERT_TRUE(zav_test::AskMaximisedElsewhere(window, maximised));
        ASSERT_TRUE(RunUntil(
            [&] {
                zav_test::SettleWindowManager(Zav::tools::ScaledMs(1000));
                return maximisedOnServer() == maximised && (frame_->IsZoomed() != FALSE) == maximised &&
                       Zav::ui::FramePlacementSettled(frame_->m_hWnd);
            },
            Zav::tools::ScaledMs(5000)))
            << "the window manager never " << (maximised ? "maximised" : "restored") << " the window: maximised on "
            << "the server " << maximisedOnServer() << ", zoomed " << (frame_->IsZoomed() != FALSE)
            << ", the placement settled " << Zav::ui::FramePlacementSettled(frame_->m_hWnd) << "; " << Where();
    };
    const CRect asked(150, 160, 550, 460);

    ASSERT_NO_FATAL_FAILURE(maximise(true));
    ASSERT_NO_FATAL_FAILURE(maximise(false));
    EXPECT_TRUE(Settled(outer)) << "restored: " << Where();
    EXPECT_EQ(outer, NormalRectOf(*frame_)) << "restored, the normal rectangle is " << Describe(NormalRectOf(*frame_));
    PressCtrl('m');
    ASSERT_TRUE(RunUntil([&] { return frame_->m_bMenuAndTitle == 0; }, Zav::tools::ScaledMs(3000)));
    EXPECT_TRUE(Settled(outer)) << "without title and menu: " << Where();
    PressCtrl('m');
    ASSERT_TRUE(RunUntil([&] { return frame_->m_bMenuAndTitle == 1; }, Zav::tools::ScaledMs(3000)));
    EXPECT_TRUE(RunUntil([&] { return Extents(window).size() == 4; }, Zav::tools::ScaledMs(5000)));
    EXPECT_TRUE(Settled(outer)) << "with title and menu back: " << Where();
    EXPECT_TRUE(RunUntil([&] { return Zav::ui::FramePlacementSettled(frame_->m_hWnd); }, Zav::tools::ScaledMs(6000)))
        << "the placement never settled";
    EXPECT_EQ(outer, NormalRectOf(*frame_)) << "the normal rectangle is " << Describe(NormalRectOf(*frame_));
    const MadeWindow afterRestore = MakeAndShowAnotherWindow(asked);
    EXPECT_TRUE(afterRestore.shown == asked && afterRestore.known == asked)
        << "made after a restore: " << Describe(afterRestore);

    ASSERT_NO_FATAL_FAILURE(maximise(true));
    const MadeWindow whileMaximised = MakeAndShowAnotherWindow(asked);
    EXPECT_TRUE(whileMaximised.shown == asked && whileMaximised.known == asked)
        << "made while the frame is maximised: " << Describe(whileMaximised);
    ASSERT_NO_FATAL_FAILURE(maximise(false));
    EXPECT_TRUE(Settled(outer)) << "restored again: " << Where();
}

// Maximised in one direction only (as some managers' title bar button
// does), the frame is normal: the stored placement is normal, its normal
// rectangle where the screen shows the frame, also after a pager moved it.
TEST_F(FrameOnScreen, AFrameMaximisedOneWayIsNormalAtTheRectangleTheScreenShows)
{
    if (!zav_test::WindowManagerRuns()) {
        GTEST_SKIP() << "only a window manager maximises the window as the user asks it";
    }
    const CRect outer(200, 150, 800, 600);
    StartAt(outer);
    const unsigned long window = XWindowOf(frame_);
    ASSERT_TRUE(RunUntil([&] { return Zav::ui::FramePlacementSettled(frame_->m_hWnd); }, Zav::tools::ScaledMs(10000)))
        << "the placement never settled";
    ASSERT_TRUE(zav_test::AskMaximisedVerticallyElsewhere(window, true));
    std::optional<CRect> shown;
    ASSERT_TRUE(RunUntil(
        [&] {
            zav_test::SettleWindowManager(Zav::tools::ScaledMs(1000));
            shown = OuterOnScreen(window);
            return zav_test::HasAtom(window, "_NET_WM_STATE", "_NET_WM_STATE_MAXIMIZED_VERT") && shown &&
                   shown->Height() > outer.Height();
        },
        Zav::tools::ScaledMs(5000)))
        << "the window manager never maximised the window vertically: " << Where();
    const auto storedAtTheScreen = [&](const char* when) {
        EXPECT_TRUE(RunUntil(
            [&] {
                zav_test::SettleWindowManager(Zav::tools::ScaledMs(1000));
                shown = OuterOnScreen(window);
                return shown && WindowRectOf(frame_) == *shown && Zav::ui::FramePlacementSettled(frame_->m_hWnd);
            },
            Zav::tools::ScaledMs(5000)))
            << when << ": " << Where();
        WINDOWPLACEMENT placement{};
        placement.length = sizeof placement;
        ASSERT_TRUE(frame_->GetWindowPlacement(&placement));
        EXPECT_EQ(static_cast<UINT>(SW_SHOWNORMAL), placement.showCmd) << when;
        EXPECT_EQ(shown.value_or(CRect()), CRect(placement.rcNormalPosition))
            << when << ": the normal rectangle is " << Describe(CRect(placement.rcNormalPosition)) << ", " << Where();
    };
    storedAtTheScreen("maximised vertically");
    const CRect before = shown.value_or(CRect());
    ASSERT_TRUE(zav_test::MoveResizeElsewhere(window, before.left + 150, before.top, before.Width(), before.Height()));
    EXPECT_TRUE(RunUntil(
        [&] {
            zav_test::SettleWindowManager(Zav::tools::ScaledMs(1000));
            shown = OuterOnScreen(window);
            return shown && shown->left != before.left;
        },
        Zav::tools::ScaledMs(5000)))
        << "the window manager never moved the window: " << Where();
    storedAtTheScreen("moved by a pager");
}

// Someone else changes the frame as the display's watch of a place the
// program asked first sees it framed, before it judged that place (the
// test's hook asks the window manager from another connection and waits
// until it made the change): a pager's or a script's move is kept, not
// asked back, and it is the stored place; so is a tool's new size and
// place (also one as high as the work area, which no maximise follows); a
// maximise stays, and the asked place is the stored normal rectangle. So
// it is where a manager maximises
// the frame in steps (fluxbox: one way, at the work area's top and height,
// then both ways, then the state) and the watch looks between them, before
// the toolkit has read the events of the first: the place the server has
// then is judged with the size it has then, never with the toolkit's older
// size (which would make the first step a move of the frame's corner).
TEST_F(FrameOnScreen, AChangeSomeoneElseMakesWhileTheAskedPlaceIsWatchedIsKept)
{
    if (!zav_test::WindowManagerRuns()) {
        GTEST_SKIP() << "without a window manager another client's change is the window's at once, never watched";
    }
    const CRect outer(200, 150, 800, 600);
    const CRect asked(CPoint(260, 200), outer.Size());
    const CRect moved(CPoint(420, 300), outer.Size());
    StartAt(outer);
    const unsigned long window = XWindowOf(frame_);
    const std::optional<zav_test::RootRect> client = zav_test::RectOnRoot(window);
    ASSERT_TRUE(client.has_value());
    const auto maximisedOnServer = [&] {
        return zav_test::HasAtom(window, "_NET_WM_STATE", "_NET_WM_STATE_MAXIMIZED_VERT") &&
               zav_test::HasAtom(window, "_NET_WM_STATE", "_NET_WM_STATE_MAXIMIZED_HORZ");
    };
    struct Change {
        const char* what;
        std::function<bool()> ask;  // from another connection
        std::function<bool()> made; // as the server shows it
        bool maximised;             // the stored show state
        CRect normal;               // the stored normal rectangle
        std::function<bool()> then = {}; // once the watch has judged the change
    };
    // The first step of a manager's maximise: at the work area's top and
    // height, normal on the server still.
    const wxRect area = wxDisplay(0U).GetClientArea();
    const int borders = outer.Height() - (client ? client->height : 0);
    const int sideBorders = outer.Width() - (client ? client->width : 0);
    const CRect oneWay(CPoint(asked.left, area.y), CSize(asked.Width(), area.height));
    const CRect sized(CPoint(380, 260), CSize(700, 520));
    const auto sizeElsewhere = [&](const CRect& r) {
        return zav_test::MoveResizeElsewhere(window, r.left, r.top, r.Width() - sideBorders, r.Height() - borders);
    };
    const Change changes[] = {
        {"moved by a pager",
         [&] { return zav_test::MoveResizeElsewhere(window, moved.left, moved.top, client->width, client->height); },
         [&] { return OuterOnScreen(window) == std::optional<CRect>(moved); }, false, moved},
        {"moved and sized by a tool", [&] { return sizeElsewhere(sized); },
         [&] { return OuterOnScreen(window) == std::optional<CRect>(sized); }, false, sized},
        {"sized to the work area's height by a tool", [&] { return sizeElsewhere(oneWay); },
         [&] { return OuterOnScreen(window) == std::optional<CRect>(oneWay); }, false, oneWay},
        {"maximised by a pager", [&] { return zav_test::AskMaximisedElsewhere(window, true); }, maximisedOnServer, true,
         asked},
        {"maximised in steps",
         [&] {
             return zav_test::MoveResizeElsewhere(window, oneWay.left, oneWay.top, client->width,
                                                  area.height - borders);
         },
         [&] { return OuterOnScreen(window) == std::optional<CRect>(oneWay); }, true, asked,
         [&] { return zav_test::AskMaximisedElsewhere(window, true); }},
    };
    struct NoHook {
        ~NoHook() { Zav::test::SetFramedHook({}); }
    } plain;
    const auto unMaximised = [&] {
        if (maximisedOnServer()) {
            EXPECT_TRUE(zav_test::AskMaximisedElsewhere(window, false));
        }
        EXPECT_TRUE(RunUntil(
            [&] {
                zav_test::SettleWindowManager(Zav::tools::ScaledMs(1000));
                return !maximisedOnServer() && !frame_->IsZoomed();
            },
            Zav::tools::ScaledMs(5000)))
            << "never un-maximised: " << Where();
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        unMaximised();
        ASSERT_TRUE(RunUntil([&] { return Zav::ui::FramePlacementSettled(frame_->m_hWnd); },
                             Zav::tools::ScaledMs(10000)))
            << "the placement never settled";
        // At the asked place before it is asked again: the toolkit then has
        // nothing of that ask left to send the server (it sends a new place
        // and size only at its next layout), which would reach it after the
        // other client's change and undo it.
        frame_->MoveWindow(asked.left, asked.top, asked.Width(), asked.Height());
        ASSERT_TRUE(Settled(asked)) << "never at the asked place: " << Where();
        ASSERT_TRUE(RunUntil([&] { return Zav::ui::FramePlacementSettled(frame_->m_hWnd); },
                             Zav::tools::ScaledMs(10000)))
            << "the placement never settled at the asked place";
        bool sent = false;
        bool arrived = false;
        Zav::test::SetFramedHook([&](HWND framed) {
            if (framed != frame_->m_hWnd || sent) {
                return;
            }
            sent = true;
            if (!change.ask()) {
                return;
            }
            // The toolkit's loop does not run meanwhile: the server is asked.
            const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(Zav::tools::ScaledMs(5000));
            while (!(arrived = change.made()) && std::chrono::steady_clock::now() < end) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
        frame_->MoveWindow(asked.left, asked.top, asked.Width(), asked.Height());
        EXPECT_TRUE(RunUntil([&] { return sent; }, Zav::tools::ScaledMs(5000))) << "the watch never saw the frame framed";
        EXPECT_TRUE(arrived) << "the window manager never made the other client's change: " << Where();
        Zav::test::SetFramedHook({});
        if (change.then) {
            ASSERT_TRUE(change.then());
        }
        EXPECT_TRUE(RunUntil(
            [&] {
                zav_test::SettleWindowManager(Zav::tools::ScaledMs(1000));
                return Zav::ui::FramePlacementSettled(frame_->m_hWnd) &&
                       (change.then ? maximisedOnServer() : change.made()) &&
                       (frame_->IsZoomed() != FALSE) == change.maximised;
            },
            Zav::tools::ScaledMs(10000)))
            << "the change was undone: " << Where();
        WINDOWPLACEMENT placement{};
        placement.length = sizeof placement;
        ASSERT_TRUE(frame_->GetWindowPlacement(&placement));
        EXPECT_EQ(static_cast<UINT>(change.maximised ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL), placement.showCmd);
        EXPECT_EQ(change.normal, CRect(placement.rcNormalPosition))
            << "the normal rectangle is " << Describe(CRect(placement.rcNormalPosition));
    }
    // Un-maximised before the next case, where the server shows it.
    unMaximised();
}

// The user switches Always on Top off and at once clicks into another
// program, as the display judges whether to take the keyboard back from a
// window manager that passed it on: the click is the user's choice, the
// other program keeps the keyboard.
TEST_F(FrameOnScreen, AClickIntoAnotherProgramAsAlwaysOnTopGoesOffLeavesTheKeyboardThere)
{
    zav_test::TypingClient other("another program", 900, 100, 400, 300); // beside the display
    ASSERT_TRUE(other.Ready());
    ASSERT_TRUE(other.UntilMapped(Zav::tools::ScaledMs(5000)));
    StartAt(CRect(100, 100, 700, 550));
    const unsigned long window = XWindowOf(frame_);
    PressCtrl('a');
    ASSERT_TRUE(RunUntil([&] { return frame_->m_bAlwaysOnTop == 1; }, Zav::tools::ScaledMs(3000)));

    int judged = 0;
    bool arrived = false;
    Zav::ui::KeyboardJudgementHooks hooks;
    hooks.keeping = [&](unsigned long lowered) {
        if (lowered != window || judged++ > 0) {
            return;
        }
        arrived = other.ClickInto(Zav::tools::ScaledMs(5000)) &&
                  zav_test::SettleWindowManager(Zav::tools::ScaledMs(5000));
    };
    Zav::ui::SetKeyboardJudgementHooks(hooks);
    struct PlainJudgements {
        ~PlainJudgements() { Zav::ui::SetKeyboardJudgementHooks({}); }
    } plain;
    PressCtrl('a');
    ASSERT_TRUE(RunUntil([&] { return frame_->m_bAlwaysOnTop == 0; }, Zav::tools::ScaledMs(3000)));
    EXPECT_TRUE(RunUntil([&] { return !Zav::ui::KeepingTheKeyboardAfterALower(); }, Zav::tools::ScaledMs(5000)))
        << "the display never stopped watching the lowered frame";
    ASSERT_GT(judged, 0) << "the display never judged taking the keyboard back";
    EXPECT_TRUE(arrived) << "the click into the other program never arrived";
    Zav::ui::SyncWithServer();
    EXPECT_TRUE(zav_test::SettleWindowManager(Zav::tools::ScaledMs(5000))) << "the window manager did not answer";
    EXPECT_TRUE(other.UntilItHasTheKeys(Zav::tools::ScaledMs(3000)))
        << "the display took the keyboard back: the keys go to it " << zav_test::KeysGoTo(window)
        << ", active window " << zav_test::ActiveWindow() << ", the other program's " << other.window();
    EXPECT_FALSE(zav_test::KeysGoTo(window));
}

TEST_F(FrameOnScreen, AToolBarDraggedOffTheFrameFloatsInAToolWindowOfTheFramesAndComesBackThereAtTheNextStart)
{
    TestFrame::NextWithToolBar() = true;
    StartAt(CRect(100, 100, 700, 500));
    ASSERT_FALSE(frame_->tools.IsFloating());
    KeysToTheFrameWithoutAManager();
    const CPoint grip = Gripper();
    const CRect docked = WindowRectOf(&frame_->tools);
    const CPoint drop(905, 681); // well off the frame
    Drag(grip, drop);
    ASSERT_TRUE(frame_->tools.IsFloating()) << "let go off the frame, the bar still docks";
    const CPoint corner(drop.x - (grip.x - docked.left), drop.y - (grip.y - docked.top));
    FloatingWindow shown;
    EXPECT_TRUE(FloatsAt(corner, shown)) << Describe(shown, corner);
    ExpectTheKeysStayWithTheFrame(shown, "at the drop");
    Close(); // saves the bar state

    Start(kRegistryLine);
    Code(1);
    EXPECT_TRUE(FloatsAt(corner, shown)) << "after the restart: " << Describe(shown, corner);
    KeysToTheFrameWithoutAManager();
    ExpectTheKeysStayWithTheFrame(shown, "at the next start");

    // Dragged back onto the top edge of the frame's client, it docks there.
    // The edge is read once the client lies below the menu bar (Gripper
    // waits for that).
    const CPoint floating = Gripper();
    CPoint top(0, 0);
    ::ClientToScreen(frame_->m_hWnd, &top);
    Drag(floating, CPoint(top.x + 60, top.y + 3));
    EXPECT_TRUE(RunUntil([&] { return !frame_->tools.IsFloating(); }, Zav::tools::ScaledMs(3000)))
        << "dropped at (" << top.x + 60 << "," << top.y + 3 << "), the frame " << Where();
    EXPECT_EQ(static_cast<UINT>(AFX_IDW_DOCKBAR_TOP), frame_->tools.DockSide());
    EXPECT_EQ(frame_->m_hWnd, ::GetParent(frame_->tools.m_hWnd));
}

} // namespace
