// Where the programs' log files lie: the local application-data folder's
// ZAV/Logs, never a folder relative to where the program was started.
#pragma once

#include <string>

namespace QLog {

// "<local application data>/ZAV/Logs/<file_name>", the folder as the
// platform's special-folder query gives it (LOCALAPPDATA when set, else
// $XDG_DATA_HOME or ~/.local/share) at any length that keeps the whole path
// below PATH_MAX. When no such path can be made there, the user's data
// folder ($XDG_DATA_HOME or ~/.local/share) is taken instead, and
// "<program>: ..." on standard error says so with the path taken.
std::string LocalLogPath(const std::string& file_name, const std::string& program);

}  // namespace QLog
