// The bridge between the settings stores and the window layer's control
// bars. The stores (foundation/settings) name a frame and a profile but know
// no bars; the window layer has the bars but does not know the stores. This
// adapter implements the stores' two interfaces over CFrameWnd, CDockState
// and CStatusBar, and a scoped guard installs it for as long as a display's
// frames load and save their settings.
#pragma once

#include "foundation/settings/bar_state_framework.h"
#include "foundation/settings/dock_state_serializer.h"

namespace Zav::display {

class BarStateAdapter final : public Zav::settings::IBarStateFramework, public Zav::settings::IDockStateSerializer {
public:
    // CFrameWnd::SaveBarState / LoadBarState under `profile`.
    void SaveBarState(CFrameWnd* frame, const CString& profile) override;
    void LoadBarState(CFrameWnd* frame, const CString& profile) override;
    // The layout saved under `profile` (CDockState::LoadState) as entries: a
    // docked bar is an entry of its own id; a floating bar is a floating
    // entry holding its id as its one docked bar, so a layout that floats a
    // bar the frame lacks does not fit either.
    std::vector<Zav::settings::SavedBarEntry> LoadDockState(const CString& profile) override;
    // kStatusBar for a CStatusBar (by its run-time class), kBar for another
    // control bar, kNone when the frame has no bar with that id.
    Zav::settings::ControlBarKind GetControlBar(CFrameWnd* frame, UINT id) override;
    // CControlBar::EnableDocking on the frame's bar `id`, when there is one.
    void EnableDocking(CFrameWnd* frame, UINT id, DWORD style) override;

    // GetDockState, then the dock state's Serialize into the storing archive.
    void StoreDockState(CFrameWnd* frame, CArchive& archive) override;
    // Serialize from the loading archive into a fresh CDockState, then
    // SetDockState; a damaged layout throws before the frame is touched.
    void LoadDockState(CFrameWnd* frame, CArchive& archive) override;
};

// Installs one adapter for both interfaces while it lives and puts back
// what was installed before when it goes. The framework application holds
// one from construction (before its frame's first settings load) to its
// destruction (after the last save).
class ScopedBarStateAdapter {
public:
    ScopedBarStateAdapter();
    ~ScopedBarStateAdapter();
    ScopedBarStateAdapter(const ScopedBarStateAdapter&) = delete;
    ScopedBarStateAdapter& operator=(const ScopedBarStateAdapter&) = delete;

private:
    BarStateAdapter m_adapter;
    Zav::settings::IBarStateFramework* m_previousFramework;
    Zav::settings::IDockStateSerializer* m_previousSerializer;
};

} // namespace Zav::display
