// What the display makes of the marks a window manager leaves on the root
// window, set by the test itself: only a manager that runs (its window
// names itself) counts, and one that leaves a frame-extents request
// unanswered is not waited on again until it has answered it. Judged
// without a real window manager, which would set the marks itself.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/popupwin.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/frame_surface.h"
#include "platform/ui/keyboard_holder.h"
#include "platform/ui/keyboard_policy.h"
#include "platform/ui/toolkit_calls.h"
#include "tests/platform/ui/wx_frame_fixture.h"
#include "tests/platform/ui/x_typing_client.h"
#include "tests/platform/ui/x_window_manager_marks.h"
#include "tests/platform/ui/keyboard_holder_name.h"
#include "tests/platform/ui/x_window_state.h"
#include "tools/time_scale.h"

namespace {

using Marks = zav_test::WindowManagerMarks;
using Zav::ui::KeyboardHolder;

// A frame of this program and another client's window; the X focus on
// nothing, as a window manager that has gone leaves it.
class WindowManagerMarksOnTheRoot : public zav_test::WxLoopTest {
 protected:
  void SetUp() override {
    WxLoopTest::SetUp();
    if (Stopped()) return;
    if (zav_test::WindowManagerRuns()) GTEST_SKIP() << "the marks are the test's own, without a window manager";
    frame_ = new wxFrame(nullptr, wxID_ANY, "window manager marks", wxPoint(100, 100), wxSize(300, 200));
    frame_->Show();
    const unsigned long ours = Zav::ui::FrameXWindow(*frame_);
    ASSERT_TRUE(zav_test::RunUntil([&] { return zav_test::WindowViewable(ours); })) << "the frame never mapped";
    other_ = std::make_unique<zav_test::TypingClient>("another program", 1500, 800, 110, 110);
    ASSERT_TRUE(other_->Ready()) << "no X connection for the other program";
    ASSERT_TRUE(other_->UntilMapped(Zav::tools::ScaledMs(5000))) << "the other program's window never came up";
    ASSERT_TRUE(zav_test::MovePointerTo(900, 600));
    ASSERT_TRUE(zav_test::SetInputFocus(zav_test::kNoFocus));
    // Judged once with no manager, as the display does between one manager
    // and the next: what it knew of an earlier test's stand-in (whose
    // window's number a new one may get again) is forgotten.
    Zav::ui::WhoHasTheKeyboard();
  }
  void TearDown() override {
    zav_test::SetInputFocus(0);
    other_.reset();
    if (frame_ != nullptr) frame_->Destroy();
    zav_test::RunUntil([] { return false; }, 50);
    WxLoopTest::TearDown();
  }
  // A window of this program that was there and has closed, as a modal
  // dialog does (its number is not given again on this connection); 0 when
  // it never mapped or never went.
  unsigned long ClosedWindow() {
    auto* dialog = new wxFrame(nullptr, wxID_ANY, "a dialog that closed", wxPoint(500, 400), wxSize(200, 100));
    dialog->Show();
    const unsigned long closed = Zav::ui::FrameXWindow(*dialog);
    const bool mapped = zav_test::RunUntil([&] { return zav_test::WindowViewable(closed); });
    dialog->Destroy();
    const bool gone = zav_test::RunUntil([&] {
      wxTheApp->ProcessIdle();  // where a closed top-level window is destroyed
      return !zav_test::WindowExists(closed);
    });
    return mapped && gone ? closed : 0;
  }

