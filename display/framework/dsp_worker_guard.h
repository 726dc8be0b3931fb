// The worker's guard around each of its operations: whatever an operation
// throws (bad tables written by another process, memory that ran out) is
// logged and turns into 0, so the worker goes on. Such tables fail every
// pass until they are mended: one line per operation and interval at most.
// The guard's own handling throws nothing: it allocates nothing before the
// line is written, and a line that cannot be written is counted with the
// next one of its operation.
#pragma once

#include <exception>

#include "platform/mfc/exception.h"

namespace Zav::display {

// "Display worker: <what> failed[: <detail>]" as an error, at most one line
// per `what` (a literal naming the operation) every kFaultRepeatIntervalMs,
// with the number left out since the last line.
void LogWorkerFault(const char* what, const char* detail) noexcept;

template <class Operation>
int Guarded(const char* what, Operation operation) noexcept
{
    try {
        return operation();
    } catch (const std::exception& error) {
        LogWorkerFault(what, error.what());
    } catch (CException* error) {
        error->Delete();
        LogWorkerFault(what, nullptr);
    } catch (...) {
        LogWorkerFault(what, "an exception of an unknown type");
    }
    return 0;
}

} // namespace Zav::display
