// Focus the program sets on a control while another program holds the
// keyboard stays inside the control's window, and once the user comes back
// to that window the keys reach the control: the widget that takes them, not
// the control's outer widget (a list's or a multi-line edit's scrolled
// window). Judged without a window manager, from connections of the test's
// own.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/panel.h>
#include <wx/textctrl.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/frame_surface.h"
#include "platform/ui/keyboard_policy.h"
#include "tests/platform/ui/wx_frame_fixture.h"
#include "tests/platform/ui/x_typing_client.h"
#include "tests/platform/ui/x_window_state.h"
#include "tools/time_scale.h"

namespace {

class FocusWhileInactive : public zav_test::WxLoopTest {
 protected:
  void SetUp() override {
    WxLoopTest::SetUp();
    if (Stopped()) return;
    if (zav_test::WindowManagerRuns()) GTEST_SKIP() << "judged without a window manager, which moves the focus itself";
  }
  void TearDown() override {
    zav_test::SetInputFocus(0);
    if (frame_ != nullptr) frame_->Destroy();
    zav_test::RunUntil([] { return false; }, 50);
    WxLoopTest::TearDown();
  }
  // The user clicks into the other program's window: it has the keys and
  // the frame is no longer active.
  void TheUserClicksInto(zav_test::TypingClient& other) {
    const int limit = Zav::tools::ScaledMs(5000);
    ASSERT_TRUE(other.Ready()) << "no other X client (no XTest?)";
    ASSERT_TRUE(other.UntilMapped(limit));
    ASSERT_TRUE(other.ClickInto(limit)) << "the click never reached the other program";
    ASSERT_TRUE(other.UntilItHasTheKeys(limit));
    ASSERT_TRUE(zav_test::RunUntil([&] { return !frame_->IsActive(); }, limit)) << "the frame stayed active";
  }
  wxFrame* frame_ = nullptr;
};

TEST_F(FocusWhileInactive, TheKeysReachTheControlOnceTheUserComesBack) {
  if (Stopped()) return;
  struct Case {
    const char* what;
    std::function<wxWindow*(wxWindow* parent)> make;
    unsigned long keysym;  // what the user types once back
    std::function<bool(wxWindow&)> typed;
  };
  const std::vector<Case> cases = {
      {"a list", [](wxWindow* parent) -> wxWindow* {
         const wxString rows[] = {"first", "second", "third"};
         auto* list = new wxListBox(parent, wxID_ANY, wxPoint(10, 50), wxSize(200, 100), 3, rows);
         list->SetSelection(0);
         return list;
       },
       0xff57 /* End */, [](wxWindow& w) { return static_cast<wxListBox&>(w).GetSelection() == 2; }},
      {"a multi-line edit",
       [](wxWindow* parent) -> wxWindow* {
         return new wxTextCtrl(parent, wxID_ANY, "", wxPoint(10, 50), wxSize(200, 100), wxTE_MULTILINE);
       },
       'x', [](wxWindow& w) { return static_cast<wxTextCtrl&>(w).GetValue() == "x"; }},
      {"a one-line edit",
       [](wxWindow* parent) -> wxWindow* { return new wxTextCtrl(parent, wxID_ANY, "", wxPoint(10, 50)); }, 'x',
       [](wxWindow& w) { return static_cast<wxTextCtrl&>(w).GetValue() == "x"; }},
      {"a drop-down list",
       [](wxWindow* parent) -> wxWindow* {
         const wxString rows[] = {"first", "second", "third"};
         auto* choice = new wxChoice(parent, wxID_ANY, wxPoint(10, 50), wxDefaultSize, 3, rows);
         choice->SetSelection(0);
         return choice;
       },
       0xff57 /* End */, [](wxWindow& w) { return static_cast<wxChoice&>(w).GetSelection() == 2; }},
  };
  const int limit = Zav::tools::ScaledMs(5000);
  // The focus set on a window already shown, or, as a dialog sets its
  // first control's, before the window is first shown.
  for (const bool before_show : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (before_show ? ", before the window shows" : ", in a shown window"));
      frame_ = new wxFrame(nullptr, wxID_ANY, "zav focus while inactive", wxPoint(100, 100), wxSize(300, 200));
      auto* panel = new wxPanel(frame_);
      auto* button = new wxButton(panel, wxID_ANY, "button", wxPoint(10, 10));
      wxWindow* control = c.make(panel);
      unsigned long ours = 0;
      const auto show = [&] {
        frame_->Show();
        ours = Zav::ui::FrameXWindow(*frame_);
        return zav_test::RunUntil([&] { return zav_test::WindowViewable(ours); }, limit);
      };
      if (!before_show) {
        ASSERT_TRUE(show()) << "the frame never mapped";
        ASSERT_TRUE(zav_test::SetInputFocus(ours));
        ASSERT_TRUE(zav_test::RunUntil([&] { return frame_->IsActive(); }, limit)) << "the frame never became active";
        button->SetFocus();
      }
      {
        zav_test::TypingClient other("zav other program", 700, 100, 300, 200);
        ASSERT_NO_FATAL_FAILURE(TheUserClicksInto(other));

        Zav::ui::FocusInItsWindow(*control);
        if (before_show) {
          ASSERT_TRUE(show()) << "the frame never mapped";
        }
        Zav::ui::PumpPending();
        EXPECT_TRUE(zav_test::KeysGoTo(other.window())) << "the focus took the keyboard from the other program";

        // The user comes back to the frame and types.
        ASSERT_TRUE(zav_test::SetInputFocus(ours));
        ASSERT_TRUE(zav_test::RunUntil([&] { return frame_->IsActive(); }, limit)) << "the frame never became active";
        ASSERT_TRUE(zav_test::PressKeyThroughServer(c.keysym));
        EXPECT_TRUE(zav_test::RunUntil([&] { return c.typed(*control); }, limit)) << "the key never reached the control";
      }
      frame_->Hide();
      EXPECT_TRUE(zav_test::RunUntil([&] { return !zav_test::WindowViewable(ours); }, limit)) << "the frame stayed up";
      frame_->Destroy();
      frame_ = nullptr;
    }
  }
}

