// The run loop and fixtures the windowed tests share: a wxWidgets event loop
// made active around each test with the toolkit's window system installed,
// and, on top of it, an application whose InitInstance makes the main frame.
#pragma once

#include <gtest/gtest.h>
#include <wx/evtloop.h>

#include <chrono>
#include <functional>
#include <memory>

#include "platform/mfc/window_system.h"
#include "platform/ui/app.h"
#include "platform/ui/wx_window_system.h"
#include "tests/platform/ui/wx_session.h"

namespace zav_test {

// Lets the active loop run for `milliseconds` or until `done`; returns `done()`.
inline bool RunUntil(const std::function<bool()>& done, int milliseconds = 3000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (std::chrono::steady_clock::now() < end) {
    Zav::ui::PumpPending();
    wxEventLoopBase::GetActive()->DispatchTimeout(5);
    if (done()) return true;
  }
  return done();
}

// Fails or skips without the toolkit (ZAV_REQUIRE_WX); otherwise installs the toolkit's window system
// and activates a loop of the test's own, undone again at teardown. A derived
// SetUp calls this one first and returns when the test was skipped or failed.
class WxLoopTest : public testing::Test {
 protected:
  void SetUp() override {
    ZAV_REQUIRE_WX();
    Zav::ui::InstallWxWindowSystem();
    loop_ = std::make_unique<wxEventLoop>();
    active_ = std::make_unique<wxEventLoopActivator>(loop_.get());
  }
  void TearDown() override {
    active_.reset();
    loop_.reset();
    Zav::platform::SetWindowSystem(nullptr);
  }
  bool Stopped() const { return IsSkipped() || HasFatalFailure(); }

  std::unique_ptr<wxEventLoop> loop_;
  std::unique_ptr<wxEventLoopActivator> active_;
};

// A loop test that starts `App` and takes its main window as `Frame`; at
// teardown the frame is closed and the application's run ends.
template <typename App, typename Frame>
class WxFrameTest : public WxLoopTest {
 protected:
  void SetUp() override {
    WxLoopTest::SetUp();
    if (Stopped()) return;
    ASSERT_TRUE(app_.InitInstance());
    frame_ = dynamic_cast<Frame*>(app_.m_pMainWnd);
    ASSERT_NE(nullptr, frame_);
  }
  void TearDown() override {
    if (frame_ != nullptr) {
      frame_->SendMessage(WM_CLOSE);
      app_.Run();
    }
    WxLoopTest::TearDown();
  }

  App app_;
  Frame* frame_ = nullptr;
};

}  // namespace zav_test
