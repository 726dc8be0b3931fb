// The water-column settings dialog driven headless: the range text, the
// 1 dB dead band and the truncation of the limits, the colour list without
// Black and White, the palette switch, the automatic range, and what OK and
// Cancel hand to the preview (a null preview included).
#include "display/app/dia_wcd_settings.h"

#include <gtest/gtest.h>

#include "tests/display/app/dialog_test_support.h"

// This stands outside the unnamed namespace so that argument-dependent lookup finds it from inside
// EXPECT_EQ. A field added to sWcdSettings must be added here too, or the tests will not notice a
// difference in it.
static bool operator==(const sWcdSettings& a, const sWcdSettings& b) {
  return a.paletteMode == b.paletteMode && a.palette == b.palette && a.minIntensity == b.minIntensity &&
         a.maxIntensity == b.maxIntensity;
}

namespace {

using Zav::platform::DialogClick;
using Zav::platform::DialogSelect;
using zav_dialog_test::RecordingPreview;

class WcdSettingsDialog : public zav_dialog_test::DialogTest {
 protected:
  // Mode 0 goes with the monochrome button and mode 1 with EA400, as the palette switch test
  // shows; palette 17 is Gray.
  static sWcdSettings Settings(int mode, int palette, int low, int high) {
    sWcdSettings settings;
    settings.paletteMode = mode;
    settings.palette = palette;
    settings.minIntensity = low;
    settings.maxIntensity = high;
    return settings;
  }
  // The slider moved to [low, high], as a drag leaves it and tells the dialog.
  static void Move(CDialog& d, double low, double high) {
    // The cast holds only for a CDiaWcdSettings, the dialog each test here runs. SendMessage
    // returns after the message has been handled, so a test can check the text, the settings and
    // the preview right after Move.
    auto& self = static_cast<CDiaWcdSettings&>(d);
    self.m_sliderRange.SetRange(low, high);
    d.SendMessage(CRangeSlider::RANGE_CHANGED, 0, 0);
  }
};

TEST_F(WcdSettingsDialog, RangeTextDeadBandAndTruncation) {
  RecordingPreview preview;
  CDiaWcdSettings dialog(&preview);
  // Both copies are set before the dialog runs: m_current is what gets edited, m_initial is what
  // Cancel gives back.
  dialog.m_initial = dialog.m_current = Settings(0, 17, -20, 40);
  Run(dialog, [&](CDialog& d) {
    auto& self = static_cast<CDiaWcdSettings&>(d);
    EXPECT_STREQ("-20 - +40 dB", Text(d, IDC_WS_RANGE_TEXT).GetString());
    EXPECT_EQ(-128.0, self.m_sliderRange.GetMin());
    EXPECT_EQ(127.0, self.m_sliderRange.GetMax());
    // Opening the dialog must not by itself apply anything to the preview.
    EXPECT_TRUE(preview.applied.empty());
    // The text and the stored limit convert differently: -20.7 is shown rounded as -21 but stored
    // truncated toward zero as -20.
    Move(d, -20.7, 40);  // the shown range starts at 0: any first move of 1 dB counts
    EXPECT_STREQ("-21 - +40 dB", Text(d, IDC_WS_RANGE_TEXT).GetString());
    EXPECT_EQ(-20, self.m_current.minIntensity);
    EXPECT_EQ(40, self.m_current.maxIntensity);
    ASSERT_EQ(1u, preview.applied.size());
    // The ends differ from the last accepted range by 0.5 and 0.4 dB, so the text, the limits and
    // the preview all stay as they were.
    Move(d, -20.2, 40.4);  // both ends within 1 dB of what is shown
    EXPECT_STREQ("-21 - +40 dB", Text(d, IDC_WS_RANGE_TEXT).GetString());
    EXPECT_EQ(-20, self.m_current.minIntensity);
    EXPECT_EQ(1u, preview.applied.size());
    // One end is enough to leave the dead band: 41.8 is 1.8 dB from 40, while the low end moves by
    // only 0.5. The high limit is truncated to 41.
    Move(d, -20.2, 41.8);
    EXPECT_EQ(41, self.m_current.maxIntensity);
    EXPECT_EQ(2u, preview.applied.size());
    DialogClick(d, IDOK);
  });
  EXPECT_EQ(Settings(0, 17, -20, 41), dialog.m_current);
  EXPECT_EQ(Settings(0, 17, -20, 41), preview.applied.back());
}

TEST_F(WcdSettingsDialog, ASliderDragReachesTheDialog) {
  RecordingPreview preview;
  CDiaWcdSettings dialog(&preview);
  dialog.m_initial = dialog.m_current = Settings(1, 17, -128, 127);
  Run(dialog, [&](CDialog& d) {
    auto& self = static_cast<CDiaWcdSettings&>(d);
    CDC memory;
    memory.CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    bitmap.CreateBitmap(270, 20, 1, 32, nullptr);
    memory.SelectObject(&bitmap);
    // Painting into a fixed 270 x 20 rectangle gives the drag a known scale, and the thumb's
    // position is read only afterwards.
    self.m_sliderRange.Paint(&memory, CRect(0, 0, 270, 20), false);  // 240 pixels for 255 dB
    const CPoint grip = self.m_sliderRange.GetLeftThumbRect().CenterPoint();
    self.m_sliderRange.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(grip.x, grip.y));
    self.m_sliderRange.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(grip.x + 120, grip.y));
    self.m_sliderRange.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(grip.x + 120, grip.y));
    // A drag of 120 pixels is 120 x 255 / 240 = 127.5 dB, which takes the low end from -128 to
    // -0.5. The cast truncates toward zero, so the stored limit is 0, not -1.
    EXPECT_EQ(static_cast<int>(-128 + 120 * 255.0 / 240), self.m_current.minIntensity);
    EXPECT_EQ(127, self.m_current.maxIntensity);
    DialogClick(d, IDCANCEL);
  });
  EXPECT_FALSE(preview.applied.empty());
}

