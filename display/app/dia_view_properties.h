// CDiaViewProperties: the "View Properties" dialog of the depth plot: the
// horizontal axis (time or distance and its span), the depth window (start,
// range, auto range), the display unit, the depth correction and the
// appearance switches. The document fills the members before DoModal and
// copies them back after OK; the dialog reads and writes nothing else.
#pragma once

#include "platform/mfc/combo_box.h"
#include "platform/mfc/dialog.h"
#include "platform/mfc/mfc_string.h"
#include "resources/marivane_dialog_ids.h"

class CDiaViewProperties : public CDialog {
public:
    // The ranges the range box offers.
    static constexpr int kRanges[15] = {2, 5, 10, 20, 25, 50, 100, 200, 250, 500, 1000, 2000, 2500, 5000, 10000};

    // Dialog 130 under `parent` (null: the application's main window); the
    // three unit texts are the current unit's name.
    explicit CDiaViewProperties(CWnd* parent = nullptr);

    // In order: start depth (-100 ... 10000), time span (1 ... 604800 s), plot
    // width (1 ... 10000), the axis radio group, the three unit texts, the
    // five check boxes, the correction radio group, then the unit and range
    // boxes attached.
    void DoDataExchange(CDataExchange* dx) override;
    // Fills the unit box (metres and feet, by quantity type 0 and 1) and the
    // range box, shows the range as text and enables the controls by mode and
    // auto range.
    BOOL OnInitDialog() override;
    // Validates; the range is the whole number the range box's text begins
    // with, which must be at least 1: otherwise the dialog stays open with
    // the integer range message and the focus on the range box.
    void OnOK() override;

    // Time-span controls enabled in mode 0, plot-width controls in mode 1.
    void EnableAxisControls();

    int m_nStartDepth = 0;
    int m_nRange = 20;
    UINT m_nTimespan = 0;
    UINT m_nPlotwidth = 0;
    int m_nMode = -1;
    CString m_strPlotwidthUnit;
    CString m_strStartUnit;
    CString m_strRangeUnit;
    int m_bAutoRange = 0;
    int m_bGrid = 0;
    int m_bLines = 0;
    int m_bAnnotation = 0;
    int m_bBigDots = 0;
    int m_nCorrection = 2;
    int m_nUnit = 0;
    CComboBox m_cmbUnit;
    CComboBox m_cmbRange;

protected:
    afx_msg void OnTime();
    afx_msg void OnDistance();
    afx_msg void OnAutoRange();
    afx_msg void OnUnitChanged();
    afx_msg void OnCorrection();
    void EnableStartDepth();
    DECLARE_MESSAGE_MAP()
};
