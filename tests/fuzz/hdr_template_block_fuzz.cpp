// Fuzz target of the header block of template files of any age: the first
// byte picks the upgrade mode (0, 1 or 2), the rest is the file. The read
// and the upgrade pass run over it; the file must be left as it was, every
// record must hold its id's fixed size, and what was read must write out as
// block 33 and read back as the same number of records.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/mfc/mem_file.h"
#include "platform/suite/unit_library.h"
#include "survey_config/header/hdr_list.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

using zav_fuzz::Check;

std::vector<std::uint8_t> Contents(CFile& file)
{
    const ULONGLONG position = file.GetPosition();
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(file.GetLength()));
    file.SeekToBegin();
    if (!bytes.empty()) {
        file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    }
    file.Seek(static_cast<LONGLONG>(position), CFile::begin);
    return bytes;
}

struct OwnedTemplateList : CHdrList {
    ~OwnedTemplateList() override { DeleteAll(); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) {
        return 0;
    }
    const int upgrade = data[0] % 3;
    // Step 1 of the pass sets the process-wide unit; each input starts afresh.
    Zav::suite::ScopedUnitState unit(kUnitMeter);

    CMemFile file;
    if (size > 1) {
        file.Write(data + 1, static_cast<UINT>(size - 1));
    }
    file.SeekToBegin();
    const std::vector<std::uint8_t> before = Contents(file);

    OwnedTemplateList list;
    (void)list.ReadBlock(file, false, upgrade);
    Check(Contents(file) == before);
    for (POSITION position = list.GetHeadPosition(); position != nullptr;) {
        const sHdrEntry* entry = list.GetNextEntry(position);
        Check(entry->Size >= 0);
        Check(entry->Data.size() >= static_cast<std::size_t>(entry->Size));
        Check(entry->Data.size() >= static_cast<std::size_t>(GetHdrRecordSize(entry->RecId)));
    }

    // Written back as the only block of a file, it reads back whole.
    CMemFile out;
    const std::int32_t count = 1;
    out.Write(&count, sizeof count);
    Check(list.WriteBlock(out, 0));
    out.SeekToBegin();
    OwnedTemplateList again;
    Check(again.ReadBlock(out, false, 0) || list.GetCount() == 0);
    Check(again.GetCount() == list.GetCount());
    return 0;
}
