// The transparency dialog: mode, percent and key colour, with the controls of
// the other modes disabled.
#include "display/framework/dia_dsp_transparency.h"

#include "display/controls/dialog_helpers.h"
#include "platform/mfc/data_exchange.h"

// Moves the mode, percent and key colour between members and controls. Mode and percent travel
// through DoDataExchange, while the key colour is set in OnInitDialog and read back in OnOK. Each
// mode click reads the controls again before enabling them.
BEGIN_MESSAGE_MAP(CDiaDspTransparency, CDialog)
ON_BN_CLICKED(CDiaDspTransparency::kNormalWindow, OnModeClicked)
ON_BN_CLICKED(CDiaDspTransparency::kTransparentWindow, OnModeClicked)
ON_BN_CLICKED(CDiaDspTransparency::kTransparentBackground, OnModeClicked)
ON_MESSAGE(WM_HELP, OnHelpRequest)
END_MESSAGE_MAP()

CDiaDspTransparency::CDiaDspTransparency(int colorKind, CWnd* parent) : CDialog(IDD, parent), m_nColorKind(colorKind)
{
}

void CDiaDspTransparency::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Radio(dx, kNormalWindow, m_nMode);
    DDX_Text(dx, kPercentEdit, m_nPercent);
    // Must directly follow the percent's DDX_Text, since a failed check returns focus to the
    // control exchanged last.
    DDV_MinMaxInt(dx, m_nPercent, 0, kMaxPercent);
    DDX_Control(dx, kS52ColorCombo, m_cmbS52Color);
    DDX_Control(dx, kColorCombo, m_cmbColor);
}

BOOL CDiaDspTransparency::OnInitDialog()
{
    // Comes first because its data exchange attaches the combo members to their windows, which the
    // calls below use.
    CDialog::OnInitDialog();
    m_cmbColor.SelectColor(static_cast<int>(m_crColor));
    m_cmbColor.ShowWindow(SW_SHOW);
    m_cmbS52Color.ShowWindow(SW_HIDE);
    ShowDialogItem(this, kTransparentBackground, TRUE);
    ShowDialogItem(this, kColorLabel, TRUE);
    UpdateData(FALSE);
    UpdateControls();
    return TRUE;
}

void CDiaDspTransparency::UpdateControls()
{
    // With 90 typed, the range check fails and the enabled states stay unchanged.
    if (!UpdateData(TRUE)) {
        return;
    }
    // The mode is the radio's index in its group: 49010 gives 1, enabling the percent controls.
    const BOOL percent = m_nMode == 1;
    const BOOL colour = m_nMode == 2;
    EnableDialogItem(this, kPercentLabel, percent);
    EnableDialogItem(this, kPercentEdit, percent);
    EnableDialogItem(this, kPercentSign, percent);
    EnableDialogItem(this, kColorLabel, colour);
    EnableDialogItem(this, kS52ColorCombo, colour);
    EnableDialogItem(this, kColorCombo, colour);
}

void CDiaDspTransparency::OnOK()
{
    // DoDataExchange does not carry the colour, so it is read before the dialog closes.
    m_crColor = static_cast<COLORREF>(m_cmbColor.GetSelectedColor());
    CDialog::OnOK();
}

void CDiaDspTransparency::OnModeClicked()
{
    UpdateControls();
}

LRESULT CDiaDspTransparency::OnHelpRequest(WPARAM, LPARAM)
{
    return TRUE;
}
