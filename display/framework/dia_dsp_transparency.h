// CDiaDspTransparency: the framework's dialog for how the display window is
// made transparent: a normal window, a translucent window (percent) or a
// transparent background (a key colour). The frame fills it and applies the
// values on OK. With colour kind 1 the key colour is chosen from the standard
// colours; the S-52 list stays hidden and its colour is carried through.
#pragma once

#include "display/controls/color_selector_combos.h"
#include "platform/mfc/dialog.h"

class CDiaDspTransparency : public CDialog {
public:
    static constexpr UINT IDD = 49005;
    static constexpr int kS52ColorCombo = 49001;
    static constexpr int kColorCombo = 49002;
    static constexpr int kPercentEdit = 49008;
    static constexpr int kNormalWindow = 49009;
    static constexpr int kTransparentWindow = 49010;
    static constexpr int kTransparentBackground = 49011;
    static constexpr int kColorLabel = 49012;
    static constexpr int kPercentSign = 49013;
    static constexpr int kPercentLabel = 49014;
    static constexpr int kMaxPercent = 80;

    // Dialog 49005; `colorKind` is the frame's m_nColorKind.
    CDiaDspTransparency(int colorKind, CWnd* parent);

    // Radio group 49009 to the mode, 49008 to the percent (0 ... 80), and the
    // two colour combos bound to 49001 and 49002.
    void DoDataExchange(CDataExchange* dx) override;
    // Selects the key colour, shows the standard colours and hides the S-52
    // colours, fills the controls and enables them by mode.
    BOOL OnInitDialog() override;
    // Reads the controls back (nothing more when they fail validation) and
    // enables the percent controls only in mode 1 and the colour controls
    // only in mode 2.
    void UpdateControls();
    // Takes the standard combo's colour, then validates and closes.
    void OnOK() override;

    int m_nMode = 0;
    int m_nPercent = 30;
    int m_nColorKind;
    CCmbColorSelector m_cmbColor;
    CCmbS52ColorSelector m_cmbS52Color{1};
    COLORREF m_crColor = 0xFFFFFF;
    int m_nS52Color = 1;
    int m_nS52ColorScheme = 0;

protected:
    afx_msg void OnModeClicked();
    afx_msg LRESULT OnHelpRequest(WPARAM wparam, LPARAM lparam);
    DECLARE_MESSAGE_MAP()
};
