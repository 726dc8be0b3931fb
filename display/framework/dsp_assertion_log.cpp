// Failed toolkit assertions as lines of the program's log.
#include "display/framework/dsp_assertion_log.h"

#include "foundation/log/log.h"
#include "platform/ui/assertion_handler.h"

namespace Zav::display {

std::string AssertionLogLine(const Zav::ui::ToolkitAssertion& assertion)
{
    return "Display: toolkit assertion at " + Zav::ui::DescribeAssertion(assertion);
}

void LogToolkitAssertions()
{
    // Asking for kOncePerPlace leaves the repeat limit to the handler, so the writer below keeps
    // no state of its own and turns whatever assertion it is handed into an error line.
    Zav::ui::InstallAssertionHandler(
        [](const Zav::ui::ToolkitAssertion& assertion) {
            QLog::Write(QLog::GetDefaultFlags(), QLog::Error, AssertionLogLine(assertion));
        },
        Zav::ui::AssertionRepeats::kOncePerPlace);
}

} // namespace Zav::display
