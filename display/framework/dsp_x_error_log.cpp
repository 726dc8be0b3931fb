// X errors as lines of the program's log.
#include "display/framework/dsp_x_error_log.h"

#include <cstdio>
#include <string>

#include "display/framework/dsp_fault_log.h"
#include "foundation/log/log.h"
#include "foundation/log/log_text.h"
#include "platform/ui/x_errors.h"

namespace Zav::display {

void LogXErrors()
{
    Zav::ui::InstallXErrorHandlers([](const std::string& line) {
        if (line.rfind("X error", 0) == 0) {
            // An error's line is the same for every error of its kind.
            LogFaultOfKind(line, QLog::Error, "Display: %s", line.c_str());
            return;
        }
        QLog::Write(QLog::GetDefaultFlags(), QLog::Error, "Display: " + line);
        // The program ends with a lost connection: whoever started it by
        // hand sees why.
        QLog::WriteStandardError("Display: " + line);
    });
}

} // namespace Zav::display
