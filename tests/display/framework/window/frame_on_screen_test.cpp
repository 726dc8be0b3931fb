// The frame as the X server and a window manager hold it, driven by the
// user's keys: Ctrl+M takes the title bar (the decorations hint a window
// manager reads) and the menu bar away at the same outer size, so the client
// area grows by them, and brings both back; the flag stored clear keeps the
// window undecorated at its stored outer rectangle at the next start; Ctrl+A
// switched off puts the window behind another client's window it covered,
// where it was and as active as it was. Run without a window manager and
// under openbox.
#include <gtest/gtest.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>

#include <optional>
#include <string>
#include <vector>

#include "display/framework/dsp_names.h"
#include "platform/ui/frame_surface.h"
#include "platform/ui/wx_window_system.h"
#include "tests/display/framework/window/frame_window_fixture.h"
#include "tests/platform/ui/x_typing_client.h"
#include "tests/platform/ui/x_window_state.h"
#include "tools/time_scale.h"

namespace {

using namespace zav_dsp_test;

constexpr int kMotifDecorations = 2; // the decorations field of _MOTIF_WM_HINTS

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
// window's place and size with the frame extents around.
std::optional<CRect> OuterOnScreen(unsigned long window)
{
    const std::optional<zav_test::RootRect> client = zav_test::RectOnRoot(window);
    if (!client) {
        return std::nullopt;
    }
    std::vector<unsigned long> extents = Extents(window);
    extents.resize(4, 0);
    return CRect(client->x - static_cast<LONG>(extents[0]), client->y - static_cast<LONG>(extents[2]),
                 client->x + client->width + static_cast<LONG>(extents[1]),
                 client->y + client->height + static_cast<LONG>(extents[3]));
}

class FrameOnScreen : public FrameWindow {
protected:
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
    // The user presses Ctrl+`key` in the frame: it has the X focus, the keys
    // go through the X server.
    void PressCtrl(char key)
    {
        ASSERT_TRUE(zav_test::SetInputFocus(XWindowOf(frame_)));
        ASSERT_TRUE(RunUntil([&] { return zav_test::KeysGoTo(XWindowOf(frame_)); }, Zav::tools::ScaledMs(3000)));
        wxUIActionSimulator().Char(key, wxMOD_CONTROL);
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
        EXPECT_TRUE(RunUntil([&] { return Extents(window) == std::vector<unsigned long>(4, 0); },
                             Zav::tools::ScaledMs(5000)))
            << "the window manager keeps a frame around the window";
    }
    EXPECT_TRUE(Settled(outer)) << "the outer rectangle changed";
    // Title bar, borders and menu bar gone: the client area is the whole window.
    EXPECT_TRUE(RunUntil([&] { return ClientRectOf(frame_) == CRect(0, 0, outer.Width(), outer.Height()); }))
        << "client " << ClientRectOf(frame_).Width() << " x " << ClientRectOf(frame_).Height();

    PressCtrl('m');
    ASSERT_TRUE(RunUntil([&] { return frame_->m_bMenuAndTitle == 1; }, Zav::tools::ScaledMs(3000)));
    EXPECT_NE(nullptr, ::GetMenu(frame_->m_hWnd));
    EXPECT_TRUE(RunUntil([&] { return MotifHints(window) == hints; }, Zav::tools::ScaledMs(3000)));
    EXPECT_TRUE(RunUntil([&] { return Extents(window) == extents; }, Zav::tools::ScaledMs(5000)));
    EXPECT_TRUE(Settled(outer)) << "the outer rectangle changed";
    EXPECT_TRUE(RunUntil([&] { return ClientRectOf(frame_) == client; }))
        << "client " << ClientRectOf(frame_).Width() << " x " << ClientRectOf(frame_).Height();
}

TEST_F(FrameOnScreen, StoredWithoutTitleAndMenuTheNextStartIsUndecoratedAtTheStoredRectangle)
{
    const CRect outer(160, 120, 760, 570);
    StartAt(outer);
    PressCtrl('m');
    ASSERT_TRUE(RunUntil([&] { return frame_->m_bMenuAndTitle == 0; }, Zav::tools::ScaledMs(3000)));
    ASSERT_TRUE(Settled(outer));
    Close(); // saves

    Start(kRegistryLine);
    Code(1);
    EXPECT_EQ(0, frame_->m_bMenuAndTitle);
    EXPECT_EQ(nullptr, ::GetMenu(frame_->m_hWnd));
    const unsigned long window = XWindowOf(frame_);
    EXPECT_TRUE(RunUntil([&] { return MotifHints(window).size() == 5 && MotifHints(window)[kMotifDecorations] == 0; },
                         Zav::tools::ScaledMs(3000)));
    EXPECT_TRUE(Settled(outer)) << "shown elsewhere";
    EXPECT_TRUE(RunUntil([&] { return ClientRectOf(frame_) == CRect(0, 0, outer.Width(), outer.Height()); }));

    // Back with title and menu at the same outer rectangle.
    PressCtrl('m');
    ASSERT_TRUE(RunUntil([&] { return frame_->m_bMenuAndTitle == 1; }, Zav::tools::ScaledMs(3000)));
    EXPECT_TRUE(RunUntil([&] { return MotifHints(window).size() == 5 && MotifHints(window)[kMotifDecorations] != 0; },
                         Zav::tools::ScaledMs(3000)));
    EXPECT_TRUE(Settled(outer));
    EXPECT_LT(ClientRectOf(frame_).Height(), outer.Height());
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
    EXPECT_EQ(active, zav_test::ActiveWindow()) << "lowering changed which window is active";
}

} // namespace
