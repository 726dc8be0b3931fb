// The system properties dialog driven headless on a set of one single-beam
// system (with a water-column observation) and a multibeam system of five
// beams: the first shown line selected, the enabling rules, the focus that
// only moves, the one water column, the beam dialog and its line text, the
// colour modes, the colour, and the colour-map file from the file dialog.
#include "display/app/dia_system_properties.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

#include "display/app/dia_select_beam.h"
#include "display/app/dia_wcd_settings.h"
#include "platform/mfc/file_dialog.h"
#include "survey_config/header/hdr_list.h"
#include "survey_config/lists/node_def_list.h"
#include "survey_config/lists/obs_def_list.h"
#include "survey_config/lists/sys_def_list.h"
#include "tests/display/app/dialog_test_support.h"

namespace {

using Zav::platform::DialogClick;
using Zav::platform::DialogDoubleClick;
using Zav::platform::DialogSelect;

// Systems 4 (single-beam "Sounder", depth 41, water column 42) and 9
// (multibeam "Swath" of five beams, observation 91).
SelectedSystemSet MakeSet(bool both) {
  // The lists live only as long as this function and are emptied before it returns, so the set
  // must hold copies of everything it needs. Nodes and headers receive no records and need no
  // emptying.
  CSysDefList systems;
  CObsDefList observations;
  CNodeDefList nodes;
  CHdrList headers;
  auto system = [&](int id, int type, const char* name) {
    sSysDef def{};
    def.Id = id;
    def.Type = type;
    std::strncpy(def.Name, name, sizeof def.Name);
    systems.AppendCopy(def);
  };
  auto observation = [&](int id, int systemId, int type, double beams) {
    sObsDef def{};
    def.Id = id;
    def.SystemId = systemId;
    def.Type = type;
    def.Param104 = beams;
    observations.AppendCopy(def);
  };
  system(4, 1, "Sounder");
  observation(41, 4, 50, 0);
  observation(42, 4, 90, 0);
  // Without the multibeam system the set has a single entry, the case in which the focus has
  // nowhere to go.
  if (both) {
    system(9, 20, "Swath");
    // Five beams put the default selection on beam (5 + 1) / 2 = 3, which the line texts below
    // rely on.
    observation(91, 9, 54, 5);
  }
  SelectedSystemSet set;
  set.UpdateFromDefinitions(systems, observations, headers, nodes);
  systems.DeleteAll();
  observations.DeleteAll();
  return set;
}

class SystemPropertiesDialog : public zav_dialog_test::DialogTest {
 protected:
  void SetUp() override {
    zav_dialog_test::DialogTest::SetUp();
    UseProject(1);
    set_ = MakeSet(true);
    // No definition has the id 92. A value other than 0 is enough for the dialog to offer a water
    // column.
    set_.Find(9)->second.wcdObservationId = 92;  // a multibeam water column, for the exclusive rule
    // The dialog works on the fixture's set through this pointer. Tests can therefore read each
    // change while the dialog is open, and can alter an entry behind its back.
    dialog_.m_pSystems = &set_;
    dialog_.m_nColorMode = 0;
    dialog_.m_strColorMapPath = "C:\\Maps\\depth.clr";
  }
  // The cast is unchecked, so it may be used only on the dialog under test, not on the beam or
  // water-column dialog opened from it.
  static CDiaSystemProperties& Self(CDialog& d) { return static_cast<CDiaSystemProperties&>(d); }
  static CString Line(CDialog& d, int index) {
    CString text;
    Self(d).m_lstSystems.GetText(index, text);
    return text;
  }

