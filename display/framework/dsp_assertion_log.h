// The display programs' answer to a failed toolkit assertion: one error line
// in the program's log per place (file and line), and the program goes on.
#pragma once

#include <string>

namespace Zav::ui {
struct ToolkitAssertion;
}

namespace Zav::display {

// The log line of `assertion`.
std::string AssertionLogLine(const Zav::ui::ToolkitAssertion& assertion);

// Installs the toolkit assertion handler with the log as its writer.
void LogToolkitAssertions();

} // namespace Zav::display
