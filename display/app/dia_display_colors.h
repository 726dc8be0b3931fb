// CDiaDisplayColors: the "Display Colors" dialog: the four S-52 colours of
// the depth plot (background, grid main lines, grid wing lines, fix
// annotation), each chosen in a list painted in the project's colour scheme.
// The document fills the four members and reads them back after OK.
#pragma once

#include "display/controls/color_selector_combos.h"
#include "platform/mfc/dialog.h"
#include "resources/marivane_dialog_ids.h"

class CDiaDisplayColors : public CDialog {
public:
    explicit CDiaDisplayColors(CWnd* parent = nullptr);

    // Attaches the four colour lists.
    void DoDataExchange(CDataExchange* dx) override;
    // The base initialisation, then ShowColors.
    BOOL OnInitDialog() override;
    // Each list selects its member's colour and, when the project settings
    // (mode 1) load, takes the project's colour scheme, in the order
    // background, grid main line, grid wing line, fix annotation.
    void ShowColors();

    // Declared in this order; each list's palette is 1 until ShowColors.
    CCmbS52ColorSelector m_cmbGridMain{1};
    CCmbS52ColorSelector m_cmbGridWing{1};
    CCmbS52ColorSelector m_cmbBackground{1};
    CCmbS52ColorSelector m_cmbFix{1};
    int m_nGridMain = 0;
    int m_nGridWing = 0;
    int m_nBackground = 0;
    int m_nFix = 0;

protected:
    afx_msg void OnBackgroundChanged();
    afx_msg void OnGridMainChanged();
    afx_msg void OnGridWingChanged();
    afx_msg void OnFixChanged();
    // The colours again, before the base handling.
    afx_msg void OnSysColorChange();
    DECLARE_MESSAGE_MAP()
};
