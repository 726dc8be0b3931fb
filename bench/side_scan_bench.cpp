// Side-scan hot paths on synthetic data (no real side-scan files at hand):
// resampling a full 65 535-sample channel down and back beside a plain copy
// of the samples, and the stored line and the big-endian record beside a
// pass that only walks the header and copies the samples. The reads report
// the heap allocations per read once the line has seen its input (reads of
// one size, and of three sizes in turn; 16-bit samples, and float amplitude
// containers).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "bench/allocation_counter.h"
#include "libraries/decode/byte_order.h"
#include "libraries/decode/side_scan_line.h"
#include "tests/libraries/decode/support/side_scan_fixtures.h"

namespace {

// Setup comes first because the loop then writes n samples by index. n must fit 16 bits. The
// values wrap at 65,536: sample 1,772 is 65,564 and is stored as 28.
void FillChannel(C6041SideScanChannelData& c, int n)
{
    c.Setup(static_cast<uint16_t>(n), 20000.0, 0.0, 1500);
    for (int i = 0; i < n; ++i) c.samples[i] = static_cast<WORD>((i * 37) & 0xFFFF);
}

// Resample changes the channel in place, so each iteration refills it with the timer paused.
// Otherwise later iterations would start from samples that had already been resampled.
void resample_down_and_back(benchmark::State& state)
{
    C6041SideScanChannelData c;
    for (auto _ : state) {
        state.PauseTiming();
        FillChannel(c, 65535);
        state.ResumeTiming();
        c.Resample(32768);
        c.Resample(65535);
        benchmark::DoNotOptimize(c.samples.GetData());
    }
    // Counts the samples each of the two calls produces, two bytes apiece: 196,606 bytes per
    // iteration, the same as in the copy below.
    state.SetBytesProcessed(state.iterations() * (65535 + 32768) * 2);
}
BENCHMARK(resample_down_and_back)->Unit(benchmark::kMicrosecond);

// Copies as many samples as the two Resample calls produce, 32,768 and 65,535, from a channel
// filled once.
void copy_samples_reference(benchmark::State& state)
{
    C6041SideScanChannelData c;
    FillChannel(c, 65535);
    std::vector<uint16_t> out(65535);
    for (auto _ : state) {
        std::memcpy(out.data(), c.samples.GetData(), out.size() * 2);
        std::memcpy(out.data(), c.samples.GetData(), 32768 * 2);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * (65535 + 32768) * 2);
}
BENCHMARK(copy_samples_reference)->Unit(benchmark::kMicrosecond);

// Each iteration stores a line of two channels and reads it back into a second line that is reused
// throughout.
void stored_line_write_read(benchmark::State& state)
{
    C6041SideScanLine line;
    line.SetChannelCount(2, 16000);
    for (int i = 0; i < 2; ++i) FillChannel(*line.GetChannel(i), 16000);
    std::vector<uint8_t> out(static_cast<std::size_t>(line.GetStoredSize()));
    C6041SideScanLine back;
    // The Write in the argument finishes before Read begins, so the buffer is filled by then. Two
    // such rounds let the reused line reach its working size before anything is counted.
    back.Read(out.data(), static_cast<std::size_t>(line.Write(out.data())));
    back.Read(out.data(), static_cast<std::size_t>(line.Write(out.data())));
    const uint64_t before = Zav::bench::allocation_count();
    back.Read(out.data(), static_cast<std::size_t>(line.Write(out.data())));
    // Covers the single round just above, and so includes whatever its Write allocates as well as
    // its Read.
    state.counters["allocs_per_read"] = static_cast<double>(Zav::bench::allocation_count() - before);
    for (auto _ : state) {
        const int n = line.Write(out.data());
        benchmark::DoNotOptimize(back.Read(out.data(), static_cast<std::size_t>(n)));
    }
    // Doubled because every iteration passes over the stored bytes twice, once writing and once
    // reading.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(out.size()) * 2);
}
BENCHMARK(stored_line_write_read)->Unit(benchmark::kMicrosecond);

// Stored two-channel lines of 16,000, 3,000 and 40,000 samples read in turn
// into one line.
void stored_line_read_sizes(benchmark::State& state)
{
    std::vector<std::vector<uint8_t>> stored;
    int64_t bytes = 0;
    for (const int n : {16000, 3000, 40000}) {
        C6041SideScanLine line;
        line.SetChannelCount(2, static_cast<uint16_t>(n));
        for (int i = 0; i < 2; ++i) FillChannel(*line.GetChannel(i), n);
        std::vector<uint8_t> out(static_cast<std::size_t>(line.GetStoredSize()));
        // Cut to the length Write returned, so that Read and the byte count see only what was
        // written.
        out.resize(static_cast<std::size_t>(line.Write(out.data())));
        bytes += static_cast<int64_t>(out.size());
        stored.push_back(std::move(out));
    }
    C6041SideScanLine back;
    // Returns the number of successful reads, 3 when all succeed, which also gives the timed loop
    // a result to keep.
    auto round = [&] {
        int read = 0;
        for (const auto& s : stored) read += back.Read(s.data(), s.size()) ? 1 : 0;
        return read;
    };
    // After two rounds the line has met the largest size and the changes between sizes, so the
    // counted round shows the steady state.
    round();
    round();
    const uint64_t before = Zav::bench::allocation_count();
    round();
    // The counted round makes three reads: 6 allocations would be reported as 2 per read.
    state.counters["allocs_per_read"] = static_cast<double>(Zav::bench::allocation_count() - before) / 3.0;
    for (auto _ : state) benchmark::DoNotOptimize(round());
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(stored_line_read_sizes)->Unit(benchmark::kMicrosecond);

// A stored two-channel line of n float amplitudes a channel.
std::vector<uint8_t> StoredAmplitudeLine(int n)
{
    // Setup gives each channel its sample count and SetAmplitudes then hands over the floats as a
    // pointer range. Sample 10 of the second channel is 0.25 * 10 + 1 = 3.5, so the channels
    // differ.
    C6041SideScanLine line;
    line.SetChannelCount(2, static_cast<uint16_t>(n));
    std::vector<float> v(static_cast<std::size_t>(n));
    for (int c = 0; c < 2; ++c) {
        C6041SideScanChannelData& ch = *line.GetChannel(c);
        ch.Setup(static_cast<uint16_t>(n), 20000.0, 0.0, 1500);
        for (int i = 0; i < n; ++i) v[static_cast<std::size_t>(i)] = 0.25f * static_cast<float>(i) + static_cast<float>(c);
        ch.SetAmplitudes(v.data(), v.data() + v.size());
    }
    std::vector<uint8_t> out(static_cast<std::size_t>(line.GetStoredSize()));
    out.resize(static_cast<std::size_t>(line.Write(out.data())));
    return out;
}

// Two-channel lines whose channels hold float amplitude containers: of
// `sizes` samples a channel, read in turn into one line.
void ReadAmplitudeLines(benchmark::State& state, std::initializer_list<int> sizes)
{
    // The lines are encoded in advance, so the counted round and the timed loop contain only
    // reads.
    std::vector<std::vector<uint8_t>> stored;
    int64_t bytes = 0;
    for (const int n : sizes) {
        stored.push_back(StoredAmplitudeLine(n));
        bytes += static_cast<int64_t>(stored.back().size());
    }
    C6041SideScanLine back;
    auto round = [&] {
        int read = 0;
        for (const auto& s : stored) read += back.Read(s.data(), s.size()) ? 1 : 0;
        return read;
    };
    round();
    round();
    const uint64_t before = Zav::bench::allocation_count();
    round();
    // Divides by the number of lines in a round, 1 or 3 for the two callers below, so their
    // figures are comparable.
    state.counters["allocs_per_read"] =
        static_cast<double>(Zav::bench::allocation_count() - before) / static_cast<double>(stored.size());
    for (auto _ : state) benchmark::DoNotOptimize(round());
    state.SetBytesProcessed(state.iterations() * bytes);
}

void stored_amplitude_line_read(benchmark::State& state) { ReadAmplitudeLines(state, {16000}); }
BENCHMARK(stored_amplitude_line_read)->Unit(benchmark::kMicrosecond);

// 16,000, 3,000 and 40,000 amplitudes a channel in turn.
void stored_amplitude_line_read_sizes(benchmark::State& state) { ReadAmplitudeLines(state, {16000, 3000, 40000}); }
BENCHMARK(stored_amplitude_line_read_sizes)->Unit(benchmark::kMicrosecond);

// Reference: header walk and sample copies of the same stored line, both ways.
void stored_line_copy_reference(benchmark::State& state)
{
    C6041SideScanLine line;
    line.SetChannelCount(2, 16000);
    std::vector<uint8_t> out(static_cast<std::size_t>(line.GetStoredSize()));
    std::vector<uint16_t> samples(16000);
    for (auto _ : state) {
        // The offsets follow the stored layout: the first channel's samples start at 32 + 25 = 57,
        // the second's at 57 + 32,000 + 25 = 32,082. Each copy is 16,000 samples of two bytes.
        std::size_t at = 32;
        for (int c = 0; c < 2; ++c) {
            std::memcpy(out.data() + at + 25, line.GetChannel(c)->samples.GetData(), 32000);
            // Copies the same samples back out of the buffer, standing for the read half of
            // stored_line_write_read.
            std::memcpy(samples.data(), out.data() + at + 25, 32000);
            at += 25 + 32000;
        }
        benchmark::DoNotOptimize(samples.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(out.size()) * 2);
}
BENCHMARK(stored_line_copy_reference)->Unit(benchmark::kMicrosecond);

// Both sides carry the same ramp. The default of 1,024 samples a side must match the vectors in
// side_scan_record_reference.
std::vector<uint8_t> Record(int n = 1024)
{
    Zav::decode::test::side_scan_record r;
    r.side0.resize(static_cast<std::size_t>(n));
    r.side1.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) r.side0[i] = r.side1[i] = static_cast<uint16_t>(i * 13);
    return Zav::decode::test::side_scan_record_bytes(r);
}

// Two reads warm the line up and the third is counted. It is a single read, so the difference
// needs no division.
void side_scan_record(benchmark::State& state)
{
    const auto bytes = Record();
    C6041SideScanLine line;
    line.ReadSideScanRecord(bytes.data(), bytes.size());
    line.ReadSideScanRecord(bytes.data(), bytes.size());
    const uint64_t before = Zav::bench::allocation_count();
    line.ReadSideScanRecord(bytes.data(), bytes.size());
    state.counters["allocs_per_read"] = static_cast<double>(Zav::bench::allocation_count() - before);
    for (auto _ : state) benchmark::DoNotOptimize(line.ReadSideScanRecord(bytes.data(), bytes.size()));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(side_scan_record)->Unit(benchmark::kMicrosecond);

// Records of 1,024, 300 and 2,000 samples a side read in turn into one line.
void side_scan_record_sizes(benchmark::State& state)
{
    // The middle record is the smallest and the last the largest, so the line has to shrink and
    // grow within every round.
    const std::vector<std::vector<uint8_t>> records = {Record(1024), Record(300), Record(2000)};
    int64_t bytes = 0;
    for (const auto& r : records) bytes += static_cast<int64_t>(r.size());
    C6041SideScanLine line;
    auto round = [&] {
        int read = 0;
        for (const auto& r : records) read += line.ReadSideScanRecord(r.data(), r.size()) ? 1 : 0;
        return read;
    };
    round();
    round();
    const uint64_t before = Zav::bench::allocation_count();
    round();
    // Averaged over the three records of the counted round.
    state.counters["allocs_per_read"] = static_cast<double>(Zav::bench::allocation_count() - before) / 3.0;
    for (auto _ : state) benchmark::DoNotOptimize(round());
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(side_scan_record_sizes)->Unit(benchmark::kMicrosecond);

// The least work a reader of this record can do: take the length from the header and swap the
// bytes of every sample.
void side_scan_record_reference(benchmark::State& state)
{
    const auto bytes = Record();
    std::vector<uint16_t> s0(1024), s1(1024);
    for (auto _ : state) {
        // The big-endian length field counts the bytes of one side, so half of it is the sample
        // count: 2,048 gives 1,024. It must not exceed the size of the two vectors.
        const std::size_t n = ReadBigEndian16(bytes.data() + 16) / 2u;
        for (std::size_t j = 0; j < n; ++j) {
            // The first side is stored in reverse: with n = 1,024, j = 0 lands at index 1,023. The
            // second side keeps its order and starts at byte 44 + 2 * 1,024 = 2,092.
            s0[n - 1 - j] = ReadBigEndian16(bytes.data() + 44 + 2 * j);
            s1[j] = ReadBigEndian16(bytes.data() + 44 + 2 * n + 2 * j);
        }
        benchmark::DoNotOptimize(s0.data());
        benchmark::DoNotOptimize(s1.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(side_scan_record_reference)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