// The program focuses the window itself (a dialog, as it comes back) while
// another program holds the keyboard and one of its controls has the focus
// inside it: once the user comes back the keys still reach that control, not
// the next one.
TEST_F(FocusWhileInactive, FocusingTheWindowLeavesTheFocusOnItsControl) {
  if (Stopped()) return;
  const int limit = Zav::tools::ScaledMs(5000);
  frame_ = new wxFrame(nullptr, wxID_ANY, "zav focus while inactive", wxPoint(100, 100), wxSize(300, 200));
  auto* panel = new wxPanel(frame_);
  auto* edit = new wxTextCtrl(panel, wxID_ANY, "", wxPoint(10, 10));
  auto* next = new wxTextCtrl(panel, wxID_ANY, "", wxPoint(10, 50));
  frame_->Show();
  const unsigned long ours = Zav::ui::FrameXWindow(*frame_);
  ASSERT_TRUE(zav_test::RunUntil([&] { return zav_test::WindowViewable(ours); }, limit)) << "the frame never mapped";
  ASSERT_TRUE(zav_test::SetInputFocus(ours));
  ASSERT_TRUE(zav_test::RunUntil([&] { return frame_->IsActive(); }, limit)) << "the frame never became active";
  edit->SetFocus();
  ASSERT_TRUE(zav_test::RunUntil([&] { return wxWindow::FindFocus() == edit; }, limit));
  {
    zav_test::TypingClient other("zav other program", 700, 100, 300, 200);
    ASSERT_NO_FATAL_FAILURE(TheUserClicksInto(other));

    for (wxWindow* window : {static_cast<wxWindow*>(frame_), static_cast<wxWindow*>(panel)}) {
      Zav::ui::FocusInItsWindow(*window);
    }
    Zav::ui::PumpPending();
    EXPECT_TRUE(zav_test::KeysGoTo(other.window())) << "the focus took the keyboard from the other program";

    ASSERT_TRUE(zav_test::SetInputFocus(ours));
    ASSERT_TRUE(zav_test::RunUntil([&] { return frame_->IsActive(); }, limit)) << "the frame never became active";
    ASSERT_TRUE(zav_test::PressKeyThroughServer('x'));
    EXPECT_TRUE(zav_test::RunUntil([&] { return edit->GetValue() == "x"; }, limit))
        << "the key went elsewhere: the next edit has \"" << next->GetValue() << "\"";
  }
}

}  // namespace
