// Fuzz target of the navigation ring buffer's shared-memory readers: any
// bytes become the tables of a real shared-memory buffer (ids, ring or plain,
// slot counts, record sizes, record counts and data as the input says), then
// the whole-table refill, the single-record reads of values, positions and
// depths and the lookups over what was loaded run on them.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ipc/ipc_buffer.h"
#include "survey_config/records/live_records.h"
#include "survey_config/ringbuffers/nav_ring_buffer.h"
#include "tests/fuzz/shm_tables_fuzz_input.h"
#include "tools/table_writer.h"

using namespace zav_fuzz::shm_tables;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WriterAndReader& shared = SharedBuffers("fz");
    Zav::tools::TableWriter& writer = shared.writer;
    Input input(data, size);
    static constexpr std::int32_t kIds[] = {86, 11, 35, 48, 7};
    WriteTables(writer, input, kIds, 40, 300, 4096);
    const std::int32_t id = static_cast<std::int32_t>(input.Take(4));
    const int capacity = static_cast<int>(input.Take(1) % 16);
    const int options = static_cast<int>(input.Take(1) % 4);

    CIpcBuffer& reader = shared.reader;
    CNavRingBuffer buffer(capacity);
    buffer.SetOptions(options);
    buffer.SetMaxGap(static_cast<double>(input.Take(1) % 8));
    buffer.UpdateFromSharedMemory(id, reader, false);
    Check(buffer.GetCount() <= capacity);
    Check(!reader.IsLocked());
    sNavBufEntry entry{};
    for (int type : {11, 35, 48, 86}) {
        if (buffer.AddFromSharedMemory(id, reader, entry, type) != 0) {
            Check(buffer.GetCount() <= capacity);
        }
    }
    sPositionRecord position{};
    CNavRingBuffer::ReadPositionRecord(id, reader, position);
    Check(!reader.IsLocked());

    std::vector<const sNavBufEntry*> around;
    CZAVTime first;
    CZAVTime last;
    if (buffer.GetTimeRange(first, last) > 0) {
        for (const CZAVTime& t : {first, last, first - 1.0, last + 0.5}) {
            double value = 0;
            buffer.GetValueAt(t, nullptr, value, 0, 0, -1);
            Check(buffer.GetEntriesBetween(t, t, around, 15) <= buffer.GetCount());
        }
    }
    Check(buffer.GetAllEntries(around) == buffer.GetCount());
    return 0;
}
