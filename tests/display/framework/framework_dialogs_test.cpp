// The refresh-rate and transparency dialogs driven headless through their
// templates: the range checks that keep a dialog open with the framework's
// message, the controls each transparency mode enables, and what OK and
// Cancel hand back.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "display/framework/dia_dsp_refresh_rate.h"
#include "display/framework/dia_dsp_transparency.h"
#include "platform/mfc/control_messages.h"
#include "platform/mfc/dialog.h"
#include "platform/mfc/dialog_template.h"
#include "platform/win32/ui_language.h"
#include "platform/win32/message_box.h"

namespace {

using Zav::platform::DialogClick;
using Zav::platform::DialogType;

// Enabled and Visible look the control up through the dialog's window, so they belong inside the
// act passed to Run, while that window exists.
bool Enabled(CDialog& dialog, int id) { return ::IsWindowEnabled(::GetDlgItem(dialog.m_hWnd, id)) != FALSE; }
// IsWindowVisible also takes the parents into account: a control in a hidden dialog counts as not
// visible, whatever its own style.
bool Visible(CDialog& dialog, int id) { return ::IsWindowVisible(::GetDlgItem(dialog.m_hWnd, id)) != FALSE; }

class FrameworkDialogs : public testing::Test {
 protected:
  void SetUp() override {
    // The records live outside the fixture, so leftovers from an earlier test would fail TearDown
    // or pass for this test's message.
    Zav::platform::clear_recorded_dialog_failures();
    Zav::platform::clear_recorded_message_boxes();
  }
  void TearDown() override {
    // The acts capture locals of the test body by reference; those are gone by now, so the driver
    // must not stay installed.
    Zav::platform::set_dialog_driver(nullptr);
    // Applies to every test here: a recorded dialog failure fails the test even when its own
    // checks passed.
    EXPECT_TRUE(Zav::platform::recorded_dialog_failures().empty());
  }
  // Runs `dialog` with `act` as the user.
  INT_PTR Run(CDialog& dialog, const std::function<void(CDialog&)>& act) {
    // Must come before DoModal, which returns only once the dialog has ended. Each act therefore
    // finishes with a click that closes it: an accepted OK, or Cancel.
    Zav::platform::set_dialog_driver(act);
    return dialog.DoModal();
  }
  static std::string LastMessage() {
    // With no box recorded the text is empty, so a missing message shows up as a failed
    // comparison.
    const auto boxes = Zav::platform::recorded_message_boxes();
    return boxes.empty() ? std::string() : boxes.back().text;
  }
};

TEST_F(FrameworkDialogs, RefreshRateIsCheckedAgainstTheFramesLimits) {
  struct Case {
    const char* typed;
    bool accepted;
    float rate;
  };
  // Both limits are inclusive: 0.1 and 10 pass, 0.05 and 12 do not, and "fast" is no number at
  // all. The rate of a refused row is never compared.
  const Case cases[] = {{"0.05", false, 1.0f}, {"12", false, 1.0f}, {"0.1", true, 0.1f},
                        {"10", true, 10.0f},   {"2.5", true, 2.5f},  {"fast", false, 1.0f}};
  for (const Case& c : cases) {
    // Without this, the box left by "0.05" would satisfy the message check for "12".
    Zav::platform::clear_recorded_message_boxes();
    CDiaDspRefreshRate dialog(nullptr, 0.1f, 10.0f);
    bool stayedOpen = false;
    const INT_PTR result = Run(dialog, [&](CDialog& d) {
      CString shown;
      d.GetDlgItemText(CDiaDspRefreshRate::kRateEdit, shown);
      // The constructor gets only the limits, so the 1 shown here is the dialog's own starting
      // rate.
      EXPECT_STREQ("1", shown.GetString());
      DialogType(d, CDiaDspRefreshRate::kRateEdit, c.typed);
      DialogClick(d, IDOK);
      // Read before the Cancel click, which ends the dialog too and would hide whether OK was
      // refused.
      stayedOpen = !d.IsEnded();
      if (stayedOpen) DialogClick(d, IDCANCEL);
    });
    EXPECT_EQ(c.accepted ? IDOK : IDCANCEL, result) << c.typed;
    EXPECT_EQ(!c.accepted, stayedOpen) << c.typed;
    if (c.accepted) {
      EXPECT_FLOAT_EQ(c.rate, dialog.m_fRate) << c.typed;
    } else if (std::string(c.typed) != "fast") {
      // For "fast" only the dialog staying open is checked, not the wording.
      EXPECT_EQ("Please enter a number between 0.1 and 10.", LastMessage()) << c.typed;
    }
  }
}

TEST_F(FrameworkDialogs, RefreshRateAnswersHelpItself) {
  CDiaDspRefreshRate dialog(nullptr, 0.1f, 10.0f);
  // Starts at 0, so the test also fails if the act never runs.
  LRESULT answer = 0;
  Run(dialog, [&](CDialog& d) {
    answer = d.SendMessage(WM_HELP, 0, 0);
    DialogClick(d, IDCANCEL);
  });
  EXPECT_EQ(TRUE, answer);
}

TEST_F(FrameworkDialogs, TransparencyModesEnableTheirOwnControls) {
  struct Case {
    int mode;
    bool percent;
    bool colour;
  };
  const Case cases[] = {{0, false, false}, {1, true, false}, {2, false, true}};
  for (const Case& c : cases) {
    CDiaDspTransparency dialog(1, nullptr);
    // Set before the dialog opens, so the first state of the controls comes from the member and
    // not from a click.
    dialog.m_nMode = c.mode;
    Run(dialog, [&](CDialog& d) {
      for (int id : {CDiaDspTransparency::kPercentLabel, CDiaDspTransparency::kPercentEdit,
                     CDiaDspTransparency::kPercentSign}) {
        EXPECT_EQ(c.percent, Enabled(d, id)) << c.mode << " " << id;
      }
      for (int id : {CDiaDspTransparency::kColorLabel, CDiaDspTransparency::kColorCombo,
                     CDiaDspTransparency::kS52ColorCombo}) {
        EXPECT_EQ(c.colour, Enabled(d, id)) << c.mode << " " << id;
      }
      // Both combos are enabled and disabled together, but just one is shown. This holds in all
      // three modes: a disabled colour combo stays visible.
      EXPECT_TRUE(Visible(d, CDiaDspTransparency::kColorCombo));
      EXPECT_FALSE(Visible(d, CDiaDspTransparency::kS52ColorCombo));
      DialogClick(d, IDCANCEL);
    });
  }
  // A click on another mode switches the enabled controls at once.
  CDiaDspTransparency dialog(1, nullptr);
  Run(dialog, [&](CDialog& d) {
    // The two clicks take each control through both states: colour on and percent off, then the
    // reverse.
    DialogClick(d, CDiaDspTransparency::kTransparentBackground);
    EXPECT_TRUE(Enabled(d, CDiaDspTransparency::kColorCombo));
    EXPECT_FALSE(Enabled(d, CDiaDspTransparency::kPercentEdit));
    DialogClick(d, CDiaDspTransparency::kTransparentWindow);
    EXPECT_TRUE(Enabled(d, CDiaDspTransparency::kPercentEdit));
    EXPECT_FALSE(Enabled(d, CDiaDspTransparency::kColorCombo));
    DialogClick(d, IDCANCEL);
  });
}

TEST_F(FrameworkDialogs, TransparencyPercentUpToEighty) {
  struct Case {
    const char* typed;
    bool accepted;
  };
  for (const Case& c : {Case{"81", false}, Case{"80", true}, Case{"0", true}, Case{"-1", false}}) {
    CDiaDspTransparency dialog(1, nullptr);
    // Mode 1 is the one that enables the percent edit.
    dialog.m_nMode = 1;
    const INT_PTR result = Run(dialog, [&](CDialog& d) {
      DialogType(d, CDiaDspTransparency::kPercentEdit, c.typed);
      DialogClick(d, IDOK);
      // A refused OK leaves the dialog open; cancelling turns that into the IDCANCEL expected for
      // 81 and -1.
      if (!d.IsEnded()) DialogClick(d, IDCANCEL);
    });
    EXPECT_EQ(c.accepted ? IDOK : IDCANCEL, result) << c.typed;
    if (c.accepted) {
      EXPECT_EQ(std::stoi(c.typed), dialog.m_nPercent);
    }
  }
}

TEST_F(FrameworkDialogs, TransparencyOkTakesTheChosenColourAndModeZeroKeepsTheValues) {
  CDiaDspTransparency dialog(1, nullptr);
  dialog.m_nMode = 0;
  dialog.m_nPercent = 45;
  dialog.m_crColor = RGB(255, 0, 0);
  dialog.m_nS52Color = 7;
  // OK with no other click: in mode 0 the percent and colour controls are disabled, and the values
  // set above must come back unchanged.
  EXPECT_EQ(IDOK, Run(dialog, [](CDialog& d) { DialogClick(d, IDOK); }));
  EXPECT_EQ(0, dialog.m_nMode);
  EXPECT_EQ(45, dialog.m_nPercent);
  EXPECT_EQ(RGB(255, 0, 0), dialog.m_crColor);
  EXPECT_EQ(7, dialog.m_nS52Color);

  CDiaDspTransparency chosen(1, nullptr);
  EXPECT_EQ(IDOK, Run(chosen, [](CDialog& d) {
              DialogClick(d, CDiaDspTransparency::kTransparentBackground);
              // The downcast holds because Run hands the act the same object it was given, here
              // `chosen`.
              auto* combo = static_cast<CDiaDspTransparency&>(d).m_cmbColor.m_hWnd;
              // Indexes start at 0, so count - 4 is the fourth entry from the end: in a list of 20
              // it would be 16, with 17 to 19 after it.
              Zav::platform::DialogSelect(d, CDiaDspTransparency::kColorCombo,
                                          static_cast<int>(::SendMessage(combo, CB_GETCOUNT, 0, 0)) - 4);
              DialogClick(d, IDOK);
            }));
  EXPECT_EQ(2, chosen.m_nMode);
  EXPECT_EQ(RGB(255, 0, 0), chosen.m_crColor);  // the fourth last built-in colour
}

TEST_F(FrameworkDialogs, GermanTextsAndFrenchFallsBackToEnglish) {
  struct Case {
    LCID locale;
    const char* rateCaption;
    const char* transparencyCaption;
    const char* cancel;
  };
  // The French row repeats the English texts, which is the fallback under test.
  const Case cases[] = {
      {0x0409, "Display Refresh Rate", "Display Transparency", "Cancel"},
      {0x0407, "Aktualisierung der Anzeige", "Anzeigentransparenz", "&Abbrechen"},
      {0x040C, "Display Refresh Rate", "Display Transparency", "Cancel"},
  };
  for (const Case& c : cases) {
    // Has to be in place before the templates are loaded, and lasts for one row. No dialog is
    // opened here; the texts are read from the templates.
    Zav::platform::ScopedUiLanguage language(c.locale);
    const auto rate = Zav::platform::LoadDialogTemplate(CDiaDspRefreshRate::IDD);
    const auto transparency = Zav::platform::LoadDialogTemplate(CDiaDspTransparency::IDD);
    // ASSERT rather than EXPECT, since both results are dereferenced next.
    ASSERT_TRUE(rate && transparency) << c.locale;
    EXPECT_EQ(c.rateCaption, rate->caption) << c.locale;
    EXPECT_EQ(c.transparencyCaption, transparency->caption) << c.locale;
    for (const auto& item : transparency->items) {
      if (item.id == IDCANCEL) {
        EXPECT_EQ(c.cancel, item.text) << c.locale;
      }
    }
  }
}

}  // namespace
