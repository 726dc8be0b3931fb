// Fuzz target of the snippet settings' readers of outside bytes: the input as
// block 36 of a template block file, as the archive form of one settings
// object and as the archive form of the array. Loading failures are caught
// inside the readers; nothing may leave them or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/mfc/archive.h"
#include "platform/mfc/mem_file.h"
#include "survey_config/lists/snippet_settings.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

using zav_fuzz::Check;

template <class Object>
void LoadArchive(CMemFile& file, Object& object)
{
    file.Seek(0, CFile::begin);
    CArchive ar(&file, CArchive::load);
    object.Serialize(ar);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CMemFile file;
    if (size > 0) {
        file.Write(data, static_cast<UINT>(size));
    }
    CSnippetSettingsArray fromBlock;
    file.Seek(static_cast<LONGLONG>(file.GetLength() < 4 ? file.GetLength() : 4), CFile::begin);
    fromBlock.ReadFromFile(file);
    Check(static_cast<ULONGLONG>(fromBlock.GetCount()) * 1 <= file.GetLength());
    CMemFile out;
    fromBlock.WriteToFile(out);
    Check(out.GetLength() == 8 + static_cast<ULONGLONG>(fromBlock.GetCount()) * sizeof(sSnippetSettings));

    CSnippetSettings object;
    LoadArchive(file, object);
    CSnippetSettingsArray array;
    LoadArchive(file, array);
    Check(static_cast<ULONGLONG>(array.GetCount()) * CSnippetSettings::kMinArchiveBytes <= file.GetLength());
    return 0;
}
