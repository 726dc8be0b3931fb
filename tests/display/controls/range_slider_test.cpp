// The range slider under a headless parent that records its notifications:
// normalisation, inverted values, mouse drags and keys on the geometry of a
// paint onto a raster bitmap, the painted pixels, and the zero-length cases.
#include "display/controls/range_slider.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/gdi/system_look.h"
#include "platform/mfc/control_messages.h"
#include "platform/mfc/gdi_object.h"
#include "platform/win32/keyboard_state.h"
#include "platform/win32/registered_messages.h"
#include "tests/display/controls/headless_parent.h"

namespace {

class RangeSliderTest : public testing::Test {
 protected:
  void SetUp() override {
    handle_ = zav_test::NewBareWindow();
    parent_.Adopt(handle_, 1057);
    ASSERT_TRUE(slider_.SubclassWindow(handle_));
    Zav::platform::ResetKeyState();
  }
  void TearDown() override {
    slider_.UnsubclassWindow();
    slider_.Detach();
    Zav::platform::register_window_handler(handle_, nullptr);
    Zav::platform::ResetKeyState();
  }
  std::vector<WPARAM> Notes() const { return parent_.Received(CRangeSlider::RANGE_CHANGED); }
  void ClearNotes() { parent_.received.clear(); }

  // Paints a width x height control into a bitmap and keeps the pixels.
  void PaintAt(int width, int height, bool focused = false) {
    dc_.DeleteDC();
    bitmap_.DeleteObject();
    dc_.CreateCompatibleDC(nullptr);
    bitmap_.CreateBitmap(width, height, 1, 32, nullptr);
    dc_.SelectObject(&bitmap_);
    slider_.Paint(&dc_, CRect(0, 0, width, height), focused);
  }
  COLORREF At(int x, int y) const { return dc_.GetPixel(x, y) & 0xFFFFFFu; }
  void Mouse(UINT message, int x, int y) { slider_.SendMessage(message, 0, MAKELPARAM(x, y)); }
  void Key(UINT key, bool shift = false) {
    Zav::platform::SetKeyState(VK_SHIFT, shift);
    slider_.SendMessage(WM_KEYDOWN, key, 0);
    Zav::platform::SetKeyState(VK_SHIFT, false);
  }