TEST_F(WcdSettingsDialog, ColoursWithoutBlackAndWhiteAndThePaletteSwitch) {
  RecordingPreview preview;
  CDiaWcdSettings dialog(&preview);
  dialog.m_initial = dialog.m_current = Settings(0, 17, -128, 127);
  Run(dialog, [&](CDialog& d) {
    auto& self = static_cast<CDiaWcdSettings&>(d);
    EXPECT_EQ(22, self.m_cmbColor.GetCount());
    // 22 equals the number of entries, one past the last index: colours 0 and 1 have no entry in
    // the list. Gray is still the selected name after both calls.
    EXPECT_EQ(22, self.m_cmbColor.SelectColor(0));
    EXPECT_EQ(22, self.m_cmbColor.SelectColor(1));
    EXPECT_STREQ("Gray", self.m_cmbColor.GetSelectedName().GetString());
    EXPECT_TRUE(Checked(d, IDC_WS_MONOCHROME));
    EXPECT_TRUE(Enabled(d, IDC_WS_COLOR));
    DialogClick(d, IDC_WS_EA400);
    EXPECT_FALSE(Enabled(d, IDC_WS_COLOR));
    EXPECT_EQ(1, preview.applied.back().paletteMode);
    DialogClick(d, IDC_WS_MONOCHROME);
    EXPECT_TRUE(Enabled(d, IDC_WS_COLOR));
    // The list position is not the palette number: position 0 must be stored as palette 6. Code
    // that saves the combo box index directly would pick the wrong colour.
    DialogSelect(d, IDC_WS_COLOR, 0);  // Blue, now first
    EXPECT_EQ(Settings(0, 6, -128, 127), preview.applied.back());
    DialogClick(d, IDOK);
  });
  EXPECT_EQ(6, dialog.m_current.palette);
}

TEST_F(WcdSettingsDialog, AutoTakesThePreviewsRange) {
  RecordingPreview preview;
  CDiaWcdSettings dialog(&preview);
  dialog.m_initial = dialog.m_current = Settings(1, 17, -128, 127);
  Run(dialog, [&](CDialog& d) {
    auto& self = static_cast<CDiaWcdSettings&>(d);
    DialogClick(d, IDC_WS_AUTO);
    // The range comes from the preview, here -60 to -10, and must reach the preview, the slider
    // and the text alike. The palette mode and colour stay as they were.
    EXPECT_EQ(Settings(1, 17, -60, -10), preview.applied.back());
    double low = 0, high = 0;
    self.m_sliderRange.GetRange(low, high);
    EXPECT_EQ(-60.0, low);
    EXPECT_EQ(-10.0, high);
    EXPECT_STREQ("-60 - -10 dB", Text(d, IDC_WS_RANGE_TEXT).GetString());
    DialogClick(d, IDOK);
  });
  EXPECT_EQ(-60, dialog.m_current.minIntensity);
}

TEST_F(WcdSettingsDialog, CancelHandsTheInitialSettingsBack) {
  RecordingPreview preview;
  CDiaWcdSettings dialog(&preview);
  dialog.m_initial = dialog.m_current = Settings(0, 17, -50, 20);
  EXPECT_EQ(IDCANCEL, Run(dialog, [&](CDialog& d) {
              DialogClick(d, IDC_WS_EA400);
              Move(d, -90, 0);
              DialogClick(d, IDCANCEL);
            }));
  // The three entries are the palette switch, the slider move and the settings handed back by
  // Cancel. Changes reach the preview while the dialog is open, so Cancel has to apply m_initial
  // again to undo them.
  ASSERT_EQ(3u, preview.applied.size());
  EXPECT_EQ(Settings(0, 17, -50, 20), preview.applied.back());
}

TEST_F(WcdSettingsDialog, ANullPreviewIsSafe) {
  CDiaWcdSettings dialog(nullptr);
  dialog.m_initial = dialog.m_current = Settings(0, 17, -50, 20);
  EXPECT_EQ(IDOK, Run(dialog, [&](CDialog& d) {
              DialogClick(d, IDC_WS_AUTO);  // nothing without a preview
              DialogClick(d, IDC_WS_EA400);
              Move(d, -90, 0);
              DialogClick(d, IDOK);
            }));
  // Edits still land in m_current when there is nobody to show them to: mode 1 comes from the
  // EA400 click, and -90 and 0 from the move. The Auto click has no range to take.
  EXPECT_EQ(Settings(1, 17, -90, 0), dialog.m_current);
  // Cancel is run separately because it takes its own path to the preview, handing back the
  // initial settings, and that path must cope with null as well.
  CDiaWcdSettings cancelled(nullptr);
  EXPECT_EQ(IDCANCEL, Run(cancelled, [](CDialog& d) { DialogClick(d, IDCANCEL); }));
}

}  // namespace
