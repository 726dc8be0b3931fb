// Fuzz target of the records that come back from a settings store as byte
// values: the input's first byte picks the dock-state entries of a frame's
// layout (read from a loading archive; entries read store and read back the
// same) or the window placement and the display record (filled from the
// stored bytes over a record holding other values).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "foundation/settings/bar_state_framework.h"
#include "foundation/settings/display_settings_record.h"
#include "foundation/settings/dock_state_serializer.h"
#include "platform/mfc/archive.h"
#include "platform/mfc/exception.h"
#include "platform/mfc/mem_file.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

using zav_fuzz::Check;

bool Same(const Zav::settings::SavedBarEntry& a, const Zav::settings::SavedBarEntry& b)
{
    return a.empty == b.empty && a.barId == b.barId && a.floating == b.floating && a.dockedIds == b.dockedIds;
}

void DockState(std::vector<BYTE> bytes)
{
    std::vector<Zav::settings::SavedBarEntry> entries;
    try {
        CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
        CArchive in(&file, CArchive::load);
        entries = Zav::settings::LoadDockStateEntries(in);
    } catch (CException* error) {
        error->Delete();
        return;
    }
    CMemFile stored;
    {
        CArchive out(&stored, CArchive::store);
        Zav::settings::StoreDockStateEntries(out, entries);
        out.Close();
    }
    stored.SeekToBegin();
    CArchive in(&stored, CArchive::load);
    const std::vector<Zav::settings::SavedBarEntry> back = Zav::settings::LoadDockStateEntries(in);
    Check(back.size() == entries.size());
    for (std::size_t i = 0; i < back.size(); ++i) Check(Same(back[i], entries[i]));
}

void Records(const BYTE* bytes, std::size_t count)
{
    WINDOWPLACEMENT placement{};
    placement.showCmd = 7;
    Zav::settings::FromStoredBytes(bytes, count, placement);
    const auto placement_bytes = Zav::settings::ToStoredBytes(placement);
    Check(placement_bytes.size() == Zav::settings::kWindowPlacementSize);

    DisplaySettingsRecord record{};
    record.refreshRate = 0.5f;
    Zav::settings::FromStoredBytes(bytes, count, record);
    const auto record_bytes = Zav::settings::ToStoredBytes(record);
    // The stored form of what was read holds the stored bytes, the length
    // field apart.
    for (std::size_t i = 4; i < count && i < record_bytes.size(); ++i) Check(record_bytes[i] == bytes[i]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    if (data[0] & 1)
        Records(data + 1, size - 1);
    else
        DockState(std::vector<BYTE>(data + 1, data + size));
    return 0;
}
