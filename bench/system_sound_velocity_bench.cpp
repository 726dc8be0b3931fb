// Cost per call of the system sound-velocity lookup the display's worker makes
// for every beam value: GetSystemSoundVelocity over a 300-record header list,
// with the system's record last (found late) and with no record of the
// system (not found), against a plain walk of the same list comparing RecId
// only, in the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "survey_config/header/hdr_list.h"

namespace {

constexpr int kRecords = 300;
constexpr int kSystem = 42;

class BenchList : public CHdrList {
public:
    // 299 records of other ids (with a few sonar records of other systems),
    // then a multibeam record of kSystem with its velocity set.
    BenchList()
    {
        for (int i = 0; i < kRecords - 1; ++i) {
            const int id = (i % 50 == 0) ? 173 : 13 + (i % 40);
            std::vector<std::uint8_t> data(static_cast<std::size_t>(GetHdrRecordSize(id)) + 16, 0);
            const std::int32_t other = 1000 + i;
            std::memcpy(data.data(), &other, sizeof other);
            AddRecord(id, static_cast<int>(data.size()), data.data(), -1);
        }
        std::vector<std::uint8_t> multibeam(360, 0);
        const std::int32_t system = kSystem;
        const std::int32_t flag = 1;
        const float velocity = 1500.5F;
        std::memcpy(multibeam.data() + 4, &system, 4);
        std::memcpy(multibeam.data() + 76, &flag, 4);
        std::memcpy(multibeam.data() + 80, &velocity, 4);
        AddRecord(220, 360, multibeam.data(), -1);
    }
    ~BenchList() override { DeleteAll(); }
};

void BM_SoundVelocityFoundLate(benchmark::State& state)
{
    const BenchList list;
    for (auto _ : state) {
        benchmark::DoNotOptimize(list.GetSystemSoundVelocity(kSystem, 1485.0));
    }
}
BENCHMARK(BM_SoundVelocityFoundLate);

void BM_SoundVelocityNotFound(benchmark::State& state)
{
    const BenchList list;
    for (auto _ : state) {
        benchmark::DoNotOptimize(list.GetSystemSoundVelocity(7, 1485.0));
    }
}
BENCHMARK(BM_SoundVelocityNotFound);

// The floor: one walk over the same list comparing RecId only.
void BM_PlainWalkByRecId(benchmark::State& state)
{
    const BenchList list;
    for (auto _ : state) {
        int count = 0;
        for (POSITION position = list.GetHeadPosition(); position != nullptr;) {
            count += list.GetNextEntry(position)->RecId == 221 ? 1 : 0;
        }
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(BM_PlainWalkByRecId);

} // namespace

BENCHMARK_MAIN();
