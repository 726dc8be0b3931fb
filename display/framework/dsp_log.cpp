// The programs' log file in the local application-data folder.
#include "display/framework/dsp_log.h"

#include <csignal>

#include "foundation/log/log.h"
#include "foundation/log/log_folder.h"
#include "foundation/log/log_text.h"
#include "platform/win32/object_notices.h"

namespace Zav::display {
namespace {

// Errors, warnings and information; debug lines stay out.
constexpr int kLogLevel = 2;

} // namespace

std::string ProgramLogPath(const char* programName)
{
    // The folder need not exist yet: the log makes it (and ZAV/Logs below
    // it) when it opens the file.
    return QLog::LocalLogPath(std::string(programName) + ".log", programName);
}

void OpenProgramLog(const char* programName)
{
    // A write past the file size limit (`ulimit -f`) would otherwise end the
    // program at its first log line, silently; ignored, the write fails with
    // EFBIG and the log tells it once, as it tells a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    const std::string path = ProgramLogPath(programName);
    QLog::SetProgramName(programName);
    QLog::Init(kLogLevel, QLog::kModeFile, 0, path.c_str(), true, 0, true, true);
    // What the platform says (a shared object another process broke, a
    // settings store that cannot be read, a wait or a job given up) goes to
    // the program's log and on standard error, where whoever started it
    // looks.
    Zav::platform::SetObjectNoticeSink([](const std::string& line) {
        QLog::LogPrintf(QLog::Warning, "%s", line.c_str());
        QLog::WriteStandardError(line);
    });
}

} // namespace Zav::display
