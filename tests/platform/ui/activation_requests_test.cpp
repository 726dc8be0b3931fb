// The display's requests that give a window the keyboard reach the X server
// before the call that makes them returns: a window manager acts on such a
// request as it reaches it, so one left in the output buffer while the
// display goes on (drawing, or a dialog's loop about to start) would act
// after the user went on to another program. Judged from a connection of
// the test's own while the toolkit does not run.
#include <gtest/gtest.h>
#include <wx/frame.h>

#include <optional>

#include "platform/mfc/wnd.h"
#include "platform/ui/keyboard_policy.h"
#include "platform/ui/toolkit_calls.h"
#include "platform/ui/wx_window_system.h"
#include "tests/platform/ui/wx_frame_fixture.h"
#include "tests/platform/ui/x_typing_client.h"
#include "tests/platform/ui/x_window_state.h"
#include "tools/time_scale.h"

namespace {

unsigned long XWindowOf(wxWindow& window) {
  const Zav::ui::ToolkitCalls& gtk = Zav::ui::Toolkit();
  void* gdk_window = gtk.widget_window(window.GetHandle());
  return gdk_window != nullptr ? gtk.xid(gdk_window) : 0;
}

// Two frames of this program, the first holding the keyboard (judged
// without a window manager, which would act on the requests itself).
class KeyboardRequests : public zav_test::WxLoopTest {
 protected:
  void SetUp() override {
    WxLoopTest::SetUp();
    if (Stopped()) return;
    if (zav_test::WindowManagerRuns()) GTEST_SKIP() << "judged without a window manager, which acts on nothing itself";
    first_ = new wxFrame(nullptr, wxID_ANY, "first");
    second_ = new wxFrame(nullptr, wxID_ANY, "second");
    first_->Show();
    const unsigned long first = XWindowOf(*first_);
    ASSERT_TRUE(zav_test::RunUntil([&] { return zav_test::WindowViewable(first); })) << "the first window never mapped";
    // The keyboard in no program yet: the activation is allowed.
    ASSERT_TRUE(Zav::ui::DecideActivationOnceMapped(first_->GetHandle()));
    ASSERT_TRUE(zav_test::RunUntil([&] { return zav_test::KeysGoTo(first); })) << "the first window never had the keys";
  }
  void TearDown() override {
    for (wxFrame* frame : {first_, second_}) {
      if (frame != nullptr) frame->Destroy();
    }
    zav_test::RunUntil([] { return false; }, 50);
    WxLoopTest::TearDown();
  }
  wxFrame* first_ = nullptr;
  wxFrame* second_ = nullptr;
};

TEST_F(KeyboardRequests, AMapThatAsksForTheKeyboardAndAnActivationAreSentAsTheyAreMade) {
  if (Stopped()) return;
  Zav::ui::AskForKeyboardOnMap(*second_);
  second_->Show();
  const unsigned long second = XWindowOf(*second_);
  EXPECT_TRUE(zav_test::WindowViewable(second))
      << "the map of a window that asks for the keyboard waited in the output buffer";

  ASSERT_TRUE(zav_test::RunUntil([&] { return zav_test::WindowViewable(second); })) << "the second window never mapped";
  ASSERT_TRUE(Zav::ui::DecideActivationOnceMapped(second_->GetHandle()));
  EXPECT_TRUE(zav_test::KeysGoTo(second)) << "the activation waited in the output buffer";
}

// A window that asked for the keyboard as it was realized, while this
// program had it, is judged again as it maps: another program has had the
// keyboard since (the user clicked into it while the dialog was being
// built), so it maps without asking: a user time of 0, which every window
// manager honours.
TEST_F(KeyboardRequests, AWindowRealizedWhileThisProgramHadTheKeyboardMapsWithoutAskingOnceAnotherHasIt) {
  if (Stopped()) return;
  Zav::ui::AskForKeyboardOnMap(*second_);
  Zav::ui::Toolkit().realize(second_->GetHandle());
  const unsigned long second = XWindowOf(*second_);
  ASSERT_NE(0u, second);
  EXPECT_NE(std::optional<unsigned long>(0), zav_test::CardinalProperty(second, "_NET_WM_USER_TIME"))
      << "realized while this program had the keyboard, it already asks for none";

  zav_test::TypingClient other("zav other program", 700, 100, 300, 200);
  ASSERT_TRUE(other.Ready()) << "no other X client (no XTest?)";
  ASSERT_TRUE(other.UntilMapped(Zav::tools::ScaledMs(5000)));
  ASSERT_TRUE(other.ClickInto(Zav::tools::ScaledMs(5000))) << "the click never reached the other program";
  ASSERT_TRUE(other.UntilItHasTheKeys(Zav::tools::ScaledMs(5000)));

  second_->Show();
  EXPECT_EQ(std::optional<unsigned long>(0), zav_test::CardinalProperty(second, "_NET_WM_USER_TIME"))
      << "the window asked for the keyboard as it mapped";
  EXPECT_TRUE(zav_test::KeysGoTo(other.window()));
}

// A modal window has ended and the keyboard goes back to its owner, which
// has the X input focus already (a window manager passed it on as the modal
// window went) but lies under another program's window: the owner is put
// on top, and no request for the focus goes out.
TEST_F(KeyboardRequests, AnOwnerThatHasTheKeysUnderAnotherWindowComesOnTopWithoutARequest) {
  if (Stopped()) return;
  CWnd owner;
  ASSERT_TRUE(owner.CreateEx(0, "AfxWnd", "owner", WS_OVERLAPPED | WS_CAPTION, 100, 100, 300, 200, nullptr, nullptr));
  owner.ShowWindow(SW_SHOW);
  wxWindow* top = Zav::ui::WxWindowOf(owner.m_hWnd);
  ASSERT_NE(nullptr, top);
  const unsigned long x_owner = XWindowOf(*top);
  ASSERT_TRUE(zav_test::RunUntil([&] { return zav_test::WindowViewable(x_owner); })) << "the owner never mapped";
  ASSERT_TRUE(Zav::ui::DecideActivationOnceMapped(top->GetHandle()));
  ASSERT_TRUE(zav_test::RunUntil([&] { return zav_test::KeysGoTo(x_owner); })) << "the owner never had the keys";

  zav_test::TypingClient other("zav other program", 150, 150, 300, 200);
  ASSERT_TRUE(other.Ready()) << "no other X client (no XTest?)";
  ASSERT_TRUE(other.UntilMapped(Zav::tools::ScaledMs(5000)));
  ASSERT_TRUE(zav_test::StackedAbove(other.window(), x_owner)) << "the other program's window came up below";
  ASSERT_TRUE(zav_test::KeysGoTo(x_owner));

  struct Hooks {
    ~Hooks() { Zav::ui::SetKeyboardJudgementHooks({}); }
  } restore;
  int requests = 0;
  int decided = 0;
  Zav::ui::SetKeyboardJudgementHooks({nullptr, [&](unsigned long window, bool asking) {
                                        if (window != x_owner) return;
                                        ++decided;
                                        if (asking) ++requests;
                                      }, nullptr, nullptr});
  Zav::ui::GiveKeyboardBack(nullptr, owner.m_hWnd);
  EXPECT_EQ(1, decided) << "the owner's activation was not judged";
  EXPECT_EQ(0, requests) << "a focus request went for a window that has the keys";
  EXPECT_TRUE(zav_test::RunUntil([&] { return zav_test::StackedAbove(x_owner, other.window()); }))
      << "the owner stayed under the other program's window";
  EXPECT_TRUE(zav_test::KeysGoTo(x_owner));
  owner.DestroyWindow();
}

}  // namespace
