// The beam dialog: the beam list and the choice read back on OK.
#include "display/app/dia_select_beam.h"

#include "display/controls/dialog_helpers.h"
#include "platform/mfc/data_exchange.h"
#include "resources/strings_display.h"

// Offers the beam numbers as list items and turns the chosen item back into m_nSelectedBeam. Both
// int members must be set before DoModal, because the list is filled once, in OnInitDialog.
BEGIN_MESSAGE_MAP(CDiaSelectBeam, CDialog)
END_MESSAGE_MAP()

CDiaSelectBeam::CDiaSelectBeam(CWnd* parent) : CDialog(IDD_SELECT_BEAM, parent != nullptr ? parent : AfxGetMainWnd())
{
}

void CDiaSelectBeam::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_SB_BEAMS, m_cmbBeams);
}

BOOL CDiaSelectBeam::OnInitDialog()
{
    CDialog::OnInitDialog();
    for (int n = 1; n <= m_nBeamCount; ++n) {
        CString text;
        text.Format(IDS_BEAM_ITEM, n);
        const int index = m_cmbBeams.AddString(text);
        // The number is stored at the index AddString returned, so reading the choice back does
        // not depend on the item's position or text.
        m_cmbBeams.SetItemData(index, static_cast<DWORD_PTR>(n));
    }
    m_cmbBeams.SetCurSel(FindComboItemByData(m_cmbBeams, static_cast<DWORD_PTR>(m_nSelectedBeam)));
    return TRUE;
}

void CDiaSelectBeam::OnOK()
{
    UpdateData(TRUE);
    const int selection = m_cmbBeams.GetCurSel();
    if (selection >= 0) {
        m_nSelectedBeam = static_cast<int>(m_cmbBeams.GetItemData(selection));
    }
    CDialog::OnOK();
}
