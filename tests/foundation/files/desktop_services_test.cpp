// Desktop services against fake monitors, a fake window system, the headless
// clipboard and a message-box hook: rectangles move onto the screen by the
// edge rules, a running instance is restored and its pop-up brought forward,
// clipboard text stops at its first zero byte, and a message is never up
// twice at once.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/files/clipboard_text.h"
#include "foundation/files/desktop_services.h"
#include "foundation/files/message_once.h"
#include "platform/mfc/string_table.h"
#include "platform/win32/clipboard.h"
#include "platform/win32/display_monitors.h"
#include "platform/win32/message_box.h"
#include "platform/win32/window_activation.h"

namespace {

// RECT is a plain C struct without a comparison operator, so the four edges are compared one by
// one.
bool Same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A primary screen of 1000 x 800 and a secondary one to its left.
class MonitorTest : public ::testing::Test {
 protected:
  // The first rectangle acts as the primary screen, the one whose size the edge rules and the
  // desktop query use. The second reaches down to 1024, lower than the primary, so a point at y =
  // 900 is on a screen only when its x is negative.
  void SetUp() override {
    Zav::platform::set_display_monitors_hook(
        [] { return std::vector<RECT>{{0, 0, 1000, 800}, {-1280, 0, 0, 1024}}; });
  }
  // The hook is set outside the fixture object, so it has to be cleared here or later tests would
  // still see these two screens.
  void TearDown() override { Zav::platform::set_display_monitors_hook({}); }
};

TEST_F(MonitorTest, MoveRectOntoScreenFollowsTheEdgeRules) {
  struct Case {
    RECT before;
    RECT after;
    const char* why;
  };
  // Only the top-left corner decides whether a rectangle moves, and a moved one keeps its size. In
  // the last case y = 900 is below the primary screen, so the bottom goes to 800 and the top to
  // 700; the right edge 1200 passes 1000, so the 700 wide rectangle also shifts left to 300.
  const Case cases[] = {
      {{10, 10, 200, 100}, {10, 10, 200, 100}, "top-left on the primary screen: unchanged"},
      {{-100, 900, 5000, 5000}, {-100, 900, 5000, 5000}, "top-left on the secondary screen: unchanged"},
      {{-1400, 50, -1300, 150}, {0, 50, 100, 150}, "left of every screen: moved right to 0"},
      {{1000, 10, 1200, 110}, {800, 10, 1000, 110}, "right of the screen: right edge at the width"},
      {{100, 850, 300, 950}, {100, 700, 300, 800}, "below: bottom edge at the height"},
      {{100, -1100, 300, -1000}, {100, 0, 300, 100}, "above: moved down to 0"},
      {{1500, 2000, 1600, 2100}, {900, 700, 1000, 800}, "off both ways"},
      {{500, 900, 1200, 1000}, {300, 700, 1000, 800}, "corner off, right edge beyond"},
  };
  for (const Case& c : cases) {
    RECT rect = c.before;
    MoveRectOntoScreen(rect);
    EXPECT_TRUE(Same(c.after, rect)) << c.why << ": " << rect.left << "," << rect.top << "," << rect.right << ","
                                     << rect.bottom;
  }
}

// Left and top edges belong to a screen, right and bottom edges do not: x = 999 is inside and x =
// 1000 is outside. A rectangle at 990, 790 counts as on the screen however far it reaches beyond
// it.
TEST_F(MonitorTest, PointAndRectTestsUseTheTopLeftCornerOnly) {
  EXPECT_TRUE(IsPointOnMonitor({999, 799}));
  EXPECT_FALSE(IsPointOnMonitor({1000, 0}));
  EXPECT_TRUE(IsPointOnMonitor({-1280, 1023}));
  EXPECT_TRUE(IsRectOnMonitor({990, 790, 5000, 5000}));
  EXPECT_FALSE(IsRectOnMonitor({1000, 0, 1001, 1}));
}

TEST_F(MonitorTest, DesktopRectIsThePrimaryScreen) {
  RECT rect{1, 2, 3, 4};
  ASSERT_TRUE(GetDesktopRect(rect));
  EXPECT_TRUE(Same(RECT{0, 0, 1000, 800}, rect));
  // Without any monitor the call reports failure and also zeroes the rectangle, so the caller does
  // not keep the size from the earlier call.
  Zav::platform::set_display_monitors_hook([] { return std::vector<RECT>{}; });
  EXPECT_FALSE(GetDesktopRect(rect));
  EXPECT_TRUE(Same(RECT{0, 0, 0, 0}, rect));
}

// A window system with one window of class "ZavMain" that records what is done.
class FakeWindows : public Zav::platform::WindowActivation {
 public:
  HWND FindTopLevelWindow(const std::string& class_name) override {
    return class_name == "ZavMain" ? kMain : nullptr;
  }
  bool IsMinimised(HWND) override { return minimised; }
  // Restoring and bringing forward write to the same list, so a test can check the order of the
  // two steps as well as the window each one was given.
  void Restore(HWND window) override { actions.push_back(window == kMain ? "restore main" : "restore other"); }
  HWND LastActivePopup(HWND) override { return popup; }
  bool BringToForeground(HWND window) override {
    actions.push_back(window == kMain ? "front main" : "front popup");
    return true;
  }

