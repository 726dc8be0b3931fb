// The framework test display in process as real windows under Xvfb, for the
// windowed tests of the frame: the application started on a command line in
// a registry folder of the test's own, and ended (its settings saved) so
// that a test can start it again, as a user ends and starts the display.
#pragma once

#include <gtest/gtest.h>
#include <wx/evtloop.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "display/framework/dsp_app.h"
#include "tests/display/framework/window/test_display_classes.h"

namespace zav_dsp_test {

inline constexpr const char* kApplication = "zav_display_framework_window_tests";
inline constexpr const char* kRegistryLine = R"(C:\P\marivane.exe Echo 1)";
inline constexpr const char* kXmlLine = R"("C:\P\marivane.exe" "Echo 1" "Disp1")";

// The application of the test display: its document template and the
// framework's own start.
class TestApp : public CDspApp {
public:
    TestApp() : CDspApp(kApplication) {}
    BOOL InitInstance() override;
};

// Runs the toolkit and the thread's queue until `done` holds, at most
// `milliseconds`; whether it held.
bool RunUntil(const std::function<bool()>& done, int milliseconds = 3000);

// The messages of `message` waiting for `window`, taken from the queue.
std::vector<MSG> TakePosted(HWND window, UINT message);

CRect WindowRectOf(CWnd* window);
CRect ClientRectOf(CWnd* window);

class FrameWindow : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Starts the application with its frame reading `line`.
    void Start(const char* line);
    // Ends the application as the user closes its window: the frame saves
    // its settings and the document closes.
    void Close();
    // The frame's timer code `code`, as the worker posts it.
    void Code(UINT_PTR code) { frame_->SendMessage(WM_TIMER, code); }

    std::unique_ptr<TestApp> app_;
    TestFrame* frame_ = nullptr;
    TestView* view_ = nullptr;
    CDspDoc* doc_ = nullptr;
    std::string folder_;
    std::unique_ptr<wxEventLoop> loop_;
    std::unique_ptr<wxEventLoopActivator> active_;
};

} // namespace zav_dsp_test
