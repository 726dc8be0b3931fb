// The stores' bar-state interfaces over the window layer's frames, bars and
// dock states.
#include "display/framework/bar_state_adapter.h"

#include "platform/ui/doc_view.h"
#include "platform/ui/dock_state.h"
#include "platform/ui/status_bar.h"

namespace Zav::display {

// Carries the settings stores' calls on to a frame and its control bars. Dock layouts pass through
// a CDockState local to each call, so nothing is kept between calls. A null frame is tolerated
// throughout. The scoped guard at the end registers one adapter under both store interfaces and
// later restores the previous pair.
void BarStateAdapter::SaveBarState(CFrameWnd* frame, const CString& profile)
{
    if (frame != nullptr) {
        frame->SaveBarState(profile);
    }
}

void BarStateAdapter::LoadBarState(CFrameWnd* frame, const CString& profile)
{
    if (frame != nullptr) {
        frame->LoadBarState(profile);
    }
}

std::vector<Zav::settings::SavedBarEntry> BarStateAdapter::LoadDockState(const CString& profile)
{
    CDockState state;
    state.LoadState(profile);
    std::vector<Zav::settings::SavedBarEntry> entries;
    for (const CControlBarInfo* info : state.m_arrBarInfo) {
        Zav::settings::SavedBarEntry entry;
        entry.barId = info->m_nBarID;
        entry.floating = info->m_bFloating != FALSE;
        if (entry.floating) {
            // Floating bar 7 becomes {7, floating, dockedIds {7}}; docked bar 7 leaves dockedIds
            // empty.
            entry.dockedIds.push_back(info->m_nBarID);
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

Zav::settings::ControlBarKind BarStateAdapter::GetControlBar(CFrameWnd* frame, UINT id)
{
    CControlBar* bar = frame != nullptr ? frame->GetControlBar(id) : nullptr;
    if (bar == nullptr) {
        return Zav::settings::ControlBarKind::kNone;
    }
    // IsKindOf also accepts classes derived from CStatusBar, so those count as status bars too.
    return bar->IsKindOf(RUNTIME_CLASS(CStatusBar)) ? Zav::settings::ControlBarKind::kStatusBar
                                                    : Zav::settings::ControlBarKind::kBar;
}

void BarStateAdapter::EnableDocking(CFrameWnd* frame, UINT id, DWORD style)
{
    if (CControlBar* bar = frame != nullptr ? frame->GetControlBar(id) : nullptr) {
        bar->EnableDocking(style);
    }
}

void BarStateAdapter::StoreDockState(CFrameWnd* frame, CArchive& archive)
{
    CDockState state;
    if (frame != nullptr) {
        frame->GetDockState(state);
    }
    // Written even without a frame, as an empty state, so the archive still holds the layout
    // LoadDockState will read.
    state.Serialize(archive);
}

void BarStateAdapter::LoadDockState(CFrameWnd* frame, CArchive& archive)
{
    CDockState state;
    // Read even without a frame, so the archive moves past the layout and later reads stay
    // aligned.
    state.Serialize(archive);
    if (frame != nullptr) {
        frame->SetDockState(state);
    }
}

// m_adapter is declared first, so it is constructed before its address is registered.
ScopedBarStateAdapter::ScopedBarStateAdapter()
    : m_previousFramework(Zav::settings::SetBarStateFramework(&m_adapter)),
      m_previousSerializer(Zav::settings::SetDockStateSerializer(&m_adapter))
{
}

// Members outlive this body, so the adapter is still valid until both registrations are undone.
// Nested guards must end in reverse order, or an older pointer is put back.
ScopedBarStateAdapter::~ScopedBarStateAdapter()
{
    Zav::settings::SetDockStateSerializer(m_previousSerializer);
    Zav::settings::SetBarStateFramework(m_previousFramework);
}

} // namespace Zav::display
