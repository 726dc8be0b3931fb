// The XML settings store keeps a frame's docking layout as bytes: the frame's
// dock state serialised into an archive. What the store needs of the
// framework for that (take the frame's dock state into an archive, read one
// back and apply it) is this interface, which the user-interface layer
// implements beside IBarStateFramework. The bytes only travel between the
// store's write and its read, so their layout is the framework's own; the
// list form of SavedBarEntry below serves the headless default and any
// framework that keeps its layouts as such entries.
#pragma once

#include "foundation/settings/bar_state_framework.h"
#include "platform/mfc/archive.h"

#include <vector>

class CFrameWnd;

namespace Zav::settings {

class IDockStateSerializer {
 public:
  virtual ~IDockStateSerializer() = default;
  // Serialises the frame's current docking layout into `archive` (a storing
  // archive): CFrameWnd::GetDockState, then the dock state's Serialize.
  virtual void StoreDockState(CFrameWnd* frame, CArchive& archive) = 0;
  // Serialises a new dock state from `archive` (a loading archive) and applies
  // it to the frame (CFrameWnd::SetDockState). A damaged layout throws (a
  // CArchiveException, or what the archive throws) before anything is applied,
  // so the frame keeps its layout.
  virtual void LoadDockState(CFrameWnd* frame, CArchive& archive) = 0;
};

// The serializer in use: the installed one, or the headless default, which
// stores an empty layout (a frame without bars) and, on loading, decodes the
// layout (so a damaged one throws) and applies nothing.
IDockStateSerializer& DockStateSerializer();

// Installs `serializer` (not owned; it must outlive its use) for every later
// call and returns the one installed before (null for the headless default).
// Null restores the headless default.
IDockStateSerializer* SetDockStateSerializer(IDockStateSerializer* serializer);

// A layout as a list of bar entries in an archive: the version (LONG 1), the
// entry count, then per entry its empty flag (BYTE 0/1), bar id (DWORD),
// floating flag (BYTE 0/1), and the docked ids (a count, then DWORDs).
void StoreDockStateEntries(CArchive& archive, const std::vector<SavedBarEntry>& entries);

// Reads what StoreDockStateEntries wrote. Throws CArchiveException: badSchema
// for another version, badIndex for a flag byte other than 0 or 1, endOfFile
// for data that ends early or a count the data cannot hold.
std::vector<SavedBarEntry> LoadDockStateEntries(CArchive& archive);

}  // namespace Zav::settings
