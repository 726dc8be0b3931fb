// The view properties dialog: its exchange and checks, the unit and range
// boxes, the enabling of the axis and start-depth controls, and the range
// taken from the range box's text.
#include "display/app/dia_view_properties.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "display/controls/dialog_helpers.h"
#include "platform/mfc/data_exchange.h"
#include "platform/mfc/exception.h"
#include "platform/suite/unit_library.h"
#include "survey_config/units/quantity_types.h"

namespace {

constexpr int kMinStartDepth = -100;
constexpr int kMaxStartDepth = 10000;
constexpr UINT kMaxTimespan = 604800; // one week in seconds
constexpr UINT kMaxPlotwidth = 10000;

// The whole number `text` begins with, read as atoi reads it (blanks, a
// sign, digits up to the first other character; 0 without digits). A number
// beyond the int range gives 0, which the caller refuses like any range
// below 1.
int LeadingInteger(const CString& text)
{
    errno = 0;
    const long long value = std::strtoll(text.GetString(), nullptr, 10);
    if (errno == ERANGE || value > INT_MAX || value < INT_MIN) {
        return 0;
    }
    return static_cast<int>(value);
}

} // namespace

BEGIN_MESSAGE_MAP(CDiaViewProperties, CDialog)
ON_BN_CLICKED(IDC_VP_TIME, OnTime)
ON_BN_CLICKED(IDC_VP_DISTANCE, OnDistance)
ON_BN_CLICKED(IDC_VP_AUTORANGE, OnAutoRange)
ON_CBN_SELCHANGE(IDC_VP_UNIT, OnUnitChanged)
ON_BN_CLICKED(IDC_VP_RAW, OnCorrection)
ON_BN_CLICKED(IDC_VP_CORRECTED, OnCorrection)
ON_BN_CLICKED(IDC_VP_CHART, OnCorrection)
END_MESSAGE_MAP()

CDiaViewProperties::CDiaViewProperties(CWnd* parent)
    : CDialog(IDD_VIEW_PROPERTIES, parent != nullptr ? parent : AfxGetMainWnd()),
      m_strPlotwidthUnit(GetUnitName()), m_strStartUnit(GetUnitName()), m_strRangeUnit(GetUnitName())
{
}

void CDiaViewProperties::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_VP_START, m_nStartDepth);
    DDV_MinMaxInt(dx, m_nStartDepth, kMinStartDepth, kMaxStartDepth);
    DDX_Text(dx, IDC_VP_TIMESPAN, m_nTimespan);
    DDV_MinMaxUInt(dx, m_nTimespan, 1, kMaxTimespan);
    DDX_Text(dx, IDC_VP_PLOTWIDTH, m_nPlotwidth);
    DDV_MinMaxUInt(dx, m_nPlotwidth, 1, kMaxPlotwidth);
    DDX_Radio(dx, IDC_VP_TIME, m_nMode);
    DDX_Text(dx, IDC_VP_PLOTWIDTH_UNIT, m_strPlotwidthUnit);
    DDX_Text(dx, IDC_VP_START_UNIT, m_strStartUnit);
    DDX_Text(dx, IDC_VP_RANGE_UNIT, m_strRangeUnit);
    DDX_Check(dx, IDC_VP_AUTORANGE, m_bAutoRange);
    DDX_Check(dx, IDC_VP_GRID, m_bGrid);
    DDX_Check(dx, IDC_VP_LINES, m_bLines);
    DDX_Check(dx, IDC_VP_ANNOTATION, m_bAnnotation);
    DDX_Check(dx, IDC_VP_BIGDOTS, m_bBigDots);
    DDX_Radio(dx, IDC_VP_RAW, m_nCorrection);
    DDX_Control(dx, IDC_VP_UNIT, m_cmbUnit);
    DDX_Control(dx, IDC_VP_RANGE, m_cmbRange);
}

BOOL CDiaViewProperties::OnInitDialog()
{
    CDialog::OnInitDialog();

    m_cmbUnit.ResetContent();
    for (int type = 0; type < 2; ++type) {
        const int index = m_cmbUnit.AddString(GetQuantityUnitText(type, true));
        m_cmbUnit.SetItemData(index, static_cast<DWORD_PTR>(type));
    }
    const int unit = FindComboItemByData(m_cmbUnit, static_cast<DWORD_PTR>(m_nUnit));
    m_cmbUnit.SetCurSel(unit < 0 ? 0 : unit);

    m_cmbRange.ResetContent();
    for (const int range : kRanges) {
        CString text;
        text.Format("%d", range);
        const int index = m_cmbRange.AddString(text);
        m_cmbRange.SetItemData(index, static_cast<DWORD_PTR>(range));
    }
    CString range;
    range.Format("%d", m_nRange);
    m_cmbRange.SetWindowText(range);

    EnableAxisControls();
    EnableStartDepth();
    return TRUE;
}

void CDiaViewProperties::EnableAxisControls()
{
    for (const int id : {IDC_VP_TIMESPAN_LABEL, IDC_VP_TIMESPAN, IDC_VP_SECONDS}) {
        EnableDialogItem(this, id, m_nMode == 0);
    }
    for (const int id : {IDC_VP_PLOTWIDTH_LABEL, IDC_VP_PLOTWIDTH, IDC_VP_PLOTWIDTH_UNIT}) {
        EnableDialogItem(this, id, m_nMode == 1);
    }
}

void CDiaViewProperties::EnableStartDepth()
{
    EnableDialogItem(this, IDC_VP_START, !m_bAutoRange);
}

void CDiaViewProperties::OnTime()
{
    m_nMode = 0;
    EnableAxisControls();
}

void CDiaViewProperties::OnDistance()
{
    m_nMode = 1;
    EnableAxisControls();
}

void CDiaViewProperties::OnAutoRange()
{
    UpdateData(TRUE);
    EnableStartDepth();
}

void CDiaViewProperties::OnUnitChanged()
{
    UpdateData(TRUE);
    const int selection = m_cmbUnit.GetCurSel();
    if (selection >= 0) {
        m_nUnit = static_cast<int>(m_cmbUnit.GetItemData(selection));
    }
    EnableStartDepth();
}

void CDiaViewProperties::OnCorrection() {}

void CDiaViewProperties::OnOK()
{
    if (!UpdateData(TRUE)) {
        return;
    }
    CString text;
    m_cmbRange.GetWindowText(text);
    const int range = LeadingInteger(text);
    if (range < 1) {
        // A range below 1 would leave the automatic depth window without a
        // step; the framework's range message names what is accepted.
        CDataExchange dx(this, TRUE);
        try {
            dx.PrepareCtrl(IDC_VP_RANGE);
            DDV_MinMaxInt(&dx, range, 1, INT_MAX);
        } catch (CUserException* failure) {
            failure->Delete();
        }
        return;
    }
    m_nRange = range;
    EndDialog(IDOK);
}
