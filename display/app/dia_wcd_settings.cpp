// The water-column settings dialog: palette, colour and dB range under live
// preview, the automatic range of the image, and the restore on Cancel.
#include "display/app/dia_wcd_settings.h"

#include <algorithm>
#include <cmath>

#include "display/controls/dialog_helpers.h"
#include "platform/mfc/data_exchange.h"

namespace {

// Both tokens are matched against the item data of the colour list, which OnInitDialog uses to
// find the two entries it removes.
constexpr int kWhite = 1;
constexpr int kBlack = 0;

// A slider end as whole dB, truncated toward zero.
std::int32_t WholeDb(double value)
{
    // NaN and infinity have no integer value and casting them is undefined, so they become 0 dB.
    if (!std::isfinite(value)) {
        return 0;
    }
    // The clamp comes before the cast so that the value fits 32 bits. Both -40.7 and -40.2 give
    // -40, and 40.7 gives 40.
    return static_cast<std::int32_t>(std::trunc(std::clamp(value, -1.0e6, 1.0e6)));
}

} // namespace

BEGIN_MESSAGE_MAP(CDiaWcdSettings, CDialog)
ON_REGISTERED_MESSAGE(CRangeSlider::RANGE_CHANGED, OnRangeChanged)
ON_CBN_SELCHANGE(IDC_WS_COLOR, OnColorChanged)
ON_BN_CLICKED(IDC_WS_AUTO, OnAutoRange)
ON_BN_CLICKED(IDC_WS_MONOCHROME, OnPaletteChanged)
ON_BN_CLICKED(IDC_WS_EA400, OnPaletteChanged)
END_MESSAGE_MAP()

CDiaWcdSettings::CDiaWcdSettings(IPreviewRendering* preview, CWnd* parent)
    : CDialog(IDD_WCD_SETTINGS, parent != nullptr ? parent : AfxGetMainWnd()), m_pPreview(preview)
{
}

CString CDiaWcdSettings::RangeText(double low, double high)
{
    CString text;
    // The plus flag writes the sign of positive values too: -40 and 10 read "-40 - +10 dB".
    text.Format("%+.0f - %+.0f dB", low, high);
    return text;
}

void CDiaWcdSettings::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_WS_SLIDER, m_sliderRange);
    DDX_Control(dx, IDC_WS_RANGE_TEXT, m_stRange);
    DDX_Control(dx, IDC_WS_COLOR, m_cmbColor);
    DDX_Radio(dx, IDC_WS_MONOCHROME, m_nPalette);
}

BOOL CDiaWcdSettings::OnInitDialog()
{
    // The base call runs the first exchange, which attaches the controls; the list and slider
    // can't be used before it.
    CDialog::OnInitDialog();
    // The index is looked up anew for each token because deleting one line shifts those after it.
    for (const int token : {kWhite, kBlack}) {
        const int index = FindComboItemByData(m_cmbColor, static_cast<DWORD_PTR>(token));
        if (index >= 0) {
            m_cmbColor.DeleteString(static_cast<UINT>(index));
        }
    }
    m_sliderRange.SetMinMax(kSliderMin, kSliderMax);
    m_sliderRange.SetRange(m_current.minIntensity, m_current.maxIntensity);
    m_cmbColor.SelectColor(m_current.palette);
    m_nPalette = m_current.paletteMode;
    m_stRange.SetWindowText(RangeText(m_current.minIntensity, m_current.maxIntensity));
    ::EnableWindow(m_cmbColor.m_hWnd, m_current.paletteMode == 0);
    // m_nPalette was set after the base class's exchange, so a second one is needed to mark the
    // radio button.
    UpdateData(FALSE);
    return TRUE;
}

void CDiaWcdSettings::Preview(const sWcdSettings& settings)
{
    if (m_pPreview != nullptr) {
        m_pPreview->ApplyWcdPreview(settings);
    }
}

void CDiaWcdSettings::OnPaletteChanged()
{
    // Brings the clicked button's index into m_nPalette before it is read.
    UpdateData(TRUE);
    m_current.paletteMode = m_nPalette != 0 ? 1 : 0;
    Preview(m_current);
    ::EnableWindow(m_cmbColor.m_hWnd, m_current.paletteMode == 0);
}

void CDiaWcdSettings::OnColorChanged()
{
    UpdateData(TRUE);
    m_current.palette = m_cmbColor.GetSelectedColor();
    Preview(m_current);
}

LRESULT CDiaWcdSettings::OnRangeChanged(WPARAM, LPARAM)
{
    double low = 0.0;
    double high = 0.0;
    m_sliderRange.GetRange(low, high);
    // The comparison is with the range last shown, not the last message, so small steps add up.
    // With -40 to 10 shown, -40.6 to 10.3 changes nothing, while -41 to 10 updates the text and
    // preview.
    if (std::fabs(low - m_dShownLow) < 1.0 && std::fabs(high - m_dShownHigh) < 1.0) {
        return 0;
    }
    m_stRange.SetWindowText(RangeText(low, high));
    m_dShownLow = low;
    m_dShownHigh = high;
    m_current.minIntensity = WholeDb(low);
    m_current.maxIntensity = WholeDb(high);
    Preview(m_current);
    return 0;
}

void CDiaWcdSettings::OnAutoRange()
{
    if (m_pPreview == nullptr) {
        return;
    }
    // Seeded with the current limits, so an end the call doesn't write keeps its value.
    int minimum = m_current.minIntensity;
    int maximum = m_current.maxIntensity;
    m_pPreview->GetWcdAutoRange(&minimum, &maximum);
    m_current.minIntensity = minimum;
    m_current.maxIntensity = maximum;
    Preview(m_current);
    m_sliderRange.SetRange(m_current.minIntensity, m_current.maxIntensity);
    m_stRange.SetWindowText(RangeText(m_current.minIntensity, m_current.maxIntensity));
    UpdateData(FALSE);
}

void CDiaWcdSettings::OnOK()
{
    Preview(m_current);
    CDialog::OnOK();
}

void CDiaWcdSettings::OnCancel()
{
    // No method here writes m_initial: it must hold the starting settings before the dialog opens,
    // or Cancel would preview something else.
    Preview(m_initial);
    CDialog::OnCancel();
}
