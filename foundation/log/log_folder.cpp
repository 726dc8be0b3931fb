// The log folder below the local application-data folder, with the user's
// data folder as the one fallback (told on standard error), so a log never
// lands in the working folder.
#include "foundation/log/log_folder.h"

#include "platform/win32/line_text.h"
#include "platform/win32/special_folders.h"

#include <climits>
#include <cstdio>
#include <optional>

namespace QLog {

std::string LocalLogPath(const std::string& file_name, const std::string& program) {
  const std::string below = "/ZAV/Logs/" + file_name;
  const std::optional<std::string> folder = Zav::platform::SpecialFolderDiskPath(CSIDL_LOCAL_APPDATA);
  if (folder && folder->size() + below.size() < PATH_MAX) return *folder + below;
  const std::string path = Zav::platform::UserDataDiskFolder() + below;
  Zav::platform::WriteStandardErrorLine(program +
                                        ": the local application-data folder gives no log path of fewer than " +
                                        std::to_string(PATH_MAX) + " characters; the log goes to " + path);
  return path;
}

}  // namespace QLog
