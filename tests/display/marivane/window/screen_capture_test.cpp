// The driver's screenshot of a program's window, wherever the window tree of
// a window manager or compositor puts it: no manager (the window on the
// root), a frame (openbox, xfwm4), a frame and a wrapper (KWin), and one
// level more. The test makes the tree itself, on an Xvfb of its own: the
// program's window carries this process's _NET_WM_PID and a colour of its
// own, the windows around it other colours, and a larger window of another
// process lies beside them. A screenshot that cannot be written says which
// file and why.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <utility>

#include "tests/display/marivane/window/png_screenshot.h"
#include "tests/support/silent_x_server.h"
#include "tests/support/virtual_x_server.h"
#include "tests/support/scoped_environment.h"
#include "tools/screen_capture.h"
#include "tools/time_scale.h"

namespace {

using marivane_process::Screenshot;

constexpr unsigned long kProgramColour = 0x2E8B57;
constexpr unsigned long kOtherProcessColour = 0xFF8000;
constexpr int kProgramWidth = 320;
constexpr int kProgramHeight = 200;

// The background of each window around the program's: frame, wrapper, ...
constexpr unsigned long kLevelColours[] = {0x800000, 0x000080, 0x808000};

using Connection = std::unique_ptr<Display, int (*)(Display*)>;

// `window` as a window of process `pid`.
void NameProcess(Display* display, Window window, long pid)
{
    const unsigned long value = static_cast<unsigned long>(pid);
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&value), 1);
}

class ScreenCaptureTree : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        std::string why;
        if (!server_.Start(&why)) {
            if (!zav_test::VirtualXServer::Installed()) {
                GTEST_SKIP() << why;
            }
            FAIL() << why;
        }
        display_.reset(XOpenDisplay(nullptr));
        ASSERT_NE(nullptr, display_) << "no connection to the test's own Xvfb";
        folder_ = (std::filesystem::temp_directory_path() / "zav-screen-capture-XXXXXX").string();
        ASSERT_NE(nullptr, ::mkdtemp(folder_.data()));
    }
    void TearDown() override
    {
        display_.reset();
        std::error_code ignored;
        if (!folder_.empty()) {
            std::filesystem::remove_all(folder_, ignored);
        }
    }

    // A shown window inside `parent`, its background `colour`.
    Window Shown(Window parent, int x, int y, int width, int height, unsigned long colour)
    {
        const Window window = XCreateSimpleWindow(display_.get(), parent, x, y, static_cast<unsigned>(width),
                                                  static_cast<unsigned>(height), 0, 0, colour);
        XMapWindow(display_.get(), window);
        return window;
    }

    // DISPLAY goes back to the session's server after the test's own.
    zav_test::ScopedEnvironment environment_{"DISPLAY"};
    zav_test::VirtualXServer server_;
    Connection display_{nullptr, XCloseDisplay};
    std::string folder_;
};

// GetParam(): how many windows lie between the root and the program's.
TEST_P(ScreenCaptureTree, ReadsTheProgramsWindowAtEveryDepth)
{
    Display* display = display_.get();
    const Window root = DefaultRootWindow(display);
    // Another process's window, larger than the program's, on the root.
    NameProcess(display, Shown(root, 0, 0, 600, 500, kOtherProcessColour), static_cast<long>(getpid()) + 1);
    Window parent = root;
    for (int level = 0; level < GetParam(); ++level) {
        const int inset = level == 0 ? 0 : 4;
        parent = Shown(parent, level == 0 ? 610 : inset, inset, kProgramWidth + 40 - 8 * level,
                       kProgramHeight + 60 - 8 * level, kLevelColours[level]);
    }
    const Window program = Shown(parent, GetParam() == 0 ? 610 : 8, GetParam() == 0 ? 0 : 24, kProgramWidth,
                                 kProgramHeight, kProgramColour);
    NameProcess(display, program, getpid());
    XSync(display, False);

    const std::string shot = folder_ + "/shot.png";
    std::string error;
    ASSERT_TRUE(Zav::tools::CaptureProcessWindowPng(nullptr, getpid(), shot, &error)) << error;
    const Screenshot image(shot);
    ASSERT_TRUE(image.Ok());
    EXPECT_EQ(kProgramWidth, image.Width());
    EXPECT_EQ(kProgramHeight, image.Height());
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{kProgramWidth / 2, kProgramHeight / 2},
                               std::pair{kProgramWidth - 1, kProgramHeight - 1}}) {
        if (x < image.Width() && y < image.Height()) {
            EXPECT_EQ(kProgramColour, image.At(x, y)) << "at " << x << "," << y;
        }
    }
}

std::string LevelName(const ::testing::TestParamInfo<int>& info)
{
    static const char* const names[] = {"OnTheRoot", "InAFrame", "InAFrameAndAWrapper", "ThreeLevelsDown"};
    return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(Levels, ScreenCaptureTree, ::testing::Values(0, 1, 2, 3), LevelName);

// A screenshot whose file cannot be written names the file and the cause,
// and leaves no part of it.
using ScreenCaptureFile = ScreenCaptureTree;

TEST_F(ScreenCaptureFile, AFileThatCannotBeWrittenIsNamedWithItsCause)
{
    const struct {
        const char* name;
        std::string path;
        std::string cause;
    } cases[] = {
        {"no such folder", folder_ + "/missing/shot.png", "No such file or directory"},
        {"a full device", "/dev/full", "No space left on device"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(Zav::tools::CaptureScreenPng(nullptr, c.path, &error));
        EXPECT_EQ("cannot write the PNG " + c.path + ": " + c.cause, error);
    }
    EXPECT_FALSE(std::filesystem::exists(folder_ + "/missing"));
}

// An X server that takes the connection and never answers (one that hangs
// as the display ends) is given up within the grab's bound and said, for
// the screen and for a program's window, and with its queue full so that
// not even the connection is taken.
TEST(ScreenCaptureServer, ASilentServerIsGivenUpAndSaid)
{
    for (const bool full : {false, true}) {
        SCOPED_TRACE(full ? "queue full" : "connection taken");
        zav_test::SilentXServer silent;
        ASSERT_TRUE(silent.IsListening());
        if (full) {
            ASSERT_TRUE(silent.FillQueue());
        }
        for (const bool ofProcess : {false, true}) {
            std::string error;
            const auto start = std::chrono::steady_clock::now();
            const std::string shot = "/nonexistent-zav-folder/shot.png";
            const bool taken = ofProcess
                                   ? Zav::tools::CaptureProcessWindowPng(silent.DisplayName().c_str(), getpid(), shot, &error)
                                   : Zav::tools::CaptureScreenPng(silent.DisplayName().c_str(), shot, &error);
            const auto waited =
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
            EXPECT_FALSE(taken);
            EXPECT_EQ(0u, error.rfind("cannot open the X display " + silent.DisplayName() + ": ", 0)) << error;
            EXPECT_NE(std::string::npos, error.find("did not answer within")) << error;
            EXPECT_NE(std::string::npos, error.find("; given up")) << error;
            // Two steps of the bound (connection, answer) and the machine's share.
            EXPECT_LT(waited.count(), static_cast<long long>(Zav::tools::ScaledMs(2 * 3000 + 2000)));
        }
    }
}

} // namespace
