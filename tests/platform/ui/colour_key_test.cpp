// The layered frame under Xvfb: after a partial repaint the frame's X shape
// follows the key-coloured pixels exactly, both where they appeared and where
// they went away, and a new key is applied to all of the view; the key's
// shape, the alpha's opacity property and the plain window replace each
// other in every order, on the X window and on screen.
#include <gtest/gtest.h>
#include <wx/evtloop.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/ui/app.h"
#include "platform/ui/frame_surface.h"
#include "platform/ui/wx_window_system.h"
#include "tests/platform/gdi/window/x_readback.h"
#include "tests/platform/mfc/resources/test_resource_ids.h"
#include "tests/platform/ui/wx_frame_fixture.h"
#include "tests/platform/ui/wx_session.h"
#include "tests/platform/ui/x_window_state.h"

namespace {

using zav_test::RunUntil;

constexpr COLORREF kKey = RGB(250, 250, 10);
constexpr COLORREF kWater = RGB(20, 40, 90);

class KeyDoc : public CDocument {
  DECLARE_DYNCREATE(KeyDoc)
};
IMPLEMENT_DYNCREATE(KeyDoc, CDocument)

// Water with one box in the key colour (where `box` says).
class KeyView : public CView {
  DECLARE_DYNCREATE(KeyView)

