// The node-result lookup the display's worker makes for every depth record:
// CAdjDefList::FindNodeResult(-1, ...) over 10 computations of 200 node
// results each in a real shared-memory buffer, the node in the last table,
// under the shared lock as the worker holds it; beside it a plain loop that
// scans a copy of the same bytes for the node id. Buffers are named by the
// process id. Run from a Release tree.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/ipc/ipc_buffer.h"
#include "survey_config/computations/adj_def_list.h"
#include "tools/table_writer.h"

namespace {

constexpr int kComputations = 10;
constexpr int kNodesPerComputation = 200;
constexpr int kWantedNode = 100000 + kComputations * kNodesPerComputation - 1;

std::string BufferName(const char* tag) { return "nrb" + std::to_string(::getpid()) + tag; }

// Computation k has id k + 1 and priority k; its results hold nodes
// 100000 + k * 200 ... so the wanted node is the last node of the last table.
struct ResultsFixture {
    ResultsFixture() : writer(BufferName("r"))
    {
        for (int k = 0; k < kComputations; ++k) {
            auto* definition = new CAdjustDef(k + 1, "bench");
            definition->Setup().Priority = k;
            definition->Setup().PriorityClass = 0;
            list.Append(definition);

            sAdjustResultHead head;
            InitAdjustResultHead(&head, k + 1);
            const int headTable = writer.AddTable(1, 1, sizeof head);
            writer.WriteRecord(headTable, 1, &head, sizeof head);
            const int nodeTable = writer.AddTable(2, kNodesPerComputation, sizeof(sAdjustNodeResult));
            for (int n = 0; n < kNodesPerComputation; ++n) {
                sAdjustNodeResult result;
                InitAdjustNodeResult(&result, 100000 + k * kNodesPerComputation + n, 0);
                result.Status = 0;
                result.Height = 1.5;
                writer.WriteRecord(nodeTable, n + 1, &result, sizeof result);
                copy.push_back(result);
            }
        }
    }
    Zav::tools::TableWriter writer;
    CAdjDefList list;
    std::vector<sAdjustNodeResult> copy;
};

ResultsFixture& Fixture()
{
    static ResultsFixture fixture;
    return fixture;
}

void BM_FindNodeResultByPriority(benchmark::State& state)
{
    ResultsFixture& fixture = Fixture();
    CIpcBuffer reader(CString(BufferName("r").c_str()), 0);
    for (auto _ : state) {
        reader.Lock();
        sAdjustNodeResult result;
        InitAdjustNodeResult(&result, 0, 0);
        const CAdjustDef* found = fixture.list.FindNodeResult(&reader, -1, kWantedNode, nullptr, &result, 1);
        reader.Unlock();
        benchmark::DoNotOptimize(found);
        benchmark::DoNotOptimize(result.Height);
        if (found == nullptr) {
            state.SkipWithError("node not found");
            break;
        }
    }
}
BENCHMARK(BM_FindNodeResultByPriority);

// The shared lock alone, taken and released as in the lookup above.
void BM_SharedLockOnly(benchmark::State& state)
{
    Fixture();
    CIpcBuffer reader(CString(BufferName("r").c_str()), 0);
    for (auto _ : state) {
        reader.Lock();
        reader.Unlock();
    }
}
BENCHMARK(BM_SharedLockOnly);

// The same bytes in process memory, scanned for the node id.
void BM_PlainScanOfCopy(benchmark::State& state)
{
    const std::vector<sAdjustNodeResult>& copy = Fixture().copy;
    for (auto _ : state) {
        double height = -1.0;
        for (const sAdjustNodeResult& result : copy) {
            std::int32_t node = 0;
            std::memcpy(&node, reinterpret_cast<const unsigned char*>(&result) + 8, sizeof node);
            if (node == kWantedNode) {
                height = result.Height;
                break;
            }
        }
        benchmark::DoNotOptimize(height);
    }
}
BENCHMARK(BM_PlainScanOfCopy);

} // namespace

BENCHMARK_MAIN();
