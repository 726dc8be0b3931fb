// The display colours and beam dialogs driven headless: the four colour
// lists selected and painted in the project's scheme (in their own palette
// without a project), choices written to their members, a colour change
// selecting again; the beam list and what OK hands back, also with nothing selected.
#include <gtest/gtest.h>

#include "display/app/dia_display_colors.h"
#include "display/app/dia_select_beam.h"
#include "tests/display/app/dialog_test_support.h"

namespace {

using Zav::platform::DialogClick;
using Zav::platform::DialogSelect;

// The inherited TearDown expects an empty list of recorded dialog failures, so each test here also
// fails when a dialog reports one, even if its own checks pass.
class ColoursDialog : public zav_dialog_test::DialogTest {
 protected:
  // Gives the dialog its four colour tokens. This has to happen before Run, because the lists make
  // their selection from these members when the dialog opens.
  static void Defaults(CDiaDisplayColors& dialog) {
    dialog.m_nBackground = 1;
    dialog.m_nGridMain = 17;
    dialog.m_nGridWing = 18;
    dialog.m_nFix = 6;
  }
};

TEST_F(ColoursDialog, TheDefaultsSelectWhiteGrayLightGrayAndBlueInTheProjectsScheme) {
  // The settings file must be in place before Run, since the dialog looks for the project while it
  // opens. Scheme 2 is the palette number every list is expected to report below.
  UseProject(2);
  CDiaDisplayColors dialog;
  Defaults(dialog);
  // The driver runs inside DoModal, while the list windows exist. Once Run returns they are gone,
  // so the later checks read only the plain members.
  Run(dialog, [](CDialog& d) {
    auto& self = static_cast<CDiaDisplayColors&>(d);
    EXPECT_STREQ("White", self.m_cmbBackground.GetSelectedName().GetString());
    EXPECT_STREQ("Gray", self.m_cmbGridMain.GetSelectedName().GetString());
    EXPECT_STREQ("Light Gray", self.m_cmbGridWing.GetSelectedName().GetString());
    EXPECT_STREQ("Blue", self.m_cmbFix.GetSelectedName().GetString());
    for (CCmbS52ColorSelector* list : {&self.m_cmbBackground, &self.m_cmbGridMain, &self.m_cmbGridWing, &self.m_cmbFix}) {
      EXPECT_EQ(2, list->GetPalette());
    }
    DialogClick(d, IDOK);
  });
  // OK without any choice must hand back the tokens as given, not list positions.
  EXPECT_EQ(1, dialog.m_nBackground);
  EXPECT_EQ(6, dialog.m_nFix);
}

TEST_F(ColoursDialog, AChoiceGoesToItsMemberAndAColourChangeSelectsTheMembersAgain) {
  UseProject(1);
  CDiaDisplayColors dialog;
  Defaults(dialog);
  EXPECT_EQ(IDOK, Run(dialog, [](CDialog& d) {
              auto& self = static_cast<CDiaDisplayColors&>(d);
              // DialogSelect takes a position in the list, while the member receives the token of
              // the entry: position 4 becomes 2. The member changes at once, before OK is clicked.
              DialogSelect(d, IDC_DC_FIX, 4);  // Red, token 2
              EXPECT_EQ(2, self.m_nFix);
              // SetCurSel sends no selection notice to the parent, so m_nBackground stays 1 while
              // the list shows another entry. The colour change must then select from the members:
              // White returns for token 1, and Red stays because the choice had already reached
              // m_nFix.
              self.m_cmbBackground.SetCurSel(0);  // changed without telling the dialog
              d.SendMessage(WM_SYSCOLORCHANGE);
              EXPECT_STREQ("White", self.m_cmbBackground.GetSelectedName().GetString());
              EXPECT_STREQ("Red", self.m_cmbFix.GetSelectedName().GetString());
              DialogClick(d, IDOK);
            }));
  EXPECT_EQ(2, dialog.m_nFix);
  EXPECT_EQ(17, dialog.m_nGridMain);
}

// The display usually runs beside no open project: the lists still show the
// document's colours (in the palette they were made with), and what the user
// chose is what the next opening shows.
TEST_F(ColoursDialog, WithoutAProjectTheDocumentsColoursAreShownAndKept) {
  CDiaDisplayColors dialog;  // "Last Project" names no file
  Defaults(dialog);
  EXPECT_EQ(IDOK, Run(dialog, [](CDialog& d) {
              auto& self = static_cast<CDiaDisplayColors&>(d);
              EXPECT_STREQ("White", self.m_cmbBackground.GetSelectedName().GetString());
              EXPECT_STREQ("Gray", self.m_cmbGridMain.GetSelectedName().GetString());
              EXPECT_STREQ("Light Gray", self.m_cmbGridWing.GetSelectedName().GetString());
              EXPECT_STREQ("Blue", self.m_cmbFix.GetSelectedName().GetString());
              // Without a project the lists report palette 1, yet the four names are the same as
              // under scheme 2.
              EXPECT_EQ(1, self.m_cmbFix.GetPalette());
              DialogSelect(d, IDC_DC_BACKGROUND, 8);  // Khaki, token 12
              DialogSelect(d, IDC_DC_GRID_MAIN, 4);   // Red, token 2
              DialogClick(d, IDOK);
            }));
  // Positions 8 and 4 come back as tokens 12 and 2, and the two lists left alone keep 18 and 6.
  EXPECT_EQ(12, dialog.m_nBackground);
  EXPECT_EQ(2, dialog.m_nGridMain);
  EXPECT_EQ(18, dialog.m_nGridWing);
  EXPECT_EQ(6, dialog.m_nFix);

  // A second dialog starts from the tokens the first one handed back, which checks the opposite
  // direction: 12 must lead to Khaki and 2 to Red.
  CDiaDisplayColors again;
  again.m_nBackground = dialog.m_nBackground;
  again.m_nGridMain = dialog.m_nGridMain;
  again.m_nGridWing = dialog.m_nGridWing;
  again.m_nFix = dialog.m_nFix;
  EXPECT_EQ(IDCANCEL, Run(again, [](CDialog& d) {
              auto& self = static_cast<CDiaDisplayColors&>(d);
              EXPECT_STREQ("Khaki", self.m_cmbBackground.GetSelectedName().GetString());
              EXPECT_STREQ("Red", self.m_cmbGridMain.GetSelectedName().GetString());
              DialogClick(d, IDCANCEL);
            }));
}

class BeamDialog : public zav_dialog_test::DialogTest {};

TEST_F(BeamDialog, FiveBeamsWithTheThirdSelected) {
  CDiaSelectBeam dialog;
  dialog.m_nBeamCount = 5;
  dialog.m_nSelectedBeam = 3;
  EXPECT_EQ(IDOK, Run(dialog, [](CDialog& d) {
              auto& self = static_cast<CDiaSelectBeam&>(d);
              // A failed ASSERT_EQ leaves only this driver, before OK is clicked. It guards the
              // reads of entry 4 that follow.
              ASSERT_EQ(5, self.m_cmbBeams.GetCount());
              CString text;
              self.m_cmbBeams.GetLBText(4, text);
              EXPECT_STREQ("Beam 5", text.GetString());
              // Beams count from 1 and list positions from 0, so position 4 carries beam 5 as its
              // item data and the given beam 3 is selected at position 2.
              EXPECT_EQ(5u, self.m_cmbBeams.GetItemData(4));
              EXPECT_EQ(2, self.m_cmbBeams.GetCurSel());
              DialogClick(d, IDOK);
            }));
  EXPECT_EQ(3, dialog.m_nSelectedBeam);

  CDiaSelectBeam chosen;
  chosen.m_nBeamCount = 5;
  chosen.m_nSelectedBeam = 3;
  Run(chosen, [](CDialog& d) {
    // Position 0 must come back as beam 1, taken from the entry and not from its position.
    DialogSelect(d, IDC_SB_BEAMS, 0);
    DialogClick(d, IDOK);
  });
  EXPECT_EQ(1, chosen.m_nSelectedBeam);
}

TEST_F(BeamDialog, WithoutASelectionOkKeepsTheBeamGiven) {
  struct Case {
    int count;
    int given;
  };
  // Three ways to have no matching entry: an empty list, a beam above the count (9 of 5), and 0,
  // which lies below the first beam.
  for (const Case& c : {Case{0, 2}, Case{5, 9}, Case{3, 0}}) {
    CDiaSelectBeam dialog;
    dialog.m_nBeamCount = c.count;
    dialog.m_nSelectedBeam = c.given;
    EXPECT_EQ(IDOK, Run(dialog, [&](CDialog& d) {
                auto& self = static_cast<CDiaSelectBeam&>(d);
                EXPECT_EQ(c.count, self.m_cmbBeams.GetCount());
                // With -1 there is no entry whose item data could be read, so OK has to leave the
                // member as it was given.
                EXPECT_EQ(-1, self.m_cmbBeams.GetCurSel());
                DialogClick(d, IDOK);
              }));
    EXPECT_EQ(c.given, dialog.m_nSelectedBeam) << c.count;
  }
}

}  // namespace
