// The programs' log file in the local application-data folder.
#include "display/framework/dsp_log.h"

#include "foundation/log/log.h"
#include "platform/win32/path_mapping.h"
#include "platform/win32/special_folders.h"

namespace Zav::display {
namespace {

// Errors, warnings and information; debug lines stay out.
constexpr int kLogLevel = 2;

} // namespace

std::string ProgramLogPath(const char* programName)
{
    // The folder need not exist yet: the log makes it (and ZAV\Logs below
    // it) when it opens the file.
    char folder[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathA(nullptr, CSIDL_LOCAL_APPDATA | CSIDL_FLAG_DONT_VERIFY, nullptr, 0, folder))) {
        folder[0] = '\0';
    }
    std::string path = Zav::platform::ToDiskPath(folder);
    if (!path.empty() && path.back() != '/') {
        path += '/';
    }
    return path + "ZAV/Logs/" + programName + ".log";
}

void OpenProgramLog(const char* programName)
{
    const std::string path = ProgramLogPath(programName);
    QLog::SetProgramName(programName);
    QLog::Init(kLogLevel, QLog::kModeFile, 0, path.c_str(), true, 0, true, true);
}

} // namespace Zav::display
