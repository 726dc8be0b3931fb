// Fuzz target of the legacy catalogue text files: the input is read as a
// spheroid list file and as a datum-shift catalogue file, and the look-ups
// run over what was read.
#include <cstddef>
#include <cstdint>

#include "legacy_geodesy/datum_shifts/shift_catalogue.h"
#include "legacy_geodesy/datums/spheroid_list.h"
#include "tests/fuzz/legacy_fuzz_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto& folder = zav_fuzz::LegacyFuzzFolder();
    const std::string spheroids = zav_fuzz::WriteFuzzFile(folder / "SPHEROID.DAT", data, size);
    CSpheroidList list;
    list.LoadFile(spheroids.c_str());
    for (POSITION position = list.GetHeadPosition(); position != nullptr;) {
        const CSpheroidInfo* entry = list.GetNext(position);
        (void)list.FindById(entry->m_nCode);
        (void)list.FindByName(entry->m_strName);
        (void)list.FindByFigure(entry->m_dA, entry->m_dInverseFlattening);
        (void)entry->Matches(entry->m_dA, entry->m_dInverseFlattening, 1.0);
    }
    (void)list.Load();
    (void)GetSpheroidName(1);

    const std::string shifts = zav_fuzz::WriteFuzzFile(folder / "SHIFTS.DAT", data, size);
    SetShiftListSource(0);
    CShiftList catalogue;
    catalogue.LoadFile(shifts.c_str());
    for (POSITION position = catalogue.GetHeadPosition(); position != nullptr;) {
        const CShiftInfo* entry = catalogue.GetNext(position);
        int id = 0, type = 0, status = 0, count = 0;
        catalogue.GetInfo(entry->m_nId, &id, &type, &status, &count);
        (void)GetShiftTypeName(entry->m_nType);
    }
    (void)catalogue.Load();
    return 0;
}
