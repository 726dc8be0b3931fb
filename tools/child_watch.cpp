// The driver's reaction to a child that ended on its own.
#include "tools/child_watch.h"

#include <iostream>

#include "display/framework/dsp_names.h"
#include "foundation/log/log.h"
#include "platform/mfc/mfc_string.h"
#include "platform/win32/object_file.h"

namespace Zav::tools {

std::optional<int> ReportEndedChild(ControllerSession& session)
{
    const std::optional<DWORD> code = session.EndedChildStatus();
    if (!code) {
        return std::nullopt;
    }
    const DWORD id = session.ChildProcessId();
    std::cout << "child " << id << " ended with exit code " << *code << std::endl;
    QLog::LogPrintf(QLog::Error, "controller_driver: child %lu ended with exit code %lu before it was told to",
                    static_cast<unsigned long>(id), static_cast<unsigned long>(*code));
    for (const char* format : {Zav::display::kExitEventFormat, Zav::display::kReadDataEventFormat}) {
        CString name;
        name.Format(format, static_cast<int>(id));
        Zav::platform::ObjectFile::RemoveUnheld(name.GetString());
    }
    return kChildEndedStatus;
}

} // namespace Zav::tools
