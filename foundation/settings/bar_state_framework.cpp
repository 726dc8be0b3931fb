// The installed docking framework (an atomic pointer, the headless default
// when null) and the check that a saved layout names only bars the frame has.
#include "foundation/settings/bar_state_framework.h"

#include <atomic>

namespace Zav::settings {
namespace {

// No frames, nothing saved: layouts are neither kept nor found.
class HeadlessBarStateFramework final : public IBarStateFramework {
 public:
  void SaveBarState(CFrameWnd*, const CString&) override {}
  void LoadBarState(CFrameWnd*, const CString&) override {}
  // With no entries to check, VerifySavedBarState accepts every profile for a non-null frame while
  // this default is in use.
  std::vector<SavedBarEntry> LoadDockState(const CString&) override { return {}; }
  ControlBarKind GetControlBar(CFrameWnd*, UINT) override { return ControlBarKind::kNone; }
  void EnableDocking(CFrameWnd*, UINT, DWORD) override {}
};

// The function-local static is initialised on first use, so a framework can be installed even from
// another file's static initialiser.
std::atomic<IBarStateFramework*>& InstalledBarStateFramework() {
  static std::atomic<IBarStateFramework*> installed{nullptr};
  return installed;
}

constexpr std::size_t kMaxDockedIds = 256;
constexpr DWORD kRowBreak = 0;
constexpr DWORD kIdMask = 0xFFFF;

}  // namespace

IBarStateFramework& BarStateFramework() {
  static HeadlessBarStateFramework headless;
  // Loaded once into a local, so the null test and the dereference see the same pointer even if
  // another thread installs a framework in between.
  IBarStateFramework* installed = InstalledBarStateFramework().load();
  return installed != nullptr ? *installed : headless;
}

// The exchange swaps in one atomic step, so each caller gets exactly the framework it replaced.
IBarStateFramework* SetBarStateFramework(IBarStateFramework* framework) { return InstalledBarStateFramework().exchange(framework); }

bool VerifySavedBarState(CFrameWnd* frame, const CString& profile) {
  if (frame == nullptr) return false;
  IBarStateFramework& framework = BarStateFramework();
  for (const SavedBarEntry& entry : framework.LoadDockState(profile)) {
    if (entry.empty || entry.dockedIds.size() > kMaxDockedIds) return false;
    const ControlBarKind kind = framework.GetControlBar(frame, entry.barId);
    // A floating entry may name a bar the frame lacks, but the ids docked in it are still checked
    // below.
    if (kind == ControlBarKind::kNone && !entry.floating) return false;
    // This takes effect as soon as the entry is reached and is not undone when a later id or entry
    // makes the check return false.
    if (kind == ControlBarKind::kStatusBar) framework.EnableDocking(frame, entry.barId, kDockBottom);
    for (DWORD docked : entry.dockedIds) {
      if (docked == kRowBreak) continue;
      // For example 0x1E801 is looked up as 0xE801. The row-break test above sees the unmasked
      // value, so 0x10000 is not a break and is looked up as id 0.
      const UINT id = docked > kIdMask ? (docked & kIdMask) : docked;
      if (framework.GetControlBar(frame, id) == ControlBarKind::kNone) return false;
    }
  }
  return true;
}

}  // namespace Zav::settings
