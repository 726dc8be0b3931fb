// The depth plot's drawing: mapping of data windows onto the plot, the
// background with frames, depth scale and grid, and the data layers drawn
// under the drawing lock and the document lock. Logical coordinates are
// computed in double and clamped before any int conversion, since depths
// and times come from records another process wrote.
#include "display/app/marivane/marivane_view.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <list>
#include <memory>
#include <vector>

#include "display/app/marivane/command_set.h"
#include "display/app/marivane/display_options.h"
#include "display/app/marivane/main_frame.h"
#include "display/app/marivane/marivane_app.h"
#include "display/app/marivane/marivane_doc.h"
#include "display/controls/s52_colors.h"
#include "display/controls/toolbar_definition_zav_resource.h"
#include "display/framework/dsp_locks.h"
#include "display/framework/dsp_names.h"
#include "display/framework/dsp_worker_thread.h"
#include "foundation/files/program_info.h"
#include "foundation/time/time_text.h"
#include "platform/gdi/gradient_fill.h"
#include "platform/suite/unit_library.h"
#include "survey_config/units/quantity_types.h"

using Zav::display::DepthDisplayOptions;
using Zav::display::DocumentLockGuard;
using Zav::display::ReadDepthDisplayOptions;
using Zav::display::Waits;

// Shows survey depths scrolling towards the right edge of a plot, newest sample rightmost, with a
// labelled depth scale beside it, and turns mouse positions back into depth and time or distance.
// DrawBackground lays out the plot, clip and scale rectangles from the client area, and DrawData
// and the mouse readout depend on them, so the layout has to come first. DrawData then takes the
// depth range from the document and paints water column, grid, series and fix marks over each
// other. The grid, the series, the fix marks and the readout bracket their work with SetupMapping
// and RestoreMapping, which share one set of saved members and so cannot be nested.
IMPLEMENT_DYNCREATE(CMarivaneView, CDspView)

BEGIN_MESSAGE_MAP(CMarivaneView, CDspView)
    ON_WM_MOUSEMOVE()
    ON_WM_RBUTTONUP()
END_MESSAGE_MAP()

namespace {

// Counts on the steady clock, so a change of the system time can neither stall the mouse readout
// nor release it early. Only differences between two results mean anything.
std::int64_t NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Reads the options from the project settings on every call, so a changed setting shows at the
// next drawing. Without a document the defaults apply.
DepthDisplayOptions OptionsOf(const CMarivaneDoc* doc)
{
    return doc != nullptr ? ReadDepthDisplayOptions(doc->m_ProjectSettings.GetRecord()) : DepthDisplayOptions{};
}

// Copies the points (and their colours) to `outPoints` (`outColours`),
// leaving out each point that repeats the one kept before it, and, when
// `sameColour`, only when its colour repeats too; `out` may be `in`. The
// number kept. Many samples share a pixel column when a series is longer
// than the plot is wide: a line to a repeated point has no length, and a
// dot there in the same colour is drawn already.
int DropRepeats(const POINT* points, const COLORREF* colours, int count, POINT* outPoints, COLORREF* outColours,
                bool sameColour)
{
    // Writing in place works because `kept` never exceeds `i`, so no point is overwritten before
    // it is read. Only the last kept point is compared: (5,9) (5,9) (5,12) (5,9) keeps three,
    // since the final point returns to an earlier place but does not repeat its neighbour.
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        if (kept > 0 && points[i].x == outPoints[kept - 1].x && points[i].y == outPoints[kept - 1].y &&
            (!sameColour || colours == nullptr || colours[i] == outColours[kept - 1])) {
            continue;
        }
        outPoints[kept] = points[i];
        if (colours != nullptr) {
            outColours[kept] = colours[i];
        }
        ++kept;
    }
    return kept;
}

// Selects a GDI object for the scope and puts the previous one back.
class PenScope {
public:
    // The members are initialised in declaration order, so m_pen exists by the time m_old's
    // initialiser selects it.
    PenScope(CDC* dc, COLORREF colour) : m_dc(dc), m_pen(PS_SOLID, 0, colour), m_old(dc->SelectObject(&m_pen)) {}
    // Runs before m_pen is destroyed, so the pen is out of the device context when its GDI object
    // is deleted.
    ~PenScope() { m_dc->SelectObject(m_old); }
    PenScope(const PenScope&) = delete;
    PenScope& operator=(const PenScope&) = delete;

private:
    CDC* m_dc;
    CPen m_pen;
    CPen* m_old;
};

} // namespace

CMarivaneView::CMarivaneView()
{
    m_SmallFont.CreateFont(8, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, FF_SWISS, "MS Sans Serif");
    m_LargeFont.CreateFont(20, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, FF_SWISS, "Arial");
    // Starts the readout's interval at construction, so the first readout also waits for it to
    // pass.
    m_nLastReadoutMs = NowMs();
}

CMarivaneView::~CMarivaneView() = default;

CMarivaneDoc* CMarivaneView::Document() const
{
    return dynamic_cast<CMarivaneDoc*>(GetDocument());
}

// The configuration is applied on the first show only, and before the lock is taken, so it happens
// even when the lock then times out. The system records and the title need the lock and stay as
// they are if it is not obtained.
void CMarivaneView::ApplyConfigurationHint(CMarivaneDoc& doc, bool firstShow)
{
    if (firstShow) {
        doc.ApplyConfiguration();
    }
    DocumentLockGuard lock(doc.m_pLock, Waits().documentLockMs);
    if (!lock.Held()) {
        return;
    }
    doc.RebuildSystemRecords();
    doc.UpdateTitle();
}

// The base class handles the hint first. After that, the end of initialisation refreshes
// configuration, records and title, and a new fix is added to the document; other hints need
// nothing more here.
void CMarivaneView::OnUpdate(CView* sender, LPARAM hint, CObject* hintObject)
{
    CDspView::OnUpdate(sender, hint, hintObject);
    CMarivaneDoc* doc = Document();
    if (doc == nullptr) {
        return;
    }
    if (hint == DSP_INIT_DONE) {
        auto* frame = dynamic_cast<CDspMainFrame*>(MainFrame());
        // A main frame of another type counts as not being the first show, so only the records and
        // the title are refreshed.
        ApplyConfigurationHint(*doc, frame != nullptr && frame->m_bFirstShow != 0);
    } else if (hint == DSP_NEW_FIX) {
        doc->AddFix();
    }
}

