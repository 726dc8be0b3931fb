// The dock-state serializer hook with its headless default, and the list
// form of a layout's bar entries in an archive.
#include "foundation/settings/dock_state_serializer.h"

#include "platform/mfc/archive_exception.h"

namespace Zav::settings {
namespace {

// Written first and compared for equality on loading, so a change to the order or width of the
// stored fields needs a new number here and in the loader's check.
constexpr LONG kEntriesVersion = 1;
// Smallest stored entry: two flags, an id and an empty docked-id count.
constexpr std::size_t kMinEntryBytes = 1 + 4 + 1 + 2;

// Without a user interface there are no bars: the layout is empty.
class HeadlessDockStateSerializer : public IDockStateSerializer {
 public:
  void StoreDockState(CFrameWnd* /*frame*/, CArchive& archive) override { StoreDockStateEntries(archive, {}); }
  // The decoded entries are dropped; the call still moves the archive past the layout and lets a
  // damaged one throw.
  void LoadDockState(CFrameWnd* /*frame*/, CArchive& archive) override { LoadDockStateEntries(archive); }
};

HeadlessDockStateSerializer& Headless() {
  static HeadlessDockStateSerializer headless;
  return headless;
}

// Returns a reference to the pointer itself, so SetDockStateSerializer can assign through it. The
// pointer is plain, not atomic, so installing must not overlap with use on another thread.
IDockStateSerializer*& InstalledDockStateSerializer() {
  static IDockStateSerializer* installed = nullptr;
  return installed;
}

// A byte above 1 cannot come from StoreDockStateEntries, so it is treated as damage rather than
// read as true.
bool ReadFlag(CArchive& archive) {
  BYTE flag = 0;
  archive >> flag;
  if (flag > 1) AfxThrowArchiveException(CArchiveException::badIndex);
  return flag == 1;
}

}  // namespace

IDockStateSerializer& DockStateSerializer() {
  IDockStateSerializer* installed = InstalledDockStateSerializer();
  return installed != nullptr ? *installed : Headless();
}

IDockStateSerializer* SetDockStateSerializer(IDockStateSerializer* serializer) {
  IDockStateSerializer* previous = InstalledDockStateSerializer();
  InstalledDockStateSerializer() = serializer;
  return previous;
}

void StoreDockStateEntries(CArchive& archive, const std::vector<SavedBarEntry>& entries) {
  archive << kEntriesVersion;
  archive.WriteCount(entries.size());
  for (const SavedBarEntry& entry : entries) {
    // The casts fix the stored widths at one byte per flag and a DWORD for the id;
    // LoadDockStateEntries must read the same widths in the same order.
    archive << static_cast<BYTE>(entry.empty ? 1 : 0) << static_cast<DWORD>(entry.barId)
            << static_cast<BYTE>(entry.floating ? 1 : 0);
    archive.WriteCount(entry.dockedIds.size());
    for (DWORD id : entry.dockedIds) archive << id;
  }
}

std::vector<SavedBarEntry> LoadDockStateEntries(CArchive& archive) {
  LONG version = 0;
  archive >> version;
  if (version != kEntriesVersion) AfxThrowArchiveException(CArchiveException::badSchema);
  const DWORD_PTR count = archive.ReadCount();
  // Checked before the vector is sized, so a damaged count throws instead of causing a huge
  // allocation. An entry takes at least 8 bytes, so a count of 100 needs 800 bytes of data.
  archive.CheckLoadCount(count, kMinEntryBytes);
  std::vector<SavedBarEntry> entries(count);
  for (SavedBarEntry& entry : entries) {
    entry.empty = ReadFlag(archive);
    DWORD id = 0;
    archive >> id;
    entry.barId = id;
    entry.floating = ReadFlag(archive);
    const DWORD_PTR docked = archive.ReadCount();
    // The same guard for the inner list, at four bytes per id, ahead of the resize.
    archive.CheckLoadCount(docked, sizeof(DWORD));
    entry.dockedIds.resize(docked);
    for (DWORD& docked_id : entry.dockedIds) archive >> docked_id;
  }
  // Reached only when every entry has decoded; an exception earlier discards the partly filled
  // list, so a caller never receives half a layout.
  return entries;
}

}  // namespace Zav::settings
