// The display worker's hot path through a multi-block shared-memory buffer,
// each beside a plain memcpy of the same bytes: an uncontended shared lock and
// release (with the remap and layout check), reading 100-byte records, adding
// ring records, and adding a block, which copies the whole data segment.
// Run from a Release tree; buffers are named by the process id.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/ipc/multi_ipc_buffer.h"
#include "foundation/ipc/named_read_write_lock.h"
#include "platform/win32/waits.h"

namespace {

constexpr std::uint32_t kRecordSize = 100;

std::string BufferName(const char* tag)
{
    static int counter = 0;
    return "zav_bench_ipcbuf_" + std::to_string(::getpid()) + "_" + tag + "_" + std::to_string(++counter);
}

// A buffer laid out as a system's buffer: a few table blocks and one ring
// block of `slots` 100-byte records.
struct SystemBuffer {
    explicit SystemBuffer(std::uint32_t slots, const char* tag) : buffer(BufferName(tag))
    {
        buffer.LockExclusive(INFINITE);
        for (int table = 0; table < 7; ++table)
            buffer.AddBlock(table, 4096, 64);
        ring = buffer.AddRingBlock('0', slots * kRecordSize, kRecordSize);
        std::vector<unsigned char> record(kRecordSize, 0x5A);
        for (std::uint32_t k = 0; k < slots; ++k)
            buffer.AddRingRecord(ring, record.data(), kRecordSize);
        buffer.Unlock();
    }
    Zav::MultiIPCBuffer buffer;
    std::uint32_t ring = 0;
};

void BM_LockSharedUnlock(benchmark::State& state)
{
    SystemBuffer system(1000, "lock");
    for (auto _ : state) {
        const bool locked = system.buffer.LockShared(INFINITE);
        benchmark::DoNotOptimize(locked);
        system.buffer.Unlock();
    }
}
BENCHMARK(BM_LockSharedUnlock);

// The named lock alone, to tell the buffer's share (remap test and layout
// check) from the lock's.
void BM_NamedLockSharedUnlock(benchmark::State& state)
{
    Zav::NamedReadWriteLock lock(BufferName("rawlock"));
    for (auto _ : state) {
        const bool locked = lock.LockShared(INFINITE);
        benchmark::DoNotOptimize(locked);
        lock.UnlockShared();
    }
}
BENCHMARK(BM_NamedLockSharedUnlock);

// Per record: a whole copy through the buffer (aside, then handed over).
void BM_ReadRecord(benchmark::State& state)
{
    const auto records = static_cast<std::uint32_t>(state.range(0));
    SystemBuffer system(records, "read");
    const Zav::MultiIPCBuffer& reader = system.buffer;
    unsigned char out[kRecordSize];
    system.buffer.LockShared(INFINITE);
    for (auto _ : state) {
        for (std::uint32_t j = 0; j < records; ++j) {
            const bool whole = reader.ReadRecord(system.ring, j, out, kRecordSize);
            benchmark::DoNotOptimize(whole);
            benchmark::DoNotOptimize(out);
        }
    }
    system.buffer.Unlock();
    state.SetItemsProcessed(state.iterations() * records);
    state.SetBytesProcessed(state.iterations() * records * kRecordSize);
}
BENCHMARK(BM_ReadRecord)->Arg(1000);

void BM_MemcpyRecords(benchmark::State& state)
{
    const auto records = static_cast<std::uint32_t>(state.range(0));
    const std::vector<unsigned char> source(std::size_t{records} * kRecordSize, 0x5A);
    unsigned char out[kRecordSize];
    for (auto _ : state) {
        for (std::uint32_t j = 0; j < records; ++j) {
            std::memcpy(out, source.data() + std::size_t{j} * kRecordSize, kRecordSize);
            benchmark::DoNotOptimize(out);
        }
    }
    state.SetItemsProcessed(state.iterations() * records);
    state.SetBytesProcessed(state.iterations() * records * kRecordSize);
}
BENCHMARK(BM_MemcpyRecords)->Arg(1000);

// Ring records into a block that already has room, the writer holding the lock.
void BM_AddRingRecord(benchmark::State& state)
{
    SystemBuffer system(1000, "ring");
    const std::vector<unsigned char> record(kRecordSize, 0x33);
    system.buffer.LockExclusive(INFINITE);
    for (auto _ : state) {
        const std::uint32_t count = system.buffer.AddRingRecord(system.ring, record.data(), kRecordSize);
        benchmark::DoNotOptimize(count);
    }
    system.buffer.Unlock();
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * kRecordSize);
}
BENCHMARK(BM_AddRingRecord);

// The same with a lock and release around each record.
void BM_AddRingRecordLocked(benchmark::State& state)
{
    SystemBuffer system(1000, "ringlock");
    const std::vector<unsigned char> record(kRecordSize, 0x33);
    for (auto _ : state) {
        system.buffer.LockExclusive(INFINITE);
        const std::uint32_t count = system.buffer.AddRingRecord(system.ring, record.data(), kRecordSize);
        benchmark::DoNotOptimize(count);
        system.buffer.Unlock();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AddRingRecordLocked);

void BM_MemcpyRingSlot(benchmark::State& state)
{
    std::vector<unsigned char> slots(1000 * kRecordSize);
    const std::vector<unsigned char> record(kRecordSize, 0x33);
    std::size_t slot = 0;
    for (auto _ : state) {
        std::memcpy(slots.data() + slot * kRecordSize, record.data(), kRecordSize);
        benchmark::ClobberMemory();
        slot = slot + 1 == 1000 ? 0 : slot + 1;
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * kRecordSize);
}
BENCHMARK(BM_MemcpyRingSlot);

// AddBlock against the data size: a new generation, a copy of everything, the
// old one released. The block is removed again outside the timing.
void BM_AddBlock(benchmark::State& state)
{
    const auto dataSize = static_cast<std::uint32_t>(state.range(0));
    Zav::MultiIPCBuffer buffer(BufferName("add"));
    buffer.LockExclusive(INFINITE);
    buffer.AddBlock(1, dataSize);
    for (auto _ : state) {
        const std::uint32_t index = buffer.AddBlock(2, 64);
        state.PauseTiming();
        buffer.RemoveBlock(index);
        state.ResumeTiming();
    }
    buffer.Unlock();
    state.SetBytesProcessed(state.iterations() * std::int64_t{dataSize});
}
BENCHMARK(BM_AddBlock)->Arg(4 << 10)->Arg(64 << 10)->Arg(1 << 20)->Arg(16 << 20)->Unit(benchmark::kMicrosecond);

void BM_MemcpySegment(benchmark::State& state)
{
    const auto dataSize = static_cast<std::size_t>(state.range(0));
    const std::vector<unsigned char> from(dataSize, 0x11);
    std::vector<unsigned char> to(dataSize);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), dataSize);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(dataSize));
}
BENCHMARK(BM_MemcpySegment)->Arg(4 << 10)->Arg(64 << 10)->Arg(1 << 20)->Arg(16 << 20)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
