// The crash dialog without a display: its template's texts with the product
// and application names in place of the placeholders, the folder button
// through the shell's opener, and the two-tone background with its line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/framework/crash_dialog.h"
#include "platform/gdi/system_look.h"
#include "platform/mfc/dc.h"
#include "platform/mfc/dialog.h"
#include "platform/win32/shell_execute.h"
#include "platform/win32/show_window.h"

namespace {

// A 32-bit memory DC to draw into.
class DrawSurface {
 public:
  // The bitmap is made for the screen DC, because one made for a fresh memory DC would be
  // monochrome. The fill is a colour that the tests expect nowhere, so a spot left unpainted shows
  // up.
  DrawSurface(int width, int height) {
    HDC screen = GetDC(nullptr);
    bitmap_ = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(nullptr, screen);
    dc_.Attach(CreateCompatibleDC(nullptr));
    old_ = SelectObject(dc_.m_hDC, bitmap_);
    dc_.FillSolidRect(0, 0, width, height, RGB(1, 2, 3));
  }
  // The order matters: a bitmap still selected into a DC cannot be deleted, so the old one goes
  // back first. Detach takes the handle away from the CDC, so that it is deleted once.
  ~DrawSurface() {
    SelectObject(dc_.m_hDC, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_.Detach());
  }
  CDC& dc() { return dc_; }
  COLORREF At(int x, int y) { return GetPixel(dc_.m_hDC, x, y); }

 private:
  CDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
};

class CrashDialog : public ::testing::Test {
 protected:
  // The driver and the hook outlive a test unless they are removed, and they may hold references
  // to its local variables. Recorded failures are checked and then cleared, so they do not count
  // against the next test.
  void TearDown() override {
    Zav::platform::set_dialog_driver(nullptr);
    Zav::platform::set_shell_open_hook(nullptr);
    EXPECT_TRUE(Zav::platform::recorded_dialog_failures().empty());
    Zav::platform::clear_recorded_dialog_failures();
  }
};

TEST_F(CrashDialog, TheNamesReplaceEveryPlaceholderAndTheButtonOpensTheFolder) {
  std::vector<Zav::platform::ShellOpenRequest> opened;
  // Returning true reports the folder as opened; the request is only kept for the checks below.
  Zav::platform::set_shell_open_hook([&opened](const Zav::platform::ShellOpenRequest& request) {
    opened.push_back(request);
    return true;
  });
  std::vector<std::string> texts;
  // Runs while DoModal is waiting. The texts are read before any click, and the last click ends
  // the dialog with IDOK, which DoModal then returns.
  Zav::platform::set_dialog_driver([&texts](CDialog& dialog) {
    for (const int id : {IDC_CRASH_HEADLINE, IDC_CRASH_REASON, IDC_CRASH_ADVICE, IDC_CRASH_FILES}) {
      CString text;
      dialog.GetDlgItemText(id, text);
      texts.emplace_back(text);
    }
    Zav::platform::DialogClick(dialog, IDC_CRASH_OPEN_FOLDER);
    Zav::platform::DialogClick(dialog, IDOK);
  });
  CCrashDialog dialog("Sorim", "Echo 1", "\\tmp");
  EXPECT_EQ(IDOK, dialog.DoModal());
  // The third text holds the product name twice, so a replacement that stopped at the first
  // placeholder would fail here.
  const std::vector<std::string> expected = {
      "Echo 1 has encountered an unexpected condition and needs to close.\nWe are sorry for the inconvenience.",
      "An unrecoverable error forced the Echo 1 to close. \n\nUnder normal use of the program, this should not "
      "occur. In order to prevent this in the future, please check the following:",
      "- Are you using the most recent version of Sorim?\n- Try not to have any unneccessary applications "
      "running.\n- Make sure there is enough memory and disk space for Sorim to work with.",
      "In order to ease troubleshooting this problem, Sorim has recorded some information about itself and your "
      "system. If you contact ZAV technical support you may be asked for those files, so please keep them ready.",
  };
  EXPECT_EQ(expected, texts);
  ASSERT_EQ(1u, opened.size());
  EXPECT_EQ("open", opened[0].verb);
  // The folder was given with a backslash and must reach the opener with a slash.
  EXPECT_EQ("/tmp", opened[0].target);
  EXPECT_EQ(SW_SHOWNORMAL, opened[0].show);
}

TEST_F(CrashDialog, TheBackgroundIsWhiteAboveTheLineAndButtonFaceBelow) {
  Zav::platform::set_dialog_driver([](CDialog& dialog) {
    DrawSurface surface(300, 200);
    // The driver is handed a plain CDialog. The cast holds because the dialog opened in this test
    // is a CCrashDialog.
    static_cast<CCrashDialog&>(dialog).PaintBackground(&surface.dc(), CRect(0, 0, 300, 200));
    // Rows 39, 40 and 41 pin the edge: the white band covers rows 0 to 39, the line is one row
    // high, and button face starts right below it. Columns 0 and 299 show that all of this reaches
    // both sides.
    for (const int x : {0, 2, 299}) {
      EXPECT_EQ(RGB(255, 255, 255), surface.At(x, 0)) << x;
      EXPECT_EQ(RGB(255, 255, 255), surface.At(x, 39)) << x;
      EXPECT_EQ(RGB(0, 0, 0), surface.At(x, 40)) << x;
      EXPECT_EQ(GetSysColor(COLOR_BTNFACE), surface.At(x, 41)) << x;
      EXPECT_EQ(GetSysColor(COLOR_BTNFACE), surface.At(x, 199)) << x;
    }
    // The headline is drawn in the window-text colour (black, smoothed at
    // its edges) on the band.
    int textPixels = 0;
    for (int y = 0; y < 40; ++y) {
      for (int x = 0; x < 300; ++x) {
        const COLORREF pixel = surface.At(x, y);
        // A pixel counts as text when its channels add up to less than 384, about half of the 765
        // of white, so faint edges are left out. The loop ends at row 39 to keep the black line
        // out of the count.
        textPixels += GetRValue(pixel) + GetGValue(pixel) + GetBValue(pixel) < 384 ? 1 : 0;
      }
    }
    EXPECT_GT(textPixels, 20);
    Zav::platform::DialogClick(dialog, IDOK);
  });
  CCrashDialog dialog("Sorim", "Echo 1", "\\tmp");
  EXPECT_EQ(IDOK, dialog.DoModal());
}

}  // namespace
