// The holder record behind a named reader/writer lock's count as another
// process may leave it: any bytes, the marker present or not, any length up
// to the record's. The holders it names (reported when a wait goes on) are
// read from fixed places only: at most one writer, else at most one id per
// reader slot, never 0 and never twice.
// Input: byte 0 bit 0 forces the marker in (else the bytes say), then the
// record's bytes (shorter input: a shorter segment, zero beyond it).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "foundation/ipc/reader_count_record.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) {
        return 0;
    }
    using Zav::ReaderCountRecord;
    // The record lies page-aligned in its view; the writer word is read atomically.
    alignas(8) unsigned char view[ReaderCountRecord::kSize] = {};
    const std::size_t length = std::min<std::size_t>(size - 1, ReaderCountRecord::kSize);
    std::memcpy(view, data + 1, length);
    if ((data[0] & 1u) != 0) {
        std::memcpy(view + ReaderCountRecord::kMarkerOffset, &ReaderCountRecord::kMarker,
                    sizeof ReaderCountRecord::kMarker);
    }
    const std::uint64_t viewSize = (data[0] & 2u) != 0 ? length : ReaderCountRecord::kSize;
    const ReaderCountRecord record(view, viewSize);
    const std::vector<std::uint32_t> holders = record.RecordedHolders();
    zav_fuzz::Check(record.TracksHolders() || holders.empty());
    zav_fuzz::Check(holders.size() <= ReaderCountRecord::kSlotCount);
    for (std::size_t i = 0; i < holders.size(); ++i) {
        zav_fuzz::Check(holders[i] != 0);
        zav_fuzz::Check(std::count(holders.begin(), holders.end(), holders[i]) == 1);
    }
    return 0;
}
