// Who has the keyboard, as the display judges it before it activates one of
// its windows: arranged from connections of the test's own (the input
// focus, the pointer, another client's window, a window manager's frame
// around the program's window), judged without a window manager.
#include <gtest/gtest.h>
#include <wx/frame.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/frame_surface.h"
#include "platform/ui/keyboard_holder.h"
#include "tests/platform/ui/wx_frame_fixture.h"
#include "tests/platform/ui/x_typing_client.h"
#include "tests/platform/ui/keyboard_holder_name.h"
#include "tests/platform/ui/x_window_state.h"
#include "tools/time_scale.h"

namespace {

using Zav::ui::KeyboardHolder;

// A frame of this program at (100, 100), 300 x 200, and another client's
// window at (1500, 800), 110 x 110; the screen is bare elsewhere.
class KeyboardHolderJudged : public zav_test::WxLoopTest {
 protected:
  void SetUp() override {
    WxLoopTest::SetUp();
    if (Stopped()) return;
    if (zav_test::WindowManagerRuns()) GTEST_SKIP() << "judged without a window manager, which moves the focus itself";
    frame_ = new wxFrame(nullptr, wxID_ANY, "keyboard holder", wxPoint(100, 100), wxSize(300, 200));
    frame_->Show();
    ours_ = Zav::ui::FrameXWindow(*frame_);
    ASSERT_TRUE(zav_test::RunUntil([&] { return zav_test::WindowViewable(ours_); })) << "the frame never mapped";
    other_ = std::make_unique<zav_test::TypingClient>("another program", 1500, 800, 110, 110);
    ASSERT_TRUE(other_->Ready()) << "no X connection for the other program";
    ASSERT_TRUE(other_->UntilMapped(Zav::tools::ScaledMs(5000))) << "the other program's window never came up";
  }
  void TearDown() override {
    zav_test::SetInputFocus(0);
    other_.reset();
    if (frame_ != nullptr) frame_->Destroy();
    zav_test::RunUntil([] { return false; }, 50);
    WxLoopTest::TearDown();
  }
  wxFrame* frame_ = nullptr;
  unsigned long ours_ = 0;
  std::unique_ptr<zav_test::TypingClient> other_;
};

TEST_F(KeyboardHolderJudged, TheWindowTheKeysReachTellsWhoseTheyAre) {
  if (Stopped()) return;
  struct Case {
    const char* what;
    unsigned long focus;  // as SetInputFocus takes it
    int x, y;             // the pointer
    bool framed;          // the program's frame inside another client's window
    KeyboardHolder holder;
  };
  const unsigned long ours = ours_;
  const unsigned long other = other_->window();
  const std::vector<Case> cases = {
      {"the focus in the program's window", ours, 5, 5, false, KeyboardHolder::kThisProgram},
      {"the focus in another client's window", other, 250, 200, false, KeyboardHolder::kAnotherProgram},
      {"the focus on nothing", zav_test::kNoFocus, 250, 200, false, KeyboardHolder::kNobody},
      {"the keys following the pointer, over the program's window", 0, 250, 200, false, KeyboardHolder::kThisProgram},
      {"the keys following the pointer, over the program's window in a window manager's frame", 0, 250, 200, true,
       KeyboardHolder::kThisProgram},
      {"the keys following the pointer, over another client's window", 0, 1555, 855, false,
       KeyboardHolder::kAnotherProgram},
      {"the keys following the pointer, over no window", 0, 900, 600, false, KeyboardHolder::kNobody},
  };
  for (const Case& c : cases) {
    std::unique_ptr<zav_test::ForeignFrame> frame;
    if (c.framed) {
      frame = std::make_unique<zav_test::ForeignFrame>(ours);
      ASSERT_TRUE(frame->Ready()) << c.what << ": the frame around the program's window";
    }
    ASSERT_TRUE(zav_test::MovePointerTo(c.x, c.y)) << c.what;
    ASSERT_TRUE(zav_test::SetInputFocus(c.focus)) << c.what;
    EXPECT_EQ(zav_test::HolderName(c.holder), std::string(zav_test::HolderName(Zav::ui::WhoHasTheKeyboard()))) << c.what;
    frame.reset();
    // The toolkit hears of the reparenting before the next case.
    zav_test::RunUntil([] { return false; }, 20);
  }
}

}  // namespace
