// The controller link's two hot paths: the display's pass over a system's
// table (lock, newest record number, ten records, unlock) through CIpcBuffer,
// and one command's round trip between two processes (write the command,
// notify, the child wakes, reads and acknowledges) as latency. The program
// starts itself as the child; run it from a Release tree.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/ipc/child_process.h"
#include "foundation/ipc/ipc_buffer.h"
#include "platform/win32/process.h"
#include "platform/win32/process_info.h"
#include "platform/win32/threads.h"
#include "platform/win32/waits.h"

namespace {

constexpr const char* kChildFlag = "--link-child";
constexpr UINT kRecordSize = 64;
constexpr UINT kSlots = 100;
constexpr int kRecordsPerPass = 10;

CString UniqueName(const char* tag)
{
    static int counter = 0;
    CString name;
    name.Format("zav_bench_link_%u_%s_%d", GetCurrentProcessId(), tag, ++counter);
    return name;
}

// The display's pass over a ring table of 100 records of 64 bytes: the ten
// newest records, as the worker reads a system's buffer.
void BM_DisplayPass(benchmark::State& state)
{
    const CString name = UniqueName("pass");
    CIpcBuffer writer(name, CIpcBuffer::kWriterMode);
    writer.Lock();
    const int id = 1;
    const UINT size = 4096;
    writer.CreateTables(1, &id, &size, &kRecordSize);
    const int ring = writer.AddRingTable('0', kSlots * kRecordSize, kRecordSize);
    std::vector<unsigned char> record(kRecordSize, 0x5A);
    for (UINT k = 0; k < kSlots + kSlots / 2; ++k) {
        writer.AddRingRecord(ring, record.data(), kRecordSize);
    }
    writer.Unlock();

    CIpcBuffer reader(name, 0);
    unsigned char area[kRecordSize];
    for (auto _ : state) {
        if (!reader.Lock()) {
            state.SkipWithError("lock failed");
            break;
        }
        const int latest = reader.GetLatestRecordNumber(2);
        for (int k = 0; k < kRecordsPerPass; ++k) {
            const int number = (latest - 1 - k + static_cast<int>(kSlots)) % static_cast<int>(kSlots) + 1;
            const CIpcBuffer::RecordCopy read = reader.ReadRecord(2, number, area, sizeof area);
            benchmark::DoNotOptimize(read);
            benchmark::DoNotOptimize(area);
        }
        reader.Unlock();
    }
    state.SetItemsProcessed(state.iterations() * kRecordsPerPass);
}
BENCHMARK(BM_DisplayPass);

std::string SelfCommandLine()
{
    char path[4096];
    const DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    return "\"" + std::string(path, n) + "\" " + kChildFlag;
}

// One command from the parent's write to the child's acknowledgement. The
// child polls "_NEW_SETTINGS" in 5 ms slices as the display does; the signal
// wakes it at once.
void BM_CommandRoundTrip(benchmark::State& state)
{
    static int index = 0;
    CChildProcess parent(SelfCommandLine().c_str(), GetCurrentProcessId(), ++index, SW_HIDE);
    if (!parent.IsReady()) {
        state.SkipWithError("the child did not start");
        return;
    }
    CIpcBuffer settings(parent.GetPrefix() + "_SETTINGS", CIpcBuffer::kWriterMode);
    settings.Lock();
    const int id = 1;
    const UINT size = Zav::ChildProcessCodes::kCommandRecordSize;
    settings.CreateTables(1, &id, &size, &size);
    settings.Unlock();
    if (!parent.IsEventSignalled(EVT_UPDATE_READY, 20000)) {
        state.SkipWithError("the child did not come up");
        parent.Terminate();
        return;
    }

    for (auto _ : state) {
        if (!parent.WriteCommand(CMD_HEARTBEAT) || !parent.NotifyNewSettings(1000)) {
            state.SkipWithError("no acknowledgement");
            break;
        }
    }

    parent.WriteCommand(CMD_EXIT);
    parent.NotifyNewSettings(1000);
    if (WaitForSingleObject(parent.GetChildProcessHandle(), 5000) != WAIT_OBJECT_0) {
        parent.Terminate();
    }
}
BENCHMARK(BM_CommandRoundTrip)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The child's side: acknowledge every command until CMD_EXIT.
int RunChild()
{
    char prefix[64];
    const DWORD length = GetEnvironmentVariableA(CChildProcess::kPrefixVariable, prefix, sizeof prefix);
    if (length == 0 || length >= sizeof prefix) {
        return 2;
    }
    CChildProcess link{CString(prefix)};
    link.SetEvent(EVT_UPDATE_READY);
    // A parent that went away without CMD_EXIT: give up after a minute of quiet.
    for (int idle = 0; idle < 12000;) {
        DWORD result = WAIT_FAILED;
        if (!link.WaitForEvent(EVT_NEW_SETTINGS, 5, result) || result != WAIT_OBJECT_0) {
            ++idle;
            continue;
        }
        idle = 0;
        link.ResetEvent(EVT_NEW_SETTINGS);
        const int command = link.ReadCommand();
        link.SetEvent(EVT_SETTINGS_READ);
        if (command == CMD_EXIT) {
            break;
        }
    }
    link.SetEvent(EVT_CLOSE);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], kChildFlag) == 0) {
        return RunChild();
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
