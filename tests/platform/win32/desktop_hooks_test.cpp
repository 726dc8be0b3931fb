// The headless desktop services and their hooks: one made-up monitor, edges
// of a monitor exclusive on the right and bottom, a clipboard of the process's
// own, and no window to activate until the windowed program installs one.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/clipboard.h"
#include "platform/win32/display_monitors.h"
#include "platform/win32/window_activation.h"

namespace {

using namespace Zav::platform;

// Installs a monitor list for the length of a test.
class MonitorsTest : public ::testing::Test {
 protected:
  void Install(std::vector<RECT> monitors) {
    set_display_monitors_hook([monitors] { return monitors; });
  }
  void TearDown() override { set_display_monitors_hook({}); }
};

TEST_F(MonitorsTest, HeadlessDefaultIsOnePrimaryScreen) {
  ASSERT_EQ(1u, display_monitors().size());
  const RECT primary = primary_display_monitor();
  EXPECT_EQ(0, primary.left);
  EXPECT_EQ(1920, primary.right);
  EXPECT_EQ(1080, primary.bottom);
}

TEST_F(MonitorsTest, PointTestUsesEveryMonitorWithExclusiveFarEdges) {
  Install({{0, 0, 1000, 800}, {-1280, 100, 0, 1124}});
  struct Case {
    POINT point;
    bool on;
  };
  const Case cases[] = {
      {{0, 0}, true},      {{999, 799}, true},    {{1000, 0}, false},  {{0, 800}, false},
      {{-1, 100}, true},   {{-1280, 1123}, true}, {{-1, 99}, false},   {{-1281, 500}, false},
      {{500, -1}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.on, point_on_display_monitor(c.point)) << c.point.x << "," << c.point.y;
  EXPECT_EQ(1000, primary_display_monitor().right);

  Install({});
  EXPECT_FALSE(point_on_display_monitor({0, 0}));
  const RECT none = primary_display_monitor();
  EXPECT_EQ(0, none.right - none.left);
}

TEST(Clipboard, HeadlessClipboardGivesBackWhatWasPut) {
  set_clipboard_hook({});  // a fresh, empty headless clipboard
  EXPECT_FALSE(clipboard_text().has_value());
  put_clipboard_text("first");
  put_clipboard_text("second");
  EXPECT_EQ(std::optional<std::string>("second"), clipboard_text());
  put_clipboard_text("");
  EXPECT_EQ(std::optional<std::string>(""), clipboard_text());  // empty text is still text
  set_clipboard_hook({});
}

TEST(Clipboard, HookReplacesTheHeadlessStore) {
  std::vector<std::string> put;
  const ClipboardHook previous = set_clipboard_hook(
      {[&](const std::string& text) { put.push_back(text); }, [] { return std::optional<std::string>("desk"); }});
  EXPECT_FALSE(previous.put_text);
  put_clipboard_text("x");
  EXPECT_EQ(std::vector<std::string>{"x"}, put);
  EXPECT_EQ(std::optional<std::string>("desk"), clipboard_text());
  // A hook with a missing member is refused: the headless store is back.
  set_clipboard_hook({[](const std::string&) {}, {}});
  EXPECT_FALSE(clipboard_text().has_value());
}

TEST(WindowActivation, HeadlessKnowsNoWindowAndInstalledOneIsUsed) {
  EXPECT_EQ(nullptr, window_activation()->FindTopLevelWindow("AnyClass"));

  class Fake : public WindowActivation {
   public:
    HWND FindTopLevelWindow(const std::string&) override { return reinterpret_cast<HWND>(0x10); }
    bool IsMinimised(HWND) override { return false; }
    void Restore(HWND) override {}
    HWND LastActivePopup(HWND window) override { return window; }
    bool BringToForeground(HWND) override { return true; }
  };
  auto fake = std::make_shared<Fake>();
  EXPECT_EQ(nullptr, set_window_activation(fake));
  EXPECT_EQ(reinterpret_cast<HWND>(0x10), window_activation()->FindTopLevelWindow("AnyClass"));
  EXPECT_EQ(fake, set_window_activation(nullptr));
  EXPECT_EQ(nullptr, window_activation()->FindTopLevelWindow("AnyClass"));
}

}  // namespace
