// Rate-limited fault lines, one limit per format text.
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

} // namespace

void LogFault(QLog::eSeverity severity, const char* format, ...)
{
    if (!QLog::IsEnabled(severity)) {
        return;
    }
    unsigned long leftOut = 0;
    {
        std::lock_guard<std::mutex> lock(FaultMutex());
        FaultKind& kind = FaultKinds()[format];
        const ULONGLONG now = GetTickCount64();
        if (kind.logged && now - kind.lastMs < kFaultRepeatIntervalMs) {
            ++kind.leftOut;
            return;
        }
        leftOut = kind.leftOut;
        kind = FaultKind{now, 0, true};
    }
    va_list args;
    va_start(args, format);
    std::string message = str_format_v(format, args);
    va_end(args);
    if (leftOut != 0) {
        message += " (" + std::to_string(leftOut) + " more like it since the last line)";
    }
    QLog::Write(QLog::GetDefaultFlags(), severity, message);
}

} // namespace Zav::display
