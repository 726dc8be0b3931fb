// What the settings stores need of the framework's docking layouts (a frame
// window's control bars, saved and restored under a profile name), as an
// interface the user-interface layer implements over its frame windows. The
// stores only name the profile; where a layout is kept is the framework's
// matter. Until a framework is installed (headless programs, tests), saving
// does nothing and every profile reads as an empty layout.
#pragma once

#include "platform/mfc/mfc_string.h"
#include "platform/win32/types.h"

#include <vector>

class CFrameWnd;

namespace Zav::settings {

// One entry of a saved dock state: a control bar the layout places.
struct SavedBarEntry {
  bool empty = false;             // an entry that holds nothing (a damaged layout)
  UINT barId = 0;                 // the control bar's id
  bool floating = false;          // the bar floats in a window of its own
  std::vector<DWORD> dockedIds;   // bars docked in it, in order; 0 is a row break,
                                  // an id above 0xFFFF stands for its low 16 bits
};

// What a frame has under a control-bar id.
enum class ControlBarKind { kNone, kBar, kStatusBar };

// Dock style that lets a bar dock at the bottom edge of its frame.
inline constexpr DWORD kDockBottom = 0x8000;

class IBarStateFramework {
 public:
  virtual ~IBarStateFramework() = default;
  // Saves the frame's docking layout under profile (CFrameWnd::SaveBarState).
  virtual void SaveBarState(CFrameWnd* frame, const CString& profile) = 0;
  // Applies the layout saved under profile to the frame (CFrameWnd::LoadBarState).
  virtual void LoadBarState(CFrameWnd* frame, const CString& profile) = 0;
  // The entries of the layout saved under profile, in order (CDockState::LoadState);
  // none when nothing is saved there.
  virtual std::vector<SavedBarEntry> LoadDockState(const CString& profile) = 0;
  // What the frame has under the control-bar id (CFrameWnd::GetControlBar).
  virtual ControlBarKind GetControlBar(CFrameWnd* frame, UINT id) = 0;
  // Enables docking with `style` on the frame's control bar `id` (CControlBar::EnableDocking).
  virtual void EnableDocking(CFrameWnd* frame, UINT id, DWORD style) = 0;
};

// The framework in use: the installed one, or the headless default.
IBarStateFramework& BarStateFramework();

// Installs framework (not owned; it must outlive its use) for every later
// call and returns the one installed before (null for the headless default).
// Null restores the headless default.
IBarStateFramework* SetBarStateFramework(IBarStateFramework* framework);

// Whether the layout saved under profile fits the frame: false for an empty
// entry, an entry that lists more than 256 docked ids, a bar the frame lacks
// (unless its entry floats) or a docked id the frame lacks (0 is a row break;
// ids above 0xFFFF count by their low 16 bits); true otherwise, also for no
// entries. A status bar that the layout names gets docking at the bottom
// edge enabled on the way. A null frame fits nothing.
bool VerifySavedBarState(CFrameWnd* frame, const CString& profile);

}  // namespace Zav::settings