 public:
  RECT box{10, 10, 50, 40};
  int draws = 0;
  void OnDraw(CDC* dc) override {
    RECT client{};
    GetClientRect(&client);
    HBRUSH water = CreateSolidBrush(kWater);
    FillRect(dc->m_hDC, &client, water);
    DeleteObject(water);
    HBRUSH key = CreateSolidBrush(kKey);
    FillRect(dc->m_hDC, &box, key);
    DeleteObject(key);
    ++draws;
  }
};
IMPLEMENT_DYNCREATE(KeyView, CView)

class KeyFrame : public CFrameWnd {
  DECLARE_DYNCREATE(KeyFrame)
};
IMPLEMENT_DYNCREATE(KeyFrame, CFrameWnd)

class KeyApp : public CWinApp {
 public:
  BOOL InitInstance() override {
    AddDocTemplate(new CSingleDocTemplate(IDR_TEST_FRAME, RUNTIME_CLASS(KeyDoc), RUNTIME_CLASS(KeyFrame),
                                          RUNTIME_CLASS(KeyView)));
    CCommandLineInfo info;
    return ProcessShellCommand(info);
  }
};

class ColourKey : public zav_test::WxFrameTest<KeyApp, KeyFrame> {
 protected:
  void SetUp() override {
    WxFrameTest::SetUp();
    if (Stopped()) return;
    view_ = dynamic_cast<KeyView*>(frame_->GetActiveView());
    frame_->ShowWindow(SW_SHOWNORMAL);
    frame_->SetWindowPos(nullptr, 0, 0, 300, 200, SWP_NOZORDER);
    ASSERT_TRUE(RunUntil([this] { return view_->draws > 0; }));
    RunUntil([] { return false; }, 200);
    frame_->ModifyStyleEx(0, WS_EX_LAYERED);
    ASSERT_TRUE(frame_->SetLayeredWindowAttributes(kKey, 255, LWA_COLORKEY));
    Repaint(nullptr);
  }
  void Repaint(const RECT* area) {
    const int draws = view_->draws;
    view_->InvalidateRect(area, FALSE);
    ASSERT_TRUE(RunUntil([&] { return view_->draws > draws; }));
    RunUntil([] { return false; }, 200);
  }
  // Pixels of the view's image that the screen does not show as they are
  // (cut out), and pixels that it shows wrongly, counted for key-coloured
  // and other pixels.
  void Compare(long& keyed, long& keyed_shown, long& others_wrong) {
    keyed = keyed_shown = others_wrong = 0;
    RECT client{};
    view_->GetClientRect(&client);
    const HDC image = Zav::ui::ClientImageOf(view_->m_hWnd);
    const wxPoint at = Zav::ui::WxWindowOf(view_->m_hWnd)->ClientToScreen(wxPoint(0, 0));
    std::vector<std::uint32_t> shot;
    std::string why;
    ASSERT_TRUE(zav_test::ReadScreen(at.x, at.y, client.right, client.bottom, &shot, &why)) << why;
    for (int y = 0; y < client.bottom; ++y) {
      for (int x = 0; x < client.right; ++x) {
        const COLORREF c = GetPixel(image, x, y);
        const std::uint32_t rgb = (static_cast<std::uint32_t>(GetRValue(c)) << 16) |
                                  (static_cast<std::uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
        const bool shown = shot[static_cast<std::size_t>(y * client.right + x)] == rgb;
        if (c == kKey) {
          ++keyed;
          keyed_shown += shown;
        } else {
          others_wrong += !shown;
        }
      }
    }
  }
  // The frame's X window as the server holds it.
  zav_test::XWindowState XState() {
    auto* top = dynamic_cast<wxTopLevelWindow*>(Zav::ui::WxWindowOf(frame_->m_hWnd));
    const unsigned long window = top != nullptr ? Zav::ui::FrameXWindow(*top) : 0;
    return zav_test::ReadXWindowState(window).value_or(zav_test::XWindowState{});
  }
  KeyView* view_ = nullptr;
};

// One layered state of the frame and what the X window and the screen show.
struct Layering {
  const char* name;
  DWORD flags;  // 0: not layered
  BYTE alpha;
};

constexpr Layering kPlain{"plain", 0, 255};
constexpr Layering kKeyed{"colour key", LWA_COLORKEY, 255};
constexpr Layering kTranslucent{"alpha 178", LWA_ALPHA, 178};

class LayeredStates : public ColourKey, public testing::WithParamInterface<std::vector<Layering>> {
 protected:
  void Apply(const Layering& state) {
    if (state.flags == 0) {
      frame_->ModifyStyleEx(WS_EX_LAYERED, 0);
    } else {
      frame_->ModifyStyleEx(0, WS_EX_LAYERED);
      ASSERT_TRUE(frame_->SetLayeredWindowAttributes(kKey, state.alpha, state.flags));
    }
  }
  // Waits until the X window and the screen show `state`: cut out exactly
  // the key box with the key, whole otherwise; the opacity property only
  // with the alpha.
  void Expect(const Layering& state) {
    const bool keyed = state.flags == LWA_COLORKEY;
    const std::optional<std::uint32_t> opacity =
        state.flags == LWA_ALPHA ? std::optional<std::uint32_t>(zav_test::OpacityOfAlpha(state.alpha)) : std::nullopt;
    long keyed_pixels = 0;
    long keyed_shown = 0;
    long others_wrong = 0;
    zav_test::XWindowState x;
    const bool shown = RunUntil([&] {
      x = XState();
      Compare(keyed_pixels, keyed_shown, others_wrong);
      return x.shaped == keyed && x.opacity == opacity && others_wrong == 0 &&
             keyed_shown == (keyed ? 0 : keyed_pixels);
    });
    EXPECT_TRUE(shown) << state.name;
    EXPECT_EQ(keyed, x.shaped) << state.name;
    EXPECT_EQ(keyed ? x.window_area - 40 * 30 : x.window_area, x.shape_area) << state.name;
    EXPECT_EQ(opacity, x.opacity) << state.name;
    EXPECT_EQ(40 * 30, keyed_pixels) << state.name;
    EXPECT_EQ(keyed ? 0 : keyed_pixels, keyed_shown) << state.name << ": the key box on screen";
    EXPECT_EQ(0, others_wrong) << state.name;
  }
};

TEST_P(LayeredStates, EachStateReplacesThePreviousOneOnTheXWindowAndOnScreen) {
  Apply(kPlain);
  Expect(kPlain);
  for (const Layering& state : GetParam()) {
    Apply(state);
    Expect(state);
    if (state.flags == 0) {
      // Painted while no key applies: the next key finds the box where it is now.
      view_->box = RECT{view_->box.left + 25, view_->box.top + 15, view_->box.right + 25, view_->box.bottom + 15};
      const int draws = view_->draws;
      view_->InvalidateRect(nullptr, FALSE);
      ASSERT_TRUE(RunUntil([&] { return view_->draws > draws; }));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Orders, LayeredStates,
                         testing::Values(std::vector<Layering>{kKeyed, kPlain, kKeyed},
                                         std::vector<Layering>{kTranslucent, kPlain},
                                         std::vector<Layering>{kTranslucent, kKeyed, kTranslucent, kPlain}));

TEST_F(ColourKey, ShapeFollowsAPartialRepaint) {
  long keyed = 0;
  long keyed_shown = 0;
  long others_wrong = 0;
  Compare(keyed, keyed_shown, others_wrong);
  EXPECT_EQ(40 * 30, keyed);
  EXPECT_EQ(0, keyed_shown);
  EXPECT_EQ(0, others_wrong);

  // The box moves; only the part holding both places is painted again.
  view_->box = RECT{30, 20, 70, 50};
  RECT part{0, 0, 80, 60};
  Repaint(&part);
  Compare(keyed, keyed_shown, others_wrong);
  EXPECT_EQ(40 * 30, keyed);
  EXPECT_EQ(0, keyed_shown) << "the new place is cut out";
  EXPECT_EQ(0, others_wrong) << "the old place shows again";
}

TEST_F(ColourKey, ANewKeyAppliesToTheWholeView) {
  ASSERT_TRUE(frame_->SetLayeredWindowAttributes(kWater, 255, LWA_COLORKEY));
  RunUntil([] { return false; }, 200);
  RECT client{};
  view_->GetClientRect(&client);
  const wxPoint at = Zav::ui::WxWindowOf(view_->m_hWnd)->ClientToScreen(wxPoint(0, 0));
  std::vector<std::uint32_t> shot;
  std::string why;
  ASSERT_TRUE(zav_test::ReadScreen(at.x, at.y, client.right, client.bottom, &shot, &why)) << why;
  const std::uint32_t water = (static_cast<std::uint32_t>(GetRValue(kWater)) << 16) |
                              (static_cast<std::uint32_t>(GetGValue(kWater)) << 8) | GetBValue(kWater);
  long water_shown = 0;
  for (const std::uint32_t pixel : shot) water_shown += pixel == water;
  EXPECT_EQ(0, water_shown) << "all the water is cut out now";
  EXPECT_EQ(0xFAFA0Au, shot[static_cast<std::size_t>(20 * client.right + 20)]) << "the box stays";
}

}  // namespace