// ---- Mapping -------------------------------------------------------------------

namespace {

// ToLogical, here for the series loop to have inline.
int LogicalOf(double v)
{
    // NaN has to be caught before the clamp, which would hand it through to an int conversion with
    // undefined behaviour. Infinities need no test: the clamp brings them to the limit.
    if (std::isnan(v)) {
        return 0;
    }
    return static_cast<int>(std::clamp(v, -CMarivaneView::kLogicalClamp, CMarivaneView::kLogicalClamp));
}

} // namespace

int CMarivaneView::ToLogical(double v)
{
    return LogicalOf(v);
}

// Maps x0..x1 onto 0..kLogicalExtent from left to right and y1..y0 onto 0..-kLogicalExtent from
// top to bottom. The argument passed as y1 therefore lands on the top edge, even when it is the
// smaller number, as with a start depth. Pair each call with RestoreMapping on the same device
// context before calling again, or the saved state is overwritten.
void CMarivaneView::SetupMapping(CDC* dc, const RECT& target, double x0, double x1, double y0, double y1)
{
    double g = (x1 - x0) * m_dXFactor;
    double h = (y1 - y0) * m_dYFactor;
    // An empty or non-finite window would make the ratios infinite or NaN. A width of 1 keeps them
    // finite, at the price of a scale that no longer reflects the window.
    if (g == 0.0 || !std::isfinite(g)) {
        g = 1.0;
    }
    if (h == 0.0 || !std::isfinite(h)) {
        h = 1.0;
    }
    m_dXRatio = kLogicalExtent / g;
    m_dYRatio = kLogicalExtent / h;
    m_dXOrigin = m_dXFactor * x0;
    m_dYOrigin = m_dYFactor * y1;
    // The mode goes first because GDI ignores extent changes in its fixed mapping modes. The
    // previous values are kept for RestoreMapping.
    m_nSavedMapMode = dc->SetMapMode(MM_ANISOTROPIC);
    m_SavedWindowOrg = dc->SetWindowOrg(0, 0);
    m_SavedWindowExt = dc->SetWindowExt(std::max(1, ToLogical(m_dXRatio * g)), std::max(1, ToLogical(m_dYRatio * h)));
    m_SavedViewportOrg = dc->SetViewportOrg(target.left, target.top);
    // The negative height makes logical y grow upwards, which is why positions inside the plot
    // have y values from 0 down to -kLogicalExtent.
    m_SavedViewportExt = dc->SetViewportExt(target.right - target.left, target.top - target.bottom);
    m_bMappingActive = 1;
}

// Undoes SetupMapping in reverse. The map mode comes last, since the extents could not be set once
// a fixed mode was back. The ratios and origins stay in the members until the next SetupMapping.
void CMarivaneView::RestoreMapping(CDC* dc)
{
    dc->SetViewportExt(m_SavedViewportExt);
    dc->SetViewportOrg(m_SavedViewportOrg);
    dc->SetWindowExt(m_SavedWindowExt);
    dc->SetWindowOrg(m_SavedWindowOrg);
    dc->SetMapMode(m_nSavedMapMode);
    m_bMappingActive = 0;
}

double CMarivaneView::DrawnDepth(double depth) const
{
    // A depth far outside the window would make the line to it run almost
    // straight to the plot's edge beside its neighbours; held one window
    // beyond the edge, a wild value is a spike to the edge at its own place.
    const double low = std::min(m_nStartDepth, m_nEndDepth);
    const double high = std::max(m_nStartDepth, m_nEndDepth);
    // The range is at least 1, so a window of no height still leaves some room: 10 to 30 lets
    // depths from -10 to 50 through, and 10 to 10 lets 9 to 11 through.
    const double range = std::max(high - low, 1.0);
    return std::clamp(depth, low - range, high + range);
}

namespace {

// The view's mapping of the depth series, held in locals for the loop over
// the samples: the stores into the points could otherwise be taken to
// change the view's members.
struct SeriesMapping {
    // `span` is the axis length in the axis's own unit, time or distance; `limit` is the greatest
    // distance back from the newest sample that still gets a point of its own.
    double span, limit;
    double xFactor, xOrigin, xRatio;
    double yFactor, yOrigin, yRatio;
    double low, high; // the drawn depths: one window beyond each edge
};

// MapSamplesToPoints with the correction mode fixed, so that the depth of
// each sample is GetCorrectedDepth's arithmetic without a switch a sample.
template <int Correction>
void MapSamples(const std::list<DisplaySample>& samples, POINT* out, bool distanceAxis, const SeriesMapping& m)
{
    // A sample that cannot be placed takes the point of the one handled before it, so the output
    // keeps one point per sample and stays in step with the colours. Until a first sample is
    // placed that point is (0, 0).
    POINT previous{0, 0};
    auto place = [&](const DisplaySample& s, double position) {
        const double depth = CMarivaneDoc::GetCorrectedDepth(s, Correction);
        // Written as a negated range test so that a NaN position is refused along with negative
        // and too distant ones.
        if (!(position >= 0.0 && position <= m.limit) || !std::isfinite(depth)) {
            return false;
        }
        // Position counts back from the newest sample, which lies at the right edge. With a span
        // of 600, a sample 150 back sits at (600 - 150) / 600, three quarters of the way across.
        const double x = ((m.span - position) * m.xFactor - m.xOrigin) * m.xRatio;
        const double y = (std::clamp(depth, m.low, m.high) * m.yFactor - m.yOrigin) * m.yRatio;
        previous = POINT{LogicalOf(x), LogicalOf(y)};
        return true;
    };
    if (!distanceAxis) {
        // Taking the last element requires a non-empty list, which MapSamplesToPoints ensures
        // before it calls.
        const CZAVTime reference = samples.back().time;
        for (const DisplaySample& s : samples) {
            place(s, reference - s.time);
            *out++ = previous;
        }
        return;
    }
    // Distance is only known by summing back from the newest sample, so the walk goes from new to
    // old. Each step is the time gap times the older sample's speed: with the newest at 100, a
    // sample at 98 with speed 2 lies 4 back, and one at 95 with speed 3 lies 4 + 9 = 13 back.
    CZAVTime reference = samples.back().time;
    double distance = 0.0;
    // Starts one past the end and is decremented before each store, so the points come out in the
    // list's order, oldest first, although the walk is reversed.
    POINT* at = out + samples.size();
    for (auto it = samples.rbegin(); it != samples.rend(); ++it) {
        distance += (reference - it->time) * it->speed;
        if (place(*it, distance)) {
            reference = it->time;
        }
        *--at = previous;
    }
}

} // namespace

