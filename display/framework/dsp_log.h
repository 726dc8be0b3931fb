// Where the display programs and the tools beside them write what goes wrong:
// one log file per program in the user's local application-data folder,
// "<local application data>/ZAV/Logs/<program>.log" (LOCALAPPDATA when it is
// set, else $XDG_DATA_HOME or ~/.local/share; the latter, told on standard
// error, when the former gives no path below PATH_MAX), appended to by every
// run.
#pragma once

#include <string>

namespace Zav::display {

// The log file of the program `programName` (a file name without
// extension), as QLog::LocalLogPath gives it.
std::string ProgramLogPath(const char* programName);

// Starts the process's log on that file: errors, warnings and information
// lines, to the file only (no message boxes, no console), appending. The
// folder and its missing parents are made, owner-only, when missing (also
// when the local application-data folder itself does not exist yet); folders
// that exist keep their mode. A log folder that is a link or another user's,
// a log file that is a link, or a file that cannot be opened leaves the
// program running without a log; a write that fails (no space, an I/O error)
// loses its line. Each is told once on standard error with the path and the
// cause, a failing write again after writing has worked in between.
// Ignores SIGXFSZ for the process, so that a log past the file size limit
// fails its writes (EFBIG, told as above) instead of ending the program.
// What the platform says to the user (object_notices.h) becomes a warning
// of the log and a line on standard error.
void OpenProgramLog(const char* programName);

} // namespace Zav::display
