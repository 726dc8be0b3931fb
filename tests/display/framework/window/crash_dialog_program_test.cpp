// The real crash_dialog program under Xvfb, as a crashed display starts it:
// its window comes up with the dialog's caption and its drawn white band, and
// "Dismiss" closes it, the program then ending normally.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <wx/bitmap.h>
#include <wx/image.h>

#include "platform/gdi/system_look.h"
#include "platform/ui/raster_image.h"
#include "platform/ui/x_capture.h"
#include "tests/display/framework/window/x_client_window.h"
#include "tests/platform/ui/wx_session.h"
#include "tools/time_scale.h"

extern char** environ;

namespace {

std::uint32_t Rgb(DWORD colorref)
{
    return ((colorref & 0xFF) << 16) | (colorref & 0xFF00) | ((colorref >> 16) & 0xFF);
}

class CrashDialogProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZAV_REQUIRE_WX();
        std::string folder = (std::filesystem::temp_directory_path() / "zav-crash-dialog-XXXXXX").string();
        ASSERT_NE(nullptr, ::mkdtemp(folder.data()));
        folder_ = folder;
    }
    void TearDown() override
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        std::error_code ignored;
        if (!folder_.empty()) {
            std::filesystem::remove_all(folder_, ignored);
        }
    }

    // The child's exit status within `milliseconds`, or -1 while it runs on;
    // read once and kept, so every later call answers the same.
    int WaitForExit(int milliseconds)
    {
        if (status_) {
            return *status_;
        }
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        do {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = 0;
                status_ = status;
                return status;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } while (std::chrono::steady_clock::now() < end);
        return -1;
    }

    std::string folder_;
    pid_t pid_ = 0;
    std::optional<int> status_;
};

TEST_F(CrashDialogProgram, ShowsTheDialogUntilDismissed)
{
    std::vector<std::string> arguments = {ZAV_CRASH_DIALOG_PROGRAM, "Sorim", "Echo 1", folder_};
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    // The toolkit of the child takes core X events, so that the click the
    // test sends it counts (with XInput 2 it would only hear real devices).
    std::vector<std::string> environment = {"GDK_CORE_DEVICE_EVENTS=1"};
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (std::string(*entry).rfind("GDK_CORE_DEVICE_EVENTS=", 0) != 0) {
            environment.emplace_back(*entry);
        }
    }
    std::vector<char*> envp;
    for (std::string& entry : environment) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    ASSERT_EQ(0, ::posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), envp.data()));

    zav_test::ClientWindow window;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(Zav::tools::ScaledMs(20000));
    while (window.id == 0 && std::chrono::steady_clock::now() < end) {
        ASSERT_EQ(-1, WaitForExit(0)) << "the program ended before its window came up";
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        window = zav_test::FindMappedWindowOfProcess(pid_);
    }
    ASSERT_NE(0u, window.id) << "no window of the crash_dialog program";
    EXPECT_EQ("Unexpected condition", window.title);
    // 280 x 200 dialog units; the toolkit's font decides the pixels.
    ASSERT_GT(window.width, 280);
    ASSERT_GT(window.height, 200);

    // The screen is read back until the first paint has reached the server
    // (the white band over its black line, the button face down to the
    // bottom edge: a busy server may show part of it first), or a limit runs
    // out.
    const int boundary = window.height / 5;
    std::vector<std::uint32_t> pixels;
    const auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y) * window.width + x]; };
    const auto paintEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(Zav::tools::ScaledMs(20000));
    // Dark (smoothed text) pixels in the white band.
    const auto darkInBand = [&] {
        int dark = 0;
        for (int y = 0; y < boundary - 1; ++y) {
            for (int x = 0; x < window.width; ++x) {
                const std::uint32_t c = at(x, y);
                dark += ((c >> 16) & 0xFF) < 0x60 && ((c >> 8) & 0xFF) < 0x60 && (c & 0xFF) < 0x60 ? 1 : 0;
            }
        }
        return dark;
    };
    do {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ASSERT_TRUE(Zav::ui::CaptureScreenArea(window.x, window.y, window.width, window.height, pixels));
    } while (!(at(2, boundary - 1) == 0xFFFFFFu && at(2, boundary) == 0x000000u &&
               at(2, boundary + 1) == Rgb(GetSysColor(COLOR_BTNFACE)) &&
               at(2, window.height - 2) == Rgb(GetSysColor(COLOR_BTNFACE)) && darkInBand() > 50) &&
             std::chrono::steady_clock::now() < paintEnd);
    if (const char* path = std::getenv("ZAV_CRASH_DIALOG_SCREENSHOT"); path != nullptr && *path != '\0') {
        // For looking at by hand: the dialog as the server shows it.
        wxInitAllImageHandlers();
        Zav::ui::BitmapOfPixels(pixels, window.width, window.height).ConvertToImage().SaveFile(path,
                                                                                          wxBITMAP_TYPE_PNG);
    }
    // The dialog's own background left of its controls: white band, black
    // line, button face below.
    EXPECT_EQ(0xFFFFFFu, at(2, boundary - 1));
    EXPECT_EQ(0x000000u, at(2, boundary));
    EXPECT_EQ(Rgb(GetSysColor(COLOR_BTNFACE)), at(2, boundary + 1));
    EXPECT_EQ(Rgb(GetSysColor(COLOR_BTNFACE)), at(2, window.height - 2));
    // The headline is drawn in the band as dark (smoothed) text.
    EXPECT_GT(darkInBand(), 50) << "no headline text in the white band";
    EXPECT_EQ(-1, WaitForExit(0)) << "the dialog closed without the user";

    // "Dismiss": dialog units 220, 176, 50 x 14; its centre in pixels.
    const int x = 245 * window.width / 280;
    const int y = 183 * window.height / 200;
    ASSERT_TRUE(zav_test::ClickInWindow(window.id, x, y));
    const int status = WaitForExit(static_cast<int>(Zav::tools::ScaledMs(15000)));
    ASSERT_NE(-1, status) << "Dismiss did not close the program";
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(0, WEXITSTATUS(status));
    // Nothing was opened or written in the crash folder.
    EXPECT_TRUE(std::filesystem::is_empty(folder_));
}

} // namespace
