// The refresh-rate dialog: one checked float and a help request that is
// answered without help.
#include "display/framework/dia_dsp_refresh_rate.h"

#include "platform/mfc/data_exchange.h"

BEGIN_MESSAGE_MAP(CDiaDspRefreshRate, CDialog)
ON_MESSAGE(WM_HELP, OnHelpRequest)
END_MESSAGE_MAP()

CDiaDspRefreshRate::CDiaDspRefreshRate(CWnd* parent, float minimum, float maximum)
    : CDialog(IDD, parent), m_fMinimum(minimum), m_fMaximum(maximum)
{
}

void CDiaDspRefreshRate::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, kRateEdit, m_fRate);
    DDV_MinMaxFloat(dx, m_fRate, m_fMinimum, m_fMaximum);
}

LRESULT CDiaDspRefreshRate::OnHelpRequest(WPARAM, LPARAM)
{
    return TRUE;
}
