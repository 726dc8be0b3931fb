// Fuzz target of the motion ring buffer's shared-memory readers: any bytes
// become the tables of a real shared-memory buffer (ids, ring or plain, slot
// counts, record sizes, record counts and data as the input says), then the
// whole-table refill (type 49), the single-record reads (type 40), the means
// and the attitude lookups over what was loaded run on them.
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
#include "survey_config/lists/obs_def.h"
#include "survey_config/ringbuffers/vru_ring_buffer.h"
#include "tests/fuzz/shm_tables_fuzz_input.h"
#include "tools/table_writer.h"

using namespace zav_fuzz::shm_tables;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WriterAndReader& shared = SharedBuffers("fv");
    Zav::tools::TableWriter& writer = shared.writer;
    Input input(data, size);
    static constexpr std::int32_t kIds[] = {49, 40, 11, 7};
    WriteTables(writer, input, kIds, 40, 300, 4096);
    const std::int32_t id = static_cast<std::int32_t>(input.Take(4));
    const int capacity = static_cast<int>(input.Take(1) % 16);
    const int options = static_cast<int>(input.Take(1) % 4);
    const std::uint32_t settings = input.Take(1);

    CIpcBuffer& reader = shared.reader;
    CVRURingBuffer buffer(capacity);
    buffer.SetOptions(options);
    buffer.SetMaxGap(static_cast<double>(settings % 8));
    buffer.SetMeanWindow(static_cast<double>((settings >> 3) % 4));
    buffer.SetHeaveDelay(((settings >> 5) % 4) * 0.25);
    if (settings & 0x80) {
        sObsDef heave{};
        heave.Type = 48;
        buffer.SetLeverArm(1.0, 2.0, 3.0, &heave);
    }
    buffer.UpdateFromSharedMemory(id, reader, false);
    Check(buffer.GetCount() <= capacity);
    Check(!reader.IsLocked());
    sVruBufEntry entry{};
    if (buffer.AddFromSharedMemory(id, reader, entry) != 0) {
        Check(buffer.GetCount() <= capacity);
    }
    Check(!reader.IsLocked());
    if (CVRURingBuffer::ReadFromSharedMemory(id, reader, entry)) {
        // A record handed over is one of the id asked for (its int32 at 16).
        std::int32_t found = 0;
        std::memcpy(&found, reinterpret_cast<const unsigned char*>(&entry) + 16, sizeof found);
        Check(found == id);
    }
    Check(!reader.IsLocked());

    double means[4] = {};
    buffer.GetNewestMeans(means[0], means[1], means[2], means[3]);
    const sObsDef pitch{};
    CZAVTime first;
    CZAVTime last;
    if (buffer.GetTimeRange(first, last) > 0) {
        for (const CZAVTime& t : {first, last, first - 1.0, last + 0.5}) {
            double values[9] = {};
            int order = 0;
            int mask = 0;
            buffer.GetAttitudeAt(t, &pitch, &pitch, &pitch, &values[0], &values[1], &values[2], &values[3],
                                 &values[4], &values[5], &order, &mask, &values[6], &values[7], &values[8]);
            Check((mask & ~7) == 0);
        }
    }
    return 0;
}
