// The worker's fault lines from fixed storage: a table of operations with
// their repeat counts and a line buffer, so that the handler of a failed
// allocation does not need memory before the line itself is written.
#include "display/framework/dsp_worker_guard.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "display/framework/dsp_fault_log.h"
#include "foundation/log/log.h"
#include "platform/win32/system_time.h"

namespace Zav::display {
namespace {

struct WorkerFaultKind {
    const char* what = nullptr;
    ULONGLONG lastMs = 0;
    unsigned long leftOut = 0;
    bool logged = false;
};

// More than the worker has operations; the last entry takes the rest.
constexpr std::size_t kWorkerFaultKinds = 32;

struct WorkerFaults {
    std::mutex mutex;
    WorkerFaultKind kinds[kWorkerFaultKinds];
};

WorkerFaults& Faults() noexcept
{
    static WorkerFaults faults; // made at the first fault; constructing it allocates nothing
    return faults;
}

WorkerFaultKind& KindOf(WorkerFaults& faults, const char* what) noexcept
{
    for (WorkerFaultKind& kind : faults.kinds) {
        if (kind.what == nullptr) {
            kind.what = what;
            return kind;
        }
        if (kind.what == what || std::strcmp(kind.what, what) == 0) {
            return kind;
        }
    }
    return faults.kinds[kWorkerFaultKinds - 1];
}

} // namespace

void LogWorkerFault(const char* what, const char* detail) noexcept
{
    try {
        if (what == nullptr || !QLog::IsEnabled(QLog::Error)) {
            return;
        }
        WorkerFaults& faults = Faults();
        unsigned long leftOut = 0;
        {
            std::lock_guard<std::mutex> lock(faults.mutex);
            WorkerFaultKind& kind = KindOf(faults, what);
            const ULONGLONG now = GetTickCount64();
            if (kind.logged && now - kind.lastMs < kFaultRepeatIntervalMs) {
                ++kind.leftOut;
                return;
            }
            leftOut = kind.leftOut;
            kind.lastMs = now;
            kind.leftOut = 0;
            kind.logged = true;
        }
        char line[1024];
        int length = std::snprintf(line, sizeof line, "Display worker: %s failed%s%s", what,
                                   detail != nullptr ? ": " : "", detail != nullptr ? detail : "");
        if (leftOut != 0 && length >= 0 && static_cast<std::size_t>(length) < sizeof line) {
            std::snprintf(line + length, sizeof line - static_cast<std::size_t>(length),
                          " (%lu more like it since the last line)", leftOut);
        }
        try {
            QLog::Write(QLog::GetDefaultFlags(), QLog::Error, std::string(line));
        } catch (...) {
            // Not written (no memory for the line): the next fault of the
            // operation is written at once and counts this one.
            std::lock_guard<std::mutex> lock(faults.mutex);
            WorkerFaultKind& kind = KindOf(faults, what);
            kind.leftOut += leftOut + 1;
            kind.logged = false;
        }
    } catch (...) {
        // A lock that could not be taken: the line is left out.
    }
}

} // namespace Zav::display