// Writes one point per sample, oldest first, and returns their number; `out` must have room for
// all of them. It uses the ratios and origins of the last SetupMapping, so that call has to come
// before it with the same span.
int CMarivaneView::MapSamplesToPoints(const DisplaySampleTrack& track, POINT* out, bool distanceAxis, double span)
{
    const CMarivaneDoc* doc = Document();
    const int correction = doc != nullptr ? doc->m_ViewProperties.VP_Correction : 0;
    const auto& samples = track.Samples();
    const int count = static_cast<int>(samples.size());
    if (count == 0) {
        return 0;
    }
    // DrawnDepth's window.
    const double low = std::min(m_nStartDepth, m_nEndDepth);
    const double high = std::max(m_nStartDepth, m_nEndDepth);
    const double range = std::max(high - low, 1.0);
    // Samples up to a tenth of the span beyond the left edge are still placed, so the line enters
    // the plot from outside and the clip cuts it at the edge.
    const SeriesMapping mapping{span,        1.1 * span, m_dXFactor,  m_dXOrigin,  m_dXRatio,
                                m_dYFactor,  m_dYOrigin, m_dYRatio,   low - range, high + range};
    // The run-time mode selects one of three instantiations. Any value other than 1 or 2 is drawn
    // as mode 0.
    switch (correction) {
    case 1: MapSamples<1>(samples, out, distanceAxis, mapping); break;
    case 2: MapSamples<2>(samples, out, distanceAxis, mapping); break;
    default: MapSamples<0>(samples, out, distanceAxis, mapping); break;
    }
    return count;
}

// ---- Background --------------------------------------------------------------

void CMarivaneView::DrawBackground(CDC* dc)
{
    if (m_rcClient.IsRectEmpty()) {
        return;
    }
    const CMarivaneDoc* doc = Document();
    const DepthDisplayOptions options = OptionsOf(doc);
    const ViewProperties vp = doc != nullptr ? doc->m_ViewProperties : ViewProperties{};

    char widest[64];
    // Builds a run of zeros as wide as a typical large value to measure it: with 2 decimals the
    // width is 8, giving 00000.00.
    std::snprintf(widest, sizeof widest, "%0*.*f", options.decimals + 6, options.decimals, 0.0);
    const int w = dc->GetTextExtent(widest, static_cast<int>(std::strlen(widest))).cx;
    // The right margin holds the depth scale and grows with the text: a 48 pixel text reserves 78,
    // while a 20 pixel one still gets the minimum of 60.
    m_rcPlot = CRect(m_rcClient.left + 9, m_rcClient.top + 9, m_rcClient.right - std::max(60, w + 30),
                     m_rcClient.bottom - 9);
    m_rcClip = m_rcPlot;

    const COLORREF background = GetS52Color(vp.colors[0], options.scheme);
    dc->FillSolidRect(&m_rcClient, GetSysColor(COLOR_BTNFACE));
    dc->FillSolidRect(&m_rcPlot, background);
    CRect frame = m_rcPlot;
    frame.InflateRect(1, 1);
    dc->Draw3dRect(&frame, GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT));

    m_rcDepthScale = CRect(m_rcPlot.right + 4, frame.top, m_rcClient.right - 8, frame.bottom);
    dc->Draw3dRect(&m_rcDepthScale, GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT));
    m_rcDepthScale.DeflateRect(1, 1);
    if (vp.VP_RainbowColor && doc != nullptr) {
        const_cast<CMarivaneDoc*>(doc)->m_ColorScale.Draw(dc, m_rcDepthScale, 0, FALSE, 0);
    } else {
        dc->FillSolidRect(&m_rcDepthScale, background);
    }
    // DrawGrid narrows the clip region and leaves it so; saving and restoring the device context
    // lifts that again.
    const int saved = dc->SaveDC();
    DrawGrid(dc);
    dc->RestoreDC(saved);
}

// ---- Data ----------------------------------------------------------------------

void CMarivaneView::CopyFocusValue()
{
    CMarivaneDoc* doc = Document();
    // Cleared first, so that when there is no focus system or it has no data, DrawDepthScale
    // writes nothing instead of an outdated value.
    m_bFocusCopied = false;
    auto focus = doc->m_SelectedSystems.FindFocus();
    if (focus == doc->m_SelectedSystems.end()) {
        return;
    }
    sSystemData* data = doc->GetSystemData(focus->first);
    if (data == nullptr) {
        return;
    }
    m_bFocusCopied = true;
    m_nFocusColour = focus->second.monoColor;
    const auto& samples = data->track.Samples();
    // A focus system without samples still counts as copied and shows 0.
    m_dFocusValue =
        samples.empty() ? 0.0 : CMarivaneDoc::GetCorrectedDepth(samples.back(), doc->m_ViewProperties.VP_Correction);
}

void CMarivaneView::DrawData(CDC* dc)
{
    CMarivaneDoc* doc = Document();
    if (doc == nullptr) {
        return;
    }
    // Drawn before the locks are taken, from the value and range the previous pass left in the
    // view, so the scale is labelled even when the document is busy and the pass ends early.
    DrawDepthScale(dc);
    // The drawing lock is taken before the document lock; code that needs both has to keep this
    // order, or two threads could wait for each other.
    CSingleLock drawing(&m_DrawLock, TRUE);
    DocumentLockGuard lock(doc->m_pLock, std::min<DWORD>(kDrawLockTimeoutMs, Waits().documentLockMs));
    // If the document stays locked past the timeout, the plot shows the plain background for this
    // pass and the drawing thread is not held up.
    if (!lock.Held()) {
        CopyBackground(dc, m_rcPlot);
        return;
    }
    // Settles the range before anything is mapped, so that all layers of this pass share it. This
    // and the focus value are updated even when the plot is empty and nothing is drawn.
    doc->AutoRange(&m_nStartDepth, &m_nEndDepth);
    CopyFocusValue();
    if (m_rcPlot.IsRectEmpty()) {
        return;
    }
    const int saved = dc->SaveDC();
    // The water column is opaque and fills the plot, so it goes first. When it draws nothing, the
    // background has to be copied in to remove the previous pass's lines.
    if (!DrawWaterColumn(dc)) {
        CopyBackground(dc, m_rcPlot);
    }
    DrawGrid(dc);
    DrawDepthSeries(dc);
    DrawFixAnnotations(dc);
    dc->RestoreDC(saved);
}

