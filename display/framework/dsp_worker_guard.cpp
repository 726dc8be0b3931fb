// The worker's fault lines, limited by the display's fault log (whose limit
// needs no memory) and made in a line buffer on the stack, so that the
// handler of a failed allocation does not need memory before the line
// itself is written.
#include "display/framework/dsp_worker_guard.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

#include "display/framework/dsp_fault_log.h"
#include "foundation/log/log.h"

namespace Zav::display {

void LogWorkerFault(const char* what, const char* detail) noexcept
{
    try {
        if (what == nullptr || !QLog::IsEnabled(QLog::Error)) {
            return;
        }
        char line[1024];
        // The line up to its detail is the fault's kind: one limit per operation.
        const int head = std::snprintf(line, sizeof line, "Display worker: %s failed", what);
        if (head < 0) {
            return;
        }
        const std::size_t kindLength = std::min(static_cast<std::size_t>(head), sizeof line - 1);
        const std::string_view kind(line, kindLength);
        unsigned long leftOut = 0;
        FaultOwed owed;
        if (!TakeFaultTurn(kind, leftOut, owed)) {
            return;
        }
        if (owed.count != 0) {
            try {
                QLog::Write(QLog::GetDefaultFlags(), QLog::Error, OwedFaultLine(owed));
            } catch (...) {
                // No memory for it: the count is left out, the fault's own
                // line is still tried.
            }
        }
        std::size_t length = kindLength;
        if (detail != nullptr && length < sizeof line - 1) {
            const int added = std::snprintf(line + length, sizeof line - length, ": %s", detail);
            length = added < 0 ? length : std::min(length + static_cast<std::size_t>(added), sizeof line - 1);
        }
        const std::size_t textLength = length;
        if (leftOut != 0 && length < sizeof line - 1) {
            std::snprintf(line + length, sizeof line - length, " (%lu more like it since the last line)", leftOut);
        }
        try {
            QLog::Write(QLog::GetDefaultFlags(), QLog::Error, std::string(line));
            NoteFaultText(kind, std::string_view(line, textLength));
        } catch (...) {
            // Not written (no memory for the line): the next fault of the
            // operation is written at once and counts this one.
            GiveBackFaultTurn(kind, leftOut);
        }
    } catch (...) {
        // A lock that could not be taken: the line is left out.
    }
}

} // namespace Zav::display
