// Where the display programs and the tools beside them write what goes wrong:
// one log file per program in the user's local application-data folder,
// "<local application data>\ZAV\Logs\<program>.log" (LOCALAPPDATA when it is
// set, else $XDG_DATA_HOME or ~/.local/share), appended to by every run.
#pragma once

#include <string>

namespace Zav::display {

// The log file of the program `programName` (a file name without extension).
std::string ProgramLogPath(const char* programName);

// Starts the process's log on that file: errors, warnings and information
// lines, to the file only (no message boxes, no console), appending. The
// folder and its missing parents are made, owner-only, when missing (also
// when the local application-data folder itself does not exist yet); a file
// that cannot be opened leaves the program running without one, and says so
// once on standard error with the path.
void OpenProgramLog(const char* programName);

} // namespace Zav::display
