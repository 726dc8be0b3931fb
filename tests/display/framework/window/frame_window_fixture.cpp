// The test display's application and the frame fixture of the windowed tests.
#include "tests/display/framework/window/frame_window_fixture.h"

#include <stdlib.h>

#include <chrono>
#include <filesystem>

#include "foundation/settings/project_settings.h"
#include "platform/mfc/message_queue.h"
#include "platform/ui/app.h"
#include "platform/ui/wx_window_system.h"
#include "tests/platform/ui/wx_session.h"
#include "tests/support/unique_name.h"

namespace zav_dsp_test {

BOOL TestApp::InitInstance()
{
    // The order matters: the document template has to be registered before ProcessShellCommand,
    // because a default CCommandLineInfo asks for a new document, and that is what creates the
    // document, frame and view. The framework's own start comes last and finds them in place.
    SetRegistryKey("Marivane Tests");
    AddDocTemplate(new CSingleDocTemplate(kTestTemplate, RUNTIME_CLASS(TestDoc), RUNTIME_CLASS(TestFrame),
                                          RUNTIME_CLASS(TestView)));
    CCommandLineInfo info;
    if (!ProcessShellCommand(info)) {
        return FALSE;
    }
    return CDspApp::InitInstance();
}

// The condition is first asked after one pass of queue and toolkit, so a condition that already
// holds still lets pending work run. A condition that never holds makes this a plain wait of the
// given length.
bool RunUntil(const std::function<bool()>& done, int milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
        Zav::ui::PumpPending();
        wxEventLoopBase::GetActive()->DispatchTimeout(5);
        if (done()) {
            return true;
        }
    }
    // One last look, for a condition that came true as the time ran out.
    return done();
}

std::vector<MSG> TakePosted(HWND window, UINT message)
{
    std::vector<MSG> taken;
    MSG msg{};
    while (PeekMessageA(&msg, window, message, message, PM_REMOVE)) {
        taken.push_back(msg);
    }
    return taken;
}

CRect WindowRectOf(CWnd* window)
{
    CRect rect;
    window->GetWindowRect(&rect);
    return rect;
}

CRect ClientRectOf(CWnd* window)
{
    CRect rect;
    window->GetClientRect(&rect);
    return rect;
}

void FrameWindow::SetUp()
{
    ZAV_REQUIRE_WX();
    std::string folder = (std::filesystem::temp_directory_path() / "zav-dsp-window-XXXXXX").string();
    // mkdtemp writes the final name into the string itself; folder_ stays empty if it fails, and
    // TearDown then removes nothing.
    ASSERT_NE(nullptr, ::mkdtemp(folder.data()));
    folder_ = folder;
    ::setenv("ZAV_REGISTRY_DIR", folder_.c_str(), 1);
    Zav::project_settings::set_settings_event_name(zav_test::UniqueName("settings"));
    Zav::ui::InstallWxWindowSystem();
    loop_ = std::make_unique<wxEventLoop>();
    active_ = std::make_unique<wxEventLoopActivator>(loop_.get());
}

void FrameWindow::Start(const char* line)
{
    // Set before InitInstance, since the frame is created inside it.
    TestFrame::NextCommandLine() = line;
    app_ = std::make_unique<TestApp>();
    ASSERT_TRUE(app_->InitInstance());
    frame_ = dynamic_cast<TestFrame*>(app_->m_pMainWnd);
    ASSERT_NE(nullptr, frame_);
    view_ = dynamic_cast<TestView*>(frame_->GetActiveView());
    ASSERT_NE(nullptr, view_);
    doc_ = dynamic_cast<CDspDoc*>(frame_->GetActiveDocument());
    ASSERT_NE(nullptr, doc_);
    RunUntil([] { return false; }, 100);
    frame_->log.clear(); // the initial update's hint 0
}

void FrameWindow::Close()
{
    // Does nothing once the application or its main window is gone, so TearDown can call it after
    // a test that closed the display itself.
    if (app_ != nullptr && app_->m_pMainWnd != nullptr) {
        app_->m_pMainWnd->SendMessage(WM_CLOSE);
        app_->Run();
    }
    frame_ = nullptr;
    view_ = nullptr;
    doc_ = nullptr;
    app_.reset();
}

void FrameWindow::TearDown()
{
    Close();
    // The activator refers to the loop, so it goes first.
    active_.reset();
    loop_.reset();
    Zav::platform::SetWindowSystem(nullptr);
    // These switches are static and would otherwise carry over into the next test's frame.
    TestFrame::NextCommandLine().clear();
    TestFrame::NextWithTestBar() = true;
    TestFrame::NextWithToolBar() = false;
    ::unsetenv("ZAV_REGISTRY_DIR");
    std::error_code ignored;
    if (!folder_.empty()) {
        std::filesystem::remove_all(folder_, ignored);
    }
}

} // namespace zav_dsp_test
