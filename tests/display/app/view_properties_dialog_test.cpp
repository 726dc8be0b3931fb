// The view properties dialog driven headless through its template: the
// controls each axis mode enables, auto range and the start depth, the unit
// and range boxes, the checks that keep the dialog open, and the range read
// from the range box's text (a whole number of at least 1).
#include "display/app/dia_view_properties.h"

#include <gtest/gtest.h>

#include "platform/mfc/data_exchange.h"
#include "platform/suite/unit_library.h"
#include "survey_config/units/quantity_types.h"
#include "tests/display/app/dialog_test_support.h"

namespace {

using Zav::platform::DialogClick;
using Zav::platform::DialogSelect;
using Zav::platform::DialogType;

// Each test sets the dialog's public members, works the controls inside the callback given to Run,
// and checks the members after Run returns. Checks on control state belong inside the callback,
// while the dialog is still open; every callback is written to finish with OK or Cancel.
class ViewPropertiesDialog : public zav_dialog_test::DialogTest {
 protected:
  // A dialog as the document fills it.
  void Fill(CDiaViewProperties& dialog) {
    // These values all lie inside the limits that OK checks, so when a test types one bad value, a
    // refusal can only come from that field.
    dialog.m_nMode = 0;
    dialog.m_nStartDepth = 5;
    dialog.m_nRange = 20;
    dialog.m_nTimespan = 60;
    dialog.m_nPlotwidth = 100;
    dialog.m_bAutoRange = 0;
    dialog.m_nCorrection = 1;
    dialog.m_nUnit = 0;
  }
  // OK with `id` typed as `text`: whether the dialog closed.
  bool OkWith(int id, const char* text, CDiaViewProperties& dialog) {
    // Fill overwrites whatever the caller put in these members, so the mode change for the plot
    // width has to come after it.
    Fill(dialog);
    if (id == IDC_VP_PLOTWIDTH) dialog.m_nMode = 1;  // only then can the user type there
    bool closed = false;
    Run(dialog, [&](CDialog& d) {
      DialogType(d, id, text);
      DialogClick(d, IDOK);
      // Read before the Cancel below, which ends the dialog too and would make a refused OK look
      // like an accepted one.
      closed = d.IsEnded();
      if (!closed) DialogClick(d, IDCANCEL);
    });
    return closed;
  }
};

TEST_F(ViewPropertiesDialog, ModeZeroEnablesTheTimeControlsAndDistanceSwapsThem) {
  CDiaViewProperties dialog;
  Fill(dialog);
  Run(dialog, [&](CDialog& d) {
    for (int id : {IDC_VP_TIMESPAN_LABEL, IDC_VP_TIMESPAN, IDC_VP_SECONDS}) EXPECT_TRUE(Enabled(d, id)) << id;
    for (int id : {IDC_VP_PLOTWIDTH_LABEL, IDC_VP_PLOTWIDTH, IDC_VP_PLOTWIDTH_UNIT}) EXPECT_FALSE(Enabled(d, id)) << id;
    EXPECT_TRUE(Checked(d, IDC_VP_TIME));
    EXPECT_TRUE(Checked(d, IDC_VP_CORRECTED));
    EXPECT_STREQ("60", Text(d, IDC_VP_TIMESPAN).GetString());
    // The enabled states must swap on the click itself, before OK copies anything to the members.
    DialogClick(d, IDC_VP_DISTANCE);
    for (int id : {IDC_VP_TIMESPAN_LABEL, IDC_VP_TIMESPAN, IDC_VP_SECONDS}) EXPECT_FALSE(Enabled(d, id)) << id;
    for (int id : {IDC_VP_PLOTWIDTH_LABEL, IDC_VP_PLOTWIDTH, IDC_VP_PLOTWIDTH_UNIT}) EXPECT_TRUE(Enabled(d, id)) << id;
    DialogClick(d, IDOK);
  });
  EXPECT_EQ(1, dialog.m_nMode);
}

TEST_F(ViewPropertiesDialog, WithoutAModeNoAxisControlIsEnabled) {
  CDiaViewProperties dialog;  // mode -1 as constructed
  dialog.m_nTimespan = 60;
  dialog.m_nPlotwidth = 100;
  Run(dialog, [&](CDialog& d) {
    for (int id : {IDC_VP_TIMESPAN, IDC_VP_PLOTWIDTH, IDC_VP_SECONDS, IDC_VP_PLOTWIDTH_UNIT}) {
      EXPECT_FALSE(Enabled(d, id)) << id;
    }
    // Mode -1 selects neither radio button, so the dialog opens with no axis chosen.
    EXPECT_FALSE(Checked(d, IDC_VP_TIME));
    EXPECT_FALSE(Checked(d, IDC_VP_DISTANCE));
    DialogClick(d, IDCANCEL);
  });
}

TEST_F(ViewPropertiesDialog, AutoRangeDisablesTheStartDepth) {
  CDiaViewProperties dialog;
  Fill(dialog);
  dialog.m_bAutoRange = 1;
  Run(dialog, [&](CDialog& d) {
    EXPECT_FALSE(Enabled(d, IDC_VP_START));
    // Auto range starts on, so the first click switches it off and the second switches it on
    // again. That is why the member is expected to be 1 after OK.
    DialogClick(d, IDC_VP_AUTORANGE);
    EXPECT_TRUE(Enabled(d, IDC_VP_START));
    DialogClick(d, IDC_VP_AUTORANGE);
    EXPECT_FALSE(Enabled(d, IDC_VP_START));
    DialogClick(d, IDOK);
  });
  EXPECT_EQ(1, dialog.m_bAutoRange);
}

TEST_F(ViewPropertiesDialog, UnitAndRangeBoxes) {
  Zav::suite::ScopedUnitState units;
  CDiaViewProperties dialog;
  Fill(dialog);
  dialog.m_nUnit = 7;  // no item carries it: metres
  dialog.m_nRange = 30;
  Run(dialog, [&](CDialog& d) {
    // The callback only receives a CDialog&; the cast reaches the combo box members of the dialog
    // handed to Run.
    auto& self = static_cast<CDiaViewProperties&>(d);
    // An ASSERT rather than an EXPECT, because the lines below read item 1 and depend on it being
    // there.
    ASSERT_EQ(2, self.m_cmbUnit.GetCount());
    EXPECT_EQ(0, self.m_cmbUnit.GetCurSel());
    CString text;
    self.m_cmbUnit.GetLBText(1, text);
    EXPECT_STREQ(GetQuantityUnitText(1, true).GetString(), text.GetString());
    EXPECT_EQ(1u, self.m_cmbUnit.GetItemData(1));
    ASSERT_EQ(15, self.m_cmbRange.GetCount());
    self.m_cmbRange.GetLBText(14, text);
    EXPECT_STREQ("10000", text.GetString());
    EXPECT_EQ(2u, self.m_cmbRange.GetItemData(0));
    EXPECT_STREQ("30", Text(d, IDC_VP_RANGE).GetString());
    EXPECT_STREQ(GetUnitName(), Text(d, IDC_VP_START_UNIT).GetString());
    DialogSelect(d, IDC_VP_UNIT, 1);
    DialogClick(d, IDOK);
  });
  EXPECT_EQ(1, dialog.m_nUnit);
  // Only the unit was changed, so the range must come back from its box's text as the 30 it opened
  // with.
  EXPECT_EQ(30, dialog.m_nRange);
}

TEST_F(ViewPropertiesDialog, TheRangeIsTheLeadingWholeNumberOfTheText) {
  struct Case {
    const char* typed;
    bool accepted;
    int range;
  };
  // Reading skips leading blanks and stops at the first character that is not a digit, so "30 m"
  // gives 30. The last text exceeds 2147483647 and must be refused, not wrapped into some other
  // number.
  const Case cases[] = {{"30", true, 30},  {"30 m", true, 30},  {" 7", true, 7},
                        {"abc", false, 0}, {"0", false, 0},     {"-5", false, 0},
                        {"99999999999", false, 0}};
  for (const Case& c : cases) {
    // Clears messages left by the previous case, so LastMessage below can only return one raised
    // by this text.
    Zav::platform::clear_recorded_message_boxes();
    CDiaViewProperties dialog;
    HWND focused = nullptr;
    HWND rangeBox = nullptr;
    Fill(dialog);
    Run(dialog, [&](CDialog& d) {
      rangeBox = ::GetDlgItem(d.m_hWnd, IDC_VP_RANGE);
      DialogType(d, IDC_VP_RANGE, c.typed);
      DialogClick(d, IDOK);
      // Focus is sampled between the refused OK and the Cancel, while the range box still exists
      // to hold it.
      focused = ::GetFocus();
      if (!d.IsEnded()) DialogClick(d, IDCANCEL);
    });
    if (c.accepted) {
      EXPECT_EQ(c.range, dialog.m_nRange) << c.typed;
      continue;
    }
    // A refused text must not reach the member, which keeps the 20 set by Fill.
    EXPECT_EQ(20, dialog.m_nRange) << c.typed;
    EXPECT_EQ("Please enter an integer between 1 and 2147483647.", LastMessage()) << c.typed;
    EXPECT_EQ(rangeBox, focused) << c.typed;
  }
  // A range chosen from the list.
  CDiaViewProperties chosen;
  Fill(chosen);
  EXPECT_EQ(IDOK, Run(chosen, [](CDialog& d) {
              DialogSelect(d, IDC_VP_RANGE, 5);
              DialogClick(d, IDOK);
            }));
  EXPECT_EQ(50, chosen.m_nRange);
}

TEST_F(ViewPropertiesDialog, OutOfRangeFieldsKeepTheDialogOpen) {
  struct Case {
    int id;
    const char* typed;
    const char* message;
  };
  // The time span is tried one step outside both of its limits, the start depth just below its
  // minimum and the plot width just above its maximum.
  const Case cases[] = {
      {IDC_VP_TIMESPAN, "0", "Please enter an integer between 1 and 604800."},
      {IDC_VP_TIMESPAN, "604801", "Please enter an integer between 1 and 604800."},
      {IDC_VP_START, "-101", "Please enter an integer between -100 and 10000."},
      {IDC_VP_PLOTWIDTH, "10001", "Please enter an integer between 1 and 10000."},
  };
  for (const Case& c : cases) {
    Zav::platform::clear_recorded_message_boxes();
    CDiaViewProperties dialog;
    EXPECT_FALSE(OkWith(c.id, c.typed, dialog)) << c.typed;
    EXPECT_EQ(c.message, LastMessage()) << c.typed;
  }
  // The limits themselves are accepted. The empty message is only there to complete the struct;
  // this loop does not read it.
  for (const Case& c : {Case{IDC_VP_TIMESPAN, "604800", ""}, Case{IDC_VP_START, "-100", ""},
                        Case{IDC_VP_PLOTWIDTH, "10000", ""}}) {
    CDiaViewProperties dialog;
    EXPECT_TRUE(OkWith(c.id, c.typed, dialog)) << c.typed;
  }
}

TEST_F(ViewPropertiesDialog, OkCopiesTheSwitchesAndCorrection) {
  CDiaViewProperties dialog;
  Fill(dialog);
  EXPECT_EQ(IDOK, Run(dialog, [](CDialog& d) {
              // Fill leaves these four switches alone, so a single click giving 1 relies on the
              // constructor leaving them off.
              for (int id : {IDC_VP_GRID, IDC_VP_LINES, IDC_VP_ANNOTATION, IDC_VP_BIGDOTS}) DialogClick(d, id);
              // Moves the correction from the 1 set by Fill to 2.
              DialogClick(d, IDC_VP_CHART);
              // The start depth can be typed here because Fill leaves auto range off.
              DialogType(d, IDC_VP_START, "12");
              DialogClick(d, IDOK);
            }));
  EXPECT_EQ(1, dialog.m_bGrid);
  EXPECT_EQ(1, dialog.m_bLines);
  EXPECT_EQ(1, dialog.m_bAnnotation);
  EXPECT_EQ(1, dialog.m_bBigDots);
  EXPECT_EQ(2, dialog.m_nCorrection);
  EXPECT_EQ(12, dialog.m_nStartDepth);
}

}  // namespace