  zav_test::HeadlessParent parent_;
  HWND handle_ = nullptr;
  CRangeSlider slider_;
  CDC dc_;
  CBitmap bitmap_;
};

TEST_F(RangeSliderTest, MinMaxAreOrderedAndTheRangePulledInWithNotifications) {
  slider_.SetMinMax(10, 0);
  EXPECT_EQ(0.0, slider_.GetMin());
  EXPECT_EQ(10.0, slider_.GetMax());
  ClearNotes();
  slider_.SetRange(-5, 20);
  EXPECT_EQ(0.0, slider_.GetLeft());
  EXPECT_EQ(10.0, slider_.GetRight());
  EXPECT_EQ((std::vector<WPARAM>{0, 1}), Notes());
  EXPECT_EQ(0, parent_.last_lparam);
  ClearNotes();
  slider_.SetRange(5, 3);  // not reordered
  EXPECT_EQ(5.0, slider_.GetLeft());
  EXPECT_EQ(3.0, slider_.GetRight());
  EXPECT_TRUE(Notes().empty());
  // Left pulled up past the right end drags it along.
  slider_.SetRange(-3, -1);
  EXPECT_EQ(0.0, slider_.GetLeft());
  EXPECT_EQ(0.0, slider_.GetRight());
  EXPECT_EQ((std::vector<WPARAM>{0, 1}), Notes());
}

TEST_F(RangeSliderTest, InvertedModeStoresNegatedExchangedValues) {
  slider_.SetInvertedMode(TRUE);
  slider_.SetMinMax(-128, 127);
  EXPECT_EQ(-127.0, slider_.GetMin());
  EXPECT_EQ(128.0, slider_.GetMax());
  slider_.SetRange(-20, 10);
  EXPECT_EQ(-10.0, slider_.GetLeft());
  EXPECT_EQ(20.0, slider_.GetRight());
  double left = 0, right = 0;
  slider_.GetRange(left, right);
  EXPECT_EQ(-20.0, left);
  EXPECT_EQ(10.0, right);
  slider_.SetInvertedMode(FALSE);  // switching back negates again
  EXPECT_EQ(-128.0, slider_.GetMin());
  EXPECT_EQ(-20.0, slider_.GetLeft());
}

TEST_F(RangeSliderTest, PaintOfTwoHundredByTwenty) {
  slider_.SetMinMax(0, 100);
  slider_.SetRange(0, 50);
  slider_.SetVisualMinMax(10, 30);
  slider_.SetVisualMode(TRUE);
  PaintAt(200, 20);
  EXPECT_EQ(15, slider_.GetArrowWidth());
  EXPECT_EQ(170, slider_.GetUsableLength());
  EXPECT_EQ(CRect(1, 1, 13, 18), slider_.GetLeftThumbRect());
  // Right thumb: p(50) = 85, from 85 + 15 to 85 + 30, reduced.
  EXPECT_EQ(CRect(101, 1, 113, 18), slider_.GetRightThumbRect());
  // Visual range 10 ... 30: pixels 17 ... 51, shifted by the thumb length.
  EXPECT_EQ(RGB(255, 255, 150), At(15 + 30, 10));
  EXPECT_EQ(RGB(255, 255, 255), At(15 + 60, 10));  // the bar beyond the visual range
  EXPECT_EQ(GetSysColor(COLOR_BTNHIGHLIGHT) & 0xFFFFFFu, At(1, 10));  // raised edge
  EXPECT_EQ(RGB(0, 0, 0), At(0, 10));                                 // thumb outline
  EXPECT_EQ(RGB(0, 0, 0), At(6, 10));                                 // the arrow
  EXPECT_EQ(RGB(128, 128, 128), At(150, 10));                         // grey beyond the thumbs
}

TEST_F(RangeSliderTest, TheDraggedThumbIsFlatTheOtherRaised) {
  slider_.SetMinMax(0, 100);
  slider_.SetRange(0, 50);
  PaintAt(200, 20);
  Mouse(WM_LBUTTONDOWN, 7, 10);  // on the first thumb
  ASSERT_TRUE(slider_.IsTracking());
  PaintAt(200, 20);
  const COLORREF face = GetSysColor(COLOR_BTNFACE) & 0xFFFFFFu;
  EXPECT_EQ(face, At(1, 10));
  EXPECT_EQ(GetSysColor(COLOR_BTNHIGHLIGHT) & 0xFFFFFFu, At(101, 10));
  Mouse(WM_LBUTTONUP, 7, 10);
  EXPECT_FALSE(slider_.IsTracking());
}

TEST_F(RangeSliderTest, DragsOfEachPartNotifyOnEveryMove) {
  slider_.SetMinMax(0, 170);
  slider_.SetRange(0, 170);
  PaintAt(200, 20);  // one value per pixel
  ClearNotes();
  // The first thumb: centre at (7, 9); a click there has no offset.
  Mouse(WM_LBUTTONDOWN, 7, 9);
  Mouse(WM_MOUSEMOVE, 57, 9);  // left = (57 - 7) / 170 * 170
  EXPECT_DOUBLE_EQ(50.0, slider_.GetLeft());
  Mouse(WM_MOUSEMOVE, 57, 9);  // unchanged, still notified
  Mouse(WM_LBUTTONUP, 57, 9);
  EXPECT_EQ((std::vector<WPARAM>{0, 0}), Notes());

  PaintAt(200, 20);
  ClearNotes();
  const CRect right = slider_.GetRightThumbRect();
  const CPoint grip = right.CenterPoint();
  Mouse(WM_LBUTTONDOWN, grip.x, grip.y);
  Mouse(WM_MOUSEMOVE, grip.x - 20, grip.y);
  EXPECT_LT(slider_.GetRight(), 170.0);
  Mouse(WM_MOUSEMOVE, grip.x - 20, grip.y);  // no change: notified as 0
  Mouse(WM_MOUSEMOVE, 0, grip.y);            // stops at the left end
  EXPECT_DOUBLE_EQ(slider_.GetLeft(), slider_.GetRight());
  Mouse(WM_LBUTTONUP, 0, grip.y);
  EXPECT_EQ((std::vector<WPARAM>{1, 0, 1}), Notes());
}

TEST_F(RangeSliderTest, AMiddleDragIntoTheUpperEndKeepsTheWidth) {
  slider_.SetMinMax(0, 170);
  slider_.SetRange(20, 60);
  PaintAt(200, 20);
  ClearNotes();
  const int middleX = (slider_.GetLeftThumbRect().right + slider_.GetRightThumbRect().left) / 2;
  Mouse(WM_LBUTTONDOWN, middleX, 10);
  ASSERT_TRUE(slider_.IsTracking());
  Mouse(WM_MOUSEMOVE, middleX + 500, 10);
  EXPECT_DOUBLE_EQ(170.0, slider_.GetRight());
  EXPECT_DOUBLE_EQ(130.0, slider_.GetLeft());
  Mouse(WM_MOUSEMOVE, middleX - 500, 10);
  EXPECT_DOUBLE_EQ(0.0, slider_.GetLeft());
  EXPECT_DOUBLE_EQ(40.0, slider_.GetRight());
  Mouse(WM_LBUTTONUP, 0, 10);
  EXPECT_EQ((std::vector<WPARAM>{2, 2}), Notes());
}

TEST_F(RangeSliderTest, ArrowKeysMoveByOnePixelStep) {
  slider_.SetMinMax(0, 170);
  slider_.SetRange(10, 170);
  PaintAt(200, 20);
  EXPECT_EQ(DLGC_WANTARROWS, slider_.SendMessage(WM_GETDLGCODE));
  ClearNotes();
  Key(VK_RIGHT);  // right is at the maximum: nothing moves
  EXPECT_EQ(10.0, slider_.GetLeft());
  EXPECT_EQ(170.0, slider_.GetRight());
  Key(VK_LEFT, true);  // only the second end
  EXPECT_EQ(10.0, slider_.GetLeft());
  EXPECT_EQ(169.0, slider_.GetRight());
  Key(VK_LEFT);
  EXPECT_EQ(9.0, slider_.GetLeft());
  EXPECT_EQ(168.0, slider_.GetRight());
  Key(VK_UP);  // not an arrow of a horizontal bar
  Zav::platform::SetKeyState(VK_CONTROL, true);
  Key(VK_LEFT);  // Ctrl held: left to the default handling
  Zav::platform::SetKeyState(VK_CONTROL, false);
  EXPECT_EQ(9.0, slider_.GetLeft());
  EXPECT_EQ((std::vector<WPARAM>{2, 0, 2}), Notes());
}

// Shift with the decrease key held: the second end comes down to the first
// and stays there, as a drag of it does, and Shift with the increase key
// takes it back up.
TEST_F(RangeSliderTest, TheSecondEndStopsAtTheFirstUnderItsKey) {
  slider_.SetMinMax(-128, 127);
  slider_.SetRange(-40, 0);
  PaintAt(285, 20);  // thumbs of 15 px, usable length 255: one step is 1 dB
  for (int held = 0; held < 200; ++held) Key(VK_LEFT, true);
  EXPECT_EQ(-40.0, slider_.GetLeft());
  EXPECT_EQ(-40.0, slider_.GetRight());
  Key(VK_RIGHT, true);
  EXPECT_EQ(-40.0, slider_.GetLeft());
  EXPECT_EQ(-39.0, slider_.GetRight());
}

// Any sequence of arrow keys, with and without Shift, on a bar of either
// orientation, inverted or not, keeps the range ordered and inside the value
// range, and each end on the step grid once a key moved it.
TEST_F(RangeSliderTest, NoKeySequenceTurnsTheRangeInsideOut) {
  struct Bar {
    bool vertical;
    bool inverted;
    int width;
    int height;
    double min;
    double max;
  };
  const Bar bars[] = {
      {false, false, 270, 20, -128, 127},
      {false, true, 270, 20, -128, 127},
      {true, false, 20, 130, 0, 10},
      {true, true, 20, 57, -3.5, 7.25},
  };
  std::mt19937 random(20261216);
  for (const Bar& bar : bars) {
    slider_.SetVerticalMode(bar.vertical);
    slider_.SetInvertedMode(bar.inverted);
    slider_.SetMinMax(bar.min, bar.max);
    PaintAt(bar.width, bar.height);
    const UINT decrease = bar.vertical ? VK_UP : VK_LEFT;
    const UINT increase = bar.vertical ? VK_DOWN : VK_RIGHT;
    const double span = bar.max - bar.min;
    for (int run = 0; run < 40; ++run) {
      std::uniform_real_distribution<double> within(bar.min, bar.max);
      double low = within(random);
      double high = within(random);
      if (low > high) std::swap(low, high);
      slider_.SetRange(low, high);
      std::string keys;
      for (int press = 0; press < 120; ++press) {
        // Long runs of one key, as a key held down gives them.
        const int kind = static_cast<int>(random() % 4);
        const int repeat = 1 + static_cast<int>(random() % 30);
        for (int again = 0; again < repeat; ++again) {
          Key(kind % 2 == 0 ? decrease : increase, kind >= 2);
          keys += "<>{}"[kind];
          ASSERT_LE(slider_.GetLeft(), slider_.GetRight()) << keys;
          ASSERT_GE(slider_.GetLeft(), slider_.GetMin() - span * 1e-9) << keys;
          ASSERT_LE(slider_.GetRight(), slider_.GetMax() + span * 1e-9) << keys;
          double left = 0.0;
          double right = 0.0;
          slider_.GetRange(left, right);
          ASSERT_LE(left, right) << keys;
        }
      }
    }
  }
}

TEST_F(RangeSliderTest, BeforeThePaintOrWithAnEmptyRangeInputDoesNothing) {
  slider_.SetMinMax(0, 10);
  slider_.SetRange(2, 8);
  ClearNotes();
  EXPECT_EQ(0, slider_.ValueToPixel(5));  // nothing painted yet
  Key(VK_RIGHT);
  Mouse(WM_LBUTTONDOWN, 3, 3);
  Mouse(WM_MOUSEMOVE, 30, 3);
  EXPECT_FALSE(slider_.IsTracking());
  EXPECT_EQ(2.0, slider_.GetLeft());
  EXPECT_TRUE(Notes().empty());

  slider_.SetMinMax(5, 5);
  slider_.SetRange(5, 5);
  PaintAt(200, 20);
  EXPECT_EQ(0, slider_.ValueToPixel(5));
  ClearNotes();
  Key(VK_LEFT);
  EXPECT_TRUE(Notes().empty());
  Mouse(WM_LBUTTONDOWN, 7, 9);
  Mouse(WM_MOUSEMOVE, 60, 9);
  EXPECT_EQ(5.0, slider_.GetLeft());
  EXPECT_EQ(5.0, slider_.GetRight());
  Mouse(WM_LBUTTONUP, 60, 9);
}

TEST_F(RangeSliderTest, TheWindowClassIsRegistered) {
  EXPECT_TRUE(IsRegisteredClass(CRangeSlider::kClassName));
  EXPECT_EQ(static_cast<UINT>(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW), ClassStyleOf("MFCRangeSlider"));
  EXPECT_EQ(::RegisterWindowMessageA("RANGE_CHANGED{2E7439A4-12DB-42a2-BB95-3462B3EC39CE}CRangeSlider"),
            CRangeSlider::RANGE_CHANGED);
}

}  // namespace
