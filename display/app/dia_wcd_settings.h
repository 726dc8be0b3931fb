// CDiaWcdSettings: the "Water Column Data Settings" dialog: the palette of a
// system's water-column image (monochrome in a chosen S-52 colour, or EA400)
// and the dB range the palette spans, chosen on a range slider. Every change
// goes at once to the preview target, so the image follows the dialog; OK
// keeps the last state, Cancel hands back the state the dialog began with.
#pragma once

#include "display/app/preview_rendering.h"
#include "display/app/water_column_image.h"
#include "display/controls/color_selector_combos.h"
#include "display/controls/range_slider.h"
#include "platform/mfc/dialog.h"
#include "platform/mfc/dialog_controls.h"
#include "resources/marivane_dialog_ids.h"

class CDiaWcdSettings : public CDialog {
public:
    static constexpr double kSliderMin = -128.0;
    static constexpr double kSliderMax = 127.0;

    // `preview` may be null: nothing is previewed then.
    CDiaWcdSettings(IPreviewRendering* preview, CWnd* parent = nullptr);

    // The slider, the range text and the colour list attached; the radio
    // group of 1060 to the palette choice.
    void DoDataExchange(CDataExchange* dx) override;
    // Takes White and Black out of the colour list, puts the slider over
    // -128 ... 127 with the current range, selects the colour and palette and
    // writes the range text; the list is enabled for the monochrome palette only.
    BOOL OnInitDialog() override;
    // The current settings to the preview, then OK.
    void OnOK() override;
    // The initial settings to the preview, then Cancel.
    void OnCancel() override;

    // "%+.0f - %+.0f dB".
    static CString RangeText(double low, double high);

    CStatic m_stRange;
    CRangeSlider m_sliderRange;
    sWcdSettings m_initial;
    sWcdSettings m_current;
    double m_dShownLow = 0.0;
    double m_dShownHigh = 0.0;
    CCmbS52ColorSelector m_cmbColor{1};
    IPreviewRendering* m_pPreview;
    int m_nPalette = 0; // 0 monochrome, 1 EA400

protected:
    // The slider moved: unless both ends stay within 1 dB of the shown range,
    // the text, the shown range and the current limits (truncated) follow and
    // are previewed.
    afx_msg LRESULT OnRangeChanged(WPARAM wparam, LPARAM lparam);
    afx_msg void OnColorChanged();
    afx_msg void OnAutoRange();
    afx_msg void OnPaletteChanged();
    void Preview(const sWcdSettings& settings);
    DECLARE_MESSAGE_MAP()
};