CString CMarivaneView::FocusValueText() const
{
    const DepthDisplayOptions options = OptionsOf(Document());
    CString text;
    text.Format("%5.*lf", options.decimals, m_dFocusValue);
    return text;
}

// Places the label's top at the value's share of the scale height. For a range of 0 to 50, a value
// of 20, a scale from 10 to 410 and a text height of 20, this is (10 - 10) + 400 * 0.4 = 160.
int CMarivaneView::FloatingLabelTop(double value, int textHeight) const
{
    double p = 0.5;
    if (m_nEndDepth != m_nStartDepth) {
        p = (value - m_nStartDepth) / (static_cast<double>(m_nEndDepth) - m_nStartDepth);
    }
    // The share is held between 0.1 and 0.8, away from the ends where the range limits are
    // written. The negated test also sends NaN to 0.1.
    if (!(p > 0.1)) {
        p = 0.1;
    }
    if (p >= 0.8) {
        p = 0.8;
    }
    const double top = (m_rcDepthScale.top - textHeight / 2) + (m_rcDepthScale.bottom - m_rcDepthScale.top) * p;
    return ToLogical(top);
}

COLORREF CMarivaneView::ContrastColor(COLORREF colour, int scheme)
{
    // `b` is the inverse of the brightness, so `dark` is true for bright colours: pure yellow
    // gives 255 - 225 = 30 and picks entry 0, pure green gives 255 - 149 = 106 and just misses the
    // limit, picking entry 1.
    const int b = 255 - static_cast<int>(0.587 * GetGValue(colour) + 0.299 * GetRValue(colour) +
                                         0.114 * GetBValue(colour));
    const bool dark = b < 105;
    const COLORREF candidate = GetS52Color(dark ? 0 : 1, scheme);
    // If the chosen text colour is the very colour behind it, the other entry is used, as the text
    // would otherwise vanish.
    return candidate == colour ? GetS52Color(dark ? 1 : 0, scheme) : candidate;
}

COLORREF CMarivaneView::ScaleColourOf(double value) const
{
    // Holds the value inside the range before the lookup: for 10 to 50, a depth of 60 takes the
    // colour of 50 and a depth of 4 that of 10.01. The argument order matters for NaN: std::min
    // then returns its first argument, the end depth.
    double v = std::min(static_cast<double>(m_nEndDepth), value);
    if (m_nStartDepth > v) {
        v = m_nStartDepth + 0.01;
    }
    const CMarivaneDoc* doc = Document();
    return doc != nullptr ? doc->m_ColorScale.GetColor(v) : 0;
}

