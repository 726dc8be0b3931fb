// X errors as lines of the program's log.
#include "display/framework/dsp_x_error_log.h"

#include <cstdio>
#include <string>

#include "foundation/log/log.h"
#include "platform/ui/x_errors.h"

namespace Zav::display {

void LogXErrors()
{
    Zav::ui::InstallXErrorHandlers([](const std::string& line) {
        QLog::Write(QLog::GetDefaultFlags(), QLog::Error, "Display: " + line);
        if (line.rfind("X error", 0) != 0) {
            // The program ends with a lost connection: whoever started it
            // by hand sees why.
            std::fprintf(stderr, "Display: %s\n", line.c_str());
            std::fflush(stderr);
        }
    });
}

} // namespace Zav::display
