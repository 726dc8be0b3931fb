// Rate-limited fault lines, one limit per kind (the format text unless a
// kind is named).
#include "display/framework/dsp_fault_log.h"

#include <cstdarg>
#include <map>
#include <mutex>
#include <string>

#include "foundation/text/string_format.h"
#include "platform/win32/system_time.h"

namespace Zav::display {
namespace {

struct FaultKind {
    ULONGLONG lastMs = 0;
    unsigned long leftOut = 0;
    bool logged = false;
};

std::mutex& FaultMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::map<std::string, FaultKind>& FaultKinds()
{
    static std::map<std::string, FaultKind> kinds;
    return kinds;
}

// Whether a fault of `kind` is written now; the number left out since the
// last line of the kind goes to `leftOut`.
bool TakeTurn(const std::string& kind, unsigned long& leftOut)
{
    std::lock_guard<std::mutex> lock(FaultMutex());
    FaultKind& entry = FaultKinds()[kind];
    const ULONGLONG now = GetTickCount64();
    if (entry.logged && now - entry.lastMs < kFaultRepeatIntervalMs) {
        ++entry.leftOut;
        return false;
    }
    leftOut = entry.leftOut;
    entry = FaultKind{now, 0, true};
    return true;
}

void WriteFault(QLog::eSeverity severity, unsigned long leftOut, const char* format, va_list args)
{
    std::string message = str_format_v(format, args);
    if (leftOut != 0) {
        message += " (" + std::to_string(leftOut) + " more like it since the last line)";
    }
    QLog::Write(QLog::GetDefaultFlags(), severity, message);
}

} // namespace

void LogFault(QLog::eSeverity severity, const char* format, ...)
{
    unsigned long leftOut = 0;
    if (!QLog::IsEnabled(severity) || !TakeTurn(format, leftOut)) {
        return;
    }
    va_list args;
    va_start(args, format);
    WriteFault(severity, leftOut, format, args);
    va_end(args);
}

void LogFaultOfKind(const std::string& kind, QLog::eSeverity severity, const char* format, ...)
{
    unsigned long leftOut = 0;
    if (!QLog::IsEnabled(severity) || !TakeTurn(kind, leftOut)) {
        return;
    }
    va_list args;
    va_start(args, format);
    WriteFault(severity, leftOut, format, args);
    va_end(args);
}

void ForgetLoggedFaultKinds()
{
    std::lock_guard<std::mutex> lock(FaultMutex());
    FaultKinds().clear();
}

} // namespace Zav::display