  SelectedSystemSet set_;
  zav_dialog_test::RecordingPreview preview_;
  // Takes the address of the preview, so it is declared after it: members are built in declaration
  // order and destroyed in reverse.
  CDiaSystemProperties dialog_{&preview_};
};

TEST_F(SystemPropertiesDialog, OpensOnTheFirstShownSystemWithItsControls) {
  // Reverses the defaults, which show system 4 and hide 9, so that the first shown system is no
  // longer the first line.
  set_.Find(4)->second.show = 0;
  set_.Find(9)->second.show = 1;
  Run(dialog_, [&](CDialog& d) {
    ASSERT_EQ(2, Self(d).m_lstSystems.GetCount());
    EXPECT_STREQ("Sounder", Line(d, 0).GetString());
    EXPECT_STREQ("Swath (Beam 3)", Line(d, 1).GetString());
    // Each line carries the address of its entry. An entry must not be removed or moved while the
    // list refers to it.
    EXPECT_EQ(reinterpret_cast<DWORD_PTR>(&set_.Find(9)->second), Self(d).m_lstSystems.GetItemData(1));
    EXPECT_EQ(1, Self(d).m_lstSystems.GetCurSel());
    EXPECT_TRUE(Enabled(d, IDC_SP_SELECT_BEAM));
    EXPECT_TRUE(Checked(d, IDC_SP_SHOW_DEPTH));
    EXPECT_STREQ("depth.clr", Text(d, IDC_SP_COLORMAP_FILE).GetString());
    DialogSelect(d, IDC_SP_SYSTEMS, 0);
    EXPECT_FALSE(Enabled(d, IDC_SP_SELECT_BEAM));
    EXPECT_FALSE(Checked(d, IDC_SP_SHOW_DEPTH));
    // Hiding system 4 did not take its focus away: the two flags are independent, and the boxes
    // show them separately.
    EXPECT_TRUE(Checked(d, IDC_SP_FOCUS));
    DialogClick(d, IDCANCEL);
  });
}

TEST_F(SystemPropertiesDialog, WithNoSystemShownNoLineIsSelected) {
  for (auto& [id, entry] : set_) entry.show = 0;
  Run(dialog_, [&](CDialog& d) {
    EXPECT_EQ(-1, Self(d).m_lstSystems.GetCurSel());
    DialogClick(d, IDC_SP_SHOW_DEPTH);  // no line: nothing changes
    EXPECT_EQ(0, set_.Find(4)->second.show);
    DialogClick(d, IDCANCEL);
  });
}

TEST_F(SystemPropertiesDialog, WithOneSystemTheFocusBoxIsDisabled) {
  // The assignment replaces the contents of the same object, so the pointer already given to the
  // dialog stays good.
  set_ = MakeSet(false);
  Run(dialog_, [&](CDialog& d) {
    EXPECT_EQ(0, Self(d).m_lstSystems.GetCurSel());
    EXPECT_FALSE(Enabled(d, IDC_SP_FOCUS));
    DialogClick(d, IDCANCEL);
  });
}

TEST_F(SystemPropertiesDialog, TheFocusMovesButIsNeverRemoved) {
  Run(dialog_, [&](CDialog& d) {
    ASSERT_EQ(0, Self(d).m_lstSystems.GetCurSel());
    EXPECT_TRUE(Enabled(d, IDC_SP_FOCUS));
    // The click clears the box first, and the handler has to set it again. Otherwise no system
    // would have the focus.
    DialogClick(d, IDC_SP_FOCUS);  // unchecks the focus system's box
    EXPECT_TRUE(Checked(d, IDC_SP_FOCUS));
    EXPECT_EQ(1, set_.Find(4)->second.focus);
    DialogSelect(d, IDC_SP_SYSTEMS, 1);
    EXPECT_FALSE(Checked(d, IDC_SP_FOCUS));
    // Checking the box on another system is the one way to move the focus: it is set on 9 and
    // cleared on 4 in the same step.
    DialogClick(d, IDC_SP_FOCUS);
    EXPECT_EQ(1, set_.Find(9)->second.focus);
    EXPECT_EQ(0, set_.Find(4)->second.focus);
    DialogClick(d, IDOK);
  });
}

TEST_F(SystemPropertiesDialog, OneSystemShowsItsWaterColumnAndSettingsNeedsIt) {
  Run(dialog_, [&](CDialog& d) {
    EXPECT_TRUE(Enabled(d, IDC_SP_SHOW_WCD));
    // A water-column observation alone is not enough for the settings; the column must also be
    // switched on for the selected system.
    EXPECT_FALSE(Enabled(d, IDC_SP_WCD_SETTINGS));
    DialogClick(d, IDC_SP_SHOW_WCD);
    EXPECT_EQ(1, set_.Find(4)->second.showWcd);
    EXPECT_TRUE(Enabled(d, IDC_SP_WCD_SETTINGS));
    DialogSelect(d, IDC_SP_SYSTEMS, 1);
    // System 4 still shows its column, but the button follows the selected line, and 9 does not
    // show one yet.
    EXPECT_FALSE(Enabled(d, IDC_SP_WCD_SETTINGS));
    DialogClick(d, IDC_SP_SHOW_WCD);
    EXPECT_EQ(1, set_.Find(9)->second.showWcd);
    EXPECT_EQ(0, set_.Find(4)->second.showWcd);
    // The entry is changed without the dialog knowing, so the line is selected again to refresh
    // the controls. Its showWcd is still 1, yet without an observation both controls are disabled.
    set_.Find(9)->second.wcdObservationId = 0;
    DialogSelect(d, IDC_SP_SYSTEMS, 1);
    EXPECT_FALSE(Enabled(d, IDC_SP_SHOW_WCD));
    EXPECT_FALSE(Enabled(d, IDC_SP_WCD_SETTINGS));
    DialogClick(d, IDCANCEL);
  });
}

TEST_F(SystemPropertiesDialog, WaterColumnSettingsOpenWithTheEntrysValuesAndOkStoresThem) {
  set_.Find(4)->second.showWcd = 1;
  Run(dialog_, [&](CDialog& d) {
    ASSERT_TRUE(Enabled(d, IDC_SP_WCD_SETTINGS));
    // The outer dialog is already running its own driver, so the one set here serves the next
    // dialog to open. It must be in place before the click, because the click returns only after
    // the inner dialog has closed.
    Zav::platform::set_dialog_driver([&](CDialog& inner) {
      auto& wcd = static_cast<CDiaWcdSettings&>(inner);
      EXPECT_EQ(-128, wcd.m_initial.minIntensity);
      EXPECT_EQ(17, wcd.m_current.palette);
      DialogClick(inner, IDC_WS_AUTO);
      DialogClick(inner, IDOK);
    });
    DialogClick(d, IDC_SP_WCD_SETTINGS);
    // Removes the inner driver, so that a dialog opened later is not driven by a function written
    // for this one.
    Zav::platform::set_dialog_driver(nullptr);
    DialogClick(d, IDCANCEL);
  });
  // The outer dialog was cancelled, yet the range set by the Auto button remains: OK in the inner
  // dialog writes to the entry at once, and the outer Cancel does not undo it.
  EXPECT_EQ(-60, set_.Find(4)->second.wcdMinIntensity);
  EXPECT_EQ(-10, set_.Find(4)->second.wcdMaxIntensity);
  EXPECT_FALSE(preview_.applied.empty());
}

TEST_F(SystemPropertiesDialog, TheBeamDialogSetsTheBeamAndTheLineText) {
  set_.Find(9)->second.selectedBeam = 1;
  Run(dialog_, [&](CDialog& d) {
    DialogSelect(d, IDC_SP_SYSTEMS, 1);
    int offered = 0;
    Zav::platform::set_dialog_driver([&](CDialog& inner) {
      auto& beams = static_cast<CDiaSelectBeam&>(inner);
      // The count is read while the inner dialog is open and kept in a variable of the outer
      // driver for the check after the click.
      offered = beams.m_cmbBeams.GetCount();
      // List positions start at 0 and beams at 1, so position 2 selects beam 3.
      DialogSelect(inner, IDC_SB_BEAMS, 2);
      DialogClick(inner, IDOK);
    });
    DialogClick(d, IDC_SP_SELECT_BEAM);
    EXPECT_EQ(5, offered);
    EXPECT_STREQ("Swath (Beam 3)", Line(d, 1).GetString());
    // The list is refilled to show the new text, and the selection has to be restored to the same
    // line afterwards.
    EXPECT_EQ(1, Self(d).m_lstSystems.GetCurSel());
    // A double click opens it too; Cancel keeps the beam and still refills.
    Zav::platform::set_dialog_driver([&](CDialog& inner) {
      DialogSelect(inner, IDC_SB_BEAMS, 4);
      DialogClick(inner, IDCANCEL);
    });
    DialogDoubleClick(d, IDC_SP_SYSTEMS, 1);
    EXPECT_STREQ("Swath (Beam 3)", Line(d, 1).GetString());
    // A beam beyond the count opens nothing.
    set_.Find(9)->second.selectedBeam = 6;
    // This driver runs only if the dialog opens against the rule. It then records the failure and
    // cancels, so the modal dialog still ends and the test can finish.
    Zav::platform::set_dialog_driver([&](CDialog& inner) {
      ADD_FAILURE() << "the beam dialog opened";
      DialogClick(inner, IDCANCEL);
    });
    DialogClick(d, IDC_SP_SELECT_BEAM);
    Zav::platform::set_dialog_driver(nullptr);
    DialogClick(d, IDOK);
  });
  // The dialog leaves the beam outside the range as it is; bringing it back is the work of
  // UpdateFromDefinitions.
  EXPECT_EQ(6, set_.Find(9)->second.selectedBeam);
}

TEST_F(SystemPropertiesDialog, ColourModesSwapTheEnabledControlsAndTheColourIsStored) {
  Run(dialog_, [&](CDialog& d) {
    EXPECT_TRUE(Enabled(d, IDC_SP_COLOR));
    EXPECT_TRUE(Enabled(d, IDC_SP_COLOR_LABEL));
    for (int id : {IDC_SP_BROWSE, IDC_SP_COLORMAP_LABEL, IDC_SP_COLORMAP_FILE}) EXPECT_FALSE(Enabled(d, id)) << id;
    EXPECT_EQ(set_.Find(4)->second.monoColor, Self(d).m_cmbColor.GetSelectedColor());
    // The entry stores the colour number, not the position in the list: position 1 stands for 6
    // here.
    DialogSelect(d, IDC_SP_COLOR, 1);  // Blue
    EXPECT_EQ(6, set_.Find(4)->second.monoColor);
    DialogClick(d, IDC_SP_COLOR_PALETTE);
    EXPECT_FALSE(Enabled(d, IDC_SP_COLOR));
    EXPECT_FALSE(Enabled(d, IDC_SP_COLOR_LABEL));
    for (int id : {IDC_SP_BROWSE, IDC_SP_COLORMAP_LABEL, IDC_SP_COLORMAP_FILE}) EXPECT_TRUE(Enabled(d, id)) << id;
    DialogClick(d, IDC_SP_MONOCHROME);
    EXPECT_TRUE(Enabled(d, IDC_SP_COLOR));
    DialogClick(d, IDC_SP_COLOR_PALETTE);
    // The mode is left on the palette so that the value read after OK differs from the initial 0.
    DialogClick(d, IDOK);
  });
  EXPECT_EQ(1, dialog_.m_nColorMode);
}

TEST_F(SystemPropertiesDialog, TheFileDialogsAnswerSetsPathAndName) {
  std::optional<Zav::platform::FileChoiceRequest> asked;
  // Stands in for the system's file dialog: it records the request and answers with a path. The
  // optional stays empty if the dialog never asks.
  Zav::platform::set_file_chooser_hook([&](const Zav::platform::FileChoiceRequest& request) {
    asked = request;
    return std::optional<std::string>("/data/maps/rainbow.clr");
  });
  Run(dialog_, [&](CDialog& d) {
    DialogClick(d, IDC_SP_COLOR_PALETTE);
    DialogClick(d, IDC_SP_BROWSE);
    // The name is split off at a slash here and at a backslash in the path the fixture starts
    // with, so both separators have to work.
    EXPECT_STREQ("rainbow.clr", Text(d, IDC_SP_COLORMAP_FILE).GetString());
    DialogClick(d, IDOK);
  });
  // The hook refers to a local variable of this test and must be gone before that variable is.
  Zav::platform::set_file_chooser_hook(nullptr);
  ASSERT_TRUE(asked.has_value());
  EXPECT_TRUE(asked->open);
  EXPECT_EQ("depth.clr", asked->file_name);
  EXPECT_EQ("clr", asked->default_ext);
  EXPECT_NE(std::string::npos, asked->folder.find("Maps"));
  EXPECT_EQ(static_cast<DWORD>(OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST), asked->flags);
  ASSERT_EQ(1u, asked->filters.size());
  EXPECT_EQ("*.clr", asked->filters[0].second);
  EXPECT_STREQ("/data/maps/rainbow.clr", dialog_.m_strColorMapPath.GetString());
  EXPECT_STREQ("rainbow.clr", dialog_.m_strColorMapFile.GetString());
}

// Without a project (as when the display runs beside no open survey) each
// system still shows its state as the document holds it, the enabling rules
// still apply, and the user's changes are written back; only the colour
// list keeps the palette it was made with.
TEST_F(SystemPropertiesDialog, WithoutAProjectEachSystemShowsItsStateAndTakesChanges) {
  HKEY key = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\ZAV\\Bramid\\2.0\\Project\\Settings", 0,
                                           nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
  // Without this value the dialog finds no current project. It must be deleted before the dialog
  // runs; the result is not checked, since a value that is already absent serves equally well.
  RegDeleteValueA(key, "Last Project");
  RegCloseKey(key);
  // References into the set stay usable throughout, because the dialog changes entries but neither
  // adds nor removes any.
  SelectedSystem& sounder = set_.Find(4)->second;
  SelectedSystem& swath = set_.Find(9)->second;
  sounder.show = 1;
  sounder.focus = 1;
  sounder.monoColor = 4;  // Green
  swath.show = 0;
  swath.focus = 0;
  // The second system shows its water column but not its depth and has no focus, so every box must
  // change when the line does.
  swath.showWcd = 1;
  swath.monoColor = 12;  // Khaki
  EXPECT_EQ(IDOK, Run(dialog_, [&](CDialog& d) {
              ASSERT_EQ(0, Self(d).m_lstSystems.GetCurSel());
              EXPECT_TRUE(Checked(d, IDC_SP_SHOW_DEPTH));
              EXPECT_TRUE(Checked(d, IDC_SP_FOCUS));
              EXPECT_FALSE(Checked(d, IDC_SP_SHOW_WCD));
              EXPECT_STREQ("Green", Self(d).m_cmbColor.GetSelectedName().GetString());
              EXPECT_EQ(1, Self(d).m_cmbColor.GetPalette());
              EXPECT_FALSE(Enabled(d, IDC_SP_SELECT_BEAM));  // a single beam: nothing to select
              DialogSelect(d, IDC_SP_SYSTEMS, 1);
              EXPECT_FALSE(Checked(d, IDC_SP_SHOW_DEPTH));
              EXPECT_FALSE(Checked(d, IDC_SP_FOCUS));
              EXPECT_TRUE(Checked(d, IDC_SP_SHOW_WCD));
              EXPECT_STREQ("Khaki", Self(d).m_cmbColor.GetSelectedName().GetString());
              EXPECT_TRUE(Enabled(d, IDC_SP_SELECT_BEAM));
              DialogClick(d, IDC_SP_SHOW_DEPTH);
              DialogSelect(d, IDC_SP_COLOR, 4);  // Red
              DialogClick(d, IDOK);
            }));
  EXPECT_EQ(1, swath.show);
  // Position 4 of the list stands for the colour number 2. The first system, no longer selected at
  // that moment, keeps its own colour and flags.
  EXPECT_EQ(2, swath.monoColor);
  EXPECT_EQ(1, sounder.show);
  EXPECT_EQ(4, sounder.monoColor);
}

}  // namespace
