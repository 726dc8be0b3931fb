// The run of a modal window whose toolkit window goes while its loop runs
// (destroyed by the program, deleted by the toolkit when next idle): the
// run ends without it, and the windows it disabled take input again.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>

#include "platform/mfc/wnd.h"
#include "platform/ui/modal_window_run.h"
#include "tests/platform/ui/wx_frame_fixture.h"

namespace {

using ModalWindowRunTest = zav_test::WxLoopTest;

TEST_F(ModalWindowRunTest, AWindowDestroyedWhileItsLoopRunsEndsTheRunWithoutIt) {
  if (Stopped()) return;
  auto* other = new wxFrame(nullptr, wxID_ANY, "another window of the program");
  other->Show();
  CWnd window;
  ASSERT_TRUE(window.CreateEx(0, "AfxWnd", "modal run test", WS_OVERLAPPED | WS_CAPTION, 100, 100, 300, 200, nullptr,
                              nullptr));
  const HWND handle = window.m_hWnd;
  {
    Zav::ui::ModalWindowRun run(handle, Zav::ui::KeyboardBeforeModal(handle, nullptr));
    run.BringUp();
    EXPECT_FALSE(other->IsEnabled()) << "the program's other windows take no input while the loop runs";
    window.DestroyWindow();
    // The toolkit deletes a destroyed top-level window once it is idle.
    wxTheApp->ProcessIdle();
  }
  EXPECT_FALSE(::IsWindow(handle));
  EXPECT_TRUE(other->IsEnabled()) << "the program's other windows take input again";
  other->Destroy();
  zav_test::RunUntil([] { return false; }, 50);
}

}  // namespace