  wxFrame* frame_ = nullptr;
  std::unique_ptr<zav_test::TypingClient> other_;
};

// A manager that crashed or was killed leaves _NET_SUPPORTED and
// _NET_ACTIVE_WINDOW (naming another program's window) on the root: they
// tell of no manager, so the focus on nothing is nobody's, and no request
// to it is waited for. The same marks of a manager that runs do count, but
// a window it names active that has closed is nobody's.
TEST_F(WindowManagerMarksOnTheRoot, OnlyTheMarksOfAManagerThatRunsCount) {
  if (Stopped()) return;
  const unsigned long closed = ClosedWindow();
  ASSERT_NE(0u, closed) << "a window of this program never closed";
  struct Case {
    const char* what;
    Marks::Kind kind;
    bool names_the_closed_window;
    bool tells_decorations;
    KeyboardHolder holder;
  };
  const std::vector<Case> cases = {
      {"its window gone", Marks::Kind::kGone, false, false, KeyboardHolder::kNobody},
      {"its window's number given to a window that does not name itself", Marks::Kind::kNamesAnother, false, false,
       KeyboardHolder::kNobody},
      {"a manager that runs", Marks::Kind::kRunning, false, true, KeyboardHolder::kAnotherProgram},
      // As a modal window closes, a manager may name it active until it
      // focuses the next window: nobody types into it.
      {"a manager that runs, naming a window that has closed", Marks::Kind::kRunning, true, true,
       KeyboardHolder::kNobody},
  };
  for (const Case& c : cases) {
    const Marks marks(c.kind, c.names_the_closed_window ? closed : other_->window());
    ASSERT_TRUE(marks.Ready()) << c.what;
    EXPECT_EQ(c.tells_decorations, Zav::ui::WindowManagerTellsDecorations()) << c.what;
    EXPECT_EQ(zav_test::HolderName(c.holder), std::string(zav_test::HolderName(Zav::ui::WhoHasTheKeyboard()))) << c.what;
  }
}

// As a modal dialog closes, a manager that still names it active (cage
// does until it focuses the next window) leaves the keyboard with nobody:
// the dialog's owner is activated.
TEST_F(WindowManagerMarksOnTheRoot, TheOwnerIsActivatedWhileTheManagerStillNamesTheClosedDialog) {
  if (Stopped()) return;
  const unsigned long closed = ClosedWindow();
  ASSERT_NE(0u, closed) << "a window of this program never closed";
  Marks manager(Marks::Kind::kRunning, closed);
  ASSERT_TRUE(manager.Ready()) << "another client has the root's redirect";
  struct Hooks {
    ~Hooks() { Zav::ui::SetKeyboardJudgementHooks({}); }
  } restore;
  std::vector<std::pair<unsigned long, bool>> decided;
  Zav::ui::SetKeyboardJudgementHooks(
      {nullptr, [&](unsigned long window, bool asking) { decided.emplace_back(window, asking); }, nullptr, nullptr});
  ASSERT_TRUE(Zav::ui::DecideActivationOnceMapped(frame_->GetHandle()));
  ASSERT_EQ(1u, decided.size());
  EXPECT_EQ(Zav::ui::FrameXWindow(*frame_), decided[0].first);
  EXPECT_TRUE(decided[0].second) << "the owner was not activated: the closed dialog counted as another program's";
}

// A manager that lists frame-extents requests and never answers them (as
// fluxbox): asked once, not again while that request stays unanswered; once
// it has answered (late, as a busy one does) it is asked again.
TEST_F(WindowManagerMarksOnTheRoot, AManagerThatLeftARequestUnansweredIsNotAskedAgainUntilItAnswers) {
  if (Stopped()) return;
  Marks manager(Marks::Kind::kRunning, 0);
  ASSERT_TRUE(manager.Ready()) << "another client has the root's redirect";
  for (int judged = 1; judged <= 3; ++judged) {
    Zav::ui::WhoHasTheKeyboard();
    EXPECT_EQ(1, manager.FrameExtentsRequests()) << "after judgement " << judged;
  }
  manager.AnswerRequests();
  for (int judged = 1; judged <= 3; ++judged) {
    Zav::ui::WhoHasTheKeyboard();
    EXPECT_EQ(2, manager.FrameExtentsRequests()) << "after the late answer, judgement " << judged;
  }
}

// A pop-up (a menu, a tooltip, a combo box's list) is a window no manager
// focuses: realizing and showing one judges nothing.
TEST_F(WindowManagerMarksOnTheRoot, APopUpWindowIsNotJudged) {
  if (Stopped()) return;
  Marks manager(Marks::Kind::kRunning, 0);
  ASSERT_TRUE(manager.Ready()) << "another client has the root's redirect";
  Zav::ui::WhoHasTheKeyboard();
  ASSERT_EQ(1, manager.FrameExtentsRequests());
  manager.AnswerRequests();  // a judgement from now on asks again
  Zav::ui::OwnToolkitDialogAsRealized(nullptr);  // the realize and map hooks watch
  auto* popup = new wxPopupWindow(frame_);
  popup->SetSize(120, 80);
  popup->Position(wxPoint(150, 150), wxSize(0, 0));
  popup->Show();
  const Zav::ui::ToolkitCalls& gtk = Zav::ui::Toolkit();
  void* gdk_window = gtk.widget_window(popup->GetHandle());
  const unsigned long shown = gdk_window != nullptr ? gtk.xid(gdk_window) : 0;
  EXPECT_TRUE(zav_test::RunUntil([&] { return shown != 0 && zav_test::WindowViewable(shown); }))
      << "the pop-up never mapped";
  EXPECT_EQ(1, manager.FrameExtentsRequests()) << "the pop-up was judged";
  popup->Destroy();
  Zav::ui::WhoHasTheKeyboard();
  EXPECT_EQ(2, manager.FrameExtentsRequests()) << "a judgement after the pop-up asked nothing either";
}

}  // namespace
