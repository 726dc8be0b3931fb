// Replacing a file so that a crash, a full disk or a failed write never
// leaves it truncated: the new content goes to a temporary file beside the
// file the path leads to, is flushed to the disk, and is then renamed over
// it (platform/win32/file_replacement.h), so the user's links stay.
#pragma once

#include "platform/win32/last_error.h"

#include <string>
#include <string_view>

namespace Zav::com {

// Writes `bytes` as the whole content of the file at `disk_path` (a Linux
// path), through the symbolic links that lead from it. A new file gets the
// usual permissions (0666 less the umask); an existing file keeps its
// permission bits. The temporary file is named after the target with ".~"
// and a unique number appended, and is removed again when anything fails.
// Result: S_OK, or the failing call's Win32 error as an HRESULT
// (ERROR_PATH_NOT_FOUND for a missing folder, ERROR_FILE_NOT_FOUND for a
// link that leads nowhere, ERROR_CANT_RESOLVE_FILENAME for links in a loop,
// ERROR_ACCESS_DENIED for a folder in the file's place, ERROR_DISK_FULL ...);
// the target is then unchanged.
HRESULT WriteFileAtomically(const std::string& disk_path, std::string_view bytes);

}  // namespace Zav::com
