// The display programs' answer to an X error: a line in the program's log,
// limited per kind as the display's other faults are (dsp_fault_log.h), and
// the program goes on; a lost connection to the X server is logged (and
// told on standard error) before the program ends with it.
#pragma once

namespace Zav::display {

// Installs the window backend's X error handlers with the log as their
// writer.
void LogXErrors();

} // namespace Zav::display
