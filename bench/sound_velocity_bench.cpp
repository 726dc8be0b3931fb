// Sound velocity of an observation at a moving time through a 500-sample
// ring (one call per depth record), and adding to and bracketing in a ring
// of 500 slots, each beside a plain sorted-vector reference in the same run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "foundation/time/windows_time.h"
#include "survey_config/lists/obs_def_list.h"
#include "survey_config/ringbuffers/nav_ring_buffer.h"
#include "survey_config/sound_velocity/sv_obs_readers.h"
#include "tools/table_writer.h"

namespace {

// Two paths are timed, each beside a plain vector holding samples one second apart. For the
// velocity lookup, a table named after this process is filled, a matching observation definition
// is handed to the readers, and they are asked for velocities at advancing times. Once the scope
// holding writer and readers has closed, whatever carries the process's name is removed from
// /dev/shm. The ring benchmark adds one entry per iteration and then brackets a time 250.5 s
// older.
constexpr int kSamples = 500;
constexpr int kObsId = 5;
// One depth record every 0.1 s over samples one second apart.
constexpr double kStep = 0.1;

CZAVTime At(double seconds) { return CZAVTime(2024, 3, 1, 0, 0, 0.0) + seconds; }

// The entry starts zeroed, so fields other than time, id and value stay 0.
sNavBufEntry Sample(double seconds, double value)
{
    sNavBufEntry entry{};
    entry.Time = TimeToSystemTime(At(seconds));
    entry.ObsId = kObsId;
    entry.Value = value;
    return entry;
}

// The closing underscore keeps process numbers apart: "zb123_" is not found in "zb1234_sv", though
// "zb123" would be.
std::string Marker() { return "zb" + std::to_string(::getpid()) + "_"; }

void RemoveOwnObjects()
{
    // With an error code passed in, a folder that cannot be opened yields an empty walk instead of
    // an exception, and a failed removal does not stop the loop.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/shm", error)) {
        if (entry.path().filename().string().find(Marker()) != std::string::npos) {
            std::filesystem::remove(entry.path(), error);
        }
    }
}

void BM_GetSoundVelocity(benchmark::State& state)
{
    const std::string name = Marker() + "sv";
    {
        Zav::tools::TableWriter writer(name);
        const int t = writer.AddTable(86, kSamples, 56);
        for (int k = 0; k < kSamples; ++k) {
            const sNavBufEntry e = Sample(k, 1480.0 + (k % 40));
            writer.AppendRecord(t, &e, sizeof e);
        }
        CObsDefList observations;
        sObsDef obs{};
        obs.Id = kObsId;
        // Same number as the table was added with above.
        obs.Type = 86;
        // The name fits the 13-byte limit: "zb", a process number of up to seven digits, "_" and
        // "sv" make at most 12 characters.
        std::memcpy(obs.BufferName, name.data(), std::min<std::size_t>(name.size(), 13));
        observations.AppendCopy(obs);
        CSvObsReaders readers;
        readers.GetSoundVelocity(kObsId, At(0));
        readers.SetObsDefinitions(observations);
        readers.SetObsDefinitions(observations);
        double s = 0.0;
        for (auto _ : state) {
            benchmark::DoNotOptimize(readers.GetSoundVelocity(kObsId, At(s)));
            s += kStep;
            // Starting over before the last sample's time keeps a sample on both sides of the
            // query; one sweep is about 4990 lookups.
            if (s >= kSamples - 1) {
                s = 0.0;
            }
        }
        observations.DeleteAll();
    }
    RemoveOwnObjects();
}
BENCHMARK(BM_GetSoundVelocity);

// The plain reference: a linear search over sorted (time, velocity) pairs
// and a linear interpolation.
void BM_PlainVectorVelocity(benchmark::State& state)
{
    std::vector<std::pair<double, double>> samples;
    for (int k = 0; k < kSamples; ++k) {
        samples.emplace_back(k, 1480.0 + (k % 40));
    }
    double s = 0.0;
    for (auto _ : state) {
        // Starting at 1 keeps samples[i - 1] valid, and the loop stops at the last index at the
        // latest. For s = 2.5 it ends at i = 3, giving 1482 + 1 * 0.5 = 1482.5.
        std::size_t i = 1;
        while (i + 1 < samples.size() && samples[i].first < s) {
            ++i;
        }
        const auto& [ta, va] = samples[i - 1];
        const auto& [tb, vb] = samples[i];
        benchmark::DoNotOptimize(va + (vb - va) * (s - ta) / (tb - ta));
        s += kStep;
        if (s >= kSamples - 1) {
            s = 0.0;
        }
    }
}
BENCHMARK(BM_PlainVectorVelocity);

void BM_AddAndFindBracket(benchmark::State& state)
{
    CNavRingBuffer buffer(kSamples);
    double s = 0.0;
    for (int k = 0; k < kSamples; ++k, s += 1.0) {
        buffer.Add(Sample(s, s));
    }
    // Entries are built ahead so that the time conversion in Sample stays out of the timed loop.
    std::vector<sNavBufEntry> next;
    for (int k = 0; k < 4096; ++k) {
        next.push_back(Sample(s + k, k));
    }
    std::size_t k = 0;
    CZAVTime tE;
    CZAVTime tL;
    const sNavBufEntry* e = nullptr;
    const sNavBufEntry* l = nullptr;
    for (auto _ : state) {
        if (k == next.size()) {
            state.PauseTiming();
            buffer.Reset();
            // Times must go on rising: the first batch ends at 4595 and the next starts at 500 +
            // 4097 = 4597.
            s += static_cast<double>(next.size()) + 1.0;
            for (std::size_t j = 0; j < next.size(); ++j) {
                next[j] = Sample(s + static_cast<double>(j), static_cast<double>(j));
            }
            k = 0;
            state.ResumeTiming();
        }
        buffer.Add(next[k]);
        // The half second puts the time between two entries: after adding 500 it is 249.5, between
        // 249 and 250.
        benchmark::DoNotOptimize(buffer.FindBracket(RingEntryTime(&next[k]) - 250.5, tE, tL, e, l));
        ++k;
    }
}
BENCHMARK(BM_AddAndFindBracket);

// The plain reference: append to a sorted vector (dropping the oldest) and a
// binary search for the bracket.
void BM_PlainVectorAddAndBracket(benchmark::State& state)
{
    std::vector<double> times;
    double s = 0.0;
    for (int k = 0; k < kSamples; ++k, s += 1.0) {
        times.push_back(s);
    }
    for (auto _ : state) {
        // Dropping the front moves the other 499 values down, and the size stays at 500 after the
        // append.
        times.erase(times.begin());
        times.push_back(s);
        const double t = s - 250.5;
        benchmark::DoNotOptimize(std::lower_bound(times.begin(), times.end(), t));
        s += 1.0;
    }
}
BENCHMARK(BM_PlainVectorAddAndBracket);

} // namespace

BENCHMARK_MAIN();
