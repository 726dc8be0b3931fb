// The depth plot's update hints and a plain drawing of the latest depths:
// the background colour and grid of the view settings, and each shown
// system's samples in its colour, newest at the right edge, over the depth
// window of the auto range.
#include "display/app/marivane/marivane_view.h"

#include <cmath>

#include "display/app/marivane/main_frame.h"
#include "display/app/marivane/marivane_doc.h"
#include "display/controls/s52_colors.h"
#include "display/framework/dsp_locks.h"
#include "display/framework/dsp_names.h"
#include "display/framework/dsp_worker_thread.h"

using Zav::display::DocumentLockGuard;
using Zav::display::Waits;

IMPLEMENT_DYNCREATE(CMarivaneView, CDspView)

CMarivaneDoc* CMarivaneView::Document() const
{
    return dynamic_cast<CMarivaneDoc*>(GetDocument());
}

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

void CMarivaneView::OnUpdate(CView* sender, LPARAM hint, CObject* hintObject)
{
    CDspView::OnUpdate(sender, hint, hintObject);
    CMarivaneDoc* doc = Document();
    if (doc == nullptr) {
        return;
    }
    if (hint == DSP_INIT_DONE) {
        auto* frame = dynamic_cast<CDspMainFrame*>(MainFrame());
        ApplyConfigurationHint(*doc, frame != nullptr && frame->m_bFirstShow != 0);
    } else if (hint == DSP_NEW_FIX) {
        doc->AddFix();
    }
}

void CMarivaneView::DrawBackground(CDC* dc)
{
    CMarivaneDoc* doc = Document();
    const int palette = doc != nullptr ? doc->m_ProjectSettings.GetRecord().ColourPalette : 0;
    const ViewProperties vp = doc != nullptr ? doc->m_ViewProperties : ViewProperties{};
    dc->FillSolidRect(0, 0, m_rcClient.Width(), m_rcClient.Height(), GetS52Color(vp.colors[0], palette));
    if (!vp.VP_Grid) {
        return;
    }
    const COLORREF main = GetS52Color(vp.colors[1], palette);
    for (int k = 1; k < 10; ++k) {
        dc->FillSolidRect(m_rcClient.Width() * k / 10, 0, 1, m_rcClient.Height(), main);
        dc->FillSolidRect(0, m_rcClient.Height() * k / 10, m_rcClient.Width(), 1, main);
    }
}

void CMarivaneView::DrawData(CDC* dc)
{
    CMarivaneDoc* doc = Document();
    if (doc == nullptr) {
        return;
    }
    DocumentLockGuard lock(doc->m_pLock, Waits().documentLockMs);
    if (!lock.Held()) {
        return;
    }
    const int width = m_rcClient.Width();
    const int height = m_rcClient.Height();
    if (width <= 0 || height <= 0) {
        return;
    }
    int top = 0;
    int bottom = 0;
    doc->AutoRange(&top, &bottom);
    const double window = bottom > top ? static_cast<double>(bottom) - top : 1.0;
    const int palette = doc->m_ProjectSettings.GetRecord().ColourPalette;
    const ViewProperties& vp = doc->m_ViewProperties;
    const double span = vp.VP_Timespan > 0 ? vp.VP_Timespan : 60.0;
    const int dot = vp.VP_BigDots ? 5 : 3;
    for (const auto& [id, entry] : doc->m_SelectedSystems) {
        sSystemData* system = doc->GetSystemData(id);
        if (!entry.show || system == nullptr || system->track.Samples().empty()) {
            continue;
        }
        const COLORREF colour = GetS52Color(entry.monoColor, palette);
        const CZAVTime newest = system->track.GetNewestTime();
        for (const DisplaySample& sample : system->track.Samples()) {
            const double age = newest - sample.time;
            const double depth = CMarivaneDoc::GetCorrectedDepth(sample, vp.VP_Correction);
            if (!std::isfinite(age) || !std::isfinite(depth) || age > span) {
                continue;
            }
            const int x = static_cast<int>((1.0 - age / span) * (width - 1));
            const double y = (depth - top) / window * (height - 1);
            if (y < 0.0 || y > height - 1) {
                continue;
            }
            dc->FillSolidRect(x - dot / 2, static_cast<int>(y) - dot / 2, dot, dot, colour);
        }
    }
}
