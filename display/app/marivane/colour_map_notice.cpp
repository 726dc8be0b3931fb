// The line of a colour map that does not load, said once per process and path.
#include "display/app/marivane/colour_map_notice.h"

#include <filesystem>
#include <mutex>
#include <set>
#include <system_error>

#include "foundation/log/log.h"
#include "foundation/log/log_text.h"
#include "platform/win32/path_mapping.h"

std::string WhyNoColourMapAt(const CString& path)
{
    std::error_code error;
    const auto status = std::filesystem::status(Zav::platform::OutsidePathToDisk(path.GetString()), error);
    if (error) {
        return error.message();
    }
    if (std::filesystem::is_directory(status)) {
        return "it is a folder";
    }
    return "no file is there";
}

void SayColourMapNotLoaded(const CString& path, const std::string& why)
{
    static std::mutex lock;
    static std::set<std::string> said;
    {
        const std::lock_guard guard(lock);
        if (!said.insert(path.GetString()).second) {
            return;
        }
    }
    // The path is the older code's ANSI text and the reason the system's
    // UTF-8: the path crosses to UTF-8 here, so the line is one encoding
    // (a name's bytes that are no UTF-8 shown as such, not read as ANSI).
    const std::string shown = QLog::AnsiToLogUtf8(path.GetString());
    QLog::LogPrintf(QLog::Warning,
                    "The colour map %s stored in the settings cannot be loaded (%s); the path stays stored as it is.",
                    shown.c_str(), why.c_str());
}
