// The framework's shared names and waits.
#include "display/framework/dsp_names.h"

#include <mutex>

#include "platform/win32/threads.h"

namespace Zav::display {
namespace {

// Builds event names from the process id and keeps one replaceable trigger buffer name for the
// whole process. Both public functions that touch that name hold this mutex, because TriggerName
// hands out a bare reference.
std::mutex g_nameMutex;

std::string& TriggerName()
{
    static std::string name = kTriggerBufferName;
    return name;
}

} // namespace

CString ExitEventName()
{
    CString name;
    name.Format(kExitEventFormat, static_cast<int>(GetCurrentProcessId()));
    return name;
}

CString ReadDataEventName()
{
    CString name;
    name.Format(kReadDataEventFormat, static_cast<int>(GetCurrentProcessId()));
    return name;
}

std::string set_trigger_buffer_name(std::string name)
{
    std::lock_guard<std::mutex> guard(g_nameMutex);
    if (name.empty()) {
        name = kTriggerBufferName;
    }
    // After the swap the parameter holds the replaced name, so it can be returned without a
    // further copy.
    std::swap(name, TriggerName());
    return name;
}

std::string trigger_buffer_name()
{
    std::lock_guard<std::mutex> guard(g_nameMutex);
    return TriggerName();
}

DspWaits& Waits()
{
    static DspWaits waits;
    return waits;
}

} // namespace Zav::display