// Writes the focus value, either centred or floating beside its depth, and the range limits at the
// top and bottom of the scale. It draws only after CopyFocusValue has found a focus system.
void CMarivaneView::DrawDepthScale(CDC* dc)
{
    const CMarivaneDoc* doc = Document();
    if (doc == nullptr || !m_bFocusCopied) {
        return;
    }
    const DepthDisplayOptions options = OptionsOf(doc);
    const ViewProperties& vp = doc->m_ViewProperties;
    const auto* app = dynamic_cast<CMarivaneApp*>(AfxGetApp());
    const bool centred = app != nullptr && app->m_bCenterDepthLabel != 0;
    const bool unitLabel = app == nullptr || app->m_bShowUnitLabel != 0;
    const CString unit = GetUnitAbbr(vp.VP_Unit == 0 ? 1 : 2);

    const COLORREF oldText = dc->SetTextColor(GetS52Color(m_nFocusColour, options.scheme));
    const COLORREF oldBack = dc->SetBkColor(GetS52Color(1, options.scheme));
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    CFont* oldFont = dc->SelectObject(&m_LargeFont);
    CString text = FocusValueText();
    CRect rect = m_rcDepthScale;
    if (centred) {
        // Value and unit get the same rectangle and format, so the change of text alignment
        // between them is what keeps them apart.
        const UINT oldAlign = dc->SetTextAlign(TA_BOTTOM);
        dc->DrawText(text, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        if (unitLabel) {
            dc->SetTextAlign(TA_TOP);
            dc->DrawText(unit, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        }
        dc->SetTextAlign(oldAlign);
    } else {
        const int t = static_cast<short>(dc->GetTabbedTextExtent(text, 0, nullptr).cy);
        rect.top = FloatingLabelTop(m_dFocusValue, t);
        if (unitLabel) {
            // The unit goes on a second line of the same text, which is why the DrawText below
            // leaves out DT_SINGLELINE: that flag would ignore the line break.
            text += "\n " + unit;
        }
        dc->DrawText(text, &rect, DT_CENTER);
    }

    // The font returned here is the large one and can be dropped; oldFont already holds the
    // caller's font for the restore at the end.
    dc->SelectObject(&m_SmallFont);
    CString startText;
    CString endText;
    startText.Format("%5.2lf", static_cast<double>(m_nStartDepth));
    endText.Format("%5.2lf", static_cast<double>(m_nEndDepth));
    COLORREF startColour = GetSysColor(COLOR_INFOTEXT);
    COLORREF endColour = startColour;
    if (vp.VP_RainbowColor) {
        startColour = ContrastColor(doc->m_ColorScale.GetColor(m_nEndDepth - 0.01), 1);
        endColour = ContrastColor(doc->m_ColorScale.GetColor(m_nStartDepth), 1);
    }
    rect = m_rcDepthScale;
    dc->SetTextColor(startColour);
    dc->DrawText(startText, &rect, DT_CENTER | DT_TOP | DT_SINGLELINE);
    rect = m_rcDepthScale;
    dc->SetTextColor(endColour);
    dc->DrawText(endText, &rect, DT_CENTER | DT_BOTTOM | DT_SINGLELINE);

    dc->SetTextColor(oldText);
    dc->SetBkColor(oldBack);
    dc->SelectObject(oldFont);
    dc->SetBkMode(oldMode);
}

void CMarivaneView::FollowBackgroundColour(WaterColumnImage& image, COLORREF background)
{
    // The image's unpainted pixels cover the plot, so they take the new
    // background at once, not only at the image's next repaint.
    if (image.GetBackgroundColour() != background) {
        image.SetBackgroundColour(background);
        image.ApplyColourTable();
    }
}

// The area that DrawData paints over: the whole plot, or nothing without a document, since
// DrawData then returns at once.
CRect CMarivaneView::DataCoverRect() const
{
    return Document() != nullptr ? m_rcPlot : CRect();
}

// Feeds waiting pings into the image and draws it over the whole plot. Returns false when nothing
// was drawn, so the caller has to supply the background. Needs a document and its lock, both
// provided by DrawData.
bool CMarivaneView::DrawWaterColumn(CDC* dc)
{
    CMarivaneDoc* doc = Document();
    auto wcd = doc->m_SelectedSystems.FindShowWcd();
    if (wcd == doc->m_SelectedSystems.end()) {
        return false;
    }
    const DepthDisplayOptions options = OptionsOf(doc);
    const ViewProperties& vp = doc->m_ViewProperties;
    WaterColumnImage& image = doc->m_WcdImage;
    const COLORREF background = GetS52Color(vp.colors[0], options.scheme);
    FollowBackgroundColour(image, background);
    auto focus = doc->m_SelectedSystems.FindFocus();
    sSystemData* focusData = focus != doc->m_SelectedSystems.end() ? doc->GetSystemData(focus->first) : nullptr;
    // Without focus data there is no track to place pings against: they stay queued, and the image
    // is drawn as it was last built.
    if (focusData != nullptr) {
        const DisplaySampleTrack& track = focusData->track;
        // A ping's ranges are metres, whatever unit the focus system states
        // its depths in: new and repainted pings alike take the factor from
        // metres into the display unit of the axis, at once when it changes
        // (a unit without a usable factor keeps the one before).
        image.SetDepthScale(static_cast<float>(GetQuantityConversionFactor(kQuantityMeters, vp.VP_Unit)));
        const float scale = image.GetDepthScale();
        image.Setup(m_nStartDepth, m_nEndDepth, std::max(1, m_rcPlot.Width()), std::max(1, m_rcPlot.Height()),
                    doc->AxisSpan(), track.GetAxisMode(), &track, false);
        sSystemData* wcdData = doc->GetSystemData(wcd->first);
        if (wcdData != nullptr) {
            // The correction of the newest depth (its display value less the
            // depth itself, both in the display unit) moves the pings with it.
            double offset = wcd->second.transducerOffset;
            if (!track.Samples().empty()) {
                const DisplaySample& newest = track.Samples().back();
                offset = CMarivaneDoc::GetCorrectedDepth(newest, vp.VP_Correction) -
                         static_cast<double>(newest.scale) * newest.d;
            }
            while (!wcdData->pings.empty()) {
                const int result = image.AddPing(wcdData->pings.front().get(), offset, scale, &track);
                // A ping leaves the queue when it is handled or reported not ready. Any other
                // result ends the loop with the ping still in front, so the next pass starts with
                // it.
                if (result != WaterColumnImage::kNotReady && result != WaterColumnImage::kHandled) {
                    break;
                }
                wcdData->pings.pop_front();
            }
        }
    }
    if (image.GetDib().IsEmpty()) {
        return false;
    }
    // Drops surplus pixels when the image is shrunk instead of combining their colours, which
    // would produce shades outside the palette.
    const int oldMode = dc->SetStretchBltMode(COLORONCOLOR);
    image.GetDib().Draw(dc->m_hDC, m_rcPlot.left, m_rcPlot.top, m_rcPlot.Width(), m_rcPlot.Height());
    dc->SetStretchBltMode(oldMode);
    return true;
}

void CMarivaneView::DrawGrid(CDC* dc)
{
    const CMarivaneDoc* doc = Document();
    if (m_rcClient.IsRectEmpty() || doc == nullptr || !doc->m_ViewProperties.VP_Grid) {
        return;
    }
    const DepthDisplayOptions options = OptionsOf(doc);
    const ViewProperties& vp = doc->m_ViewProperties;
    dc->IntersectClipRect(&m_rcClip);
    // The grid has a height of its own, 2000 units whatever the depth range, so its lines stay at
    // quarters of the plot while the depths change.
    SetupMapping(dc, m_rcPlot, 0.0, m_rcPlot.right, -2000.0, 0.0);
    const int right = ToLogical(MapX(m_rcPlot.right));
    {
        PenScope wing(dc, GetS52Color(vp.colors[2], options.scheme));
        for (const double height : {0.0, -500.0, -1000.0, -1500.0}) {
            const int y = ToLogical(MapY(height));
            dc->MoveTo(0, y);
            dc->LineTo(right, y);
        }
    }
    {
        // Drawn after the other lines because it covers the one already drawn at -1000, the middle
        // of the plot.
        PenScope main(dc, GetS52Color(vp.colors[1], options.scheme));
        const int y = ToLogical(MapY(-1000.0));
        dc->MoveTo(0, y);
        dc->LineTo(right, y);
    }
    RestoreMapping(dc);
}

// Draws each shown system that has data, oldest sample first. It needs the document lock, and
// leaves its clip region in place for the caller to undo.
void CMarivaneView::DrawDepthSeries(CDC* dc)
{
    CMarivaneDoc* doc = Document();
    if (doc->m_SelectedSystems.begin() == doc->m_SelectedSystems.end()) {
        return;
    }
    const DepthDisplayOptions options = OptionsOf(doc);
    const ViewProperties& vp = doc->m_ViewProperties;
    const double span = doc->AxisSpan();
    dc->IntersectClipRect(&m_rcClip);
    // The end depth is passed as y0 and the start depth as y1, which puts the start depth at the
    // top edge. OnMouseMove uses the same arguments, so the two must change together.
    SetupMapping(dc, m_rcPlot, 0.0, span, m_nEndDepth, m_nStartDepth);
    // Asked after SetupMapping because the answer depends on the extents it sets.
    const bool pixels = MappingKeepsPixels(dc);
    std::vector<POINT> points;
    std::vector<COLORREF> colours;
    for (const auto& [id, entry] : doc->m_SelectedSystems) {
        sSystemData* data = entry.show ? doc->GetSystemData(id) : nullptr;
        if (data == nullptr) {
            continue;
        }
        const auto& samples = data->track.Samples();
        points.resize(samples.size()); // every point is written by the mapping
        const int count = MapSamplesToPoints(data->track, points.data(), vp.VP_Mode == 1, span);
        const COLORREF colour = GetS52Color(entry.monoColor, options.scheme);
        colours.clear();
        if (vp.VP_RainbowColor) {
            // Neighbouring samples often share their depth: its colour is taken once.
            colours.reserve(samples.size());
            std::uint64_t lastDepth = 0;
            COLORREF lastColour = 0;
            for (const DisplaySample& s : samples) {
                const double depth = CMarivaneDoc::GetCorrectedDepth(s, vp.VP_Correction);
                // Comparing bits instead of values lets a run of identical NaN depths reuse its
                // colour too, as NaN never equals itself.
                const auto bits = std::bit_cast<std::uint64_t>(depth);
                // The empty test is needed for the first sample: a depth of 0.0 has the same bits
                // as the initial lastDepth and would otherwise take the initial colour, black.
                if (colours.empty() || bits != lastDepth) {
                    lastColour = ScaleColourOf(depth);
                    lastDepth = bits;
                }
                colours.push_back(lastColour);
            }
        }
        if (pixels) {
            DrawSeriesInPixels(dc, points.data(), count, colour, vp.VP_RainbowColor ? colours.data() : nullptr);
        } else {
            DrawSeriesInLogicalUnits(dc, points.data(), count, colour, vp.VP_RainbowColor ? colours.data() : nullptr);
        }
        if (!samples.empty()) {
            // The readout counts back from this time. With several systems shown, the last one in
            // the iteration that has samples sets it.
            m_NewestDrawnTime = samples.back().time;
        }
    }
    RestoreMapping(dc);
}

// Tells whether the series may be converted to device pixels and drawn there, where repeated
// points can be dropped.
bool CMarivaneView::MappingKeepsPixels(CDC* dc)
{
    // MFC converts coordinates with the attribute context but draws on the output one. Where they
    // differ, as in print preview, converted pixels would not fit the output.
    if (dc->m_hDC != dc->m_hAttribDC) {
        return false;
    }
    const CSize window = dc->GetWindowExt();
    const CSize viewport = dc->GetViewportExt();
    // True when a logical unit is no larger than a pixel: 1000 units over 800 pixels pass, over
    // 2000 pixels they do not. Absolute values are needed because the viewport height is negative.
    return std::llabs(viewport.cx) <= std::llabs(window.cx) && std::llabs(viewport.cy) <= std::llabs(window.cy);
}

// The general path, for device contexts where pixels cannot be used. A change to what the line and
// dot options draw has to be made in DrawSeriesInPixels as well.
void CMarivaneView::DrawSeriesInLogicalUnits(CDC* dc, const POINT* points, int count, COLORREF colour,
                                             const COLORREF* colours)
{
    const ViewProperties& vp = Document()->m_ViewProperties;
    if (colours == nullptr) {
        PenScope pen(dc, colour);
        if (vp.VP_Lines) {
            if (count > 0) {
                dc->Polyline(points, count);
            }
        } else if (!vp.VP_BigDots) {
            for (int i = 0; i < count; ++i) {
                dc->SetPixelV(points[i].x, points[i].y, colour);
            }
        }
        if (vp.VP_BigDots) {
            for (int i = 0; i < count; ++i) {
                DrawBigDot(dc, points[i].x, points[i].y, colour, 2);
            }
        }
        return;
    }
    if (vp.VP_Lines) {
        for (int i = 0; i < count; ++i) {
            // A pen has one colour, so each segment gets its own, that of the point it ends at.
            // The current position survives the change of pen, and the first point only sets it.
            PenScope pen(dc, colours[i]);
            if (i == 0) {
                dc->MoveTo(points[0].x, points[0].y);
            } else {
                dc->LineTo(points[i].x, points[i].y);
            }
        }
    }
    // Lines alone draw no dots; dots alone are of radius 1 unless big.
    if (!vp.VP_Lines || vp.VP_BigDots) {
        const int radius = vp.VP_BigDots ? 2 : 1;
        for (int i = 0; i < count; ++i) {
            DrawBigDot(dc, points[i].x, points[i].y, colours[i], radius);
        }
    }
}

// Draws the series with far fewer GDI calls by working in pixels. It overwrites the caller's
// points with device coordinates, so they cannot be used as logical ones afterwards.
void CMarivaneView::DrawSeriesInPixels(CDC* dc, POINT* points, int count, COLORREF colour, const COLORREF* colours)
{
    const ViewProperties& vp = Document()->m_ViewProperties;
    // Has to come before the switch to MM_TEXT, since the conversion uses the mapping still in
    // force.
    dc->LPtoDP(points, count);
    // The restore at the end brings back the logical mapping that the next system's series needs.
    const int saved = dc->SaveDC();
    dc->SetMapMode(MM_TEXT);
    dc->SetWindowOrg(0, 0);
    dc->SetViewportOrg(0, 0);
    if (colours == nullptr) {
        count = DropRepeats(points, nullptr, count, points, nullptr, false);
        PenScope pen(dc, colour);
        if (vp.VP_Lines) {
            if (count > 1) {
                dc->Polyline(points, count);
            }
        } else if (!vp.VP_BigDots) {
            for (int i = 0; i < count; ++i) {
                dc->SetPixelV(points[i].x, points[i].y, colour);
            }
        }
        if (vp.VP_BigDots) {
            FillSquares(dc, points, count, colour, nullptr, 2);
        }
    } else {
        // Filled by DropRepeats before they are read: left uninitialised.
        const std::unique_ptr<POINT[]> kept(new POINT[static_cast<std::size_t>(std::max(count, 1))]);
        const std::unique_ptr<COLORREF[]> keptColours(new COLORREF[static_cast<std::size_t>(std::max(count, 1))]);
        if (vp.VP_Lines) {
            // Segment i ends at point i and takes its colour; a run of
            // segments of one colour is one polyline.
            const int n = DropRepeats(points, colours, count, kept.get(), keptColours.get(), false);
            // For kept colours A B B C, the first run joins points 0 to 2 in B and the second
            // joins points 2 and 3 in C. Each run starts at the point before it, so the line has
            // no gaps, and the first point's colour is not used.
            for (int i = 1; i < n;) {
                int end = i + 1;
                while (end < n && keptColours[end] == keptColours[i]) {
                    ++end;
                }
                PenScope pen(dc, keptColours[i]);
                dc->Polyline(kept.get() + i - 1, end - i + 1);
                i = end;
            }
        }
        if (!vp.VP_Lines || vp.VP_BigDots) {
            // Starts again from the full list because dots have a stricter rule: a repeat in
            // another colour must stay, as it is painted over the earlier dot and decides what is
            // seen.
            const int n = DropRepeats(points, colours, count, kept.get(), keptColours.get(), true);
            FillSquares(dc, kept.get(), n, 0, keptColours.get(), vp.VP_BigDots ? 2 : 1);
        }
    }
    dc->RestoreDC(saved);
}

// Fills all squares in one GradientFill call, with the same colour at both corners so that each
// comes out solid. Points must be in device pixels under an identity mapping, as
// DrawSeriesInPixels sets up.
void CMarivaneView::FillSquares(CDC* dc, const POINT* points, int count, COLORREF colour, const COLORREF* colours,
                                int radius)
{
    if (count <= 0) {
        return;
    }
    std::vector<TRIVERTEX> corners(2 * static_cast<std::size_t>(count));
    std::vector<GRADIENT_RECT> squares(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const COLORREF c = colours != nullptr ? colours[i] : colour;
        // GradientFill takes 16-bit channels with the colour in the high byte, so 0x80 becomes
        // 0x8000.
        const auto red = static_cast<COLOR16>(GetRValue(c) << 8);
        const auto green = static_cast<COLOR16>(GetGValue(c) << 8);
        const auto blue = static_cast<COLOR16>(GetBValue(c) << 8);
        const auto k = static_cast<std::size_t>(i);
        // The right and bottom edges are not painted: radius 2 at (100, 50) runs from (98, 48) to
        // (102, 52) and fills 4 by 4 pixels.
        corners[2 * k] = TRIVERTEX{points[i].x - radius, points[i].y - radius, red, green, blue, 0};
        corners[2 * k + 1] = TRIVERTEX{points[i].x + radius, points[i].y + radius, red, green, blue, 0};
        squares[k] = GRADIENT_RECT{static_cast<ULONG>(2 * k), static_cast<ULONG>(2 * k + 1)};
    }
    ::GradientFill(dc->m_hDC, corners.data(), static_cast<ULONG>(corners.size()), squares.data(),
                   static_cast<ULONG>(squares.size()), GRADIENT_FILL_RECT_H);
}

// Sizes the dot in device pixels and converts the square back, so it looks equally large whatever
// the mapping's scale.
void CMarivaneView::DrawBigDot(CDC* dc, int x, int y, COLORREF colour, int radius)
{
    POINT p{x, y};
    dc->LPtoDP(&p);
    RECT square{p.x - radius, p.y - radius, p.x + radius, p.y + radius};
    dc->DPtoLP(&square);
    dc->FillSolidRect(&square, colour);
}

// Draws a vertical line and a rotated label for each fix. Positions are measured from the focus
// system's newest sample, so without focus data nothing is drawn. The caller holds the document
// lock and undoes the clip.
void CMarivaneView::DrawFixAnnotations(CDC* dc)
{
    CMarivaneDoc* doc = Document();
    const ViewProperties& vp = doc->m_ViewProperties;
    if (!vp.VP_Annotation || doc->m_Fixes.empty()) {
        return;
    }
    auto focus = doc->m_SelectedSystems.FindFocus();
    sSystemData* focusData = focus != doc->m_SelectedSystems.end() ? doc->GetSystemData(focus->first) : nullptr;
    if (focusData == nullptr || focusData->track.Samples().empty()) {
        return;
    }
    const DisplaySampleTrack& track = focusData->track;
    std::vector<double> positions;
    const bool distanceAxis = vp.VP_Mode == 1;
    if (distanceAxis) {
        std::vector<CZAVTime> times;
        for (const FixRecord& fix : doc->m_Fixes) {
            times.push_back(fix.time);
        }
        // DistancesOf gets the times in the order of the fixes, and `k` below pairs each result
        // with its fix again.
        positions = track.DistancesOf(times);
    }
    const CZAVTime reference = track.GetNewestTime();
    const double span = doc->AxisSpan();
    const DepthDisplayOptions options = OptionsOf(doc);
    dc->IntersectClipRect(&m_rcClip);
    // The y window is the plot's own pixel rows, so the product of ratio and factor is the number
    // of logical units in a pixel.
    SetupMapping(dc, m_rcPlot, 0.0, span, m_rcPlot.top, m_rcPlot.bottom);
    CFont font;
    // Twelve pixels high, with the units per pixel cut to a whole number first. The angles are in
    // tenths of a degree, so 900 is a quarter turn.
    font.CreateFont(static_cast<int>(m_dYRatio * m_dYFactor) * 12, 0, 900, 900, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0,
                    FF_SWISS, "Arial");
    CFont* oldFont = dc->SelectObject(&font);
    const COLORREF colour = GetS52Color(vp.colors[3], options.scheme);
    const COLORREF oldText = dc->SetTextColor(colour);
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    {
        PenScope pen(dc, colour);
        // The mapping turns the plot upside down: its bottom pixel row lands
        // on the top edge.
        const int top = ToLogical(MapY(m_rcPlot.bottom));
        const int bottom = ToLogical(MapY(m_rcPlot.top));
        std::size_t k = 0;
        for (const FixRecord& fix : doc->m_Fixes) {
            // A fix later than the newest sample gets a negative position and falls beyond the
            // right edge, where the clip hides it; one older than the span falls off the left
            // side.
            const double position = distanceAxis ? (k < positions.size() ? positions[k] : 0.0) : reference - fix.time;
            // Counted before the skip below, so a fix that is not drawn does not shift the
            // distances of those after it.
            ++k;
            const double mapped = MapX(span - position);
            // ToLogical would turn NaN into 0 and draw the fix at the left edge, so such a fix is
            // left out.
            if (!std::isfinite(mapped)) {
                continue;
            }
            const int x = ToLogical(mapped);
            CString label;
            label.Format("  FIX %d : %s", fix.fixNumber, FormatTimeOfDay(fix.time, 2, ':').GetString());
            // The mapping points the y axis up, so the escapement turns the
            // text clockwise on screen: from the top edge it reads down along
            // the line, inside the plot, its cell left of the line.
            dc->MoveTo(x, top);
            dc->TextOut(x, top, label);
            // TextOut leaves the current position alone by default, so the line still starts at
            // the top edge.
            dc->LineTo(x, bottom);
        }
    }
    dc->SetBkMode(oldMode);
    dc->SetTextColor(oldText);
    // Takes the local font out of the device context before it is destroyed at the end of the
    // method.
    dc->SelectObject(oldFont);
    RestoreMapping(dc);
}

// ---- Mouse readout and context menu ------------------------------------------------

bool CMarivaneView::TakeReadoutTurn(std::int64_t nowMs)
{
    const std::int64_t passed = nowMs - m_nLastReadoutMs;
    if (passed <= kReadoutIntervalMs) {
        return false;
    }
    m_nLastReadoutMs = nowMs;
    return true;
}

// Reverses the series mapping. It expects a point converted under the mapping of DrawDepthSeries,
// with x from 0 to the extent and y from 0 to its negative.
void CMarivaneView::FormatCursorReadout(POINT logical, int decimals, double span, bool distanceAxis, int unitKind,
                                        CString* depthText, CString* positionText) const
{
    const double xLeft = 0.0;
    const double xRight = kLogicalExtent;
    const double yTop = 0.0;
    const double yBottom = -kLogicalExtent;
    const double x = logical.x;
    const double y = logical.y;
    // Points on the edges count as outside, just like those beyond them: the depth shows the blank
    // text and the position is cleared.
    if (!(yBottom < y && y < yTop && xLeft < x && x < xRight)) {
        depthText->LoadString(kReadoutBlankString);
        positionText->Empty();
        return;
    }
    // With a range of 10 to 50, a point a quarter of the way down reads 0.25 * 40 + 10 = 20.
    const double depth = (y / yBottom) * (static_cast<double>(m_nEndDepth) - m_nStartDepth) + m_nStartDepth;
    depthText->Format("Depth: %.*f %s", decimals, depth, GetUnitAbbr(unitKind));
    // The distance back from the right edge: three quarters across a span of 600 is 150 back.
    const double back = (xRight - x) / xRight * span;
    if (distanceAxis) {
        positionText->Format("Distance: %.*f %s", decimals, back, GetUnitAbbr());
    } else {
        // Until a series has been drawn there is no time to count back from, so the default time
        // is formatted as it is.
        const CZAVTime t = m_NewestDrawnTime == CZAVTime() ? CZAVTime() : m_NewestDrawnTime - back;
        positionText->Format("Time: %s", FormatLocaleTime(t, "HH:mm:ss").GetString());
    }
}

void CMarivaneView::OnMouseMove(UINT flags, CPoint point)
{
    CMarivaneDoc* doc = Document();
    auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    // The turn is asked for first, so it is used up even when the document or the frame turns out
    // to be missing.
    if (TakeReadoutTurn(NowMs()) && doc != nullptr && frame != nullptr) {
        CDC* dc = GetDC();
        if (dc != nullptr) {
            const double span = doc->AxisSpan();
            SetupMapping(dc, m_rcPlot, 0.0, span, m_nEndDepth, m_nStartDepth);
            // Converts a copy, since the base class at the end still needs the point in client
            // coordinates.
            POINT logical = point;
            dc->DPtoLP(&logical);
            RestoreMapping(dc);
            ReleaseDC(dc);
            const ViewProperties& vp = doc->m_ViewProperties;
            CString depthText;
            CString positionText;
            FormatCursorReadout(logical, OptionsOf(doc).decimals, span, vp.VP_Mode == 1, vp.VP_Unit == 0 ? 1 : 2,
                                &depthText, &positionText);
            frame->SetStatusText(depthText, 1);
            frame->SetStatusText(positionText, 2);
        }
    }
    CDspView::OnMouseMove(flags, point);
}

// Loads the menu, gives its items the tool-bar images and sets the check marks from the document's
// view properties. True means that the first submenu exists, which OnRButtonUp relies on.
bool CMarivaneView::PrepareContextMenu(CBitmapMenu& menu, UINT menuId) const
{
    if (!menu.LoadMenuResource(menuId)) {
        return false;
    }
    // The items show the images of the tool-bar commands.
    {
        CCommandSet commands;
        CToolbarDefinitionZavResource definition(&commands, GetCommandLineArguments());
        commands.DefineToolbars(&definition);
        const UINT toolbars[] = {CCommandSet::kMainToolbar, 0};
        std::vector<UINT> ids;
        CImageList* images = definition.CreateToolbarsImageList(toolbars, ids);
        AttachToolbarImagesToMenu(&menu, ids, images);
        // The list came from the definition and goes back to it while both are still in scope,
        // once the menu has been given the images.
        definition.ReleaseImageList(images);
    }
    CMenu* popup = menu.GetSubMenu(0);
    const CMarivaneDoc* doc = Document();
    if (popup == nullptr) {
        return false;
    }
    // Without a document the check marks show the default properties.
    const ViewProperties vp = doc != nullptr ? doc->m_ViewProperties : ViewProperties{};
    auto check = [popup](UINT command, bool on) {
        popup->CheckMenuItem(command, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
    };
    check(32782, vp.VP_Annotation != 0);
    check(32773, vp.VP_AutoRange != 0);
    check(32776, vp.VP_Grid != 0);
    check(32774, vp.VP_Lines != 0);
    check(32783, vp.VP_BigDots != 0);
    // These three commands stand for the correction modes 0, 1 and 2, so at most one of them is
    // checked.
    check(32794, vp.VP_Correction == 0);
    check(32795, vp.VP_Correction == 1);
    check(32796, vp.VP_Correction == 2);
    return true;
}

void CMarivaneView::OnRButtonUp(UINT flags, CPoint point)
{
    CBitmapMenu menu;
    if (PrepareContextMenu(menu)) {
        // The menu is placed in screen coordinates, while the mouse message gives client ones. The
        // original point is kept for the base class.
        CPoint screen = point;
        ::ClientToScreen(GetSafeHwnd(), &screen);
        menu.GetSubMenu(0)->TrackPopupMenu(TPM_RIGHTBUTTON, screen.x, screen.y, this);
    }
    CDspView::OnRButtonUp(flags, point);
}