  // The handles are only compared and never dereferenced here, so any two different non-null
  // values will do.
  static inline HWND const kMain = reinterpret_cast<HWND>(0x100);
  static inline HWND const kPopup = reinterpret_cast<HWND>(0x200);
  bool minimised = false;
  // Windows answers with the window itself when it has no active pop-up, and this default does the
  // same.
  HWND popup = kMain;
  std::vector<std::string> actions;
};

class ActivationTest : public ::testing::Test {
 protected:
  // The fixture keeps its own pointer to the fake, so a test can change the window's state between
  // calls and read the recorded actions afterwards.
  void SetUp() override { Zav::platform::set_window_activation(windows_); }
  void TearDown() override { Zav::platform::set_window_activation(nullptr); }
  std::shared_ptr<FakeWindows> windows_ = std::make_shared<FakeWindows>();
};

// The result tells whether a window of that class exists, not whether anything was done to it:
// with false as second argument a found window still gives true, but no action is recorded.
TEST_F(ActivationTest, RunningInstanceIsFoundRestoredAndBroughtForward) {
  EXPECT_FALSE(ActivateRunningInstance("Other", true));
  EXPECT_TRUE(windows_->actions.empty());

  EXPECT_TRUE(ActivateRunningInstance("ZavMain", false));  // found, left alone
  EXPECT_TRUE(windows_->actions.empty());

  // A minimised main window is restored first, and then its pop-up, not the main window, goes to
  // the front.
  windows_->minimised = true;
  windows_->popup = FakeWindows::kPopup;
  EXPECT_TRUE(ActivateRunningInstance("ZavMain", true));
  EXPECT_EQ((std::vector<std::string>{"restore main", "front popup"}), windows_->actions);

  windows_->actions.clear();
  windows_->minimised = false;
  windows_->popup = nullptr;  // no pop-up: the window itself
  EXPECT_TRUE(ActivateRunningInstance("ZavMain", true));
  EXPECT_EQ(std::vector<std::string>{"front main"}, windows_->actions);
}

TEST(ClipboardText, CopiedTextComesBackAndAnEmptyClipboardLeavesTheTextAlone) {
  Zav::platform::set_clipboard_hook({});  // a fresh headless clipboard
  CString text = "unchanged";
  PasteTextFromClipboard(text);
  EXPECT_STREQ("unchanged", text);

  CopyTextToClipboard("copied text");
  PasteTextFromClipboard(text);
  EXPECT_STREQ("copied text", text);

  // The explicit length 8 (three letters, the zero, four letters) carries the zero byte onto the
  // clipboard. Without it the string would already end at "cut" and the check would prove nothing.
  Zav::platform::put_clipboard_text(std::string("cut\0here", 8));
  PasteTextFromClipboard(text);
  EXPECT_STREQ("cut", text);
  Zav::platform::set_clipboard_hook({});
}

// Records the boxes; the first box shows `nested` texts from inside itself,
// as a timer or a nested message loop would.
class MessageOnceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Zav::platform::set_message_box_hook([this](HWND, const char* text, const char*, UINT) {
      shown_.push_back(text);
      // The text is recorded before this test, so only the first box makes nested calls. A nested
      // box that does appear makes the count 2 and cannot start another round.
      if (shown_.size() == 1) {
        for (const std::string& again : nested_) nested_results_.push_back(ShowMessageOnce(again.c_str(), MB_OK));
      }
      // Every box that is really shown answers IDYES, so a result of 0 means that no box came up.
      return IDYES;
    });
  }
  void TearDown() override { Zav::platform::set_message_box_hook({}); }

  std::vector<std::string> nested_;
  std::vector<std::string> shown_;
  std::vector<int> nested_results_;
};

// Both nested calls run while the outer box is still up. There are two of them because dropping
// the first must not make the text count as closed for the second.
TEST_F(MessageOnceTest, SameTextWhileUpIsDropped) {
  nested_ = {"disk full", "disk full"};
  EXPECT_EQ(IDYES, ShowMessageOnce("disk full", MB_YESNO));
  EXPECT_EQ(std::vector<std::string>{"disk full"}, shown_);
  EXPECT_EQ((std::vector<int>{0, 0}), nested_results_);
  // Once the box is closed the text may be shown again.
  EXPECT_EQ(IDYES, ShowMessageOnce("disk full", MB_OK));
  // One box for each outer call. The second outer box is already entry 2, so it makes no nested
  // calls.
  EXPECT_EQ(2u, shown_.size());
}

TEST_F(MessageOnceTest, DifferentTextWhileUpShowsASecondBox) {
  nested_ = {"second"};
  EXPECT_EQ(IDYES, ShowMessageOnce("first", MB_OK));
  EXPECT_EQ((std::vector<std::string>{"first", "second"}), shown_);
  EXPECT_EQ(std::vector<int>{IDYES}, nested_results_);
}

TEST_F(MessageOnceTest, EmptyAndUnloadableTextsAreNeverShown) {
  EXPECT_EQ(0, ShowMessageOnce("", MB_OK));
  // The cast picks the overload that takes a text; the calls with an unsigned number take the one
  // that loads a string by its id.
  EXPECT_EQ(0, ShowMessageOnce(static_cast<LPCSTR>(nullptr), MB_OK));
  EXPECT_EQ(0, ShowMessageOnce(0xFFF0u, MB_OK));  // no such string
  EXPECT_TRUE(shown_.empty());

  // Once registered, the id can be loaded, and the box gets the text from the table. The id
  // differs from the one above, which has to stay unknown.
  AfxRegisterString(0xFFF1u, "from the table");
  EXPECT_EQ(IDYES, ShowMessageOnce(0xFFF1u, MB_OK));
  EXPECT_EQ(std::vector<std::string>{"from the table"}, shown_);
}

}  // namespace
