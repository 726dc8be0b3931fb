// Bounded selection of a beam entry.
#include "survey_config/records/beam_entries.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "survey_config/records/record_types.h"

// Turns a beam number or index into a pointer to one entry inside the caller's record.
// SelectBeamEntry clamps the beam to the record's count and passes it on as a zero-based index;
// BeamEntryAt then checks type, count and held bytes. The pointer lives only as long as the
// caller's buffer.
const sEchoSounderBeamEntry* BeamEntryAt(int type, const void* record, std::size_t length, long long index)
{
    if ((type != eIpcMultibeam && type != eIpcMultiTransducer) || record == nullptr ||
        length < sizeof(sBeamRecordHead)) {
        return nullptr;
    }
    std::int32_t count = 0;
    std::memcpy(&count, static_cast<const unsigned char*>(record) + offsetof(sBeamRecordHead, BeamCount),
                sizeof count);
    if (count <= 0 || index < 0 || index >= count) {
        return nullptr;
    }
    // Division drops a partly held last entry. The length check above keeps the subtraction from
    // wrapping.
    const std::size_t held = (length - sizeof(sBeamRecordHead)) / sizeof(sEchoSounderBeamEntry);
    if (static_cast<unsigned long long>(index) >= held) {
        return nullptr;
    }
    return reinterpret_cast<const sEchoSounderBeamEntry*>(static_cast<const unsigned char*>(record) +
                                                          sizeof(sBeamRecordHead) +
                                                          static_cast<std::size_t>(index) * sizeof(sEchoSounderBeamEntry));
}

const sEchoSounderBeamEntry* SelectBeamEntry(int type, const void* record, std::size_t length, int beam)
{
    if (beam < 1 || record == nullptr || length < sizeof(sBeamRecordHead)) {
        return nullptr;
    }
    std::int32_t count = 0;
    std::memcpy(&count, static_cast<const unsigned char*>(record) + offsetof(sBeamRecordHead, BeamCount),
                sizeof count);
    if (count <= 0) {
        return nullptr;
    }
    // A beam beyond the count selects the last one: beam 9 of 5 gives index 4.
    return BeamEntryAt(type, record, length, static_cast<long long>(std::min(count, beam)) - 1);
}
