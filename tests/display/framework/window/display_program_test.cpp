// The framework test display as a real child of a controller session under
// Xvfb: hidden until CMD_INIT, shown after it; CMD_EXIT saves its window
// settings into the test's own registry folder, and the next run opens at the
// saved placement, as the X server shows it (the outer frame's rectangle,
// read back as the client window's place with the frame extents around).
#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "foundation/settings/zav_registry.h"
#include "platform/win32/show_window.h"
#include "tests/display/framework/window/x_client_window.h"
#include "tests/platform/ui/x_window_state.h"
#include "tests/platform/ui/wx_session.h"
#include "tests/support/unique_name.h"
#include "tools/controller_session.h"
#include "tools/simulated_survey.h"
#include "tools/time_scale.h"

namespace {

constexpr const char* kProgramApplication = "zav_framework_test_display";

std::vector<std::string> Lines(const std::string& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Waits until a line of the report begins with `prefix` (the limit stretched
// by the time scale); that line, or "".
std::string WaitForLine(const std::string& path, const std::string& prefix, int milliseconds = 15000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(Zav::tools::ScaledMs(milliseconds));
    do {
        for (const std::string& line : Lines(path)) {
            if (line.rfind(prefix, 0) == 0) {
                return line;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < end);
    return {};
}

// Where the display's window lies on the screen with its window
// manager's frame: the client window's place less the frame extents.
struct OnScreen {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const OnScreen&) const = default;
};
std::ostream& operator<<(std::ostream& out, const OnScreen& r)
{
    return out << "(" << r.left << "," << r.top << " " << r.right << "," << r.bottom << ")";
}
OnScreen OuterOf(const zav_test::ClientWindow& window)
{
    std::vector<unsigned long> extents = zav_test::PropertyItems(window.id, "_NET_FRAME_EXTENTS", "CARDINAL");
    extents.resize(4, 0); // none without a window manager
    const int left = static_cast<int>(extents[0]);
    const int right = static_cast<int>(extents[1]);
    const int top = static_cast<int>(extents[2]);
    const int bottom = static_cast<int>(extents[3]);
    return OnScreen{window.x - left, window.y - top, window.x + window.width + right,
                    window.y + window.height + bottom};
}

class DisplayProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZAV_REQUIRE_WX();
        std::string folder = (std::filesystem::temp_directory_path() / "zav-dsp-program-XXXXXX").string();
        ASSERT_NE(nullptr, ::mkdtemp(folder.data()));
        folder_ = folder;
        ::setenv("ZAV_REGISTRY_DIR", folder_.c_str(), 1);
        ::setenv("ZAV_TEST_TRIGGER_BUFFER", zav_test::UniqueName("trigger").c_str(), 1);
        ::setenv("ZAV_TEST_SETTINGS_EVENT", zav_test::UniqueName("settings").c_str(), 1);
    }
    void TearDown() override
    {
        for (const char* name : {"ZAV_REGISTRY_DIR", "ZAV_TEST_TRIGGER_BUFFER", "ZAV_TEST_SETTINGS_EVENT",
                                 "ZAV_TEST_DISPLAY_REPORT", "ZAV_TEST_DISPLAY_MOVE", "ZAV_TEST_DISPLAY_CORNER",
                                 "ZAV_TEST_DISPLAY_SETTLED"}) {
            ::unsetenv(name);
        }
        std::error_code ignored;
        if (!folder_.empty()) {
            std::filesystem::remove_all(folder_, ignored);
        }
    }

    // A run whose window the test display moves to `placed` (its outer
    // rectangle) and ends there, so that the next start has it stored; where
    // the window lay once moved.
    OnScreen RunMovedTo(const OnScreen& placed, const std::string& report, int index)
    {
        const std::string move = std::to_string(placed.left) + "," + std::to_string(placed.top) + "," +
                                 std::to_string(placed.right - placed.left) + "," +
                                 std::to_string(placed.bottom - placed.top);
        ::setenv("ZAV_TEST_DISPLAY_MOVE", move.c_str(), 1);
        OnScreen shown;
        Run(report, index, &shown, placed);
        ::unsetenv("ZAV_TEST_DISPLAY_MOVE");
        return shown;
    }

    // One run of the display: started, CMD_INIT, CMD_EXIT. The report's
    // lines; where its window lay on the screen after CMD_INIT in `shown`,
    // once it lies at `expected` (or the wait ran out); `meanwhile`, when
    // given, does what the user does with the shown window before the end.
    std::vector<std::string> Run(const std::string& report, int index, OnScreen* shown = nullptr,
                                 const OnScreen& expected = OnScreen{},
                                 const std::function<void(pid_t)>& meanwhile = {})
    {
        ::setenv("ZAV_TEST_DISPLAY_REPORT", report.c_str(), 1);
        Zav::tools::ControllerSession session("\"" + std::string(ZAV_FRAMEWORK_TEST_DISPLAY) + "\" Echo 1", index);
        EXPECT_TRUE(session.IsStarted());
        Zav::tools::SimulatedSurvey survey(std::string(static_cast<const char*>(session.Prefix())) + "_SETTINGS");
        survey.Publish();
        EXPECT_EQ("init visible=0", WaitForLine(report, "init"));
        // Still hidden a moment later, until the controller initialises it.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_EQ(1u, Lines(report).size());
        EXPECT_TRUE(session.Send(CMD_INIT, Zav::tools::ScaledMs(15000)));
        EXPECT_NE("", WaitForLine(report, "code 1 "));
        if (shown != nullptr) {
            const pid_t pid = static_cast<pid_t>(session.ChildProcessId());
            const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(Zav::tools::ScaledMs(5000));
            do {
                const zav_test::ClientWindow window = zav_test::FindMappedWindowOfProcess(pid);
                *shown = window.id != 0 ? OuterOf(window) : OnScreen{};
                shownTitle_ = window.title;
                if (*shown == expected) {
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            } while (std::chrono::steady_clock::now() < end);
        }
        if (meanwhile) {
            meanwhile(static_cast<pid_t>(session.ChildProcessId()));
        }
        EXPECT_TRUE(session.Send(CMD_EXIT, Zav::tools::ScaledMs(15000)));
        EXPECT_TRUE(session.WaitForClose(Zav::tools::ScaledMs(15000)));
        EXPECT_EQ(std::optional<DWORD>(0), session.WaitForExit(Zav::tools::ScaledMs(20000)));
        return Lines(report);
    }

    std::string folder_;
    std::string shownTitle_;
};

TEST_F(DisplayProgram, HiddenUntilInitShownAfterAndOpensAtTheSavedPlacementNextTime)
{
    ::setenv("ZAV_TEST_DISPLAY_MOVE", "120,90,700,500", 1);
    const OnScreen placed{120, 90, 820, 590};
    OnScreen shown;
    const std::vector<std::string> first = Run(folder_ + "/first.txt", 40, &shown, placed);
    EXPECT_EQ(placed, shown) << "moved to " << shown.left << "," << shown.top << " " << shown.right << ","
                             << shown.bottom << " (" << shownTitle_ << ")";
    ASSERT_GE(first.size(), 2u);
    EXPECT_EQ("init visible=0", first[0]);
    EXPECT_EQ("code 1 visible=1 120 90 820 590", first[1]);

    // The record is in this test's registry folder, under the display's name.
    {
        CZAVRegistry stored(kProgramApplication, "Echo 1", 2, 2, HKEY_CURRENT_USER, 0);
        DisplaySettingsRecord record{};
        ASSERT_TRUE(stored.ReadDisplaySettings(record));
        EXPECT_EQ(120, record.windowPlacement.rcNormalPosition.left);
        EXPECT_EQ(90, record.windowPlacement.rcNormalPosition.top);
        EXPECT_EQ(820, record.windowPlacement.rcNormalPosition.right);
        EXPECT_EQ(590, record.windowPlacement.rcNormalPosition.bottom);
        EXPECT_FLOAT_EQ(1.0f, record.refreshRate);
        EXPECT_EQ(1, record.statusBarVisible);
    }
    ASSERT_TRUE(std::filesystem::exists(folder_ + "/current_user.hive"));

    // The next start shows the window where the record has it, the frame's
    // outer rectangle on the screen.
    ::unsetenv("ZAV_TEST_DISPLAY_MOVE");
    const std::vector<std::string> second = Run(folder_ + "/second.txt", 41, &shown, placed);
    EXPECT_EQ(placed, shown) << "shown at " << shown.left << "," << shown.top << " " << shown.right << ","
                             << shown.bottom << " (" << shownTitle_ << ")";
    ASSERT_GE(second.size(), 2u);
    EXPECT_EQ("init visible=0", second[0]);
    EXPECT_EQ("code 1 visible=1 120 90 820 590", second[1]);
}

// The placement the last run stored.
WINDOWPLACEMENT StoredPlacement()
{
    CZAVRegistry stored(kProgramApplication, "Echo 1", 2, 2, HKEY_CURRENT_USER, 0);
    DisplaySettingsRecord record{};
    EXPECT_TRUE(stored.ReadDisplaySettings(record));
    return record.windowPlacement;
}

OnScreen NormalOf(const WINDOWPLACEMENT& placement)
{
    const RECT& r = placement.rcNormalPosition;
    return OnScreen{r.left, r.top, r.right, r.bottom};
}

bool Maximised(unsigned long window)
{
    return zav_test::HasAtom(window, "_NET_WM_STATE", "_NET_WM_STATE_MAXIMIZED_VERT") &&
           zav_test::HasAtom(window, "_NET_WM_STATE", "_NET_WM_STATE_MAXIMIZED_HORZ");
}

// Waits until the process's window satisfies `done` (the limit stretched by
// the time scale); the window as last found.
zav_test::ClientWindow WaitForWindow(pid_t pid, const std::function<bool(const zav_test::ClientWindow&)>& done,
                                     int milliseconds = 5000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(Zav::tools::ScaledMs(milliseconds));
    zav_test::ClientWindow window;
    do {
        window = zav_test::FindMappedWindowOfProcess(pid);
        if (window.id != 0 && done(window)) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < end);
    return window;
}

// The user maximises the display through the window manager (its title
// bar's button, a pager), ends it, starts it (it comes back maximised),
// takes the maximised state away there and ends it: the window comes back to
// where it was before it was maximised, and the run after starts there.
TEST_F(DisplayProgram, AMaximisedEndKeepsThePlaceAndSizeThatUnMaximisingGivesBack)
{
    if (!zav_test::WindowManagerRuns()) {
        GTEST_SKIP() << "only a window manager maximises the window as the user asks it";
    }
    const OnScreen placed{200, 150, 1224, 918};
    ASSERT_EQ(placed, RunMovedTo(placed, folder_ + "/first.txt", 50)) << "moved";
    OnScreen shown;

    OnScreen maximised;
    Run(folder_ + "/second.txt", 51, &shown, placed, [&](pid_t pid) {
        EXPECT_TRUE(zav_test::AskMaximisedElsewhere(zav_test::FindMappedWindowOfProcess(pid).id, true));
        zav_test::ClientWindow window = WaitForWindow(pid, [&](const zav_test::ClientWindow& w) {
            return Maximised(w.id) && OuterOf(w) != placed;
        });
        // As large as the manager makes it once it has handled the request.
        zav_test::SettleWindowManager(Zav::tools::ScaledMs(1000));
        window = zav_test::FindMappedWindowOfProcess(pid);
        maximised = OuterOf(window);
        EXPECT_TRUE(Maximised(window.id)) << "never maximised";
    });
    EXPECT_EQ(placed, shown) << "started elsewhere";
    WINDOWPLACEMENT stored = StoredPlacement();
    EXPECT_EQ(static_cast<UINT>(SW_SHOWMAXIMIZED), stored.showCmd);
    EXPECT_EQ(placed, NormalOf(stored)) << "the normal rectangle stored, maximised at " << maximised;

    // Started maximised, as large as the manager makes it.
    OnScreen started;
    OnScreen restored;
    Run(folder_ + "/third.txt", 52, nullptr, OnScreen{}, [&](pid_t pid) {
        zav_test::ClientWindow window = WaitForWindow(pid, [&](const zav_test::ClientWindow& w) {
            return Maximised(w.id) && OuterOf(w) == maximised;
        });
        started = OuterOf(window);
        EXPECT_TRUE(Maximised(window.id)) << "started unmaximised at " << started;
        EXPECT_TRUE(zav_test::AskMaximisedElsewhere(window.id, false));
        window = WaitForWindow(pid, [&](const zav_test::ClientWindow& w) {
            return !Maximised(w.id) && OuterOf(w) == placed;
        });
        restored = OuterOf(window);
    });
    EXPECT_EQ(maximised, started) << "started as large as " << started;
    EXPECT_EQ(placed, restored) << "unmaximised to " << restored;
    stored = StoredPlacement();
    EXPECT_EQ(static_cast<UINT>(SW_SHOWNORMAL), stored.showCmd);
    EXPECT_EQ(placed, NormalOf(stored));

    Run(folder_ + "/fourth.txt", 53, &shown, placed);
    EXPECT_EQ(placed, shown) << "started at " << shown;
}

// Another client sizes the display to fill the work area one way, as the
// user does who drags an edge to the screen's edge (edge snapping makes the
// size exact) or a tiling script: the manager holds the window normal at
// that size, which is the window's own, stored at the end; the next start
// comes up there, as large. Each case's run is the one before's next start
// (the first's the run after a move to its place).
TEST_F(DisplayProgram, ASizeThatFillsTheWorkAreaOneWayIsStoredAsTheWindowHasIt)
{
    const zav_test::RootRect area = zav_test::WorkArea();
    const OnScreen placed{200, 150, 1224, 918};
    struct Case {
        const char* what;
        OnScreen resized;
    };
    const Case cases[] = {
        {"the work area's full height", {placed.left, area.y, placed.right, area.y + area.height}},
        {"the work area's full width", {area.x, placed.top, area.x + area.width, placed.bottom}},
    };
    int index = 80;
    ASSERT_EQ(placed, RunMovedTo(placed, folder_ + "/moved.txt", index++)) << "moved";
    OnScreen stored = placed; // where the next start comes up
    for (const Case& sized : cases) {
        SCOPED_TRACE(sized.what);
        OnScreen shown;
        OnScreen resized;
        const std::string report = folder_ + "/" + std::to_string(index) + "-resized.txt";
        ::setenv("ZAV_TEST_DISPLAY_SETTLED", "1", 1);
        Run(report, index++, &shown, stored, [&](pid_t pid) {
            // Once the display has placed its window: no place of its own
            // asked is still watched.
            ASSERT_EQ("settled", WaitForLine(report, "settled")) << "the display's placement never settled";
            zav_test::ClientWindow window =
                WaitForWindow(pid, [&](const zav_test::ClientWindow& w) { return OuterOf(w) == stored; });
            const OnScreen outer = OuterOf(window);
            ASSERT_EQ(stored, outer) << "never at its stored place";
            // The client's size inside the frame extents the manager has.
            const int bordersX = (outer.right - outer.left) - window.width;
            const int bordersY = (outer.bottom - outer.top) - window.height;
            ASSERT_TRUE(zav_test::MoveResizeElsewhere(window.id, sized.resized.left, sized.resized.top,
                                                      sized.resized.right - sized.resized.left - bordersX,
                                                      sized.resized.bottom - sized.resized.top - bordersY));
            window = WaitForWindow(pid, [&](const zav_test::ClientWindow& w) { return OuterOf(w) == sized.resized; });
            zav_test::SettleWindowManager(Zav::tools::ScaledMs(1000));
            resized = OuterOf(zav_test::FindMappedWindowOfProcess(pid));
            EXPECT_FALSE(Maximised(window.id)) << "the manager took the size for a maximise";
        });
        ::unsetenv("ZAV_TEST_DISPLAY_SETTLED");
        EXPECT_EQ(stored, shown) << "the start came up at " << shown;
        ASSERT_EQ(sized.resized, resized) << "the manager gave the window " << resized;
        const WINDOWPLACEMENT placement = StoredPlacement();
        EXPECT_EQ(static_cast<UINT>(SW_SHOWNORMAL), placement.showCmd);
        EXPECT_EQ(resized, NormalOf(placement)) << "stored as " << NormalOf(placement) << ", the window had "
                                                << resized;
        stored = resized;
    }
    OnScreen shown;
    Run(folder_ + "/next.txt", index, &shown, stored);
    EXPECT_EQ(stored, shown) << "the next start came up at " << shown;
}

// The user maximises the display through the window manager and restores
// it, in a run started from its stored place: the window comes back at the
// place and size it had, and stays so; that is stored at the end, and the
// next start comes up there.
TEST_F(DisplayProgram, AMaximiseAndRestoreGiveTheWindowBackTheSizeItHad)
{
    if (!zav_test::WindowManagerRuns()) {
        GTEST_SKIP() << "only a window manager maximises the window as the user asks it";
    }
    const OnScreen placed{200, 150, 1224, 918};
    ASSERT_EQ(placed, RunMovedTo(placed, folder_ + "/first.txt", 90)) << "moved";
    OnScreen restored;
    OnScreen later;
    Run(folder_ + "/second.txt", 91, nullptr, OnScreen{}, [&](pid_t pid) {
        zav_test::ClientWindow window =
            WaitForWindow(pid, [&](const zav_test::ClientWindow& w) { return OuterOf(w) == placed; });
        ASSERT_EQ(placed, OuterOf(window)) << "never at its stored place";
        EXPECT_TRUE(zav_test::AskMaximisedElsewhere(window.id, true));
        window = WaitForWindow(pid, [&](const zav_test::ClientWindow& w) {
            return Maximised(w.id) && OuterOf(w) != placed;
        });
        ASSERT_TRUE(Maximised(window.id)) << "never maximised";
        zav_test::SettleWindowManager(Zav::tools::ScaledMs(1000));
        EXPECT_TRUE(zav_test::AskMaximisedElsewhere(window.id, false));
        window = WaitForWindow(pid, [&](const zav_test::ClientWindow& w) {
            return !Maximised(w.id) && OuterOf(w) == placed;
        });
        restored = OuterOf(window);
        // The display's own step after a restore follows at once, if it asks
        // anything: the window stays where the manager restored it.
        window = WaitForWindow(pid, [&](const zav_test::ClientWindow& w) { return OuterOf(w) != placed; }, 2000);
        later = OuterOf(window);
    });
    EXPECT_EQ(placed, restored) << "restored to " << restored;
    EXPECT_EQ(placed, later) << "after the restore the window went to " << later;
    const WINDOWPLACEMENT stored = StoredPlacement();
    EXPECT_EQ(static_cast<UINT>(SW_SHOWNORMAL), stored.showCmd);
    EXPECT_EQ(placed, NormalOf(stored)) << "stored as " << NormalOf(stored);
    OnScreen shown;
    Run(folder_ + "/third.txt", 92, &shown, placed);
    EXPECT_EQ(placed, shown) << "the next start came up at " << shown;
}

std::string Line(const char* what, const OnScreen& r)
{
    return std::string(what) + " " + std::to_string(r.left) + " " + std::to_string(r.top) + " " +
           std::to_string(r.right) + " " + std::to_string(r.bottom);
}

// Started at its stored place where the window manager first frames it
// elsewhere, the display asks for its corner again; it hears of the move
// only after it stopped counting the asked corner (a busy machine), and the
// manager maximises the window before it hears of it (the test display
// holds the toolkit's events back until then). The normal rectangle is
// still the one the window had, stored with the maximised end, and
// un-maximising at the next start gives it back.
TEST_F(DisplayProgram, AMoveTheDisplayHearsOfLateStaysTheNormalRectangleOfAMaximisedEnd)
{
    if (!zav_test::WindowManagerRuns()) {
        GTEST_SKIP() << "only a window manager frames the window elsewhere and maximises it";
    }
    const OnScreen placed{200, 150, 1224, 918};
    ASSERT_EQ(placed, RunMovedTo(placed, folder_ + "/first.txt", 54)) << "moved";

    ::setenv("ZAV_TEST_DISPLAY_CORNER", "late", 1);
    const std::string report = folder_ + "/second.txt";
    bool asked = false;
    bool atPlace = false;
    OnScreen maximised;
    Run(report, 55, nullptr, OnScreen{}, [&](pid_t pid) {
        // Framed at the stored place at once, or asked for it again.
        zav_test::ClientWindow window = WaitForWindow(pid, [&](const zav_test::ClientWindow& w) {
            return OuterOf(w) == placed;
        }, 10000);
        asked = !WaitForLine(report, "corner asked", 200).empty();
        if (!asked) {
            // Framed at its stored place at once, or a fault of this case.
            const OnScreen now = OuterOf(zav_test::FindMappedWindowOfProcess(pid));
            atPlace = now == placed;
            EXPECT_TRUE(atPlace) << "the display asked for no corner and came up at " << now << ", not at " << placed;
            return;
        }
        EXPECT_EQ("", WaitForLine(report, "cannot hold", 0));
        EXPECT_EQ(Line("normal", placed), WaitForLine(report, "normal")) << "on the screen at " << OuterOf(window);
        EXPECT_TRUE(zav_test::AskMaximisedElsewhere(window.id, true));
        window = WaitForWindow(pid, [&](const zav_test::ClientWindow& w) {
            return Maximised(w.id) && OuterOf(w) != placed;
        });
        EXPECT_TRUE(Maximised(window.id)) << "never maximised";
        EXPECT_EQ("released", WaitForLine(report, "released"));
        zav_test::SettleWindowManager(Zav::tools::ScaledMs(1000));
        maximised = OuterOf(zav_test::FindMappedWindowOfProcess(pid));
    });
    ::unsetenv("ZAV_TEST_DISPLAY_CORNER");
    if (!asked && atPlace) {
        GTEST_SKIP() << "this window manager frames the window at its stored place at once: no corner is asked again";
    }
    if (!asked) {
        return;
    }
    WINDOWPLACEMENT stored = StoredPlacement();
    EXPECT_EQ(static_cast<UINT>(SW_SHOWMAXIMIZED), stored.showCmd);
    EXPECT_EQ(placed, NormalOf(stored)) << "the normal rectangle stored, maximised at " << maximised;

    OnScreen restored;
    Run(folder_ + "/third.txt", 56, nullptr, OnScreen{}, [&](pid_t pid) {
        zav_test::ClientWindow window = WaitForWindow(pid, [&](const zav_test::ClientWindow& w) {
            return Maximised(w.id) && OuterOf(w) == maximised;
        });
        EXPECT_TRUE(Maximised(window.id)) << "started unmaximised at " << OuterOf(window);
        EXPECT_TRUE(zav_test::AskMaximisedElsewhere(window.id, false));
        window = WaitForWindow(pid, [&](const zav_test::ClientWindow& w) {
            return !Maximised(w.id) && OuterOf(w) == placed;
        });
        restored = OuterOf(window);
    });
    EXPECT_EQ(placed, restored) << "unmaximised to " << restored;
    EXPECT_EQ(placed, NormalOf(StoredPlacement()));
}

// Started at its stored place where the window manager first frames it
// elsewhere, the display asks for its corner again, and the manager never
// moves it (as for a corner on a monitor that is gone; the test display
// drops the request): the asked corner counts for a bounded time, then the
// frame's rectangle is where the window lies, and so is the placement
// stored at the end.
TEST_F(DisplayProgram, ACornerTheWindowManagerNeverMovesToCountsOnlyForABoundedTime)
{
    if (!zav_test::WindowManagerRuns()) {
        GTEST_SKIP() << "only a window manager frames the window elsewhere";
    }
    const OnScreen placed{200, 150, 1224, 918};
    ASSERT_EQ(placed, RunMovedTo(placed, folder_ + "/first.txt", 57)) << "moved";

    ::setenv("ZAV_TEST_DISPLAY_CORNER", "declined", 1);
    const std::string report = folder_ + "/second.txt";
    bool asked = false;
    bool atPlace = false;
    OnScreen real;
    Run(report, 58, nullptr, OnScreen{}, [&](pid_t pid) {
        // Asked for its corner again, or framed at the stored place at once.
        WaitForWindow(pid, [&](const zav_test::ClientWindow& w) {
            return OuterOf(w) == placed || !WaitForLine(report, "corner asked", 0).empty();
        }, 10000);
        const std::string request = WaitForLine(report, "corner asked", 200);
        asked = !request.empty();
        if (!asked) {
            // Framed at its stored place at once, or a fault of this case.
            const OnScreen now = OuterOf(zav_test::FindMappedWindowOfProcess(pid));
            atPlace = now == placed;
            EXPECT_TRUE(atPlace) << "the display asked for no corner and came up at " << now << ", not at " << placed;
            return;
        }
        // Its size may still be the toolkit's first layout's.
        EXPECT_EQ(0, request.rfind("corner asked " + std::to_string(placed.left) + " " + std::to_string(placed.top) + " ", 0))
            << "the corner asked counts at first: " << request;
        // Where the manager framed it, as long as it keeps it there.
        zav_test::SettleWindowManager(Zav::tools::ScaledMs(1000));
        real = OuterOf(zav_test::FindMappedWindowOfProcess(pid));
        EXPECT_NE(placed, real);
        const std::string seen = WaitForLine(report, Line("rect", real) + " after ", 10000);
        ASSERT_NE("", seen) << "the display never had the frame where it lies, " << real;
        const long after = std::atol(seen.substr(Line("rect", real).size() + 7).c_str());
        EXPECT_GE(after, 2900) << "the asked corner stopped counting before the manager had its time";
        EXPECT_EQ(real, OuterOf(zav_test::FindMappedWindowOfProcess(pid))) << "the window moved meanwhile";
    });
    if (!asked && atPlace) {
        GTEST_SKIP() << "this window manager frames the window at its stored place at once: no corner is asked again";
    }
    if (!asked) {
        return;
    }
    EXPECT_EQ(real, NormalOf(StoredPlacement()));
}

// Ended and started again and again without being touched, the window keeps
// its outer rectangle, also under a window manager that tells a window its
// decorations only once it has framed it.
TEST_F(DisplayProgram, TenStartsLeaveTheOuterRectangleAsItWas)
{
    const OnScreen placed{300, 200, 1324, 968};
    ASSERT_EQ(placed, RunMovedTo(placed, folder_ + "/moved.txt", 60)) << "moved";
    OnScreen shown;
    for (int start = 1; start <= 10; ++start) {
        Run(folder_ + "/start" + std::to_string(start) + ".txt", 60 + start, &shown, placed);
        ASSERT_EQ(placed, shown) << "start " << start << ": shown at " << shown;
        ASSERT_EQ(placed, NormalOf(StoredPlacement())) << "start " << start;
    }
}

// Not a check: keeps the display shown after CMD_INIT for ZAV_TEST_HOLD_MS
// (default 3000) so that its window can be looked at or captured by hand
// (--gtest_also_run_disabled_tests).
TEST_F(DisplayProgram, DISABLED_StaysShownForALook)
{
    const std::string report = folder_ + "/look.txt";
    ::setenv("ZAV_TEST_DISPLAY_REPORT", report.c_str(), 1);
    Zav::tools::ControllerSession session("\"" + std::string(ZAV_FRAMEWORK_TEST_DISPLAY) + "\" Echo 1", 42);
    ASSERT_TRUE(session.IsStarted());
    Zav::tools::SimulatedSurvey survey(std::string(static_cast<const char*>(session.Prefix())) + "_SETTINGS");
    survey.Publish();
    ASSERT_TRUE(session.WaitUntilAttached(Zav::tools::ScaledMs(120000)));
    ASSERT_TRUE(session.Send(CMD_INIT, Zav::tools::ScaledMs(15000)));
    EXPECT_NE("", WaitForLine(report, "code 1 "));
    const char* hold = std::getenv("ZAV_TEST_HOLD_MS");
    std::this_thread::sleep_for(std::chrono::milliseconds(hold != nullptr ? std::atoi(hold) : 3000));
    EXPECT_TRUE(session.Send(CMD_EXIT, Zav::tools::ScaledMs(15000)));
    EXPECT_EQ(std::optional<DWORD>(0), session.WaitForExit(Zav::tools::ScaledMs(20000)));
}

} // namespace
