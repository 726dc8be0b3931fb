// CDiaSelectBeam: the "Select Beam" dialog: one beam of a multibeam system,
// offered as "Beam 1" ... "Beam n". The system properties dialog gives the
// beam count and the selected beam and reads the choice back after OK.
#pragma once

#include "platform/mfc/combo_box.h"
#include "platform/mfc/dialog.h"
#include "resources/marivane_dialog_ids.h"

class CDiaSelectBeam : public CDialog {
public:
    explicit CDiaSelectBeam(CWnd* parent = nullptr);

    void DoDataExchange(CDataExchange* dx) override;
    // Items "Beam %d" (text 2002) for 1 ... beam count with the number as
    // item data; the item of the selected beam is selected, none when no
    // item carries it.
    BOOL OnInitDialog() override;
    // The selected item's beam; with no item selected the beam given stays,
    // so the beam stays within 1 ... beam count for the worker.
    void OnOK() override;

    CComboBox m_cmbBeams;
    int m_nBeamCount = 1;
    int m_nSelectedBeam = 1; // 1-based, in and out

protected:
    DECLARE_MESSAGE_MAP()
};
