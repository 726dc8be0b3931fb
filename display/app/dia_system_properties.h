// CDiaSystemProperties: the "System Properties" dialog: per echo-sounder
// system whether its depths are drawn, which beam is used, whether it has the
// focus (its value in the depth bar), whether its water column is drawn and
// how, and its colour; for all systems whether depths are coloured by a
// colour map and which file. It edits a working copy of the document's
// selected-systems set in place: each list line carries the address of its
// entry, and every handler changes that entry.
#pragma once

#include "display/app/preview_rendering.h"
#include "display/app/selected_system_set.h"
#include "display/controls/color_selector_combos.h"
#include "platform/mfc/dialog.h"
#include "platform/mfc/dialog_controls.h"
#include "platform/mfc/mfc_string.h"
#include "resources/marivane_dialog_ids.h"

class CDiaSystemProperties : public CDialog {
public:
    // `preview` is handed to the water-column settings dialog (may be null).
    explicit CDiaSystemProperties(IPreviewRendering* preview, CWnd* parent = nullptr);

    // Attaches the controls; check boxes 1024, 1043, 1042, the colour-map
    // file name text and the colour-mode radio group of 1049.
    void DoDataExchange(CDataExchange* dx) override;
    // The list (the first shown system selected), the colour-map file name
    // from the path, and the controls of the selected system.
    BOOL OnInitDialog() override;

    // One line per entry in key order, with the entry's display text and its
    // address as item data; `select` (-1: the first shown entry) is selected.
    void FillSystemList(int select);
    // The selected entry's values and the enabling rules, when a line is
    // selected (otherwise nothing); the colour list takes the project's
    // colour scheme when the project settings (mode 1) load.
    void UpdateSystemControls();
    // The entry of the selected line, or null.
    SelectedSystem* SelectedEntry();

    int m_bShowDepth = 0;
    int m_bShowWcd = 0;
    int m_bFocus = 0;
    CString m_strColorMapFile;
    int m_nColorMode = -1; // 0 monochrome, 1 colour map
    SelectedSystemSet* m_pSystems = nullptr; // the working copy, not owned
    IPreviewRendering* m_pPreview;
    CString m_strColorMapPath;

    CStatic m_stColorMapFile;
    CStatic m_stColorMapLabel;
    CStatic m_stColorLabel;
    CButton m_btnBrowse;
    CButton m_chkShowDepth;
    CButton m_btnWcdSettings;
    CButton m_chkShowWcd;
    CButton m_chkFocus;
    CButton m_btnSelectBeam;
    CListBox m_lstSystems;
    CCmbS52ColorSelector m_cmbColor{1};

protected:
    afx_msg void OnSelectionChanged();
    afx_msg void OnDoubleClick();
    afx_msg void OnShowDepth();
    afx_msg void OnSelectBeam();
    afx_msg void OnWcdSettings();
    afx_msg void OnFocus();
    afx_msg void OnShowWcd();
    afx_msg void OnBrowse();
    afx_msg void OnColorMode();
    afx_msg void OnColorChanged();
    DECLARE_MESSAGE_MAP()
};
