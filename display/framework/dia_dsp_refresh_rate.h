// CDiaDspRefreshRate: the framework's dialog for how many times a second the
// display refreshes. The frame fills the rate, the dialog checks the typed
// rate against the limits the frame gives, and the frame applies it on OK.
#pragma once

#include "platform/mfc/dialog.h"

class CDiaDspRefreshRate : public CDialog {
public:
    static constexpr UINT IDD = 49004;
    static constexpr int kRateEdit = 49007;

    // Dialog 49004 with the rate 1.0; `minimum` and `maximum` in Hz bound
    // what OK accepts.
    CDiaDspRefreshRate(CWnd* parent, float minimum, float maximum);

    // The rate as a float text in 49007, checked against minimum ... maximum
    // with the framework's range message.
    void DoDataExchange(CDataExchange* dx) override;

    float m_fRate = 1.0f;
    float m_fMinimum;
    float m_fMaximum;

protected:
    // Help requests are answered without opening help.
    afx_msg LRESULT OnHelpRequest(WPARAM wparam, LPARAM lparam);
    DECLARE_MESSAGE_MAP()
};
