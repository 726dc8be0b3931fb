// Fuzz target of the header-record stream a controller publishes in a
// settings table: the first 4 bytes are the table's record count, the rest
// its data. Every record read is then used the way the lookups use it: found,
// counted, keyed, copied into sub-lists, deep-copied and written back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "survey_config/header/hdr_list.h"
#include "survey_config/header/hdr_sub_list.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

using zav_fuzz::Check;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Zav::BoundedBytes input(data, size);
    const std::uint32_t count = input.ReadOr<std::uint32_t>(0, 0);
    const Zav::BoundedBytes stream = input.Sub(4, size);

    CHdrList list;
    const std::uint32_t read = list.AppendFromStream(stream, count);
    Check(read <= count && static_cast<INT_PTR>(read) == list.GetCount());

    std::size_t total = 0;
    for (POSITION position = list.GetHeadPosition(); position != nullptr;) {
        const sHdrEntry* entry = list.GetNextEntry(position);
        Check(entry->Size >= 0);
        Check(entry->Data.size() >= static_cast<std::size_t>(entry->Size));
        Check(entry->Data.size() >= static_cast<std::size_t>(GetHdrRecordSize(entry->RecId)));
        total += sizeof(sHdrEntryHead) + static_cast<std::size_t>(entry->Size);
        int keys[3];
        GetHdrRecordKeys(entry->RecId, entry->pData(), &keys[0], &keys[1], &keys[2]);
        GetDataRecordId(entry);
        (void)list.FindRecord(entry->RecId, 1);
        CHdrSubList sub(entry->RecId, list, GetHdrRecordSize(entry->RecId) + 8);
    }
    Check(total <= stream.Size());

    CHdrList copy(list);
    Check(copy.GetCount() == list.GetCount());
    if (!list.IsEmpty()) {
        const sHdrEntry* first = static_cast<const sHdrEntry*>(list.GetHead());
        CHdrSubList blocks(first->RecId, list, first->Size);
        copy.ReplaceRecords(blocks, first->RecId, first->Size);
        copy.RemoveRecords(first->RecId, 0);
    }
    copy.DeleteAll();
    list.DeleteAll();
    return 0;
}
